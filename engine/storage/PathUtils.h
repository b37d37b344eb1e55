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
bool ListFilesWithExtensions(const std::u16string& iExtensions, CSource& iSource, const std::u16string& iDirectory,
                             std::vector<std::u16string>& oNames);

// A relative name that stays below a root: not absolute, no ".." segment, no backslash, no NUL or other
// control character.
bool IsSafeRelativePath(std::u16string_view iPath);
// A single name (a save, a profile folder): a safe relative path without any "/" and not "." or "..".
bool IsSafeName(std::u16string_view iName);

} // namespace Engine
