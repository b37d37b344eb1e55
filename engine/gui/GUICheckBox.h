#pragma once
// A button with a "checked" state. It does not toggle by itself (its scripts do); a checked box shows
// the pressed look until the next release on it.

#include "gui/GUIButton.h"

namespace Engine
{

class CGUICheckBox : public CGUIButton
{
public:
    static constexpr int32_t kKind = 15;
    static constexpr uint32_t kClassBit = 0x10000;

    explicit CGUICheckBox(const std::string& iName = std::string());

    const char* GetTypeName() const override { return "CHECKBOX"; }
    void OnLoaded() override;

    bool IsChecked() const { return mChecked.GetValue(); }

    CSimpleProperty<bool> mChecked;

private:
    void SetChecked(CSimpleProperty<bool>& iProperty, const bool& iValue);
};

} // namespace Engine
