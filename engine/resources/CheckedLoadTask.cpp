/*
 * Passes the path to the base task and keeps the side limit.
 */
#include "resources/CheckedLoadTask.h"

namespace Engine
{

CCheckedLoadTask::CCheckedLoadTask(std::u16string iPath, int32_t iMaxSide)
    : CResourceLoadTask(std::move(iPath)), mMaxSide(iMaxSide)
{
}

CCheckedLoadTask::~CCheckedLoadTask() = default;

} // namespace Engine
