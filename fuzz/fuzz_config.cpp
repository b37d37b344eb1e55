// The installation's "config.xml" (read by the configuration manager) and a profile's "settings.xml"
// (read by the settings), given the same bytes.

#include "FuzzKit.h"
#include "app/ConfigMan.h"
#include "app/Settings.h"

using namespace Engine;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilencePanics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    Fuzz::CMapSource source;
    source.Put(u"config.xml", Fuzz::ToText(iData, iSize));
    {
        CConfigMan config(&source);
        CConfigMan::SetInstance(&config);
        config.GetCurrentSettings();
        CConfigMan::SetInstance(nullptr);
    }

    CSettings settings;
    std::unique_ptr<CMemoryStream> stream = Fuzz::ToStream(iData, iSize);
    if (settings.ReadSettingsStream(*stream))
    {
        // What was read must write back and read again to the same values.
        std::unique_ptr<CMemoryStream> written = settings.WriteSettingsStream();
        CSettings again;
        if (!written || !again.ReadSettingsStream(*written))
            __builtin_trap();
        if (again.xres.GetValue() != settings.xres.GetValue() ||
            again.yres.GetValue() != settings.yres.GetValue() ||
            again.fullscreen.GetValue() != settings.fullscreen.GetValue())
            __builtin_trap();
    }
    return 0;
}
