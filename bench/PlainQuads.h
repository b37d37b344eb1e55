/*
 * Setup happens once in the constructor, which builds the program, texture, index buffer and
 * vertex layout and sets blending and viewport; a frame then only refills the vertices, uploads
 * them and draws. DrawQuads binds nothing itself, so it relies on that GL state still being in
 * place. The constructor, every draw and the destructor therefore need the same context current,
 * and other drawing in that context between frames must not change the state.
 */
#pragma once
// The floor of the drawing benchmarks: the smallest OpenGL 3.3 program that draws textured, blended quads
// over the 1024 × 768 design area, moved on the CPU, written into one vertex buffer and drawn with one
// call per frame, then presented like the renderer's frames.

#include <epoxy/gl.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "BenchKit.h"
#include "render/Vertex.h"
#include "resources/Bitmap.h"

namespace Engine::Bench
{

class CPlainQuads
{
public:
    CPlainQuads(const CBitmap& iPicture, int iCount) : mCount(iCount)
    {
        // A zero program ends construction here with mReady false and the other GL names still 0,
        // which the glDelete calls in the destructor silently ignore.
        mProgram = CompileProgram();
        if (!mProgram)
            return;
        glGenTextures(1, &mTexture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        // Only level 0 is uploaded, so the minifying filter must be one without mipmaps; GL's
        // default would leave the texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, iPicture.GetWidth(), iPicture.GetHeight(), 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, iPicture.GetData());
        glGenVertexArrays(1, &mVertexArray);
        // Bound before the index buffer, because the vertex array records the element buffer
        // binding along with the attributes.
        glBindVertexArray(mVertexArray);
        glGenBuffers(1, &mVertexBuffer);
        glGenBuffers(1, &mIndexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
        glEnableVertexAttribArray(0);
        // The offsets must match CVertexPCT: two position floats at byte 0, four colour bytes at
        // 8, two texture floats at 12. GL_TRUE on the colour turns 255 into 1.0.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(CVertexPCT), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(CVertexPCT),
                              reinterpret_cast<void*>(8));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(CVertexPCT), reinterpret_cast<void*>(12));
        // Two triangles per quad sharing the diagonal from corner 0 to corner 2: quad 1 gives 4,
        // 5, 6 and 4, 6, 7.
        for (uint32_t i = 0; i < uint32_t(mCount); ++i)
            mIndices.insert(mIndices.end(), {4 * i, 4 * i + 1, 4 * i + 2, 4 * i, 4 * i + 2, 4 * i + 3});
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mIndices.size() * 4), mIndices.data(),
                     GL_STATIC_DRAW);
        glUseProgram(mProgram);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_STENCIL_TEST);
        glViewport(0, 0, CBenchKit::kWidth, CBenchKit::kHeight);
        mVertices.resize(size_t(mCount) * 4);
        mReady = true;
    }
    ~CPlainQuads()
    {
        glDeleteBuffers(1, &mVertexBuffer);
        glDeleteBuffers(1, &mIndexBuffer);
        glDeleteVertexArrays(1, &mVertexArray);
        glDeleteTextures(1, &mTexture);
        glDeleteProgram(mProgram);
    }
    CPlainQuads(const CPlainQuads&) = delete;
    CPlainQuads& operator=(const CPlainQuads&) = delete;

    bool IsReady() const { return mReady; }

    // One frame: clear, every quad iSide wide with its lower-left corner where iPosition(i, x, y) puts
    // it, one upload, one draw call, present.
    template <class Position> void Draw(CBenchKit& iKit, Position iPosition, float iSide)
    {
        DrawQuads(iPosition, iSide);
        iKit.Renderer().GetDevice()->Present();
    }

    // The same frame, left for the caller to present.
    template <class Position> void DrawQuads(Position iPosition, float iSide)
    {
        glClearColor(0, 0, 0, 1);
        // Cleared even when mCount is 0, which makes the empty frame a real one.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (mCount > 0)
        {
            const CRGBA white = CRGBA::White();
            for (int i = 0; i < mCount; ++i)
            {
                float x, y;
                iPosition(i, x, y);
                CVertexPCT* quad = &mVertices[size_t(i) * 4];
                // Texture v is 1 along the lower edge, so the picture's first row appears at the
                // top. With x 100, y 50 and side 32, the corners run (100, 50), (132, 50), (132,
                // 82), (100, 82).
                quad[0] = {x, y, white, 0, 1};
                quad[1] = {x + iSide, y, white, 1, 1};
                quad[2] = {x + iSide, y + iSide, white, 1, 0};
                quad[3] = {x, y + iSide, white, 0, 0};
            }
            // Respecifying the whole store lets the driver hand out new memory instead of waiting
            // for a draw that still reads the old.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mVertices.size() * sizeof(CVertexPCT)), mVertices.data(),
                         GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, GLsizei(mIndices.size()), GL_UNSIGNED_INT, nullptr);
        }
    }

private:
    static GLuint CompileProgram()
    {
        // The design area is mapped in the shader: x 0, 512 and 1024 become -1, 0 and 1, and y 768
        // becomes 1, the top.
        const char* vertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTexCoord;
out vec4 vColor;
out vec2 vTexCoord;
void main()
{
    gl_Position = vec4(aPosition.x / 512.0 - 1.0, aPosition.y / 384.0 - 1.0, 0.0, 1.0);
    vColor = aColor;
    vTexCoord = aTexCoord;
}
)";
        // uTexture is never set; samplers start at 0, which is the unit the constructor binds the
        // texture to.
        const char* fragmentSource = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
out vec4 oColor;
void main()
{
    oColor = texture(uTexture, vTexCoord) * vColor;
}
)";
        GLuint program = glCreateProgram();
        for (auto [type, source] :
             {std::pair{GL_VERTEX_SHADER, vertexSource}, {GL_FRAGMENT_SHADER, fragmentSource}})
        {
            GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            // Only marks the shader for deletion; it lives on while attached to the program.
            glDeleteShader(shader);
        }
        glLinkProgram(program);
        // A shader that failed to compile makes the link fail too, so this one check covers both.
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked)
        {
            glDeleteProgram(program);
            return 0;
        }
        return program;
    }

    int mCount;
    GLuint mProgram = 0, mTexture = 0, mVertexArray = 0, mVertexBuffer = 0, mIndexBuffer = 0;
    std::vector<uint32_t> mIndices;
    std::vector<CVertexPCT> mVertices;
    bool mReady = false;
};

} // namespace Engine::Bench
