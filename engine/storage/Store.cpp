#include "storage/Store.h"

#include <cstdio>

#include "app/Application.h"
#include "app/ConfigMan.h"
#include "core/Panic.h"
#include "platform/FileSystem.h"
#include "storage/PathUtils.h"
#include "storage/ZipSource.h"

namespace Engine
{

namespace
{

std::u16string ConfiguredAssetsPath()
{
    CConfigMan* config = CConfigMan::Instance();
    return config ? config->assetsPath.GetValue() : std::u16string();
}

std::u16string ConfiguredPersonalFolderName()
{
    CConfigMan* config = CConfigMan::Instance();
    return config ? config->personalFolderName.GetValue() : std::u16string();
}

CFileSystemSource* ApplicationDocumentsSource()
{
    CApplication* application = CApplication::Instance();
    return application ? application->GetDocumentsSource() : nullptr;
}

} // namespace

CStore::CStore()
    : CStore(ConfiguredAssetsPath(), ConfiguredPersonalFolderName(), ApplicationDocumentsSource())
{
}

CStore::CStore(std::u16string iAssetsPath, std::u16string iPersonalFolderName,
               CFileSystemSource* iDocumentsSource)
    : mAssetsPath(std::move(iAssetsPath)), mPersonalFolderName(std::move(iPersonalFolderName)),
      mDocumentsSource(iDocumentsSource)
{
}

CStore::~CStore()
{
    mPersonalSource.reset();
    mBackgroundAssetsSource.reset();
    mAssetsSource.reset();
    mLogosSource.reset();
}

std::unique_ptr<CSource> CStore::OpenAssets(const std::u16string& iBase)
{
    auto archive = std::make_unique<CZipSource>(iBase + u"Assets.zip");
    if (archive->IsValid())
        return archive;
    archive.reset();
    // Without the folder there is nothing to run: better to stop here than to fail on every file later.
    const std::u16string folder = iBase + u"Assets/";
    if (!CFileSystem::Create()->DirExists(folder))
        return nullptr;
    return std::make_unique<CFileSystemSource>(folder);
}

bool CStore::Init()
{
    // An empty base means the working directory.
    const std::u16string base = NormalizeDirPath(mAssetsPath, true);
    mLogosSource = std::make_unique<CFileSystemSource>(base + u"Logos/");

    // The loading thread gets a source of its own over the same assets: an archive is opened twice, and a
    // damaged archive is reported once, not once per source.
    mAssetsSource = OpenAssets(base);
    if (mAssetsSource && mAssetsSource->GetKind() == CSource::KindZip)
    {
        auto archive = std::make_unique<CZipSource>(base + u"Assets.zip");
        if (archive->IsValid())
            mBackgroundAssetsSource = std::move(archive);
    }
    else if (mAssetsSource)
    {
        mBackgroundAssetsSource = std::make_unique<CFileSystemSource>(base + u"Assets/");
    }
    if (!mAssetsSource || !mBackgroundAssetsSource)
    {
        Panic("Game assets not found", "Store", __LINE__);
        return false;
    }
    if (mAssetsSource->GetKind() == CSource::KindFolder)
        std::printf("\nFile system source added\n");
    else
        std::printf("\nZip source added\n");
    std::fflush(stdout);

    // The name becomes a folder inside the documents folder: it must be one plain name.
    if (!mDocumentsSource || !IsSafeName(mPersonalFolderName) ||
        (!mDocumentsSource->DirExists(mPersonalFolderName) &&
         !mDocumentsSource->CreateDir(std::u16string(), mPersonalFolderName)))
    {
        Panic("Error creating personal folder", "Store", __LINE__);
        return false;
    }
    mPersonalSource = std::make_unique<CFileSystemSource>(mDocumentsSource->GetRoot() + mPersonalFolderName);
    if (!mPersonalSource->DirExists(std::u16string()))
    {
        Panic("Personal directory does not exists", "Store", __LINE__);
        return false;
    }
    return true;
}

} // namespace Engine
