#pragma once
// The root of one screen of the game world: it holds only layers, says how hints look while it is the
// current location, and carries the texts run when its pack is initialised and loaded, when it becomes
// current, and on Enter and Escape.

#include "resources/Resource.h"
#include "resources/SharedPtr.h"
#include "scene/GameObject.h"

namespace Engine
{

class CLocation : public CGameObject
{
public:
    static constexpr int32_t kKind = 2;
    static constexpr uint32_t kClassBit = 0x4;

    explicit CLocation(const std::string& iName = std::string());
    ~CLocation() override;

    const char* GetTypeName() const override { return "LOCATION"; }
    // Refuses an element with any child other than "LAYER".
    bool ReadXml(const pugi::xml_node& iElement) override;
    // Never hit by shape: its box is the whole screen, which would swallow every click on empty space.
    // Only box_boundary makes it hittable.
    bool IsPointInside(const CVector2&) override { return false; }
    void PreloadResources(bool iDeferred) override;
    void OnLocaleChanged() override;
    void OnLoaded() override;

    const CSharedPtr<CResource>& GetHintFont() const { return mHintFont; }

    CSimpleProperty<std::string> mOnInit;
    CSimpleProperty<std::string> mOnLoad;
    CSimpleProperty<std::string> mOnSetCurrent;
    CSimpleProperty<std::string> mOnEnter;
    CSimpleProperty<std::string> mOnEscape;
    CSimpleProperty<CRGBA> mHintTextColor;
    CSimpleProperty<CRGBA> mHintBackColor;
    CSimpleProperty<std::string> mHintFontId;
    CSimpleProperty<bool> mLoadResources;
    CSimpleProperty<bool> mDeferredResourceLoading;

private:
    void SetHintFontId(CSimpleProperty<std::string>& iProperty, const std::string& iValue);
    // A font ID may name a locale's own font, so this runs again when the locale changes.
    void ResolveHintFont();

    CSharedPtr<CResource> mHintFont;
};

} // namespace Engine
