#pragma once
// A control whose children are cut off at its edges: it draws itself and them inside a stencil clip of
// its own quad.

#include "gui/GUIControl.h"

namespace Engine
{

class CGUIWindow : public CGUIControl
{
public:
    static constexpr int32_t kKind = 18;
    static constexpr uint32_t kClassBit = 0x80000;

    explicit CGUIWindow(const std::string& iName = std::string());

    const char* GetTypeName() const override { return "WINDOW"; }
    void Render() override;
};

} // namespace Engine
