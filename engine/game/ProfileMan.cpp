/*
 * Keeps the players' list in memory and on disk, owns their profile objects and folders, and holds
 * the values of the one current profile. Init opens the profiles folder and loads the list;
 * creating or deleting a profile then changes memory and disk and rewrites the list. SetCurrent is
 * the hinge for per-player data: it stores the old profile's values before it reads the new one's.
 * mWritable starts false and is set by a load that succeeds or finds no list, so profiles can be
 * neither created nor deleted before that.
 */
#include "game/ProfileMan.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "app/ConfigMan.h"
#include "core/Crc32.h"
#include "core/Format.h"
#include "core/Panic.h"
#include "core/Serializable.h"
#include "platform/TextConversion.h"
#include "storage/FileChecksum.h"
#include "storage/Store.h"

namespace Engine
{

namespace
{

const char* const kModule = "ProfileMan";
constexpr const char16_t* kDirPrefix = u"prof_";
constexpr int kMaxFolderNumber = 9999;
// An entry is at least its two counts (folder name and display name).
constexpr uint32_t kSmallestEntry = 8;

uint32_t Crc32OfUnits(const std::u16string& iText)
{
    // The length is in bytes, not units: with two-byte units the six of "prof_0" make 12 bytes.
    return Crc32(iText.data(), iText.size() * sizeof(char16_t));
}

std::string Shown(CSource& iSource, const std::u16string& iName)
{
    return ToNarrow(iSource.GetFullPath(iName));
}

} // namespace

// Without a store the source is null, which Init reports and answers with false.
CProfileMan::CProfileMan()
    : CProfileMan(CStore::Instance() ? CStore::Instance()->GetPersonalSource() : nullptr)
{
}

CProfileMan::CProfileMan(CSource* iPersonalSource) : mPersonalSource(iPersonalSource) {}

CProfileMan::~CProfileMan()
{
    // A list that did not load whole is never written back: the players it lost would be lost for good.
    if (mWritable && !SaveProfiles())
        Panic("Error saving profiles", kModule, __LINE__);
    // This follows the save because the saved list names the current profile, which Clear drops.
    // Clear also stores that profile's values, even when the list is not writable.
    Clear();
}

bool CProfileMan::Init()
{
    if (!mPersonalSource ||
        (!mPersonalSource->DirExists(kProfilesFolder) && !mPersonalSource->CreateDir(u"", kProfilesFolder)))
    {
        Panic("Error creating profile folder", kModule, __LINE__);
        return false;
    }
    mProfilesSource = std::make_unique<CFileSystemSource>(mPersonalSource->GetFullPath(kProfilesFolder));
    if (!mProfilesSource->DirExists(u""))
        return false;
    // A damaged list has been reported by the load itself.
    return LoadProfiles();
}

void CProfileMan::Clear()
{
    // Storing the current values needs the profile object and its source, so this runs before the
    // profiles are freed.
    SetCurrent(nullptr);
    mByDisplayName.clear();
    mProfiles.clear();
}

bool CProfileMan::LoadProfiles()
{
    // Clearing first stores the current values and frees the old names, so a repeated load does
    // not take its own entries for duplicates.
    Clear();
    if (!mProfilesSource)
        return false;
    if (!mProfilesSource->FileExists(kListFile))
    {
        // A missing list counts as an empty one, not as damage, so it may be written.
        mWritable = true;
        return true;
    }
    std::unique_ptr<CMemoryStream> stream = mProfilesSource->Open(kListFile);
    std::vector<CEntry> entries;
    std::u16string current;
    const bool whole = stream && ReadProfileList(*stream, entries, current);
    for (const CEntry& entry : entries)
        AddLoaded(entry);
    if (!whole)
    {
        // No profile is made current here: the current name stands after the entries in the file
        // and may not have been reached.
        mWritable = false;
        KeepAside(*mProfilesSource, kListFile, stream.get());
        Panic("Error loading profiles: " + Shown(*mProfilesSource, kListFile), kModule, __LINE__);
        return false;
    }
    mWritable = true;
    // A name without a loaded profile, such as one AddLoaded skipped, gives null and leaves no
    // profile current.
    SetCurrent(FindByDisplayName(current));
    return true;
}

void CProfileMan::AddLoaded(const CEntry& iEntry)
{
    // The folder name comes from a file and may later be deleted as a path, so its form is
    // checked. Of two entries with one display name, the first stays.
    if (!IsProfileDirName(iEntry.dirName) || mByDisplayName.count(iEntry.displayName) != 0)
        return;
    // Two players sharing one folder would share their values and saves, and lose both on one delete.
    for (const std::unique_ptr<CProfile>& profile : mProfiles)
        if (profile->GetDirName() == iEntry.dirName)
            return;
    // An entry whose folder is gone is skipped and so drops out of the next saved list.
    if (!mProfilesSource->DirExists(iEntry.dirName))
        return;
    auto profile = std::make_unique<CProfile>(mProfilesSource->GetFullPath(iEntry.dirName), iEntry.dirName,
                                              iEntry.displayName);
    // The map keeps a plain pointer. Moving the unique_ptr into the vector does not move the
    // profile itself, so the pointer stays valid as the vector grows.
    mByDisplayName[iEntry.displayName] = profile.get();
    mProfiles.push_back(std::move(profile));
}

bool CProfileMan::SaveProfiles()
{
    if (!mWritable || !mProfilesSource)
        return false;
    std::vector<std::u16string> dirs;
    // Without the folder list every profile would look gone.
    if (!mProfilesSource->ListDirs(u"", dirs))
        return false;
    // Starts with all folders found, and each one a profile claims is taken out. With prof_0,
    // prof_1 and prof_2 on disk and profiles on prof_0 and prof_2, prof_1 is left over.
    std::set<std::u16string> orphans(dirs.begin(), dirs.end());
    std::vector<CEntry> kept;
    for (const std::unique_ptr<CProfile>& profile : mProfiles)
    {
        // erase() returns 0 when the folder is no longer on disk; that profile is left out of the
        // written list but stays in memory.
        if (orphans.erase(profile->GetDirName()) != 0)
            kept.push_back({profile->GetDirName(), profile->GetDisplayName()});
    }
    std::unique_ptr<CMemoryStream> stream =
        WriteProfileList(kept, mCurrent ? mCurrent->GetDisplayName() : std::u16string());
    // The list is written before folders are deleted: if this fails nothing is removed, and a
    // folder is no longer listed by the time it goes.
    if (!stream || !mProfilesSource->SaveFile(u"", kListFile, stream.get()))
        return false;
    for (const std::u16string& dir : orphans)
    {
        // Only folders this manager could have made; anything else in "Profiles" is not ours.
        if (!IsProfileDirName(dir))
            continue;
        // A folder that cannot be deleted does not fail the save; while it remains, the next save
        // finds it unowned again.
        if (!mProfilesSource->DeleteDir(dir))
            Panic("Error deleting directory", kModule, __LINE__);
    }
    return true;
}

void CProfileMan::SaveAfterChange()
{
    // The change in memory stands even when the list cannot be written; the failure is only
    // reported.
    if (!SaveProfiles())
        Panic("Error saving profiles", kModule, __LINE__);
}

bool CProfileMan::CreateProfile(const std::u16string& iDisplayName)
{
    if (!mWritable || !mProfilesSource || !IsAcceptableDisplayName(iDisplayName) ||
        mByDisplayName.count(iDisplayName) != 0)
        return false;
    // The folders on disk are asked, not just the loaded profiles, so a folder missing from the
    // list is not handed to a new player with its old contents.
    std::vector<std::u16string> dirs;
    if (!mProfilesSource->ListDirs(u"", dirs))
    {
        Panic("Error retrieving directory list", kModule, __LINE__);
        return false;
    }
    // Names are compared by checksum. Two different names with the same checksum cost a skipped
    // number, not a shared folder.
    std::unordered_set<uint32_t> taken;
    for (const std::u16string& dir : dirs)
        taken.insert(Crc32OfUnits(dir));
    std::u16string dirName;
    // The first free number wins and filling dirName ends the loop: with prof_0 and prof_2 on
    // disk, the new folder is prof_1.
    for (int number = 0; number <= kMaxFolderNumber && dirName.empty(); ++number)
    {
        std::u16string candidate = ToWide(Format("prof_%i", number));
        if (taken.count(Crc32OfUnits(candidate)) == 0)
            dirName = candidate;
    }
    if (dirName.empty())
    {
        Panic("Error getting unique directory name", kModule, __LINE__);
        return false;
    }
    if (!mProfilesSource->CreateDir(u"", dirName))
    {
        Panic("Error creating profile directory", kModule, __LINE__);
        return false;
    }
    auto profile = std::make_unique<CProfile>(mProfilesSource->GetFullPath(dirName), dirName, iDisplayName);
    // The profile is registered only once its folder is seen to exist, so a failure up to here
    // leaves the list unchanged.
    if (!profile->Exists())
        return false;
    mByDisplayName[iDisplayName] = profile.get();
    mProfiles.push_back(std::move(profile));
    // The new profile is listed but does not become current; that takes a call to SetCurrent.
    SaveAfterChange();
    return true;
}

bool CProfileMan::DeleteProfile(const std::u16string& iDisplayName)
{
    CProfile* profile = iDisplayName.empty() ? nullptr : FindByDisplayName(iDisplayName);
    if (!profile || !RemoveProfile(profile))
        return false;
    SaveAfterChange();
    return true;
}

bool CProfileMan::DeleteAllProfiles()
{
    if (!mWritable)
        return false;
    bool all = true;
    // A copy of the pointers, because RemoveProfile erases from mProfiles and would invalidate a
    // loop running over it.
    std::vector<CProfile*> profiles;
    for (const std::unique_ptr<CProfile>& profile : mProfiles)
        profiles.push_back(profile.get());
    // RemoveProfile stands to the left of &&, so one failure does not stop the remaining removals.
    for (CProfile* profile : profiles)
        all = RemoveProfile(profile) && all;
    SaveAfterChange();
    return all;
}

bool CProfileMan::RemoveProfile(CProfile* iProfile)
{
    // The folder goes with everything in it, so its name is checked before anything changes.
    if (!mWritable || !mProfilesSource || !IsProfileDirName(iProfile->GetDirName()))
        return false;
    auto found = std::find_if(mProfiles.begin(), mProfiles.end(),
                              [iProfile](const std::unique_ptr<CProfile>& iOwned)
                              { return iOwned.get() == iProfile; });
    if (found == mProfiles.end())
        return false;
    // Ownership leaves the vector before the erase, which keeps the profile alive for the steps
    // below.
    std::unique_ptr<CProfile> owned = std::move(*found);
    mProfiles.erase(found);
    mByDisplayName.erase(owned->GetDisplayName());
    // Dropping the current profile stores its values in its folder, so this must come before the
    // folder is deleted.
    if (mCurrent == owned.get())
        SetCurrent(nullptr);
    // By now the profile is out of memory whether or not this succeeds. A folder left behind has
    // no owner, and a later SaveProfiles tries to delete it again.
    if (!mProfilesSource->DeleteDir(owned->GetDirName()))
    {
        Panic("Error deleting profile directory", kModule, __LINE__);
        return false;
    }
    return true;
}

void CProfileMan::SetCurrent(CProfile* iProfile)
{
    // Choosing the current profile again neither stores nor reloads anything.
    if (iProfile == mCurrent)
        return;
    if (mCurrent)
        StoreValues();
    mCurrent = iProfile;
    // The values and the lock belong to the old profile. They are reset even when the new one is
    // null, so nothing carries over to the next player.
    mValues.Clear();
    mValuesFileLocked = false;
    if (!mCurrent || !mCurrent->GetSource())
        return;
    LoadValues();
    LoadSettings();
}

void CProfileMan::StoreValues()
{
    CFileSystemSource* folder = mCurrent->GetSource();
    if (!folder)
        return;
    if (mValuesFileLocked)
    {
        // The locked file stays as it is; values that cannot be stored are reported, while an
        // empty store has nothing to report.
        if (!mValues.IsEmpty())
            Panic("Error saving profile data: " + Shown(*folder, kValuesFile), kModule, __LINE__);
        return;
    }
    if (mValues.IsEmpty())
    {
        // An empty store is kept as no file at all, which LoadValues takes as empty. Leaving the
        // old file would bring cleared pairs back.
        folder->DeleteFile(kValuesFile);
        return;
    }
    std::unique_ptr<CMemoryStream> stream = mValues.Write();
    if (!stream || !folder->SaveFile(u"", kValuesFile, stream.get()))
        Panic("Error saving profile data: " + Shown(*folder, kValuesFile), kModule, __LINE__);
}

void CProfileMan::LoadValues()
{
    // SetCurrent calls this only after checking that the profile has a source.
    CFileSystemSource* folder = mCurrent->GetSource();
    if (!folder->FileExists(kValuesFile))
        return;
    std::unique_ptr<CMemoryStream> stream = folder->Open(kValuesFile);
    if (stream && mValues.Read(*stream))
        return;
    // The pairs read so far stay; the next store rewrites the file, so the damaged one is kept first.
    mValuesFileLocked = !KeepAside(*folder, kValuesFile, stream.get());
    Panic("Error loading profile data: " + Shown(*folder, kValuesFile), kModule, __LINE__);
}

void CProfileMan::LoadSettings()
{
    CSettings settings;
    if (mCurrent->ReadSettings(settings))
    {
        settings.ApplySettings();
        return;
    }
    // What no running manager says (at start-up none runs yet) is the installation's default.
    CConfigMan* config = CConfigMan::Instance();
    CSettings captured = config ? CSettings(config->GetDefaultSettings()) : CSettings();
    captured.CaptureSettings();
    // Saved at once, so the next switch to this profile can apply its own file instead of
    // capturing again.
    mCurrent->SaveSettings(captured);
}

bool CProfileMan::KeepAside(CSource& iSource, const std::u16string& iName, const CMemoryStream* iBytes)
{
    // Null bytes mean the file could not be opened, so there is nothing to copy. For the values
    // file this false is what sets the lock.
    return iBytes && iSource.SaveFile(u"", iName + u".damaged", iBytes);
}

CProfile* CProfileMan::FindByDisplayName(const std::u16string& iDisplayName) const
{
    auto found = mByDisplayName.find(iDisplayName);
    return found == mByDisplayName.end() ? nullptr : found->second;
}

CProfile* CProfileMan::GetProfile(size_t iIndex) const
{
    return iIndex < mProfiles.size() ? mProfiles[iIndex].get() : nullptr;
}

std::string CProfileMan::GetValue(const std::string& iKey) const
{
    // An unset key and a key set to an empty text look alike here; ContainsValue tells them apart.
    const std::string* value = mValues.Find(iKey);
    return value ? *value : std::string();
}

bool CProfileMan::ReadProfileList(CStream& iStream, std::vector<CEntry>& oEntries, std::u16string& oCurrent)
{
    oEntries.clear();
    oCurrent.clear();
    uint32_t count = 0;
    // With 8 bytes as the smallest entry, 40 remaining bytes allow at most 5. A larger count is
    // refused before reserve() asks for memory on its word.
    if (!iStream.ReadValue(count) || count > iStream.Remaining() / kSmallestEntry)
        return false;
    oEntries.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string dirName;
        CEntry entry;
        if (!ReadString(iStream, dirName) || !ReadWString(iStream, entry.displayName))
            return false;
        entry.dirName = ToWide(dirName);
        oEntries.push_back(std::move(entry));
    }
    // The checksum comes last, so false can also be returned with a full oEntries; the caller must
    // look at the result before it relies on them.
    return ReadWString(iStream, oCurrent) && CFileChecksum::Verify(iStream);
}

std::unique_ptr<CMemoryStream> CProfileMan::WriteProfileList(const std::vector<CEntry>& iEntries,
                                                             const std::u16string& iCurrent)
{
    auto stream = std::make_unique<CMemoryStream>(1024);
    bool ok = stream->WriteValue(static_cast<uint32_t>(iEntries.size()));
    // After one failed write the rest are skipped and null is returned, not a partial list. The
    // order of the fields must match ReadProfileList.
    for (const CEntry& entry : iEntries)
        ok = ok && WriteString(*stream, ToNarrow(entry.dirName)) && WriteWString(*stream, entry.displayName);
    ok = ok && WriteWString(*stream, iCurrent) && CFileChecksum::Append(*stream);
    return ok ? std::move(stream) : nullptr;
}

bool CProfileMan::IsProfileDirName(std::u16string_view iName)
{
    const std::u16string_view prefix(kDirPrefix);
    // The name must be longer than the prefix: "prof_12" passes, while "prof_" and "prof_1a" do
    // not.
    if (iName.size() <= prefix.size() || iName.substr(0, prefix.size()) != prefix)
        return false;
    return std::all_of(iName.begin() + prefix.size(), iName.end(),
                       [](char16_t iUnit) { return iUnit >= u'0' && iUnit <= u'9'; });
}

bool CProfileMan::IsAcceptableDisplayName(std::u16string_view iName)
{
    // Units below 0x20, such as tab and line feed, and 0x7F are refused; a space, 0x20, passes.
    return !iName.empty() && std::none_of(iName.begin(), iName.end(),
                                          [](char16_t iUnit) { return iUnit < 0x20 || iUnit == 0x7F; });
}

} // namespace Engine
