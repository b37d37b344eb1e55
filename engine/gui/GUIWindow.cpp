#include "gui/GUIWindow.h"

#include "render/Renderer.h"

namespace Engine
{

CGUIWindow::CGUIWindow(const std::string& iName) : CGUIControl(iName)
{
    mKind = kKind;
    mClassFlags |= kClassBit;
}

void CGUIWindow::Render()
{
    CRenderer* renderer = CRenderer::Instance();
    if (!IsVisible() || !renderer)
    {
        CGUIControl::Render();
        return;
    }
    // The quad as the sprite draws it, snapping included, so the clip and the picture share their edges.
    const CVector2& size = GetSize();
    const CVector2& pivot = GetPivot();
    float x0 = -pivot.x + GetQuadOffset().x - size.x / 2.0f;
    float y0 = -pivot.y + GetQuadOffset().y - size.y / 2.0f;
    const CVector2 quad[4] = {{x0, y0}, {x0 + size.x, y0}, {x0 + size.x, y0 + size.y}, {x0, y0 + size.y}};
    renderer->SetModelViewMatrix(GetWorldMatrix());
    renderer->PushClip(quad);
    CGUIControl::Render();
    // The clip is taken off with the matrix it was put on with; the children have moved it.
    renderer->SetModelViewMatrix(GetWorldMatrix());
    renderer->PopClip();
}

} // namespace Engine
