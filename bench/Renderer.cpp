// Frame time of 10,000 moving 16 × 16 textured quads drawn through the renderer (each quad its own
// model-view matrix and render operation, as sprites draw), beside the same quads uploaded and drawn
// with one plain OpenGL call per frame. Runs headless on whatever OpenGL SDL gives.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <epoxy/gl.h>
#include <memory>
#include <vector>

#include "BenchKit.h"
#include "render/RenderDevice.h"
#include "render/RenderOperation.h"
#include "render/RenderTexture.h"
#include "render/Renderer.h"
#include "render/Vertex.h"
#include "resources/Bitmap.h"

using namespace Engine;

namespace
{

constexpr int kQuads = 10000;
constexpr float kSide = 16.0f;

// Where quad i is at frame time iTime: spread over the design area, each circling on its own.
void QuadPosition(int iQuad, float iTime, float& oX, float& oY)
{
    oX = float(iQuad * 37 % 1000) + 4.0f + 4.0f * std::sin(iTime + float(iQuad));
    oY = float(iQuad * 53 % 744) + 4.0f + 4.0f * std::cos(iTime + float(iQuad));
}

CBitmap MakePicture()
{
    CBitmap picture(16, 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            picture.SetColor(x, y, 0xFF000000u | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8 | 0x80u);
    return picture;
}

// The kit and the quads' texture for one benchmark run.
class CScene
{
public:
    CScene()
    {
        if (!mKit.IsReady())
            return;
        CBitmap picture = MakePicture();
        mTexture = mKit.Renderer().GetDevice()->CreateTexture(16, 16, false);
        if (mTexture && mTexture->SetBitmapContent(&picture))
            mReady = true;
    }
    bool IsReady() const { return mReady; }
    Bench::CBenchKit& Kit() { return mKit; }
    CRenderer& Renderer() { return mKit.Renderer(); }
    CRenderTexture* Texture() { return mTexture.get(); }

private:
    Bench::CBenchKit mKit;
    std::unique_ptr<CRenderTexture> mTexture;
    bool mReady = false;
};

void ReportDrawCalls(benchmark::State& ioState, const Bench::CBenchKit& iKit)
{
    ioState.counters["draw_calls"] = iKit.DrawCallsPerFrame(ioState);
    ioState.counters["quads"] = kQuads;
}

void RendererQuads(benchmark::State& ioState)
{
    CScene scene;
    if (!Bench::Started(ioState, scene.IsReady(), "no OpenGL renderer"))
        return;
    CRenderer& renderer = scene.Renderer();
    CRenderOperation quad;
    quad.AddQuad(0, 0, kSide, kSide, 0, 0, 1, 1, CRGBA::White());
    scene.Kit().CountDrawCalls();
    float time = 0.0f;
    for (auto _ : ioState)
    {
        scene.Kit().BeginFrame();
        renderer.SetTexture(0, scene.Texture());
        for (int i = 0; i < kQuads; ++i)
        {
            float x, y;
            QuadPosition(i, time, x, y);
            renderer.SetModelViewMatrix(CMatrix3::Translation(x, y));
            renderer.Render(quad);
        }
        scene.Kit().EndFrame();
        glFinish();
        time += 0.016f;
    }
    ReportDrawCalls(ioState, scene.Kit());
}

// The particle path: one operation rebuilt per quad and appended to the batch.
void RendererBatchedQuads(benchmark::State& ioState)
{
    CScene scene;
    if (!Bench::Started(ioState, scene.IsReady(), "no OpenGL renderer"))
        return;
    CRenderer& renderer = scene.Renderer();
    CRenderOperation quad;
    scene.Kit().CountDrawCalls();
    float time = 0.0f;
    for (auto _ : ioState)
    {
        scene.Kit().BeginFrame();
        renderer.SetTexture(0, scene.Texture());
        renderer.SetModelViewMatrix(CMatrix3());
        for (int i = 0; i < kQuads; ++i)
        {
            float x, y;
            QuadPosition(i, time, x, y);
            quad.Clear();
            quad.AddQuad(x, y, x + kSide, y + kSide, 0, 0, 1, 1, CRGBA::White());
            renderer.RenderBatched(quad);
        }
        renderer.FlushBatch();
        scene.Kit().EndFrame();
        glFinish();
        time += 0.016f;
    }
    ReportDrawCalls(ioState, scene.Kit());
}

GLuint CompileProgram()
{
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
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked ? program : 0;
}

// The same quads written straight into one vertex buffer and drawn with one call per frame.
void PlainGLQuads(benchmark::State& ioState)
{
    CScene scene;
    if (!Bench::Started(ioState, scene.IsReady(), "no OpenGL renderer"))
        return;
    CRenderer& renderer = scene.Renderer();
    GLuint program = CompileProgram();
    if (!program)
    {
        ioState.SkipWithError("plain shader did not link");
        return;
    }
    CBitmap picture = MakePicture();
    GLuint texture, vertexArray, vertexBuffer, indexBuffer;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_BGRA, GL_UNSIGNED_BYTE, picture.GetData());
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(CVertexPCT), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(CVertexPCT), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(CVertexPCT), reinterpret_cast<void*>(12));
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < uint32_t(kQuads); ++i)
        indices.insert(indices.end(), {4 * i, 4 * i + 1, 4 * i + 2, 4 * i, 4 * i + 2, 4 * i + 3});
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    glUseProgram(program);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_STENCIL_TEST);
    glViewport(0, 0, 1024, 768);

    std::vector<CVertexPCT> vertices(size_t(kQuads) * 4);
    const CRGBA white = CRGBA::White();
    float time = 0.0f;
    for (auto _ : ioState)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        for (int i = 0; i < kQuads; ++i)
        {
            float x, y;
            QuadPosition(i, time, x, y);
            CVertexPCT* quad = &vertices[size_t(i) * 4];
            quad[0] = {x, y, white, 0, 1};
            quad[1] = {x + kSide, y, white, 1, 1};
            quad[2] = {x + kSide, y + kSide, white, 1, 0};
            quad[3] = {x, y + kSide, white, 0, 0};
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(CVertexPCT)), vertices.data(),
                     GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
        renderer.GetDevice()->Present();
        glFinish();
        time += 0.016f;
    }
    ioState.counters["draw_calls"] = 1;
    ioState.counters["quads"] = kQuads;
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
}

} // namespace

BENCHMARK(RendererQuads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RendererBatchedQuads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainGLQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
