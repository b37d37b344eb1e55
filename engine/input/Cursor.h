#pragma once
// A mouse pointer as a cursor slot uses it: a drawn game object or the platform's pointer. The slot says
// whether it is to be seen; the window says whether the mouse is inside it.

namespace Engine
{

class CCursor
{
public:
    virtual ~CCursor() = default;

    // Follow the mouse.
    virtual void UpdatePosition() {}
    virtual void Update() {}
    virtual void Render() {}
    // After SetShown / SetInWindow changed the value.
    virtual void OnShownChanged() {}
    virtual void OnInWindowChanged() {}

    bool IsShown() const { return mShown; }
    bool IsInWindow() const { return mInWindow; }
    // Each tells the cursor only when the value changes.
    void SetShown(bool iShown)
    {
        if (iShown == mShown)
            return;
        mShown = iShown;
        OnShownChanged();
    }
    void SetInWindow(bool iInWindow)
    {
        if (iInWindow == mInWindow)
            return;
        mInWindow = iInWindow;
        OnInWindowChanged();
    }

protected:
    bool mShown = true;
    bool mInWindow = true;
};

} // namespace Engine
