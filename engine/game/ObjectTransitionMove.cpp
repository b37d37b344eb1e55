/*
 * Slides both objects along straight lines by setting their positions from the elapsed time. The
 * path is only stored by SetPath and Deserialize; objects move at the next ApplyProgress, which
 * the base calls whenever the elapsed time is set.
 */
#include "game/ObjectTransitionMove.h"

#include "scene/GameObject.h"

namespace Engine
{

void CObjectTransitionMove::SetPath(const CVector2& iFromStart, const CVector2& iFromEnd,
                                    const CVector2& iToStart, const CVector2& iToEnd)
{
    mFromStart = iFromStart;
    mFromEnd = iFromEnd;
    mToStart = iToStart;
    mToEnd = iToEnd;
}

void CObjectTransitionMove::ApplyProgress()
{
    auto place = [&](CGameObject* iObject, const CVector2& iStart, const CVector2& iEnd)
    {
        if (!iObject)
            return;
        // A run of no length would divide by zero, so the objects are put at their start
        // positions.
        if (GetDuration() < kMinDuration)
            iObject->mPosition.SetValue(iStart);
        else
        {
            // The difference is scaled by the elapsed time first, then divided, as the saved runs expect.
            CVector2 offset = (iEnd - iStart) * GetElapsed();
            // From (0, 0) to (100, 50) at 0.5 of 2 seconds, the offset is (50, 25) and the
            // position (25, 12.5).
            iObject->mPosition.SetValue(iStart +
                                        CVector2(offset.x / GetDuration(), offset.y / GetDuration()));
        }
    };
    place(mFrom, mFromStart, mFromEnd);
    place(mTo, mToStart, mToEnd);
}

bool CObjectTransitionMove::Serialize(CStream& iStream)
{
    // The base record comes first and the four points follow in the order Deserialize reads them.
    return CObjectTransition::Serialize(iStream) && WriteVector(iStream, mFromStart) &&
           WriteVector(iStream, mFromEnd) && WriteVector(iStream, mToStart) && WriteVector(iStream, mToEnd);
}

bool CObjectTransitionMove::Deserialize(CStream& iStream)
{
    return CObjectTransition::Deserialize(iStream) && ReadVector(iStream, mFromStart) &&
           ReadVector(iStream, mFromEnd) && ReadVector(iStream, mToStart) && ReadVector(iStream, mToEnd);
}

} // namespace Engine
