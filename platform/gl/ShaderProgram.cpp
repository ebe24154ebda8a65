/*
 * Compiles and links a vertex and a fragment source into a GL program, then asks the linked
 * program for its attributes and uniforms, so that callers can look them up by name. Construction,
 * destruction and the queries call GL directly and need a current context. Setting a uniform
 * instead records into a CommandList and skips values equal to those remembered in the Uniform. A
 * source that fails to compile or link surfaces as std::runtime_error carrying GL's log.
 */
#include "platform/gl/ShaderProgram.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace platform::gl {

namespace {

// Returns a shader object that the caller must delete. On failure it deletes the object itself
// before throwing, since the caller never receives the name.
GLuint compileStage(GLenum kind, const std::string& source) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero filling keeps the text terminated even if GL writes no log.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string(kind == GL_VERTEX_SHADER ? "Vertex" : "Fragment") +
                                 " shader compilation failed: " + log);
    }
    return s;
}

// GL's type of an attribute or uniform; false for types parameters cannot hold.
bool parameterType(GLenum gl, ShaderParameterType& t, bool& sampler) {
    // Cleared first, so the flag is defined for each type, the refused ones too.
    sampler = false;
    switch (gl) {
        case GL_FLOAT: t = ShaderParameterType::FLOAT; return true;
        case GL_FLOAT_VEC2: t = ShaderParameterType::FLOAT2; return true;
        case GL_FLOAT_VEC3: t = ShaderParameterType::FLOAT3; return true;
        case GL_FLOAT_VEC4: t = ShaderParameterType::FLOAT4; return true;
        case GL_INT: t = ShaderParameterType::INT; return true;
        case GL_INT_VEC2: t = ShaderParameterType::INT2; return true;
        case GL_INT_VEC3: t = ShaderParameterType::INT3; return true;
        case GL_INT_VEC4: t = ShaderParameterType::INT4; return true;
        case GL_BOOL: t = ShaderParameterType::BOOL; return true;
        case GL_BOOL_VEC2: t = ShaderParameterType::BOOL2; return true;
        case GL_BOOL_VEC3: t = ShaderParameterType::BOOL3; return true;
        case GL_BOOL_VEC4: t = ShaderParameterType::BOOL4; return true;
        case GL_FLOAT_MAT2: t = ShaderParameterType::MATRIX2X2; return true;
        case GL_FLOAT_MAT3: t = ShaderParameterType::MATRIX3X3; return true;
        case GL_FLOAT_MAT4: t = ShaderParameterType::MATRIX4X4; return true;
        // A sampler's value is the number of a texture unit, so it is held as INT; the flag tells
        // it from a plain int uniform.
        case GL_SAMPLER_2D: t = ShaderParameterType::INT; sampler = true; return true;
        default: return false;
    }
}

}  // namespace

ShaderProgram::ShaderProgram(const std::string& vertexSource, const std::string& fragmentSource) {
    GLuint vs = compileStage(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    // The vertex shader has no owner yet, so a failing fragment stage must delete it before the
    // exception goes on.
    try {
        fs = compileStage(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The linked program keeps its own executable, so the shaders can go at once, whether or not
    // the link succeeded. Detaching first lets the deletes take effect immediately.
    glDetachShader(p, vs);
    glDetachShader(p, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        // The destructor does not run for a constructor that throws, so the program is deleted
        // here.
        glDeleteProgram(p);
        throw std::runtime_error(std::string("Shader link failed: ") + log);
    }
    _id = p;

    char name[256];
    GLint count = 0;
    glGetProgramiv(p, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i) {
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(p, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
        Attribute a;
        bool sampler = false;
        if (!parameterType(type, a.type, sampler)) continue;
        a.name.assign(name, static_cast<std::size_t>(len));
        // Built-in inputs such as gl_VertexID can be listed as active but cannot be fed by a
        // caller.
        if (a.name.rfind("gl_", 0) == 0) continue;
        a.location = glGetAttribLocation(p, name);
        if (a.location >= 0) _attributes.push_back(std::move(a));
    }
    count = 0;
    glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
        Uniform u;
        if (!parameterType(type, u.type, u.sampler)) continue;
        u.name.assign(name, static_cast<std::size_t>(len));
        // GL reports an array uniform under its first element: "weights[0]" is stored as
        // "weights", the name callers look up. The location query below still uses GL's own
        // spelling.
        if (u.name.size() > 3 && u.name.compare(u.name.size() - 3, 3, "[0]") == 0) u.name.resize(u.name.size() - 3);
        if (u.name.rfind("gl_", 0) == 0) continue;
        u.arraySize = std::max(1, static_cast<int>(size));
        u.location = glGetUniformLocation(p, name);
        // A uniform inside a uniform block is active but has location -1, so it is left out.
        if (u.location >= 0) _uniforms.push_back(std::move(u));
    }
    // The core profile needs a bound vertex array object to draw; each program has its own, as
    // attribute locations differ between programs.
    glGenVertexArrays(1, &_vao);
}

ShaderProgram::~ShaderProgram() {
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_id) glDeleteProgram(_id);
}

// Linear search; null for a name that is absent from the source, or that GL dropped as unused.
const ShaderProgram::Attribute* ShaderProgram::attribute(std::string_view name) const {
    for (const Attribute& a : _attributes)
        if (a.name == name) return &a;
    return nullptr;
}

ShaderProgram::Uniform* ShaderProgram::uniform(std::string_view name) {
    for (Uniform& u : _uniforms)
        if (u.name == name) return &u;
    return nullptr;
}

// `count` is in floats, not elements. The recorded commands carry a location but no program, so
// this program must be the one in use when they run.
void ShaderProgram::setUniform(CommandList& out, Uniform& u, const float* values, int count) {
    using K = CommandList::UniformKind;
    const int comps = shaderParameterComponents(u.type);
    // Incomplete trailing elements and those beyond the array are dropped: 7 floats for a FLOAT2
    // array of 4 give 3 elements, so 6 floats are sent.
    const int elements = std::min(u.arraySize, count / comps);
    if (elements <= 0) return;
    const int n = elements * comps;
    // Up to 16 floats, enough for one 4x4 matrix, are compared bit by bit with the remembered
    // ones; longer arrays are recorded on each call.
    if (n <= 16) {
        if (u.lastCount == n && std::memcmp(u.last, values, sizeof(float) * static_cast<std::size_t>(n)) == 0)
            return;
        std::memcpy(u.last, values, sizeof(float) * static_cast<std::size_t>(n));
        u.lastCount = n;
    }
    if (u.sampler || shaderParameterScalar(u.type) != ShaderScalar::FLOAT) {
        GLint ints[64];
        int done = 0;
        while (done < n) {
            // A chunk holds whole elements only. With 3 components it is at most 63 ints, so 30
            // elements (90 ints) go as 21 and then 9, the second at location + 21.
            const int chunk = std::min(n - done, 64 - 64 % comps);
            // The cast truncates toward zero, so half is added away from zero first to round to
            // nearest: 2.6 becomes 3 and -1.4 becomes -1.
            for (int i = 0; i < chunk; ++i) ints[i] = static_cast<GLint>(values[done + i] + (values[done + i] < 0 ? -0.5f : 0.5f));
            const GLint loc = u.location + done / comps;
            const GLsizei els = chunk / comps;
            const K kind = comps == 1 ? K::I1 : comps == 2 ? K::I2 : comps == 3 ? K::I3 : K::I4;
            out.uniform(kind, loc, els, ints);
            done += chunk;
        }
        return;
    }
    // Integer, boolean and sampler types returned above, so float vectors and matrices remain.
    switch (u.type) {
        case ShaderParameterType::FLOAT: out.uniform(K::F1, u.location, elements, values); break;
        case ShaderParameterType::FLOAT2: out.uniform(K::F2, u.location, elements, values); break;
        case ShaderParameterType::FLOAT3: out.uniform(K::F3, u.location, elements, values); break;
        case ShaderParameterType::FLOAT4: out.uniform(K::F4, u.location, elements, values); break;
        case ShaderParameterType::MATRIX2X2: out.uniform(K::M2, u.location, elements, values); break;
        case ShaderParameterType::MATRIX3X3: out.uniform(K::M3, u.location, elements, values); break;
        case ShaderParameterType::MATRIX4X4: out.uniform(K::M4, u.location, elements, values); break;
        default: break;
    }
}

}  // namespace platform::gl
