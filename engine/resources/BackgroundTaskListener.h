#pragma once
// Told about a background task it waits for; both calls come on the main thread.

namespace Engine
{

class CBackgroundTask;

class IBackgroundTaskListener
{
public:
    // The task has run; its result may be taken over now.
    virtual void OnTaskComplete(CBackgroundTask* iTask) = 0;
    // The task is being destroyed while this listener is still attached.
    virtual void OnTaskReleased(CBackgroundTask* iTask) = 0;

protected:
    ~IBackgroundTaskListener() = default;
};

} // namespace Engine
