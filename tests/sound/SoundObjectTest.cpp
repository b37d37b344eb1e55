// Sound objects: a sound placed in a description, registered for its object's whole life, saved with
// its object, and kept registered and playing when the sound manager's own state is loaded.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "SoundManKit.h"
#include "scene/GameObjectFactory.h"
#include "sound/SoundObject.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

class SoundObjectTest : public CSoundManFixture
{
protected:
    // Builds the object named by the root element and lets it read its description; the caller
    // owns the result. The store, resources and sound manager of the fixture must be up, since the
    // sound is registered and its data looked up there.
    std::unique_ptr<CSoundObject> Read(const char* iXml)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(iXml));
        std::unique_ptr<CGameObject> object = CreateObjectByName(document.document_element().name(), "");
        EXPECT_TRUE(object && object->ReadXml(document.document_element()));
        // The cast is unchecked, so the description must be a SOUNDOBJECT. If creation failed, the
        // result is empty.
        return std::unique_ptr<CSoundObject>(static_cast<CSoundObject*>(object.release()));
    }
};

TEST_F(SoundObjectTest, TheSoundOfADescriptionIsRegisteredWithItsObject)
{
    std::unique_ptr<CSoundObject> object = Read(
        "<SOUNDOBJECT name='brook'><SOUND data='three' volume='0.5' loop='1' playing='1'/></SOUNDOBJECT>");
    CSound* sound = object->GetSound();
    ASSERT_TRUE(sound);
    EXPECT_EQ(mSounds->FindById(sound->GetId()), sound);
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.5f);
    EXPECT_TRUE(sound->IsLooping());
    EXPECT_FLOAT_EQ(sound->GetDuration(), 3.0f);
    EXPECT_FALSE(sound->IsPlaying()) << "only Play starts a sound";
    EXPECT_FALSE(object->IsPointInside({0, 0}));
    // The sound dies with its object, so afterwards its id is all that may be used.
    const int32_t id = sound->GetId();
    object.reset();
    EXPECT_EQ(mSounds->FindById(id), nullptr);
}

TEST_F(SoundObjectTest, APlayingSoundObjectComesBackUnderItsIdAndGoesOnPlaying)
{
    std::unique_ptr<CSoundObject> object =
        Read("<SOUNDOBJECT name='brook'><SOUND data='three'/></SOUNDOBJECT>");
    mSounds->Play(object->GetSound(), 2);
    Frame(1.0);
    const int32_t id = object->GetSound()->GetId();
    CMemoryStream saved(256);
    ASSERT_TRUE(SerializeObject(*object, saved));
    // The original goes first, which frees its id for the restored sound to take over.
    object.reset();

    saved.Seek(0, 0);
    std::unique_ptr<CGameObject> restored = CreateObjectByKind(CSoundObject::kKind, "");
    ASSERT_TRUE(DeserializeObject(*restored, saved));
    CSound* sound = static_cast<CSoundObject&>(*restored).GetSound();
    EXPECT_EQ(sound->GetId(), id);
    EXPECT_EQ(mSounds->FindById(id), sound);
    EXPECT_TRUE(sound->IsPlaying());
    ASSERT_TRUE(Voice(sound));
    // The fresh voice was sought to the second at which the sound was saved, instead of starting
    // over.
    EXPECT_NEAR(Voice(sound)->position, 1.0f, 1e-3f);
    EXPECT_EQ(mSounds->GetPlayingSound(2), sound);

    // Loading the manager's own state leaves the object's sound registered and playing.
    CMemoryStream managerState(256);
    ASSERT_TRUE(SerializeObject(*mSounds, managerState));
    managerState.Seek(0, 0);
    ASSERT_TRUE(DeserializeObject(*mSounds, managerState));
    // The very same sound object is still registered: the load neither destroyed nor replaced it,
    // so the object's pointer stays valid.
    EXPECT_EQ(mSounds->FindById(id), sound);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_TRUE(Voice(sound));
}

} // namespace
} // namespace Engine::Test
