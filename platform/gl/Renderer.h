#pragma once
// Draws the display tree with OpenGL 3.3 core. Needs a current context; the
// Application owns the one instance.
//
// Per object: the concatenated transform, alpha and colour transform; the
// object's vector drawing (GPU fills and solid rectangles, in recording
// order; other vector shapes as one quad of a raster the CPU rasteriser
// makes when the drawing or its on-screen scale changed; see Graphics), then
// its children. An object's blend mode applies to its drawing and to its
// descendants left at NORMAL, each drawn on its own (no group layer):
// normal, add, multiply, screen, subtract, erase and alpha are fixed
// functions; overlay reads a copy of the window pixels under the object,
// taken just before it draws (bitmaps, text and rasterised vector drawing;
// solid rectangles and shader fills draw it as normal); the other modes
// draw as normal. `scrollRect` shifts and clips a
// subtree: a scissor when the clip is axis-aligned on screen, the stencil
// buffer when it is turned (nested clips intersect).
//
// Fills stream their vertices through one buffer rewritten every frame; quads
// share one static index buffer; programs are compiled once per distinct
// (vertex, fragment) source pair; bitmap textures live in a TextureCache;
// four sampler objects carry nearest/linear × clamp/repeat.
//
// The walk records the frame's GL calls into a CommandList (names, programs
// and the first image of a new texture are made at once; uploads the
// recorded draws may read are recorded). Without a context owner the list
// runs at the end of renderStage, on the caller's context. With one (see
// ContextOwner), everything that needs GL runs where the owner keeps the
// context: the list waits for the owner to run it with the frame's swap,
// and the next frame is recorded into a second list meanwhile.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/RefCounted.h"
#include "platform/gl/ContextOwner.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"

namespace platform {

class DisplayObject;
class Graphics;
class GraphicsShader;
class Stage;

namespace gl {

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer of the current context, or nullptr.
    static Renderer* current();

    // Compiles the renderer's own programs; throws std::runtime_error on failure.
    void init();

    // With an owner, renderStage leaves the frame's commands recorded, and
    // the owner hands them over to one of two slots (takeFrame, on the main
    // thread, into a slot whose frame has run) and runs them from there
    // (runTakenFrame, on the context's thread, in the order taken) while
    // later frames are recorded. Null runs them at the end of renderStage.
    // The owner outlives the renderer or is unset first.
    void setContextOwner(ContextOwner* owner);
    ContextOwner* contextOwner() const;
    static constexpr int kFrameSlots = 2;
    void takeFrame(int slot);
    void runTakenFrame(int slot);
    // Runs every recorded command where the context is, after the frames
    // taken before (what a read of the window's pixels needs first).
    void finish();

    // Registers `variant` as giving the same pixels as `shader` whenever the
    // display object's concatenated alpha is exactly 1, for less work per
    // fragment; it reads the same inputs by name and has no parameters of
    // its own. Every renderer then draws the quads `shader` fills at alpha
    // 1 with it. Both are kept for the run. Main thread only.
    static void setAlphaOneVariant(const Ref<GraphicsShader>& shader, const Ref<GraphicsShader>& variant);

    // Clears the viewport of w x h to the stage colour and draws the tree.
    // Throws std::runtime_error when a shader's sources do not compile.
    void renderStage(Stage& stage, int viewportWidth, int viewportHeight);

    // Draws an RGBA image of w x h (straight alpha) owned by `owner`,
    // placed by `world` in stage pixels, sampled bilinear when `smooth`,
    // under the blend mode of the object being drawn. The texture is
    // uploaded again only when `version` differs from the cached one.
    void drawImage(const void* owner, std::uint64_t version, const std::uint8_t* rgba, int w, int h,
                   const Matrix& world, double alpha, bool smooth = false);
    // The same for 0xAARRGGBB words (a BitmapData's own pixels), uploaded
    // as they are.
    void drawImage(const void* owner, std::uint64_t version, const std::uint32_t* argb, int w, int h,
                   const Matrix& world, double alpha, bool smooth = false);

    // Drops the cached texture of an owner (it went away). Needs no
    // context: the texture goes with the next frame's list.
    void forget(const void* owner);
    // Frees the textures of bitmaps that nobody but the renderer holds any
    // more, as every frame does after drawing; for a caller that has just let
    // many go and is about to load others (the driver lets their storage go
    // at once, not at the next frame). Returns how many went.
    std::size_t releaseUnusedTextures();
    // Textures of drawImage owners.
    std::size_t cachedTextures() const;
    // Textures of bitmaps (shader inputs, bitmap fills).
    std::size_t cachedBitmapTextures() const;
    // GL programs compiled for shaders (the renderer's own not counted).
    std::size_t shaderProgramCount() const;

    // Counts of the last renderStage.
    struct FrameStats {
        // GPU fills drawn (one per drawQuads or drawTriangles that drew).
        int drawCalls = 0;
        // Every glDraw* issued, clip and rectangle draws included.
        int glDrawCalls = 0;
        // Bitmap textures uploaded whole, and re-uploaded at the same size.
        int textureUploads = 0;
        int textureUpdates = 0;
        int programsCompiled = 0;
        // Vector drawings rasterised on the CPU (changed or shown at a new
        // scale since their last draw).
        int vectorRasters = 0;
    };
    const FrameStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;

    // Hands the textures of owners that went to the list, to go once the
    // frames that may still draw them have run.
    void takeOrphans();
    void renderNode(DisplayObject& node, const Matrix& parentWorld, const ColorTransform& parentColor);
    // Both drawImage forms; format and type are GL's upload enums.
    void drawImagePixels(const void* owner, std::uint64_t version, const void* pixels, unsigned format, unsigned type,
                         int w, int h, const Matrix& world, double alpha, bool smooth);
    void renderGraphics(const Graphics& g, const Matrix& world, const ColorTransform& color);
};

}  // namespace gl
}  // namespace platform
