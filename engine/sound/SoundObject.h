#pragma once
// A sound placed in a location or GUI pack: an invisible object that owns one sound for its whole life,
// registered with the sound manager so scripts reach it by its sound ID.

#include <memory>

#include "scene/GameObject.h"

namespace Engine
{

class CSound;

class CSoundObject : public CGameObject
{
public:
    static constexpr int32_t kKind = 9;
    static constexpr uint32_t kClassBit = 0x400;

    explicit CSoundObject(const std::string& iName = std::string());
    ~CSoundObject() override;

    const char* GetTypeName() const override { return "SOUNDOBJECT"; }
    void Draw() override {}
    // The object, then its sound's attributes from the child "SOUND".
    bool ReadXml(const pugi::xml_node& iElement) override;
    void PreloadResources(bool iDeferred) override;
    void OnLocaleChanged() override;
    bool IsPointInside(const CVector2&) override { return false; }
    void CopyFrom(CGameObject& iOther) override;

    // The object's record, then its sound's.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    CSound* GetSound() const { return mSound.get(); }

private:
    std::unique_ptr<CSound> mSound;
};

} // namespace Engine
