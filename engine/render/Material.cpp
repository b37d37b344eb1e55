/*
 * Joins a material's texture rectangle and tint with a replaceable implementation that holds the
 * texture, and reports changes in either to one listener. Changed properties arrive in OnChanged,
 * a changed implementation in OnMaterialImpChanged, and both lead to NotifyOwner. Clearing mNotify
 * during bulk updates holds back the implementation's reports only; a property change still goes
 * through.
 */
#include "render/Material.h"
#include "core/XmlAttribute.h"

#include "render/MaterialListener.h"
#include "render/SmoothMaterialImp.h"

namespace Engine
{

CMaterial::CMaterial(const std::string& iPrefix)
    : mTexRect(iPrefix + "texrect", CRectF(0.0f, 0.0f, 1.0f, 1.0f), CRectF(0.0f, 0.0f, 1.0f, 1.0f)),
      mColor(iPrefix + "color", CRGBA::White(), CRGBA::White()), mPrefix(iPrefix),
      mImp(std::make_unique<CMaterialImp>(iPrefix))
{
    // The properties and the implementation keep this object's address, so a material has to stay
    // where it was built.
    mTexRect.SetOnChanged(this, &CMaterial::OnChanged);
    mColor.SetOnChanged(this, &CMaterial::OnChanged);
    mProperties.Add(&mTexRect);
    mProperties.Add(&mColor);
    mImp->AddListener(this);
}

CMaterial::~CMaterial()
{
    // Needed before mImp is destroyed, because its destructor calls the listeners still
    // registered, and this material is already being torn down.
    mImp->RemoveListener(this);
}

std::unique_ptr<CMaterialImp> CMaterial::CreateImp(int32_t iTypeId, const std::string& iPrefix)
{
    if (iTypeId == CSmoothMaterialImp::kTypeId)
        return std::make_unique<CSmoothMaterialImp>(iPrefix);
    return std::make_unique<CMaterialImp>(iPrefix);
}

void CMaterial::ReadXml(const pugi::xml_node& iElement)
{
    mNotify = false;
    mProperties.ReadXml(iElement);
    std::string type = FindAttribute(iElement, (mPrefix + "type").c_str()).value();
    // This always installs a new object, even for an unchanged type, so the generation rises on
    // each read. Reset then clears what SetImp carried over from the old one.
    SetImp(
        CreateImp(type == "SMOOTHMATERIAL" ? CSmoothMaterialImp::kTypeId : CMaterialImp::kTypeId, mPrefix));
    mImp->Reset();
    mImp->ReadXml(iElement);
    mImp->NotifyChanged();
    mNotify = true;
}

void CMaterial::SetImp(std::unique_ptr<CMaterialImp> iImp)
{
    if (!iImp || iImp.get() == mImp.get())
        return;
    mImp->RemoveListener(this);
    // Copied before this material listens, so the copying itself does not reach the owner.
    iImp->CopyFrom(*mImp);
    // The old implementation lives on until the new one is in place, so listeners called from its
    // destructor find a complete material.
    std::unique_ptr<CMaterialImp> old = std::exchange(mImp, std::move(iImp));
    ++sImpGeneration;
    mImp->AddListener(this);
    old.reset();
}

void CMaterial::SetType(int32_t iTypeId)
{
    if (mImp->GetTypeId() != iTypeId)
    {
        // An unknown id counts as plain before the second comparison: given 7, a plain material
        // keeps its implementation and a cross-faded one is replaced.
        int32_t typeId = iTypeId == CSmoothMaterialImp::kTypeId ? iTypeId : CMaterialImp::kTypeId;
        if (mImp->GetTypeId() != typeId)
            SetImp(CreateImp(typeId, mPrefix));
    }
    NotifyOwner();
}

void CMaterial::CopyFrom(CMaterial& iOther)
{
    if (&iOther == this)
        return;
    mNotify = false;
    mTexRect.Assign(iOther.mTexRect);
    mColor.Assign(iOther.mColor);
    SetType(iOther.mImp->GetTypeId());
    // Still needed after SetType, which copies nothing when the types match and otherwise carries
    // over only this material's old state.
    mImp->CopyFrom(*iOther.mImp);
    mNotify = true;
}

void CMaterial::Reset()
{
    mNotify = false;
    mProperties.ResetAll();
    mImp->Reset();
    mImp->NotifyChanged();
    mNotify = true;
}

CProperty* CMaterial::FindProperty(const std::string& iName) const
{
    if (CProperty* property = mProperties.Find(iName))
        return property;
    return mImp->GetProperties().Find(iName);
}

bool CMaterial::Serialize(CStream& iStream)
{
    int32_t typeId = mImp->GetTypeId();
    return mProperties.Serialize(iStream) && iStream.WriteValue(typeId) && mImp->Serialize(iStream);
}

bool CMaterial::Deserialize(CStream& iStream)
{
    int32_t typeId;
    if (!mProperties.Deserialize(iStream) || !iStream.ReadValue(typeId))
        return false;
    // The type comes first because the implementation rejects a record whose own type id differs
    // from its own.
    SetType(typeId);
    return mImp->Deserialize(iStream);
}

void CMaterial::OnMaterialImpDestroyed(CMaterialImp*) {}

void CMaterial::OnMaterialImpChanged(CMaterialImp*)
{
    if (mNotify)
        NotifyOwner();
}

void CMaterial::OnChanged(CProperty&)
{
    NotifyOwner();
}

void CMaterial::NotifyOwner()
{
    if (mListener)
        mListener->OnMaterialChanged(this);
}

} // namespace Engine
