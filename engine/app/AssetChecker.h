#pragma once
// Reads every description, manifest and script of a game with the engine's own readers, without a
// window, and lists what a game maker got wrong: XML that does not parse, names no reader knows,
// references to what is not declared or not there, damaged resource files, repeated names, Lua that does
// not compile and text IDs the locale table lacks.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/AssetProblem.h"
#include "app/XmlLineMap.h"

namespace pugi
{
class xml_attribute;
class xml_document;
class xml_node;
} // namespace pugi

namespace Engine
{

class CConfigMan;
class CLocaleTable;
class CLuaSyntaxCheck;
class CSource;
class CXmlReadTrace;

class CAssetChecker
{
public:
    // iRoot: the game's folder, holding Assets.zip or Assets/.
    explicit CAssetChecker(std::string iRoot);
    ~CAssetChecker();
    CAssetChecker(const CAssetChecker&) = delete;
    CAssetChecker& operator=(const CAssetChecker&) = delete;

    // Everything found, by file and then line. The readers' own panics are kept quiet meanwhile: the
    // panic capture is taken for the check and cleared afterwards.
    std::vector<CAssetProblem> Check();

    // One problem a line.
    static std::string ToText(const std::vector<CAssetProblem>& iProblems);
    // A JSON array of {"file", "line", "message"} objects.
    static std::string ToJson(const std::vector<CAssetProblem>& iProblems);

private:
    struct CXmlFile;

    // Reads and parses a file of the assets (or of iSource), reporting what keeps it from parsing.
    bool OpenXml(const std::string& iPath, CXmlFile& oFile, bool iRequired, CSource* iSource = nullptr);
    void Report(const std::string& iPath, int iLine, const std::string& iMessage);
    void Report(const CXmlFile& iFile, int iLine, const std::string& iMessage);
    void Report(const CXmlFile& iFile, const pugi::xml_node& iNode, const std::string& iMessage);
    int LineOf(const CXmlFile& iFile, const pugi::xml_node& iNode) const;
    int LineOf(const CXmlFile& iFile, const pugi::xml_node& iNode,
               const pugi::xml_attribute& iAttribute) const;

    void CheckStartTarget(const CXmlFile& iFile, const CConfigMan& iConfig);
    void CheckManifests();
    // Decodes every declared resource's file with the engine's load tasks.
    void CheckResourceFiles(const std::vector<const pugi::xml_document*>& iDocuments,
                            const std::vector<std::map<std::string, int>>& iLines);
    void LoadLocaleTable();
    void CheckCursors();
    void CheckApplication();
    void CheckAnimationLibrary();
    void CheckTextStyles();
    void CheckPacks(const char* iTop, const char* iDescription, bool iLocations);
    void CheckLevels();
    void CheckScripts(const std::string& iFolder, const pugi::xml_node& iList, const CXmlFile& iFile);

    // The names readers did not ask for, the handlers, references and repeated names of a whole tree.
    void CheckTree(const CXmlFile& iFile, const CXmlReadTrace& iTrace, const pugi::xml_node& iElement,
                   const std::string& iPath);
    void CheckAttributes(const CXmlFile& iFile, const CXmlReadTrace& iTrace, const pugi::xml_node& iElement,
                         const std::string& iPath);
    void CheckReference(const CXmlFile& iFile, const pugi::xml_node& iElement,
                        const pugi::xml_attribute& iAttribute);
    void CheckHandler(const CXmlFile& iFile, const pugi::xml_node& iElement,
                      const pugi::xml_attribute& iAttribute, const std::string& iPath);
    // The folders directly inside a top folder of the assets, sorted.
    std::vector<std::u16string> ListFolders(const std::string& iTop) const;
    bool PackExists(const std::string& iTop, const std::string& iName, const char* iDescription) const;

    std::string mRoot;
    std::unique_ptr<CSource> mSource;
    // What paths in reports start with: the assets folder or archive relative to the game's folder.
    std::string mPrefix;
    std::vector<CAssetProblem> mProblems;
    std::unique_ptr<CLuaSyntaxCheck> mLua;
    std::unique_ptr<CLocaleTable> mLocale;
    bool mHasLocale = false;
    // Declared IDs by manifest (in the resource manager's registry order).
    std::vector<std::set<std::string>> mDeclared;
    std::map<std::string, size_t> mAtlasEntries;
    // The emitter names of every effect whose file could be read, by effect ID.
    std::map<std::string, std::vector<std::string>> mEmitters;
    std::set<std::string> mCursors;
    std::set<std::string> mLoaderScreens;
};

} // namespace Engine
