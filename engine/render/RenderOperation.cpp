/*
 * Collects the vertices and indices of one draw as raw bytes and counts the primitives they form.
 * The quad and rectangle builders first call Prepare, which gets the vertex format from the
 * renderer and empties both streams if a parameter differs, then append four vertices and six
 * indices. Quads with equal parameters therefore pile up in one operation, while a change of
 * parameters discards what was collected before.
 */
#include "render/RenderOperation.h"

#include <vector>

#include "render/Renderer.h"

namespace Engine
{

// Elements that complete no primitive are dropped: 7 elements give 2 triangles in a list and 5 in
// a strip or fan.
uint32_t PrimitiveCount(int iOperationType, uint32_t iElements)
{
    switch (iOperationType)
    {
    case OperationPointList:
        return iElements;
    case OperationLineList:
        return iElements / 2;
    case OperationLineStrip:
        return iElements == 0 ? 0 : iElements - 1;
    case OperationTriangleList:
        return iElements / 3;
    case OperationTriangleStrip:
    case OperationTriangleFan:
        // Without the guard, 0 or 1 elements would wrap around to a huge unsigned count.
        return iElements < 2 ? 0 : iElements - 2;
    default:
        return 0;
    }
}

CRenderOperation::CRenderOperation() = default;

void CRenderOperation::Clear()
{
    // Geometry made again every frame reuses its memory.
    mVertices.Empty();
    mIndices.Empty();
}

void CRenderOperation::SetOperationType(int iType)
{
    if (iType == mOperationType)
        return;
    mOperationType = iType;
    Clear();
}

void CRenderOperation::SetVertexFormat(const CVertexFormat* iFormat)
{
    if (iFormat == mVertexFormat)
        return;
    mVertexFormat = iFormat;
    mVertexSize = iFormat ? iFormat->GetVertexSize() : 0;
    Clear();
}

void CRenderOperation::SetIndexElementType(int iType)
{
    // Anything but Index32 counts as Index16, so type and element size always agree.
    int type = iType == Index32 ? Index32 : Index16;
    if (type == mIndexElementType)
        return;
    // Indices of the other width would be read as garbage.
    mIndexElementType = type;
    mIndexElementSize = type == Index32 ? 4 : 2;
    Clear();
}

bool CRenderOperation::AddIndices(const uint16_t* iIndices, uint32_t iCount)
{
    // The limit keeps the byte count, iCount * 2, within 32 bits.
    if (mIndexElementType != Index16 || iCount > UINT32_MAX / 2)
        return false;
    return mIndices.Write(iIndices, iCount * 2);
}

bool CRenderOperation::AddIndices(const uint32_t* iIndices, uint32_t iCount)
{
    if (mIndexElementType != Index32 || iCount > UINT32_MAX / 4)
        return false;
    return mIndices.Write(iIndices, iCount * 4);
}

uint32_t CRenderOperation::GetNumPrimitives(bool iIndexed) const
{
    return PrimitiveCount(mOperationType, iIndexed ? GetNumIndices() : GetNumVertices());
}

bool CRenderOperation::Prepare(int iKind, int iType, bool iIndexed, bool iRepeat)
{
    CRenderer* renderer = CRenderer::Instance();
    const CVertexFormat* format = renderer ? renderer->GetVertexFormat(iKind) : nullptr;
    if (!format)
        return false;
    // The index type is compared as well because the quad builders write 16-bit indices only.
    if (format != mVertexFormat || iType != mOperationType || iIndexed != mIndexed ||
        iRepeat != mTextureRepeat || mIndexElementType != Index16)
    {
        mVertexFormat = format;
        mVertexSize = format->GetVertexSize();
        mOperationType = iType;
        mIndexed = iIndexed;
        mTextureRepeat = iRepeat;
        mIndexElementType = Index16;
        mIndexElementSize = 2;
        Clear();
    }
    return true;
}

bool CRenderOperation::AppendQuadIndices(uint32_t iFirst)
{
    // Two triangles share the diagonal from the first to the third corner: iFirst 4 gives 4, 5, 6
    // and 4, 6, 7.
    uint16_t n = uint16_t(iFirst);
    const uint16_t indices[6] = {n, uint16_t(n + 1), uint16_t(n + 2), n, uint16_t(n + 2), uint16_t(n + 3)};
    return AddIndices(indices, 6);
}

bool CRenderOperation::AddQuad(float iX0, float iY0, float iX1, float iY1, float iUL, float iVT, float iUR,
                               float iVB, const CRGBA& iColor)
{
    auto outside = [](float iValue) { return iValue < 0.0f || iValue > 1.0f; };
    // The flag holds for the whole operation, so a quad that needs the other mode empties the
    // streams in Prepare.
    bool repeat = outside(iUL) || outside(iVT) || outside(iUR) || outside(iVB);
    if (!Prepare(3, OperationTriangleList, true, repeat))
        return false;
    // The quad takes vertices first to first + 3, so 65532 is the last start accepted. A quad
    // refused for this leaves the earlier ones untouched.
    uint32_t first = GetNumVertices();
    // 16-bit indices reach only this far.
    if (first + 3 > 0xFFFF)
        return false;
    const CVertexPCT vertices[4] = {{iX0, iY0, iColor, iUL, iVB},
                                    {iX1, iY0, iColor, iUR, iVB},
                                    {iX1, iY1, iColor, iUR, iVT},
                                    {iX0, iY1, iColor, iUL, iVT}};
    return AddVertices(vertices, 4) && AppendQuadIndices(first);
}

bool CRenderOperation::AddRect(float iX0, float iY0, float iX1, float iY1, const CRGBA& iColor)
{
    // Passing the current repeat flag back keeps it from ever causing a clear, since untextured
    // geometry has no use for it.
    if (!Prepare(2, OperationTriangleList, true, mTextureRepeat))
        return false;
    uint32_t first = GetNumVertices();
    if (first + 3 > 0xFFFF)
        return false;
    const CVertexPC vertices[4] = {
        {iX0, iY0, iColor}, {iX1, iY0, iColor}, {iX1, iY1, iColor}, {iX0, iY1, iColor}};
    return AddVertices(vertices, 4) && AppendQuadIndices(first);
}

bool CRenderOperation::AddQuad(const CVector2 (&iCorners)[4], const CRGBA& iColor)
{
    if (!Prepare(3, OperationTriangleList, true, mTextureRepeat))
        return false;
    uint32_t first = GetNumVertices();
    if (first + 3 > 0xFFFF)
        return false;
    CVertexPCT vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = {iCorners[i].x, iCorners[i].y, iColor, 0.0f, 0.0f};
    return AddVertices(vertices, 4) && AppendQuadIndices(first);
}

bool CRenderOperation::SetPoints(int iType, const CVector2* iPoints, uint32_t iCount, const CRGBA& iColor)
{
    if (!Prepare(2, iType, false, mTextureRepeat))
        return false;
    // Prepare empties the streams only when parameters change, so replacing the contents needs its
    // own Clear.
    Clear();
    std::vector<CVertexPC> vertices(iCount);
    for (uint32_t i = 0; i < iCount; ++i)
        vertices[i] = {iPoints[i].x, iPoints[i].y, iColor};
    return AddVertices(vertices.data(), iCount);
}

} // namespace Engine
