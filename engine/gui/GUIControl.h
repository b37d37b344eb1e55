#pragma once
// Base of every GUI control: a sprite that can be disabled, in which case it takes no mouse events.

#include "scene/Sprite.h"

namespace Engine
{

class CGUIControl : public CSprite
{
public:
    static constexpr int32_t kKind = 11;
    static constexpr uint32_t kClassBit = 0x1000;

    explicit CGUIControl(const std::string& iName = std::string());

    const char* GetTypeName() const override { return "CONTROL"; }

    bool OnClick(uint32_t iButton) override;
    bool OnMouseDown(uint32_t iButton) override;
    bool OnMouseUp(uint32_t iButton) override;
    bool OnMouseMove() override;

    bool IsEnabled() const { return mEnabled.GetValue(); }

    CSimpleProperty<bool> mEnabled;
};

} // namespace Engine
