#pragma once
// A vector drawing command list: fills, line styles and paths, recorded in
// order and rendered later (into a BitmapData on the CPU by the vector
// rasteriser). Recording does no geometry work.
//
// GPU fills (shader-filled quads, bitmap-filled triangles) and blend
// overrides go to a second list, each anchored at the number of vector
// commands before it; the GL renderer replays both lists in one order. Vector
// commands that are only rectangles under solid fills it draws itself; any
// other shape (paths, curves, ellipses, lines, gradients) makes it rasterise
// the whole vector list on the CPU into a texture kept in `raster`, again only
// after the drawing changed. The CPU rasteriser draws the bitmap-filled
// triangles of the GPU list after the vector commands (shader quads and
// blend overrides are GPU-only).
//
// Rendering rules: a fill covers the path drawn from its beginFill or
// beginGradientFill up to endFill, the next fill or the end of the list;
// every sub-path of a fill closes itself. Lines are drawn with the line style
// in force when each segment was added, on top of the fill they belong to.
// The pen starts at (0, 0); curveTo, lineTo and the shapes move it.
//
// Commands compare equal field by field (a NaN never equals itself), so a
// caller can tell whether a drawing changed.
//
// Main thread only.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/RefCounted.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/TriangleCulling.h"
#include "platform/geom/Matrix.h"

namespace platform {

enum class GradientType { LINEAR = 0, RADIAL = 1 };
enum class SpreadMethod { PAD = 0, REFLECT = 1, REPEAT = 2 };
enum class InterpolationMethod { LINEAR_RGB = 0, RGB = 1 };
enum class LineScaleMode { NORMAL, NONE, VERTICAL, HORIZONTAL };
enum class CapsStyle { NONE, ROUND, SQUARE };
enum class JointStyle { ROUND, BEVEL, MITER };

class Graphics {
public:
    struct BeginFill {
        std::uint32_t color;  // 0xRRGGBB
        double alpha;         // 0..1
        bool operator==(const BeginFill&) const = default;
    };
    struct BeginGradientFill {
        GradientType type;
        std::vector<std::uint32_t> colors;  // 0xRRGGBB per stop
        std::vector<double> alphas;         // 0..1 per stop
        std::vector<int> ratios;            // 0..255 per stop
        Matrix matrix;                      // gradient space → shape space
        SpreadMethod spread;
        InterpolationMethod interpolation;
        double focalPointRatio;
        bool operator==(const BeginGradientFill&) const = default;
    };
    struct LineStyle {
        double thickness;  // NaN: no line; 0: a hairline of one pixel
        std::uint32_t color;
        double alpha;
        bool pixelHinting;
        LineScaleMode scaleMode;
        CapsStyle caps;
        JointStyle joints;
        double miterLimit;
        bool hasLine() const { return !std::isnan(thickness); }
        bool operator==(const LineStyle&) const = default;
    };
    struct MoveTo {
        double x, y;
        bool operator==(const MoveTo&) const = default;
    };
    struct LineTo {
        double x, y;
        bool operator==(const LineTo&) const = default;
    };
    struct CurveTo {  // quadratic: control point, then anchor
        double controlX, controlY, anchorX, anchorY;
        bool operator==(const CurveTo&) const = default;
    };
    struct DrawRect {
        double x, y, width, height;
        bool operator==(const DrawRect&) const = default;
    };
    struct DrawRoundRect {
        double x, y, width, height, ellipseWidth, ellipseHeight;
        bool operator==(const DrawRoundRect&) const = default;
    };
    struct DrawCircle {
        double x, y, radius;
        bool operator==(const DrawCircle&) const = default;
    };
    struct DrawEllipse {
        double x, y, width, height;
        bool operator==(const DrawEllipse&) const = default;
    };
    struct EndFill {
        bool operator==(const EndFill&) const = default;
    };

    using Command = std::variant<BeginFill, BeginGradientFill, LineStyle, MoveTo, LineTo, CurveTo, DrawRect,
                                 DrawRoundRect, DrawCircle, DrawEllipse, EndFill>;

    static constexpr double kNoLine = std::numeric_limits<double>::quiet_NaN();

    void beginFill(std::uint32_t color = 0, double alpha = 1);
    // The default matrix is the identity: the gradient runs from x = −819.2
    // to 819.2 of the shape's space (see Matrix::createGradientBox).
    void beginGradientFill(GradientType type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                           std::vector<int> ratios, const Matrix* matrix = nullptr,
                           SpreadMethod spread = SpreadMethod::PAD,
                           InterpolationMethod interpolation = InterpolationMethod::RGB,
                           double focalPointRatio = 0);
    void lineStyle(double thickness = kNoLine, std::uint32_t color = 0, double alpha = 1, bool pixelHinting = false,
                   LineScaleMode scaleMode = LineScaleMode::NORMAL, CapsStyle caps = CapsStyle::ROUND,
                   JointStyle joints = JointStyle::ROUND, double miterLimit = 3);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void drawRect(double x, double y, double width, double height);
    // A NaN ellipse height takes the ellipse width.
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);
    void endFill();
    // Removes all drawing and resets fill, line style and blend override.
    // Keeps the lists' capacity, so a surface redrawn every time does not
    // reallocate.
    void clear();

    const std::vector<Command>& commands() const { return _commands; }
    bool empty() const { return _commands.empty() && _gpu.commands.empty(); }

    // Moves with every vector command recorded and with clear().
    std::uint64_t vectorVersion() const { return _vectorVersion; }
    // Whether the vector commands hold anything besides rectangles under
    // solid fills, which GL cannot draw without the CPU rasteriser.
    bool hasCpuOnlyShapes() const { return _cpuShapes > 0; }

    // The GL renderer's raster of the vector commands (see above), kept with
    // the drawing so that it goes when the drawing goes. Only the renderer
    // reads or writes it.
    struct Raster {
        Ref<BitmapData> bitmap;
        std::uint64_t version = 0;      // the vectorVersion() it shows
        double keyX = 0, keyY = 0;      // the on-screen scale it was made for
        double x = 0, y = 0;            // where it lies in the drawing's space
        double width = 0, height = 0;
        bool valid = false;
    };
    mutable Raster raster;

    // ---- GPU fills ----------------------------------------------------------
    //
    // Snapshot rule: a fill keeps its own copy of the shader's uniform
    // values and inputs (taken by beginShaderFill) and of the per-vertex
    // attribute values (taken by drawQuads), so one shader object may serve
    // several fills of a frame with different values.

    // Fills that follow (vector or GPU) composite under `mode` until the next
    // override or clear().
    void overrideBlendMode(BlendMode mode);
    // Following drawQuads are filled by `shader` with its current inputs and
    // parameter values. A null shader ends the fill.
    void beginShaderFill(const Ref<GraphicsShader>& shader);
    // Following drawTriangles sample `bitmap`, repeating beyond the edges or
    // clamped to them, bilinear when `smooth`. The matrix is accepted for the
    // display-list signature; triangles take their texture coordinates from
    // their uvt data only.
    void beginBitmapFill(const Ref<BitmapData>& bitmap, const Matrix* matrix = nullptr, bool repeat = true,
                         bool smooth = false);
    // Under a shader fill: one quad per 4 numbers of `rects` (x, y, width,
    // height in bitmap pixels), or per entry of `indices` naming a rect.
    // Quad k's corners (0, 0), (w, 0), (0, h), (w, h) are mapped by the 6
    // numbers k of `transforms` (a, b, c, d, tx, ty); without transforms a
    // quad sits at its rect's position. Texture coordinates are the rect
    // corners over the bitmap size. Quads with an index outside `rects` or a
    // non-finite corner are skipped; with fewer transforms than quads the
    // extra quads are dropped.
    void drawQuads(std::span<const double> rects, std::span<const int> indices = {},
                   std::span<const double> transforms = {});
    // Under a bitmap fill: x, y pairs, three vertex numbers per triangle
    // (none: consecutive triples), u, v (or u, v, t) per vertex normalised to
    // the bitmap. Triangles naming a vertex that does not exist or has a
    // non-finite coordinate are skipped; such numbers are stored as 0, so
    // none reaches GL.
    void drawTriangles(std::span<const double> vertices, std::span<const int> indices = {},
                       std::span<const double> uvtData = {}, TriangleCulling culling = TriangleCulling::NONE);

    enum class GpuKind : std::uint8_t { BLEND, QUADS, TRIANGLES };
    struct UniformSlot {
        const ShaderParameterBase* parameter;
        std::uint32_t first, count;  // in GpuList::uniformValues
    };
    struct InputSlot {
        const ShaderInput* input;
        Ref<BitmapData> bitmap;
        Context3DTextureFilter filter;
    };
    struct AttributeSlot {
        const ShaderParameterBase* parameter;
        std::uint32_t offset;  // floats from the start of a vertex
        std::uint32_t components;
    };
    // One beginShaderFill: the shader and the snapshot of its values.
    struct ShaderState {
        Ref<GraphicsShader> shader;
        std::uint32_t firstUniform = 0, uniformCount = 0;
        std::uint32_t firstInput = 0, inputCount = 0;
        std::uint32_t firstAttribute = 0, attributeCount = 0;
        // x, y, u, v, then the attribute slots.
        std::uint32_t floatsPerVertex = 4;
        int textureWidth = 0, textureHeight = 0;
    };
    struct GpuCommand {
        GpuKind kind = GpuKind::BLEND;
        BlendMode blend = BlendMode::NORMAL;  // BLEND
        std::size_t anchor = 0;               // vector commands recorded before it
        std::uint32_t state = 0;              // QUADS: index into shaderStates
        Ref<BitmapData> bitmap;               // TRIANGLES
        bool repeat = true, smooth = false;   // TRIANGLES
        std::size_t firstFloat = 0, vertexCount = 0;
        std::size_t firstIndex = 0, indexCount = 0;  // TRIANGLES; relative to the first vertex
    };
    // Grows a vector without zeroing the new elements: the vertex writers
    // fill every float they grow the stream by, so zeroing it first would
    // touch a frame's vertices twice.
    template <class T>
    struct NoInitAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = NoInitAllocator<U>;
        };
        NoInitAllocator() = default;
        template <class U>
        NoInitAllocator(const NoInitAllocator<U>&) noexcept {}
        template <class U>
        void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
            ::new (static_cast<void*>(p)) U;
        }
        template <class U, class... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    using VertexStream = std::vector<float, NoInitAllocator<float>>;

    struct GpuList {
        std::vector<GpuCommand> commands;
        std::vector<ShaderState> shaderStates;
        std::vector<UniformSlot> uniformSlots;
        std::vector<double> uniformValues;
        std::vector<InputSlot> inputSlots;
        std::vector<AttributeSlot> attributeSlots;
        VertexStream vertexData;  // QUADS: 4 vertices per quad; TRIANGLES: x, y, u, v
        std::vector<std::uint32_t> indexData;
    };
    const GpuList& gpu() const { return _gpu; }

private:
    enum class GpuFill : std::uint8_t { NONE, SHADER, BITMAP };
    void endVectorFill();
    void noteVector(bool cpuOnly) {
        ++_vectorVersion;
        if (cpuOnly) ++_cpuShapes;
    }

    std::vector<Command> _commands;
    std::uint64_t _vectorVersion = 0;
    std::size_t _cpuShapes = 0;
    bool _vectorFillOpen = false;
    GpuList _gpu;
    GpuFill _gpuFill = GpuFill::NONE;
    std::uint32_t _shaderState = 0;
    Ref<BitmapData> _fillBitmap;
    bool _fillRepeat = true, _fillSmooth = false;
    // Per-call scratch of drawQuads (kept for its capacity).
    std::vector<const std::vector<double>*> _attributeValues;
};

}  // namespace platform
