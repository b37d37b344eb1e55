/*
 * Registers a callback that stores reported messages with their modules, and removes it at the end
 * of its life. The destructor passes null instead of an earlier callback, so two captures should
 * not overlap.
 */
#pragma once
// Collects the panics reported while it lives, so tests can check them.

#include <mutex>
#include <string>
#include <vector>

#include "core/Panic.h"

namespace Engine::Test
{

class CPanicCapture
{
public:
    CPanicCapture()
    {
        SetPanicCapture([this](const std::string& iMessage, const std::string& iModule) {
            // One lock covers both lists, so equal indexes belong to the same panic even when
            // threads report together.
            std::lock_guard<std::mutex> lock(mMutex);
            mMessages.push_back(iMessage);
            mModules.push_back(iModule);
        });
    }
    ~CPanicCapture() { SetPanicCapture(nullptr); }

    std::vector<std::string> Messages()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mMessages;
    }
    std::vector<std::string> Modules()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mModules;
    }
    bool Has(const std::string& iMessage)
    {
        for (const std::string& message : Messages())
            if (message == iMessage)
                return true;
        return false;
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mMessages;
    std::vector<std::string> mModules;
};

} // namespace Engine::Test
