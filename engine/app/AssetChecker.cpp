/*
 * Checks a game's configuration and assets without running the game, and returns the mistakes
 * found as a list of file, line and message. Check drives everything in a fixed order: the
 * manifests, locale table, cursors and application file fill member tables of known names, which
 * the later passes over packs and levels look references up in. In most passes the engine's own
 * reader runs on a parsed document while a CXmlReadTrace is alive, and CheckTree then walks the
 * same document and reports what the reader never asked for. Attributes that were read go on to
 * Lua or reference checks. ToText and ToJson format the resulting list.
 */
#include "app/AssetChecker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>

#include "animation/AnimationMan.h"
#include "app/Application.h"
#include "app/ConfigMan.h"
#include "core/NearestName.h"
#include "core/Panic.h"
#include "core/PropertySet.h"
#include "core/SimpleProperty.h"
#include "core/XmlAttribute.h"
#include "core/XmlReadTrace.h"
#include "game/GUIPack.h"
#include "game/LevelMan.h"
#include "game/LocationPack.h"
#include "input/CursorMan.h"
#include "particles/MagicEffectData.h"
#include "particles/MagicParticleSystemLoadBackgroundTask.h"
#include "platform/TextConversion.h"
#include "resources/AtlasLoadBackgroundTask.h"
#include "resources/DeviceTexture.h"
#include "resources/PictureLoader.h"
#include "resources/ResourceLoadTask.h"
#include "resources/ResourceMan.h"
#include "scene/GameObject.h"
#include "scene/GameObjectFactory.h"
#include "script/LuaSyntaxCheck.h"
#include "storage/FileSystemSource.h"
#include "storage/PathUtils.h"
#include "storage/Source.h"
#include "storage/Store.h"
#include "storage/ZipSource.h"
#include "text/FreeTypeMan.h"
#include "text/LocaleTable.h"
#include "text/TextStyleTable.h"

namespace Engine
{

// One XML file kept with what is needed to turn a parsed node back into a line: the raw text, the
// document parsed from it and the line map built from it. The three belong together, so a node
// must be looked up only in the file it came from.
struct CAssetChecker::CXmlFile
{
    // Relative to the assets root, or to the game's folder when the file is not one of the assets.
    std::string path;
    // Decides whether Report puts mPrefix before the path. It is false for config.xml, which is
    // read from the game's folder.
    bool inAssets = true;
    std::string text;
    pugi::xml_document document;
    CXmlLineMap lines;
};

namespace
{

// What each manifest declares, in the resource manager's registry order.
const char* const kKindNames[CResourceMan::RegistryCount] = {"atlas", "texture", "font", "effect", "sound"};

// Handed to SetTextureLimitWithoutDevice while the resource files are decoded, since no graphics
// device is there to ask.
constexpr int32_t kTextureLimit = 16384;

// The length test comes first because the subtraction is unsigned: a text shorter than the ending
// would wrap round to a huge position. For "hover_texture" and "texture" the comparison starts at
// 13 - 7 = 6.
bool EndsWith(const std::string& iText, const char* iEnd)
{
    size_t length = std::strlen(iEnd);
    return iText.size() >= length && iText.compare(iText.size() - length, length, iEnd) == 0;
}

std::string Quoted(const std::string& iText)
{
    return "\"" + iText + "\"";
}

// Gives the hint with its leading space, or an empty string when no known name is near enough, so
// callers append it to a message without a test.
std::string Suggestion(const std::string& iName, const std::vector<std::string>& iKnown)
{
    std::string nearest = FindNearestName(iName, iKnown);
    return nearest.empty() ? std::string() : " (did you mean " + Quoted(nearest) + "?)";
}

// A tag counts as an object only if its kind can be made from a tag and has a create function.
// CheckTree uses the same two conditions when it offers object names as suggestions.
bool IsObjectElement(const pugi::xml_node& iElement)
{
    const CObjectKind* kind = FindObjectKind(std::string_view(iElement.name()));
    return kind && kind->creatableByTag && kind->create;
}

// Searches the whole subtree below the element, not the element itself. It lets CheckTree accept a
// wrapper whose own read was not recorded but whose contents were read.
bool HasReadDescendant(const CXmlReadTrace& iTrace, const pugi::xml_node& iElement)
{
    for (pugi::xml_node child = iElement.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && (iTrace.WasRead(child) || HasReadDescendant(iTrace, child)))
            return true;
    return false;
}

// Panics of the readers are about the same mistakes the checker reports with a file and line; they are
// kept off the terminal while it runs.
class CQuietPanics
{
public:
    // Installs a capture that drops both strings. The effect is global and lasts for the life of
    // the object, so Check holds one as a local.
    CQuietPanics()
    {
        SetPanicCapture([](const std::string&, const std::string&) {});
    }
    // Removes the capture instead of putting back an earlier one, so two of these objects must not
    // overlap: the first to go would end the silence for both.
    ~CQuietPanics() { SetPanicCapture(nullptr); }
    // A copy would clear the global capture when it died, while the first object still relied on
    // it.
    CQuietPanics(const CQuietPanics&) = delete;
    CQuietPanics& operator=(const CQuietPanics&) = delete;
};

} // namespace

// mDeclared gets one set of IDs per registry up front, so it can be indexed with a RegistryIndex
// even when a manifest is absent; its set is then just empty.
CAssetChecker::CAssetChecker(std::string iRoot)
    : mRoot(std::move(iRoot)), mLua(std::make_unique<CLuaSyntaxCheck>()),
      mLocale(std::make_unique<CLocaleTable>()), mDeclared(CResourceMan::RegistryCount)
{
}

// Defined here, where the types held through unique_ptr are complete, as deleting them requires.
CAssetChecker::~CAssetChecker() = default;

// For files known only by their path inside the assets, such as Lua scripts and manifests. The
// prefix is added without a test, so a path outside the assets must go through the CXmlFile
// overload.
void CAssetChecker::Report(const std::string& iPath, int iLine, const std::string& iMessage)
{
    mProblems.push_back({mPrefix + iPath, iLine, iMessage});
}

// Gives the line of the element's name, from the byte offset pugixml keeps for a parsed node.
int CAssetChecker::LineOf(const CXmlFile& iFile, const pugi::xml_node& iNode) const
{
    return iFile.lines.GetLine(iNode.offset_debug());
}

// Finds the line of an attribute's value, which matters for elements spread over several lines. If
// the element's name is at offset 120 and the value lies 15 bytes after it in the parser's buffer,
// the value is at offset 135 of the file. Unescaping shortens text in place, so the start of a
// value does not move.
int CAssetChecker::LineOf(const CXmlFile& iFile, const pugi::xml_node& iNode,
                          const pugi::xml_attribute& iAttribute) const
{
    // The parser keeps names and values inside its own copy of the text, which starts offset_debug bytes
    // before the element's name: a value's place in it is its place in the file.
    std::ptrdiff_t nodeOffset = iNode.offset_debug();
    // pugixml gives a negative offset when a node has no position in a buffer; there is nothing to
    // count from, so the first line is used.
    if (nodeOffset < 0)
        return 1;
    const char* start = iNode.name() - nodeOffset;
    std::ptrdiff_t offset = iAttribute.value() - start;
    // The value of an absent attribute is an empty string outside the parser's buffer. An offset
    // before the element or past the end of the file shows this, and the element's own line is
    // used instead.
    if (offset < nodeOffset || offset > static_cast<std::ptrdiff_t>(iFile.text.size()))
        return LineOf(iFile, iNode);
    return iFile.lines.GetLine(offset);
}

void CAssetChecker::Report(const CXmlFile& iFile, int iLine, const std::string& iMessage)
{
    mProblems.push_back({(iFile.inAssets ? mPrefix : std::string()) + iFile.path, iLine, iMessage});
}

void CAssetChecker::Report(const CXmlFile& iFile, const pugi::xml_node& iNode, const std::string& iMessage)
{
    Report(iFile, LineOf(iFile, iNode), iMessage);
}

// Loads and parses one file into oFile; true means the document can be walked. A null iSource
// means mSource, which must be open by then. Absence is reported only when iRequired is set, while
// broken XML is reported in either case, so callers can simply stop on false.
bool CAssetChecker::OpenXml(const std::string& iPath, CXmlFile& oFile, bool iRequired, CSource* iSource)
{
    oFile.path = iPath;
    oFile.inAssets = iSource == nullptr;
    std::unique_ptr<CMemoryStream> stream = (iSource ? iSource : mSource.get())->Open(ToWide(iPath));
    if (!stream)
    {
        if (iRequired)
            Report(oFile, 0, "file not found");
        return false;
    }
    // The text is copied because the stream ends with this method, while LineOf needs the size
    // later.
    oFile.text.assign(reinterpret_cast<const char*>(stream->GetData()), stream->GetSize());
    oFile.lines = CXmlLineMap(oFile.text);
    int32_t line = 0;
    std::string message;
    if (ParseXml(oFile.document, oFile.text.data(), oFile.text.size(), line, message))
        return true;
    Report(oFile, line, "XML error: " + message);
    return false;
}

// Runs the passes in the order their tables depend on each other. CheckLevels needs the loader
// screens from CheckApplication, and references in packs and levels need the IDs, texts and
// cursors collected before them. A new pass that fills a table belongs before the passes that look
// things up in it.
std::vector<CAssetProblem> CAssetChecker::Check()
{
    mProblems.clear();
    CQuietPanics quiet;
    // config.xml is read from the root folder itself, because it holds the path from which the
    // assets are then opened.
    CFileSystemSource folder(NormalizeDirPath(ToWide(mRoot), true));
    CConfigMan config(&folder);
    CXmlFile configFile;
    CXmlReadTrace configTrace;
    const bool hasConfig = OpenXml("config.xml", configFile, false, &folder);
    if (hasConfig)
    {
        config.ReadXml(configFile.document.document_element());
        CheckTree(configFile, configTrace, configFile.document.document_element(), "");
    }
    // Without a config.xml the property keeps its default, so the assets are still looked for.
    mSource = CStore::OpenAssets(NormalizeDirPath(config.assetsPath.GetValue(), true));
    // The later passes read through mSource, so there is nothing more to check without it.
    if (!mSource)
    {
        mProblems.push_back({"Assets", 0, "no Assets.zip or Assets/ folder"});
        return mProblems;
    }
    // Set before the first report on an asset, so that messages name the archive or the folder the
    // file really came from.
    mPrefix = mSource->GetKind() == CSource::KindZip ? "Assets.zip/" : "Assets/";

    CheckManifests();
    LoadLocaleTable();
    CheckCursors();
    CheckApplication();
    CheckAnimationLibrary();
    CheckTextStyles();
    CheckPacks("GUI", "gui.xml", false);
    CheckPacks("Locations", "location.xml", true);
    CheckLevels();
    if (hasConfig)
        CheckStartTarget(configFile, config);

    // Groups the problems by file and puts them in line order. Being stable, the sort leaves
    // several problems of one line in the order they were found.
    std::stable_sort(mProblems.begin(), mProblems.end(),
                     [](const CAssetProblem& a, const CAssetProblem& b)
                     { return a.file != b.file ? a.file < b.file : a.line < b.line; });
    return mProblems;
}

// Checks that the level, location and GUI pack named in config.xml exist. A start level "intro",
// for example, needs Levels/intro/level.xml. It runs after the assets are open because PackExists
// looks into mSource.
void CAssetChecker::CheckStartTarget(const CXmlFile& iFile, const CConfigMan& iConfig)
{
    pugi::xml_node element = iFile.document.document_element().child("CONFIG");
    struct CTarget
    {
        // A reference into the CConfigMan passed in, so the table must not outlive the call.
        const CSimpleProperty<std::string>& property;
        const char* top;
        const char* description;
        const char* kind;
    };
    const CTarget targets[] = {{iConfig.startLevel, "Levels", "level.xml", "level"},
                               {iConfig.startLocation, "Locations", "location.xml", "location"},
                               {iConfig.startGUI, "GUI", "gui.xml", "GUI pack"}};
    for (const CTarget& target : targets)
    {
        const std::string& name = target.property.GetValue();
        // Looked up by the property's own name, so the line follows if the attribute is renamed.
        // If the attribute is absent and the name is a default, LineOf falls back to the CONFIG
        // element.
        pugi::xml_attribute attribute = element.attribute(target.property.GetName().c_str());
        if (!name.empty() && !PackExists(target.top, name, target.description))
            Report(iFile, LineOf(iFile, element, attribute),
                   std::string(target.kind) + " " + Quoted(name) + " not found (no " + target.top + "/" +
                       name + "/" + target.description + ")");
    }
}

// Works in three steps whose order matters: collect the declared IDs of all manifests, load the
// resource files, then check the manifest trees. A texture's atlas_id is looked up among the atlas
// IDs, and its entry_index against the entry counts that loading the atlases produced.
void CAssetChecker::CheckManifests()
{
    CResourceMan::RegistryFactories factories = CResourceMan::GetStandardRegistries();
    // Kept for the whole method, because the documents list passed to CheckResourceFiles holds
    // pointers into it.
    std::vector<CXmlFile> files(CResourceMan::RegistryCount);
    std::vector<bool> parsed(CResourceMan::RegistryCount);
    std::vector<std::map<std::string, int>> lines(CResourceMan::RegistryCount);
    for (int i = 0; i < CResourceMan::RegistryCount; ++i)
    {
        parsed[i] = OpenXml(ToNarrow(CResourceMan::kManifestNames[i]), files[i], false);
        if (!parsed[i])
            continue;
        for (pugi::xml_node element : files[i].document.document_element().children())
        {
            const char* id = element.attribute("ID").value();
            if (element.type() != pugi::node_element || !*id)
                continue;
            auto [at, added] = lines[i].emplace(id, LineOf(files[i], element));
            if (!added)
                Report(files[i], element,
                       "duplicate " + std::string(kKindNames[i]) + " ID " + Quoted(id) + " (first at line " +
                           std::to_string(at->second) + ")");
            mDeclared[i].insert(id);
        }
    }
    std::vector<const pugi::xml_document*> documents(CResourceMan::RegistryCount);
    // Null marks a manifest that is absent or did not parse; CheckResourceFiles skips those.
    for (int i = 0; i < CResourceMan::RegistryCount; ++i)
        documents[i] = parsed[i] ? &files[i].document : nullptr;
    CheckResourceFiles(documents, lines);

    for (int i = 0; i < CResourceMan::RegistryCount; ++i)
    {
        if (!parsed[i])
            continue;
        // The readers are not handed the trace, so it has to exist before LoadManifest runs.
        // Created afterwards, it would have seen nothing and each element would look unknown.
        CXmlReadTrace trace;
        // A kind without a factory of its own is read by the base registry. This registry serves
        // only to show which names are read; the files were loaded through another one.
        std::unique_ptr<CResourceRegistry> registry =
            factories[i] ? factories[i]() : std::make_unique<CResourceRegistry>();
        registry->LoadManifest(&files[i].document);
        CheckTree(files[i], trace, files[i].document.document_element(), "");
    }
}

// Loads each declared file with the engine's own load tasks, but on this thread and one after
// another. Besides reporting files that are absent or unreadable, it records the entry count of
// loaded atlases and the emitter names of loaded effects for CheckReference.
void CAssetChecker::CheckResourceFiles(const std::vector<const pugi::xml_document*>& iDocuments,
                                       const std::vector<std::map<std::string, int>>& iLines)
{
    // The decoders the loading thread uses; made here because no application made them.
    CPictureLoader pictures;
    // Both decoders are declared before the resource manager, so they are destroyed after it and
    // its resources.
    CFreeTypeMan freeType;
    // An instance that already exists is used as it is. The end of the method clears only those
    // set here, so that no global pointer is left to a dead local.
    if (!CPictureLoader::Instance())
        CPictureLoader::SetInstance(&pictures);
    if (!CFreeTypeMan::Instance())
    {
        freeType.Init();
        CFreeTypeMan::SetInstance(&freeType);
    }
    // What desktop OpenGL 3.3 devices commonly take; a larger picture is refused as the game would refuse
    // it on most machines.
    SetTextureLimitWithoutDevice(kTextureLimit);
    CResourceMan resources(mSource.get(), mSource.get(), CResourceMan::GetStandardRegistries());
    CResourceMan::SetInstance(&resources);
    resources.PushLoadOnRequest(false);
    // Atlases first: the atlas textures of the textures manifest find them by ID.
    for (int i = 0; i < CResourceMan::RegistryCount; ++i)
        if (iDocuments[i])
            resources.GetRegistry(static_cast<CResourceMan::RegistryIndex>(i))->LoadManifest(iDocuments[i]);
    for (int i = 0; i < CResourceMan::RegistryCount; ++i)
    {
        const std::string manifest = ToNarrow(CResourceMan::kManifestNames[i]);
        CResourceRegistry* registry = resources.GetRegistry(static_cast<CResourceMan::RegistryIndex>(i));
        if (!registry)
            continue;
        for (const CSharedPtr<CResource>& resource : registry->GetResources())
        {
            // A resource that gives no task, or a task of another type, makes the cast null and is
            // skipped.
            std::unique_ptr<CBackgroundTask> task = resource->CreateLoadTask();
            auto* load = dynamic_cast<CResourceLoadTask*>(task.get());
            if (!load)
                continue;
            load->Run();
            auto line = iLines[i].find(resource->GetId());
            int at = line != iLines[i].end() ? line->second : 0;
            const std::string what = std::string(kKindNames[i]) + " " + Quoted(resource->GetId());
            const std::string file = ToNarrow(resource->GetPath());
            // Tables are filled only when neither failure applies. An atlas that did not load
            // therefore has no entry in mAtlasEntries, and CheckReference does not complain about
            // its indexes on top of the real mistake.
            if (load->GetOutcome() == CResourceLoadTask::Outcome::Missing)
                Report(manifest, at, "file " + Quoted(file) + " of " + what + " not found");
            else if (load->GetOutcome() == CResourceLoadTask::Outcome::Refused)
                Report(manifest, at,
                       "file " + Quoted(file) + " of " + what +
                           " is damaged or of a kind the engine does not read");
            else if (auto* atlas = dynamic_cast<CAtlasLoadBackgroundTask*>(load))
                mAtlasEntries[resource->GetId()] = atlas->TakeEntries().size();
            else if (auto* effect = dynamic_cast<CMagicParticleSystemLoadBackgroundTask*>(load))
                if (std::unique_ptr<CMagicEffectData> data = effect->TakeEffect())
                    mEmitters[resource->GetId()] = data->GetEmitterNames();
        }
    }
    // The manager is a local, so the global pointer has to be cleared before it goes out of scope.
    CResourceMan::SetInstance(nullptr);
    SetTextureLimitWithoutDevice(0);
    if (CFreeTypeMan::Instance() == &freeType)
        CFreeTypeMan::SetInstance(nullptr);
    if (CPictureLoader::Instance() == &pictures)
        CPictureLoader::SetInstance(nullptr);
}

// Opens the file twice: OpenXml parses a copy to report an XML error with its line, and the first
// stream, still unread, feeds the table itself if that parse succeeds.
void CAssetChecker::LoadLocaleTable()
{
    std::unique_ptr<CMemoryStream> stream = mSource->Open(u"Locale/localeTable.xml");
    // Remembered apart from the contents, so that CheckReference can tell a missing table from a
    // missing ID.
    mHasLocale = stream != nullptr;
    if (!stream)
        return;
    CXmlFile file;
    if (OpenXml("Locale/localeTable.xml", file, true))
        mLocale->Load(stream.get());
}

// Collects the cursor names for the "cursor" and "default_cursor" attributes. Without the file the
// set stays empty, and each such reference is then reported as undeclared.
void CAssetChecker::CheckCursors()
{
    CXmlFile file;
    if (!OpenXml("Cursors/Cursors.xml", file, false))
        return;
    pugi::xml_node root = file.document.document_element();
    CXmlReadTrace trace;
    CCursorMan::CCursorList list;
    if (!CCursorMan::ReadDescription(root, list))
        Report(file, root, "no LAYER element with the cursors");
    // Cursors without a name are left out, since no attribute could refer to them.
    for (pugi::xml_node element : root.child("LAYER").children())
        if (const char* name = element.attribute("name").value(); *name)
            mCursors.insert(name);
    CheckTree(file, trace, root, "");
}

// Reads the hooks, scripts and loader screens under a trace, and collects the screen names that
// CheckLevels looks up.
void CAssetChecker::CheckApplication()
{
    CXmlFile file;
    if (!OpenXml("Application/Application.xml", file, false))
        return;
    pugi::xml_node root = file.document.document_element();
    CXmlReadTrace trace;
    // The application's own reader needs the whole engine: its parts are read as it reads them.
    CPropertySet hooks;
    // Owns the properties; the set is given bare pointers, so these must stay alive while it
    // reads.
    std::vector<std::unique_ptr<CSimpleProperty<std::string>>> texts;
    for (const char* name : CApplication::GetHookNames())
    {
        texts.push_back(std::make_unique<CSimpleProperty<std::string>>(name, "", ""));
        hooks.Add(texts.back().get());
    }
    hooks.ReadXml(root);
    // The list itself is not used afterwards. Reading it is what makes its elements known to the
    // trace.
    std::vector<CApplication::CScript> scripts;
    pugi::xml_node list = FindChild(root, "SCRIPTS");
    CPack::ReadScriptList(list, "Application", scripts);
    std::map<std::string, int> screens;
    for (pugi::xml_node screen : FindChild(root, "LOADER_SCREENS").children())
    {
        if (screen.type() != pugi::node_element)
            continue;
        CApplication::CLoaderScreenEntry entry = CApplication::ReadLoaderScreenEntry(screen);
        auto [at, added] = screens.emplace(entry.name, LineOf(file, screen));
        if (!added)
            Report(file, screen,
                   "duplicate loader screen " + Quoted(entry.name) + " (first at line " +
                       std::to_string(at->second) + ")");
        // Recorded even when its GUI pack is missing, so a level using the screen does not report
        // the same mistake again.
        mLoaderScreens.insert(entry.name);
        if (!PackExists("GUI", entry.guiPack, "gui.xml"))
            Report(file, screen,
                   "GUI pack " + Quoted(entry.guiPack) + " of loader screen " + Quoted(entry.name) +
                       " not found (no GUI/" + entry.guiPack + "/gui.xml)");
    }
    CheckTree(file, trace, root, "");
    CheckScripts("Application", list, file);
}

// A missing ANIMATIONS element is reported, but the tree is still checked, so misspelled names
// below the root show up too.
void CAssetChecker::CheckAnimationLibrary()
{
    CXmlFile file;
    if (!OpenXml(CAnimationMan::kLibraryPath, file, false))
        return;
    CXmlReadTrace trace;
    CAnimationMan animations;
    if (!animations.LoadLibrary(file.document.document_element()))
        Report(file, file.document.document_element(), "no ANIMATIONS element");
    CheckTree(file, trace, file.document.document_element(), "");
}

// Reports styles that share a name. Styles without a name count as named "", so two of them are
// reported as duplicates as well.
void CAssetChecker::CheckTextStyles()
{
    CXmlFile file;
    if (!OpenXml("Text/TextStyles.xml", file, false))
        return;
    CXmlReadTrace trace;
    CTextStyleTable styles;
    styles.ReadXml(file.document.document_element());
    std::map<std::string, int> names;
    for (pugi::xml_node style : file.document.document_element().children())
    {
        if (style.type() != pugi::node_element)
            continue;
        auto [at, added] = names.emplace(style.attribute("name").value(), LineOf(file, style));
        if (!added)
            Report(file, style,
                   "duplicate text style " + Quoted(at->first) + " (first at line " +
                       std::to_string(at->second) + ")");
    }
    CheckTree(file, trace, file.document.document_element(), "");
}

// Gives the names of the folders directly under iTop, sorted and without repeats, for both kinds
// of asset source.
std::vector<std::u16string> CAssetChecker::ListFolders(const std::string& iTop) const
{
    std::vector<std::u16string> folders;
    // An archive lists no folders; its entries' paths name them.
    if (auto* archive = dynamic_cast<CZipSource*>(mSource.get()))
    {
        const std::u16string top = ToWide(iTop) + u"/";
        for (const std::unique_ptr<CZipEntry>& entry : archive->GetEntries())
        {
            if (entry->fullName.compare(0, top.size(), top) != 0)
                continue;
            // For iTop "GUI" and the entry "GUI/menu/gui.xml" the name starts at 4 and the slash
            // is at 8, which gives "menu". A file lying directly in GUI has no second slash and is
            // passed over.
            size_t slash = entry->fullName.find(u'/', top.size());
            if (slash != std::u16string::npos && slash > top.size())
                folders.push_back(entry->fullName.substr(top.size(), slash - top.size()));
        }
    }
    else
        mSource->ListDirs(ToWide(iTop), folders);
    // A folder appears once for each archive entry below it. unique drops only neighbours, so the
    // sort must come first.
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}

// True if iTop/iName holds the description file. The name has to be a single folder name: a
// separator or ".." would make the path point somewhere else, and an empty name would leave out
// the folder. Both count as not found.
bool CAssetChecker::PackExists(const std::string& iTop, const std::string& iName,
                               const char* iDescription) const
{
    return !iName.empty() && iName.find('/') == std::string::npos && iName.find('\\') == std::string::npos &&
           iName != ".." && mSource->FileExists(ToWide(iTop + "/" + iName + "/" + iDescription));
}

// Checks each pack folder under iTop. The description is required, so a folder without one is
// reported. iLocations chooses the reader and the wording for a refused root.
void CAssetChecker::CheckPacks(const char* iTop, const char* iDescription, bool iLocations)
{
    std::vector<std::u16string> folders = ListFolders(iTop);
    for (const std::u16string& folder : folders)
    {
        const std::string name = ToNarrow(folder);
        const std::string path = std::string(iTop) + "/" + name;
        CXmlFile file;
        if (!OpenXml(path + "/" + iDescription, file, true))
            continue;
        pugi::xml_node root = file.document.document_element();
        // Created before ReadDescription so that it records what the pack asks for.
        CXmlReadTrace trace;
        std::unique_ptr<CPack> pack;
        if (iLocations)
            pack = std::make_unique<CLocationPack>();
        else
            pack = std::make_unique<CGUIPack>();
        if (!pack->ReadDescription(root))
        {
            // The names inside a root the engine refuses are never read: reporting each would bury the one
            // mistake that matters.
            pugi::xml_node location = root.child("LOCATION");
            if (!iLocations)
                Report(file, root, "no GUI element holding a DESKTOP: the pack has no desktop");
            else if (!location)
                Report(file, root, "no LOCATION element: the pack has no location");
            else
                for (pugi::xml_node child : location.children())
                    if (child.type() == pugi::node_element && std::strcmp(child.name(), "LAYER") != 0)
                        Report(file, child,
                               "element " + Quoted(child.name()) +
                                   " in LOCATION: a location holds only LAYER elements, so it is not loaded");
            continue;
        }
        CheckTree(file, trace, root, "");
        CheckScripts(path, FindChild(root, "SCRIPTS"), file);
    }
}

// Checks each level's description and the packs, loader screen and scripts it names.
// CheckApplication must have run first, or each named loader screen would count as undeclared.
void CAssetChecker::CheckLevels()
{
    std::vector<std::u16string> folders = ListFolders("Levels");
    for (const std::u16string& folder : folders)
    {
        const std::string path = "Levels/" + ToNarrow(folder);
        CXmlFile file;
        if (!OpenXml(path + "/level.xml", file, true))
            continue;
        pugi::xml_node root = file.document.document_element();
        CXmlReadTrace trace;
        {
            // The level lives only for the read. The checks below need the document and the trace,
            // not the level.
            CLevelMan level;
            level.ReadDescription(root);
        }
        std::set<std::string> locations;
        for (pugi::xml_node location : root.child("LOCATIONS").children("LOCATION"))
        {
            std::string name = location.attribute("name").value();
            // Added before the existence test, so a start location whose folder is missing is
            // reported once, as missing, and not also as absent from the level.
            locations.insert(name);
            if (!PackExists("Locations", name, "location.xml"))
                Report(file, location,
                       "location " + Quoted(name) + " not found (no Locations/" + name + "/location.xml)");
        }
        for (pugi::xml_node gui : root.child("GUIS").children())
        {
            std::string name = gui.attribute("name").value();
            if (gui.type() == pugi::node_element && !PackExists("GUI", name, "gui.xml"))
                Report(file, gui, "GUI pack " + Quoted(name) + " not found (no GUI/" + name + "/gui.xml)");
        }
        // A level without the attribute is accepted, but an empty value is looked up like any
        // other name.
        if (pugi::xml_attribute start = root.attribute("start_location");
            start && !locations.count(start.value()))
            Report(file, LineOf(file, root, start),
                   "start location " + Quoted(start.value()) + " is not one of the level's locations");
        if (pugi::xml_attribute screen = root.attribute("loader_screen");
            screen && *screen.value() && !mLoaderScreens.count(screen.value()))
            Report(file, LineOf(file, root, screen),
                   "loader screen " + Quoted(screen.value()) +
                       " is not declared in Application/Application.xml");
        CheckTree(file, trace, root, "");
        CheckScripts(path, root.child("SCRIPTS"), file);
    }
}

// Compiles each named script of the list from iFolder/Scripts. Missing scripts are reported in the
// file that lists them, syntax errors in the script itself at the line Lua gives. A null list has
// no children, so callers pass the result of a failed search as it is.
void CAssetChecker::CheckScripts(const std::string& iFolder, const pugi::xml_node& iList,
                                 const CXmlFile& iFile)
{
    for (pugi::xml_node script : iList.children())
    {
        if (script.type() != pugi::node_element)
            continue;
        const std::string name = script.attribute("name").value();
        if (name.empty())
            continue;
        const std::string path = iFolder + "/Scripts/" + name;
        // A name with a separator or ".." gives a null stream without opening anything, and ends
        // in the same "not found" report as a missing script.
        std::unique_ptr<CMemoryStream> stream =
            name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != ".."
                ? mSource->Open(ToWide(path))
                : nullptr;
        if (!stream)
        {
            Report(iFile, script, "script " + Quoted(name) + " not found (no " + path + ")");
            continue;
        }
        std::string text(reinterpret_cast<const char*>(stream->GetData()), stream->GetSize());
        int line = 0;
        std::string message;
        if (!mLua->Check(text, line, message))
            Report(path, line, "Lua syntax error: " + message);
    }
}

// Walks the tree from iElement down and reports unknown elements, repeated names and, through
// CheckAttributes, bad attributes. iPath is the chain of "name" values above, so a button "ok" in
// a panel "menu" is called "menu/ok" in messages; unnamed elements add nothing to it.
void CAssetChecker::CheckTree(const CXmlFile& iFile, const CXmlReadTrace& iTrace,
                              const pugi::xml_node& iElement, const std::string& iPath)
{
    std::string path = iPath;
    if (const char* name = iElement.attribute("name").value(); *name)
        path = path.empty() ? name : path + "/" + name;
    // With no name so far on the path, the tag stands in, so a message is never left without a
    // place.
    CheckAttributes(iFile, iTrace, iElement, path.empty() ? iElement.name() : path);

    // Local to one parent: the same name under two different parents is no duplicate.
    std::map<std::string, int> names;
    for (pugi::xml_node child = iElement.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        // An unread element with nothing read below it is unknown. It is reported once and its
        // subtree is skipped, as the contents would only repeat the same mistake.
        if (!iTrace.WasRead(child) && !HasReadDescendant(iTrace, child))
        {
            // Suggestions come from the names asked for under this parent, plus the object tags,
            // which are creatable by tag and so need not have been asked for one by one.
            std::vector<std::string> known = iTrace.GetChildNames(iElement);
            for (const CObjectKind& kind : GetObjectKinds())
                if (kind.creatableByTag && kind.create)
                    known.push_back(kind.typeName);
            Report(iFile, child,
                   "unknown element " + Quoted(child.name()) + " in " + iElement.name() +
                       Suggestion(child.name(), known));
            continue;
        }
        // Objects find their children, and scripts their animations, by name: a repeated one is dropped
        // (a repeated animation renamed), so the second is never found.
        const bool animation = std::strcmp(iElement.name(), "ANIMATIONS") == 0;
        if (IsObjectElement(child) || animation)
        {
            const char* name = child.attribute("name").value();
            // Unnamed children go into the map too, but the test on *name keeps them from being
            // reported.
            auto [at, added] = names.emplace(name, LineOf(iFile, child));
            if (*name && !added)
                Report(iFile, child,
                       std::string(animation ? "duplicate animation name " : "duplicate name ") +
                           Quoted(name) + " among the " + (animation ? "animations" : "children") + " of " +
                           (path.empty() ? std::string(iElement.name()) : path) + " (first at line " +
                           std::to_string(at->second) + ")");
        }
        CheckTree(iFile, iTrace, child, path);
    }
}

// An attribute no reader asked for is reported and not looked at further. A known one is treated
// as Lua if it starts with "on_"; otherwise a non-empty value is checked as a possible reference.
// An empty value names nothing.
void CAssetChecker::CheckAttributes(const CXmlFile& iFile, const CXmlReadTrace& iTrace,
                                    const pugi::xml_node& iElement, const std::string& iPath)
{
    const std::vector<std::string>& known = iTrace.GetAttributeNames(iElement);
    for (pugi::xml_attribute attribute : iElement.attributes())
    {
        const std::string name = attribute.name();
        if (std::find(known.begin(), known.end(), name) == known.end())
        {
            Report(iFile, LineOf(iFile, iElement, attribute),
                   "unknown attribute " + Quoted(name) + " on " + iElement.name() + Suggestion(name, known));
            continue;
        }
        if (name.rfind("on_", 0) == 0)
            CheckHandler(iFile, iElement, attribute, iPath);
        else if (*attribute.value())
            CheckReference(iFile, iElement, attribute);
    }
}

// Only compiles the handler, without running it.
void CAssetChecker::CheckHandler(const CXmlFile& iFile, const pugi::xml_node& iElement,
                                 const pugi::xml_attribute& iAttribute, const std::string& iPath)
{
    std::string text = iAttribute.value();
    // The object's ID takes the place of the first "{0}" when the handler runs.
    if (size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, "0");
    int line = 0;
    std::string message;
    if (mLua->Check(text, line, message))
        return;
    Report(iFile, LineOf(iFile, iElement, iAttribute) + line - 1,
           "Lua syntax error in handler " + Quoted(iAttribute.name()) + " of " + iPath + ": " + message);
}

// Decides from the attribute's name, and for some from the element's tag, which table the value
// belongs to. The first matching branch wins, so a new rule must stand before any broader one that
// would also match. Names that match none are not checked.
void CAssetChecker::CheckReference(const CXmlFile& iFile, const pugi::xml_node& iElement,
                                   const pugi::xml_attribute& iAttribute)
{
    const std::string name = iAttribute.name();
    const std::string value = iAttribute.value();
    const int line = LineOf(iFile, iElement, iAttribute);
    const std::string tag = iElement.name();
    // Looks the value up among the IDs of one manifest; the branches below differ only in the
    // registry they pass.
    auto declared = [&](CResourceMan::RegistryIndex iIndex)
    {
        if (!mDeclared[iIndex].count(value))
            Report(iFile, line,
                   std::string(kKindNames[iIndex]) + " " + Quoted(value) + " is not declared in " +
                       ToNarrow(CResourceMan::kManifestNames[iIndex]));
    };
    // The same rule the resource manager's prefetch uses: any attribute ending in "texture" names one.
    if (EndsWith(name, "texture"))
        declared(CResourceMan::TextureRegistry);
    else if (name == "font" || EndsWith(name, "_font") || EndsWith(name, "font_id"))
        declared(CResourceMan::FontRegistry);
    else if (name == "particle_system")
        declared(CResourceMan::ParticleSystemRegistry);
    else if (name == "emitter")
    {
        // The emitter is checked only if its effect was loaded. An unknown effect is already
        // reported through its particle_system attribute, and a damaged one through its manifest.
        auto emitters = mEmitters.find(iElement.attribute("particle_system").value());
        if (emitters != mEmitters.end() &&
            std::find(emitters->second.begin(), emitters->second.end(), value) == emitters->second.end())
            Report(iFile, line,
                   "effect " + Quoted(emitters->first) + " has no emitter " + Quoted(value) +
                       Suggestion(value, emitters->second));
    }
    else if (tag == "SOUND" && name == "data")
        declared(CResourceMan::SoundDataRegistry);
    else if (tag == "ATLAS_TEXTURE" && name == "atlas_id")
        declared(CResourceMan::AtlasRegistry);
    else if (tag == "ATLAS_TEXTURE" && name == "entry_index")
    {
        int32_t index = 0;
        // Entries count from 0, so an atlas with 4 entries takes 0 to 3 and an index of 4 is
        // reported. The sign is tested before the cast, which would turn -1 into a huge number. A
        // value that is not a number passes without a report here.
        auto entries = mAtlasEntries.find(iElement.attribute("atlas_id").value());
        if (entries != mAtlasEntries.end() && ReadIntText(value.c_str(), index) &&
            (index < 0 || static_cast<size_t>(index) >= entries->second))
            Report(iFile, line,
                   "atlas " + Quoted(entries->first) + " has no entry " + value + " (it has " +
                       std::to_string(entries->second) + ")");
    }
    else if (EndsWith(name, "text_id"))
    {
        if (!mHasLocale)
            Report(iFile, line, "text ID " + Quoted(value) + " used, but there is no Locale/localeTable.xml");
        else if (!mLocale->HasText(value))
            Report(iFile, line, "text ID " + Quoted(value) + " is missing from the locale table");
    }
    else if (name == "cursor" || name == "default_cursor")
    {
        if (!mCursors.count(value))
            Report(iFile, line, "cursor " + Quoted(value) + " is not declared in Cursors/Cursors.xml");
    }
    else if (EndsWith(name, "system_cursor"))
    {
        // A single file name is expected, so a value with a slash is reported without looking for
        // the file.
        if (value.find('/') != std::string::npos || !mSource->FileExists(ToWide("SystemCursors/" + value)))
            Report(iFile, line, "system cursor file " + Quoted("SystemCursors/" + value) + " not found");
    }
    else if (tag == "OFFSET" && name == "animation")
    {
        // The parts a composite plays are the animations declared beside its offsets.
        pugi::xml_node animations = iElement.parent().parent().child("ANIMATIONS");
        bool found = false;
        for (pugi::xml_node animation : animations.children())
            found = found || value == animation.attribute("name").value();
        if (!found)
            Report(iFile, line, "animation " + Quoted(value) + " is not declared in this composite");
    }
}

// Puts each problem on a line of its own; an empty list gives an empty text.
std::string CAssetChecker::ToText(const std::vector<CAssetProblem>& iProblems)
{
    std::string text;
    for (const CAssetProblem& problem : iProblems)
        text += problem.ToText() + "\n";
    return text;
}

namespace
{

std::string JsonString(const std::string& iText)
{
    std::string out = "\"";
    // Unsigned on purpose: where char is signed, the bytes of UTF-8 sequences would be negative
    // and be taken for control characters.
    for (unsigned char c : iText)
    {
        if (c == '"' || c == '\\')
            out += '\\', out += static_cast<char>(c);
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20)
        {
            // Holds the six characters of the escape and the closing zero.
            char buffer[8];
            std::snprintf(buffer, sizeof(buffer), "\\u%04x", c);
            out += buffer;
        }
        else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

} // namespace

// Gives one array with an object per problem, in the order of the list. No problems give "[]" and
// a line break, which is still valid JSON.
std::string CAssetChecker::ToJson(const std::vector<CAssetProblem>& iProblems)
{
    std::string text = "[";
    for (size_t i = 0; i < iProblems.size(); ++i)
    {
        const CAssetProblem& problem = iProblems[i];
        // The separator goes before each object but the first, so no comma is left at the end.
        text += (i ? ",\n " : "") + std::string("{\"file\": ") + JsonString(problem.file) +
                ", \"line\": " + std::to_string(problem.line) +
                ", \"message\": " + JsonString(problem.message) + "}";
    }
    return text + "]\n";
}

} // namespace Engine
