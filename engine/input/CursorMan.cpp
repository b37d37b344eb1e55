/*
 * Loads the cursors a game can show and drives the primary and secondary slots that display them.
 * System cursors are device handles made from files; game cursors are objects built from an XML
 * description or a saved state. Both maps are keyed by the CRC-32 of a name. The slots point into
 * these maps without owning the entries, so they are detached before anything is freed. Each
 * Update picks the hover cursor by name, moves both slots to the mouse and then updates them.
 */
#include "input/CursorMan.h"

#include <algorithm>
#include <pugixml.hpp>

#include "core/Crc32.h"
#include "core/Panic.h"
#include "core/XmlAttribute.h"
#include "platform/TextConversion.h"
#include "resources/CursorFileReader.h"
#include "scene/GameObject.h"
#include "scene/GameObjectFactory.h"
#include "storage/Store.h"

namespace Engine
{

namespace
{

const char* const kModule = "CursorMan";

// Only A to Z are folded to lower case, so "Hand.CUR" passes whatever the locale.
bool HasCurExtension(const std::u16string& iName)
{
    if (iName.size() < 4)
        return false;
    std::u16string extension = iName.substr(iName.size() - 4);
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return extension == u".cur";
}

CSource* AssetsSource()
{
    CStore* store = CStore::Instance();
    return store ? store->GetAssetsSource() : nullptr;
}

} // namespace

// mDevice must be declared before mPrimary in the class: members are initialised in declaration
// order, and mPrimary takes the device's pointer here.
CCursorMan::CCursorMan(std::unique_ptr<CCursorDevice> iDevice)
    : mDevice(iDevice ? std::move(iDevice) : CCursorDevice::Create()), mPrimary(mDevice.get(), mSystemCursors)
{
    CGameObject::SetCursorLookup(this);
}

// The system cursors are destroyed through mDevice, so they have to go here, while the device
// still exists.
CCursorMan::~CCursorMan()
{
    Clear();
    ClearSystemCursors();
    CGameObject::SetCursorLookup(nullptr);
}

// System cursors come first because LoadCursors looks up the default system cursor among them. A
// failed LoadCursors does not stop the start: the slot is still told which kind of cursor to use.
void CCursorMan::Init(bool iUseSystemCursor)
{
    LoadSystemCursors();
    LoadCursors();
    mPrimary.SetUseSystemCursor(iUseSystemCursor);
}

// A file that can't be opened, read or turned into a cursor is skipped and the rest still load.
// Clearing also drops the default entry, so LoadCursors has to run afterwards to set it again.
void CCursorMan::LoadSystemCursors()
{
    ClearSystemCursors();
    CSource* assets = AssetsSource();
    std::vector<std::u16string> names;
    if (!assets || !assets->ListFiles(u"SystemCursors", names))
        return;
    for (const std::u16string& name : names)
    {
        if (!HasCurExtension(name))
            continue;
        const std::string narrow = ToNarrow(name);
        std::unique_ptr<CMemoryStream> bytes = assets->Open(u"SystemCursors/" + name);
        if (!bytes || bytes->GetSize() == 0)
            continue;
        CCursorImage image;
        std::string reason;
        if (!CCursorFileReader::Read(bytes->GetData(), bytes->GetSize(), image, reason))
        {
            Panic("Error reading cursor file \"SystemCursors/" + narrow + "\": " + reason, kModule, __LINE__);
            continue;
        }
        CCursorDevice::Handle handle =
            mDevice->CreateColorCursor(image.bitmap, image.hotspotX, image.hotspotY);
        if (!handle)
            continue;
        // The extension is part of the key: a file "arrow.cur" is found by "arrow.cur", not by
        // "arrow".
        const uint32_t key = Crc32(narrow);
        auto old = mSystemCursors.find(key);
        // A second file with the same key wins. The earlier handle is destroyed first, since
        // replacing the entry would lose the only record of it.
        if (old != mSystemCursors.end())
        {
            if (old->second.owned)
                mDevice->DestroyCursor(old->second.handle);
            mSystemCursors.erase(old);
        }
        mSystemCursors[key] = CSystemCursorEntry{handle, true};
    }
}

// The old cursors are cleared before the description is opened, so a false result leaves no game
// cursors rather than the previous ones.
bool CCursorMan::LoadCursors()
{
    Clear();
    CSource* assets = AssetsSource();
    std::unique_ptr<CMemoryStream> stream = assets ? assets->Open(u"Cursors/Cursors.xml") : nullptr;
    pugi::xml_document document;
    if (!stream || !ParseXml(document, stream->GetData(), stream->GetSize()))
        return false;
    stream.reset();
    CCursorList list;
    if (!ReadDescription(document.document_element(), list))
        return false;
    // A later cursor of the same name replaces the earlier one.
    for (std::unique_ptr<CGameObject>& object : list.cursors)
        mGameCursors[Crc32(object->GetName())] = std::move(object);
    // Defaults are resolved only now that the map is filled; a name without a cursor gives null.
    // The system default is a pointer to a map entry, which std::map keeps in place until it is
    // erased, and ClearSystemCursors withdraws it before that.
    mPrimary.SetReference(CPrimaryCursorSlot::DefaultCursor, FindGameCursor(list.defaultCursor));
    mPrimary.GetSystemCursor().SetDefaultEntry(FindSystemCursor(list.defaultSystemCursor));
    return true;
}

// False means there is no LAYER, though the two default names are already filled in by then.
bool CCursorMan::ReadDescription(const pugi::xml_node& iRoot, CCursorList& oList)
{
    oList.defaultCursor = FindAttribute(iRoot, "default_cursor").as_string();
    oList.defaultSystemCursor = FindAttribute(iRoot, "default_system_cursor").as_string();
    oList.cursors.clear();
    pugi::xml_node layer = FindChild(iRoot, "LAYER");
    if (!layer)
        return false;
    for (pugi::xml_node element = layer.first_child(); element; element = element.next_sibling())
    {
        if (element.type() != pugi::node_element)
            continue;
        std::unique_ptr<CGameObject> object = CreateObjectByName(element.name(), "");
        // An unknown element or one that fails to read costs only that cursor, not the whole list.
        if (!object || !object->ReadXml(element))
            continue;
        object->OnTreeLoaded();
        object->SetOwnedRoot(true);
        oList.cursors.push_back(std::move(object));
    }
    return true;
}

// The slots and the hover let go of their objects before the cursors are destroyed, so none is
// left with a dangling pointer.
void CCursorMan::Clear()
{
    mPrimary.ResetReferences();
    mSecondary.SetObject(nullptr);
    mHover.SetHovered(nullptr);
    // Cursors refer to each other by name only; each goes with nothing pointing at it any more.
    std::map<uint32_t, std::unique_ptr<CGameObject>> cursors;
    // Swapping empties the member map first: a lookup made while the cursors are being destroyed
    // finds nothing instead of an object half gone.
    cursors.swap(mGameCursors);
    cursors.clear();
}

// The system cursor drops both entry pointers before the handles behind them are destroyed.
// Handles not marked as owned are left alone.
void CCursorMan::ClearSystemCursors()
{
    CSystemCursor& system = mPrimary.GetSystemCursor();
    system.SetObjectEntry(nullptr);
    system.SetDefaultEntry(nullptr);
    for (auto& [key, entry] : mSystemCursors)
        if (entry.owned)
            mDevice->DestroyCursor(entry.handle);
    mSystemCursors.clear();
}

CGameObject* CCursorMan::FindGameCursor(const std::string& iName) const
{
    auto it = mGameCursors.find(Crc32(iName));
    return it == mGameCursors.end() ? nullptr : it->second.get();
}

CGameObject* CCursorMan::FindGameCursor(uint32_t iNameCrc)
{
    auto it = mGameCursors.find(iNameCrc);
    return it == mGameCursors.end() ? nullptr : it->second.get();
}

// Compares the object itself, not just its name, so another object that shares a cursor's name
// does not count.
bool CCursorMan::IsGameCursor(const CGameObject* iObject) const
{
    return iObject && FindGameCursor(iObject->GetName()) == iObject;
}

// The pointer is good only until the system cursors are cleared or reloaded.
const CSystemCursorEntry* CCursorMan::FindSystemCursor(const std::string& iFileName) const
{
    auto it = mSystemCursors.find(Crc32(iFileName));
    return it == mSystemCursors.end() ? nullptr : &it->second;
}

void CCursorMan::Update()
{
    if (!mPrimary.IsLocked())
    {
        // By name, as the object resolved it: a pointer kept in the object could outlive a reloaded cursor.
        CGameObject* hovered = mHover.GetHovered();
        // Stays null when nothing is hovered or the name is empty or unknown, which removes the
        // previous hover cursor. While the slot is locked, this whole step is skipped and the
        // reference stays as it was.
        CGameObject* cursor = nullptr;
        if (hovered && !hovered->mCursorName.GetValue().empty())
            cursor = FindGameCursor(hovered->mCursorName.GetValue());
        mPrimary.SetReference(CPrimaryCursorSlot::HoverCursor, cursor);
    }
    // Placed at the mouse every frame as well: a move that another task took (the logos) or a camera that
    // moved would otherwise leave the pointer away from the mouse until its next move.
    OnMouseMove();
    mPrimary.Update();
    mSecondary.Update();
}

// The primary cursor is drawn last and so lies over the secondary one.
void CCursorMan::Render()
{
    mSecondary.Render();
    mPrimary.Render();
}

void CCursorMan::OnMouseMove()
{
    mPrimary.OnMouseMove();
    mSecondary.OnMouseMove();
}

void CCursorMan::OnMouseEnter()
{
    mPrimary.OnMouseEnter();
    mSecondary.OnMouseEnter();
}

void CCursorMan::OnMouseLeave()
{
    mPrimary.OnMouseLeave();
    mSecondary.OnMouseLeave();
}

void CCursorMan::GetCursorObjects(CGameObject*& oPrimary, CGameObject*& oSecondary) const
{
    oPrimary = const_cast<CPrimaryCursorSlot&>(mPrimary).GetGameCursor().GetObject();
    oSecondary = mSecondary.GetObject();
}

// The null test matters: an empty slot yields null, and a null object would otherwise match it.
bool CCursorMan::IsCursorObject(const CGameObject* iObject) const
{
    CGameObject *primary, *secondary;
    GetCursorObjects(primary, secondary);
    return iObject && (iObject == primary || iObject == secondary);
}

// Takes the cursors out of a list of hits, so they do not hide what lies under them. The remaining
// hits keep their order.
void CCursorMan::RemoveCursorObjects(std::vector<CGameObject*>& ioHits) const
{
    CGameObject *primary, *secondary;
    GetCursorObjects(primary, secondary);
    if (!primary && !secondary)
        return;
    ioHits.erase(std::remove_if(ioHits.begin(), ioHits.end(),
                                [&](CGameObject* iObject)
                                { return iObject == primary || iObject == secondary; }),
                 ioHits.end());
}

// Writes the cursor count, each cursor's kind and record, both slots, then the names of the
// default and script cursors. Deserialize reads in exactly this order, so the two must change
// together.
bool CCursorMan::Serialize(CStream& iStream)
{
    if (!iStream.WriteValue(uint32_t(mGameCursors.size())))
        return false;
    for (auto& [key, object] : mGameCursors)
        if (!iStream.WriteValue(uint32_t(object->GetKind())) || !SerializeObject(*object, iStream))
            return false;
    CGameObject* defaultCursor = mPrimary.GetReference(CPrimaryCursorSlot::DefaultCursor);
    CGameObject* scriptCursor = mPrimary.GetReference(CPrimaryCursorSlot::ScriptCursor);
    // References are saved as names because pointers mean nothing after loading. One that is null
    // or not in the map is saved as an empty name.
    return SerializeObject(mPrimary, iStream) && SerializeObject(mSecondary, iStream) &&
           WriteString(iStream, IsGameCursor(defaultCursor) ? defaultCursor->GetName() : std::string()) &&
           WriteString(iStream, IsGameCursor(scriptCursor) ? scriptCursor->GetName() : std::string());
}

bool CCursorMan::Deserialize(CStream& iStream)
{
    Clear();
    // The smallest record of a cursor: its kind twice, its ID and a property count.
    constexpr uint32_t kSmallestCursor = 16;
    // The count is checked against the bytes left before anything is created: with 160 bytes
    // remaining, at most 10 cursors are accepted. Dividing avoids the overflow that multiplying a
    // large count could cause.
    uint32_t count;
    if (!iStream.ReadValue(count) || count > iStream.Remaining() / kSmallestCursor)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        // The kind stands ahead of the record because the object must be created before it can
        // read its own data.
        uint32_t kind;
        if (!iStream.ReadValue(kind))
            return false;
        std::unique_ptr<CGameObject> object = CreateObjectByKind(static_cast<int32_t>(kind), "");
        if (!object || !DeserializeObject(*object, iStream))
            return false;
        object->SetOwnedRoot(true);
        // The object was created with an empty name, so the key can be computed only after its
        // record has been read.
        mGameCursors[Crc32(object->GetName())] = std::move(object);
    }
    std::string defaultName, scriptName;
    if (!DeserializeObject(mPrimary, iStream) || !DeserializeObject(mSecondary, iStream) ||
        !ReadString(iStream, defaultName) || !ReadString(iStream, scriptName))
        return false;
    // Names are resolved last, when every cursor is in the map and the slots have read their own
    // records.
    mPrimary.SetReference(CPrimaryCursorSlot::DefaultCursor, FindGameCursor(defaultName));
    mPrimary.SetReference(CPrimaryCursorSlot::ScriptCursor, FindGameCursor(scriptName));
    return true;
}

} // namespace Engine
