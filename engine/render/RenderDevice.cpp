/*
 * Default quad path: the four corners become a temporary indexed operation, which the device's own
 * Render then draws.
 */
#include "render/RenderDevice.h"

#include "render/RenderOperation.h"
#include "render/VertexFormat.h"

namespace Engine
{

void CRenderDevice::RenderQuad(const CVertexPCT (&iQuad)[4], const CVertexFormat* iFormat)
{
    if (!iFormat)
        return;
    static constexpr uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    CRenderOperation operation;
    // Parameters go in before data, since changing one empties both streams.
    operation.SetVertexFormat(iFormat);
    operation.SetOperationType(OperationTriangleList);
    operation.SetIndexElementType(Index16);
    operation.SetIndexed(true);
    bool added = false;
    if (iFormat->GetKind() == 2)
    {
        // AddVertices refuses vertices of another kind, so kind 2 needs corners without texture
        // coordinates.
        CVertexPC corners[4];
        for (int i = 0; i < 4; ++i)
            corners[i] = {iQuad[i].x, iQuad[i].y, iQuad[i].color};
        added = operation.AddVertices(corners, 4);
    }
    else
    {
        added = operation.AddVertices(iQuad, 4);
    }
    // If either append fails, nothing is drawn.
    if (added && operation.AddIndices(kIndices, 6))
        Render(&operation);
}

} // namespace Engine
