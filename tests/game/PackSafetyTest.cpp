#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GUIPack.h"
#include "game/LevelTestKit.h"
#include "game/LocationPack.h"
#include "scene/GameObject.h"
#include "scene/Location.h"
#include "text/LocaleMan.h"

namespace Engine::Test
{
namespace
{

// Two locations, "a" and "b", each with a layer holding a "thing"; in "a" also a "mover" and a "holder"
// that already has a child named "mover". A GUI pack "hud" beside them.
class PackRoots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mKit.Put(
            "Locations/a/location.xml",
            LocationXml("a", "",
                        "<OBJECT name='thing'/>"
                        "<OBJECT name='mover' position='100;100' on_update=\"note('mover.update')\"/>"
                        "<OBJECT name='holder' position='300;50' angle='1'><OBJECT name='mover'/></OBJECT>"));
        mKit.Put("Locations/b/location.xml", LocationXml("b", "", "<OBJECT name='thing'/>"));
        mKit.Put("GUI/hud/gui.xml",
                 "<PACK><GUI><DESKTOP name='hud'><CONTROL name='c'/></DESKTOP></GUI></PACK>");
        mKit.Start();
        ASSERT_TRUE(mKit.Level().LoadLocationPack("a"));
        ASSERT_TRUE(mKit.Level().LoadLocationPack("b"));
        ASSERT_TRUE(mKit.GUI().LoadPack("hud"));
    }

    CGameObject* Object(const std::string& iPath)
    {
        return mKit.Level().GetObjectRegistry().FindByName<CGameObject>(iPath);
    }
    std::string Id(const std::string& iPath)
    {
        CGameObject* object = Object(iPath);
        EXPECT_TRUE(object) << iPath;
        return object ? std::to_string(object->GetId()) : "-1";
    }
    // Runs a script that notes what object.link answered.
    std::string Link(const std::string& iChild, const std::string& iParent)
    {
        EXPECT_TRUE(
            mKit.Lua().Execute("note(tostring(object.link(" + Id(iChild) + ", " + Id(iParent) + ")))"));
        return mKit.Trace();
    }

    CLevelKit mKit;
};

TEST_F(PackRoots, ARootOfAPackIsNeverLinkedUnderAnotherObject)
{
    CGameObject* rootA = Object("a");
    CGameObject* rootB = Object("b");
    ASSERT_TRUE(rootA && rootB);
    CGameObject* layerA = Object("a/layer");
    // Once under a's layer, b's root would be freed by a's tree and again by its own pack.
    EXPECT_EQ(Link("b", "a/layer"), "false");
    EXPECT_EQ(Link("b", "a/layer/thing"), "false");
    EXPECT_EQ(Link("a", "b/layer"), "false");
    EXPECT_EQ(rootB->GetParent(), nullptr);
    EXPECT_EQ(rootA->GetParent(), nullptr);
    EXPECT_FALSE(layerA->GetChildren().Contains(rootB));
    EXPECT_EQ(Object("b/layer/thing"), FindByPath(rootB, {"layer", "thing"}));

    // The engine's own paths refuse it just the same, and so for a GUI desktop.
    EXPECT_FALSE(layerA->AttachKeepingWorld(rootB));
    EXPECT_FALSE(layerA->GetChildren().Add(rootB));
    CGUIPack* hud = mKit.GUI().FindPackByName("hud");
    ASSERT_TRUE(hud && hud->GetRoot());
    EXPECT_FALSE(layerA->AttachKeepingWorld(hud->GetRoot()));
    EXPECT_EQ(hud->GetRoot()->GetParent(), nullptr);
    // An object moved between locations is fine: only roots stay put.
    EXPECT_EQ(Link("b/layer/thing", "a/layer/thing"), "true");

    // Unloading frees every tree once.
    mKit.Level().Reset();
    mKit.EndFrame();
    EXPECT_EQ(mKit.Level().GetObjectRegistry().GetCount(), 0u);
    EXPECT_EQ(mKit.Level().GetPendingCount(), 0u);
}

TEST_F(PackRoots, AFailedLinkLeavesTheObjectWhereItWas)
{
    CGameObject* mover = Object("a/layer/mover");
    CGameObject* layer = Object("a/layer");
    ASSERT_TRUE(mover && layer);
    ASSERT_TRUE(mKit.Level().SetCurrentPack(mKit.Level().FindPackByName("a")));
    // The holder has a child of the same name: it cannot take the mover.
    EXPECT_EQ(Link("a/layer/mover", "a/layer/holder"), "false");
    EXPECT_EQ(mover->GetParent(), layer);
    EXPECT_EQ(layer->GetChildren().FindByName("mover"), mover);
    EXPECT_EQ(Object("a/layer/mover"), mover);
    EXPECT_EQ(mKit.Level().GetObjectRegistry().FindById<CGameObject>(mover->GetId()), mover);
    EXPECT_FLOAT_EQ(mover->GetPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(mover->GetPosition().y, 100.0f);
    // Still part of the location's tree: updated and hit where it stands.
    mKit.Level().RefreshHover(false);
    mKit.Level().Update();
    EXPECT_EQ(mKit.Trace(), "mover.update");
    EXPECT_EQ(Object("a")->HitTest({100, 100}), mover);
}

TEST(LevelLocale, ChangingTheLocaleRefreshesEveryLoadedLocation)
{
    // Notes each refresh it is given.
    struct CCounting : CGameObject
    {
        using CGameObject::CGameObject;
        void OnLocaleChanged() override
        {
            ++refreshes;
            CGameObject::OnLocaleChanged();
        }
        int refreshes = 0;
    };

    CLocaleMan locale;
    CLocaleMan::SetInstance(&locale);
    {
        CLevelKit kit;
        kit.Put("Locations/a/location.xml", LocationXml("a", "", "<OBJECT name='sign' hint_text='Inn'/>"));
        kit.Put("Locations/b/location.xml", LocationXml("b", "", ""));
        kit.Start();
        ASSERT_TRUE(kit.Level().LoadLocationPack("a"));
        ASSERT_TRUE(kit.Level().LoadLocationPack("b"));
        CLevelMan& level = kit.Level();
        std::vector<CCounting*> counters;
        for (const char* layer : {"a/layer", "b/layer"})
        {
            auto counter = std::make_unique<CCounting>("counter");
            counter->OnLoaded();
            ASSERT_TRUE(
                level.GetObjectRegistry().FindByName<CGameObject>(layer)->GetChildren().Add(counter.get()));
            counters.push_back(counter.release());
        }
        locale.SetLocale("de");
        EXPECT_EQ(counters[0]->refreshes, 1);
        EXPECT_EQ(counters[1]->refreshes, 1);
        // The same locale again changes nothing.
        locale.SetLocale("de");
        EXPECT_EQ(counters[0]->refreshes, 1);
        // The literal hint survives a refresh.
        EXPECT_EQ(level.GetObjectRegistry().FindByName<CGameObject>("a/layer/sign")->GetHintText(), u"Inn");
    }
    // The level manager is gone: telling the listeners must not reach it.
    locale.SetLocale("fr");
    CLocaleMan::SetInstance(nullptr);
}

struct CBadName
{
    std::string name;
    // As the panic shows it, and as an XML attribute value.
    std::string shown;
    std::string xml;
};

const std::vector<CBadName>& BadNameCases()
{
    static const std::vector<CBadName> names = {
        {"../x", "../x", "../x"},
        {"a/b", "a/b", "a/b"},
        {"a\\b", "a\\b", "a\\b"},
        {"/abs", "/abs", "/abs"},
        {"..", "..", ".."},
        {".", ".", "."},
        {std::string("ctl") + char(1), "ctl\\x01", "ctl&#1;"},
        {std::string("tab\tname"), "tab\\x09name", "tab&#9;name"},
    };
    return names;
}

std::string Refusal(const std::string& iWhat, const std::string& iShown)
{
    return "Refused " + iWhat + " name \"" + iShown + "\": a single name is expected, not a path";
}

// Assets reachable through the paths the bad names would make, so a load that went through would show.
class BadNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mKit.Put("Locations/good/location.xml",
                 LocationXml("good", "on_init=\"note('good.on_init')\"", "", "<SCRIPT name='good.lua'/>"));
        mKit.Put("Locations/good/Scripts/good.lua", "note('good script')");
        mKit.Put("Locations/a/b/location.xml", LocationXml("ab", "on_init=\"note('ab.on_init')\"", ""));
        mKit.Put("Levels/a/b/level.xml", "<LEVEL name='ab' on_init=\"note('ab.level')\"/>");
        mKit.Put("GUI/a/b/gui.xml", "<PACK><GUI><DESKTOP name='ab'/></GUI></PACK>");
        mKit.Put("GUI/good/gui.xml", "<PACK><GUI><DESKTOP name='goodgui'/></GUI></PACK>");
        mKit.Put("Levels/lvl/Scripts/a/b", "note('nested level script')");
        mKit.Put("Levels/lvl/Scripts/fine.lua", "note('level script')");
        mKit.Put("Locations/good/Scripts/a/b", "note('nested pack script')");
    }

    // A level and a location that list the bad name beside a good one in every list.
    void PutListsNaming(const std::string& iXmlName)
    {
        mKit.Put("Levels/lvl/level.xml", "<LEVEL name='lvl' start_location='good'>"
                                         "<LOCATIONS><LOCATION name='" +
                                             iXmlName +
                                             "'/><LOCATION name='good'/></LOCATIONS>"
                                             "<GUIS><GUI name='" +
                                             iXmlName +
                                             "'/><GUI name='good'/></GUIS>"
                                             "<SCRIPTS><SCRIPT name='" +
                                             iXmlName + "'/><SCRIPT name='fine.lua'/></SCRIPTS></LEVEL>");
        mKit.Put(
            "Locations/listing/location.xml",
            LocationXml("listing", "", "", "<SCRIPT name='" + iXmlName + "'/><SCRIPT name='good.lua'/>"));
    }

    CLevelKit mKit;
};

TEST_F(BadNames, LevelPackAndScriptNamesThatAreNotSingleNamesAreRefused)
{
    for (const CBadName& bad : BadNameCases())
    {
        SCOPED_TRACE(bad.shown);
        PutListsNaming(bad.xml);
        mKit.Start();
        CLevelMan& level = mKit.Level();

        // Asked for directly, by the start-up code or a script.
        EXPECT_FALSE(level.LoadLocationPack(bad.name));
        EXPECT_TRUE(mKit.Panics().Has(Refusal("location pack", bad.shown)));
        EXPECT_FALSE(level.LoadLevel("Levels/" + bad.name, ""));
        EXPECT_TRUE(mKit.Panics().Has(Refusal("level", bad.shown)));
        EXPECT_FALSE(mKit.GUI().LoadPack(bad.name));
        EXPECT_TRUE(mKit.Panics().Has(Refusal("GUI pack", bad.shown)));
        EXPECT_EQ(level.GetPackRegistry().GetCount(), 0u);
        EXPECT_EQ(mKit.GUI().GetPackRegistry().GetCount(), 0u);
        EXPECT_EQ(mKit.Trace(), "");

        // Listed by descriptions: the level loads without them.
        ASSERT_TRUE(level.LoadLevel("Levels/lvl", ""));
        EXPECT_EQ(mKit.Trace(), "level script good script good.on_init");
        EXPECT_EQ(level.GetLocationPacks().size(), 1u);
        ASSERT_TRUE(level.GetCurrentPack());
        EXPECT_EQ(level.GetCurrentPack()->GetLocation()->GetName(), "good");
        ASSERT_EQ(level.GetGUIPacks().size(), 1u);
        EXPECT_EQ(level.GetGUIPacks()[0]->GetRoot()->GetName(), "goodgui");
        ASSERT_EQ(level.GetScripts().size(), 1u);
        EXPECT_EQ(level.GetScripts()[0].name, "fine.lua");
        EXPECT_TRUE(mKit.Panics().Has(Refusal("script", bad.shown)));

        CLocationPack listing;
        ASSERT_TRUE(listing.LoadFromFolder("Locations/listing"));
        ASSERT_EQ(listing.GetScripts().size(), 1u);
        EXPECT_EQ(listing.GetScripts()[0].name, "good.lua");
        EXPECT_FALSE(CLocationPack().LoadFromFolder("Locations/" + bad.name));
        EXPECT_FALSE(CGUIPack().LoadFromFolder("GUI/" + bad.name));
        for (const std::string& message : mKit.Panics().Messages())
            EXPECT_NE(message.find("Refused"), std::string::npos) << message;
        mKit.Stop();
    }
}

TEST_F(BadNames, AnEmptyOrMisplacedNameLoadsNothing)
{
    mKit.Start();
    EXPECT_FALSE(mKit.Level().LoadLocationPack(""));
    EXPECT_TRUE(mKit.Panics().Has(Refusal("location pack", "")));
    EXPECT_FALSE(mKit.Level().LoadLevel("Levels/", ""));
    EXPECT_TRUE(mKit.Panics().Has(Refusal("level", "")));
    // A level folder must be one folder below "Levels".
    EXPECT_FALSE(mKit.Level().LoadLevel("Locations/good", ""));
    EXPECT_TRUE(mKit.Panics().Has(Refusal("level", "Locations/good")));
    EXPECT_FALSE(mKit.Level().LoadLevel("Levels", ""));
    EXPECT_FALSE(CLocationPack().LoadFromFolder("GUI/good"));
    EXPECT_TRUE(mKit.Panics().Has(Refusal("location pack", "GUI/good")));
    EXPECT_EQ(mKit.Level().GetPackRegistry().GetCount(), 0u);
    // Names that only look odd are single names all the same.
    mKit.Put("Locations/two words.v2/location.xml", LocationXml("odd", "", ""));
    EXPECT_TRUE(mKit.Level().LoadLocationPack("two words.v2"));
}

} // namespace
} // namespace Engine::Test
