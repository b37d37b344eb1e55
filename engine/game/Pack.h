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
class CSource;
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

    // The script files a description lists (the "name" of each child of its "SCRIPTS" element), appended
    // as (name, empty text). A script is named by one file name ("main.lua"), never by a path: children
    // without a name are skipped, any other name is refused with a panic from iModule and left out.
    static void ReadScriptList(const pugi::xml_node& iList, const char* iModule,
                               std::vector<CApplication::CScript>& ioScripts);
    // Sets the script's text to the bytes of iFolder + its name; a missing file leaves the text as it is.
    static void LoadScriptText(CSource& iSource, const std::u16string& iFolder,
                               CApplication::CScript& ioScript);

    // Reads the pack's description and scripts from an assets folder, which must be the kind's top folder
    // and one safe name ("Locations/hall"); true when a root was made.
    bool LoadFromFolder(const std::string& iFolder);
    // Makes the root and the script list (names only) from a parsed description; true when a root was made.
    bool ReadDescription(const pugi::xml_node& iRoot);
    // The folder the pack was last read from ("Locations/hall"); empty for a pack made otherwise (a saved
    // state's).
    const std::string& GetFolder() const { return mFolder; }

    CGameObject* GetRoot() const { return mRoot.get(); }
    // The root is marked as owned here, so it can never be given a parent as well.
    void SetRoot(std::unique_ptr<CGameObject> iRoot);
    IPackListener* GetListener() const { return mListener; }
    void SetListener(IPackListener* iListener) { mListener = iListener; }
    const std::vector<CApplication::CScript>& GetScripts() const { return mScripts; }

protected:
    // The description file inside the folder ("location.xml", "gui.xml").
    virtual const char* GetDescriptionName() const { return ""; }
    // The assets folder that holds the packs of this kind ("Locations", "GUI") and the kind's name in
    // messages.
    virtual const char* GetTopFolder() const { return ""; }
    virtual const char* GetKindName() const { return "pack"; }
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
    std::string mFolder;
};

} // namespace Engine
