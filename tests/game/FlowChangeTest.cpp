// Scripts that change the level or the current location from a handler of an object that the change
// replaces: the object and its location stay alive until the end of the frame, the rest of the handler
// and of the frame's routing run safely, and the next frame routes to the new location. Run under
// AddressSanitizer too.
#include <gtest/gtest.h>

#include <string>

#include "game/LevelTestKit.h"
#include "game/LocationPack.h"
#include "game/PlayerKit.h"
#include "scene/GameObject.h"
#include "scene/Location.h"

namespace Engine::Test
{
namespace
{

// Level "one" holds the locations "a" (current) and "b"; level "two" holds "c". Each location has a
// "switch" in front of a click_always object "behind", both at the origin where the mouse is.
class FlowChange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"a", "b", "c"})
        {
            const std::string n = name;
            mKit.Put("Locations/" + n + "/location.xml",
                     LocationXml(n, "on_setcurrent=\"note('" + n + " current')\"",
                                 "<OBJECT name='behind' size='200;200' click_always='1'"
                                 " on_click=\"note('" +
                                     n +
                                     " behind')\"/>"
                                     "<OBJECT name='switch' size='100;100' on_click=\"note('" +
                                     n +
                                     " switch')\""
                                     " on_mouse_up=\"note('" +
                                     n +
                                     " up')\"/>"
                                     "<OBJECT name='ticker' position='500;500' on_update=\"note('" +
                                     n + " tick')\"/>"));
        }
        mKit.Put("Levels/one/level.xml", "<LEVEL name='one' start_location='a'><LOCATIONS>"
                                         "<LOCATION name='a'/><LOCATION name='b'/></LOCATIONS></LEVEL>");
        mKit.Put("Levels/two/level.xml",
                 "<LEVEL name='two' start_location='c'><LOCATIONS><LOCATION name='c'/></LOCATIONS></LEVEL>");
        mKit.Start();
        ASSERT_TRUE(mKit.Level().LoadLevel("Levels/one", ""));
        mPlayer.Start();
        mKit.Trace();
    }

    CGameObject* Object(const std::string& iPath)
    {
        return mKit.Level().GetObjectRegistry().FindByName<CGameObject>(iPath);
    }

    std::string Current()
    {
        CLocationPack* pack = mKit.Level().GetCurrentPack();
        return pack && pack->GetLocation() ? pack->GetLocation()->GetName() : "none";
    }

    // A whole frame's click at the origin: pick, press, release, update, end of frame.
    void ClickFrame()
    {
        mPlayer.Frame(0, 0);
        mPlayer.Press();
        mPlayer.Release();
        mKit.Level().Update();
        mKit.EndFrame();
    }

    CLevelKit mKit;
    // Stopped before the kit, as members go in reverse order.
    CPlayerKit mPlayer{mKit};
};

TEST_F(FlowChange, AHandlerMayReplaceItsOwnLocationOrLevel)
{
    const struct
    {
        const char* handler;
        const char* trace;
        const char* current;
        const char* nextTrace;
    } cases[] = {
        // The old location stays loaded: the rest of the frame still reaches its objects.
        {"location.setCurrent(location.getIDByName('b')) note(object.getName({0}))",
         "b current switch a behind a up a tick", "b", "b switch b behind b up b tick"},
        {"location.resetCurrent() note(object.getName({0}))", "switch a behind a up a tick", "none", ""},
        // Unloaded, its objects leave the routing at once.
        {"location.unload(location.getCurrentID()) note(tostring(object.isIDValid({0})))", "false", "none",
         ""},
        // Loaded again under the same name: the old pack goes, the new one is not current.
        {"location.load('a') note(tostring(object.isIDValid({0})))", "false", "none", ""},
        {"level.load('two') note(tostring(object.isIDValid({0})) .. ' ' .. level.getCurrentName())",
         "c current false two", "c", "c switch c behind c up c tick"},
        {"level.load('one', 'b')", "b current", "b", "b switch b behind b up b tick"},
        {"level.unload() note(level.getCurrentName() .. '.')", ".", "none", ""},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(mKit.Level().LoadLevel("Levels/one", ""));
        mKit.EndFrame();
        mKit.Trace();
        CGameObject* button = Object("a/layer/switch");
        ASSERT_TRUE(button);
        button->mOnClick.SetValue(c.handler);
        ClickFrame();
        EXPECT_EQ(mKit.Trace(), c.trace) << c.handler;
        EXPECT_EQ(Current(), c.current) << c.handler;
        EXPECT_EQ(mKit.Level().GetPendingCount(), 0u) << c.handler;
        // The next frame routes to what is current now.
        ClickFrame();
        EXPECT_EQ(mKit.Trace(), c.nextTrace) << c.handler;
        EXPECT_TRUE(mKit.Panics().Messages().empty()) << c.handler << ": " << mKit.Panics().Messages()[0];
    }
}

TEST_F(FlowChange, AnUpdateOrAKeyMayReplaceTheLevel)
{
    const struct
    {
        const char* updateText;
        const char* escapeText;
        const char* trace;
    } cases[] = {
        // The objects after the ticker are not updated once the level is gone.
        {"level.load('two') note('loaded')", "", "c current loaded"},
        {"location.unload(location.getCurrentID()) note('unloaded')", "", "unloaded"},
        {"", "level.load('two') note('escaped')", "c current escaped"},
        {"", "location.setCurrent(location.getIDByName('b')) level.unload() note('gone')", "b current gone"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(mKit.Level().LoadLevel("Levels/one", ""));
        mKit.EndFrame();
        mKit.Trace();
        Object("a/layer/ticker")->mOnUpdate.SetValue(c.updateText);
        mKit.Level().GetCurrentPack()->GetLocation()->mOnEscape.SetValue(c.escapeText);
        mPlayer.Frame(0, 0);
        if (*c.escapeText)
        {
            EXPECT_TRUE(mPlayer.Game().OnKeyDown(1));
        }
        mKit.Level().Update();
        mKit.EndFrame();
        EXPECT_EQ(mKit.Trace(), c.trace) << c.updateText << c.escapeText;
        EXPECT_EQ(mKit.Level().GetPendingCount(), 0u);
    }
    EXPECT_TRUE(mKit.Panics().Messages().empty());
}

} // namespace
} // namespace Engine::Test
