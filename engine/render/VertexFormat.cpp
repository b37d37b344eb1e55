/*
 * Describes the device side of a vertex kind and writes vertices that need no conversion. The
 * WriteVertices overloads each pass their own kind number to the private Write, which copies the
 * bytes only if that kind and the engine's vertex size both match the format.
 */
#include "render/VertexFormat.h"

#include <limits>

#include "storage/Stream.h"

namespace Engine
{

// An unknown kind gets size 0 and code 0, so IsValid reports false.
CVertexFormat::CVertexFormat(int iKind)
    : mKind(iKind), mVertexSize(EngineVertexSize(iKind)), mCode(EngineVertexSize(iKind) ? uint32_t(iKind) : 0)
{
}

CVertexFormat::CVertexFormat(int iKind, uint32_t iVertexSize, uint32_t iCode)
    : mKind(iKind), mVertexSize(iVertexSize), mCode(iCode)
{
}

uint32_t CVertexFormat::EngineVertexSize(int iKind)
{
    switch (iKind)
    {
    case 0:
        return sizeof(CVertexP);
    case 1:
        return sizeof(CVertexPT);
    case 2:
        return sizeof(CVertexPC);
    case 3:
        return sizeof(CVertexPCT);
    case 4:
        return sizeof(CVertexPCT2);
    default:
        return 0;
    }
}

bool CVertexFormat::Write(int iKind, const void* iVertices, uint32_t iCount, CStream& oStream) const
{
    // A format with a different device size is refused here, as a plain copy would give the wrong
    // stride.
    if (iKind != mKind || mVertexSize != EngineVertexSize(iKind))
        return false;
    // The stream takes a 32-bit byte count. At 28 bytes a vertex, 153391689 vertices still fit and
    // one more does not.
    if (uint64_t(iCount) * mVertexSize > std::numeric_limits<uint32_t>::max())
        return false;
    return oStream.Write(iVertices, iCount * mVertexSize);
}

bool CVertexFormat::WriteVertices(const CVertexPCT2* iVertices, uint32_t iCount, CStream& oStream) const
{
    return Write(4, iVertices, iCount, oStream);
}

bool CVertexFormat::WriteVertices(const CVertexPCT* iVertices, uint32_t iCount, CStream& oStream) const
{
    return Write(3, iVertices, iCount, oStream);
}

bool CVertexFormat::WriteVertices(const CVertexPC* iVertices, uint32_t iCount, CStream& oStream) const
{
    return Write(2, iVertices, iCount, oStream);
}

bool CVertexFormat::WriteVertices(const CVertexPT* iVertices, uint32_t iCount, CStream& oStream) const
{
    return Write(1, iVertices, iCount, oStream);
}

bool CVertexFormat::WriteVertices(const CVertexP* iVertices, uint32_t iCount, CStream& oStream) const
{
    return Write(0, iVertices, iCount, oStream);
}

} // namespace Engine
