#pragma once
// Saved states: whole snapshots of the running game in the current profile's folder. Scripts only ask for
// a save or a load; the request is carried out by the update later in the same frame. A file is checked
// whole before anything is replaced, and a load that fails part way puts the game back as it was.

#include <cstdint>
#include <string>

#include "core/LoaderListener.h"
#include "core/Singleton.h"

namespace Engine
{

class CFileSystemSource;
class CLoaderScreen;
class CMemoryStream;
class CStream;

class CSaveMan : public CSingletonOf<CSaveMan>, public ILoaderListener
{
public:
    CSaveMan() = default;

    // A later request before the next update replaces an earlier one.
    void RequestSave(const std::string& iName);
    void RequestLoad(const std::string& iName);
    bool IsPending() const { return mPending; }

    // Immediate queries on the current profile's saves; without a profile, or for a name that is not one
    // safe file name, they report and answer false or empty.
    bool SaveExists(const std::string& iName);
    bool DeleteSave(const std::string& iName);
    // The loader screen recorded in the save; empty when the file is missing or not an intact state.
    std::string GetSaveLoaderScreen(const std::string& iName);

    // Carries out the pending request.
    void Update();

    // The state itself (without the file's header): the objects' and the level's save texts, every
    // manager's block in order, then the application's save hook.
    bool SaveState(CStream& iStream);
    // Reads every block back with the loader screen showing progress, then runs the load handlers and
    // hook. A failure leaves the managers read so far with the loaded state; Update rolls back.
    bool LoadState(CStream& iStream);

    // The whole file as written to disk, and the load of one; the load rolls the game back when a block
    // fails, so a refused file changes nothing.
    bool WriteStateFile(CMemoryStream& oFile);
    bool LoadStateFile(const uint8_t* iData, uint32_t iSize);

    void OnLoadProgress() override;

private:
    // Blocks 1 to 11.
    bool WriteBlocks(CStream& iStream);
    bool ReadBlocks(CStream& iStream, bool iShowProgress);
    void ShowProgress();
    void SaveToFile();
    void LoadFromFile();
    // The current profile's folder; reports iMessage without one.
    CFileSystemSource* ProfileFolder(const char* iMessage);
    // "<name>.sav" when the name is one safe file name; reports and answers false otherwise.
    static bool FileName(const std::string& iName, std::u16string& oFile);

    bool mPending = false;
    bool mIsLoad = false;
    std::string mName;
    CLoaderScreen* mLoaderScreen = nullptr;
    int32_t mProgressCurrent = 0;
    int32_t mProgressTotal = 0;
};

} // namespace Engine
