#include "resources/Resource.h"

#include "app/TimeMan.h"
#include "core/XmlAttribute.h"
#include "resources/BackgroundTaskMan.h"
#include "resources/ResourceMan.h"
#include "storage/Source.h"

namespace Engine
{

namespace
{
// Depth of nested listener notifications across all resources (main thread only). The manager's
// budget check waits until the outermost one has finished.
int sNotifyDepth = 0;

void BeginNotification()
{
    ++sNotifyDepth;
}

void EndNotification()
{
    if (--sNotifyDepth == 0)
        if (CResourceMan* manager = CResourceMan::Instance())
            manager->OnNotificationsSettled();
}
} // namespace

CResource::CResource(int32_t iKind, uint32_t iFlags) : mKind(iKind), mFlags(iFlags) {}

CResource::~CResource()
{
    if (mDestroyed)
        return;
    // The kind's own part is gone already, so its FreeData cannot run: settle state and listeners only.
    CancelTask();
    SetState(StateUnloaded);
    NotifyDestroyed();
    mDestroyed = true;
}

void CResource::Destroy()
{
    if (mDestroyed)
        return;
    Unload();
    NotifyDestroyed();
    mDestroyed = true;
}

template <class Call> void CResource::Notify(Call iCall)
{
    BeginNotification();
    // A listener may add or remove listeners while it is told: go over a snapshot, and skip the ones
    // that left meanwhile.
    for (IResourceListener* listener : mListeners.GetListeners())
        if (mListeners.Contains(listener))
            iCall(listener);
    EndNotification();
}

void CResource::NotifyDestroyed()
{
    Notify([this](IResourceListener* iListener) { iListener->OnResourceDestroyed(this); });
}

void CResource::AddListener(IResourceListener* iListener)
{
    mListeners.Add(iListener);
}

void CResource::RemoveListener(IResourceListener* iListener)
{
    mListeners.Remove(iListener);
}

uint32_t CResource::GetCurrentFrame()
{
    CTimeMan* time = CTimeMan::Instance();
    return time ? time->GetFrameCount() : 0;
}

void CResource::TouchLastUsedFrame()
{
    mLastUsedFrame = GetCurrentFrame();
}

bool CResource::Load(bool iDeferred)
{
    TouchLastUsedFrame();
    if (mState == StateLoaded)
        return true;
    Notify([this](IResourceListener* iListener) { iListener->OnResourceRequest(this); });

    CBackgroundTaskMan* background = CBackgroundTaskMan::Instance();
    // Without a loading thread there is nobody to hand a task to: load at once instead.
    if (!iDeferred || !background)
    {
        if (mState == StateLoading)
        {
            CancelTask();
            SetState(StateUnloaded);
        }
        CResourceMan* manager = CResourceMan::Instance();
        CSource* source = manager ? manager->GetAssetsSource() : nullptr;
        std::unique_ptr<CMemoryStream> stream = source ? source->Open(mPath) : nullptr;
        if (stream && LoadFromStream(*stream))
            SetState(StateLoaded);
        return mState == StateLoaded;
    }

    if (mState != StateUnloaded)
        return true;
    std::unique_ptr<CBackgroundTask> task = CreateLoadTask();
    if (!task)
        return false;
    task->SetListener(this);
    mTask = task.get();
    background->Enqueue(std::move(task));
    SetState(StateLoading);
    return true;
}

bool CResource::LoadFromTask(CBackgroundTask& iTask)
{
    TouchLastUsedFrame();
    if (mState != StateUnloaded)
        return mState == StateLoaded;
    Notify([this](IResourceListener* iListener) { iListener->OnResourceRequest(this); });
    if (ApplyLoadTask(iTask))
        SetState(StateLoaded);
    return mState == StateLoaded;
}

void CResource::Unload()
{
    if (mState == StateLoaded)
        FreeData();
    else if (mState == StateLoading)
        CancelTask();
    SetState(StateUnloaded);
}

void CResource::CancelTask()
{
    CBackgroundTask* task = std::exchange(mTask, nullptr);
    if (!task)
        return;
    task->SetListener(nullptr);
    // Handed back only while still queued; destroyed here then.
    if (CBackgroundTaskMan* background = CBackgroundTaskMan::Instance())
        background->Cancel(task);
}

void CResource::OnTaskComplete(CBackgroundTask* iTask)
{
    if (!iTask || iTask != mTask || mState != StateLoading)
        return;
    bool applied = ApplyLoadTask(*iTask);
    mTask = nullptr;
    SetState(applied ? StateLoaded : StateUnloaded);
}

void CResource::OnTaskReleased(CBackgroundTask* iTask)
{
    if (!iTask || iTask != mTask)
        return;
    mTask = nullptr;
    // The task went away without a result (the loading thread was shut down): nothing will ever
    // finish this load.
    if (mState == StateLoading)
        SetState(StateUnloaded);
}

void CResource::SetState(int32_t iState)
{
    if (iState == mState)
        return;
    // One notification scope for the whole change, so a budget check waits until it is complete.
    BeginNotification();
    if (mState == StateLoading)
        Notify([this](IResourceListener* iListener) { iListener->OnResourceLoadStopped(this); });
    else if (mState == StateLoaded)
        Notify([this](IResourceListener* iListener) { iListener->OnResourceUnloaded(this); });
    mState = iState;
    if (iState == StateLoading)
    {
        Notify([this](IResourceListener* iListener) { iListener->OnResourceLoadStarted(this); });
    }
    else if (iState == StateLoaded)
    {
        Notify([this](IResourceListener* iListener) { iListener->OnResourceLoaded(this); });
        Notify([this](IResourceListener* iListener) { iListener->OnResourceAfterLoad(this); });
    }
    EndNotification();
}

void CResource::ClearDescription()
{
    mId.clear();
    mPath.clear();
}

bool CResource::ReadXml(const pugi::xml_node& iElement)
{
    mId = ReadStringAttribute(iElement, "ID", "");
    mPath = ReadWStringAttribute(iElement, "path", u"");
    return true;
}

} // namespace Engine
