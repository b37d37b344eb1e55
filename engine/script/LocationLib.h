#pragma once
// The `location` script library: loading, unloading and choosing the current location pack, the settings
// its location holds (visibility, hint colours and font, resource loading) and the level manager's click
// queue. A pack is found by its ID in the level manager's pack registry.

#include <cstdint>
#include <string>

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CLocation;
class CLocationPack;
class CRegistry;

class CLocationLib
{
public:
    static constexpr const char* kName = "location";
    static constexpr const char* kClassName = "CLocationLib";
    static constexpr const char* kPackKind = "Location pack";
    using Pack = CLocationPack;
    using Root = CLocation;

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();

    // How the shared pack functions reach the level manager.
    static CLocationPack* FindPackById(int32_t iId);
    static CLocationPack* FindPackByName(const std::string& iName);
    static CLocation* GetRoot(CLocationPack& iPack);
    static CRegistry* GetObjectRegistry();
    static bool LoadPack(const std::string& iName);
    static void UnloadPack(CLocationPack* iPack);

    // getCurrentID (): the current location pack's ID, -1 when there is none.
    static int getCurrentID(lua_State* L);
    // setCurrent (packId): makes the pack's location current and runs its on_setcurrent text.
    static int setCurrent(lua_State* L);
    // resetCurrent (): leaves no location current.
    static int resetCurrent(lua_State* L);
    // clearClickQueue (): the click reaches no object behind the front-most one.
    static int clearClickQueue(lua_State* L);
    // deleteFromClickQueue (id): the location object no longer gets the click from behind.
    static int deleteFromClickQueue(lua_State* L);
};

} // namespace Engine
