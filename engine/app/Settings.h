#pragma once
// The player's settings: video mode, volumes and the system cursor, as kept in a profile's "settings.xml".

#include <memory>

#include "core/PropertySet.h"
#include "core/SimpleProperty.h"
#include "storage/MemoryStream.h"

namespace Engine
{

class CSettings : public CPropertySet
{
public:
    CSettings();
    CSettings(const CSettings& iOther);
    CSettings& operator=(const CSettings& iOther);

    // Defaults first; true when the stream held an XML document with a root element.
    bool ReadSettingsStream(CStream& iStream);
    // A "SETTINGS" element with the values that differ from their defaults.
    std::unique_ptr<CMemoryStream> WriteSettingsStream() const;

    // Takes the values from the running renderer and sound manager; a manager that is not there leaves
    // its values as they are.
    void CaptureSettings();
    // Puts the values into the running renderer and sound manager, where they exist.
    void ApplySettings() const;

    CSimpleProperty<bool> fullscreen{"fullscreen", true, true};
    CSimpleProperty<int32_t> xres{"xres", 1024, 1024};
    CSimpleProperty<int32_t> yres{"yres", 768, 768};
    CSimpleProperty<float> soundVolume{"sound_volume", 1.0f, 1.0f};
    CSimpleProperty<float> musicVolume{"music_volume", 1.0f, 1.0f};
    CSimpleProperty<bool> useSystemCursor{"use_system_cursor", false, false};

private:
    void AddAll();
};

} // namespace Engine
