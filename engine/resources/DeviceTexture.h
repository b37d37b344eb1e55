#pragma once
// Device textures made from pictures, for the texture resources; main thread only.

#include <cstdint>
#include <memory>

namespace Engine
{

class CBitmap;
class CRenderTexture;

// The longest texture side the render device takes; without a device, the limit set below (0 unless a
// tool that only decodes files set one).
int32_t GetDeviceTextureLimit();
// For tools that decode pictures without ever making textures (the asset checker): the side to check
// pictures against while there is no render device.
void SetTextureLimitWithoutDevice(int32_t iLimit);
// An ordinary texture of the picture's size holding the picture, or none.
std::unique_ptr<CRenderTexture> CreateDeviceTexture(const CBitmap& iPicture);

} // namespace Engine
