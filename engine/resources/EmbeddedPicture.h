#pragma once
// A picture file held inside another file (an atlas, a font). Its header is read first, so that its size
// can be checked against the device's limit and against what the outer file places on it before the
// costly decode. Safe on the loading thread.

#include <cstdint>
#include <memory>
#include <string>

#include "storage/BindableMemoryStream.h"

namespace Engine
{

class CBitmap;
class CPictureLoader;

class CEmbeddedPicture
{
public:
    CEmbeddedPicture();
    ~CEmbeddedPicture();
    CEmbeddedPicture(const CEmbeddedPicture&) = delete;
    CEmbeddedPicture& operator=(const CEmbeddedPicture&) = delete;

    // Reads the header of the iLength bytes at iData, which must outlive the object. False, with oError
    // saying why, when there is no picture loader, the header does not decode or a side is longer than
    // iMaxSide.
    bool Open(const uint8_t* iData, uint32_t iLength, int32_t iMaxSide, std::string& oError);
    // The size the header declares, once opened.
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    // The pixels of the opened picture; none, with oError saying why, when they do not decode or come out
    // another size than the header declared.
    std::unique_ptr<CBitmap> Decode(std::string& oError);

private:
    const CPictureLoader* mLoader = nullptr;
    CBindableMemoryStream mStream;
    int32_t mMaxSide = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

} // namespace Engine
