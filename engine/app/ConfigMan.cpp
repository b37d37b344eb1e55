/*
 * Reads config.xml into the engine's properties and default settings, and moves settings between
 * the running managers, the current profile and those defaults. Loading resets everything first,
 * so a missing or broken config.xml leaves the defaults standing. The current profile is looked up
 * anew on each call, and mDefaultSettings stands in when a profile has no settings that can be
 * read.
 */
#include "app/ConfigMan.h"

#include "app/Application.h"
#include "core/Panic.h"
#include "core/XmlAttribute.h"
#include "game/ProfileMan.h"
#include "storage/FileSystemSource.h"
#include "storage/PathUtils.h"

namespace Engine
{

CConfigMan::CConfigMan(CSource* iApplicationSource) : mApplicationSource(iApplicationSource)
{
    // Properties must be registered before LoadConfig runs, because it resets and reads them
    // through mProperties. One left out of this list would be passed over by both steps.
    for (CProperty* property : std::initializer_list<CProperty*>{
             &title, &titleId, &assetsPath, &personalFolderName, &locale, &startGUI, &startLocation,
             &startLevel, &showPolygons, &logoDuration, &logoFadeDuration, &resMemLimit, &resMemReserve,
             &showPerformanceInfo, &showConsole})
        mProperties.Add(property);
    LoadConfig();
}

void CConfigMan::LoadConfig()
{
    mProperties.ResetAll();
    mDefaultSettings.ResetAll();
    // The assets live beside the executable unless config.xml says otherwise.
    if (auto* folder = dynamic_cast<CFileSystemSource*>(mApplicationSource))
        assetsPath.SetDefaultValue(folder->GetRoot());
    // ResetAll ran before the default was changed, so this property is reset once more to take up
    // the new one.
    assetsPath.Reset();

    std::unique_ptr<CMemoryStream> stream =
        mApplicationSource ? mApplicationSource->Open(u"config.xml") : nullptr;
    pugi::xml_document document;
    // On failure the reset values stand, and the console is left as it is.
    if (!stream || !ParseXml(document, stream->GetData(), stream->GetSize()))
        return;
    ReadXml(document.document_element());
    if (!showConsole.GetValue())
        if (CApplication* application = CApplication::Instance())
            application->HideConsole();
}

void CConfigMan::ReadXml(const pugi::xml_node& iRoot)
{
    if (pugi::xml_node config = FindChild(iRoot, "CONFIG"))
        mProperties.ReadXml(config);
    // Done after CONFIG is read, so a path from the file and the default folder end up in the same
    // form.
    assetsPath.StoreValue(NormalizeDirPath(assetsPath.GetValue(), true));
    if (pugi::xml_node settings = FindChild(iRoot, "SETTINGS"))
        mDefaultSettings.ReadXml(settings);
}

namespace
{

CProfile* CurrentProfile()
{
    CProfileMan* profiles = CProfileMan::Instance();
    return profiles ? profiles->GetCurrent() : nullptr;
}

} // namespace

CSettings CConfigMan::GetCurrentSettings() const
{
    // Profiles hold their own settings.xml; until one is current the installation's defaults apply.
    CSettings settings;
    if (CProfile* profile = CurrentProfile())
        if (profile->ReadSettings(settings))
            return settings;
    // A fresh copy of the defaults is returned, so nothing that a failed read left in the local
    // settings gets out.
    return CSettings(mDefaultSettings);
}

// The result only tells whether a profile was current; a failed write is raised through Panic
// instead.
bool CConfigMan::SaveProfileSettings() const
{
    CProfile* profile = CurrentProfile();
    if (!profile)
        return false;
    // A value no running manager holds (the cursor's) is the installation's default.
    CSettings settings(mDefaultSettings);
    // Captured on top of the defaults: the order matters, as the other way round the defaults
    // would replace the running values.
    settings.CaptureSettings();
    if (!profile->SaveSettings(settings))
        Panic("Error saving settings", "ConfigMan", __LINE__);
    return true;
}

// Returns true also when the profile's settings cannot be read and the defaults are applied in
// their place.
bool CConfigMan::LoadProfileSettings() const
{
    CProfile* profile = CurrentProfile();
    if (!profile)
        return false;
    CSettings settings;
    if (profile->ReadSettings(settings))
        settings.ApplySettings();
    else
        mDefaultSettings.ApplySettings();
    return true;
}

// Changes only the running game; the profile's stored settings stay until SaveProfileSettings is
// called.
bool CConfigMan::ResetSettings() const
{
    mDefaultSettings.ApplySettings();
    return true;
}

// oExists is set in either case. The result tells "no profile" (false) apart from "a profile
// without settings" (true, with oExists false).
bool CConfigMan::ProfileSettingsExist(bool& oExists) const
{
    CProfile* profile = CurrentProfile();
    oExists = profile && profile->HasSettings();
    return profile != nullptr;
}

} // namespace Engine
