#pragma once
// Controls for the GUI tests: trees read from element text through the factory, and the mouse routed to
// them as a frame does it (the objects under a world point become the targets, the front-most one is
// hovered and hears enter and leave, presses and releases go through the targets).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/XmlAttribute.h"
#include "input/HoverTracker.h"
#include "input/InputTargets.h"
#include "scene/GameObject.h"
#include "scene/GameObjectEventListener.h"
#include "scene/GameObjectFactory.h"

namespace Engine::Test
{

// The object an element describes, read as a GUI pack reads it; null when the element is refused.
inline std::unique_ptr<CGameObject> ReadControl(const std::string& iXml)
{
    pugi::xml_document document;
    EXPECT_TRUE(ParseXml(document, iXml.data(), iXml.size())) << iXml;
    std::unique_ptr<CGameObject> object = CreateObjectByName(document.first_child().name(), "");
    if (object && !object->ReadXml(document.first_child()))
        object.reset();
    if (object)
        object->UpdateWorldTransform();
    return object;
}

template <class T> T* Child(CGameObject& iParent, const std::string& iName)
{
    for (CGameObject* child : iParent.GetChildren().GetObjects())
        if (child->GetName() == iName)
            return dynamic_cast<T*>(child);
    return nullptr;
}

class CMouse
{
public:
    explicit CMouse(CGameObject& iRoot) : mRoot(iRoot) {}
    ~CMouse() { mHover.SetHovered(nullptr); }

    // The start of a frame with the mouse at a world point.
    void MoveTo(float iX, float iY)
    {
        std::vector<CGameObject*> hits;
        mRoot.CollectHits({iX, iY}, hits);
        mTargets.Set(std::move(hits));
        mHover.SetHovered(mTargets.GetHovered());
        mTargets.MouseMove();
    }
    bool Press(uint32_t iButton = 2) { return mTargets.MouseDown(iButton); }
    // A release: the click, then the button going up.
    bool Release(uint32_t iButton = 2)
    {
        bool clicked = mTargets.Click(iButton);
        bool released = mTargets.MouseUp(iButton);
        return clicked || released;
    }
    CGameObject* GetHovered() const { return mTargets.GetHovered(); }

private:
    CGameObject& mRoot;
    CInputTargets mTargets;
    CHoverTracker mHover;
};

// Notes the events an object reports, as their codes; may act on each one as a script would.
class CEventLog : public IGameObjectEventListener
{
public:
    void OnGameObjectEvent(CGameObject* iObject, int iEvent) override
    {
        mEvents.push_back(iEvent);
        if (mOnEvent)
            mOnEvent(*iObject, iEvent);
    }

    std::vector<int> mEvents;
    std::function<void(CGameObject&, int)> mOnEvent;
};

} // namespace Engine::Test
