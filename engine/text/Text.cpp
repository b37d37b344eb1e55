#include "text/Text.h"

#include <algorithm>

#include "text/Font.h"
#include "text/Utf16.h"

namespace Engine
{

CText::CText() = default;

CText::~CText()
{
    if (mFont)
        mFont->RemoveListener(this);
}

void CText::Layout()
{
    if (mSuspended)
    {
        mDirty = true;
        return;
    }
    ClearLayout();
    CFontImp* imp = mFont && mFont->IsLoaded() ? mFont->GetImp() : nullptr;
    if (imp)
        imp->BuildText(*this);
}

void CText::ClearLayout()
{
    mPlaced.clear();
    mCaretStops.assign(mText.size() + 1, CCaretStop());
    mCaretLineHeight = 0;
    ClearGeometry();
}

void CText::Place(const CFontImp::CEntry* iEntry, int32_t iX, int32_t iY)
{
    mPlaced.push_back({iEntry, iX, iY});
}

void CText::SetText(const std::u16string& iText)
{
    if (iText == mText)
        return;
    mText = iText;
    Layout();
}

void CText::SetColor(const CRGBA& iColor)
{
    if (iColor == mColor)
        return;
    mColor = iColor;
    Layout();
}

void CText::SetAlignment(int32_t iAlignment)
{
    if (iAlignment == mAlignment)
        return;
    mAlignment = iAlignment;
    Layout();
}

void CText::SetWrap(bool iWrap)
{
    if (iWrap == mWrap)
        return;
    mWrap = iWrap;
    Layout();
}

void CText::SetRect(const CRectF& iRect)
{
    if (iRect == mRect)
        return;
    mRect = iRect;
    mBoxWidth = int32_t(iRect.x2 - iRect.x1 + 0.5f);
    mBoxHeight = int32_t(iRect.y2 - iRect.y1 + 0.5f);
    Layout();
}

void CText::SetFont(const CSharedPtr<CFont>& iFont)
{
    if (mFont)
        mFont->RemoveListener(this);
    // The old font's tables may go with the old reference.
    ClearLayout();
    mFont = iFont;
    if (mFont)
        mFont->AddListener(this);
    if (mSuspended)
    {
        mDirty = true;
        return;
    }
    // A font that loads now lays the text out as it tells its listeners.
    if (mFont && !mFont->IsLoaded() && mFont->Load(false))
        return;
    Layout();
}

void CText::BeginUpdate()
{
    mSuspended = true;
}

void CText::EndUpdate()
{
    bool dirty = mDirty;
    mSuspended = false;
    mDirty = false;
    if (dirty)
        Layout();
}

CFontImp::CSize CText::MeasureText() const
{
    return mFont ? mFont->MeasureText(mText) : CFontImp::CSize();
}

void CText::SetCaretStop(size_t iIndex, int32_t iX, int32_t iTop)
{
    if (iIndex < mCaretStops.size())
        mCaretStops[iIndex] = {iX, iTop, true};
}

CRectF CText::GetCaretRect(size_t iIndex) const
{
    // A code unit the layout gave no stop (a character without glyph, a line break, the space a line
    // wrapped at, the low half of a pair) takes the stop of the next one that has one.
    const CCaretStop* stop = nullptr;
    for (size_t i = std::min(iIndex, mText.size()); i < mCaretStops.size() && !stop; ++i)
        if (mCaretStops[i].set)
            stop = &mCaretStops[i];
    for (size_t i = std::min(iIndex, mCaretStops.size()); i-- > 0 && !stop;)
        if (mCaretStops[i].set)
            stop = &mCaretStops[i];
    if (!stop)
        return CRectF(mRect.x1, mRect.y2, mRect.x1, mRect.y2);
    float x = mRect.x1 + float(stop->x);
    float top = mRect.y2 - float(stop->top);
    return CRectF(x, top - float(mCaretLineHeight), x, top);
}

void CText::OnResourceLoaded(CResource* iResource)
{
    if (iResource == mFont.Get())
        Layout();
}

void CText::OnResourceUnloaded(CResource* iResource)
{
    // The placed characters point into the tables that are going.
    if (iResource == mFont.Get())
        ClearLayout();
}

void CText::OnResourceDestroyed(CResource* iResource)
{
    if (iResource == mFont.Get())
        ClearLayout();
}

} // namespace Engine
