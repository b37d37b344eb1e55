#pragma once
// The hint of the hovered object, drawn after the scene by the level and the GUI managers alike: its
// text in a font and colour over a box of the text's measured size, with its lower-left corner at a
// world point (so it grows up and to the right of the mouse). The layout is kept while the text and
// the font stay the same.

#include <string>

#include "core/RGBA.h"
#include "core/Vector2.h"
#include "resources/SharedPtr.h"
#include "text/TextDX.h"

namespace Engine
{

class CFont;
class CResource;

class CHintText
{
public:
    // Nothing without a font or with an empty text. The font may be any resource: only a font draws.
    void Draw(const std::u16string& iText, const CSharedPtr<CResource>& iFont, const CRGBA& iTextColor,
              const CRGBA& iBackColor, const CVector2& iCorner);

    const CTextDX& GetText() const { return mText; }

private:
    CTextDX mText;
};

} // namespace Engine
