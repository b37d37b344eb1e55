#pragma once
// The slide: each object moves in a straight line from its start to its end position over the run.

#include "core/Vector2.h"
#include "game/ObjectTransition.h"

namespace Engine
{

class CObjectTransitionMove : public CObjectTransition
{
public:
    CObjectTransitionMove() : CObjectTransition(kKindMove) {}

    void SetPath(const CVector2& iFromStart, const CVector2& iFromEnd, const CVector2& iToStart,
                 const CVector2& iToEnd);

    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    void ApplyProgress() override;

    const CVector2& GetFromStart() const { return mFromStart; }
    const CVector2& GetFromEnd() const { return mFromEnd; }
    const CVector2& GetToStart() const { return mToStart; }
    const CVector2& GetToEnd() const { return mToEnd; }

private:
    CVector2 mFromStart;
    CVector2 mFromEnd;
    CVector2 mToStart;
    CVector2 mToEnd;
};

} // namespace Engine
