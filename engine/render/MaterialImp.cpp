/*
 * Keeps a texture id and the shared texture it names in step, and tells its listeners when either
 * the properties or the texture change. UpdateTexture looks the id up and hands the result to
 * SwapTexture, which moves this object's registration as a listener from the old texture to the
 * new one. Loading, unloading and locale changes end in NotifyChanged, through which a material
 * hears of them.
 */
#include "render/MaterialImp.h"

#include <algorithm>

#include "render/MaterialImpListener.h"
#include "resources/ResourceMan.h"

namespace Engine
{

CMaterialImp::CMaterialImp(const std::string& iPrefix) : CMaterialImp(iPrefix, kTypeId) {}

CMaterialImp::CMaterialImp(const std::string& iPrefix, int32_t iTypeId)
    : mTextureId(iPrefix + "texture", "", ""), mTypeId(iTypeId), mPrefix(iPrefix)
{
    mTextureId.SetOnChanged(this, &CMaterialImp::OnChanged);
    mProperties.Add(&mTextureId);
}

CMaterialImp::~CMaterialImp()
{
    // Works on a copy, since a listener may remove itself while it is being called.
    std::vector<IMaterialImpListener*> listeners = mListeners;
    for (IMaterialImpListener* listener : listeners)
        listener->OnMaterialImpDestroyed(this);
    // Others may share the texture and keep it alive, so it must not hold on to this object's
    // address.
    if (mTexture)
        mTexture->RemoveListener(this);
}

CRectF CMaterialImp::MapTexRect(const CRectF& iRect) const
{
    // Without a texture the rectangle passes through unchanged.
    return mTexture ? mTexture->MapTexRect(iRect) : iRect;
}

CRenderTexture* CMaterialImp::GetRenderTexture() const
{
    return mTexture ? mTexture->GetRenderTexture() : nullptr;
}

bool CMaterialImp::HasAlpha() const
{
    return mTexture && mTexture->HasAlpha();
}

CSharedPtr<CTexture> CMaterialImp::FindTexture(CSimpleProperty<std::string>& ioId)
{
    CSharedPtr<CTexture> texture;
    if (ioId.GetValue().empty())
        return texture;
    // An id that yields no texture is emptied below, also when there is no resource manager, so a
    // remaining id always had a texture when it was looked up.
    if (CResourceMan* resources = CResourceMan::Instance())
        texture = resources->GetTexture(ioId.GetValue()).DynamicCast<CTexture>();
    // Stored directly: going through SetValue would run this lookup again from the change callback.
    if (!texture)
        ioId.StoreValue(std::string());
    return texture;
}

void CMaterialImp::SwapTexture(CSharedPtr<CTexture>& ioHeld, const CSharedPtr<CTexture>& iTexture)
{
    if (ioHeld.Get() == iTexture.Get())
        return;
    // Unregistering comes before the assignment, which may drop the last reference and destroy the
    // old texture.
    if (ioHeld)
        ioHeld->RemoveListener(this);
    ioHeld = iTexture;
    if (ioHeld)
        ioHeld->AddListener(this);
}

void CMaterialImp::UpdateTexture()
{
    SetTexture(FindTexture(mTextureId));
}

void CMaterialImp::SetTexture(const CSharedPtr<CTexture>& iTexture)
{
    SwapTexture(mTexture, iTexture);
}

void CMaterialImp::CopyFrom(CMaterialImp& iOther)
{
    // Only the id is copied; the texture is looked up from it, so an id without a texture ends up
    // empty here too.
    mTextureId.Assign(iOther.mTextureId);
    UpdateTexture();
    NotifyChanged();
}

void CMaterialImp::Reset()
{
    mProperties.ResetAll();
    // Drops the texture without a closing notification; CMaterial sends one itself once its reset
    // or read is complete.
    SetTexture(CSharedPtr<CTexture>());
}

void CMaterialImp::ReadXml(const pugi::xml_node& iElement)
{
    mProperties.ReadXml(iElement);
    UpdateTexture();
}

void CMaterialImp::Load(bool iDeferred)
{
    if (mTexture)
        mTexture->Load(iDeferred);
}

void CMaterialImp::OnLocaleChanged()
{
    // The same id may lead to another texture in the new locale, so it is looked up again before
    // the listeners hear of it.
    UpdateTexture();
    NotifyChanged();
}

void CMaterialImp::OnPropertyChanged(CProperty& iProperty)
{
    if (&iProperty == &mTextureId)
        UpdateTexture();
    NotifyChanged();
}

bool CMaterialImp::Serialize(CStream& iStream)
{
    return iStream.WriteValue(mTypeId) && mProperties.Serialize(iStream);
}

bool CMaterialImp::Deserialize(CStream& iStream)
{
    int32_t typeId;
    // A record of another type is refused before its properties are read, which is why CMaterial
    // switches the type first.
    if (!iStream.ReadValue(typeId) || typeId != mTypeId || !mProperties.Deserialize(iStream))
        return false;
    UpdateTexture();
    return true;
}

void CMaterialImp::OnResourceLoaded(CResource*)
{
    NotifyChanged();
}

void CMaterialImp::OnResourceUnloaded(CResource*)
{
    NotifyChanged();
}

void CMaterialImp::AddListener(IMaterialImpListener* iListener)
{
    // Null and repeated listeners are ignored, so each is called once per change and a single
    // removal is enough.
    if (iListener && std::find(mListeners.begin(), mListeners.end(), iListener) == mListeners.end())
        mListeners.push_back(iListener);
}

void CMaterialImp::RemoveListener(IMaterialImpListener* iListener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), iListener), mListeners.end());
}

void CMaterialImp::NotifyChanged()
{
    // The copy fixes who is called: a listener added during the round waits for the next change,
    // and one removed during it is still called, so it must outlive the round.
    std::vector<IMaterialImpListener*> listeners = mListeners;
    for (IMaterialImpListener* listener : listeners)
        listener->OnMaterialImpChanged(this);
}

} // namespace Engine
