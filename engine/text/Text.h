#pragma once
// A text object: a UTF-16 string in a font, colour and box, aligned and optionally wrapped. Every change
// lays it out again through its font, which places the characters and hands over their glyph quads one
// page at a time; the drawing subclass keeps those ready to draw. It lets go of the font's tables when
// the font unloads and lays out again when it is back.

#include <cstdint>
#include <string>
#include <vector>

#include "core/RGBA.h"
#include "core/RectF.h"
#include "resources/ResourceListener.h"
#include "resources/SharedPtr.h"
#include "text/FontImp.h"

namespace Engine
{

class CCharImp;
class CFont;

class CText : public IResourceListener
{
public:
    // Where the box's content sits: one of nine anchors; any other value is top-left.
    enum Alignment : int32_t
    {
        AlignTopLeft = 1,
        AlignTopCentre = 2,
        AlignTopRight = 4,
        AlignMiddleLeft = 16,
        AlignMiddleCentre = 32,
        AlignMiddleRight = 64,
        AlignBottomLeft = 256,
        AlignBottomCentre = 512,
        AlignBottomRight = 1024
    };
    // A character with a glyph, at its cell's top-left in layout pixels (y down from the box's top).
    struct CPlaced
    {
        const CFontImp::CEntry* entry;
        int32_t x;
        int32_t y;
    };

    CText();
    virtual ~CText();
    CText(const CText&) = delete;
    CText& operator=(const CText&) = delete;

    // Each lays out again when the value changes (only marks the text while updates are suspended).
    void SetText(const std::u16string& iText);
    void SetColor(const CRGBA& iColor);
    void SetAlignment(int32_t iAlignment);
    void SetWrap(bool iWrap);
    // World units, y up: x1, y1 is the box's lower-left corner.
    void SetRect(const CRectF& iRect);
    // Listens to the new font, loads it at once and lays out with it.
    void SetFont(const CSharedPtr<CFont>& iFont);
    // Many changes, one layout: the layout waits for the matching EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    const std::u16string& GetText() const { return mText; }
    const CRGBA& GetColor() const { return mColor; }
    int32_t GetAlignment() const { return mAlignment; }
    bool GetWrap() const { return mWrap; }
    const CRectF& GetRect() const { return mRect; }
    int32_t GetBoxWidth() const { return mBoxWidth; }
    int32_t GetBoxHeight() const { return mBoxHeight; }
    const CSharedPtr<CFont>& GetFont() const { return mFont; }
    const std::vector<CPlaced>& GetPlaced() const { return mPlaced; }

    // The widest line and the height of all lines through the font, never wrapped; 0 × 0 without a font.
    CFontImp::CSize MeasureText() const;
    // Where a character inserted at code unit iIndex would go, in world units: x1 = x2 at its pen
    // position, from the bottom to the top of its line. At the end of the text it is after the last
    // character, on an empty line at the line's aligned start; without a layout, the box's top-left.
    CRectF GetCaretRect(size_t iIndex) const;
    virtual void Draw() {}

    // Called by the font while it lays the text out.
    void ClearLayout();
    void Place(const CFontImp::CEntry* iEntry, int32_t iX, int32_t iY);
    // The pen position (layout pixels, iTop the line's top) of a character at code unit iIndex.
    void SetCaretStop(size_t iIndex, int32_t iX, int32_t iTop);
    void SetCaretLineHeight(int32_t iHeight) { mCaretLineHeight = iHeight; }
    virtual void SelectPage(int32_t) {}
    // The glyph's cell at layout position (iX, iY).
    virtual void AddGlyph(int32_t, int32_t, const CCharImp&) {}

    void OnResourceLoaded(CResource* iResource) override;
    void OnResourceUnloaded(CResource* iResource) override;
    void OnResourceDestroyed(CResource* iResource) override;

protected:
    virtual void ClearGeometry() {}
    // Runs the layout now, or marks it for EndUpdate.
    void Layout();

    std::u16string mText;
    std::vector<CPlaced> mPlaced;
    struct CCaretStop
    {
        int32_t x = 0;
        int32_t top = 0;
        bool set = false;
    };
    // One per code unit and one past the end, filled by the layout.
    std::vector<CCaretStop> mCaretStops;
    int32_t mCaretLineHeight = 0;
    CSharedPtr<CFont> mFont;
    int32_t mBoxWidth = 0;
    int32_t mBoxHeight = 0;
    CRGBA mColor = CRGBA::White();
    int32_t mAlignment = AlignTopLeft;
    bool mWrap = false;
    bool mSuspended = false;
    bool mDirty = false;
    CRectF mRect;
};

} // namespace Engine
