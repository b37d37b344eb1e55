#pragma once
// The load task of a sound: reads and checks the file on the loading thread and hands the opened data
// source to the resource on the main thread.

#include <memory>
#include <string>

#include "resources/ResourceLoadTask.h"

namespace Engine
{

class CSoundDataSource;

class CSoundDataLoadBackgroundTask : public CResourceLoadTask
{
public:
    explicit CSoundDataLoadBackgroundTask(std::u16string iPath);
    // iSource belongs to the loading thread from now on.
    CSoundDataLoadBackgroundTask(std::u16string iPath, CSource* iSource);
    ~CSoundDataLoadBackgroundTask() override;

    // The task keeps nothing afterwards.
    std::unique_ptr<CSoundDataSource> TakeSource();
    // Why a file that was there could not be used; empty after success or a missing file.
    const std::string& GetError() const { return mError; }

protected:
    bool Decode(CMemoryStream& iStream) override;
    void DropResult() override;

private:
    std::unique_ptr<CSoundDataSource> mResult;
    // Kept through DropResult: it is the result of a failed read.
    std::string mError;
};

} // namespace Engine
