#pragma once
// A unit of work for the loading thread. Run() works on the task's own fields only; whoever waits for
// the result is told on the main thread through its listener.

#include "resources/BackgroundTaskListener.h"

namespace Engine
{

class CBackgroundTask
{
public:
    CBackgroundTask() = default;
    // A listener still attached hears OnTaskReleased.
    virtual ~CBackgroundTask();
    CBackgroundTask(const CBackgroundTask&) = delete;
    CBackgroundTask& operator=(const CBackgroundTask&) = delete;

    // Runs on the loading thread.
    virtual void Run() = 0;

    // Main thread only: the loading thread never looks at the listener.
    void SetListener(IBackgroundTaskListener* iListener) { mListener = iListener; }
    IBackgroundTaskListener* GetListener() const { return mListener; }

private:
    IBackgroundTaskListener* mListener = nullptr;
};

} // namespace Engine
