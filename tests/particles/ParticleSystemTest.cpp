// Particle system objects in a location: playing on a clock the test moves with their handlers, the
// emitter-bound properties, the space path, the run with random pauses, copies and saved records, the
// `particleSystem` library, and the particles read back from a headless window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <lua.hpp>

#include "game/LevelTestKit.h"
#include "game/LocationPack.h"
#include "particles/DelayParticleSystemUpdateStrategy.h"
#include "particles/MagicEmitter.h"
#include "particles/MagicParticleSystem.h"
#include "particles/ParticleKit.h"
#include "particles/ParticleSystem.h"
#include "render/GLFixture.h"
#include "resources/BackgroundTask.h"
#include "resources/ResourceMan.h"
#include "scene/Camera.h"
#include "script/LuaManFixture.h"
#include "storage/MemoryStream.h"
#include "support/PanicCapture.h"
#include "support/SteppedTime.h"

namespace Engine::Test
{
namespace
{

// "sparks" holds "burst": one red 8 × 8 picture, one particle at the start of a one-second run that lives
// half a second, drawn 64 units wide where the emitter is. "glow" has no emitter of that name.
class ParticleFixture
{
protected:
    // Builds the effect, the resource list and the location from iObjects, then loads them. Tests
    // call it themselves instead of SetUp because each brings its own objects. The ASSERTs only
    // leave this method, so tests check the objects they look up before using them.
    void Start(const std::string& iObjects)
    {
        auto type = CParticleKit::Type({mParticles.Picture(8, 8, 0xFFFF0000)});
        type->bursts.push_back({0, 1});
        type->lifetime = 500;
        type->size = ParticleFx::CCurve(64);
        auto emitter = CParticleKit::Emitter("burst", {type});
        emitter->duration = 1000;
        ParticleFx::CFolderDesc root;
        root.emitters.push_back(emitter);
        // The files are put in place first, because the resource manager and the location loaded
        // further down depend on them.
        mKit.Put("Effects/sparks.effect", CParticleKit::Write(root));
        mKit.Put("particles.xml",
                 "<PARTICLES><EFFECT ID='sparks' path='Effects/sparks.effect'/></PARTICLES>");
        mKit.Put("Locations/room/location.xml", LocationXml("room", "", iObjects));
        mKit.Start();
        // The clock comes before the location: an object with start_playing begins while it is
        // being read, and its run has to be timed by the clock the test moves.
        mTime = std::make_unique<CSteppedTime>();
        mResources = std::make_unique<CResourceMan>();
        // The manager is made the instance before the location loads, since the objects in it look
        // up their effect by the ID "sparks".
        CResourceMan::SetInstance(mResources.get());
        ASSERT_TRUE(mResources->Init());
        ASSERT_TRUE(mKit.Level().LoadLocationPack("room"));
        ASSERT_TRUE(mKit.Level().SetCurrentPack(mKit.Level().FindPackByName("room")));
    }
    void Stop()
    {
        // The level goes first, and the frame is ended, while the resource manager and the clock
        // still exist; the particle systems hold emitters made from its effects.
        mKit.Level().Reset();
        mKit.EndFrame();
        mResources.reset();
        CResourceMan::SetInstance(nullptr);
        mTime.reset();
        mKit.Stop();
    }
    // The path is relative to the layer, so a nested object is named by its parents too, as in
    // "a/b/fx".
    CParticleSystem* System(const std::string& iPath = "fx")
    {
        return mKit.Level().GetObjectRegistry().FindByName<CParticleSystem>("room/layer/" + iPath);
    }
    // Plays one frame. The whole time passes in a single update, so Step(500) shows the state
    // after half a second and nothing in between.
    void Step(uint64_t iMilliseconds)
    {
        mTime->Advance(iMilliseconds);
        mKit.Level().RefreshHover(false);
        mKit.Level().Update();
        mKit.EndFrame();
    }
    int LiveParticles(CParticleSystem& iSystem) { return iSystem.GetLiveParticleCount(); }
    std::string Id(CGameObject* iObject) { return std::to_string(iObject->GetId()); }

    CParticleKit mParticles;
    CLevelKit mKit;
    std::unique_ptr<CSteppedTime> mTime;
    std::unique_ptr<CResourceMan> mResources;
};

// The position is the middle of a 1024 × 768 design area, which the pixel test relies on. The {0}
// in the handlers is replaced by the object's ID.
const char* kPlaying =
    "<PARTICLE_SYSTEM name='fx' particle_system='sparks' emitter='burst' position='512;384'"
    " start_playing='1' on_start=\"note('start {0}')\" on_stop=\"note('stop {0}')\"/>";

class ParticleSystem : public ::testing::Test, protected ParticleFixture
{
protected:
    void TearDown() override { Stop(); }
};

TEST_F(ParticleSystem, PlaysItsRunAndTellsItsHandlersWithItsOwnId)
{
    Start(kPlaying);
    CParticleSystem* fx = System();
    ASSERT_TRUE(fx && fx->GetEmitterInstance());
    EXPECT_TRUE(fx->IsPlaying());
    // Started while it was read: its handler runs in the first update, once it has an ID.
    EXPECT_EQ(mKit.Trace(), "");
    Step(100);
    // Trace() hands over what was noted since the last call and forgets it, so each check sees
    // only the handlers that ran in between.
    EXPECT_EQ(mKit.Trace(), "start " + Id(fx));
    EXPECT_EQ(LiveParticles(*fx), 1);
    // 100 ms of the 1000 ms run is a progress of 0.1.
    EXPECT_NEAR(fx->mProgress.GetValue(), 0.1f, 1e-4);
    // Now at 600 ms: past the particle's 500 ms, but inside the run.
    Step(500);
    EXPECT_EQ(LiveParticles(*fx), 0) << "the particle lived half a second";
    EXPECT_TRUE(fx->IsPlaying()) << "the run lasts a second";
    // 1100 ms is past the end of the run, so it stops by itself and the handler is told.
    Step(500);
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_EQ(mKit.Trace(), "stop " + Id(fx));

    // Again from a script; an interrupt ends the emission but keeps playing.
    ASSERT_TRUE(mKit.Lua().Execute("particleSystem.start(" + Id(fx) + ")"));
    // Once the object has an ID its handler runs inside the call; no update is needed in between.
    EXPECT_EQ(mKit.Trace(), "start " + Id(fx));
    // The interrupt runs the stop handler before the script reaches its own note, hence "stop" in
    // front of the two values.
    ASSERT_TRUE(mKit.Lua().Execute("particleSystem.setInterrupt(" + Id(fx) +
                                   ", true) note(tostring("
                                   "particleSystem.getInterrupt(" +
                                   Id(fx) +
                                   ")) .. ' ' .. tostring("
                                   "particleSystem.isPlaying(" +
                                   Id(fx) + ")))"));
    EXPECT_EQ(mKit.Trace(), "stop " + Id(fx) + " true true");
    ASSERT_TRUE(mKit.Lua().Execute("particleSystem.stop(" + Id(fx) + ")"));
    // Stopping an interrupted run tells the stop handler again, because the object was still
    // playing.
    EXPECT_EQ(mKit.Trace(), "stop " + Id(fx));
    EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(ParticleSystem, EmitterBoundPropertiesShowWhatTheEmitterTook)
{
    // "idle" names an emitter the effect does not have, so its properties have nothing to pass
    // their values to. It serves as the counterpart to "fx" below.
    Start(std::string(kPlaying) + "<PARTICLE_SYSTEM name='idle' particle_system='sparks' emitter='none'/>");
    CParticleSystem* fx = System();
    CParticleSystem* idle = System("idle");
    ASSERT_TRUE(fx && idle);
    EXPECT_FALSE(idle->GetEmitterInstance());

    // The value is written to the emitter and read back from it, so what returns is what the
    // library kept.
    fx->mTint.SetValue(CRGBA(10, 20, 30, 40));
    EXPECT_EQ(fx->mTint.GetValue(), CRGBA(10, 20, 30, 255)) << "the emitter keeps no alpha";
    idle->mTint.SetValue(CRGBA(10, 20, 30, 40));
    EXPECT_EQ(idle->mTint.GetValue(), CRGBA(10, 20, 30, 40)) << "without an emitter the value stays as given";

    // Progress is a fraction of the run: 0.25 of 1000 ms puts the emitter at 250 ms.
    fx->mProgress.SetValue(0.25f);
    EXPECT_FLOAT_EQ(fx->mProgress.GetValue(), 0.25f);
    {
        // The block ends the guard's hold on the library before more properties are set.
        CParticleCallGuard guard(ParticleLock());
        EXPECT_DOUBLE_EQ(Magic_GetPosition(fx->GetEmitterInstance()->GetHandle()), 250.0);
    }
    fx->mTintStrength.SetValue(7.0f);
    EXPECT_FLOAT_EQ(fx->mTintStrength.GetValue(), 1.0f) << "the library holds it to 0..1";
    idle->mTintStrength.SetValue(7.0f);
    EXPECT_FLOAT_EQ(idle->mTintStrength.GetValue(), 7.0f);

    // The random delay's ends hold each other in order; negative values are no delay. The maximum is set
    // first, then the minimum.
    const struct
    {
        float max, min;
        float setMin, setMax;
    } cases[] = {{1, 3, 3, 3}, {-2, 0.5f, 0.5f, 0.5f}, {0.5f, -1, 0, 0.5f}, {4, 5, 5, 5}};
    // The cases share one object, so each starts from the ends the last one left. With {1, 3} the
    // maximum becomes 1, then the minimum of 3 lifts it to 3. With {-2, 0.5} the maximum drops to
    // 0 although the minimum was 3, and 0.5 then raises it again.
    for (const auto& c : cases)
    {
        fx->mRandomDelayMax.SetValue(c.max);
        fx->mRandomDelayMin.SetValue(c.min);
        EXPECT_EQ(fx->GetRandomDelayMin(), c.setMin) << c.min << " " << c.max;
        EXPECT_EQ(fx->GetRandomDelayMax(), c.setMax) << c.min << " " << c.max;
    }

    // A file of another name or emitter drops the emitter; setting them back makes a new one.
    fx->mEmitter.SetValue("none");
    EXPECT_FALSE(fx->GetEmitterInstance());
    // The emitter is made again as soon as the name fits, without a restart or an update.
    fx->mEmitter.SetValue("burst");
    EXPECT_TRUE(fx->GetEmitterInstance());
    // The emitter name is still "burst" here; the unknown effect alone is enough to drop the
    // emitter.
    fx->mParticleSystem.SetValue("missing");
    EXPECT_FALSE(fx->GetEmitterInstance());
}

TEST_F(ParticleSystem, TheSpacePathNamesAnAncestorOrNothing)
{
    // "fx" sits in "b", which sits in "a"; "c" stands beside "a" and so exists without being an
    // ancestor.
    Start("<OBJECT name='a'><OBJECT name='b'><PARTICLE_SYSTEM name='fx' "
          "space_path='anything/layer/a'/></OBJECT>"
          "</OBJECT><OBJECT name='c'/>");
    CParticleSystem* fx = System("a/b/fx");
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->GetSpacePathObject(),
              mKit.Level().GetObjectRegistry().FindByName<CGameObject>("room/layer/a"));
    const struct
    {
        const char* path;
        const char* resolved;
    } cases[] = {
        {"whatever", "room"},              // no "/": the root, whatever the text
        {"x/layer/a/b", "room/layer/a/b"}, // the first name is not compared
        {"room/layer/c", ""},              // not an ancestor
        {"room/layer/a/b/fx", ""},         // itself is no strict ancestor
        {"room/nowhere", ""},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        fx->mSpacePath.SetValue(c.path);
        // Reading the property gives the full path of the object found, not the text that was set:
        // "x/layer/a/b" comes back as "room/layer/a/b". A path that leads to no ancestor reads as
        // empty.
        EXPECT_EQ(fx->mSpacePath.GetValue(), c.resolved) << c.path;
        EXPECT_EQ(fx->GetSpacePathObject() != nullptr, *c.resolved != '\0') << c.path;
    }
    // The space object going away leaves the particles in the world.
    fx->mSpacePath.SetValue("x/layer/a");
    mKit.Level().DeleteObject(mKit.Level().GetObjectRegistry().FindByName<CGameObject>("room/layer/a"));
    mKit.EndFrame();
}

TEST_F(ParticleSystem, RandomPausesComeBeforeEachRunAndTheRunIsInterruptedWhenItsTimeIsOver)
{
    // Equal ends make the random pause exactly half a second, which keeps the times below
    // predictable. The object does not start by itself; the test starts it.
    Start("<PARTICLE_SYSTEM name='fx' particle_system='sparks' emitter='burst' use_random_delay='1'"
          " random_delay_min='0.5' random_delay_max='0.5' on_start=\"note('start')\" "
          "on_stop=\"note('stop')\"/>");
    CParticleSystem* fx = System();
    ASSERT_TRUE(fx);
    fx->Start();
    EXPECT_EQ(mKit.Trace(), "") << "the run waits";
    // 400 ms is still inside the pause of 500 ms.
    Step(400);
    EXPECT_EQ(mKit.Trace(), "");
    EXPECT_EQ(LiveParticles(*fx), 0);
    // At 600 ms the run is 100 ms overdue, and this update begins it.
    Step(200);
    EXPECT_EQ(mKit.Trace(), "start");
    Step(100);
    EXPECT_EQ(LiveParticles(*fx), 1);
    // A second after it was due the run is interrupted; its last particle is long gone, so the effect
    // ends once the emitter's own run is over.
    Step(850);
    // At 1550 ms the run is past 1500 ms, a second after it was due. The emitter only began in the
    // update at 600 ms, so its own second is not over and the object still counts as playing.
    EXPECT_EQ(mKit.Trace(), "stop");
    EXPECT_TRUE(fx->IsInterrupted());
    EXPECT_TRUE(fx->IsPlaying());
    // At 1650 ms the emitter's run has ended as well, which tells the stop handler a second time.
    Step(100);
    EXPECT_EQ(mKit.Trace(), "stop");
    EXPECT_FALSE(fx->IsPlaying());

    // Switching between the plain run and the pauses while playing tells no handler.
    fx->Start();
    // The result is dropped on purpose: it clears the notes so that the next check sees only what
    // the two switches cause.
    mKit.Trace();
    fx->mUseRandomDelay.SetValue(false);
    fx->mUseRandomDelay.SetValue(true);
    EXPECT_EQ(mKit.Trace(), "");
    EXPECT_TRUE(fx->IsPlaying());
}

TEST_F(ParticleSystem, CopiesAndSavedRecordsPlayLikeTheOriginal)
{
    Start(kPlaying);
    CParticleSystem* fx = System();
    Step(100);
    // The copy is made on the stack, outside the level, so playing does not depend on being part
    // of a location.
    CParticleSystem copy("copy");
    copy.CopyFrom(*fx);
    EXPECT_TRUE(copy.GetEmitterInstance());
    // The copy has an emitter of its own; with a shared handle, moving or stopping one object
    // would affect the other.
    EXPECT_NE(copy.GetEmitterInstance()->GetHandle(), fx->GetEmitterInstance()->GetHandle());
    EXPECT_TRUE(copy.IsPlaying());

    CMemoryStream saved;
    ASSERT_TRUE(SerializeObject(*fx, saved));
    // Writing left the position at the end, so it goes back to the start before the record is
    // read.
    saved.Seek(0, 0);
    CParticleSystem restored("restored");
    ASSERT_TRUE(DeserializeObject(restored, saved));
    EXPECT_TRUE(restored.IsPlaying());
    ASSERT_TRUE(restored.GetEmitterInstance());
    // The record carries the emitter's name, from which the restored object gets an emitter of its
    // own.
    EXPECT_EQ(restored.mEmitter.GetValue(), "burst");
}

TEST_F(ParticleSystem, TheLoadTaskReadsTheEffectOnAnotherThread)
{
    Start(kPlaying);
    CMagicParticleSystem* resource = System()->GetResource();
    ASSERT_TRUE(resource && resource->GetEffect());
    const CMagicEffectData* before = resource->GetEffect();
    std::unique_ptr<CBackgroundTask> task = resource->CreateLoadTask();
    // The thread is joined at once, so Run() has finished before its result is applied on the
    // test's own thread. The split matters: reading may happen elsewhere, while the resource
    // changes only in ApplyLoadTask.
    std::thread([&] { task->Run(); }).join();
    ASSERT_TRUE(resource->ApplyLoadTask(*task));
    // A different address shows that the effect was replaced, not kept.
    EXPECT_NE(resource->GetEffect(), before);
    EXPECT_TRUE(resource->FindEmitter("burst"));

    // A damaged file: the task keeps nothing, the resource reports it by name and keeps what it had.
    mKit.Put("Effects/sparks.effect", "not an effect");
    // Taken anew, because the successful task above has replaced the effect that "before" pointed
    // to.
    const CMagicEffectData* loaded = resource->GetEffect();
    CPanicCapture panics;
    task = resource->CreateLoadTask();
    std::thread([&] { task->Run(); }).join();
    EXPECT_FALSE(resource->ApplyLoadTask(*task));
    EXPECT_EQ(resource->GetEffect(), loaded);
    // The failure is reported once for reading and applying together.
    ASSERT_EQ(panics.Messages().size(), 1u);
    EXPECT_NE(panics.Messages()[0].find("Damaged particle effect"), std::string::npos);
    EXPECT_NE(panics.Messages()[0].find("sparks.effect"), std::string::npos);
}

TEST_F(ParticleSystem, TheLibraryNamesAMissingSystem)
{
    // "rock" is a real object of another kind and 999 is no object at all; the library answers
    // both with the same message.
    Start(kPlaying + std::string("<SPRITE name='rock'/>"));
    const std::string rock = Id(mKit.Level().GetObjectRegistry().FindByName<CGameObject>("room/layer/rock"));
    lua_State* L = mKit.Lua().GetState();
    EXPECT_EQ(LuaErrorOf(L, "particleSystem.start(" + rock + ")"),
              "test:1: particleSystem.CParticleSystemLibImpl::start failed: Particle system not found");
    EXPECT_EQ(LuaErrorOf(L, "particleSystem.getTint(999)"),
              "test:1: particleSystem.CParticleSystemLibImpl::getTint failed: Particle system not found");
    // The argument count is checked before an object is looked up, so this message names no
    // function.
    EXPECT_EQ(LuaErrorOf(L, "particleSystem.getTint()"), "test:1: Invalid number of arguments");
    const std::string fx = Id(System());
    // An empty error means the script ran through. getTint returns three values, which the braces
    // collect into a table for concat; the other getters return one each.
    ASSERT_EQ(LuaErrorOf(L, "particleSystem.setTint(" + fx + ", 1, 2, 3) particleSystem.setLoopMode(" + fx +
                                ", 1) particleSystem.setEmitterScale(" + fx +
                                ", 2) note(table.concat({"
                                "particleSystem.getTint(" +
                                fx + ")}, ',') .. ' ' .. particleSystem.getLoopMode(" + fx +
                                ") .. ' ' .. particleSystem.getEmitterScale(" + fx +
                                ") .. ' ' .. "
                                "particleSystem.getEmitter(" +
                                fx + "))"),
              "");
    EXPECT_EQ(mKit.Trace(), "1,2,3 1 2 burst");
    int count = 0;
    // Counts the entries of the library table, so adding or removing a function means changing the
    // number below.
    ASSERT_TRUE(mKit.Lua().Execute("n = 0 for _ in pairs(particleSystem) do n = n + 1 end"));
    lua_getglobal(L, "n");
    count = int(lua_tointeger(L, -1));
    // The value is popped to leave the Lua stack as it was found.
    lua_pop(L, 1);
    EXPECT_EQ(count, 40);
}

class ParticlePixels : public CGLFixture, protected ParticleFixture
{
protected:
    void SetUp() override
    {
        // The window and renderer come first, because the location is loaded and drawn with them;
        // TearDown goes the other way round.
        CGLFixture::SetUp();
        Start(kPlaying);
        // The scene is ended here so that the test can clear the screen and begin one of its own.
        Renderer().EndScene();
    }
    void TearDown() override
    {
        Stop();
        CGLFixture::TearDown();
    }
};

TEST_F(ParticlePixels, TheParticleIsDrawnWhereTheEmitterIsInItsColour)
{
    // At 100 ms the particle, born at 0 and living 500 ms, is there to be drawn.
    mTime->Advance(100);
    mKit.Level().RefreshHover(false);
    mKit.Level().Update();
    // Blue is neither the particle's red nor the location's white, so a spot that nothing covered
    // would be noticed.
    Renderer().Clear(CRGBA(0, 0, 255, 255), 1.0f);
    Renderer().BeginScene();
    Renderer().GetCamera()->Apply();
    // Read before drawing, so that the check at the end counts only the calls made for this frame.
    const uint64_t before = Renderer().GetDevice()->GetDrawCallCount();
    mKit.Level().Draw();
    // Batched quads have to reach the device before the scene ends, or the picture read back would
    // lack them.
    Renderer().FlushBatch();
    Renderer().EndScene();
    auto screen = Screen();
    // The mask drops the alpha byte. The particle covers about 60 to 68 across and 44 to 52 down,
    // so (61, 45) lies just inside its corner and (56, 48) is 4 pixels to the left of it.
    ASSERT_TRUE(screen);
    // 64 design units are 8 window pixels around the middle (64, 48); the white location elsewhere.
    EXPECT_EQ(screen->GetColor(64, 48) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(screen->GetColor(61, 45) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(screen->GetColor(56, 48) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(screen->GetColor(64, 20) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_GT(Renderer().GetDevice()->GetDrawCallCount(), before);
}

} // namespace
} // namespace Engine::Test
