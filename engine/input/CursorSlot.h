#pragma once
// One of the cursor manager's two pointers: updated and drawn every frame and told of the mouse, and
// saved with the game.

#include "core/Serializable.h"

namespace Engine
{

class CCursorSlot : public ISerializable
{
public:
    virtual void Update() {}
    virtual void Render() {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    virtual void OnMouseMove() {}
};

} // namespace Engine
