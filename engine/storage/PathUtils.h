#pragma once
// Path helpers shared by every source: folder normalisation, extensions, checks of names that become paths.

#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class CSource;

// "\" becomes "/"; a non-empty path then ends with exactly one added "/" or loses one trailing "/".
std::u16string NormalizeDirPath(std::u16string_view iPath, bool iTrailingSlash);
// The part after the last "."; empty without one.
std::u16string GetFileExtension(std::u16string_view iName);
// Lists the files in iDirectory of iSource whose extension is one of "png|jpg"-style iExtensions.
bool ListFilesWithExtensions(const std::u16string& iExtensions, CSource& iSource,
                             const std::u16string& iDirectory, std::vector<std::u16string>& oNames);

// A relative name that stays below a root: not absolute, no ".." segment, no backslash, no NUL or other
// control character.
bool IsSafeRelativePath(std::u16string_view iPath);
// A single name (a save, a profile folder): a safe relative path without any "/" and not "." or "..".
bool IsSafeName(std::u16string_view iName);
// The same check for a UTF-8 name given by a description or a script (a level, a pack, a script file).
// A refused name is reported with a panic from iModule that says what it was to name (iWhat) and shows it.
bool CheckSafeName(std::string_view iName, const char* iWhat, const char* iModule);
// A folder built as iTop + "/" + name: the name part must pass CheckSafeName; a folder outside iTop is
// refused the same way.
bool CheckSafeSubfolder(std::string_view iFolder, std::string_view iTop, const char* iWhat,
                        const char* iModule);

} // namespace Engine
