#include "platform/gl/Renderer.h"

#include <epoxy/gl.h>

#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

namespace platform::gl {

namespace {

Renderer* gCurrent = nullptr;

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
uniform vec2 uViewport;
out vec2 vUV;
void main() {
    vUV = aUV;
    gl_Position = vec4(aPos.x / uViewport.x * 2.0 - 1.0, 1.0 - aPos.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

// Textures hold straight alpha; the output is premultiplied so that the
// blend below composes correctly, alpha channel included.
const char* kFragmentShader = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
uniform float uAlpha;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUV);
    float a = c.a * uAlpha;
    fragColor = vec4(c.rgb * a, a);
}
)";

GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("Shader compilation failed: ") + log);
    }
    return s;
}

struct Texture {
    GLuint id = 0;
    std::uint64_t version = 0;
    int w = 0, h = 0;
};

}  // namespace

struct Renderer::Impl {
    GLuint program = 0;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLint uViewport = -1;
    GLint uAlpha = -1;
    GLint uTexture = -1;
    int viewportW = 1, viewportH = 1;
    std::unordered_map<const void*, Texture> textures;
};

Renderer::Renderer() : _impl(std::make_unique<Impl>()) { gCurrent = this; }

Renderer::~Renderer() {
    for (auto& [owner, tex] : _impl->textures) glDeleteTextures(1, &tex.id);
    if (_impl->vbo) glDeleteBuffers(1, &_impl->vbo);
    if (_impl->vao) glDeleteVertexArrays(1, &_impl->vao);
    if (_impl->program) glDeleteProgram(_impl->program);
    if (gCurrent == this) gCurrent = nullptr;
}

Renderer* Renderer::current() { return gCurrent; }

void Renderer::init() {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        throw std::runtime_error(std::string("Shader link failed: ") + log);
    }
    _impl->program = p;
    _impl->uViewport = glGetUniformLocation(p, "uViewport");
    _impl->uAlpha = glGetUniformLocation(p, "uAlpha");
    _impl->uTexture = glGetUniformLocation(p, "uTexture");

    glGenVertexArrays(1, &_impl->vao);
    glGenBuffers(1, &_impl->vbo);
    glBindVertexArray(_impl->vao);
    glBindBuffer(GL_ARRAY_BUFFER, _impl->vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(float) * 16, nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(float) * 4, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(float) * 4, reinterpret_cast<void*>(sizeof(float) * 2));
    glBindVertexArray(0);
}

void Renderer::renderStage(Stage& stage, int viewportWidth, int viewportHeight) {
    _impl->viewportW = viewportWidth > 0 ? viewportWidth : 1;
    _impl->viewportH = viewportHeight > 0 ? viewportHeight : 1;
    glViewport(0, 0, _impl->viewportW, _impl->viewportH);
    std::uint32_t c = stage.color();
    glClearColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f);
    glClearStencil(0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_impl->program);
    glUniform2f(_impl->uViewport, static_cast<float>(_impl->viewportW), static_cast<float>(_impl->viewportH));
    glUniform1i(_impl->uTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_impl->vao);
    glBindBuffer(GL_ARRAY_BUFFER, _impl->vbo);

    Matrix root;
    stage.renderSelf(*this, root, 1.0);
    for (int i = 0; i < stage.numChildren(); ++i) renderNode(*stage.getChildAt(i), root, 1.0);

    glBindVertexArray(0);
}

void Renderer::renderNode(DisplayObject& node, const Matrix& parentWorld, double parentAlpha) {
    if (!node.visible) return;
    double alpha = parentAlpha * node.alpha;
    if (alpha <= 0) return;
    Matrix world = node.localMatrix();
    world.concat(parentWorld);
    node.renderSelf(*this, world, alpha);
    if (DisplayObjectContainer* c = node.asContainer())
        for (int i = 0; i < c->numChildren(); ++i) renderNode(*c->getChildAt(i), world, alpha);
}

void Renderer::drawImage(const void* owner, std::uint64_t version, const std::uint8_t* rgba, int w, int h,
                         const Matrix& world, double alpha) {
    if (w <= 0 || h <= 0 || !rgba) return;
    Texture& tex = _impl->textures[owner];
    if (!tex.id) {
        glGenTextures(1, &tex.id);
        glBindTexture(GL_TEXTURE_2D, tex.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, tex.id);
    }
    if (tex.version != version || tex.w != w || tex.h != h) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (tex.w != w || tex.h != h)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        tex.version = version;
        tex.w = w;
        tex.h = h;
    }
    auto corner = [&](double x, double y) { return world.transformPoint(x, y); };
    GeomPoint p0 = corner(0, 0), p1 = corner(w, 0), p2 = corner(0, h), p3 = corner(w, h);
    const float verts[16] = {
        static_cast<float>(p0.x), static_cast<float>(p0.y), 0, 0,  //
        static_cast<float>(p1.x), static_cast<float>(p1.y), 1, 0,  //
        static_cast<float>(p2.x), static_cast<float>(p2.y), 0, 1,  //
        static_cast<float>(p3.x), static_cast<float>(p3.y), 1, 1,
    };
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof verts, verts);
    glUniform1f(_impl->uAlpha, static_cast<float>(alpha));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void Renderer::forget(const void* owner) {
    auto it = _impl->textures.find(owner);
    if (it == _impl->textures.end()) return;
    glDeleteTextures(1, &it->second.id);
    _impl->textures.erase(it);
}

std::size_t Renderer::cachedTextures() const { return _impl->textures.size(); }

}  // namespace platform::gl
