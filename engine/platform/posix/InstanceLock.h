#pragma once
// Keeps a second copy of the game from running: an exclusive lock on a file in the runtime folder.

#include <memory>
#include <string>

namespace Engine
{

class CInstanceLock
{
public:
    // None when another process holds the lock (or the lock file cannot be opened).
    static std::unique_ptr<CInstanceLock> Acquire(const std::string& iName);
    ~CInstanceLock();

    // $XDG_RUNTIME_DIR/<name>.lock, else the temporary folder with the user id in the name.
    static std::string LockPath(const std::string& iName);

private:
    explicit CInstanceLock(int iDescriptor) : mDescriptor(iDescriptor) {}
    int mDescriptor;
};

} // namespace Engine
