#pragma once
// Owns the one Lua state of the process: the engine's script libraries, the script files and handler
// texts that the application, packs and objects run, the deferred and scheduled commands, and the
// script state inside saved states.

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/Serializable.h"
#include "core/Singleton.h"
#include "script/ChunkCache.h"

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CLuaMan : public CSingletonOf<CLuaMan>, public ISerializable
{
public:
    struct CScheduledCommand
    {
        // Absolute, on the game clock.
        float time;
        std::string code;
        // Survives saving and loading a state.
        bool keep;
    };

    // A global table and its registration list (ended by an empty pair). A dotted name is a field of
    // the table named before the dot, which is registered first.
    struct CLibrary
    {
        const char* name;
        const luaL_Reg* functions;
    };

    // A number every state gets as a global.
    struct CConstant
    {
        const char* name;
        double value;
    };

    CLuaMan();
    ~CLuaMan() override;
    CLuaMan(const CLuaMan&) = delete;
    CLuaMan& operator=(const CLuaMan&) = delete;

    // A fresh state with the standard and engine libraries, the constants and the permanents table.
    bool Init() override;

    // Runs script files in order; stops at the first that fails to compile or run. A script whose name is
    // not a single file name is refused with a panic and skipped.
    bool RunScripts(const std::vector<CApplication::CScript>& iScripts);
    // Compiles and runs a handler text (up to its first zero byte); an empty text succeeds untouched.
    bool Execute(const std::string& iCode);
    // Places the argument at the first "{0}" of the text, then runs it. A text argument goes in as a
    // Lua string literal; IDs of 2^31 and more arrive as negative numbers.
    bool ExecuteWithArgument(const std::string& iCode, int32_t iArgument);
    bool ExecuteWithArgument(const std::string& iCode, const std::string& iArgument);
    // Shows the error value on top of the stack; pops it when it is a string or a number.
    void ReportError();

    // Once per frame: the queued commands, then the scheduled ones that are due.
    void Update();

    void AppendCommand(const std::string& iCode);
    void DeleteCommand(const std::string& iCode);
    // Runs iCode at the first update after now + iDelay; a negative delay counts as none.
    void ScheduleCommand(const std::string& iCode, float iDelay, bool iKeep);
    void DeleteScheduledCommand(const std::string& iCode);
    void ClearCommands() { mClearCommandsRequested = true; }
    void ClearScheduledCommands() { mClearScheduledRequested = true; }

    // Copies every key/value pair of the source table into the target table (raw, shallow).
    void CopyTable(int iTarget, int iSource);
    static void CopyTable(lua_State* iState, int iTarget, int iSource);

    // The globals (library tables and functions stand in by name) and the command lists.
    bool Serialize(CStream& iStream) override;
    // Replaces the state only once the whole item has been read; a failure leaves everything as it was.
    bool Deserialize(CStream& iStream) override;

    lua_State* GetState() const { return mState.get(); }
    const std::vector<CLibrary>& GetLibraries() const { return mLibraries; }
    // The object kinds and class bits, as object.getType and object.checkClass use them.
    static std::span<const CConstant> GetConstants();
    const std::vector<std::string>& GetCommands() const { return mCommands; }
    const std::list<CScheduledCommand>& GetScheduledCommands() const { return mScheduledCommands; }
    const CChunkCache& GetChunkCache() const { return mChunkCache; }

private:
    struct CStateCloser
    {
        void operator()(lua_State* iState) const;
    };
    using StatePtr = std::unique_ptr<lua_State, CStateCloser>;

    StatePtr CreateState();
    float Now() const;

    static int SetUpState(lua_State* iState);
    static int BuildSavePermanents(lua_State* iState);
    static int BuildLoadPermanents(lua_State* iState);
    static int CopyIntoGlobals(lua_State* iState);

    StatePtr mState;
    std::vector<std::string> mCommands;
    // Ordered by time; equal times keep their scheduling order.
    std::list<CScheduledCommand> mScheduledCommands;
    std::vector<CLibrary> mLibraries;
    bool mClearCommandsRequested = false;
    bool mClearScheduledRequested = false;
    std::set<std::string> mDeletedCommands;
    std::set<std::string> mDeletedScheduledCommands;
    CChunkCache mChunkCache;
    bool mHookRunnerInstalled = false;
};

} // namespace Engine
