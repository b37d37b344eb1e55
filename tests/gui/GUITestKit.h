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
#include "input/Input.h"
#include "input/InputTargets.h"
#include "scene/DestroyQueue.h"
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

// One control under a plain root with the mouse routed to it as a frame does. The input state follows
// the mouse, so what a control reads from it (a slider's drag) is the same point; objects destroyed by
// handlers wait in a destroy queue until the fixture ends. The test fixture makes the control.
template <class TControl> class CControlMouseTest : public ::testing::Test
{
protected:
    virtual std::unique_ptr<TControl> MakeControl() = 0;

    void SetUp() override
    {
        mInput = std::make_unique<CInput>();
        CInput::SetInstance(mInput.get());
        mQueue = std::make_unique<CDestroyQueue>();
        CDestroyQueue::SetInstance(mQueue.get());
        mRoot = std::make_unique<CGameObject>("root");
        std::unique_ptr<TControl> control = MakeControl();
        mControl = control.get();
        ASSERT_TRUE(mRoot->GetChildren().Add(control.release()));
        mRoot->UpdateWorldTransform();
        mMouse = std::make_unique<CMouse>(*mRoot);
    }
    void TearDown() override
    {
        mMouse.reset();
        mRoot.reset();
        CDestroyQueue::SetInstance(nullptr);
        mQueue.reset();
        CInput::SetInstance(nullptr);
        mInput.reset();
    }
    // The mouse at a world point, for the routing and for the input state.
    void MoveTo(float iX, float iY)
    {
        CInputEvent event;
        event.type = CInputEvent::MouseMove;
        event.x = int32_t(iX);
        event.y = int32_t(iY);
        mInput->ApplyEvent(event);
        mMouse->MoveTo(iX, iY);
    }
    void ClickAt(float iX, float iY)
    {
        MoveTo(iX, iY);
        mMouse->Press();
        mMouse->Release();
    }

    std::unique_ptr<CInput> mInput;
    std::unique_ptr<CDestroyQueue> mQueue;
    std::unique_ptr<CGameObject> mRoot;
    TControl* mControl = nullptr;
    std::unique_ptr<CMouse> mMouse;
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
