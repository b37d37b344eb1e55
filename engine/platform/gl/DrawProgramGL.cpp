/*
 * Builds the shader programs from two shared sources: a header with the version and defines
 * selects the mode, and the slotted form gets a generated sampling function appended. The
 * constructor compiles, links, looks up the uniforms and assigns the texture units once; mProgram
 * stays 0 when a step fails. The setters write into whichever program is current, so Use has to
 * come before them.
 */
#include "platform/gl/DrawProgramGL.h"

#include <epoxy/gl.h>
#include <string>

#include "core/Panic.h"

namespace Engine
{

namespace
{
// The slot arrives as a float, so a half is added before it is cut to an integer; flat passes it
// on without interpolation.
const char* const kVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTexCoord0;
layout(location = 3) in vec2 aTexCoord1;
uniform vec3 uProjectionX;
uniform vec3 uProjectionY;
out vec4 vColor;
out vec2 vTexCoord0;
out vec2 vTexCoord1;
#ifdef SLOTS
// Plain drawing with several textures at once carries each vertex's texture slot here.
flat out int vSlot;
#endif
void main()
{
    vec3 p = vec3(aPosition, 1.0);
    gl_Position = vec4(dot(p, uProjectionX), dot(p, uProjectionY), 0.0, 1.0);
    vColor = aColor;
    vTexCoord0 = aTexCoord0;
    vTexCoord1 = aTexCoord1;
#ifdef SLOTS
    vSlot = int(aTexCoord1.x + 0.5);
#endif
}
)";

// SampleSlot is only declared here, because its body is generated and follows as the last source
// part.
const char* const kFragmentShader = R"(
in vec4 vColor;
in vec2 vTexCoord0;
in vec2 vTexCoord1;
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform float uWeight;
out vec4 oColor;
#ifdef SLOTS
flat in int vSlot;
uniform sampler2D uSlots[SLOTS];
vec4 SampleSlot();
#endif
void main()
{
#ifdef SLOTS
    vec4 stage0 = SampleSlot() * vColor;
#else
    vec4 stage0 = texture(uTexture0, vTexCoord0) * vColor;
#endif
#if MODE == 1
    oColor = mix(texture(uTexture1, vTexCoord1), stage0, uWeight);
#elif MODE == 2
    oColor = vec4(mix(texture(uTexture1, vTexCoord0).rgb, stage0.rgb, uWeight), 1.0);
#else
    oColor = stage0;
#endif
}
)";

// The parts are compiled as one text in this order; the header leads because a version directive
// must precede all other code. A failure is reported with the compiler's log and returns 0.
GLuint Compile(GLenum iType, const char* iHeader, const char* iSource, const char* iTail = "")
{
    GLuint shader = glCreateShader(iType);
    const char* parts[3] = {iHeader, iSource, iTail};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
    Panic(std::string("Shader compile error: ") + log, "DrawProgramGL", __LINE__);
    glDeleteShader(shader);
    return 0;
}

// The slot's texture: a chain of branches, since this shader language indexes sampler arrays with
// constants only, and a branch lets a rasteriser sample only the slot a fragment uses.
std::string SlotSampler()
{
    std::string sampler = "vec4 SampleSlot()\n{\n";
    for (int slot = CDrawProgramGL::kSlots - 1; slot > 0; --slot)
        sampler += "    if (vSlot == " + std::to_string(slot) + ")\n        return texture(uSlots[" +
                   std::to_string(slot) + "], vTexCoord0);\n";
    return sampler + "    return texture(uSlots[0], vTexCoord0);\n}\n";
}
} // namespace

CDrawProgramGL::CDrawProgramGL(int iMode, bool iSlotted)
{
    std::string header = "#version 330 core\n#define MODE " + std::to_string(iMode) + "\n";
    if (iSlotted)
        header += "#define SLOTS " + std::to_string(kSlots) + "\n";
    GLuint vertex = Compile(GL_VERTEX_SHADER, header.c_str(), kVertexShader);
    std::string tail = iSlotted ? SlotSampler() : std::string();
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, header.c_str(), kFragmentShader, tail.c_str());
    // Either shader may be 0 here, which glDeleteShader ignores.
    if (!vertex || !fragment)
    {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only marked for deletion and lives on until the program is deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
        Panic(std::string("Shader link error: ") + log, "DrawProgramGL", __LINE__);
        glDeleteProgram(program);
        return;
    }
    mProgram = program;
    mProjectionX = glGetUniformLocation(program, "uProjectionX");
    mProjectionY = glGetUniformLocation(program, "uProjectionY");
    mWeight = glGetUniformLocation(program, "uWeight");
    // Uniforms go to the program in use, so it is made current first and stays so after
    // construction. Sampler units never change later: slot 0 reads unit 0, slot 1 unit 3 and slot
    // 7 unit 9.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uTexture0"), 0);
    glUniform1i(glGetUniformLocation(program, "uTexture1"), 1);
    glUniform1f(mWeight, 1.0f);
    if (iSlotted)
        for (int slot = 0; slot < kSlots; ++slot)
            glUniform1i(glGetUniformLocation(program, ("uSlots[" + std::to_string(slot) + "]").c_str()),
                        slot == 0 ? 0 : GLint(kFirstSlotUnit) + slot - 1);
}

CDrawProgramGL::~CDrawProgramGL()
{
    if (mProgram)
        glDeleteProgram(mProgram);
}

void CDrawProgramGL::Use() const
{
    glUseProgram(mProgram);
}

// Writes into the current program, so Use must have been called on this one.
void CDrawProgramGL::SetProjection(const float (&iX)[3], const float (&iY)[3]) const
{
    glUniform3fv(mProjectionX, 1, iX);
    glUniform3fv(mProjectionY, 1, iY);
}

void CDrawProgramGL::SetWeight(float iWeight) const
{
    // The location is -1 where the mode does not read uWeight, since unused uniforms are removed
    // when linking.
    if (mWeight >= 0)
        glUniform1f(mWeight, iWeight);
}

} // namespace Engine
