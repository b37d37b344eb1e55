#pragma once
// A unit of the application's life (the logos, the game), run frame by frame from the task stack.

#include <vector>

#include "app/InputEvent.h"

namespace Engine
{

class CApplicationTask
{
public:
    virtual ~CApplicationTask() = default;
    virtual void Start() {}
    virtual void Finish() {}
    virtual bool CanClose() { return true; }
    virtual void OnActivationChanged() {}
    virtual void OnPauseChanged() {}
    // One frame with its events; false ends the task.
    virtual bool Frame(const std::vector<CInputEvent>& iEvents) = 0;
};

} // namespace Engine
