/*
 * Presents one rectangle of an atlas as a texture. ReadXml finds the atlas and SetAtlas joins it,
 * both as a listener and as an attached texture. From then on the atlas's notifications drive this
 * texture's state, and SetupFromAtlas copies size, mapping and mask from the table when the atlas
 * is loaded. The atlas pointer is not owning, so it is dropped when the atlas reports its
 * destruction.
 */
#include "resources/AtlasTexture.h"

#include "core/XmlAttribute.h"
#include "resources/Atlas.h"
#include "resources/ResourceMan.h"

namespace Engine
{

CAtlasTexture::CAtlasTexture() : CTexture(KindAtlasTexture, FlagResource | FlagAtlasTexture) {}

CAtlasTexture::~CAtlasTexture()
{
    Destroy();
    // The atlas holds plain pointers to this texture, so it must leave both lists before it dies.
    SetAtlas(nullptr);
}

CRenderTexture* CAtlasTexture::GetRenderTexture() const
{
    return mAtlas ? mAtlas->GetRenderTexture() : nullptr;
}

CRectF CAtlasTexture::MapTexRect(const CRectF& iRect) const
{
    // Maps 0..1 across the rectangle to its place in the atlas. For x 64 and width 32 in an atlas
    // 128 wide, the offset is 0.5 and the scale 0.25, so u runs from 0.5 to 0.75.
    return {iRect.x1 * mUScale + mUOffset, iRect.y1 * mVScale + mVOffset, iRect.x2 * mUScale + mUOffset,
            iRect.y2 * mVScale + mVOffset};
}

CResource* CAtlasTexture::GetBackingResource() const
{
    return mAtlas;
}

uint64_t CAtlasTexture::GetMemorySize() const
{
    // The pixels are charged to the atlas.
    return mAlphaMask.size() / 8;
}

void CAtlasTexture::ClearSetup()
{
    // With zero scales, MapTexRect sends every rectangle to the point (0, 0) until the next setup.
    mWidth = mHeight = 0;
    mUOffset = mVOffset = mUScale = mVScale = 0.0f;
    mAlphaMask.clear();
}

void CAtlasTexture::SetupFromAtlas()
{
    ClearSetup();
    // The index comes from XML and may be negative or past the table's end; the setup then stays
    // cleared.
    if (!mAtlas || !mAtlas->GetRenderTexture() || mEntryIndex < 0 ||
        size_t(mEntryIndex) >= mAtlas->GetEntries().size())
        return;
    const CAtlasEntry& entry = mAtlas->GetEntries()[size_t(mEntryIndex)];
    mWidth = entry.width;
    mHeight = entry.height;
    if (mAtlas->GetWidth() != 0 && mAtlas->GetHeight() != 0)
    {
        float atlasWidth = float(mAtlas->GetWidth());
        float atlasHeight = float(mAtlas->GetHeight());
        mUOffset = float(entry.x) / atlasWidth;
        mVOffset = float(entry.y) / atlasHeight;
        mUScale = float(entry.width) / atlasWidth;
        mVScale = float(entry.height) / atlasHeight;
    }
    // An empty mask, which CAtlasWriter stores for a fully opaque picture, fails the size test and
    // leaves this texture without one.
    if (mHasAlpha && entry.mask.size() == size_t(entry.width) * size_t(entry.height))
        mAlphaMask = entry.mask;
}

bool CAtlasTexture::Load(bool iDeferred)
{
    TouchLastUsedFrame();
    if (!mAtlas)
        return false;
    // The atlas finished loading earlier, so its loaded notification has passed and the setup must
    // be done here.
    if (mAtlas->IsLoaded() && !IsLoaded())
    {
        SetupFromAtlas();
        SetState(StateLoaded);
    }
    // Keeps the atlas's own use time current; the atlas is spared by the budget check meanwhile as
    // this texture's backing resource.
    bool result = mAtlas->Load(iDeferred);
    // Unloaded on its own while the atlas was already on its way: it waits with it.
    if (mAtlas && mAtlas->IsLoading() && GetState() == StateUnloaded)
        SetState(StateLoading);
    // This is the atlas's answer to the load request, not this texture's own state.
    return result;
}

void CAtlasTexture::Unload()
{
    ClearSetup();
    SetState(StateUnloaded);
}

void CAtlasTexture::ClearDescription()
{
    CTexture::ClearDescription();
    mAtlasId.clear();
    SetAtlas(nullptr);
    mEntryIndex = 0;
}

bool CAtlasTexture::ReadXml(const pugi::xml_node& iElement)
{
    if (!CTexture::ReadXml(iElement))
        return false;
    mAtlasId = ReadStringAttribute(iElement, "atlas_id", "");
    int32_t index = 0;
    pugi::xml_attribute entry = FindAttribute(iElement, "entry_index");
    // A missing or unreadable index selects the first rectangle.
    mEntryIndex = entry && ReadIntText(entry.value(), index) ? index : 0;

    CResourceMan* manager = CResourceMan::Instance();
    if (mAtlasId.empty() || !manager)
        return false;
    CSharedPtr<CResource> found = manager->FindAtlas(mAtlasId);
    // CAtlas sets FlagAtlas in its constructor, which is what permits the static cast.
    CAtlas* atlas = found && (found->GetFlags() & FlagAtlas) ? static_cast<CAtlas*>(found.Get()) : nullptr;
    if (!atlas)
        return false;
    SetAtlas(atlas);
    return true;
}

void CAtlasTexture::SetAtlas(CAtlas* iAtlas)
{
    if (iAtlas == mAtlas)
        return;
    // Size, mapping and mask all derive from the old atlas, so they go before the pointer changes.
    ClearSetup();
    SetState(StateUnloaded);
    if (mAtlas)
    {
        // The two registrations are made and undone together: one brings the atlas's state
        // changes, the other lets its IsInUse see this texture.
        mAtlas->RemoveListener(this);
        mAtlas->DetachTexture(this);
    }
    mAtlas = iAtlas;
    if (mAtlas)
    {
        mAtlas->AddListener(this);
        mAtlas->AttachTexture(this);
    }
}

void CAtlasTexture::OnResourceDestroyed(CResource* iResource)
{
    if (iResource == mAtlas)
        SetAtlas(nullptr);
}

void CAtlasTexture::OnResourceLoaded(CResource* iResource)
{
    // Notifications from a resource other than the current atlas must not touch the state.
    if (iResource != mAtlas)
        return;
    SetupFromAtlas();
    SetState(StateLoaded);
}

void CAtlasTexture::OnResourceUnloaded(CResource* iResource)
{
    if (iResource != mAtlas)
        return;
    ClearSetup();
    SetState(StateUnloaded);
}

void CAtlasTexture::OnResourceLoadStarted(CResource* iResource)
{
    if (iResource == mAtlas)
        SetState(StateLoading);
}

void CAtlasTexture::OnResourceLoadStopped(CResource* iResource)
{
    if (iResource == mAtlas)
        SetState(StateUnloaded);
}

} // namespace Engine
