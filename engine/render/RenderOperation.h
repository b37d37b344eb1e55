#pragma once
// Geometry of one kind for the device: vertex bytes in a vertex format, optional 16- or 32-bit indices,
// a primitive type and the texture-repeat wish. Builders append quads to it.

#include <cstdint>

#include "core/RGBA.h"
#include "core/Vector2.h"
#include "render/RenderTypes.h"
#include "storage/MemoryStream.h"

namespace Engine
{

class CVertexFormat;

class CRenderOperation
{
public:
    CRenderOperation();
    CRenderOperation(const CRenderOperation&) = delete;
    CRenderOperation& operator=(const CRenderOperation&) = delete;

    // A different type, vertex format or index element type empties both streams.
    void SetOperationType(int iType);
    void SetVertexFormat(const CVertexFormat* iFormat);
    void SetIndexElementType(int iType);
    void SetIndexed(bool iIndexed) { mIndexed = iIndexed; }
    void SetTextureRepeat(bool iRepeat) { mTextureRepeat = iRepeat; }
    // Empties both streams and keeps the parameters.
    void Clear();

    // Appends vertices in the format's kind; false when the kind does not match or memory ran out.
    template <class TVertex> bool AddVertices(const TVertex* iVertices, uint32_t iCount);
    bool AddIndices(const uint16_t* iIndices, uint32_t iCount);
    bool AddIndices(const uint32_t* iIndices, uint32_t iCount);

    // A textured rectangle from (x0, y0) to (x1, y1) with the y axis up: the texture's top row vT lands on
    // the upper edge y1. Vertex kind 3, indexed triangle list; repeat exactly when the texture rectangle
    // reaches outside 0..1.
    bool AddQuad(float iX0, float iY0, float iX1, float iY1, float iUL, float iVT, float iUR, float iVB,
                 const CRGBA& iColor);
    // The same without texture coordinates (vertex kind 2).
    bool AddRect(float iX0, float iY0, float iX1, float iY1, const CRGBA& iColor);
    // A convex quad given by its corners in order, filled with a colour (vertex kind 3, texture
    // coordinates 0): what clip regions are drawn with.
    bool AddQuad(const CVector2 (&iCorners)[4], const CRGBA& iColor);
    // Replaces the contents with untextured points of one colour (vertex kind 2, not indexed) joined as
    // iType says: line strips, line lists and triangle fans for outlines and curves.
    bool SetPoints(int iType, const CVector2* iPoints, uint32_t iCount, const CRGBA& iColor);

    int GetOperationType() const { return mOperationType; }
    const CVertexFormat* GetVertexFormat() const { return mVertexFormat; }
    uint32_t GetVertexSize() const { return mVertexSize; }
    uint32_t GetNumVertices() const { return mVertexSize ? mVertices.GetSize() / mVertexSize : 0; }
    uint32_t GetVertexBytes() const { return mVertices.GetSize(); }
    const uint8_t* GetVertexBuffer() const { return mVertices.GetData(); }
    int GetIndexElementType() const { return mIndexElementType; }
    uint32_t GetIndexElementSize() const { return mIndexElementSize; }
    uint32_t GetNumIndices() const { return mIndices.GetSize() / mIndexElementSize; }
    uint32_t GetIndexBytes() const { return mIndices.GetSize(); }
    const uint8_t* GetIndexBuffer() const { return mIndices.GetData(); }
    bool IsIndexed() const { return mIndexed; }
    bool GetTextureRepeat() const { return mTextureRepeat; }
    uint32_t GetNumPrimitives(bool iIndexed) const;

private:
    // Makes the operation hold geometry of one kind: other parameters empty the streams first.
    bool Prepare(int iKind, int iType, bool iIndexed, bool iRepeat);
    bool AppendQuadIndices(uint32_t iFirst);

    int mOperationType = OperationTriangleList;
    CMemoryStream mVertices{64};
    const CVertexFormat* mVertexFormat = nullptr;
    uint32_t mVertexSize = 0;
    CMemoryStream mIndices{64};
    int mIndexElementType = Index16;
    uint32_t mIndexElementSize = 2;
    bool mIndexed = false;
    bool mTextureRepeat = true;
};

} // namespace Engine

#include "render/VertexFormat.h"

namespace Engine
{

template <class TVertex> bool CRenderOperation::AddVertices(const TVertex* iVertices, uint32_t iCount)
{
    return mVertexFormat && mVertexFormat->WriteVertices(iVertices, iCount, mVertices);
}

} // namespace Engine
