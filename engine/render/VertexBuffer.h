#pragma once
// The batch: a vertex and an index store of fixed capacity that many small render operations of the
// same parameters are appended to and then drawn with one device call.

#include <cstdint>
#include <vector>

#include "render/RenderTypes.h"
#include "render/RendererListener.h"

namespace Engine
{

class CRenderOperation;
class CVertexFormat;

class CVertexBuffer : public IRendererListener
{
public:
    // Registers with the renderer's listeners. The base keeps its data in memory, which is all a
    // device needs that uploads geometry itself when it draws.
    CVertexBuffer(uint32_t iVertexBytes, uint32_t iIndexBytes);
    // Leaves the renderer's listeners.
    ~CVertexBuffer() override;
    CVertexBuffer(const CVertexBuffer&) = delete;
    CVertexBuffer& operator=(const CVertexBuffer&) = delete;

    void OnDeviceLost(CRenderer*) override {}
    void OnDeviceReset(CRenderer*) override {}

    // Starts a batch of these parameters with nothing in it.
    virtual void DoBegin(int iOperationType, const CVertexFormat* iFormat, int iIndexElementType,
                         bool iIndexed);
    // Whether iOperation has the batch's parameters and room is left for its vertices (and indices).
    bool Accepts(const CRenderOperation& iOperation) const;
    // Appends the operation's vertices and, when indexed, its indices, each 16-bit index moved past the
    // vertices already held; false (nothing added) unless Accepts.
    bool Add(const CRenderOperation& iOperation);
    virtual void DoEnd();

    bool IsBegun() const { return mBegun; }
    uint32_t GetVertexCapacity() const { return mVertexCapacity; }
    uint32_t GetIndexCapacity() const { return mIndexCapacity; }
    int GetRenderOperationType() const { return mOperationType; }
    const CVertexFormat* GetVertexFormat() const { return mVertexFormat; }
    uint32_t GetVertexSize() const { return mVertexSize; }
    int GetIndexElementType() const { return mIndexElementType; }
    uint32_t GetIndexElementSize() const { return mIndexElementSize; }
    bool IsIndexed() const { return mIndexed; }
    uint32_t GetNumVertices() const { return mVertexSize ? mVertexUsed / mVertexSize : 0; }
    uint32_t GetNumIndices() const { return mIndexElementSize ? mIndexUsed / mIndexElementSize : 0; }
    uint32_t GetNumPrimitives(bool iIndexed) const
    {
        return PrimitiveCount(mOperationType, iIndexed ? GetNumIndices() : GetNumVertices());
    }
    const uint8_t* GetVertexBuffer() const { return mVertexData.data(); }
    const uint8_t* GetIndexBuffer() const { return mIndexData.data(); }

protected:
    uint32_t mVertexCapacity;
    uint32_t mIndexCapacity;
    uint32_t mVertexUsed = 0;
    uint32_t mIndexUsed = 0;
    int mOperationType = OperationTriangleList;
    const CVertexFormat* mVertexFormat = nullptr;
    uint32_t mVertexSize = 0;
    int mIndexElementType = Index16;
    uint32_t mIndexElementSize = 2;
    bool mIndexed = false;
    bool mBegun = false;
    std::vector<uint8_t> mVertexData;
    std::vector<uint8_t> mIndexData;
};

} // namespace Engine
