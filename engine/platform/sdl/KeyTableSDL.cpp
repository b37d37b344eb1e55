/*
 * Maps SDL scancodes to engine key codes through a flat array that the constructor fills and
 * Translate indexes. Entries that were never set stay 0, which is also the answer for a code
 * outside the table.
 */
#include "platform/sdl/KeyTableSDL.h"

#include <SDL_scancode.h>

#include "core/Panic.h"
#include "input/Input.h"

namespace Engine
{

// Keeps each SDL scancode a legal index; an SDL with more of them than kSize stops the build.
static_assert(SDL_NUM_SCANCODES <= CKeyTableSDL::kSize);

CKeyTableSDL::CKeyTableSDL()
{
    Set(SDL_SCANCODE_LEFT, CInput::KeyLeft);
    Set(SDL_SCANCODE_RIGHT, CInput::KeyRight);
    Set(SDL_SCANCODE_UP, CInput::KeyUp);
    Set(SDL_SCANCODE_DOWN, CInput::KeyDown);
    Set(SDL_SCANCODE_ESCAPE, CInput::KeyEscape);
    Set(SDL_SCANCODE_RETURN, CInput::KeyEnter);
    Set(SDL_SCANCODE_BACKSPACE, CInput::KeyBackspace);
    Set(SDL_SCANCODE_INSERT, CInput::KeyInsert);
    Set(SDL_SCANCODE_DELETE, CInput::KeyDelete);
    // Both shift keys share one code.
    Set(SDL_SCANCODE_LSHIFT, CInput::KeyShift);
    Set(SDL_SCANCODE_RSHIFT, CInput::KeyShift);
    Set(SDL_SCANCODE_M, CInput::KeyM);
    Set(SDL_SCANCODE_H, CInput::KeyH);
}

void CKeyTableSDL::Set(int iRawCode, int32_t iKeyCode)
{
    if (iRawCode < 0 || iRawCode >= kSize)
    {
        Panic("rawCode exceeds range", "KeyCodeTranslaterSDL", __LINE__);
        return;
    }
    mCodes[iRawCode] = iKeyCode;
}

int32_t CKeyTableSDL::Translate(int iRawCode) const
{
    return iRawCode >= 0 && iRawCode < kSize ? mCodes[iRawCode] : 0;
}

} // namespace Engine
