/*
 * Finds a row in one fixed table, by tag or by kind code, and calls that row's function to build
 * the matching animation. Both lookups share the table, so CAnimationSet can neither read from XML
 * nor rebuild from a stream a type that has no row.
 */
#include "animation/AnimationFactory.h"

#include <cstring>

#include "animation/BezierPathAnimation.h"
#include "animation/CompositeAnimation.h"
#include "animation/FrameSequenceAnimation.h"
#include "animation/MoveAnimation.h"
#include "animation/SimplePropertyAnimation.h"

namespace Engine
{

namespace
{
struct CAnimationKindEntry
{
    int32_t kind;
    const char* typeName;
    std::unique_ptr<CAnimation> (*create)(CGameObject* iTarget);
};

// Turns a class's constructor into a plain function with one common signature, since a constructor
// has no address to store in the table.
template <class T> std::unique_ptr<CAnimation> Make(CGameObject* iTarget)
{
    return std::make_unique<T>("", iTarget);
}

// CAnimationSet::Serialize writes these kind codes into its stream, so changing one makes earlier
// streams load as another type or fail.
const CAnimationKindEntry kKinds[] = {
    {CAnimation::KindComposite, "COMPOSITE", &Make<CCompositeAnimation>},
    {CAnimation::KindFloat, "FLOAT_PROPERTY", &Make<CSimplePropertyAnimation<float>>},
    {CAnimation::KindVector2, "VECTOR2_PROPERTY", &Make<CSimplePropertyAnimation<CVector2>>},
    {CAnimation::KindColor, "COLOR_PROPERTY", &Make<CSimplePropertyAnimation<CRGBA>>},
    {CAnimation::KindRectF, "RECTF_PROPERTY", &Make<CSimplePropertyAnimation<CRectF>>},
    {CAnimation::KindMove, "MOVE", &Make<CMoveAnimation>},
    {CAnimation::KindFrameSequence, "FRAMESEQUENCE", &Make<CFrameSequenceAnimation>},
    {CAnimation::KindBezierPath, "BEZIER_PATH", &Make<CBezierPathAnimation>},
};
} // namespace

std::unique_ptr<CAnimation> CreateAnimationByName(const std::string& iTypeName, CGameObject* iTarget)
{
    for (const CAnimationKindEntry& entry : kKinds)
        if (iTypeName == entry.typeName)
            return entry.create(iTarget);
    return nullptr;
}

std::unique_ptr<CAnimation> CreateAnimationByKind(int32_t iKind, CGameObject* iTarget)
{
    for (const CAnimationKindEntry& entry : kKinds)
        if (iKind == entry.kind)
            return entry.create(iTarget);
    return nullptr;
}

} // namespace Engine
