#pragma once
// Puts asset files changed on disk into the running game through the engine's own loaders: pictures
// through the resource manager, location and GUI descriptions as new packs in place of the old ones,
// scripts run again. A file that no longer reads is reported as "FILE:LINE: message" on standard error
// and the game keeps what it had.

#include <cstdint>
#include <string>
#include <vector>

#include "app/AssetWatcher.h"

namespace Engine
{

class CAssetReloader
{
public:
    // iReportFolder names the assets folder in reports, as seen from the game's root ("Assets").
    explicit CAssetReloader(std::string iReportFolder);

    // Each changed or added file in turn; a removed file leaves the game as it is.
    void Apply(const std::vector<CAssetWatcher::CChange>& iChanges);
    // One file, relative to the assets folder; true when the game took it up ("reloaded FILE" is printed).
    bool Apply(const std::string& iPath);

private:
    bool ReloadPicture(const std::string& iPath);
    // A "location.xml" or "gui.xml" directly inside a pack's folder.
    bool ReloadPack(const std::string& iPath, const std::string& iFolder, bool iLocation);
    // A script that the application, the level or a loaded pack lists.
    bool RunScript(const std::string& iPath, const std::vector<std::string>& iParts);
    void Report(const std::string& iPath, int32_t iLine, const std::string& iMessage) const;
    void Reloaded(const std::string& iPath) const;
    std::string ReportName(const std::string& iPath) const { return mReportFolder + "/" + iPath; }

    std::string mReportFolder;
};

} // namespace Engine
