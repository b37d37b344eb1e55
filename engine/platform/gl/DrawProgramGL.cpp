#include "platform/gl/DrawProgramGL.h"

#include <epoxy/gl.h>
#include <string>

#include "core/Panic.h"

namespace Engine
{

namespace
{
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTexCoord0;
layout(location = 3) in vec2 aTexCoord1;
uniform vec3 uProjectionX;
uniform vec3 uProjectionY;
out vec4 vColor;
out vec2 vTexCoord0;
out vec2 vTexCoord1;
void main()
{
    vec3 p = vec3(aPosition, 1.0);
    gl_Position = vec4(dot(p, uProjectionX), dot(p, uProjectionY), 0.0, 1.0);
    vColor = aColor;
    vTexCoord0 = aTexCoord0;
    vTexCoord1 = aTexCoord1;
}
)";

const char* const kFragmentShader = R"(
in vec4 vColor;
in vec2 vTexCoord0;
in vec2 vTexCoord1;
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform float uWeight;
out vec4 oColor;
void main()
{
    vec4 stage0 = texture(uTexture0, vTexCoord0) * vColor;
#if MODE == 1
    oColor = mix(texture(uTexture1, vTexCoord1), stage0, uWeight);
#elif MODE == 2
    oColor = vec4(mix(texture(uTexture1, vTexCoord0).rgb, stage0.rgb, uWeight), 1.0);
#else
    oColor = stage0;
#endif
}
)";

GLuint Compile(GLenum iType, const char* iHeader, const char* iSource)
{
    GLuint shader = glCreateShader(iType);
    const char* parts[2] = {iHeader, iSource};
    glShaderSource(shader, 2, parts, nullptr);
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
} // namespace

CDrawProgramGL::CDrawProgramGL(int iMode)
{
    std::string header = "#version 330 core\n#define MODE " + std::to_string(iMode) + "\n";
    GLuint vertex = Compile(GL_VERTEX_SHADER, "", kVertexShader);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, header.c_str(), kFragmentShader);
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
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uTexture0"), 0);
    glUniform1i(glGetUniformLocation(program, "uTexture1"), 1);
    glUniform1f(mWeight, 1.0f);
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

void CDrawProgramGL::SetProjection(const float (&iX)[3], const float (&iY)[3]) const
{
    glUniform3fv(mProjectionX, 1, iX);
    glUniform3fv(mProjectionY, 1, iY);
}

void CDrawProgramGL::SetWeight(float iWeight) const
{
    if (mWeight >= 0)
        glUniform1f(mWeight, iWeight);
}

} // namespace Engine
