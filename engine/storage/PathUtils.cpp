/*
 * Turns path text into a form the sources can use and decides which names may become paths.
 * CheckSafeSubfolder strips the top folder and hands the rest to CheckSafeName, which converts it
 * and applies IsSafeName, itself built on IsSafeRelativePath; a refusal ends in ReportRefusedName.
 * The checks look at the text alone, never at the disk, and no state is kept between calls.
 */
#include "storage/PathUtils.h"

#include "core/Format.h"
#include "core/Panic.h"
#include "platform/TextConversion.h"
#include "storage/Source.h"

namespace Engine
{

std::u16string NormalizeDirPath(std::u16string_view iPath, bool iTrailingSlash)
{
    std::u16string path(iPath);
    for (char16_t& c : path)
        if (c == u'\\')
            c = u'/';
    // An empty path stays empty even when a slash is wanted: a lone "/" would turn the working
    // directory into the root.
    if (path.empty())
        return path;
    if (iTrailingSlash)
    {
        if (path.back() != u'/')
            path += u'/';
    }
    else if (path.back() == u'/')
    {
        path.pop_back();
    }
    return path;
}

std::u16string GetFileExtension(std::u16string_view iName)
{
    size_t dot = iName.rfind(u'.');
    if (dot == std::u16string_view::npos)
        return std::u16string();
    return std::u16string(iName.substr(dot + 1));
}

bool ListFilesWithExtensions(const std::u16string& iExtensions, CSource& iSource,
                             const std::u16string& iDirectory, std::vector<std::u16string>& oNames)
{
    oNames.clear();
    std::vector<std::u16string> extensions;
    size_t start = 0;
    // With "png|jpg" the first pass takes 0 to 3, the second 4 to 7, and start then becomes 8,
    // past the size of 7. Empty pieces are skipped, so "png|" asks for "png" alone.
    while (start <= iExtensions.size())
    {
        size_t bar = iExtensions.find(u'|', start);
        if (bar == std::u16string::npos)
            bar = iExtensions.size();
        if (bar > start)
            extensions.push_back(iExtensions.substr(start, bar - start));
        start = bar + 1;
    }
    if (extensions.empty())
        return true;
    std::vector<std::u16string> names;
    if (!iSource.ListFiles(iDirectory, names))
        return false;
    for (const std::u16string& name : names)
    {
        std::u16string extension = GetFileExtension(name);
        for (const std::u16string& wanted : extensions)
        {
            // The comparison is exact: "PNG" does not match "png".
            if (extension == wanted)
            {
                oNames.push_back(name);
                break;
            }
        }
    }
    return true;
}

bool IsSafeRelativePath(std::u16string_view iPath)
{
    if (!iPath.empty() && iPath.front() == u'/')
        return false;
    for (char16_t c : iPath)
        if (c < 0x20 || c == 0x7F || c == u'\\')
            return false;
    size_t start = 0;
    // Whole segments are compared, so "a/../b" is refused while "a/..b" passes. An empty path
    // passes here; IsSafeName is what refuses it.
    while (start <= iPath.size())
    {
        size_t slash = iPath.find(u'/', start);
        if (slash == std::u16string_view::npos)
            slash = iPath.size();
        if (iPath.substr(start, slash - start) == u"..")
            return false;
        start = slash + 1;
    }
    return true;
}

bool IsSafeName(std::u16string_view iName)
{
    return !iName.empty() && iName != u"." && iName.find(u'/') == std::u16string_view::npos &&
           IsSafeRelativePath(iName);
}

namespace
{

void ReportRefusedName(std::string_view iName, const char* iWhat, const char* iModule)
{
    // The report is one line: control characters in the name are shown as escapes.
    std::string shown;
    for (char c : iName)
    {
        // Where char is signed, UTF-8 bytes above 0x7F are negative and would be escaped as
        // control characters without this cast.
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            shown += Format("\\x%02X", unsigned(byte));
        else
            shown += c;
    }
    Panic(Format("Refused %s name \"%s\": a single name is expected, not a path", iWhat, shown.c_str()),
          iModule, __LINE__);
}

} // namespace

bool CheckSafeName(std::string_view iName, const char* iWhat, const char* iModule)
{
    if (IsSafeName(ToWide(iName)))
        return true;
    ReportRefusedName(iName, iWhat, iModule);
    return false;
}

bool CheckSafeSubfolder(std::string_view iFolder, std::string_view iTop, const char* iWhat,
                        const char* iModule)
{
    // With iTop "Packs", "Packs/Base" leaves "Base", while "PacksOld" fails on the "O" where the
    // slash must be. The length test goes first so that the index iTop.size() exists.
    if (iFolder.size() > iTop.size() && iFolder.substr(0, iTop.size()) == iTop && iFolder[iTop.size()] == '/')
        return CheckSafeName(iFolder.substr(iTop.size() + 1), iWhat, iModule);
    ReportRefusedName(iFolder, iWhat, iModule);
    return false;
}

} // namespace Engine
