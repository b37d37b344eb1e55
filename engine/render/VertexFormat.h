#pragma once
// A vertex format of one kind (0 to 4, see Vertex.h) as a device understands it: the device vertex size,
// the device's format code, and the conversion of engine vertices into device vertices.

#include <cstdint>

#include "render/Vertex.h"

namespace Engine
{

class CStream;

class CVertexFormat
{
public:
    // A format whose device vertices are the engine's vertices unchanged; devices with another
    // layout derive and convert.
    explicit CVertexFormat(int iKind);
    CVertexFormat(int iKind, uint32_t iVertexSize, uint32_t iCode);
    virtual ~CVertexFormat() = default;

    int GetKind() const { return mKind; }
    uint32_t GetVertexSize() const { return mVertexSize; }
    uint32_t GetCode() const { return mCode; }
    bool IsValid() const { return mVertexSize != 0; }

    // Each converts iCount engine vertices into device vertices appended to oStream; each acts only
    // when the format's kind matches the vertex type, and reports whether it wrote.
    virtual bool WriteVertices(const CVertexPCT2* iVertices, uint32_t iCount, CStream& oStream) const;
    virtual bool WriteVertices(const CVertexPCT* iVertices, uint32_t iCount, CStream& oStream) const;
    virtual bool WriteVertices(const CVertexPC* iVertices, uint32_t iCount, CStream& oStream) const;
    virtual bool WriteVertices(const CVertexPT* iVertices, uint32_t iCount, CStream& oStream) const;
    virtual bool WriteVertices(const CVertexP* iVertices, uint32_t iCount, CStream& oStream) const;

    // Bytes of one engine vertex of a kind; 0 for an unknown kind.
    static uint32_t EngineVertexSize(int iKind);

private:
    bool Write(int iKind, const void* iVertices, uint32_t iCount, CStream& oStream) const;

    int mKind;
    uint32_t mVertexSize;
    uint32_t mCode;
};

} // namespace Engine
