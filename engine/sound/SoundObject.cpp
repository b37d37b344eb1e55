#include "sound/SoundObject.h"
#include "core/XmlAttribute.h"

#include "core/Registry.h"
#include "resources/Resource.h"
#include "sound/Sound.h"
#include "sound/SoundData.h"
#include "sound/SoundMan.h"

namespace Engine
{

CSoundObject::CSoundObject(const std::string& iName) : CGameObject(iName), mSound(std::make_unique<CSound>())
{
    mKind = kKind;
    mClassFlags |= kClassBit;
    if (CSoundMan* sounds = CSoundMan::Instance())
        mSound->SetId(sounds->GetRegistry().Add(mSound.get()));
}

CSoundObject::~CSoundObject()
{
    mSound.reset();
}

bool CSoundObject::ReadXml(const pugi::xml_node& iElement)
{
    if (!CGameObject::ReadXml(iElement))
        return false;
    if (pugi::xml_node sound = FindChild(iElement, "SOUND"))
    {
        mSound->GetProperties().ReadXml(sound);
        // Only Play starts a sound: a description cannot claim one plays.
        mSound->mPlaying.StoreValue(false);
        mSound->ReloadData();
    }
    return true;
}

void CSoundObject::PreloadResources(bool iDeferred)
{
    CGameObject::PreloadResources(iDeferred);
    if (CSoundData* data = mSound->GetSoundData())
        data->Load(iDeferred);
}

void CSoundObject::OnLocaleChanged()
{
    CGameObject::OnLocaleChanged();
    mSound->ReloadData();
}

void CSoundObject::CopyFrom(CGameObject& iOther)
{
    CGameObject::CopyFrom(iOther);
    if (&iOther == this || !iOther.IsOfClass(kClassBit))
        return;
    CSound& other = *static_cast<CSoundObject&>(iOther).mSound;
    mSound->mVolume.SetValue(other.GetVolume());
    mSound->mLoop.SetValue(other.IsLooping());
    mSound->mData.SetValue(other.GetDataName());
}

bool CSoundObject::Serialize(CStream& iStream)
{
    return CGameObject::Serialize(iStream) && SerializeObject(*mSound, iStream);
}

bool CSoundObject::Deserialize(CStream& iStream)
{
    CSoundMan* sounds = CSoundMan::Instance();
    // The sound leaves the registry while its record is read, then comes back under its saved ID (or a
    // new one when that is taken), keeping what it was doing.
    if (sounds)
        sounds->GetRegistry().Remove(mSound.get());
    bool loaded = CGameObject::Deserialize(iStream) && DeserializeObject(*mSound, iStream);
    if (sounds && !sounds->GetRegistry().AddWithId(mSound.get()))
        mSound->SetId(sounds->GetRegistry().Add(mSound.get()));
    if (sounds && mSound->IsPlaying())
    {
        // Restored as playing: the manager gives it a voice again at its saved progress.
        mSound->mPlaying.StoreValue(false);
        mSound->Play(mSound->GetChannel());
    }
    return loaded;
}

} // namespace Engine
