#pragma once
// The root of a GUI pack: the controls are its children. It carries the pack's init and load texts, the
// Enter and Escape texts, how hints look over it, and whether the mouse passes through to packs below.

#include "gui/GUIControl.h"
#include "resources/Resource.h"
#include "resources/SharedPtr.h"

namespace Engine
{

class CGUIDesktop : public CGUIControl
{
public:
    static constexpr int32_t kKind = 24;
    static constexpr uint32_t kClassBit = 0x2000000;

    explicit CGUIDesktop(const std::string& iName = std::string());

    const char* GetTypeName() const override { return "DESKTOP"; }
    void PreloadResources(bool iDeferred) override;
    void OnLocaleChanged() override;
    void OnLoaded() override;

    const CSharedPtr<CResource>& GetHintFont() const { return mHintFont; }
    bool IsMouseTransparent() const { return mMouseTransparent.GetValue(); }

    CSimpleProperty<std::string> mOnInit;
    CSimpleProperty<std::string> mOnLoad;
    CSimpleProperty<std::string> mOnEnter;
    CSimpleProperty<std::string> mOnEscape;
    CSimpleProperty<CRGBA> mHintTextColor;
    CSimpleProperty<CRGBA> mHintBackColor;
    CSimpleProperty<std::string> mHintFontId;
    CSimpleProperty<bool> mMouseTransparent;
    CSimpleProperty<bool> mLoadResources;
    CSimpleProperty<bool> mDeferredResourceLoading;

private:
    void SetHintFontId(CSimpleProperty<std::string>& iProperty, const std::string& iValue);
    void ResolveHintFont();

    CSharedPtr<CResource> mHintFont;
};

} // namespace Engine
