#pragma once
// The store: owns the four sources the game reads and writes through (logo pictures, the game assets
// twice, one per thread, and the player's personal folder).

#include <memory>
#include <string>

#include "core/Singleton.h"
#include "storage/FileSystemSource.h"

namespace Engine
{

class CStore : public CSingletonOf<CStore>
{
public:
    // Takes the assets folder and the personal folder's name from the configuration and the user's
    // documents source from the application.
    CStore();
    // The same from explicit values; iDocumentsSource is not owned and must outlive the store.
    CStore(std::u16string iAssetsPath, std::u16string iPersonalFolderName,
           CFileSystemSource* iDocumentsSource);
    ~CStore() override;

    bool Init() override;

    CSource* GetLogosSource() const { return mLogosSource.get(); }
    CSource* GetAssetsSource() const { return mAssetsSource.get(); }
    // Only for the background loading thread.
    CSource* GetBackgroundAssetsSource() const { return mBackgroundAssetsSource.get(); }
    CSource* GetPersonalSource() const { return mPersonalSource.get(); }

    // "Assets.zip" under iBase when it is a readable archive, else the folder "Assets/" when it exists.
    static std::unique_ptr<CSource> OpenAssets(const std::u16string& iBase);

private:
    std::u16string mAssetsPath;
    std::u16string mPersonalFolderName;
    CFileSystemSource* mDocumentsSource;

    std::unique_ptr<CSource> mLogosSource;
    std::unique_ptr<CSource> mAssetsSource;
    std::unique_ptr<CSource> mBackgroundAssetsSource;
    std::unique_ptr<CSource> mPersonalSource;
};

} // namespace Engine
