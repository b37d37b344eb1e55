#pragma once
// One player's profile: the name the player chose, the folder that holds its values, settings and saved
// states, and a source on that folder.

#include <memory>
#include <string>

#include "storage/FileSystemSource.h"

namespace Engine
{

class CSettings;

class CProfile
{
public:
    // iFullPath is the profile folder; without iDirName in it the profile gets no source.
    CProfile(const std::u16string& iFullPath, const std::u16string& iDirName,
             const std::u16string& iDisplayName);

    const std::u16string& GetDirName() const { return mDirName; }
    const std::u16string& GetDisplayName() const { return mDisplayName; }
    // Null when the profile has no folder.
    CFileSystemSource* GetSource() const { return mSource.get(); }
    // The source is set and its folder is there.
    bool Exists() const;

    // The profile's "settings.xml": false (and the defaults in oSettings) when it is missing or unreadable.
    bool ReadSettings(CSettings& oSettings) const;
    bool SaveSettings(const CSettings& iSettings) const;
    bool HasSettings() const;

    static constexpr const char16_t* kSettingsFile = u"settings.xml";

private:
    std::u16string mDirName;
    std::u16string mDisplayName;
    std::unique_ptr<CFileSystemSource> mSource;
};

} // namespace Engine
