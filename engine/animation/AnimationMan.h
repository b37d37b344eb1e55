#pragma once
// Every live animation by ID (what scripts hold), the global animation library read from
// "Animations/Animations.xml", and the animations started by scripts that are deleted once they stop.

#include <memory>
#include <string>
#include <vector>

#include "animation/AnimationListener.h"
#include "animation/AnimationSet.h"
#include "core/Registry.h"
#include "core/RegistryListener.h"
#include "core/Singleton.h"

namespace Engine
{

class CAnimation;
class CGameObject;

class CAnimationMan : public CSingletonOf<CAnimationMan>,
                      public IRegistryListener,
                      public IAnimationListener,
                      public ISerializable
{
public:
    static constexpr const char* kLibraryPath = "Animations/Animations.xml";

    CAnimationMan();
    ~CAnimationMan() override;

    // Reads the global library; a game without one does not start.
    bool Init() override;
    // The library from a document's root element (its "ANIMATIONS" child); false when there is none.
    bool LoadLibrary(const pugi::xml_node& iRoot);

    // Registers the animation (and a composite's parts) under new IDs.
    void Register(CAnimation* iAnimation);
    void RegisterAll(CAnimationSet& iSet);
    // Under the IDs they carry from a saved state.
    void RegisterAllWithIds(CAnimationSet& iSet);
    CAnimation* FindById(int32_t iId) const;

    void AddAutorelease(CAnimation* iAnimation);
    // Deletes the script-started animations that no longer run.
    void ProcessAutorelease();
    // Once per frame, paused or not.
    void Update() { ProcessAutorelease(); }

    // A script's animation for the object: named, registered, added to the object's set, attached in
    // place of a conflicting one, started, and deleted once it stops. Returns it (null without target).
    CAnimation* PlayTemporary(CGameObject* iTarget, std::unique_ptr<CAnimation> iAnimation);
    // An instance of the library animation of that name for the object, played as a temporary one.
    CAnimation* PlayGlobal(CGameObject* iTarget, const std::string& iName);

    void OnAnimationReleased(CAnimation* iAnimation) override;

    void OnObjectAdded(CRegistry& iRegistry, CRegistryObject& iObject) override;
    void OnObjectRemoved(CRegistry& iRegistry, CRegistryObject& iObject) override;

    // The autorelease list as registry IDs.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    CRegistry& GetRegistry() { return mRegistry; }
    CAnimationSet& GetLibrary() { return mLibrary; }
    const std::vector<CAnimation*>& GetAutorelease() const { return mAutorelease; }

private:
    CRegistry mRegistry;
    std::vector<CAnimation*> mAutorelease;
    CAnimationSet mLibrary;
};

} // namespace Engine
