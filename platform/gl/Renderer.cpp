#include "platform/gl/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Stage.h"
#include "platform/display/VectorRenderer.h"
#include "platform/gl/CommandList.h"
#include "platform/gl/ShaderProgram.h"
#include "platform/gl/TextureCache.h"

namespace platform::gl {

namespace {

Renderer* gCurrent = nullptr;
std::uint64_t gSerial = 0;

// Shaders and their variants for a display alpha of 1 (a handful at most).
std::vector<std::pair<Ref<GraphicsShader>, Ref<GraphicsShader>>>& alphaOneVariants() {
    static std::vector<std::pair<Ref<GraphicsShader>, Ref<GraphicsShader>>> table;
    return table;
}

GraphicsShader* alphaOneVariantOf(const GraphicsShader& shader) {
    for (const auto& [s, v] : alphaOneVariants())
        if (s.get() == &shader) return v.get();
    return nullptr;
}

const char* kImageVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
uniform vec2 uViewport;
out vec2 vUV;
void main() {
    vUV = aUV;
    gl_Position = vec4(aPos.x / uViewport.x * 2.0 - 1.0, 1.0 - aPos.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

// Images hold straight alpha; the output is premultiplied so that the
// blend composes correctly, alpha channel included.
const char* kImageFragment = R"(#version 330 core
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

// Solid rectangles and clip quads: colours come premultiplied per vertex.
const char* kSolidVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uMatrix;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPos, 0.0, 1.0);
}
)";

const char* kSolidFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Bitmap-filled triangles: premultiplied texels under the object's colour
// transform (uMultiplier carries the alpha multiplier as its fourth entry).
const char* kFillVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
uniform mat4 uMatrix;
out vec2 vUV;
void main() {
    vUV = aUV;
    gl_Position = uMatrix * vec4(aPos, 0.0, 1.0);
}
)";

const char* kFillFragment = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
uniform bool uHasColorTransform;
uniform vec4 uMultiplier;
uniform vec4 uOffset;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUV);
    if (!uHasColorTransform) {
        fragColor = c * uMultiplier.a;
        return;
    }
    if (c.a == 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    c = vec4(c.rgb / c.a, c.a);
    c = clamp(uOffset + c * uMultiplier, 0.0, 1.0);
    fragColor = vec4(c.rgb * c.a, c.a);
}
)";

// A premultiplied texture under an alpha alone: the rasterised vector
// drawing's usual case. The software rasteriser runs every branch of a
// shader for every fragment, so this stays apart from the fill program.
const char* kTextureFragment = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
uniform float uAlpha;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUV) * uAlpha; }
)";

// Overlay: the source over a copy of the destination taken just before the
// draw (uDestination, window-sized, read at the fragment's own pixel). Per
// channel d < 0.5 gives 2sd, else 1 - 2(1 - s)(1 - d); the result is laid
// over the destination with the source's alpha by the normal blend.
const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
uniform mat4 uMatrix;
out vec2 vUV;
void main() {
    vUV = aUV;
    gl_Position = uMatrix * vec4(aPos, 0.0, 1.0);
}
)";

const char* kOverlayFragment = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
uniform sampler2D uDestination;
uniform bool uPremultiplied;
uniform float uAlpha;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUV);
    if (uPremultiplied && c.a > 0.0) c.rgb /= c.a;
    float a = c.a * uAlpha;
    vec3 d = texelFetch(uDestination, ivec2(gl_FragCoord.xy), 0).rgb;
    vec3 low = 2.0 * c.rgb * d;
    vec3 high = 1.0 - 2.0 * (1.0 - c.rgb) * (1.0 - d);
    vec3 o = mix(high, low, vec3(lessThan(d, vec3(0.5))));
    fragColor = vec4(clamp(o, 0.0, 1.0) * a, a);
}
)";

// Largest side of a vector drawing's raster; a drawing shown larger is
// rasterised at a lower scale and stretched.
constexpr double kMaxRasterSide = 4096;

// Roles of the inputs the renderer feeds to shader-filled quads.
enum Role {
    PARAMETER = 0,
    POSITION,
    TEXCOORD,
    ALPHA,
    COLOR_MULTIPLIER,
    COLOR_OFFSET,
    MATRIX,
    HAS_COLOR_TRANSFORM,
    TEXTURE_SIZE,
    OTHER_STANDARD,
};

int roleOf(const std::string& name) {
    if (name == "dl_Position") return POSITION;
    if (name == "dl_TextureCoord") return TEXCOORD;
    if (name == "dl_Alpha") return ALPHA;
    if (name == "dl_ColorMultiplier") return COLOR_MULTIPLIER;
    if (name == "dl_ColorOffset") return COLOR_OFFSET;
    if (name == "dl_Matrix") return MATRIX;
    if (name == "dl_HasColorTransform") return HAS_COLOR_TRANSFORM;
    if (name == "dl_TextureSize") return TEXTURE_SIZE;
    return GraphicsShader::isStandardName(name) ? OTHER_STANDARD : PARAMETER;
}

struct ImageTexture {
    GLuint id = 0;
    std::uint64_t version = 0;
    int w = 0, h = 0;
};

bool finiteMatrix(const Matrix& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

// The colour transform carries anything besides an alpha factor.
bool hasColorTransform(const ColorTransform& c) {
    return c.redMultiplier != 1 || c.greenMultiplier != 1 || c.blueMultiplier != 1 || c.redOffset != 0 ||
           c.greenOffset != 0 || c.blueOffset != 0 || c.alphaOffset != 0;
}

float clamp01(double v) { return static_cast<float>(v > 1 ? 1 : v > 0 ? v : 0); }

// First pixel whose centre lies at or right of v, kept inside [0, limit].
int pixelEdge(double v, int limit) {
    if (!(v > 0)) return 0;
    if (v > limit) return limit;
    return static_cast<int>(std::ceil(v - 0.5));
}

}  // namespace

struct Renderer::Impl {
    std::uint64_t serial = ++gSerial;
    int viewportW = 1, viewportH = 1;
    FrameStats stats;

    // The frame's GL calls, recorded by the walk; they run at its end, or
    // where the context owner runs them (see ContextOwner): then `taken`
    // holds the frames handed over, and `cmds` the next one being recorded.
    CommandList cmds;
    CommandList taken[kFrameSlots];
    ContextOwner* owner = nullptr;
    // Textures of drawImage owners that went: deleted by the next frame's
    // list (the one being run may still draw them).
    std::vector<GLuint> orphans;

    std::unique_ptr<ShaderProgram> image, solid, fill, texture, overlay;
    std::unordered_map<const void*, ImageTexture> images;

    std::unordered_map<std::string, std::unique_ptr<ShaderProgram>> programs;
    std::string key;
    TextureCache textures;

    // A buffer that takes every frame's uploads from its start, written in
    // place: GL orders the writes after the draws already issued, so those
    // keep their data (the list runs uploads and draws in the order they
    // were recorded). Its storage is replaced only to grow (then draws
    // already issued keep the old one). Orphaning it every frame instead
    // makes the software driver allocate and clear storage the size of the
    // whole stream per frame, and switching between several buffers makes
    // it allocate on every switch.
    struct Stream {
        GLuint buffer = 0;
        std::size_t capacity = 0;  // bytes of its storage
        std::size_t offset = 0;
    };
    Stream vertexStream, indexStream;
    GLuint quadIndex = 0;
    std::size_t quadCapacity = 0;
    GLuint emptyVao = 0;  // no attributes: the draw that releases textures
    GLuint samplers[2][2] = {};  // [linear][repeat]

    struct Clip {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool stencil = false;
        float quad[8] = {};
    };
    std::vector<Clip> clips;
    int stencilDepth = 0;
    // The stencil is cleared by the frame's first turned clip, not with the
    // colour: most frames have none, and a software driver clears the
    // depth-stencil buffer pixel by pixel. Depth is never tested.
    bool stencilCleared = false;
    // The stage colour waits for the frame's first drawing: a clear of the
    // whole window before it (a full-window camera's background) takes its
    // place, where the software driver would clear every pixel twice.
    bool clearPending = false;
    float stageColor[3] = {};

    void flushClear() {
        if (!clearPending) return;
        clearPending = false;
        cmds.clearColor(stageColor[0], stageColor[1], stageColor[2], 1.0f);
        clearWindow(GL_COLOR_BUFFER_BIT);
    }
    // Clears `buffers` over the whole window whatever the clip, which keeps
    // its scissor for the draws after.
    void clearWindow(GLbitfield buffers) {
        cmds.disable(GL_SCISSOR_TEST);
        cmds.clear(buffers);
        applyScissor();
    }

    GLuint currentProgram = 0;
    BlendMode blend = BlendMode::NORMAL;
    bool blendKnown = false;
    // The blend mode of the object being drawn (its own, else its nearest
    // ancestor's that is not NORMAL).
    BlendMode nodeBlend = BlendMode::NORMAL;

    // The destination copy overlay draws read (the window's size).
    GLuint destinationFbo = 0, destinationTexture = 0;
    int destinationW = 0, destinationH = 0;
    static constexpr int kUnits = 8;
    GLuint boundSampler[kUnits] = {};
    // What the list bound last per texture unit, and the active unit; reset
    // at the start of every frame (the sweep may delete textures).
    GLuint boundTexture[kUnits] = {};
    int activeUnit = -1;

    std::vector<float> solidScratch;
    std::vector<float> floatScratch;
    std::vector<std::uint32_t> indexScratch;

    // Fill state of the vector commands being replayed.
    struct VectorState {
        bool solid = false;
        std::uint32_t color = 0;
        double alpha = 1;
    };

    void use(ShaderProgram& p) {
        if (currentProgram == p.id()) return;
        cmds.useProgram(p.id());
        cmds.bindVertexArray(p.vao());
        currentProgram = p.id();
    }

    void activeTexture(int unit) {
        if (activeUnit == unit) return;
        cmds.activeTexture(static_cast<unsigned>(unit));
        activeUnit = unit;
    }

    void bindTexture(int unit, GLuint texture) {
        activeTexture(unit);
        if (boundTexture[unit] == texture) return;
        cmds.bindTexture2D(texture);
        boundTexture[unit] = texture;
    }

    void bindSampler(int unit, GLuint sampler) {
        if (boundSampler[unit] == sampler) return;
        cmds.bindSampler(static_cast<GLuint>(unit), sampler);
        boundSampler[unit] = sampler;
    }

    // Premultiplied alpha throughout: source colours arrive multiplied by
    // their alpha. Modes without a fixed-function form draw as NORMAL.
    void setBlend(BlendMode mode) {
        if (blendKnown && mode == blend) return;
        blendKnown = true;
        blend = mode;
        switch (mode) {
            case BlendMode::ADD:
                cmds.blendEquation(GL_FUNC_ADD);
                cmds.blendFunc(GL_ONE, GL_ONE);
                break;
            case BlendMode::MULTIPLY:
                cmds.blendEquation(GL_FUNC_ADD);
                cmds.blendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::SCREEN:
                cmds.blendEquation(GL_FUNC_ADD);
                cmds.blendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::SUBTRACT:
                cmds.blendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
                cmds.blendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::ERASE:
                cmds.blendEquation(GL_FUNC_ADD);
                cmds.blendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::ALPHA:
                cmds.blendEquation(GL_FUNC_ADD);
                cmds.blendFunc(GL_ZERO, GL_SRC_ALPHA);
                break;
            default:
                cmds.blendEquation(GL_FUNC_ADD);
                cmds.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
        }
    }

    // Window projection × `m`, column-major.
    void projection(const Matrix& m, float out[16]) const {
        const double sx = 2.0 / viewportW, sy = -2.0 / viewportH;
        const float v[16] = {
            static_cast<float>(m.a * sx), static_cast<float>(m.b * sy), 0, 0,
            static_cast<float>(m.c * sx), static_cast<float>(m.d * sy), 0, 0,
            0, 0, 1, 0,
            static_cast<float>(m.tx * sx - 1), static_cast<float>(m.ty * sy + 1), 0, 1,
        };
        std::copy(v, v + 16, out);
    }

    // Appends `bytes` to this frame's storage and returns their offset in
    // the buffer. Storage that runs full is replaced by a larger one (draws
    // already issued keep their data).
    std::size_t append(Stream& s, const void* data, std::size_t bytes) {
        s.offset = (s.offset + 15) & ~static_cast<std::size_t>(15);
        if (s.offset + bytes > s.capacity) {
            s.capacity = std::max({s.capacity * 2, bytes + 16, std::size_t{1} << 20});
            cmds.bufferData(s.buffer, s.capacity, nullptr, GL_STREAM_DRAW);
            s.offset = 0;
        }
        cmds.bufferSubData(s.buffer, s.offset, data, bytes);
        const std::size_t at = s.offset;
        s.offset += bytes;
        return at;
    }

    std::size_t streamVertices(const void* data, std::size_t bytes) { return append(vertexStream, data, bytes); }
    std::size_t streamIndices(const void* data, std::size_t bytes) { return append(indexStream, data, bytes); }

    // Corner order (0, 0), (w, 0), (0, h), (w, h): triangles 0 1 2 and 1 3 2.
    void ensureQuadIndices(std::size_t quads) {
        if (quads <= quadCapacity) return;
        std::size_t cap = std::max({quads, quadCapacity * 2, std::size_t{1024}});
        indexScratch.resize(cap * 6);
        for (std::size_t q = 0; q < cap; ++q) {
            const auto b = static_cast<std::uint32_t>(q * 4);
            std::uint32_t* o = indexScratch.data() + q * 6;
            o[0] = b; o[1] = b + 1; o[2] = b + 2; o[3] = b + 1; o[4] = b + 3; o[5] = b + 2;
        }
        cmds.bufferData(quadIndex, indexScratch.size() * sizeof(std::uint32_t), indexScratch.data(), GL_STATIC_DRAW);
        quadCapacity = cap;
    }

    void drawSolid(const float* vertices, std::size_t quads, const float matrix[16]) {
        use(*solid);
        const std::size_t bytes = quads * 4 * 6 * sizeof(float);
        const std::size_t at = streamVertices(vertices, bytes);
        cmds.bindBuffer(GL_ARRAY_BUFFER, vertexStream.buffer);
        cmds.vertexAttribPointer(0, 2, 6 * sizeof(float), at);
        cmds.vertexAttribPointer(1, 4, 6 * sizeof(float), at + 2 * sizeof(float));
        solid->setUniform(cmds, *solid->uniform("uMatrix"), matrix, 16);
        ensureQuadIndices(quads);
        flushClear();
        cmds.drawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), 0);
        ++stats.glDrawCalls;
    }

    // ---- clipping ----------------------------------------------------------

    void applyScissor() {
        if (clips.empty()) {
            cmds.disable(GL_SCISSOR_TEST);
            return;
        }
        const Clip& c = clips.back();
        cmds.enable(GL_SCISSOR_TEST);
        cmds.scissor(c.x0, viewportH - c.y1, c.x1 - c.x0, c.y1 - c.y0);
    }

    void stencilQuad(const Clip& c, GLenum op, int ref) {
        float v[24];
        for (int k = 0; k < 4; ++k) {
            v[6 * k] = c.quad[2 * k];
            v[6 * k + 1] = c.quad[2 * k + 1];
            v[6 * k + 2] = v[6 * k + 3] = v[6 * k + 4] = v[6 * k + 5] = 0;
        }
        float m[16];
        projection(Matrix(), m);
        flushClear();
        cmds.enable(GL_STENCIL_TEST);
        cmds.colorMask(false, false, false, false);
        cmds.stencilFunc(GL_EQUAL, ref, 0xFF);
        cmds.stencilOp(GL_KEEP, GL_KEEP, op);
        drawSolid(v, 1, m);
        cmds.colorMask(true, true, true, true);
        cmds.stencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }

    // Clips to (0, 0, w, h) of the space `m` maps to the window. False when
    // nothing of it is on screen (nothing was pushed).
    bool pushClip(const Matrix& m, double w, double h) {
        Clip c;
        const double xs[4] = {0, w, 0, w}, ys[4] = {0, 0, h, h};
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (int k = 0; k < 4; ++k) {
            const GeomPoint p = m.transformPoint(xs[k], ys[k]);
            c.quad[2 * k] = static_cast<float>(p.x);
            c.quad[2 * k + 1] = static_cast<float>(p.y);
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        c.x0 = pixelEdge(minX, viewportW);
        c.x1 = pixelEdge(maxX, viewportW);
        c.y0 = pixelEdge(minY, viewportH);
        c.y1 = pixelEdge(maxY, viewportH);
        if (!clips.empty()) {
            const Clip& o = clips.back();
            c.x0 = std::max(c.x0, o.x0);
            c.y0 = std::max(c.y0, o.y0);
            c.x1 = std::min(c.x1, o.x1);
            c.y1 = std::min(c.y1, o.y1);
        }
        if (c.x1 <= c.x0 || c.y1 <= c.y0) return false;
        constexpr double eps = 1e-9;
        const bool aligned = (std::abs(m.b) < eps && std::abs(m.c) < eps) || (std::abs(m.a) < eps && std::abs(m.d) < eps);
        c.stencil = !aligned;
        clips.push_back(c);
        applyScissor();
        if (c.stencil) {
            if (stencilDepth >= 255) {
                clips.pop_back();
                applyScissor();
                return false;
            }
            if (!stencilCleared) {
                clearWindow(GL_STENCIL_BUFFER_BIT);
                stencilCleared = true;
            }
            stencilQuad(c, GL_INCR, stencilDepth);
            ++stencilDepth;
            cmds.stencilFunc(GL_EQUAL, stencilDepth, 0xFF);
        }
        return true;
    }

    void popClip() {
        const Clip c = clips.back();
        if (c.stencil) {
            stencilQuad(c, GL_DECR, stencilDepth);
            --stencilDepth;
            if (stencilDepth == 0)
                cmds.disable(GL_STENCIL_TEST);
            else
                cmds.stencilFunc(GL_EQUAL, stencilDepth, 0xFF);
        }
        clips.pop_back();
        applyScissor();
    }

    // ---- shaders -----------------------------------------------------------

    ShaderProgram& bind(GraphicsShader& shader) {
        if (shader.gpuBinding.owner == serial && shader.gpuBinding.program)
            return *static_cast<ShaderProgram*>(const_cast<void*>(shader.gpuBinding.program));
        key.assign(shader.glVertexSource());
        key.push_back('\0');
        key.append(shader.glFragmentSource());
        auto it = programs.find(key);
        if (it == programs.end()) {
            std::unique_ptr<ShaderProgram> p;
            withContext(owner, [&] {
                p = std::make_unique<ShaderProgram>(shader.glVertexSource(), shader.glFragmentSource());
                glBindVertexArray(p->vao());
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndex);
                glBindVertexArray(0);
            });
            for (auto& a : p->attributes()) a.role = roleOf(a.name);
            for (auto& u : p->uniforms()) u.role = u.sampler ? PARAMETER : roleOf(u.name);
            // The list binds the program again before its next draw.
            currentProgram = 0;
            ++stats.programsCompiled;
            it = programs.emplace(key, std::move(p)).first;
        }
        ShaderProgram& p = *it->second;
        for (const auto& a : p.attributes())
            if (a.role == PARAMETER) shader.addReflectedParameter(a.name, ShaderParameterKind::ATTRIBUTE, a.type);
        for (const auto& u : p.uniforms()) {
            if (u.sampler)
                shader.addReflectedInput(u.name);
            else if (u.role == PARAMETER)
                shader.addReflectedParameter(u.name, ShaderParameterKind::UNIFORM, u.type);
        }
        shader.gpuBinding.owner = serial;
        shader.gpuBinding.program = &p;
        return p;
    }

    void drawQuads(const Graphics::GpuList& gpu, const Graphics::GpuCommand& cmd, std::size_t vertexBase,
                   const float matrix[16], const ColorTransform& color) {
        const Graphics::ShaderState& st = gpu.shaderStates[cmd.state];
        GraphicsShader& shader = *st.shader;
        GraphicsShader* variant = color.alphaMultiplier == 1 ? alphaOneVariantOf(shader) : nullptr;
        ShaderProgram& p = bind(variant ? *variant : shader);
        use(p);

        bool haveBitmap = false;
        for (std::uint32_t i = 0; i < st.inputCount; ++i) {
            const Graphics::InputSlot& in = gpu.inputSlots[st.firstInput + i];
            const int unit = in.input->index();
            if (unit >= kUnits) continue;
            const GLuint tex = in.bitmap ? textures.texture(*in.bitmap) : 0;
            bindTexture(unit, tex);
            if (in.input == &shader.bitmap) haveBitmap = tex != 0;
            bindSampler(unit, samplers[in.filter == Context3DTextureFilter::LINEAR ? 1 : 0][0]);
        }
        if (!haveBitmap) return;

        const bool ct = hasColorTransform(color);
        for (ShaderProgram::Uniform& u : p.uniforms()) {
            float one[4] = {0, 0, 0, 0};
            if (u.sampler) {
                for (std::uint32_t i = 0; i < st.inputCount; ++i) {
                    const ShaderInput* in = gpu.inputSlots[st.firstInput + i].input;
                    if (in->name() == u.name) one[0] = static_cast<float>(in->index());
                }
                p.setUniform(cmds, u, one, 1);
                continue;
            }
            switch (u.role) {
                case MATRIX: p.setUniform(cmds, u, matrix, 16); continue;
                // A program may take the display alpha once per fill.
                case ALPHA:
                    one[0] = static_cast<float>(color.alphaMultiplier);
                    p.setUniform(cmds, u, one, 1);
                    continue;
                case HAS_COLOR_TRANSFORM: one[0] = ct ? 1.0f : 0.0f; p.setUniform(cmds, u, one, 1); continue;
                case TEXTURE_SIZE:
                    one[0] = static_cast<float>(st.textureWidth);
                    one[1] = static_cast<float>(st.textureHeight);
                    p.setUniform(cmds, u, one, 2);
                    continue;
                case PARAMETER: break;
                default: continue;
            }
            const int need = shaderParameterComponents(u.type) * u.arraySize;
            floatScratch.assign(static_cast<std::size_t>(need), 0.0f);
            for (std::uint32_t i = 0; i < st.uniformCount; ++i) {
                const Graphics::UniformSlot& s = gpu.uniformSlots[st.firstUniform + i];
                if (s.parameter->name() != u.name) continue;
                const std::uint32_t n = std::min<std::uint32_t>(s.count, static_cast<std::uint32_t>(need));
                for (std::uint32_t k = 0; k < n; ++k)
                    floatScratch[k] = static_cast<float>(gpu.uniformValues[s.first + k]);
                break;
            }
            p.setUniform(cmds, u, floatScratch.data(), need);
        }

        const GLsizei stride = static_cast<GLsizei>(st.floatsPerVertex * sizeof(float));
        const std::size_t base = vertexBase + cmd.firstFloat * sizeof(float);
        cmds.bindBuffer(GL_ARRAY_BUFFER, vertexStream.buffer);
        for (const ShaderProgram::Attribute& a : p.attributes()) {
            const auto loc = static_cast<GLuint>(a.location);
            switch (a.role) {
                case POSITION:
                    cmds.enableVertexAttribArray(loc);
                    cmds.vertexAttribPointer(loc, 2, stride, base);
                    continue;
                case TEXCOORD:
                    cmds.enableVertexAttribArray(loc);
                    cmds.vertexAttribPointer(loc, 2, stride, base + 2 * sizeof(float));
                    continue;
                case ALPHA:
                    cmds.disableVertexAttribArray(loc);
                    cmds.vertexAttrib4f(loc, static_cast<float>(color.alphaMultiplier), 0, 0, 1);
                    continue;
                case COLOR_MULTIPLIER:
                    cmds.disableVertexAttribArray(loc);
                    cmds.vertexAttrib4f(loc, static_cast<float>(color.redMultiplier),
                                        static_cast<float>(color.greenMultiplier),
                                        static_cast<float>(color.blueMultiplier), 1.0f);
                    continue;
                case COLOR_OFFSET:
                    cmds.disableVertexAttribArray(loc);
                    cmds.vertexAttrib4f(loc, static_cast<float>(color.redOffset), static_cast<float>(color.greenOffset),
                                        static_cast<float>(color.blueOffset), static_cast<float>(color.alphaOffset));
                    continue;
                default: break;
            }
            const Graphics::AttributeSlot* slot = nullptr;
            for (std::uint32_t i = 0; i < st.attributeCount; ++i) {
                const Graphics::AttributeSlot& s = gpu.attributeSlots[st.firstAttribute + i];
                if (s.parameter->name() == a.name) {
                    slot = &s;
                    break;
                }
            }
            if (slot) {
                cmds.enableVertexAttribArray(loc);
                cmds.vertexAttribPointer(loc, static_cast<GLint>(slot->components), stride,
                                         base + slot->offset * sizeof(float));
            } else {
                cmds.disableVertexAttribArray(loc);
                cmds.vertexAttrib4f(loc, 0, 0, 0, 1);
            }
        }
        const std::size_t quads = cmd.vertexCount / 4;
        ensureQuadIndices(quads);
        flushClear();
        cmds.drawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), 0);
        ++stats.glDrawCalls;
        ++stats.drawCalls;
    }

    void drawTriangles(const Graphics::GpuList& gpu, const Graphics::GpuCommand& cmd, std::size_t vertexBase,
                       const float matrix[16], const ColorTransform& color) {
        const GLuint tex = cmd.bitmap ? textures.texture(*cmd.bitmap) : 0;
        if (!tex) return;
        use(*fill);
        bindTexture(0, tex);
        bindSampler(0, samplers[cmd.smooth ? 1 : 0][cmd.repeat ? 1 : 0]);
        fill->setUniform(cmds, *fill->uniform("uMatrix"), matrix, 16);
        const float hasCt = hasColorTransform(color) ? 1.0f : 0.0f;
        fill->setUniform(cmds, *fill->uniform("uHasColorTransform"), &hasCt, 1);
        const float mult[4] = {static_cast<float>(color.redMultiplier), static_cast<float>(color.greenMultiplier),
                               static_cast<float>(color.blueMultiplier), static_cast<float>(color.alphaMultiplier)};
        fill->setUniform(cmds, *fill->uniform("uMultiplier"), mult, 4);
        if (ShaderProgram::Uniform* off = fill->uniform("uOffset")) {
            const float o[4] = {static_cast<float>(color.redOffset / 255), static_cast<float>(color.greenOffset / 255),
                                static_cast<float>(color.blueOffset / 255), static_cast<float>(color.alphaOffset / 255)};
            fill->setUniform(cmds, *off, o, 4);
        }
        const std::size_t at = streamIndices(gpu.indexData.data() + cmd.firstIndex, cmd.indexCount * sizeof(std::uint32_t));
        const std::size_t base = vertexBase + cmd.firstFloat * sizeof(float);
        cmds.bindBuffer(GL_ARRAY_BUFFER, vertexStream.buffer);
        cmds.vertexAttribPointer(0, 2, 4 * sizeof(float), base);
        cmds.vertexAttribPointer(1, 2, 4 * sizeof(float), base + 2 * sizeof(float));
        flushClear();
        cmds.drawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), at);
        ++stats.glDrawCalls;
        ++stats.drawCalls;
    }

    // An opaque rectangle under normal blending that covers every pixel of
    // the current clip gives what a clear of the clip gives; a clear costs
    // a software rasteriser next to nothing where the rectangle is a full
    // blended pass over the clip (a camera's background, every frame). A
    // turned clip is the stencil's and a clear does not heed it.
    bool coversClip(const Matrix& world, const Graphics::DrawRect& r) const {
        if (!blendKnown || blend != BlendMode::NORMAL || stencilDepth > 0) return false;
        if (world.b != 0 || world.c != 0) return false;
        const double xa = world.a * r.x + world.tx, xb = world.a * (r.x + r.width) + world.tx;
        const double ya = world.d * r.y + world.ty, yb = world.d * (r.y + r.height) + world.ty;
        int x0 = 0, y0 = 0, x1 = viewportW, y1 = viewportH;
        if (!clips.empty()) {
            const Clip& c = clips.back();
            x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        }
        return std::min(xa, xb) <= x0 && std::max(xa, xb) >= x1 && std::min(ya, yb) <= y0 && std::max(ya, yb) >= y1;
    }

    void clearClip(float r, float g, float b) {
        const bool whole = clips.empty() || (clips.back().x0 <= 0 && clips.back().y0 <= 0 &&
                                             clips.back().x1 >= viewportW && clips.back().y1 >= viewportH);
        if (whole)
            clearPending = false;
        else
            flushClear();
        if (clips.empty()) {
            cmds.enable(GL_SCISSOR_TEST);
            cmds.scissor(0, 0, viewportW, viewportH);
        }
        cmds.clearColor(r, g, b, 1.0f);
        cmds.clear(GL_COLOR_BUFFER_BIT);
        if (clips.empty()) cmds.disable(GL_SCISSOR_TEST);
    }

    // ---- overlay ------------------------------------------------------------

    // Copies the window pixels under the quad (window coordinates, top row
    // 0) into the destination texture at the same place. A clip's scissor
    // limits the copy as it limits the draw.
    void copyDestination(const float* xs, const float* ys) {
        if (destinationW != viewportW || destinationH != viewportH) {
            if (!destinationFbo || !destinationTexture)
                withContext(owner, [&] {
                    if (!destinationFbo) glGenFramebuffers(1, &destinationFbo);
                    if (!destinationTexture) glGenTextures(1, &destinationTexture);
                });
            cmds.texImage2D(destinationTexture, viewportW, viewportH, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            cmds.attachColorTexture(destinationFbo, destinationTexture);
            destinationW = viewportW;
            destinationH = viewportH;
        }
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (int k = 0; k < 4; ++k) {
            minX = std::min(minX, double(xs[k]));
            maxX = std::max(maxX, double(xs[k]));
            minY = std::min(minY, double(ys[k]));
            maxY = std::max(maxY, double(ys[k]));
        }
        const int x0 = std::clamp(static_cast<int>(std::floor(minX)), 0, viewportW);
        const int x1 = std::clamp(static_cast<int>(std::ceil(maxX)), 0, viewportW);
        const int y0 = std::clamp(static_cast<int>(std::floor(minY)), 0, viewportH);
        const int y1 = std::clamp(static_cast<int>(std::ceil(maxY)), 0, viewportH);
        if (x1 <= x0 || y1 <= y0) return;
        flushClear();
        cmds.bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        cmds.bindFramebuffer(GL_DRAW_FRAMEBUFFER, destinationFbo);
        cmds.blitFramebuffer(x0, viewportH - y1, x1, viewportH - y0, x0, viewportH - y1, x1, viewportH - y0,
                             GL_COLOR_BUFFER_BIT, GL_NEAREST);
        cmds.bindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Draws a texture already bound to unit 0 as the quad `verts` (x, y, u,
    // v in strip order, in the space `matrix` maps to the window) under the
    // overlay formula.
    void drawOverlay(const float verts[16], const float matrix[16], bool premultiplied, double alpha) {
        float xs[4], ys[4];
        for (int k = 0; k < 4; ++k) {
            const float x = verts[4 * k], y = verts[4 * k + 1];
            // Clip space back to window pixels.
            const float cx = matrix[0] * x + matrix[4] * y + matrix[12];
            const float cy = matrix[1] * x + matrix[5] * y + matrix[13];
            xs[k] = (cx + 1) * 0.5f * static_cast<float>(viewportW);
            ys[k] = (1 - cy) * 0.5f * static_cast<float>(viewportH);
        }
        copyDestination(xs, ys);
        use(*overlay);
        setBlend(BlendMode::NORMAL);
        bindTexture(1, destinationTexture);
        bindSampler(1, samplers[0][0]);
        activeTexture(0);
        overlay->setUniform(cmds, *overlay->uniform("uMatrix"), matrix, 16);
        const float units[2] = {0, 1};
        overlay->setUniform(cmds, *overlay->uniform("uTexture"), &units[0], 1);
        overlay->setUniform(cmds, *overlay->uniform("uDestination"), &units[1], 1);
        const float pre = premultiplied ? 1.0f : 0.0f;
        overlay->setUniform(cmds, *overlay->uniform("uPremultiplied"), &pre, 1);
        const float a = static_cast<float>(alpha);
        overlay->setUniform(cmds, *overlay->uniform("uAlpha"), &a, 1);
        drawQuadStrip(verts);
    }

    // One textured quad (x, y, u, v per corner, strip order) with the bound
    // program, its corners in the frame's stream.
    void drawQuadStrip(const float verts[16]) {
        const std::size_t at = streamVertices(verts, 16 * sizeof(float));
        cmds.bindBuffer(GL_ARRAY_BUFFER, vertexStream.buffer);
        cmds.vertexAttribPointer(0, 2, 4 * sizeof(float), at);
        cmds.vertexAttribPointer(1, 2, 4 * sizeof(float), at + 2 * sizeof(float));
        flushClear();
        cmds.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++stats.glDrawCalls;
    }

    // ---- vector drawing through the CPU rasteriser --------------------------

    // Brings the drawing's raster up to date for an on-screen scale of
    // (sx, sy): its pixels then lie on the window's pixels for an unturned
    // object at whole-pixel positions.
    void rasterise(const Graphics& g, double sx, double sy) {
        Graphics::Raster& r = g.raster;
        r.version = g.vectorVersion();
        r.keyX = sx;
        r.keyY = sy;
        r.valid = true;
        r.width = r.height = 0;
        const Rectangle b = VectorRenderer::bounds(g);
        if (!(b.width > 0) && !(b.height > 0)) return;
        if (b.width * sx > kMaxRasterSide) sx = kMaxRasterSide / b.width;
        if (b.height * sy > kMaxRasterSide) sy = kMaxRasterSide / b.height;
        const double px0 = std::floor(b.x * sx), py0 = std::floor(b.y * sy);
        const int w = std::max(1, static_cast<int>(std::ceil((b.x + b.width) * sx) - px0));
        const int h = std::max(1, static_cast<int>(std::ceil((b.y + b.height) * sy) - py0));
        if (r.bitmap && r.bitmap->width() == w && r.bitmap->height() == h)
            r.bitmap->fillRect(r.bitmap->rect(), 0);
        else
            r.bitmap = make<BitmapData>(w, h, true, 0);
        const Matrix m(sx, 0, 0, sy, -px0, -py0);
        VectorRenderer::render(*r.bitmap, g, m, nullptr, BlendMode::NORMAL, nullptr, false);
        r.x = px0 / sx;
        r.y = py0 / sy;
        r.width = w / sx;
        r.height = h / sy;
        ++stats.vectorRasters;
    }

    // The whole vector list as one quad of its raster.
    void drawRaster(const Graphics& g, const Matrix& world, const float matrix[16], const ColorTransform& color) {
        const double sx = std::hypot(world.a, world.b), sy = std::hypot(world.c, world.d);
        if (!(sx > 0) || !(sy > 0)) return;
        const Graphics::Raster& r = g.raster;
        auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b)); };
        if (!r.valid || r.version != g.vectorVersion() || !near(r.keyX, sx) || !near(r.keyY, sy))
            rasterise(g, sx, sy);
        if (!r.bitmap || !(r.width > 0) || !(r.height > 0)) return;
        const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
        const float x1 = static_cast<float>(r.x + r.width), y1 = static_cast<float>(r.y + r.height);
        const float verts[16] = {x0, y0, 0, 0, x1, y0, 1, 0, x0, y1, 0, 1, x1, y1, 1, 1};
        const GLuint tex = textures.texture(*r.bitmap);
        if (!tex) return;
        bindTexture(0, tex);
        bindSampler(0, samplers[0][0]);
        if (nodeBlend == BlendMode::OVERLAY) {
            drawOverlay(verts, matrix, true, color.alphaMultiplier);
            return;
        }
        if (!hasColorTransform(color)) {
            use(*texture);
            texture->setUniform(cmds, *texture->uniform("uMatrix"), matrix, 16);
            const float a = static_cast<float>(color.alphaMultiplier);
            texture->setUniform(cmds, *texture->uniform("uAlpha"), &a, 1);
        } else {
            use(*fill);
            fill->setUniform(cmds, *fill->uniform("uMatrix"), matrix, 16);
            const float hasCt = 1.0f;
            fill->setUniform(cmds, *fill->uniform("uHasColorTransform"), &hasCt, 1);
            const float mult[4] = {static_cast<float>(color.redMultiplier), static_cast<float>(color.greenMultiplier),
                                   static_cast<float>(color.blueMultiplier),
                                   static_cast<float>(color.alphaMultiplier)};
            fill->setUniform(cmds, *fill->uniform("uMultiplier"), mult, 4);
            if (ShaderProgram::Uniform* off = fill->uniform("uOffset")) {
                const float o[4] = {static_cast<float>(color.redOffset / 255),
                                    static_cast<float>(color.greenOffset / 255),
                                    static_cast<float>(color.blueOffset / 255),
                                    static_cast<float>(color.alphaOffset / 255)};
                fill->setUniform(cmds, *off, o, 4);
            }
        }
        drawQuadStrip(verts);
    }

    // Replays vector commands [from, to): rectangles under a solid fill are
    // drawn, one call per run; other shapes are drawn only by the CPU rasteriser.
    void drawVector(const Graphics& g, std::size_t from, std::size_t to, VectorState& vs, const Matrix& world,
                    const float matrix[16], const ColorTransform& color) {
        const auto& cmds = g.commands();
        solidScratch.clear();
        for (std::size_t i = from; i < to && i < cmds.size(); ++i) {
            const Graphics::Command& c = cmds[i];
            if (const auto* f = std::get_if<Graphics::BeginFill>(&c)) {
                vs.solid = true;
                vs.color = f->color;
                vs.alpha = f->alpha;
            } else if (std::holds_alternative<Graphics::BeginGradientFill>(c) ||
                       std::holds_alternative<Graphics::EndFill>(c)) {
                vs.solid = false;
            } else if (const auto* r = std::get_if<Graphics::DrawRect>(&c)) {
                if (!vs.solid || !std::isfinite(r->x) || !std::isfinite(r->y) || !std::isfinite(r->width) ||
                    !std::isfinite(r->height))
                    continue;
                const double a = std::clamp(vs.alpha, 0.0, 1.0) * 255;
                const float ca = clamp01((a * color.alphaMultiplier + color.alphaOffset) / 255);
                const float cr = clamp01((((vs.color >> 16) & 0xFF) * color.redMultiplier + color.redOffset) / 255);
                const float cg = clamp01((((vs.color >> 8) & 0xFF) * color.greenMultiplier + color.greenOffset) / 255);
                const float cb = clamp01(((vs.color & 0xFF) * color.blueMultiplier + color.blueOffset) / 255);
                if (ca >= 1.0f && coversClip(world, *r)) {
                    // Replaces everything drawn under it within the clip,
                    // the rectangles of this run included.
                    solidScratch.clear();
                    clearClip(cr, cg, cb);
                    continue;
                }
                const double xs[4] = {r->x, r->x + r->width, r->x, r->x + r->width};
                const double ys[4] = {r->y, r->y, r->y + r->height, r->y + r->height};
                for (int k = 0; k < 4; ++k) {
                    solidScratch.push_back(static_cast<float>(xs[k]));
                    solidScratch.push_back(static_cast<float>(ys[k]));
                    solidScratch.push_back(cr * ca);
                    solidScratch.push_back(cg * ca);
                    solidScratch.push_back(cb * ca);
                    solidScratch.push_back(ca);
                }
            }
        }
        if (!solidScratch.empty()) drawSolid(solidScratch.data(), solidScratch.size() / 24, matrix);
    }
};

Renderer::Renderer() : _impl(std::make_unique<Impl>()) {
    gCurrent = this;
    Impl& m = *_impl;
    m.textures.setCommandList(&m.cmds);
}

Renderer::~Renderer() {
    Impl& m = *_impl;
    for (auto& [owner, tex] : m.images) m.orphans.push_back(tex.id);
    m.images.clear();
    withContext(m.owner, [&] {
        m.cmds.run();
        m.textures.clear();
        takeOrphans();
        if (m.destinationTexture) m.cmds.deleteTextureAfterRun(m.destinationTexture);
        m.cmds.run();
        m.programs.clear();
        m.image.reset();
        m.solid.reset();
        m.fill.reset();
        m.texture.reset();
        m.overlay.reset();
        if (m.destinationFbo) glDeleteFramebuffers(1, &m.destinationFbo);
        if (m.emptyVao) glDeleteVertexArrays(1, &m.emptyVao);
        const GLuint buffers[] = {m.vertexStream.buffer, m.indexStream.buffer, m.quadIndex};
        for (GLuint b : buffers)
            if (b) glDeleteBuffers(1, &b);
        for (auto& row : m.samplers)
            for (GLuint sampler : row)
                if (sampler) glDeleteSamplers(1, &sampler);
    });
    if (gCurrent == this) gCurrent = nullptr;
}

Renderer* Renderer::current() { return gCurrent; }

void Renderer::setAlphaOneVariant(const Ref<GraphicsShader>& shader, const Ref<GraphicsShader>& variant) {
    for (auto& [s, v] : alphaOneVariants())
        if (s == shader) {
            v = variant;
            return;
        }
    alphaOneVariants().emplace_back(shader, variant);
}

void Renderer::setContextOwner(ContextOwner* owner) {
    finish();
    _impl->owner = owner;
    _impl->textures.setContextOwner(owner);
}

ContextOwner* Renderer::contextOwner() const { return _impl->owner; }

void Renderer::takeFrame(int slot) {
    // The slot's frame has run: its list is empty, and warm.
    std::swap(_impl->cmds, _impl->taken[slot]);
}

void Renderer::runTakenFrame(int slot) { _impl->taken[slot].run(); }

void Renderer::finish() {
    Impl& m = *_impl;
    if (m.owner) m.owner->wait();
    if (!m.cmds.empty()) withContext(m.owner, [&] { m.cmds.run(); });
}

void Renderer::takeOrphans() {
    Impl& m = *_impl;
    for (GLuint id : m.orphans) m.cmds.deleteTextureAfterRun(id);
    m.orphans.clear();
}

void Renderer::init() {
    Impl& m = *_impl;
    withContext(m.owner, [&] {
        m.image = std::make_unique<ShaderProgram>(kImageVertex, kImageFragment);
        m.solid = std::make_unique<ShaderProgram>(kSolidVertex, kSolidFragment);
        m.fill = std::make_unique<ShaderProgram>(kFillVertex, kFillFragment);
        m.texture = std::make_unique<ShaderProgram>(kFillVertex, kTextureFragment);
        m.overlay = std::make_unique<ShaderProgram>(kOverlayVertex, kOverlayFragment);

        for (Impl::Stream* st : {&m.vertexStream, &m.indexStream}) glGenBuffers(1, &st->buffer);
        glGenBuffers(1, &m.quadIndex);

        m.ensureQuadIndices(1024);
        for (ShaderProgram* p : {m.image.get(), m.solid.get(), m.fill.get(), m.texture.get(), m.overlay.get()}) {
            glBindVertexArray(p->vao());
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p == m.fill.get() ? m.indexStream.buffer : m.quadIndex);
            glEnableVertexAttribArray(0);
            glEnableVertexAttribArray(1);
        }
        glBindVertexArray(0);

        for (int linear = 0; linear < 2; ++linear)
            for (int repeat = 0; repeat < 2; ++repeat) {
                GLuint s = 0;
                glGenSamplers(1, &s);
                const GLint f = linear ? GL_LINEAR : GL_NEAREST;
                const GLint w = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
                glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, f);
                glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, f);
                glSamplerParameteri(s, GL_TEXTURE_WRAP_S, w);
                glSamplerParameteri(s, GL_TEXTURE_WRAP_T, w);
                m.samplers[linear][repeat] = s;
            }
        m.cmds.run();
    });
}

void Renderer::renderStage(Stage& stage, int viewportWidth, int viewportHeight) {
    Impl& m = *_impl;
    // Whatever was recorded since the last frame was handed over runs
    // first: the list is the walk's alone. The frame handed over may still
    // be drawing meanwhile.
    if (!m.cmds.empty()) finish();
    takeOrphans();
    m.viewportW = viewportWidth > 0 ? viewportWidth : 1;
    m.viewportH = viewportHeight > 0 ? viewportHeight : 1;
    m.stats = {};
    m.textures.uploads = m.textures.updates = 0;
    CommandList& c = m.cmds;
    c.viewport(0, 0, m.viewportW, m.viewportH);
    const std::uint32_t color = stage.color();
    c.disable(GL_SCISSOR_TEST);
    c.disable(GL_STENCIL_TEST);
    c.stencilMask(0xFF);
    c.colorMask(true, true, true, true);
    m.stageColor[0] = ((color >> 16) & 0xFF) / 255.0f;
    m.stageColor[1] = ((color >> 8) & 0xFF) / 255.0f;
    m.stageColor[2] = (color & 0xFF) / 255.0f;
    m.clearPending = true;
    c.clearStencil(0);
    c.disable(GL_DEPTH_TEST);
    c.disable(GL_CULL_FACE);
    c.enable(GL_BLEND);
    m.blendKnown = false;
    m.setBlend(BlendMode::NORMAL);
    m.nodeBlend = BlendMode::NORMAL;
    m.currentProgram = 0;
    for (int u = 0; u < Impl::kUnits; ++u) {
        c.bindSampler(static_cast<GLuint>(u), 0);
        m.boundSampler[u] = 0;
        // Unknown, not 0: whatever was bound before this frame may be stale.
        m.boundTexture[u] = ~GLuint{0};
    }
    m.activeUnit = -1;
    m.clips.clear();
    m.stencilDepth = 0;
    m.stencilCleared = false;
    // This frame's uploads start again at the front (see Stream).
    for (Impl::Stream* st : {&m.vertexStream, &m.indexStream}) st->offset = 0;

    // A walk that throws (a shader that does not compile) still ends with
    // the state the frame's other walks start from.
    auto end = [&] {
        c.bindVertexArray(0);
        c.useProgram(0);
        m.currentProgram = 0;
        c.disable(GL_SCISSOR_TEST);
        c.disable(GL_STENCIL_TEST);
    };
    try {
        Matrix root;
        ColorTransform none;
        stage.renderSelf(*this, root, 1.0);
        for (int i = 0; i < stage.numChildren(); ++i) renderNode(*stage.getChildAt(i), root, none);
        m.flushClear();
    } catch (...) {
        end();
        if (!m.owner) c.run();
        throw;
    }
    end();
    // Textures let go are deleted once the frame that may still draw them
    // has run.
    m.textures.sweep();
    if (!m.owner) c.run();
    m.stats.textureUploads = m.textures.uploads;
    m.stats.textureUpdates = m.textures.updates;
}

void Renderer::renderNode(DisplayObject& node, const Matrix& parentWorld, const ColorTransform& parentColor) {
    if (!node.visible) return;
    ColorTransform local = node.colorTransform;
    local.alphaMultiplier *= node.alpha;
    ColorTransform color = parentColor;
    color.concat(local);
    // NaN counts as invisible too.
    if (!(color.alphaMultiplier > 0) && !(color.alphaOffset > 0)) return;
    if (!std::isfinite(color.alphaMultiplier)) return;
    Matrix world = node.localMatrix();
    world.concat(parentWorld);
    if (!finiteMatrix(world)) return;

    Matrix content = world;
    bool clipped = false;
    if (node.scrollRect) {
        const Rectangle& r = *node.scrollRect;
        if (!(r.width > 0) || !(r.height > 0) || !std::isfinite(r.x) || !std::isfinite(r.y) ||
            !std::isfinite(r.width) || !std::isfinite(r.height))
            return;
        if (!_impl->pushClip(world, r.width, r.height)) return;
        clipped = true;
        content = Matrix(1, 0, 0, 1, -r.x, -r.y);
        content.concat(world);
    }
    const BlendMode inherited = _impl->nodeBlend;
    if (node.blendMode != BlendMode::NORMAL) _impl->nodeBlend = node.blendMode;
    if (const Graphics* g = node.vectorGraphics(); g && !g->empty()) renderGraphics(*g, content, color);
    node.renderSelf(*this, content, color.alphaMultiplier);
    if (DisplayObjectContainer* c = node.asContainer())
        for (int i = 0; i < c->numChildren(); ++i) renderNode(*c->getChildAt(i), content, color);
    _impl->nodeBlend = inherited;
    if (clipped) _impl->popClip();
}

void Renderer::renderGraphics(const Graphics& g, const Matrix& world, const ColorTransform& color) {
    Impl& m = *_impl;
    const Graphics::GpuList& gpu = g.gpu();
    float matrix[16];
    m.projection(world, matrix);
    std::size_t vertexBase = 0;
    if (!gpu.vertexData.empty())
        vertexBase = m.streamVertices(gpu.vertexData.data(), gpu.vertexData.size() * sizeof(float));
    m.setBlend(m.nodeBlend);
    Impl::VectorState vs;
    // A drawing GL cannot draw by rectangles is one quad of its raster,
    // drawn where its first vector command stands among the GPU fills.
    const bool raster = g.hasCpuOnlyShapes();
    bool rasterDrawn = false;
    std::size_t next = 0;
    for (const Graphics::GpuCommand& c : gpu.commands) {
        if (c.anchor > next) {
            if (!raster) {
                m.drawVector(g, next, c.anchor, vs, world, matrix, color);
            } else if (!rasterDrawn) {
                m.drawRaster(g, world, matrix, color);
                rasterDrawn = true;
            }
            next = c.anchor;
        }
        switch (c.kind) {
            case Graphics::GpuKind::BLEND: m.setBlend(c.blend); break;
            case Graphics::GpuKind::QUADS: m.drawQuads(gpu, c, vertexBase, matrix, color); break;
            case Graphics::GpuKind::TRIANGLES: m.drawTriangles(gpu, c, vertexBase, matrix, color); break;
        }
    }
    if (next < g.commands().size()) {
        if (!raster)
            m.drawVector(g, next, g.commands().size(), vs, world, matrix, color);
        else if (!rasterDrawn)
            m.drawRaster(g, world, matrix, color);
    }
}

void Renderer::drawImage(const void* owner, std::uint64_t version, const std::uint8_t* rgba, int w, int h,
                         const Matrix& world, double alpha, bool smooth) {
    drawImagePixels(owner, version, rgba, GL_RGBA, GL_UNSIGNED_BYTE, w, h, world, alpha, smooth);
}

void Renderer::drawImage(const void* owner, std::uint64_t version, const std::uint32_t* argb, int w, int h,
                         const Matrix& world, double alpha, bool smooth) {
    // Blue in the lowest byte of each word: GL's BGRA order read as one
    // reversed 32-bit value, whatever the machine's byte order.
    drawImagePixels(owner, version, argb, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, w, h, world, alpha, smooth);
}

void Renderer::drawImagePixels(const void* owner, std::uint64_t version, const void* pixels, unsigned format,
                               unsigned type, int w, int h, const Matrix& world, double alpha, bool smooth) {
    if (w <= 0 || h <= 0 || !pixels) return;
    Impl& m = *_impl;
    const bool overlay = m.nodeBlend == BlendMode::OVERLAY;
    if (!overlay) {
        m.use(*m.image);
        m.setBlend(m.nodeBlend);
    }
    m.bindSampler(0, m.samplers[smooth ? 1 : 0][0]);
    ImageTexture& tex = m.images[owner];
    if (!tex.id) {
        // A new texture: nothing recorded draws it yet, so its first image
        // goes up at once.
        withContext(m.owner, [&] {
            glGenTextures(1, &tex.id);
            GLint active = 0;
            glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
            glActiveTexture(GL_TEXTURE0 + CommandList::kUploadUnit);
            glBindTexture(GL_TEXTURE_2D, tex.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, format, type, pixels);
            glActiveTexture(static_cast<GLenum>(active));
        });
        tex.version = version;
        tex.w = w;
        tex.h = h;
    } else if (tex.version != version || tex.w != w || tex.h != h) {
        if (tex.w != w || tex.h != h) {
            m.cmds.texImage2D(tex.id, w, h, format, type, pixels);
        } else {
            std::uint32_t* staged = m.cmds.texSubImage2D(tex.id, 0, w, h, format, type);
            std::memcpy(staged, pixels, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        }
        tex.version = version;
        tex.w = w;
        tex.h = h;
    }
    m.bindTexture(0, tex.id);
    if (overlay) {
        float matrix[16];
        m.projection(world, matrix);
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        const float verts[16] = {0, 0, 0, 0, fw, 0, 1, 0, 0, fh, 0, 1, fw, fh, 1, 1};
        m.drawOverlay(verts, matrix, false, alpha);
        return;
    }
    const float viewport[2] = {static_cast<float>(m.viewportW), static_cast<float>(m.viewportH)};
    m.image->setUniform(m.cmds, *m.image->uniform("uViewport"), viewport, 2);
    const float zero = 0;
    m.image->setUniform(m.cmds, *m.image->uniform("uTexture"), &zero, 1);
    const float a = static_cast<float>(alpha);
    m.image->setUniform(m.cmds, *m.image->uniform("uAlpha"), &a, 1);
    auto corner = [&](double x, double y) { return world.transformPoint(x, y); };
    GeomPoint p0 = corner(0, 0), p1 = corner(w, 0), p2 = corner(0, h), p3 = corner(w, h);
    const float verts[16] = {
        static_cast<float>(p0.x), static_cast<float>(p0.y), 0, 0,  //
        static_cast<float>(p1.x), static_cast<float>(p1.y), 1, 0,  //
        static_cast<float>(p2.x), static_cast<float>(p2.y), 0, 1,  //
        static_cast<float>(p3.x), static_cast<float>(p3.y), 1, 1,
    };
    m.drawQuadStrip(verts);
}

void Renderer::forget(const void* owner) {
    auto it = _impl->images.find(owner);
    if (it == _impl->images.end()) return;
    // The frame being run may still draw it: the next list deletes it.
    _impl->orphans.push_back(it->second.id);
    _impl->images.erase(it);
}

std::size_t Renderer::releaseUnusedTextures() {
    Impl& m = *_impl;
    finish();
    takeOrphans();
    const std::size_t freed = m.textures.sweep();
    withContext(m.owner, [&] {
        m.cmds.run();
        // The driver keeps the storage of the textures the last frame
        // sampled, deleted or not, until a later draw binds others, so the
        // old state's last sheets would stay through the next state's loads.
        // A draw that samples nothing and reaches no pixel lets them go now.
        if (freed > 0 && m.solid) {
            if (!m.emptyVao) glGenVertexArrays(1, &m.emptyVao);
            glEnable(GL_RASTERIZER_DISCARD);
            glUseProgram(m.solid->id());
            glBindVertexArray(m.emptyVao);
            glDrawArrays(GL_POINTS, 0, 1);
            glBindVertexArray(0);
            glUseProgram(0);
            glDisable(GL_RASTERIZER_DISCARD);
        }
    });
    m.currentProgram = 0;
    return freed;
}

std::size_t Renderer::cachedTextures() const { return _impl->images.size(); }
std::size_t Renderer::cachedBitmapTextures() const { return _impl->textures.size(); }
std::size_t Renderer::shaderProgramCount() const { return _impl->programs.size(); }
const Renderer::FrameStats& Renderer::stats() const { return _impl->stats; }

}  // namespace platform::gl
