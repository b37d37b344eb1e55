/*
 * Opens and closes FreeType faces over reference-counted copies of their bytes. OpenFace finds or
 * adds the copy, creates and sizes the FT face, then counts itself as a user; the face's
 * destructor comes back through CloseFace, which undoes both. The lock covers the cache together
 * with the FT calls that create and destroy faces.
 */
#include "text/FreeTypeMan.h"

#include <cstring>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/Crc32.h"
#include "core/Format.h"
#include "text/FreeTypeFace.h"

namespace Engine
{

CFreeTypeMan::CFreeTypeMan()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0)
        mLibrary = library;
}

CFreeTypeMan::~CFreeTypeMan()
{
    // The cache member is destroyed after this body, so the face bytes still exist while the
    // library shuts down.
    if (mLibrary)
        FT_Done_FreeType(mLibrary);
}

CFreeTypeMan::CCachedData& CFreeTypeMan::Acquire(const uint8_t* iData, size_t iSize)
{
    // Keyed by the content: faces of equal length are not the same face.
    uint32_t crc = Crc32(iData, iSize);
    // Checksum and length weed out most entries cheaply; the byte comparison decides, so a CRC
    // collision cannot mix up two faces.
    for (CCachedData& entry : mCache)
        if (entry.crc == crc && entry.bytes.size() == iSize &&
            std::memcmp(entry.bytes.data(), iData, iSize) == 0)
            return entry;
    // A list keeps its entries in place as others come and go, so references and byte pointers
    // handed out stay valid.
    mCache.push_back({crc, std::vector<uint8_t>(iData, iData + iSize), 0});
    return mCache.back();
}

void CFreeTypeMan::Release(const uint8_t* iData)
{
    for (auto it = mCache.begin(); it != mCache.end(); ++it)
        if (it->bytes.data() == iData)
        {
            // An entry that never gained a user goes from 0 to -1 and is erased too, which
            // OpenFace relies on when it fails.
            if (--it->uses <= 0)
                mCache.erase(it);
            return;
        }
}

std::unique_ptr<CFreeTypeFace> CFreeTypeMan::OpenFace(const uint8_t* iData, size_t iSize, int32_t iFaceIndex,
                                                      int32_t iPixelSize, std::string& oError)
{
    if (!mLibrary)
    {
        oError = "FreeType is not available";
        return nullptr;
    }
    if (!iData || iSize == 0)
    {
        oError = "the face is empty";
        return nullptr;
    }
    std::lock_guard<CCountedLock> lock(mLock);
    CCachedData& entry = Acquire(iData, iSize);
    FT_Face face = nullptr;
    // FreeType reads from this memory without copying it, so the entry must outlive the face.
    FT_Error error = FT_New_Memory_Face(mLibrary, entry.bytes.data(), FT_Long(entry.bytes.size()),
                                        FT_Long(iFaceIndex), &face);
    if (error == 0)
        error = FT_Set_Pixel_Sizes(face, FT_UInt(iPixelSize), FT_UInt(iPixelSize));
    if (error != 0)
    {
        if (face)
            FT_Done_Face(face);
        // Drops a copy added just for this attempt; one that other faces use stays. The entry
        // reference is dead after this.
        if (entry.uses == 0)
            Release(entry.bytes.data());
        oError = Format("FreeType cannot open the face (error %i)", int(error));
        return nullptr;
    }
    ++entry.uses;
    std::unique_ptr<CFreeTypeFace> result(new CFreeTypeFace());
    result->mManager = this;
    result->mFace = face;
    result->mPixelSize = iPixelSize;
    result->mData = entry.bytes.data();
    return result;
}

void CFreeTypeMan::CloseFace(CFreeTypeFace& iFace)
{
    std::lock_guard<CCountedLock> lock(mLock);
    // The FT face goes before its bytes, since it may still read them while closing.
    if (iFace.mFace)
        FT_Done_Face(iFace.mFace);
    iFace.mFace = nullptr;
    Release(iFace.mData);
    iFace.mData = nullptr;
}

size_t CFreeTypeMan::GetCachedDataCount()
{
    std::lock_guard<CCountedLock> lock(mLock);
    return mCache.size();
}

} // namespace Engine
