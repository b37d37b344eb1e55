/*
 * Keeps the one table of object kinds and makes objects from it. Both creation functions look up
 * an entry, by tag name or by kind code, check the flag for their own route and a non-null
 * creator, then call that creator and pass the result through Finish. An unknown or refused kind
 * ends as a null pointer, so callers must check the result.
 */
#include "scene/GameObjectFactory.h"

#include "gui/GUIButton.h"
#include "gui/GUICheckBox.h"
#include "gui/GUIControl.h"
#include "gui/GUIDesktop.h"
#include "gui/GUIImage.h"
#include "gui/GUIInput.h"
#include "gui/GUILabel.h"
#include "gui/GUILayoutWindow.h"
#include "gui/GUIListBox.h"
#include "gui/GUIProgressBar.h"
#include "gui/GUIScrollBar.h"
#include "gui/GUIScrollableWindow.h"
#include "gui/GUIWindow.h"
#include "particles/ParticleSystem.h"
#include "scene/BezierSplineObject.h"
#include "scene/Camera.h"
#include "scene/GameObject.h"
#include "scene/Layer.h"
#include "scene/Location.h"
#include "scene/Polygon.h"
#include "scene/Polyline.h"
#include "scene/Sprite.h"
#include "scene/TexturedPolyline.h"
#include "sound/SoundObject.h"

namespace Engine
{

namespace
{

// One instance per class gives the table plain function pointers of a single type; the unique_ptr
// to T converts to the base pointer on return.
template <class T> std::unique_ptr<CGameObject> Make(const std::string& iName)
{
    return std::make_unique<T>(iName);
}

// Both creation routes end here, so an object is set up in the same way whether a tag or a kind
// code asked for it.
std::unique_ptr<CGameObject> Finish(std::unique_ptr<CGameObject> iObject)
{
    if (!iObject)
        return iObject;
    // OnLoaded is virtual and runs only after the constructor has finished, so the override of the
    // real class is reached: a CLocation resolves its hint font here. Called from the base
    // constructor it would stop at the base version.
    iObject->OnLoaded();
    return iObject;
}

} // namespace

// The table is built on the first call and never changes afterwards, so the entry pointers the
// lookups return stay valid.
const std::vector<CObjectKind>& GetObjectKinds()
{
    // The kinds whose classes come with later subsystems carry no creator yet: the factory makes
    // nothing for them, so their elements and records are skipped or refused.
    static const std::vector<CObjectKind> kinds = {
        {0, "OBJECT", 0x1, true, true, &Make<CGameObject>},
        {1, "LAYER", 0x2, true, true, &Make<CLayer>},
        {2, "LOCATION", 0x4, true, true, &Make<CLocation>},
        {3, "CAMERA", 0x8, false, true, &Make<CCamera>},
        {4, "SPRITE", 0x10, true, true, &Make<CSprite>},
        {-1, "POLYOBJECT", 0x20, false, false, nullptr},
        {5, "POLYGON", 0x40, true, true, &Make<CPolygon>},
        {6, "POLYLINE", 0x80, true, true, &Make<CPolyline>},
        {7, "TEXTURED_POLYLINE", 0x100, true, true, &Make<CTexturedPolyline>},
        {8, "BEZIER_SPLINE_OBJECT", 0x200, true, true, &Make<CBezierSplineObject>},
        {9, "SOUNDOBJECT", 0x400, true, true, &Make<CSoundObject>},
        {10, "PARTICLE_SYSTEM", 0x800, true, true, &Make<CParticleSystem>},
        {11, "CONTROL", 0x1000, true, true, &Make<CGUIControl>},
        {12, "IMAGE", 0x2000, true, true, &Make<CGUIImage>},
        {13, "TEXTCONTROL", 0x4000, false, false, nullptr},
        {14, "BUTTON", 0x8000, true, true, &Make<CGUIButton>},
        {15, "CHECKBOX", 0x10000, true, true, &Make<CGUICheckBox>},
        {16, "LABEL", 0x20000, true, true, &Make<CGUILabel>},
        {17, "INPUT", 0x40000, true, true, &Make<CGUIInput>},
        {18, "WINDOW", 0x80000, true, true, &Make<CGUIWindow>},
        {19, "SCROLLBAR", 0x100000, true, true, &Make<CGUIScrollBar>},
        // The progress bar and the list box have each other's bit order: 20 has 0x400000, 21 0x200000.
        {20, "PROGRESSBAR", 0x400000, true, true, &Make<CGUIProgressBar>},
        {21, "LISTBOX", 0x200000, true, true, &Make<CGUIListBox>},
        {22, "SCROLLABLEWINDOW", 0x800000, true, true, &Make<CGUIScrollableWindow>},
        {23, "LAYOUTWINDOW", 0x1000000, true, true, &Make<CGUILayoutWindow>},
        {24, "DESKTOP", 0x2000000, true, true, &Make<CGUIDesktop>},
    };
    return kinds;
}

const CObjectKind* FindObjectKind(int32_t iKind)
{
    // Without this check, asking for -1 would find POLYOBJECT, whose -1 means that it has no code.
    if (iKind < 0)
        return nullptr;
    // Entries are matched by their stored code, not by position: POLYOBJECT sits among the coded
    // kinds, so POLYGON has code 5 but index 6.
    for (const CObjectKind& kind : GetObjectKinds())
        if (kind.kind == iKind)
            return &kind;
    return nullptr;
}

const CObjectKind* FindObjectKind(std::string_view iTypeName)
{
    // The comparison is exact and case-sensitive: "SPRITE" is found, "Sprite" is not.
    for (const CObjectKind& kind : GetObjectKinds())
        if (iTypeName == kind.typeName)
            return &kind;
    return nullptr;
}

std::unique_ptr<CGameObject> CreateObjectByName(std::string_view iTypeName, const std::string& iObjectName)
{
    const CObjectKind* kind = FindObjectKind(iTypeName);
    // CAMERA is stopped here by its tag flag, although CreateObjectByKind(3) does make one.
    if (!kind || !kind->creatableByTag || !kind->create)
        return nullptr;
    return Finish(kind->create(iObjectName));
}

std::unique_ptr<CGameObject> CreateObjectByKind(int32_t iKind, const std::string& iObjectName)
{
    const CObjectKind* kind = FindObjectKind(iKind);
    // A code can be known and still make nothing: 13 finds TEXTCONTROL, which has neither the flag
    // nor a creator.
    if (!kind || !kind->creatableByCode || !kind->create)
        return nullptr;
    return Finish(kind->create(iObjectName));
}

} // namespace Engine
