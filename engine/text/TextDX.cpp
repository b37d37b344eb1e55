/*
 * Turns a laid-out text into textured quads and draws them. A layout starts with ClearGeometry,
 * then names a page through SelectPage before AddGlyph adds that page's quads; Draw replays the
 * result each frame. Box position and colour are baked into the quads, so a change to either shows
 * only after a new layout.
 */
#include "text/TextDX.h"

#include "render/RenderTexture.h"
#include "render/Renderer.h"
#include "text/CharImp.h"
#include "text/Font.h"

namespace Engine
{

CTextDX::CTextDX() = default;

CTextDX::~CTextDX() = default;

void CTextDX::ClearGeometry()
{
    for (size_t i = 0; i < mUsed; ++i)
        mOperations[i]->operation.Clear();
    // The operations stay allocated; with no current page, AddGlyph drops glyphs until SelectPage
    // runs.
    mUsed = 0;
    mCurrent = nullptr;
}

void CTextDX::SelectPage(int32_t iPage)
{
    if (mCurrent && mCurrent->page == iPage)
        return;
    // Pages may alternate along a text; each keeps one operation all the same.
    for (size_t i = 0; i < mUsed; ++i)
        if (mOperations[i]->page == iPage)
        {
            mCurrent = mOperations[i].get();
            return;
        }
    if (mUsed == mOperations.size())
        mOperations.push_back(std::make_unique<COperation>());
    mCurrent = mOperations[mUsed++].get();
    mCurrent->page = iPage;
    mCurrent->operation.Clear();
}

void CTextDX::AddGlyph(int32_t iX, int32_t iY, const CCharImp& iGlyph)
{
    CFontImp* imp = mFont ? mFont->GetImp() : nullptr;
    if (!imp || !mCurrent)
        return;
    CRenderTexture* texture = imp->GetPageTexture(mCurrent->page);
    if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0)
        return;
    float width = float(texture->GetWidth());
    float height = float(texture->GetHeight());
    float left = mRect.x1 + float(iX);
    // Layout y runs down, world y up: with the box top at 300, iY 20 and height 16, the quad spans
    // 264 to 280.
    float bottom = mRect.y2 - float(iY) - float(iGlyph.height);
    mCurrent->operation.AddQuad(left, bottom, left + float(iGlyph.width), bottom + float(iGlyph.height),
                                float(iGlyph.x) / width, float(iGlyph.y) / height,
                                float(iGlyph.x + iGlyph.width) / width,
                                float(iGlyph.y + iGlyph.height) / height, mColor);
}

size_t CTextDX::GetOperationCount() const
{
    // Counts by vertices because a page can be selected and then have its glyphs dropped.
    size_t count = 0;
    for (size_t i = 0; i < mUsed; ++i)
        if (mOperations[i]->operation.GetNumVertices() > 0)
            ++count;
    return count;
}

void CTextDX::Draw()
{
    if (!mFont)
        return;
    // Loading can run a new layout through OnResourceLoaded, so the imp and the operations are
    // read only afterwards.
    mFont->Load(false);
    CFontImp* imp = mFont->GetImp();
    CRenderer* renderer = CRenderer::Instance();
    if (!imp || !renderer || !mFont->IsLoaded())
        return;
    for (size_t i = 0; i < mUsed; ++i)
    {
        const COperation& operation = *mOperations[i];
        if (operation.operation.GetNumVertices() == 0)
            continue;
        renderer->SetTexture(0, imp->GetPageTexture(operation.page));
        renderer->SetAlphaBlend(true);
        renderer->Render(operation.operation);
    }
}

} // namespace Engine
