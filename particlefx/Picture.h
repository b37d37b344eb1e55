// One picture of an effect file: the PNG bytes and the record handed out for them. Shared by every
// particle type (and every emitter copy) that shows it, so the record outlives the file it came from.
#pragma once

#include <memory>
#include <string>

#include "Magic.h"

namespace ParticleFx
{

class CPicture
{
public:
    CPicture(std::string iBytes, int32_t iWidth, int32_t iHeight) : mBytes(std::move(iBytes))
    {
        mRecord.length = uint32_t(mBytes.size());
        mRecord.data = mBytes.data();
        mRecord.width = iWidth;
        mRecord.height = iHeight;
    }
    // The record points into mBytes.
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    const std::string& Bytes() const { return mBytes; }
    const MAGIC_TEXTURE* Record() const { return &mRecord; }
    int32_t Width() const { return mRecord.width; }
    int32_t Height() const { return mRecord.height; }

private:
    std::string mBytes;
    MAGIC_TEXTURE mRecord{};
};

using CPictureRef = std::shared_ptr<const CPicture>;

} // namespace ParticleFx
