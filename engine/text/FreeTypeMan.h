#pragma once
// Owns the FreeType library and the cache of face data embedded in font files. Fonts load on the loading
// thread, so the cache and every face creation and destruction go through one counted lock; two fonts
// embedding the same face bytes share one copy of them.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/CountedLock.h"

struct FT_LibraryRec_;

namespace Engine
{

class CFreeTypeFace;

class CFreeTypeMan : public CSingletonOf<CFreeTypeMan>
{
public:
    CFreeTypeMan();
    // Faces must all be closed by now: the managers that own fonts go first.
    ~CFreeTypeMan() override;
    CFreeTypeMan(const CFreeTypeMan&) = delete;
    CFreeTypeMan& operator=(const CFreeTypeMan&) = delete;

    bool Init() override { return mLibrary != nullptr; }

    // A face over a shared copy of the bytes, sized to iPixelSize; none (with oError saying why) when
    // FreeType cannot open it. Safe on any thread.
    std::unique_ptr<CFreeTypeFace> OpenFace(const uint8_t* iData, size_t iSize, int32_t iFaceIndex,
                                            int32_t iPixelSize, std::string& oError);

    // How many distinct face datas are held (tests).
    size_t GetCachedDataCount();

private:
    friend class CFreeTypeFace;

    struct CCachedData
    {
        uint32_t crc;
        std::vector<uint8_t> bytes;
        int uses;
    };

    // The entry holding exactly these bytes, made (with no users yet) when new. Under mLock.
    CCachedData& Acquire(const uint8_t* iData, size_t iSize);
    // One user less of the entry whose copy starts at iData; the copy goes with its last user. Under mLock.
    void Release(const uint8_t* iData);
    void CloseFace(CFreeTypeFace& iFace);

    FT_LibraryRec_* mLibrary = nullptr;
    CCountedLock mLock;
    std::list<CCachedData> mCache;
};

} // namespace Engine
