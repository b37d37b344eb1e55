#pragma once
// A plain text control: a text over its sprite, with the control's mouse handling.

#include "gui/GUITextControl.h"

namespace Engine
{

class CGUILabel : public CGUITextControl
{
public:
    static constexpr int32_t kKind = 16;
    static constexpr uint32_t kClassBit = 0x20000;

    explicit CGUILabel(const std::string& iName = std::string());

    const char* GetTypeName() const override { return "LABEL"; }
};

} // namespace Engine
