#pragma once
// Device textures made from pictures, for the texture resources; main thread only.

#include <cstdint>
#include <memory>

namespace Engine
{

class CBitmap;
class CRenderTexture;

// The longest texture side the render device takes; 0 when there is no device to make textures with.
int32_t GetDeviceTextureLimit();
// An ordinary texture of the picture's size holding the picture, or none.
std::unique_ptr<CRenderTexture> CreateDeviceTexture(const CBitmap& iPicture);

} // namespace Engine
