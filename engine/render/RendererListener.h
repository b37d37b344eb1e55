#pragma once
// Told by the renderer when the device loses and regains its device resources, so that holders of
// device objects (vertex buffers, render targets) can drop and rebuild them.

namespace Engine
{

class CRenderer;

class IRendererListener
{
public:
    virtual ~IRendererListener() = default;
    virtual void OnDeviceLost(CRenderer* iSource) = 0;
    virtual void OnDeviceReset(CRenderer* iSource) = 0;
};

} // namespace Engine
