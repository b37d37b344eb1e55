#pragma once
// A picture in the GUI: a control with nothing beyond its sprite.

#include "gui/GUIControl.h"

namespace Engine
{

class CGUIImage : public CGUIControl
{
public:
    static constexpr int32_t kKind = 12;
    static constexpr uint32_t kClassBit = 0x2000;

    explicit CGUIImage(const std::string& iName = std::string());

    const char* GetTypeName() const override { return "IMAGE"; }
};

} // namespace Engine
