#pragma once
// The small value types and codes shared by the renderer and its devices. The numbers are the values
// passed across the device interface.

#include <cstdint>

namespace Engine
{

enum ERenderOperationType
{
    OperationPointList = 0,
    OperationLineList = 1,
    OperationLineStrip = 2,
    OperationTriangleList = 3,
    OperationTriangleStrip = 4,
    OperationTriangleFan = 5
};

enum EIndexElementType
{
    Index16 = 0,
    Index32 = 1
};

// Stencil comparison; any other value compares as always.
enum ECompareFunction
{
    CompareNever = 0,
    CompareLess = 1,
    CompareEqual = 2,
    CompareLessEqual = 3,
    CompareGreater = 4,
    CompareNotEqual = 5,
    CompareGreaterEqual = 6,
    CompareAlways = 7
};

// Stencil operation; any other value keeps.
enum EStencilOperation
{
    StencilKeep = 0,
    StencilZero = 1,
    StencilReplace = 2,
    StencilIncrementClamp = 3,
    StencilDecrementClamp = 4,
    StencilInvert = 5,
    StencilIncrementWrap = 6,
    StencilDecrementWrap = 7
};

enum EClearFlags
{
    ClearTarget = 1,
    ClearDepth = 2,
    ClearStencil = 4,
    ClearAll = 7
};

// Primitives in n elements (indices when indexed, else vertices).
uint32_t PrimitiveCount(int iOperationType, uint32_t iElements);

// A size in pixels: a display mode, a window's client area, a texture.
struct CVideoMode
{
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const CVideoMode& iOther) const = default;
};

// A rectangle of the render target in pixels, y counted from the top row.
struct CViewport
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const CViewport& iOther) const = default;
};

} // namespace Engine
