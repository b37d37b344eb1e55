#include "animation/BezierPathAnimation.h"
#include "core/XmlAttribute.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>

#include "scene/BezierSplineObject.h"
#include "scene/ObjectCollision.h"

namespace Engine
{

namespace
{

// A path's spline object may declare path animations of its own, whose paths declare more: a
// description nested deeper than any game needs is refused before it can exhaust the stack.
constexpr int kMaxPathNesting = 16;
thread_local int tPathNesting = 0;

// How far along a segment the second point of the direction is taken.
constexpr float kDirectionStep = 0.05f;
constexpr float kMinDirectionLength = 0.0001f;

} // namespace

CBezierPathAnimation::CBezierPathAnimation(const std::string& iName, CGameObject* iTarget)
    : CSimpleAnimation(iName, iTarget), mFollowDirection("follow_direction", false, false),
      mAngleOffset("angle_offset", 0.0f, 0.0f)
{
    mKind = KindBezierPath;
    mClassFlags |= ClassBezierPath;
    AddProperty(&mFollowDirection);
    AddProperty(&mAngleOffset);
}

CBezierPathAnimation::~CBezierPathAnimation() = default;

std::unique_ptr<CBezierSplineObject> CBezierPathAnimation::NewPath()
{
    auto path = std::make_unique<CBezierSplineObject>("");
    path->OnLoaded();
    return path;
}

void CBezierPathAnimation::CaptureParentInverse()
{
    CMatrix3 inverse = GetTarget()->GetParentWorldMatrix();
    // Under a collapsed parent every local position is the same point on screen; any will do.
    if (!inverse.Invert())
        inverse.SetIdentity();
    mParentInverse = inverse;
}

void CBezierPathAnimation::Activate()
{
    CGameObject* target = GetTarget();
    if (!IsActive() && target)
    {
        mSavedPosition = target->GetPosition();
        mSavedAngle = target->GetAngle();
        CaptureParentInverse();
        // Declared animations start while their object is read, before it is linked to its parent.
        mParentInverseLost = target->GetParent() == nullptr;
    }
    CSimpleAnimation::Activate();
}

bool CBezierPathAnimation::ConflictsWith(CAnimation* iOther)
{
    if (iOther == this)
        return true;
    if (!iOther || !mPath || !iOther->IsOfClass(ClassBezierPath) || iOther->GetTarget() != GetTarget())
        return false;
    return static_cast<CBezierPathAnimation*>(iOther)->mPath.get() == mPath.get();
}

bool CBezierPathAnimation::ReadXml(const pugi::xml_node& iElement)
{
    CSimpleAnimation::ReadXml(iElement);
    pugi::xml_node internal = FindChild(iElement, "INTERNAL");
    if (!internal)
        return false;
    mPath = NewPath();
    pugi::xml_node element = internal.first_child();
    while (element && element.type() != pugi::node_element)
        element = element.next_sibling();
    if (!element || tPathNesting >= kMaxPathNesting)
        return true;
    ++tPathNesting;
    // The path element may carry any tag; the spline object only reads its own.
    if (std::strcmp(element.name(), mPath->GetTypeName()) == 0)
    {
        mPath->ReadXml(element);
    }
    else
    {
        pugi::xml_document renamed;
        pugi::xml_node copy = renamed.append_copy(element);
        copy.set_name(mPath->GetTypeName());
        mPath->ReadXml(copy);
    }
    --tPathNesting;
    return true;
}

void CBezierPathAnimation::SetPath(CBezierSplineObject& iSpline, bool iReverse)
{
    std::unique_ptr<CBezierSplineObject> path = NewPath();
    path->CopyFrom(iSpline);
    // The copy is nobody's registered object: it must not answer to the original's handle.
    path->SetId(kNoId);
    if (iReverse)
    {
        std::vector<CBezierSpline::CPoint>& points = path->GetSpline().GetPoints();
        std::reverse(points.begin(), points.end());
        // Run backwards, the handle a curve arrived by is the one it now leaves by.
        for (CBezierSpline::CPoint& point : points)
            std::swap(point.left, point.right);
    }
    path->OnLoaded();
    mPath = std::move(path);
}

void CBezierPathAnimation::CopyFrom(CAnimation& iOther)
{
    if (&iOther == this)
        return;
    CSimpleAnimation::CopyFrom(iOther);
    if (iOther.GetKind() != KindBezierPath)
        return;
    auto& other = static_cast<CBezierPathAnimation&>(iOther);
    if (other.mPath)
        SetPath(*other.mPath, false);
    else
        mPath.reset();
    mSavedPosition = other.mSavedPosition;
    mSavedAngle = other.mSavedAngle;
}

void CBezierPathAnimation::OnProgressChanged()
{
    CGameObject* target = GetTarget();
    const float duration = GetDuration();
    if (!IsActive() || !target || !mPath || !(duration >= kMinDuration))
        return;
    const CBezierSpline& spline = mPath->GetSpline();
    const size_t count = spline.GetPoints().size();
    // A single point is no path to follow.
    if (count < 2)
        return;
    const int32_t segments = static_cast<int32_t>(count - 1);
    const double place = static_cast<double>(segments) * GetProgress() / duration;
    int32_t segment = segments - 1;
    float t = 1.0f;
    // At the end (and only there) the place reaches the segment count: the last point is where it stops.
    if (place < static_cast<double>(segments))
    {
        segment = static_cast<int32_t>(std::max(0.0, place));
        t = static_cast<float>(place - segment);
    }
    if (mParentInverseLost)
    {
        CaptureParentInverse();
        mParentInverseLost = target->GetParent() == nullptr;
    }
    const CVector2 point = spline.Evaluate(segment, t);
    target->mPosition.SetValue(mParentInverse.Transform(mPath->GetWorldMatrix().Transform(point)));
    if (!mFollowDirection.GetValue())
        return;
    // The direction stays in the path's own frame: a turned path does not turn what follows it.
    const CVector2 direction = spline.Evaluate(segment, t + kDirectionStep) - point;
    if (std::hypot(direction.x, direction.y) <= kMinDirectionLength)
        return;
    const float offset = std::isfinite(mAngleOffset.GetValue()) ? mAngleOffset.GetValue() : 0.0f;
    target->mAngle.SetValue(std::atan2(direction.y, direction.x) + offset);
}

void CBezierPathAnimation::Reapply()
{
    OnProgressChanged();
}

bool CBezierPathAnimation::Serialize(CStream& iStream)
{
    if (!CSimpleAnimation::Serialize(iStream) || !iStream.WriteValue(mSavedPosition) ||
        !iStream.WriteValue(mSavedAngle) || !WriteBool(iStream, mPath != nullptr))
        return false;
    return !mPath || SerializeObject(*mPath, iStream);
}

bool CBezierPathAnimation::Deserialize(CStream& iStream)
{
    mPath.reset();
    mParentInverseLost = true;
    bool hasPath;
    if (!CSimpleAnimation::Deserialize(iStream) || !iStream.ReadValue(mSavedPosition) ||
        !iStream.ReadValue(mSavedAngle) || !ReadBool(iStream, hasPath))
        return false;
    if (!hasPath)
        return true;
    std::unique_ptr<CBezierSplineObject> path = NewPath();
    // Not through DeserializeObject: the failure is this record's, reported once by whoever reads it.
    if (!path->Deserialize(iStream))
        return false;
    path->OnDeserialized();
    mPath = std::move(path);
    return true;
}

void CBezierPathAnimation::OnDeserialized()
{
    // The target's own record already holds the place this would give; an object not yet linked to its
    // parent would be placed as if it had none, and a stopped animation would never put it right.
    CGameObject* target = GetTarget();
    if (target && target->GetParent())
        Reapply();
}

} // namespace Engine
