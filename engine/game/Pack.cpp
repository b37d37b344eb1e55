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

CPack::CPack() = default;

CPack::~CPack()
{
    if (!mNotified && mListener)
    {
        mNotified = true;
        mListener->OnPackDestroyed(this);
    }
    mRoot.reset();
}

void CPack::SetRoot(std::unique_ptr<CGameObject> iRoot)
{
    mRoot = std::move(iRoot);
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
    uint32_t kind = static_cast<uint32_t>(mRoot->GetKind());
    return iStream.WriteValue(kind) && SerializeObject(*mRoot, iStream);
}

bool CPack::Deserialize(CStream& iStream)
{
    if (!CRegistryObject::Deserialize(iStream))
        return false;
    DropRoot();
    bool hasRoot;
    if (!ReadBool(iStream, hasRoot))
        return false;
    if (!hasRoot)
        return true;
    uint32_t kind;
    if (!iStream.ReadValue(kind) || kind > static_cast<uint32_t>(INT32_MAX))
        return false;
    std::unique_ptr<CGameObject> root = CreateObjectByKind(static_cast<int32_t>(kind), "");
    if (!root || !DeserializeObject(*root, iStream))
        return false;
    mRoot = std::move(root);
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
        resources->PushLoadOnRequest(iLoadResources);
        resources->PushDeferredLoading(iDeferred);
    }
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

bool CPack::LoadFromFolder(const std::string& iFolder)
{
    CSource* assets = CStore::Instance() ? CStore::Instance()->GetAssetsSource() : nullptr;
    std::u16string folder = ToWide(iFolder);
    // Names reach here from scripts: nothing outside the assets root is ever opened.
    if (!assets || !IsSafeRelativePath(folder) || !assets->DirExists(folder))
        return false;
    std::unique_ptr<CMemoryStream> stream = assets->Open(folder + u"/" + ToWide(GetDescriptionName()));
    pugi::xml_document document;
    if (!stream || !ParseXml(document, stream->GetData(), stream->GetSize()))
        return false;
    DropRoot();
    mScripts.clear();
    pugi::xml_node root = document.document_element();
    mRoot = ReadRoot(root);

    if (pugi::xml_node scripts = root.child("SCRIPTS"))
        for (pugi::xml_node script = scripts.first_child(); script; script = script.next_sibling())
        {
            if (script.type() != pugi::node_element)
                continue;
            std::string name = script.attribute("name").value();
            if (!name.empty())
                mScripts.push_back({name, std::string()});
        }
    const std::u16string scriptFolder = folder + u"/Scripts/";
    if (mRoot && assets->DirExists(scriptFolder))
        for (CApplication::CScript& script : mScripts)
        {
            std::u16string name = ToWide(script.name);
            if (!IsSafeRelativePath(name))
                continue;
            if (std::unique_ptr<CMemoryStream> text = assets->Open(scriptFolder + name))
                script.text.assign(reinterpret_cast<const char*>(text->GetData()), text->GetSize());
        }
    return mRoot != nullptr;
}

} // namespace Engine
