/*
 * Lays out and draws one hint per call: the text is measured, placed in a box of that size, and
 * drawn over an optional background. The text object persists between calls, while the box and
 * colours are set anew each time.
 */
#include "text/HintText.h"

#include "core/Matrix3.h"
#include "render/RenderOperation.h"
#include "render/Renderer.h"
#include "text/Font.h"

namespace Engine
{

void CHintText::Draw(const std::u16string& iText, const CSharedPtr<CResource>& iFont, const CRGBA& iTextColor,
                     const CRGBA& iBackColor, const CVector2& iCorner)
{
    CSharedPtr<CFont> font = iFont.DynamicCast<CFont>();
    CRenderer* renderer = CRenderer::Instance();
    if (!font || iText.empty() || !renderer)
        return;
    if (font.Get() != mText.GetFont().Get())
        mText.SetFont(font);
    // A text of 80 by 16 at corner (100, 50) gets the box (100, 50) to (180, 66); wrapping is off
    // since the box already fits the text.
    CFontImp::CSize size = font->MeasureText(iText);
    CRectF box(iCorner.x, iCorner.y, iCorner.x + float(size.width), iCorner.y + float(size.height));
    mText.BeginUpdate();
    mText.SetText(iText);
    mText.SetRect(box);
    mText.SetAlignment(CText::AlignTopLeft);
    mText.SetWrap(false);
    mText.SetColor(iTextColor);
    mText.EndUpdate();

    renderer->SetModelViewMatrix(CMatrix3());
    // The box goes first so the text lands on top. Alpha 0 skips it, 255 draws it without
    // blending.
    if (iBackColor.a > 0)
    {
        CRenderOperation back;
        back.AddRect(box.x1, box.y1, box.x2, box.y2, iBackColor);
        renderer->SetTexture(0, nullptr);
        renderer->SetAlphaBlend(iBackColor.a < 255);
        renderer->Render(back);
    }
    mText.Draw();
}

} // namespace Engine
