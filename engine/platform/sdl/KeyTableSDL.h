#pragma once
// Engine key codes by SDL scancode: twelve keys have codes, every other key gives 0.

#include <array>
#include <cstdint>

namespace Engine
{

class CKeyTableSDL
{
public:
    static constexpr int kSize = 512;

    CKeyTableSDL();
    // Reports "rawCode exceeds range" and changes nothing for a code outside the table.
    void Set(int iRawCode, int32_t iKeyCode);
    int32_t Translate(int iRawCode) const;

private:
    std::array<int32_t, kSize> mCodes{};
};

} // namespace Engine
