/*
 * Collects the geometry of many small render operations into one vertex store and one index store.
 * DoBegin fixes the parameters and empties both stores. Add then copies each operation that
 * Accepts lets through, and DoEnd closes the batch. The two used-byte counters tie these steps
 * together: they give the room left, the place of the next copy and the vertex and index counts.
 */
#include "render/VertexBuffer.h"

#include <cstring>

#include "render/RenderOperation.h"
#include "render/Renderer.h"

namespace Engine
{

CVertexBuffer::CVertexBuffer(uint32_t iVertexBytes, uint32_t iIndexBytes)
    : mVertexCapacity(iVertexBytes), mIndexCapacity(iIndexBytes), mVertexData(iVertexBytes),
      mIndexData(iIndexBytes)
{
    if (CRenderer* renderer = CRenderer::Instance())
        renderer->AddListener(this);
}

CVertexBuffer::~CVertexBuffer()
{
    // The renderer may already be gone at this point, in which case there is no list left to
    // leave.
    if (CRenderer* renderer = CRenderer::Instance())
        renderer->RemoveListener(this);
}

void CVertexBuffer::DoBegin(int iOperationType, const CVertexFormat* iFormat, int iIndexElementType,
                            bool iIndexed)
{
    mOperationType = iOperationType;
    mVertexFormat = iFormat;
    // Without a format the vertex size is 0, and GetNumVertices then answers 0 instead of dividing
    // by it.
    mVertexSize = iFormat ? iFormat->GetVertexSize() : 0;
    // Any value other than Index32 is taken as 16-bit.
    mIndexElementType = iIndexElementType == Index32 ? Index32 : Index16;
    mIndexElementSize = mIndexElementType == Index32 ? 4 : 2;
    mIndexed = iIndexed;
    mVertexUsed = 0;
    mIndexUsed = 0;
    mBegun = true;
}

void CVertexBuffer::DoEnd()
{
    // Only closes the batch to Add: data and counts stay readable until the next DoBegin.
    mBegun = false;
}

bool CVertexBuffer::Accepts(const CRenderOperation& iOperation) const
{
    if (!mBegun || iOperation.GetOperationType() != mOperationType ||
        iOperation.GetVertexFormat() != mVertexFormat ||
        iOperation.GetIndexElementType() != mIndexElementType || iOperation.IsIndexed() != mIndexed)
        return false;
    // The used bytes never exceed the capacity, so the subtraction cannot wrap, whereas adding the
    // two sizes could.
    if (iOperation.GetVertexBytes() > mVertexCapacity - mVertexUsed)
        return false;
    return !mIndexed || iOperation.GetIndexBytes() <= mIndexCapacity - mIndexUsed;
}

bool CVertexBuffer::Add(const CRenderOperation& iOperation)
{
    if (!Accepts(iOperation))
        return false;
    // Must be read before mVertexUsed grows: it is the number of vertices in front of this
    // operation's own.
    uint32_t base = GetNumVertices();
    if (iOperation.GetVertexBytes() > 0)
        std::memcpy(mVertexData.data() + mVertexUsed, iOperation.GetVertexBuffer(),
                    iOperation.GetVertexBytes());
    mVertexUsed += iOperation.GetVertexBytes();
    if (!mIndexed)
        return true;
    uint8_t* target = mIndexData.data() + mIndexUsed;
    uint32_t count = iOperation.GetNumIndices();
    if (mIndexElementType == Index16)
    {
        const uint8_t* source = iOperation.GetIndexBuffer();
        for (uint32_t i = 0; i < count; ++i)
        {
            uint16_t index;
            std::memcpy(&index, source + i * 2, 2);
            // With 4 vertices already held, the indices 0, 1, 2 become 4, 5, 6.
            index = uint16_t(index + base);
            std::memcpy(target + i * 2, &index, 2);
        }
    }
    else
    {
        // Moved like the 16-bit ones, or they would point at the batch's first operation.
        const uint8_t* source = iOperation.GetIndexBuffer();
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t index;
            std::memcpy(&index, source + i * 4, 4);
            index += base;
            std::memcpy(target + i * 4, &index, 4);
        }
    }
    mIndexUsed += count * mIndexElementSize;
    return true;
}

} // namespace Engine
