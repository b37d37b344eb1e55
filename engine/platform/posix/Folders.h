#pragma once
// Where things live on this system: the executable's folder and the per-user data folder.

#include <string>

namespace Engine
{

// The folder of the running executable, with a trailing "/".
std::string GetExecutableFolder();
// $XDG_DATA_HOME, else ~/.local/share, created if missing; empty when neither can be had.
std::string GetUserDataFolder();
// Creates a folder and its missing parents.
bool CreateFolders(const std::string& iPath);

} // namespace Engine
