#pragma once
// The render device's one listener (the renderer): told right after the device released its
// device-dependent resources and right after it got them back.

namespace Engine
{

class CRenderDevice;

class IRenderDeviceListener
{
public:
    virtual ~IRenderDeviceListener() = default;
    virtual void OnDeviceLost(CRenderDevice* iSource) = 0;
    virtual void OnDeviceReset(CRenderDevice* iSource) = 0;
};

} // namespace Engine
