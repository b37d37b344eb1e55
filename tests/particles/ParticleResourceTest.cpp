// Particle effect resources: effect files walked through the particle library, one atlas per particle
// type with the shelf packing, emitters found by name, and damaged files refused.
#include <gtest/gtest.h>

#include "particles/MagicParticleSystem.h"
#include "particles/ParticleKit.h"
#include "support/PanicCapture.h"

namespace Engine::Test
{
namespace
{

using ParticleFx::CFolderDesc;

// The texture ID the library keeps for a particle type.
uint32_t TextureIdOf(HM_EMITTER iEmitter, int iType)
{
    // The guard covers the lock, the query and the unlock together: Magic_GetTextureID takes no
    // argument and answers for the particle type locked at that moment.
    CParticleCallGuard guard(ParticleLock());
    // A type that cannot be locked gives 0xFFFFFFFF, which matches none of the IDs the tests
    // expect, so the failure shows up as a wrong ID.
    if (Magic_LockParticlesType(iEmitter, iType) != MAGIC_SUCCESS)
        return 0xFFFFFFFFu;
    // The ID is kept in a local because the type has to be unlocked again before returning.
    uint32_t id = Magic_GetTextureID();
    Magic_UnlockParticlesType();
    return id;
}

class ParticleResource : public ::testing::Test
{
protected:
    bool Load(CMagicParticleSystem& oSystem, const std::string& iBytes)
    {
        // The length is passed along because effect bytes hold zeros, for instance inside the PNG
        // pictures, and would be cut short if read as a C string.
        CMemoryStream stream(1024, iBytes.data(), uint32_t(iBytes.size()));
        return oSystem.LoadFromStream(stream);
    }

    // Made anew for each test. It has to exist before a picture is built, since Picture() encodes
    // through the loader instance that its constructor makes sure of.
    CParticleKit mKit;
};

TEST_F(ParticleResource, EachParticleTypeGetsItsOwnAtlasAndTextureIdInTypeOrder)
{
    CFolderDesc root;
    // The sizes make the rounding visible on each axis: 20 × 10 goes up to 32 × 16, and 40 × 33 to
    // 64 × 64, because 33 just misses 32.
    root.emitters.push_back(CParticleKit::Emitter(
        "sparks", {CParticleKit::Type({mKit.Picture(20, 10)}), CParticleKit::Type({mKit.Picture(40, 33)})}));
    CMagicParticleSystem system;
    ASSERT_TRUE(Load(system, CParticleKit::Write(root)));
    const CMagicEffectData* effect = system.GetEffect();
    ASSERT_TRUE(effect);
    // A simple emitter lists itself as its one inner emitter, so drawing reaches it; its types are
    // extracted once all the same.
    ASSERT_EQ(effect->GetEmitters().size(), 1u);
    const CMagicEmitter& emitter = *effect->GetEmitters()[0];
    ASSERT_EQ(emitter.GetInner().size(), 1u);
    EXPECT_EQ(emitter.GetInner()[0]->GetHandle(), emitter.GetHandle());
    ASSERT_EQ(effect->GetGroups().size(), 2u);
    // IDs count from 0 in the order of the types, which is also the order of GetGroups().
    EXPECT_EQ(TextureIdOf(emitter.GetHandle(), 0), 0u);
    EXPECT_EQ(TextureIdOf(emitter.GetHandle(), 1), 1u);
    // Without a render device the atlases stay pictures: their sizes are the pictures' rounded up.
    EXPECT_FALSE(effect->GetGroups()[0]->GetTexture());
    const CBitmap* first = effect->GetGroups()[0]->GetAtlas();
    const CBitmap* second = effect->GetGroups()[1]->GetAtlas();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetWidth(), 32);
    EXPECT_EQ(first->GetHeight(), 16);
    EXPECT_EQ(second->GetWidth(), 64);
    EXPECT_EQ(second->GetHeight(), 64);
    const CParticleFrame& frame = *effect->GetGroups()[0]->GetFrames()[0];
    // Texture coordinates are fractions of the atlas, not of the picture: 20 of 32 pixels is
    // 0.625, and so is 10 of 16.
    EXPECT_FLOAT_EQ(frame.texRight, 20.0f / 32.0f);
    EXPECT_FLOAT_EQ(frame.texBottom, 10.0f / 16.0f);
    // (19, 9) is the picture's last pixel and (20, 9) the first one past its right edge.
    EXPECT_EQ(first->GetColor(19, 9), 0xFFFFFFFFu);
    EXPECT_EQ(first->GetColor(20, 9), 0u) << "the rest of the atlas is clear";

    // Addresses are compared: the lookup has to return the emitter held by the effect, not an
    // equal one.
    EXPECT_EQ(system.FindEmitter("sparks"), &emitter);
    EXPECT_FALSE(system.FindEmitter("smoke"));
}

TEST_F(ParticleResource, PicturesAreShelvedTallestFirstIntoTheSmallestAtlas)
{
    // In the second case 6 × 9 goes first as the tallest, then 12 × 4 at x = 6 and 10 × 4 at x =
    // 18. They end at 28, so the width is 32, and the height of 9 becomes 16. Places are still
    // listed in the order the frames were added.
    const struct
    {
        const char* what;
        std::vector<std::pair<int, int>> sizes; // in frame order
        int width, height;
        // Each frame's left and top in pixels, -1 for a frame left out.
        std::vector<std::pair<int, int>> places;
    } cases[] = {
        {"one picture", {{5, 7}}, 8, 8, {{0, 0}}},
        {"tallest first, then the wider", {{10, 4}, {6, 9}, {12, 4}}, 32, 16, {{18, 0}, {0, 0}, {6, 0}}},
        // Every width up to 1024 is tried before the height doubles: five of 300 need a second shelf.
        {"a second shelf",
         {{300, 16}, {300, 16}, {300, 16}, {300, 16}, {300, 16}},
         1024,
         32,
         {{0, 0}, {300, 0}, {600, 0}, {0, 16}, {300, 16}}},
        {"too large for any atlas", {{1025, 4}}, 0, 0, {{-1, -1}}},
    };
    for (const auto& c : cases)
    {
        std::vector<ParticleFx::CPictureRef> pictures;
        CParticleTextureGroup group;
        for (auto [w, h] : c.sizes)
        {
            // The vector keeps the picture, and with it the record handed to the group, alive
            // until the case is finished.
            pictures.push_back(mKit.Picture(w, h));
            group.AddFrame(pictures.back()->Record());
        }
        group.Pack();
        const CBitmap* atlas = group.GetAtlas();
        // No atlas at all counts as 0 × 0, which is what the case with the oversized picture
        // expects.
        EXPECT_EQ(atlas ? atlas->GetWidth() : 0, c.width) << c.what;
        EXPECT_EQ(atlas ? atlas->GetHeight() : 0, c.height) << c.what;
        for (size_t i = 0; i < c.places.size(); ++i)
        {
            const CParticleFrame& frame = *group.GetFrames()[i];
            if (c.places[i].first < 0)
            {
                // A frame left out stays in the list, with its right texture edge at 0.
                EXPECT_EQ(frame.texRight, 0.0f) << c.what;
                continue;
            }
            // Multiplying by the atlas size turns the fraction back into pixels: 18 / 32 × 32 is
            // 18.
            EXPECT_FLOAT_EQ(frame.texLeft * float(c.width), float(c.places[i].first))
                << c.what << " frame " << i;
            EXPECT_FLOAT_EQ(frame.texTop * float(c.height), float(c.places[i].second))
                << c.what << " frame " << i;
        }
    }

    // A picture that does not decode is left out; a missing one keeps its place in the list.
    MAGIC_TEXTURE garbled{5, "hello", 4, 4};
    CParticleTextureGroup group;
    ParticleFx::CPictureRef good = mKit.Picture(4, 4);
    group.AddFrame(&garbled);
    group.AddFrame(nullptr);
    group.AddFrame(good->Record());
    group.Pack();
    // Three frames went in and three are listed, so an index into the list still means the same
    // frame after a failure.
    ASSERT_EQ(group.GetFrames().size(), 3u);
    EXPECT_FALSE(group.GetFrames()[1]);
    EXPECT_EQ(group.GetFrames()[0]->texRight, 0.0f);
    // The one usable picture is 4 × 4 and fills the width of its atlas, so neither of the other
    // two took up room beside it.
    EXPECT_FLOAT_EQ(group.GetFrames()[2]->texRight, 1.0f);
}

TEST_F(ParticleResource, EmittersOfEveryFolderAreLoadedAndTheLaterNameWins)
{
    CFolderDesc root;
    root.emitters.push_back(CParticleKit::Emitter("smoke", {CParticleKit::Type({mKit.Picture(4, 4)})}));
    CFolderDesc outdoors{"outdoors", {}, {}};
    CFolderDesc deeper{"deeper", {}, {}};
    deeper.emitters.push_back(CParticleKit::Emitter("rain", {CParticleKit::Type({mKit.Picture(2, 8)})}));
    // A folder is filled before it is pushed into its parent, because push_back stores a copy;
    // emitters added to the local afterwards would not reach the file.
    outdoors.folders.push_back(deeper);
    auto second = CParticleKit::Emitter("smoke", {CParticleKit::Type({mKit.Picture(8, 2)})});
    // The duration tells the two emitters called "smoke" apart once they are loaded.
    second->duration = 5000;
    outdoors.emitters.push_back(second);
    root.folders.push_back(outdoors);
    CMagicParticleSystem system;
    ASSERT_TRUE(Load(system, CParticleKit::Write(root)));
    // Both "smoke" emitters stay in the list; only the lookup by name prefers one of them.
    ASSERT_EQ(system.GetEffect()->GetEmitters().size(), 3u);
    ASSERT_TRUE(system.FindEmitter("rain"));
    const CMagicEmitter* smoke = system.FindEmitter("smoke");
    ASSERT_TRUE(smoke);
    // The library is called directly here, so the test takes the lock itself.
    CParticleCallGuard guard(ParticleLock());
    EXPECT_EQ(Magic_GetDuration(smoke->GetHandle()), 5000.0);
}

TEST_F(ParticleResource, DamagedFilesAreRefusedAndWhatWasLoadedStays)
{
    CFolderDesc root;
    root.emitters.push_back(CParticleKit::Emitter("smoke", {CParticleKit::Type({mKit.Picture(4, 4)})}));
    const std::string bytes = CParticleKit::Write(root);
    CMagicParticleSystem system;
    ASSERT_TRUE(Load(system, bytes));
    // The address is remembered so that a reload giving an equal emitter would be noticed too.
    const CMagicEmitter* loaded = system.FindEmitter("smoke");
    CPanicCapture panics;
    // An empty file, a real one cut in half, and text that was never an effect.
    for (const std::string& damaged :
         {std::string(), bytes.substr(0, bytes.size() / 2), std::string("garbage")})
    {
        EXPECT_FALSE(Load(system, damaged));
        EXPECT_EQ(system.FindEmitter("smoke"), loaded);
    }
    // Each refused load reports exactly once; the successful load came before the capture.
    ASSERT_EQ(panics.Messages().size(), 3u);
    // The system was loaded from a bare stream, so no file name follows the blank.
    EXPECT_EQ(panics.Messages()[0], "Damaged particle effect ");
}

} // namespace
} // namespace Engine::Test
