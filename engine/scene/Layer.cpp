/*
 * Marks a plain game object as a layer by kind code and class bit.
 */
#include "scene/Layer.h"

namespace Engine
{

CLayer::CLayer(const std::string& iName) : CGameObject(iName)
{
    mKind = kKind;
    mClassFlags |= kClassBit;
}

} // namespace Engine
