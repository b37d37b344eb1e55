/*
 * Fills a pack with its root and scripts, either from an assets folder or from a saved record, and
 * runs the script texts. LoadFromFolder checks the name, parses the description and passes it to
 * ReadDescription, where the kind's ReadRoot makes the root; script texts are filled in
 * afterwards. Init and Load then run what was read. A saved record restores only the root, so
 * scripts come from descriptions alone.
 */
#include "game/Pack.h"

#include <cstring>

#include "core/SimpleProperty.h"
#include "core/XmlAttribute.h"
#include "game/PackListener.h"
#include "platform/TextConversion.h"
#include "resources/ResourceMan.h"
#include "scene/GameObject.h"
#include "scene/GameObjectFactory.h"
#include "script/LuaMan.h"
#include "storage/PathUtils.h"
#include "storage/Store.h"

namespace Engine
{

namespace
{

const char* const kModule = "Pack";

} // namespace

CPack::CPack() = default;

CPack::~CPack()
{
    if (!mNotified && mListener)
    {
        // Set before the call, so the listener is told no more than once. The root still exists at
        // this point and the listener can reach it through the pack.
        mNotified = true;
        mListener->OnPackDestroyed(this);
    }
    // Reset directly: in a destructor a call to DropRoot would not reach a derived class's
    // version.
    mRoot.reset();
}

void CPack::SetRoot(std::unique_ptr<CGameObject> iRoot)
{
    mRoot = std::move(iRoot);
    if (mRoot)
        mRoot->SetOwnedRoot(true);
}

void CPack::DropRoot()
{
    mRoot.reset();
}

std::string CPack::GetRegistryName() const
{
    return mRoot ? mRoot->GetName() : std::string();
}

bool CPack::Serialize(CStream& iStream)
{
    if (!CRegistryObject::Serialize(iStream) || !WriteBool(iStream, mRoot != nullptr))
        return false;
    if (!mRoot)
        return true;
    // The kind goes ahead of the object's own record, because the reader must create the object
    // before it can fill it.
    uint32_t kind = static_cast<uint32_t>(mRoot->GetKind());
    return iStream.WriteValue(kind) && SerializeObject(*mRoot, iStream);
}

bool CPack::Deserialize(CStream& iStream)
{
    if (!CRegistryObject::Deserialize(iStream))
        return false;
    // The old root goes before the new one is read, so a failure from here on leaves the pack
    // without a root.
    DropRoot();
    bool hasRoot;
    if (!ReadBool(iStream, hasRoot))
        return false;
    if (!hasRoot)
        return true;
    uint32_t kind;
    // A larger value would turn negative in the cast below.
    if (!iStream.ReadValue(kind) || kind > static_cast<uint32_t>(INT32_MAX))
        return false;
    std::unique_ptr<CGameObject> root = CreateObjectByKind(static_cast<int32_t>(kind), "");
    if (!root || !DeserializeObject(*root, iStream))
        return false;
    // Attached only after its whole record was read, so a half-read root never becomes the pack's.
    SetRoot(std::move(root));
    return true;
}

void CPack::OnDeserialized()
{
    if (mRoot)
        mRoot->OnDeserialized();
}

std::string CPack::GetRootText(const char* iName) const
{
    if (!mRoot)
        return std::string();
    // A missing property and one that is not a string both end as null here and give empty text.
    auto* property = dynamic_cast<CSimpleProperty<std::string>*>(mRoot->FindProperty(iName));
    return property ? property->GetValue() : std::string();
}

bool CPack::Init()
{
    CLuaMan* lua = CLuaMan::Instance();
    if (!lua)
        return true;
    // Copies: a script may replace the pack's state while it runs.
    std::vector<CApplication::CScript> scripts = mScripts;
    bool result = lua->RunScripts(scripts);
    // The outcome of on_init is not passed on; the result speaks for the scripts alone.
    if (result)
        lua->Execute(GetRootText("on_init"));
    return result;
}

bool CPack::Load()
{
    CLuaMan* lua = CLuaMan::Instance();
    return !lua || lua->Execute(GetRootText("on_load"));
}

bool CPack::ReadRootElement(CGameObject& iRoot, const pugi::xml_node& iElement, bool iLoadResources,
                            bool iDeferred)
{
    CResourceMan* resources = CResourceMan::Instance();
    if (resources)
    {
        // Both settings are pushed before the prefetch and popped in reverse order after the tree
        // is loaded, so nested loads get their own values back.
        resources->PushLoadOnRequest(iLoadResources);
        resources->PushDeferredLoading(iDeferred);
        resources->PrefetchTextures(iElement);
    }
    // The result is kept instead of returning at once, since the pops below must run on failure
    // too.
    bool read = iRoot.ReadXml(iElement);
    if (read)
        iRoot.OnTreeLoaded();
    if (resources)
    {
        resources->PopDeferredLoading();
        resources->PopLoadOnRequest();
    }
    return read;
}

void CPack::ReadScriptList(const pugi::xml_node& iList, const char* iModule,
                           std::vector<CApplication::CScript>& ioScripts)
{
    // A list without nodes, or no SCRIPTS element, adds nothing; otherwise the description's order
    // is kept.
    for (pugi::xml_node script = iList.first_child(); script; script = script.next_sibling())
    {
        // Skips comments and loose text between the elements.
        if (script.type() != pugi::node_element)
            continue;
        std::string name = FindAttribute(script, "name").value();
        if (!name.empty() && CheckSafeName(name, "script", iModule))
            ioScripts.push_back({name, std::string()});
    }
}

void CPack::LoadScriptText(CSource& iSource, const std::u16string& iFolder, CApplication::CScript& ioScript)
{
    // Lists are checked as they are read; a script put in by code is checked here all the same.
    if (!IsSafeName(ToWide(ioScript.name)))
        return;
    // The size is given explicitly, so the text need not end in a zero and may contain one.
    if (std::unique_ptr<CMemoryStream> text = iSource.Open(iFolder + ToWide(ioScript.name)))
        ioScript.text.assign(reinterpret_cast<const char*>(text->GetData()), text->GetSize());
}

bool CPack::ReadDescription(const pugi::xml_node& iRoot)
{
    DropRoot();
    // The base DropRoot leaves the scripts alone, and ReadScriptList appends, so old names would
    // otherwise stay in front of the new ones.
    mScripts.clear();
    SetRoot(ReadRoot(iRoot));
    ReadScriptList(FindChild(iRoot, "SCRIPTS"), kModule, mScripts);
    return mRoot != nullptr;
}

bool CPack::LoadFromFolder(const std::string& iFolder)
{
    // Names reach here from descriptions and scripts: nothing but one folder below the kind's own is
    // ever opened.
    if (!CheckSafeSubfolder(iFolder, GetTopFolder(), GetKindName(), kModule))
        return false;
    CSource* assets = CStore::Instance() ? CStore::Instance()->GetAssetsSource() : nullptr;
    std::u16string folder = ToWide(iFolder);
    if (!assets || !assets->DirExists(folder))
        return false;
    // For "Locations/hall" and a location pack this opens "Locations/hall/location.xml".
    std::unique_ptr<CMemoryStream> stream = assets->Open(folder + u"/" + ToWide(GetDescriptionName()));
    pugi::xml_document document;
    if (!stream || !ParseXml(document, stream->GetData(), stream->GetSize()))
        return false;
    // Up to here a failure leaves the previous root and scripts in place; this call replaces them.
    ReadDescription(document.document_element());
    const std::u16string scriptFolder = folder + u"/Scripts/";
    // The Scripts folder is optional: without it the names stay listed with empty texts.
    if (mRoot && assets->DirExists(scriptFolder))
        for (CApplication::CScript& script : mScripts)
            LoadScriptText(*assets, scriptFolder, script);
    // Forgotten when no root was made, so the folder never names content that the pack does not
    // hold.
    mFolder = mRoot ? iFolder : std::string();
    return mRoot != nullptr;
}

} // namespace Engine
