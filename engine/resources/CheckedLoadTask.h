#pragma once
// Base of the load tasks whose files are checked against the device before use (atlases, fonts): the
// device's texture limit is read on the main thread when the task is made, and a refused file leaves its
// reason for the main thread to report.

#include <cstdint>
#include <string>

#include "resources/ResourceLoadTask.h"

namespace Engine
{

class CCheckedLoadTask : public CResourceLoadTask
{
public:
    ~CCheckedLoadTask() override;

    // Why a file that was there could not be read; empty after success or a missing file.
    const std::string& GetError() const { return mError; }

protected:
    // iMaxSide: the device's texture limit, read on the main thread when the task is made.
    CCheckedLoadTask(std::u16string iPath, int32_t iMaxSide);

    int32_t mMaxSide;
    // Kept through DropResult: it is the result of a failed read.
    std::string mError;
};

} // namespace Engine
