#pragma once
// The installation's configuration from "config.xml": assets folder, personal folder, locale, start
// target, logo timing, memory budget and switches, plus the default settings.

#include "app/Settings.h"
#include "core/Singleton.h"

namespace Engine
{

class CSource;

class CConfigMan : public CSingletonOf<CConfigMan>
{
public:
    // Reads "config.xml" from iApplicationSource (the executable's folder) right away.
    explicit CConfigMan(CSource* iApplicationSource);

    void LoadConfig();
    // Takes the configuration and the default settings from a parsed "config.xml".
    void ReadXml(const pugi::xml_node& iRoot);

    // The player's settings: the current profile's "settings.xml" when it has one, else the defaults.
    CSettings GetCurrentSettings() const;

    // What the settings functions of scripts do. Each that needs a current profile answers false
    // without one, and does nothing then.
    // Captures the running settings into the current profile's "settings.xml".
    bool SaveProfileSettings() const;
    // Applies the current profile's "settings.xml", or the defaults when it has none.
    bool LoadProfileSettings() const;
    // Applies the defaults; the profile's file stays. Needs no profile.
    bool ResetSettings() const;
    // Whether the current profile has a "settings.xml".
    bool ProfileSettingsExist(bool& oExists) const;

    const CSettings& GetDefaultSettings() const { return mDefaultSettings; }
    const CPropertySet& GetProperties() const { return mProperties; }

    CSimpleProperty<std::u16string> title{"title", u"", u""};
    CSimpleProperty<std::string> titleId{"title_id", "", ""};
    CSimpleProperty<std::u16string> assetsPath{"assets_path", u"", u""};
    CSimpleProperty<std::u16string> personalFolderName{"personal_folder_name", u"Larkspindle",
                                                       u"Larkspindle"};
    CSimpleProperty<std::string> locale{"locale", "", ""};
    CSimpleProperty<std::string> startGUI{"start_GUI", "", ""};
    CSimpleProperty<std::string> startLocation{"start_location", "", ""};
    CSimpleProperty<std::string> startLevel{"start_level", "", ""};
    CSimpleProperty<bool> showPolygons{"show_polygons", false, false};
    CSimpleProperty<float> logoDuration{"logo_duration", 2.0f, 2.0f};
    CSimpleProperty<float> logoFadeDuration{"logo_fade_duration", 0.5f, 0.5f};
    CSimpleProperty<int32_t> resMemLimit{"res_mem_limit", 512, 512};
    CSimpleProperty<int32_t> resMemReserve{"res_mem_reserve", 32, 32};
    CSimpleProperty<bool> showPerformanceInfo{"show_performance_info", false, false};
    CSimpleProperty<bool> showConsole{"show_console", false, false};

private:
    CSource* mApplicationSource;
    CPropertySet mProperties;
    CSettings mDefaultSettings;
};

} // namespace Engine
