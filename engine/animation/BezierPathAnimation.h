#pragma once
// Moves its target along a Bezier spline of its own over its duration, optionally turning the target
// along the curve: what "BEZIER_PATH" elements and object.moveOnPath play.

#include <memory>

#include "animation/SimpleAnimation.h"
#include "core/Matrix3.h"
#include "core/Vector2.h"

namespace Engine
{

class CBezierSplineObject;

class CBezierPathAnimation : public CSimpleAnimation
{
public:
    // Shorter durations would make the place on the path a division by almost nothing.
    static constexpr float kMinDuration = 0.0001f;

    CBezierPathAnimation(const std::string& iName, CGameObject* iTarget);
    ~CBezierPathAnimation() override;

    // Notes where the target stands and its parent's transform, then places it on the path.
    void Activate() override;
    // Only the same path on the same target: several paths may drive one object at once.
    bool ConflictsWith(CAnimation* iOther) override;
    // The shared properties, then the path from the first element inside the required "INTERNAL".
    bool ReadXml(const pugi::xml_node& iElement) override;
    void CopyFrom(CAnimation& iOther) override;
    void OnProgressChanged() override;
    // The shared record, the saved place and angle, then the path's own record when there is a path.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;
    void OnDeserialized() override;

    // Places the target at the current progress again.
    virtual void Reapply();

    // Follows a copy of iSpline (its points and its own placement); reversed, the copy runs from the
    // spline's last point to its first.
    void SetPath(CBezierSplineObject& iSpline, bool iReverse);
    CBezierSplineObject* GetPath() const { return mPath.get(); }
    const CVector2& GetSavedPosition() const { return mSavedPosition; }
    float GetSavedAngle() const { return mSavedAngle; }

    CSimpleProperty<bool> mFollowDirection;
    // Radians added to the curve's direction, for pictures not drawn facing along +x.
    CSimpleProperty<float> mAngleOffset;

private:
    static std::unique_ptr<CBezierSplineObject> NewPath();
    void CaptureParentInverse();

    std::unique_ptr<CBezierSplineObject> mPath;
    CVector2 mSavedPosition;
    float mSavedAngle = 0.0f;
    CMatrix3 mParentInverse;
    // Set while the target has no parent to take the transform from: records do not carry it, and objects
    // read from descriptions or records are linked to their parents only after their animations are
    // read. Until a parent is there, the transform is taken afresh each time the path is applied.
    bool mParentInverseLost = false;
};

} // namespace Engine
