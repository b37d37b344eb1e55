#pragma once
// A unit of game content read from one assets folder: an owned root object (a location or a GUI
// desktop) with the scripts that run before the root's init text. Registries name packs by the root's
// name.

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/RegistryObject.h"

namespace Engine
{

class CGameObject;
class IPackListener;

class CPack : public CRegistryObject
{
public:
    CPack();
    // Tells the listener once, then destroys the root.
    ~CPack() override;
    CPack(const CPack&) = delete;
    CPack& operator=(const CPack&) = delete;

    // The ID, whether there is a root, and the root's kind and record.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;
    void OnDeserialized() override;
    std::string GetRegistryName() const override;

    virtual void DropRoot();
    // Runs the scripts and, when they succeed, the root's on_init text; the scripts' result.
    virtual bool Init();
    // Runs the root's on_load text.
    virtual bool Load();

    // Reads the pack's description and scripts from an assets folder; true when a root was made.
    bool LoadFromFolder(const std::string& iFolder);

    CGameObject* GetRoot() const { return mRoot.get(); }
    void SetRoot(std::unique_ptr<CGameObject> iRoot);
    IPackListener* GetListener() const { return mListener; }
    void SetListener(IPackListener* iListener) { mListener = iListener; }
    const std::vector<CApplication::CScript>& GetScripts() const { return mScripts; }

protected:
    // The description file inside the folder ("location.xml", "gui.xml").
    virtual const char* GetDescriptionName() const { return ""; }
    // Makes the root from the description's root element; null when there is none or it fails.
    virtual std::unique_ptr<CGameObject> ReadRoot(const pugi::xml_node&) { return nullptr; }
    // Reads a root element with the resource manager's loading flags set as the element asks.
    static bool ReadRootElement(CGameObject& iRoot, const pugi::xml_node& iElement, bool iLoadResources,
                                bool iDeferred);
    // A text property of the root ("on_init", "on_load"); empty without a root or such a property.
    std::string GetRootText(const char* iName) const;

    std::unique_ptr<CGameObject> mRoot;
    IPackListener* mListener = nullptr;
    bool mNotified = false;
    std::vector<CApplication::CScript> mScripts;
};

} // namespace Engine
