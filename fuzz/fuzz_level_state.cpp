// The level state of a saved game: location packs with their object trees, the current location, the
// level's texts and the GUI packs it shows, read into a running level with a GUI pack loaded.

#include "GameKit.h"
#include "core/Serializable.h"

using namespace Engine;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilencePanics();
    Fuzz::WriteSmallGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    Fuzz::CGameKit kit;
    kit.GUI().LoadPack("hud");
    // A level is running when the saved one replaces it.
    kit.Level().LoadLevel("Levels/town", "");
    std::unique_ptr<CMemoryStream> stream = Fuzz::ToStream(iData, iSize);
    if (DeserializeObject(kit.Level(), *stream))
    {
        kit.Level().Update();
        kit.Level().EndFrame();
        // A restored level must save again.
        CMemoryStream again;
        if (!SerializeObject(kit.Level(), again))
            __builtin_trap();
    }
    return 0;
}
