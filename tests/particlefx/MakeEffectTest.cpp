// The authoring tool: a description with PNG frames becomes an effect file that reads back as the same
// folders, emitters and particle types; faulty descriptions leave no file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "EffectDescription.h"
#include "EffectKit.h"
#include "EffectReader.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace ParticleFx::Test
{
namespace
{

using Engine::Test::CProcessResult;

// The tool runs as a separate process from the build tree, so it has to be built before these
// tests run. The macro is a string literal, joined to the path at compile time.
const std::string kMakeEffect = QM_BINARY_DIR "/tools/MakeEffect";

// Binary mode keeps the bytes and their number exact, which the size check below relies on. A file
// that cannot be opened yields an empty string, not an error.
std::string ReadFile(const std::string& iPath)
{
    std::ifstream file(iPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The first emitter sets nearly everything explicitly, while "smoke" and the types inside "torch"
// leave most to the defaults, so both paths are covered. The picture a.png is used twice to show
// that it is shared.
const char* const kDescription = R"(<EFFECT>
  <EMITTER name="spark" duration="1500" loop="repeat" position="10.5;-4" direction="90" scale="2"
           random="1" tint="255;128;0" tint_strength="0.25" color_mode="modulate" seed="99">
    <TYPE name="glow" intensive="1" frames="animate" lifetime="800" lifetime_variation="100" rate="25"
          max_particles="300" direction="15" spread="40" size="0:4 0.5:12 1:2" color="0:255;255;255 1:255;64;0"
          alpha="0:255 1:0" speed="0:120 1:20" spin="0:45" turn="0:0 1:30">
      <BURST time="0" count="12"/>
      <BURST time="750" count="4"/>
      <FRAME file="pictures/a.png"/>
      <FRAME file="pictures/b.png"/>
      <FRAME file="pictures/a.png"/>
    </TYPE>
    <TYPE name="smoke" lifetime="2000" rate="5"><FRAME file="pictures/b.png"/></TYPE>
  </EMITTER>
  <FOLDER name="fire">
    <EMITTER name="torch" loop="hold">
      <EMITTER name="left" position="-8;0"><TYPE rate="3"/></EMITTER>
      <EMITTER name="right" position="8;0" direction="20"><TYPE rate="4"/></EMITTER>
    </EMITTER>
    <FOLDER name="empty"/>
  </FOLDER>
</EFFECT>
)";

class MakeEffect : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The two pictures differ in size and bytes, so swapped frames would show in the
        // comparison.
        dir.Write("pictures/a.png", MakePicture(8, 4)->Bytes());
        dir.Write("pictures/b.png", MakePicture(16, 16)->Bytes());
    }
    // Writes the description, runs the tool on it and waits for it to end. The output name is the
    // same each time, so a test that calls this repeatedly can look for leftovers in one place.
    CProcessResult Make(const std::string& iDescription)
    {
        dir.Write("effect.xml", iDescription);
        return Engine::Test::CProcess(kMakeEffect, {dir / "effect.xml", dir / "out.effect"}, {}).Wait();
    }

    Engine::Test::CTempDir dir;
};

// Values are compared exactly, floats included, because a trip through the file must not alter
// them.
void ExpectSameType(const CParticleTypeDesc& iRead, const CParticleTypeDesc& iMade)
{
    EXPECT_EQ(iRead.name, iMade.name);
    EXPECT_EQ(iRead.intensive, iMade.intensive);
    EXPECT_EQ(iRead.frameMode, iMade.frameMode);
    EXPECT_EQ(iRead.lifetime, iMade.lifetime);
    EXPECT_EQ(iRead.lifetimeVariation, iMade.lifetimeVariation);
    EXPECT_EQ(iRead.rate, iMade.rate);
    EXPECT_EQ(iRead.maxParticles, iMade.maxParticles);
    EXPECT_EQ(iRead.direction, iMade.direction);
    EXPECT_EQ(iRead.spread, iMade.spread);
    EXPECT_EQ(iRead.bursts, iMade.bursts);
    // The curves share one check, so a failure here does not say which of them differs.
    EXPECT_TRUE(iRead.size == iMade.size && iRead.red == iMade.red && iRead.green == iMade.green &&
                iRead.blue == iMade.blue && iRead.alpha == iMade.alpha && iRead.speed == iMade.speed &&
                iRead.spin == iMade.spin && iRead.turn == iMade.turn);
    // The assertion leaves just this function, before the loop could index a shorter list; the
    // caller goes on with its other checks.
    ASSERT_EQ(iRead.frames.size(), iMade.frames.size());
    for (size_t i = 0; i < iRead.frames.size(); ++i)
    {
        // Pictures are compared by content, since those read from the file are different objects
        // from the ones described.
        EXPECT_EQ(iRead.frames[i]->Bytes(), iMade.frames[i]->Bytes());
        EXPECT_EQ(iRead.frames[i]->Width(), iMade.frames[i]->Width());
    }
}

void ExpectSameEmitter(const CEmitterDesc& iRead, const CEmitterDesc& iMade)
{
    // Traces pile up through the recursion, so a failure in an inner emitter also names its
    // container.
    SCOPED_TRACE(iMade.name);
    EXPECT_EQ(iRead.name, iMade.name);
    EXPECT_EQ(iRead.duration, iMade.duration);
    EXPECT_EQ(iRead.loopMode, iMade.loopMode);
    EXPECT_EQ(iRead.x, iMade.x);
    EXPECT_EQ(iRead.y, iMade.y);
    EXPECT_EQ(iRead.direction, iMade.direction);
    EXPECT_EQ(iRead.scale, iMade.scale);
    EXPECT_EQ(iRead.randomMode, iMade.randomMode);
    EXPECT_EQ(iRead.tint, iMade.tint);
    EXPECT_EQ(iRead.tintStrength, iMade.tintStrength);
    EXPECT_EQ(iRead.colorMode, iMade.colorMode);
    EXPECT_EQ(iRead.seed, iMade.seed);
    ASSERT_EQ(iRead.types.size(), iMade.types.size());
    for (size_t i = 0; i < iRead.types.size(); ++i)
        ExpectSameType(*iRead.types[i], *iMade.types[i]);
    ASSERT_EQ(iRead.inner.size(), iMade.inner.size());
    // Inner emitters are compared by the same function, to whatever depth they nest. Order counts,
    // as they are matched by index.
    for (size_t i = 0; i < iRead.inner.size(); ++i)
        ExpectSameEmitter(*iRead.inner[i], *iMade.inner[i]);
}

// Walks both trees together: subfolders first, then the folder's own emitters, matched by index.
void ExpectSameFolder(const CFolderDesc& iRead, const CFolderDesc& iMade)
{
    EXPECT_EQ(iRead.name, iMade.name);
    ASSERT_EQ(iRead.folders.size(), iMade.folders.size());
    for (size_t i = 0; i < iRead.folders.size(); ++i)
        ExpectSameFolder(iRead.folders[i], iMade.folders[i]);
    ASSERT_EQ(iRead.emitters.size(), iMade.emitters.size());
    for (size_t i = 0; i < iRead.emitters.size(); ++i)
        ExpectSameEmitter(*iRead.emitters[i], *iMade.emitters[i]);
}

TEST_F(MakeEffect, TheFileReadsBackAsTheDescription)
{
    CProcessResult result = Make(kDescription);
    ASSERT_EQ(result.status, 0) << result.err;
    // The folders are "fire" and "empty", without the root. Containers and inner emitters both
    // count as emitters: spark, torch, left and right. The frames are three for "glow" and one for
    // "smoke", drawn from two distinct pictures.
    EXPECT_NE(result.out.find("2 folders, 4 emitters, 4 particle types, 4 frames (2 pictures)"),
              std::string::npos)
        << result.out;

    CFolderDesc described;
    std::string error;
    ASSERT_TRUE(CEffectDescription::Load(dir / "effect.xml", described, error)) << error;
    // What the description says, checked by hand where the parser could be wrong in both directions.
    const CEmitterDesc& spark = *described.emitters.at(0);
    // The tint is written as red;green;blue but stored with red in the lowest byte: 255, 128 and 0
    // become 0xFF, 0x80 << 8 and 0.
    EXPECT_EQ(spark.tint, 0x0080FFu);
    EXPECT_EQ(spark.loopMode, uint32_t(MAGIC_LOOP_REPEAT));
    EXPECT_EQ(spark.colorMode, uint32_t(MAGIC_COLOR_MODULATE));
    EXPECT_FLOAT_EQ(spark.x, 10.5f);
    EXPECT_EQ(spark.types.at(0)->size.Keys().size(), 3u);
    // The colour attribute is one list that is split into three curves; green goes from 255 at
    // birth to 64 at death.
    EXPECT_FLOAT_EQ(spark.types.at(0)->green.Evaluate(1), 64);
    // This compares pointers: two frames naming the same file share one picture object.
    EXPECT_EQ(spark.types.at(0)->frames.at(0), spark.types.at(0)->frames.at(2));

    const std::string bytes = ReadFile(dir / "out.effect");
    EXPECT_NE(result.out.find(std::to_string(bytes.size()) + " bytes"), std::string::npos);
    CFolderDesc read;
    ASSERT_TRUE(CEffectReader::Read(bytes.data(), bytes.size(), read, error)) << error;
    ExpectSameFolder(read, described);

    // And through the library: the container in its folder, running.
    HM_FILE file = 0;
    ASSERT_EQ(Magic_OpenFileInMemory(bytes.data(), bytes.size(), &file), MAGIC_SUCCESS);
    ASSERT_EQ(Magic_SetCurrentFolder(file, "fire"), MAGIC_SUCCESS);
    HM_EMITTER torch = 0;
    ASSERT_EQ(Magic_LoadEmitter(file, "torch", &torch), MAGIC_SUCCESS);
    // The file is closed while the emitter is still in use, so everything below also shows that a
    // loaded emitter does not need its file to stay open.
    Magic_CloseFile(file);
    EXPECT_EQ(Magic_GetEmitterCount(torch), 2);
    EXPECT_EQ(Magic_GetLoopMode(torch), MAGIC_LOOP_HOLD);
    const HM_EMITTER right = Magic_GetEmitter(torch, 1);
    EXPECT_EQ(Magic_GetLoopMode(right), MAGIC_LOOP_HOLD); // the container's settings hold inside it
    // Updating the container drives its inner emitters. The one on the right emits at 0, 250, 500
    // and 750 ms.
    EXPECT_TRUE(Magic_Update(torch, 1000));
    // Four a second with the default life of 1000 ms: the one born at 0 has just died.
    EXPECT_EQ(Count(right), 3u);
    EXPECT_TRUE(Magic_Update(torch, 5000)); // held after its run
    EXPECT_EQ(Count(right), 0u);
    // Unloading the container is enough here: the inner handle came from Magic_GetEmitter and was
    // not loaded on its own.
    Magic_UnloadEmitter(torch);
}

TEST_F(MakeEffect, FaultyDescriptionsFailWithAMessageAndNoFile)
{
    struct CCase
    {
        const char* what;
        std::string description;
        // A part of the error output that must be present, so that a case cannot pass by failing
        // for some other reason.
        const char* message;
    } cases[] = {
        {"missing picture",
         R"(<EFFECT><EMITTER name="e"><TYPE><FRAME file="gone.png"/></TYPE></EMITTER></EFFECT>)", "gone.png"},
        {"not a picture",
         R"(<EFFECT><EMITTER name="e"><TYPE><FRAME file="effect.xml"/></TYPE></EMITTER></EFFECT>)",
         "not a PNG"},
        {"bad number", R"(<EFFECT><EMITTER name="e" duration="1,5"/></EFFECT>)", "bad duration"},
        {"bad curve", R"(<EFFECT><EMITTER name="e"><TYPE size="0:1 2:3"/></EMITTER></EFFECT>)", "bad key"},
        {"beyond the limits", R"(<EFFECT><EMITTER name="e" duration="0"/></EFFECT>)", "limits"},
        {"unknown element", R"(<EFFECT><EMITER name="e"/></EFFECT>)", "unknown element"},
        {"no name", R"(<EFFECT><EMITTER/></EFFECT>)", "no name"},
        {"broken XML", "<EFFECT><EMITTER name='e'>", "effect.xml"},
    };
    // The cases share one directory, so a file left behind by one of them would also fail those
    // after it. In the "not a picture" case the frame is the description itself, which exists
    // because Make has just written it.
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CProcessResult result = Make(c.description);
        EXPECT_NE(result.status, 0);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.effect"));
        // The temporary name is checked as well, so a failure may not leave a half-written file
        // either.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.effect.tmp"));
    }
    // Without arguments the tool must exit with exactly 2, whereas the cases above ask just for a
    // nonzero status.
    EXPECT_EQ(Engine::Test::CProcess(kMakeEffect, {}, {}).Wait().status, 2);
}

} // namespace
} // namespace ParticleFx::Test
