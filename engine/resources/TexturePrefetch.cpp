#include "resources/TexturePrefetch.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "resources/BackgroundTaskMan.h"
#include "resources/BitmapLoadBackgroundTask.h"

namespace Engine
{

void CTexturePrefetch::Load(const std::vector<CSharedPtr<CResource>>& iTextures)
{
    CBackgroundTaskMan* background = CBackgroundTaskMan::Instance();
    if (!background)
        return;
    CTexturePrefetch prefetch;
    for (const CSharedPtr<CResource>& texture : iTextures)
    {
        auto same = [&](const CEntry& iEntry) { return iEntry.texture.Get() == texture.Get(); };
        if (texture && texture->GetKind() == CResource::KindSimpleTexture &&
            texture->GetState() == CResource::StateUnloaded &&
            std::none_of(prefetch.mEntries.begin(), prefetch.mEntries.end(), same))
            prefetch.mEntries.push_back({texture});
    }
    // Built in full before anything is queued: the list does not move while tasks point into it.
    for (CEntry& entry : prefetch.mEntries)
    {
        std::unique_ptr<CBackgroundTask> task = entry.texture->CreateLoadTask();
        if (!task)
        {
            entry.done = true;
            continue;
        }
        entry.task = task.get();
        task->SetListener(&prefetch);
        background->Enqueue(std::move(task));
    }
    // The main thread works from the end of the queue while the loading thread works from its front.
    for (size_t i = prefetch.mEntries.size(); i-- > 0;)
    {
        background->DeliverCompleted();
        CEntry& entry = prefetch.mEntries[i];
        if (entry.done)
            continue;
        if (std::unique_ptr<CBackgroundTask> task = background->Cancel(entry.task))
        {
            task->Run();
            task->SetListener(nullptr);
            prefetch.Apply(entry, *task);
        }
    }
    // What the loading thread still decodes.
    while (!prefetch.IsDone())
    {
        background->DeliverCompleted();
        if (!prefetch.IsDone())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

CTexturePrefetch::CEntry* CTexturePrefetch::Find(const CBackgroundTask* iTask)
{
    for (CEntry& entry : mEntries)
        if (entry.task == iTask)
            return &entry;
    return nullptr;
}

void CTexturePrefetch::Apply(CEntry& ioEntry, CBackgroundTask& iTask)
{
    ioEntry.done = true;
    ioEntry.task = nullptr;
    // Only a picture that decoded is taken; anything else is for the texture's own load to report.
    auto* picture = dynamic_cast<CBitmapLoadBackgroundTask*>(&iTask);
    if (picture && picture->GetPicture() && picture->GetRefusedWidth() == 0 &&
        ioEntry.texture->GetState() == CResource::StateUnloaded)
        ioEntry.texture->LoadFromTask(iTask);
}

bool CTexturePrefetch::IsDone() const
{
    for (const CEntry& entry : mEntries)
        if (!entry.done)
            return false;
    return true;
}

void CTexturePrefetch::OnTaskComplete(CBackgroundTask* iTask)
{
    if (CEntry* entry = Find(iTask))
    {
        iTask->SetListener(nullptr);
        Apply(*entry, *iTask);
    }
}

void CTexturePrefetch::OnTaskReleased(CBackgroundTask* iTask)
{
    // Destroyed without a result (the loading thread stopped): the texture loads when asked for.
    if (CEntry* entry = Find(iTask))
    {
        entry->done = true;
        entry->task = nullptr;
    }
}

} // namespace Engine
