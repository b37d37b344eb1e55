#pragma once
// The players' profiles: their list in "profiles.bin", the current profile with its key-value store and
// settings, and the profile folders under "Profiles" in the personal folder.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "game/Profile.h"
#include "game/ProfileValues.h"

namespace Engine
{

class CSource;
class CStream;

class CProfileMan : public CSingletonOf<CProfileMan>
{
public:
    // One profile as "profiles.bin" lists it.
    struct CEntry
    {
        std::u16string dirName;
        std::u16string displayName;
    };

    // On the store's personal folder.
    CProfileMan();
    // On the given personal folder (not owned; it must outlive the manager).
    explicit CProfileMan(CSource* iPersonalSource);
    // Saves the list and the current profile's values.
    ~CProfileMan() override;
    CProfileMan(const CProfileMan&) = delete;
    CProfileMan& operator=(const CProfileMan&) = delete;

    // Makes the profiles folder and loads the list; false when either fails.
    bool Init() override;

    // False for a damaged list: the profiles read before the damage are kept, the file is copied aside,
    // and from then on neither the list nor any folder is written or deleted until a load succeeds.
    bool LoadProfiles();
    // Writes the list, then deletes the profile folders that no profile owns.
    bool SaveProfiles();
    bool CreateProfile(const std::u16string& iDisplayName);
    bool DeleteProfile(const std::u16string& iDisplayName);
    bool DeleteAllProfiles();

    // Stores the old current profile's values, then loads the new one's values and settings.
    void SetCurrent(CProfile* iProfile);
    CProfile* GetCurrent() const { return mCurrent; }
    CProfile* FindByDisplayName(const std::u16string& iDisplayName) const;
    size_t GetCount() const { return mProfiles.size(); }
    // Null outside 0..count-1.
    CProfile* GetProfile(size_t iIndex) const;
    // False after a damaged list was loaded: the list and the folders are left as they are.
    bool IsWritable() const { return mWritable; }

    // The current profile's key-value store.
    bool ContainsValue(const std::string& iKey) const { return mValues.Contains(iKey); }
    // Empty when the key is not set.
    std::string GetValue(const std::string& iKey) const;
    void SetValue(const std::string& iKey, const std::string& iValue) { mValues.Set(iKey, iValue); }
    bool DeleteValue(const std::string& iKey) { return mValues.Delete(iKey); }
    void ClearValues() { mValues.Clear(); }
    const CProfileValues& GetValues() const { return mValues; }

    // "profiles.bin": false when it is damaged or ends early; the entries read before stay in oEntries.
    static bool ReadProfileList(CStream& iStream, std::vector<CEntry>& oEntries, std::u16string& oCurrent);
    static std::unique_ptr<CMemoryStream> WriteProfileList(const std::vector<CEntry>& iEntries,
                                                           const std::u16string& iCurrent);
    // "prof_" and decimal digits: the only folder names the manager ever deletes.
    static bool IsProfileDirName(std::u16string_view iName);
    // Not empty, no control characters.
    static bool IsAcceptableDisplayName(std::u16string_view iName);

    static constexpr const char16_t* kProfilesFolder = u"Profiles";
    static constexpr const char16_t* kListFile = u"profiles.bin";
    static constexpr const char16_t* kValuesFile = u"data.bin";

private:
    void Clear();
    // Adds a profile read from the list when its folder is there and its names are free.
    void AddLoaded(const CEntry& iEntry);
    // Takes the profile out of the list and deletes its folder.
    bool RemoveProfile(CProfile* iProfile);
    void SaveAfterChange();
    void StoreValues();
    void LoadValues();
    void LoadSettings();
    // Copies a damaged file beside itself as "<name>.damaged"; false when that is not possible.
    static bool KeepAside(CSource& iSource, const std::u16string& iName, const CMemoryStream* iBytes);

    CSource* mPersonalSource;
    std::unique_ptr<CFileSystemSource> mProfilesSource;
    std::vector<std::unique_ptr<CProfile>> mProfiles;
    std::map<std::u16string, CProfile*> mByDisplayName;
    CProfile* mCurrent = nullptr;
    CProfileValues mValues;
    bool mWritable = false;
    // The current profile's "data.bin" could not be read and could not be kept aside either: it is
    // neither overwritten nor deleted.
    bool mValuesFileLocked = false;
};

} // namespace Engine
