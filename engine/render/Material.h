#pragma once
// What a drawable looks like: the texture rectangle and tint every material has, with the texture side
// delegated to an exchangeable implementation (plain or cross-faded). A name prefix tells the materials
// of one owner apart ("hover_", "pressed_", ...); every attribute the material reads carries it.

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "core/PropertyEventHandler.h"
#include "core/PropertySet.h"
#include "core/RGBA.h"
#include "core/RectF.h"
#include "core/SimpleProperty.h"
#include "render/MaterialImp.h"
#include "render/MaterialImpListener.h"

namespace Engine
{

class IMaterialListener;

class CMaterial : public IPropertyEventHandler, public IMaterialImpListener, public ISerializable
{
public:
    explicit CMaterial(const std::string& iPrefix = std::string());
    ~CMaterial() override;
    CMaterial(const CMaterial&) = delete;
    CMaterial& operator=(const CMaterial&) = delete;

    // The material's properties and its "type" attribute (an unknown or missing type is a plain one),
    // then the implementation's own properties.
    void ReadXml(const pugi::xml_node& iElement);
    // Replaces the implementation, carrying the old one's state over.
    void SetImp(std::unique_ptr<CMaterialImp> iImp);
    // 0 plain, 1 cross-faded, anything else plain; then tells the owner.
    void SetType(int32_t iTypeId);
    void CopyFrom(CMaterial& iOther);
    void Reset();
    void Load(bool iDeferred) { mImp->Load(iDeferred); }
    void Prepare() { mImp->Prepare(); }
    void OnLocaleChanged() { mImp->OnLocaleChanged(); }

    // Changes whenever any material replaces its implementation, and with it the implementation's
    // properties: whoever keeps a pointer to one of those looks it up again.
    static uint32_t GetImpGeneration() { return sImpGeneration; }

    // The material's own properties first, then the implementation's.
    CProperty* FindProperty(const std::string& iName) const;

    // The property set, then the implementation's type id, then the implementation's record.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    void OnMaterialImpDestroyed(CMaterialImp* iImp) override;
    void OnMaterialImpChanged(CMaterialImp* iImp) override;

    void SetListener(IMaterialListener* iListener) { mListener = iListener; }
    IMaterialListener* GetListener() const { return mListener; }
    CMaterialImp* GetImp() const { return mImp.get(); }
    const std::string& GetPrefix() const { return mPrefix; }
    CPropertySet& GetProperties() { return mProperties; }
    const CRectF& GetTexRect() const { return mTexRect.GetValue(); }
    const CRGBA& GetColor() const { return mColor.GetValue(); }
    CTexture* GetTexture() const { return mImp->GetTexture(); }
    CRenderTexture* GetRenderTexture() const { return mImp->GetRenderTexture(); }
    CRectF MapTexRect(const CRectF& iRect) const { return mImp->MapTexRect(iRect); }
    bool HasAlpha() const { return mImp->HasAlpha(); }

    CSimpleProperty<CRectF> mTexRect;
    CSimpleProperty<CRGBA> mColor;

private:
    static std::unique_ptr<CMaterialImp> CreateImp(int32_t iTypeId, const std::string& iPrefix);
    void OnChanged(CProperty& iProperty);
    void NotifyOwner();

    static inline uint32_t sImpGeneration = 0;

    std::string mPrefix;
    CPropertySet mProperties;
    std::unique_ptr<CMaterialImp> mImp;
    bool mNotify = true;
    IMaterialListener* mListener = nullptr;
};

} // namespace Engine
