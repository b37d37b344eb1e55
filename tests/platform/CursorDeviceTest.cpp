// The SDL pointer device: pictures become surfaces with the same colours, and without video every call is
// harmless and no cursor is made.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "platform/sdl/CursorDeviceSDL.h"
#include "resources/Bitmap.h"

namespace Engine::Test
{
namespace
{

TEST(CursorDeviceSDL, SurfacesKeepEveryPixelsColourAndAlpha)
{
    CBitmap picture(3, 2);
    // Colours are 0xAARRGGBB. The third has alpha 0 but a colour of its own, so premultiplying or
    // clearing transparent pixels would fail here.
    const uint32_t colours[] = {0xFF102030u, 0x80405060u, 0x00708090u, 0xFFFFFFFFu, 0x01000000u, 0xFEA0B0C0u};
    for (int i = 0; i < 6; ++i)
        picture.SetColor(i % 3, i / 3, colours[i]);
    SDL_Surface* surface = CCursorDeviceSDL::MakeSurface(picture);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->w, 3);
    EXPECT_EQ(surface->h, 2);
    for (int i = 0; i < 6; ++i)
    {
        // Rows are pitch bytes apart, which may be more than width * 4. Pixel 4 lies at x 1, y 1,
        // thus at pitch + 4.
        const uint8_t* pixel =
            static_cast<uint8_t*>(surface->pixels) + (i / 3) * surface->pitch + (i % 3) * 4;
        uint32_t value;
        std::memcpy(&value, pixel, 4);
        uint8_t r, g, b, a;
        // Decoding through the surface's format keeps the test independent of its channel order.
        SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
        EXPECT_EQ((uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b, colours[i]) << i;
    }
    SDL_FreeSurface(surface);
    EXPECT_FALSE(CCursorDeviceSDL::MakeSurface(CBitmap()));
}

TEST(CursorDeviceSDL, WithoutVideoNothingIsMadeAndNothingBreaks)
{
    // SDL's video state belongs to the whole process, and with video running a cursor might really
    // be made.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        GTEST_SKIP() << "another test of this process started video";
    CCursorDeviceSDL device;
    CBitmap picture(4, 4);
    EXPECT_FALSE(device.CreateColorCursor(picture, 1, 1));
    EXPECT_FALSE(device.GetArrowCursor());
    // Null is what a failed creation gives callers, so setting and destroying it must be accepted.
    device.SetCursor(nullptr);
    device.ShowCursor(false);
    device.ShowCursor(true);
    device.DestroyCursor(nullptr);
}

} // namespace
} // namespace Engine::Test
