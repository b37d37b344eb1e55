#pragma once
// Plays input from a text file instead of a person: lines "FRAME EVENT ARGS" deliver window
// messages at the start of that frame. Used by end-to-end tests, bug reports and benchmarks.

#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/WindowMessage.h"

namespace Engine
{

class CInputReplay
{
public:
    // Reads the whole file; on the first malformed line returns false with "FILE:LINE: what" in oError.
    bool Load(const std::string& iPath, CPlatform& iPlatform, std::string& oError);
    bool Parse(const std::string& iText, const std::string& iName, CPlatform& iPlatform, std::string& oError);

    // Hands the messages of frame iFrame (counted from 1) to the handler, in file order.
    void Deliver(uint32_t iFrame, IWindowMessageHandler& iHandler) const;
    uint32_t GetLastFrame() const { return mFrames.empty() ? 0 : mFrames.rbegin()->first; }

private:
    std::map<uint32_t, std::vector<CWindowMessage>> mFrames;
};

} // namespace Engine
