#pragma once
// The animations declared for one object (or the manager's global library): owned, in insertion order,
// found by name; names are made unique within the set.

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Serializable.h"

namespace Engine
{

class CAnimation;
class CAnimationVisitor;
class CGameObject;
class IAnimationSetListener;

class CAnimationSet : public ISerializable
{
public:
    explicit CAnimationSet(CGameObject* iOwner = nullptr) : mOwner(iOwner) {}
    ~CAnimationSet() override;
    CAnimationSet(const CAnimationSet&) = delete;
    CAnimationSet& operator=(const CAnimationSet&) = delete;

    // Takes ownership; the name is made unique in the set first. A null or present animation is ignored.
    void Add(std::unique_ptr<CAnimation> iAnimation);
    void RemoveAndDelete(CAnimation* iAnimation);
    void Clear();
    CAnimation* FindByName(const std::string& iName) const;
    bool Contains(const CAnimation* iAnimation) const { return mByAnimation.count(iAnimation) != 0; }
    // Clears the set, then one animation per child element, created by tag (unknown tags are skipped).
    void ReadXml(const pugi::xml_node& iElement);
    void Accept(CAnimationVisitor& iVisitor);

    // The count, then each animation's kind and record.
    bool Serialize(CStream& iStream) override;
    // Clears the set and reads the animations back for the owner; fails at the first bad record.
    bool Deserialize(CStream& iStream) override;

    void AddListener(IAnimationSetListener* iListener);
    void RemoveListener(IAnimationSetListener* iListener);
    CGameObject* GetOwner() const { return mOwner; }
    const std::vector<CAnimation*>& GetAnimations() const { return mAnimations; }
    size_t GetCount() const { return mAnimations.size(); }

private:
    std::string MakeUniqueName(const std::string& iName) const;

    CGameObject* mOwner;
    std::vector<CAnimation*> mAnimations;
    std::unordered_map<const CAnimation*, std::string> mByAnimation;
    std::unordered_map<uint32_t, CAnimation*> mByName;
    std::vector<IAnimationSetListener*> mListeners;
};

} // namespace Engine
