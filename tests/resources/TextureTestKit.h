/*
 * Surrounds each texture test with its managers and builds the picture files it reads. SetUp makes
 * the picture loader, the test fills both in-memory sources through PutFile, and Start then
 * creates the other managers and runs Init over what is there. DeliverUntil pumps deferred loads
 * on the calling thread. Pattern and Png supply valid pictures, HugePng one whose header lies, and
 * SameBytes compares a loaded result with its origin.
 */
#pragma once
// The texture resources for real: a headless OpenGL renderer, the picture loader, and the resource
// manager with the engine's own registries reading from in-memory assets. Pictures are made here as
// bitmaps and written as PNG files.

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>

#include "ResourceTestKit.h"
#include "render/GLFixture.h"
#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"
#include "support/PanicCapture.h"

namespace Engine::Test
{

inline void PutBigEndian32(std::string& ioBytes, uint32_t iValue)
{
    // Highest byte first, as PNG stores its numbers: 100000 is 0x000186A0 and goes out as 00 01 86
    // A0.
    for (int shift = 24; shift >= 0; shift -= 8)
        ioBytes += char(iValue >> shift & 0xFF);
}

inline void PutPngChunk(std::string& ioFile, const char* iType, const std::string& iData)
{
    // The length counts the data alone, but the checksum below also covers the four type letters:
    // a 13-byte IHDR writes 13 here and sums 17 bytes.
    PutBigEndian32(ioFile, uint32_t(iData.size()));
    std::string body = std::string(iType, 4) + iData;
    ioFile += body;
    PutBigEndian32(ioFile,
                   uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// A well-formed PNG claiming iWidth × iHeight that holds a few pixels only: a decoder that believed
// its header would allocate gigabytes.
inline std::string HugePng(uint32_t iWidth, uint32_t iHeight)
{
    std::string file = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBigEndian32(header, iWidth);
    PutBigEndian32(header, iHeight);
    // The explicit length keeps the zero bytes, where a plain C string would end after the second
    // byte. They declare 8 bits a channel, RGBA, and no interlacing.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    PutPngChunk(file, "IHDR", header);
    std::string raw(64, '\0');
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    // size goes in as the room in packed and comes back as the bytes written, so the resize has to
    // follow to cut the unused tail.
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    packed.resize(size);
    PutPngChunk(file, "IDAT", packed);
    PutPngChunk(file, "IEND", "");
    return file;
}

class CTextureFixture : public CGLFixture
{
protected:
    void SetUp() override
    {
        CGLFixture::SetUp();
        // Made here and not in Start, since tests encode pictures with Png before they call Start.
        mPictures = std::make_unique<CPictureLoader>();
        CPictureLoader::SetInstance(mPictures.get());
    }

    void TearDown() override
    {
        // Null when the test never called Start. The order reverses Start, so each manager goes
        // before those it was built on, and the renderer's fixture goes last.
        if (mTasks)
        {
            mTasks.reset();
            CBackgroundTaskMan::SetInstance(nullptr);
        }
        if (mResources)
        {
            mResources.reset();
            CResourceMan::SetInstance(nullptr);
        }
        mTime.reset();
        CTimeMan::SetInstance(nullptr);
        mConfig.reset();
        CConfigMan::SetInstance(nullptr);
        mPictures.reset();
        CPictureLoader::SetInstance(nullptr);
        CGLFixture::TearDown();
    }

    // The managers, once the manifests and files are in place.
    void Start(int32_t iLimitMb = 512, int32_t iReserveMb = 32)
    {
        mConfig = std::make_unique<CConfigMan>(nullptr);
        mConfig->resMemLimit.StoreValue(iLimitMb);
        mConfig->resMemReserve.StoreValue(iReserveMb);
        CConfigMan::SetInstance(mConfig.get());
        mTime = std::make_unique<CTimeMan>();
        CTimeMan::SetInstance(mTime.get());
        mResources = std::make_unique<CResourceMan>(&mAssets, &mBackgroundAssets,
                                                    CResourceMan::GetStandardRegistries());
        CResourceMan::SetInstance(mResources.get());
        mTasks = std::make_unique<CBackgroundTaskMan>();
        CBackgroundTaskMan::SetInstance(mTasks.get());
        // Init runs last, when every instance it may reach is set.
        mResources->Init();
    }

    // A file on both assets sources.
    void PutFile(const std::u16string& iName, const std::string& iContent)
    {
        mAssets.Put(iName, iContent);
        mBackgroundAssets.Put(iName, iContent);
    }

    std::string Png(const CBitmap& iPicture)
    {
        std::unique_ptr<CMemoryStream> file = mPictures->SavePicture(iPicture, CPictureLoader::Png);
        // Not fatal, as ASSERT_TRUE cannot be used in a function that returns a value; a failed
        // save yields an empty string.
        EXPECT_TRUE(file);
        return file ? std::string(reinterpret_cast<const char*>(file->GetData()), file->GetSize())
                    : std::string();
    }

    // Every pixel different, alpha 0 where (x + y) is a multiple of 3.
    static CBitmap Pattern(int32_t iWidth, int32_t iHeight, uint32_t iSeed)
    {
        CBitmap picture(iWidth, iHeight);
        for (int32_t y = 0; y < iHeight; ++y)
            for (int32_t x = 0; x < iWidth; ++x)
            {
                // Visible pixels get 0x40 to 0xFF, never 0. With seed 3, (1, 0) becomes
                // 0x50862103, while the clear (0, 0) keeps its colour as 0x006F2103, so a load
                // that drops colour under zero alpha shows up.
                uint32_t alpha = (x + y) % 3 == 0 ? 0u : 0x40u + uint32_t(x * 16 + y * 8) % 0xC0u;
                picture.SetColor(x, y,
                                 alpha << 24 | (iSeed * 37 + uint32_t(x) * 23) % 256 << 16 |
                                     (iSeed * 11 + uint32_t(y) * 41) % 256 << 8 |
                                     (iSeed + uint32_t(x * y)) % 256);
            }
        return picture;
    }

    // Hands finished loads over until iCondition holds.
    bool DeliverUntil(const std::function<bool()>& iCondition)
    {
        return WaitUntil(
            [&]
            {
                // Delivers before the condition is checked, so loads already finished count in the
                // first round. Needs mTasks from Start.
                mTasks->DeliverCompleted();
                return iCondition();
            });
    }

    static bool SameBytes(const CBitmap& iLeft, const CBitmap& iRight)
    {
        // Sizes come first because 7 x 5 and 5 x 7 hold equally many bytes.
        return iLeft.GetWidth() == iRight.GetWidth() && iLeft.GetHeight() == iRight.GetHeight() &&
               std::equal(iLeft.GetData(), iLeft.GetData() + iLeft.GetDataSize(), iRight.GetData(),
                          iRight.GetData() + iRight.GetDataSize());
    }

    // The resource manager is given the addresses of both sources, so they are declared ahead of
    // it and outlive it.
    CMapSource mAssets;
    CMapSource mBackgroundAssets;
    std::unique_ptr<CPictureLoader> mPictures;
    std::unique_ptr<CConfigMan> mConfig;
    std::unique_ptr<CTimeMan> mTime;
    std::unique_ptr<CResourceMan> mResources;
    std::unique_ptr<CBackgroundTaskMan> mTasks;
};

} // namespace Engine::Test
