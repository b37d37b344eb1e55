/*
 * Answers hit tests from a mask stored row by row, and reads the attribute that decides whether
 * such a mask is wanted.
 */
#include "resources/Texture.h"

#include <algorithm>

#include "core/XmlAttribute.h"

namespace Engine
{

bool CTexture::HasAlphaMask() const
{
    return mWidth > 0 && mHeight > 0 && mAlphaMask.size() == size_t(mWidth) * size_t(mHeight);
}

bool CTexture::IsOpaqueAt(int32_t iX, int32_t iY) const
{
    if (!HasAlphaMask())
        return true;
    int32_t x = std::clamp(iX, 0, mWidth - 1);
    int32_t y = std::clamp(iY, 0, mHeight - 1);
    // In a 4 x 3 texture the point (5, 1) clamps to (3, 1) and reads bit 3 + 4 * 1 = 7.
    return mAlphaMask[size_t(x) + size_t(mWidth) * size_t(y)];
}

void CTexture::ClearDescription()
{
    CResource::ClearDescription();
    mHasAlpha = true;
}

bool CTexture::ReadXml(const pugi::xml_node& iElement)
{
    if (!CResource::ReadXml(iElement))
        return false;
    int32_t value;
    pugi::xml_attribute attribute = FindAttribute(iElement, "has_alpha");
    // Missing or unreadable text gives true, and value is looked at only after it was read.
    mHasAlpha = !(attribute && ReadIntText(attribute.value(), value)) || value != 0;
    return true;
}

} // namespace Engine
