#pragma once
// A group of a location's objects: the level an unlinked object falls back to. It is never hit by the
// shape test, only through its box when box_boundary is set.

#include "scene/GameObject.h"

namespace Engine
{

class CLayer : public CGameObject
{
public:
    static constexpr int32_t kKind = 1;
    static constexpr uint32_t kClassBit = 0x2;

    explicit CLayer(const std::string& iName = std::string());

    const char* GetTypeName() const override { return "LAYER"; }
    bool IsPointInside(const CVector2&) override { return false; }
};

} // namespace Engine
