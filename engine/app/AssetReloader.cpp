/*
 * Takes the paths of changed asset files and swaps what the running game holds for what is now on
 * disk. The batch Apply hands its paths one by one to the single-file Apply, which chooses the
 * picture, pack or script route by folder depth, file name and extension. Each route tries the new
 * content on the side first, by decoding, parsing or a syntax check, and only then touches live
 * objects, so a file with mistakes ends in a report. The managers are fetched through Instance()
 * on each call; a route whose manager does not exist returns false without a message.
 */
#include "app/AssetReloader.h"

#include <algorithm>
#include <cstdio>
#include <pugixml.hpp>

#include "app/Application.h"
#include "app/XmlLineMap.h"
#include "core/XmlAttribute.h"
#include "game/GUIPack.h"
#include "game/LevelMan.h"
#include "game/LocationPack.h"
#include "gui/GUIMan.h"
#include "platform/TextConversion.h"
#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"
#include "resources/ResourceMan.h"
#include "scene/GameObject.h"
#include "script/LuaMan.h"
#include "script/LuaSyntaxCheck.h"
#include "storage/Store.h"

namespace Engine
{

namespace
{

// The tail after the last slash is added even when it is empty, so the result has at least one
// element and callers may use back(). "GUI/Main/gui.xml" gives three parts, "GUI/" gives "GUI" and
// "".
std::vector<std::string> SplitPath(const std::string& iPath)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t slash; (slash = iPath.find('/', start)) != std::string::npos; start = slash + 1)
        parts.push_back(iPath.substr(start, slash - start));
    parts.push_back(iPath.substr(start));
    return parts;
}

// "Photo.PNG" gives "png"; a name without a dot, or ending in one, gives an empty string. Only A
// to Z are shifted by 32, so the result does not depend on the C locale and the other bytes of a
// UTF-8 name stay as they are.
std::string LowerExtension(const std::string& iName)
{
    size_t dot = iName.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : iName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char iChar)
                   { return static_cast<char>(iChar >= 'A' && iChar <= 'Z' ? iChar + 32 : iChar); });
    return extension;
}

// The comparison is exact, including case and extension: the lists must hold bare file names such
// as "main.lua" for a script to be found.
bool Lists(const std::vector<CApplication::CScript>& iScripts, const std::string& iName)
{
    return std::any_of(iScripts.begin(), iScripts.end(),
                       [&](const CApplication::CScript& iScript) { return iScript.name == iName; });
}

// Null means there is no store, no assets source or no such file. An empty stream is not null, so
// callers go on to their own check of the content.
std::unique_ptr<CMemoryStream> OpenAsset(const std::string& iPath)
{
    CSource* assets = CStore::Instance() ? CStore::Instance()->GetAssetsSource() : nullptr;
    if (!assets)
        return nullptr;
    if (std::unique_ptr<CMemoryStream> stream = assets->Open(ToWide(iPath)))
        return stream;
    // A file emptied (an editor half way through saving it) is read as what it is, not as gone.
    return assets->FileExists(ToWide(iPath)) ? std::make_unique<CMemoryStream>() : nullptr;
}

} // namespace

CAssetReloader::CAssetReloader(std::string iReportFolder) : mReportFolder(std::move(iReportFolder)) {}

// Paths are taken in the order given, and the result of each is ignored, so one file that fails
// does not keep the rest from being taken up.
void CAssetReloader::Apply(const std::vector<CAssetWatcher::CChange>& iChanges)
{
    for (const CAssetWatcher::CChange& change : iChanges)
        if (change.kind != CAssetWatcher::Removed)
            Apply(change.path);
}

// Folder and description names must match exactly, while extensions match in either case. Whatever
// fits no route, such as another XML file, returns false without a report.
bool CAssetReloader::Apply(const std::string& iPath)
{
    std::vector<std::string> parts = SplitPath(iPath);
    std::string extension = LowerExtension(parts.back());
    // "Locations/Harbour/location.xml" has three parts and reloads the folder "Locations/Harbour";
    // the same file name one folder deeper does not match.
    if (parts.size() == 3 && parts[0] == "Locations" && parts[2] == "location.xml")
        return ReloadPack(iPath, parts[0] + "/" + parts[1], true);
    if (parts.size() == 3 && parts[0] == "GUI" && parts[2] == "gui.xml")
        return ReloadPack(iPath, parts[0] + "/" + parts[1], false);
    if (extension == "lua")
        return RunScript(iPath, parts);
    if (extension == "png" || extension == "jpg" || extension == "jpeg" || extension == "bmp" ||
        extension == "tga")
        return ReloadPicture(iPath);
    return false;
}

bool CAssetReloader::ReloadPicture(const std::string& iPath)
{
    CResourceMan* resources = CResourceMan::Instance();
    const CPictureLoader* loader = CPictureLoader::Instance();
    std::unique_ptr<CMemoryStream> stream = OpenAsset(iPath);
    if (!resources || !loader || !stream)
        return false;
    // Decoded once here first: a picture that no longer decodes must not take the old pixels with it.
    if (!loader->LoadPicture(*stream))
    {
        // A picture has no lines; 1 is given to keep the FILE:LINE form of the other reports.
        Report(iPath, 1, "the picture cannot be decoded (PNG, JPEG, BMP or TGA expected)");
        return false;
    }
    // The picture decoded above was only a trial and is dropped; the resource manager gets the
    // path. A result of 0 counts as nothing having been reloaded, so no line is printed for it.
    if (resources->ReloadFile(ToWide(iPath)) == 0)
        return false;
    Reloaded(iPath);
    return true;
}

// Success is judged by identity: the folder's pack is looked up before and after the reload, and
// the same pointer both times means that no new pack took its place.
bool CAssetReloader::ReloadPack(const std::string& iPath, const std::string& iFolder, bool iLocation)
{
    CLevelMan* level = CLevelMan::Instance();
    CGUIMan* gui = CGUIMan::Instance();
    // The casts give both branches the common type CPack*. A missing manager counts the same as a
    // pack that is not loaded.
    CPack* old = iLocation ? static_cast<CPack*>(level ? level->FindPackByFolder(iFolder) : nullptr)
                           : static_cast<CPack*>(gui ? gui->FindPackByFolder(iFolder) : nullptr);
    // A pack the game has not loaded is read as it is whenever the game loads it.
    if (!old)
        return false;
    std::unique_ptr<CMemoryStream> stream = OpenAsset(iPath);
    if (!stream)
        return false;
    pugi::xml_document document;
    int32_t line;
    std::string message;
    // Parsing here first yields the line and message for the report and keeps XML that does not
    // parse from reaching the reload. The document and stream must live on, as the root element's
    // line is worked out from them further down.
    if (!ParseXml(document, stream->GetData(), stream->GetSize(), line, message))
    {
        Report(iPath, line, message);
        return false;
    }
    // The manager used here cannot be null, because old was found through it. From here on old is
    // only compared and passed on, not dereferenced.
    if (iLocation)
        level->ReloadLocationPack(iFolder);
    else
        gui->ReloadPack(iFolder);
    CPack* now = iLocation ? static_cast<CPack*>(level->FindPackByFolder(iFolder))
                           : static_cast<CPack*>(gui->FindPackByFolder(iFolder));
    // The level follows its GUI packs (a saved state records them).
    if (!iLocation && now && now != old && level)
        level->ReplaceGUIPack(static_cast<CGUIPack*>(old), static_cast<CGUIPack*>(now));
    // XML that parses can still hold nothing the pack's reader accepts. The root element's byte
    // offset is turned into a line by counting in the same bytes that were parsed.
    if (now == old)
    {
        // Reported where the description's root element starts.
        int32_t rootLine =
            CXmlLineMap(std::string_view(reinterpret_cast<const char*>(stream->GetData()), stream->GetSize()))
                .GetLine(document.document_element().offset_debug());
        Report(iPath, rootLine,
               iLocation ? "no location could be read from the description"
                         : "no GUI desktop could be read from the description");
        return false;
    }
    Reloaded(iPath);
    return true;
}

// The script's place in the tree decides whose list must name it: "Application/Scripts/a.lua" has
// three parts, while level, location and GUI scripts have four, as in "GUI/Main/Scripts/a.lua".
bool CAssetReloader::RunScript(const std::string& iPath, const std::vector<std::string>& iParts)
{
    CLuaMan* lua = CLuaMan::Instance();
    // The size test must come before the index: with a single part, size() - 2 would wrap around
    // to a huge unsigned number.
    if (!lua || iParts.size() < 3 || iParts[iParts.size() - 2] != "Scripts")
        return false;
    const std::string& name = iParts.back();
    // Only a script the game runs is run again: one its application description, its level or one of
    // its loaded packs lists.
    bool listed = false;
    CApplication* application = CApplication::Instance();
    CLevelMan* level = CLevelMan::Instance();
    CGUIMan* gui = CGUIMan::Instance();
    if (iParts.size() == 3 && iParts[0] == "Application")
        listed = application && Lists(application->GetScripts(), name);
    else if (iParts.size() == 4 && iParts[0] == "Levels")
        listed = level && Lists(level->GetScripts(), name);
    else if (iParts.size() == 4 && (iParts[0] == "Locations" || iParts[0] == "GUI"))
    {
        std::string folder = iParts[0] + "/" + iParts[1];
        CPack* pack = iParts[0] == "Locations"
                          ? static_cast<CPack*>(level ? level->FindPackByFolder(folder) : nullptr)
                          : static_cast<CPack*>(gui ? gui->FindPackByFolder(folder) : nullptr);
        listed = pack && Lists(pack->GetScripts(), name);
    }
    if (!listed)
        return false;
    std::unique_ptr<CMemoryStream> stream = OpenAsset(iPath);
    if (!stream)
        return false;
    // The text is built from pointer and size, because the stream's bytes need not end in a zero.
    CApplication::CScript script{
        name, std::string(reinterpret_cast<const char*>(stream->GetData()), stream->GetSize())};
    int line = 0;
    std::string message;
    // Compiling without running finds syntax errors before any statement of the new text has
    // changed the Lua state.
    if (!CLuaSyntaxCheck().Check(script.text, line, message))
    {
        Report(iPath, line, message);
        return false;
    }
    // Printed before the run, so it comes ahead of the script's own output. It says that the file
    // was taken up, not that the script ran without errors.
    Reloaded(iPath);
    // The script runs on top of the present Lua state; nothing here undoes what its earlier run
    // set up.
    lua->RunScripts({script});
    return true;
}

// Call this only while the old content is still in place, since the text promises so. With the
// report folder "Assets", a line starts like "Assets/GUI/Main/gui.xml:12: ".
void CAssetReloader::Report(const std::string& iPath, int32_t iLine, const std::string& iMessage) const
{
    std::fprintf(stderr, "%s:%d: %s; the game keeps what it had\n", ReportName(iPath).c_str(), iLine,
                 iMessage.c_str());
    std::fflush(stderr);
}

void CAssetReloader::Reloaded(const std::string& iPath) const
{
    // Printed as it happens: whoever watches the game's output waits for these lines.
    std::printf("reloaded %s\n", ReportName(iPath).c_str());
    // Standard output is usually block-buffered when it goes to a pipe, so without the flush the
    // line could sit there unseen.
    std::fflush(stdout);
}

} // namespace Engine
