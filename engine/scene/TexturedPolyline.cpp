/*
 * Builds and draws a textured band along the base class's points. Changes to points, transform,
 * bounds or material only raise mGeometryDirty; the next Draw loads the material and then calls
 * RebuildGeometry, which derives mSegments from the points, width and pivot and turns them into
 * triangles in mQuads. Positions are relative to the pivot and drawn under the object's world
 * matrix, while colour and texture coordinates are baked into the vertices.
 */
#include "scene/TexturedPolyline.h"

#include <cmath>

#include "render/Renderer.h"
#include "render/Vertex.h"

namespace Engine
{

namespace
{

float Dot(const CVector2& iA, const CVector2& iB)
{
    return iA.x * iB.x + iA.y * iB.y;
}

CVector2 Normal(const CVector2& iDirection)
{
    return {-iDirection.y, iDirection.x};
}

} // namespace

CTexturedPolyline::CTexturedPolyline(const std::string& iName)
    : CPolyObject(iName), mWidth("width", 0.0f, 0.0f), mMaterial("")
{
    mKind = kKind;
    // Adds to the bits the base constructor set; CopyFrom relies on this bit before it casts.
    mClassFlags |= kClassBit;
    GetProperties().Add(&mWidth);
    mMaterial.SetListener(this);
}

CTexturedPolyline::~CTexturedPolyline()
{
    // Animations may drive the material's properties.
    DeleteAnimations();
    // The material is a member and is destroyed after this body, so it must not keep pointing at a
    // half-destroyed listener.
    mMaterial.SetListener(nullptr);
}

CProperty* CTexturedPolyline::FindProperty(const std::string& iName)
{
    // A material property hides one of the same name in the object.
    if (CProperty* property = mMaterial.FindProperty(iName))
        return property;
    return CPolyObject::FindProperty(iName);
}

void CTexturedPolyline::UpdateWorldTransform()
{
    CPolyObject::UpdateWorldTransform();
    mGeometryDirty = true;
}

void CTexturedPolyline::UpdateBounds()
{
    CRectF box = VertexBounds();
    // The absolute value keeps a negative width from shrinking the box: -10 still adds 5 on each
    // side.
    const float grow = std::fabs(mWidth.GetValue()) / 2.0f;
    box = CRectF(box.x1 - grow, box.y1 - grow, box.x2 + grow, box.y2 + grow);
    SetLocalBounds(box);
    mGeometryDirty = true;
}

void CTexturedPolyline::RebuildGeometry()
{
    mGeometryDirty = false;
    mSegments.clear();
    const float h = mWidth.GetValue() / 2.0f;
    const CVector2& pivot = GetPivot();
    float total = 0.0f;
    if (!mVertices.empty())
    {
        CVector2 q = mVertices[0] - pivot;
        // A skipped point leaves q on the last usable one, so the next edge starts there and the
        // kept segments stay connected.
        for (size_t i = 1; i < mVertices.size(); ++i)
        {
            const CVector2 p = mVertices[i] - pivot;
            const float length = std::hypot(p.x - q.x, p.y - q.y);
            // Not "< 0.0001" alone: an edge of no usable length (NaN included) has no direction.
            if (!(length >= 0.0001f) || !std::isfinite(length))
                continue;
            CSegment segment;
            segment.start = q;
            segment.end = p;
            segment.length = length;
            segment.direction = (p - q) * (1.0f / length);
            // Square ends to begin with; the joints below replace the inner ones.
            const CVector2 side = Normal(segment.direction) * h;
            segment.startLeft = q + side;
            segment.startRight = q - side;
            segment.endLeft = p + side;
            segment.endRight = p - side;
            mSegments.push_back(segment);
            total += length;
            q = p;
        }
    }

    // Works on kept segments, so previous.end and segment.start are the same point, and one offset
    // serves both quads.
    for (size_t i = 1; i < mSegments.size(); ++i)
    {
        CSegment& previous = mSegments[i - 1];
        CSegment& segment = mSegments[i];
        // A turn sharper than about 154 degrees would need a miter reaching far out: such a hairpin keeps
        // its square ends instead.
        if (Dot(previous.direction, segment.direction) < -0.9f)
            continue;
        const CVector2 np = Normal(previous.direction), ns = Normal(segment.direction);
        CVector2 m = np + ns;
        m = m * (1.0f / std::hypot(m.x, m.y));
        // Dividing by the cosine of half the turn keeps the band's width constant through the
        // joint. For directions (1, 0) and (0, 1) the normals are (0, 1) and (-1, 0), and the
        // offset is (-h, h). At the -0.9 limit it is about 4.5 times h.
        const CVector2 offset = m * (h / Dot(m, np));
        segment.startLeft = segment.start + offset;
        segment.startRight = segment.start - offset;
        previous.endLeft = previous.end + offset;
        previous.endRight = previous.end - offset;
    }

    const CRectF uv = mMaterial.MapTexRect(mMaterial.GetTexRect());
    float v = uv.y1;
    for (CSegment& segment : mSegments)
    {
        // Each segment takes a share of the v range by its length: with v from 0 to 1, lengths 30
        // and 10 end at 0.75 and 1. The total counts only kept segments, so it is above zero
        // whenever this loop runs.
        const float endV = v + segment.length * (uv.y2 - uv.y1) / total;
        segment.startLeftUV = {uv.x1, v};
        segment.startRightUV = {uv.x2, v};
        segment.endLeftUV = {uv.x1, endV};
        segment.endRightUV = {uv.x2, endV};
        v = endV;
    }

    mQuads.Clear();
    CRenderer* renderer = CRenderer::Instance();
    const CVertexFormat* format = renderer ? renderer->GetVertexFormat(3) : nullptr;
    // Without a renderer or format the quads stay empty, but the segments are already built for
    // GetSegments.
    if (!format)
        return;
    mQuads.SetVertexFormat(format);
    mQuads.SetOperationType(OperationTriangleList);
    mQuads.SetIndexed(false);
    auto outside = [](float iValue) { return iValue < 0.0f || iValue > 1.0f; };
    // Coordinates outside 0 to 1, such as a v range of 0 to 2, need the texture to tile.
    mQuads.SetTextureRepeat(outside(uv.x1) || outside(uv.y1) || outside(uv.x2) || outside(uv.y2));
    const CRGBA color = mMaterial.GetColor();
    std::vector<CVertexPCT> vertices;
    vertices.reserve(mSegments.size() * 6);
    for (const CSegment& s : mSegments)
    {
        const CVertexPCT corners[4] = {
            {s.startLeft.x, s.startLeft.y, color, s.startLeftUV.x, s.startLeftUV.y},
            {s.startRight.x, s.startRight.y, color, s.startRightUV.x, s.startRightUV.y},
            {s.endRight.x, s.endRight.y, color, s.endRightUV.x, s.endRightUV.y},
            {s.endLeft.x, s.endLeft.y, color, s.endLeftUV.x, s.endLeftUV.y}};
        // Two triangles share the diagonal from startLeft to endRight; without indices, that makes
        // the six vertices per segment reserved above.
        for (int corner : {0, 1, 2, 0, 2, 3})
            vertices.push_back(corners[corner]);
    }
    mQuads.AddVertices(vertices.data(), static_cast<uint32_t>(vertices.size()));
}

void CTexturedPolyline::Draw()
{
    CRenderer* renderer = CRenderer::Instance();
    if (!renderer)
        return;
    CPolyObject::Draw();
    // Loading precedes the rebuild, which reads the material's texture rectangle and colour; a
    // change reported while loading is also caught by the check below.
    mMaterial.Load(false);
    if (mGeometryDirty)
        RebuildGeometry();
    mMaterial.Prepare();
    // Preparing may have drawn into a render target with its own matrices.
    if (renderer->GetModelViewMatrix() != GetWorldMatrix())
        renderer->SetModelViewMatrix(GetWorldMatrix());
    renderer->SetTexture(0, mMaterial.GetTexture() ? mMaterial.GetRenderTexture() : nullptr);
    // Blending is needed if either the colour or the material brings transparency.
    renderer->SetAlphaBlend(mMaterial.GetColor().a < 255 || mMaterial.HasAlpha());
    renderer->Render(mQuads);
}

bool CTexturedPolyline::ReadXml(const pugi::xml_node& iElement)
{
    // Reset first, so that reading does not build on values from an earlier description.
    mMaterial.Reset();
    mMaterial.ReadXml(iElement);
    OnMaterialChanged(&mMaterial);
    mGeometryDirty = true;
    return CPolyObject::ReadXml(iElement);
}

void CTexturedPolyline::PreloadResources(bool iDeferred)
{
    CPolyObject::PreloadResources(iDeferred);
    mMaterial.Load(false);
}

void CTexturedPolyline::OnLocaleChanged()
{
    CPolyObject::OnLocaleChanged();
    mMaterial.OnLocaleChanged();
}

void CTexturedPolyline::CopyFrom(CGameObject& iOther)
{
    CPolyObject::CopyFrom(iOther);
    // The class bit makes the cast valid; another kind of object passes on only its base part.
    if (&iOther != this && iOther.IsOfClass(kClassBit))
        mMaterial.CopyFrom(static_cast<CTexturedPolyline&>(iOther).mMaterial);
    mGeometryDirty = true;
}

bool CTexturedPolyline::Serialize(CStream& iStream)
{
    return CPolyObject::Serialize(iStream) && SerializeObject(mMaterial, iStream);
}

bool CTexturedPolyline::Deserialize(CStream& iStream)
{
    bool loaded = CPolyObject::Deserialize(iStream) && DeserializeObject(mMaterial, iStream);
    // Set even on failure, since part of the state may already have been replaced.
    mGeometryDirty = true;
    return loaded;
}

void CTexturedPolyline::OnMaterialChanged(CMaterial*)
{
    // Colour and texture coordinates live in the vertices, so even a colour change needs a
    // rebuild.
    mGeometryDirty = true;
}

} // namespace Engine
