/*
 * Binds a player's display name to a folder and reads or writes that folder's settings through one
 * file source, made in the constructor. The methods that touch the folder test the source first,
 * so a profile without one answers false.
 */
#include "game/Profile.h"

#include "app/Settings.h"
#include "core/Panic.h"

namespace Engine
{

CProfile::CProfile(const std::u16string& iFullPath, const std::u16string& iDirName,
                   const std::u16string& iDisplayName)
    : mDirName(iDirName), mDisplayName(iDisplayName)
{
    // An empty name is ruled out first, because find() reports an empty text as present in any
    // path.
    if (!iDirName.empty() && iFullPath.find(iDirName) != std::u16string::npos)
        mSource = std::make_unique<CFileSystemSource>(iFullPath);
    else
        Panic("Rootdir does not match dirname", "Profile", __LINE__);
}

bool CProfile::Exists() const
{
    return mSource && mSource->DirExists(u"");
}

bool CProfile::ReadSettings(CSettings& oSettings) const
{
    oSettings.ResetAll();
    std::unique_ptr<CMemoryStream> stream = mSource ? mSource->Open(kSettingsFile) : nullptr;
    return stream && oSettings.ReadSettingsStream(*stream);
}

bool CProfile::SaveSettings(const CSettings& iSettings) const
{
    std::unique_ptr<CMemoryStream> stream = iSettings.WriteSettingsStream();
    return mSource && mSource->SaveFile(u"", kSettingsFile, stream.get());
}

bool CProfile::HasSettings() const
{
    return mSource && mSource->FileExists(kSettingsFile);
}

} // namespace Engine
