#pragma once
// The texture side of a material, type "MATERIAL": one texture by resource ID, drawn as it is. It
// listens to its texture and tells its listeners whenever what is drawn changes.

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/PropertyEventHandler.h"
#include "core/PropertySet.h"
#include "core/RectF.h"
#include "core/SimpleProperty.h"
#include "resources/ResourceListener.h"
#include "resources/SharedPtr.h"
#include "resources/Texture.h"

namespace Engine
{

class CRenderTexture;
class IMaterialImpListener;

class CMaterialImp : public IPropertyEventHandler, public IResourceListener, public ISerializable
{
public:
    static constexpr int32_t kTypeId = 0;

    explicit CMaterialImp(const std::string& iPrefix);
    ~CMaterialImp() override;
    CMaterialImp(const CMaterialImp&) = delete;
    CMaterialImp& operator=(const CMaterialImp&) = delete;

    virtual const char* GetTypeName() const { return "MATERIAL"; }
    // The texture's own mapping; unchanged without a texture.
    virtual CRectF MapTexRect(const CRectF& iRect) const;
    virtual CRenderTexture* GetRenderTexture() const;
    virtual bool HasAlpha() const;
    // Brings the picture up to date before it is drawn.
    virtual void Prepare() {}
    // Whether what is drawn is GetTexture()'s own render texture and alpha, with nothing to prepare:
    // a drawable may then keep the texture from one change of the material to the next.
    virtual bool DrawsTextureAsIs() const { return true; }
    // Looks the "texture" ID up; an unknown ID empties the property.
    virtual void UpdateTexture();
    virtual void CopyFrom(CMaterialImp& iOther);
    virtual void Reset();
    virtual void ReadXml(const pugi::xml_node& iElement);
    virtual void Load(bool iDeferred);
    // The locale changed: localised textures are looked up again.
    virtual void OnLocaleChanged();
    virtual void OnPropertyChanged(CProperty& iProperty);
    virtual void SetTexture(const CSharedPtr<CTexture>& iTexture);

    // Its type id, then its property set.
    bool Serialize(CStream& iStream) override;
    // Fails unless the stored type id is this one's.
    bool Deserialize(CStream& iStream) override;

    void OnResourceLoaded(CResource* iResource) override;
    void OnResourceUnloaded(CResource* iResource) override;

    void AddListener(IMaterialImpListener* iListener);
    void RemoveListener(IMaterialImpListener* iListener);
    // Tells every listener that what is drawn changed.
    void NotifyChanged();

    int32_t GetTypeId() const { return mTypeId; }
    const std::string& GetPrefix() const { return mPrefix; }
    CPropertySet& GetProperties() { return mProperties; }
    CTexture* GetTexture() const { return mTexture.Get(); }

    CSimpleProperty<std::string> mTextureId;

protected:
    CMaterialImp(const std::string& iPrefix, int32_t iTypeId);
    // The texture of that ID, or none; the ID is emptied (without another lookup) when there is none.
    CSharedPtr<CTexture> FindTexture(CSimpleProperty<std::string>& ioId);
    // Swaps the reference held and moves the listener registration with it.
    void SwapTexture(CSharedPtr<CTexture>& ioHeld, const CSharedPtr<CTexture>& iTexture);
    void OnChanged(CProperty& iProperty) { OnPropertyChanged(iProperty); }

    int32_t mTypeId;
    std::string mPrefix;
    CPropertySet mProperties;
    CSharedPtr<CTexture> mTexture;
    std::vector<IMaterialImpListener*> mListeners;
};

} // namespace Engine
