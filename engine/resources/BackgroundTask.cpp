/*
 * Notifies a still-attached listener on destruction, once the derived part is already gone.
 */
#include "resources/BackgroundTask.h"

namespace Engine
{

CBackgroundTask::~CBackgroundTask()
{
    if (mListener)
        mListener->OnTaskReleased(this);
}

} // namespace Engine
