#pragma once
// Draws the display tree with OpenGL 3.3 core: one textured-quad program,
// a texture cache keyed by the owning object, alpha blending. Needs a
// current context; the Application owns the one instance.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/geom/Matrix.h"

namespace platform {

class DisplayObject;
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

    // Compiles the program; throws std::runtime_error on failure.
    void init();

    // Clears the viewport of w x h to the stage colour and draws the tree.
    void renderStage(Stage& stage, int viewportWidth, int viewportHeight);

    // Draws an RGBA image of w x h (straight alpha) owned by `owner`,
    // placed by `world` in stage pixels. The texture is uploaded again only
    // when `version` differs from the cached one.
    void drawImage(const void* owner, std::uint64_t version, const std::uint8_t* rgba, int w, int h,
                   const Matrix& world, double alpha);

    // Drops the cached texture of an owner (it went away).
    void forget(const void* owner);
    std::size_t cachedTextures() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;

    void renderNode(DisplayObject& node, const Matrix& parentWorld, double parentAlpha);
};

}  // namespace gl
}  // namespace platform
