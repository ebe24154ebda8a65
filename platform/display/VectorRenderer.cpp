// [SECTION] path building (own path elements in the drawing's space)
// [SECTION] bounds of the drawing
// [SECTION] fills and strokes on Cairo
// [SECTION] compositing back into straight alpha
// [SECTION] bitmap-filled triangles
#include "platform/display/VectorRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/PixelBlend.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

namespace platform {

// Renders a recorded list of vector commands into a bitmap's pixels. The draw overloads reduce
// their source to its Graphics, then run two passes over the target: curves, shapes and lines
// first, bitmap-filled triangles second. The first pass bounds the drawing, lets Painter replay
// the commands onto a Cairo scratch surface of that size, and blends the result back after undoing
// Cairo's premultiplied alpha. The second pass rasterises triangles straight into the target
// without Cairo. Both passes round the clip rectangle to pixel centres in the same way, and both
// blend straight-alpha colours.
void BitmapData::draw(const Graphics& source, const Matrix* matrix, const ColorTransform* colorTransform,
                      BlendMode blendMode, const Rectangle* clipRect, bool /*smoothing: vectors are always smooth*/) {
    const Matrix m = matrix ? *matrix : Matrix();
    VectorRenderer::render(*this, source, m, colorTransform, blendMode, clipRect);
    // Triangles live in a separate list and are drawn after the commands, so within one draw they
    // land on top of the fills and lines of the same Graphics.
    if (!source.gpu().commands.empty()) VectorRenderer::renderTriangles(*this, source, m, colorTransform, blendMode, clipRect);
}

void BitmapData::draw(const Shape& source, const Matrix* matrix, const ColorTransform* colorTransform,
                      BlendMode blendMode, const Rectangle* clipRect, bool smoothing) {
    // Only the shape's Graphics is handed on; placement comes from the matrix argument alone.
    draw(source.graphics(), matrix, colorTransform, blendMode, clipRect, smoothing);
}

void BitmapData::draw(const Sprite& source, const Matrix* matrix, const ColorTransform* colorTransform,
                      BlendMode blendMode, const Rectangle* clipRect, bool smoothing) {
    // As with a shape, what gets drawn is the sprite's own Graphics, placed by the matrix
    // argument.
    draw(source.graphics(), matrix, colorTransform, blendMode, clipRect, smoothing);
}

namespace {

// [SECTION] path building (own path elements in the drawing's space)

// Cubic Bézier constant for a quarter ellipse.
constexpr double kKappa = 0.5522847498307936;
// Half the length of the gradient line in gradient space.
constexpr double kGradientHalfSpan = 819.2;
// Sub-stops per gradient segment when interpolating in linear light. The
// sRGB curve is steep near black, so fewer stops visibly flatten the dark
// end (32 stops are 9 levels off there; 256 stay within one or two).
constexpr int kLinearRgbSteps = 256;

// The end point is x, y; the two control points before it are read only for CURVE, and CLOSE uses
// no coordinates. The builder fills elements by position, so the order of the fields matters.
struct PathElem {
    enum Kind { MOVE, LINE, CURVE, CLOSE } kind;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;
};

// Gate for coordinates and matrices: one NaN or infinity rejects the whole group. An infinite
// point would otherwise stretch the bounds, and with them the scratch surface, without limit.
bool finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Collects an outline in the drawing's own coordinates; no matrix is applied until emitPath hands
// the elements to Cairo. The same shape functions serve both the fill path and the stroke path of
// Painter.
class PathBuilder {
public:
    std::vector<PathElem> elems;

    void move(double x, double y) { elems.push_back({PathElem::MOVE, 0, 0, 0, 0, x, y}); }
    void line(double x, double y) { elems.push_back({PathElem::LINE, 0, 0, 0, 0, x, y}); }
    void cubic(double x1, double y1, double x2, double y2, double x, double y) {
        elems.push_back({PathElem::CURVE, x1, y1, x2, y2, x, y});
    }
    void close() { elems.push_back({PathElem::CLOSE}); }
    // Painter seeds its paths with a move to the pen, so a path with elements may still have
    // nothing to draw. Only a line or a curve counts here.
    bool hasSegments() const {
        for (const PathElem& e : elems)
            if (e.kind == PathElem::LINE || e.kind == PathElem::CURVE) return true;
        return false;
    }

    // The close matters for strokes: it joins the last side to the first corner instead of leaving
    // two line caps there. A negative width or height simply extends to the other side of x, y.
    void rect(double x, double y, double w, double h) {
        move(x, y);
        line(x + w, y);
        line(x + w, y + h);
        line(x, y + h);
        close();
    }
    // Ellipse inscribed in the box, clockwise from the right-most point.
    void ellipse(double x, double y, double w, double h) {
        // For the box 0, 0, 20, 10 the radii are 10 and 5 and the centre is (10, 5). The path
        // starts at (20, 5), and its first quarter runs to (10, 10) with control points (20, 7.76)
        // and (15.52, 10).
        const double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
        const double kx = rx * kKappa, ky = ry * kKappa;
        move(cx + rx, cy);
        cubic(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
        cubic(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
        cubic(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
        cubic(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
        close();
    }
    // The corner sizes are full ellipse diameters, so they are halved, then held to half the side
    // so that opposite corners cannot overlap. With width 20 and corner width 50 the radius is 10,
    // and the straight part of the top edge shrinks to nothing.
    void roundRect(double x, double y, double w, double h, double ew, double eh) {
        double rx = std::min(std::abs(ew) / 2, std::abs(w) / 2);
        double ry = std::min(std::abs(eh) / 2, std::abs(h) / 2);
        // Without a radius on both axes there is no curve to draw, so the corners become square.
        if (rx <= 0 || ry <= 0) {
            rect(x, y, w, h);
            return;
        }
        // Radii take the sign of the side, so that x + rx still steps into the box. For x 0, width
        // -20 and radius 5 the top edge runs from -5 to -15.
        if (w < 0) rx = -rx;
        if (h < 0) ry = -ry;
        const double kx = rx * kKappa, ky = ry * kKappa;
        const double r = x + w, b = y + h;
        move(x + rx, y);
        line(r - rx, y);
        cubic(r - rx + kx, y, r, y + ry - ky, r, y + ry);
        line(r, b - ry);
        cubic(r, b - ry + ky, r - rx + kx, b, r - rx, b);
        line(x + rx, b);
        cubic(x + rx - kx, b, x, b - ry + ky, x, b - ry);
        line(x, y + ry);
        cubic(x, y + ry - ky, x + rx - kx, y, x + rx, y);
        close();
    }
};

// Starts inverted, so the first point sets all four limits and valid() stays false until a point
// is added. A single point is a valid box of zero size.
struct Extent {
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    void add(double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    bool valid() const { return minX <= maxX && minY <= maxY; }
};

// [SECTION] bounds of the drawing

// Box of every point the commands can reach in the drawing's space (control
// points included, which bounds the curves), and the widest stroke reach.
void drawingBounds(const Graphics& g, Extent& e, double& strokeReach) {
    strokeReach = 0;
    // The pen starts at the origin: a line or curve before any move or shape
    // reaches back to it.
    bool penPlaced = false;
    for (const Graphics::Command& cmd : g.commands()) {
        // Style commands leave the flag alone because they do not place the pen; a move or a shape
        // sets it without adding the origin.
        if (!penPlaced) {
            if (std::holds_alternative<Graphics::LineTo>(cmd) || std::holds_alternative<Graphics::CurveTo>(cmd)) {
                e.add(0, 0);
                penPlaced = true;
            } else if (!std::holds_alternative<Graphics::BeginFill>(cmd) &&
                       !std::holds_alternative<Graphics::BeginGradientFill>(cmd) &&
                       !std::holds_alternative<Graphics::LineStyle>(cmd) &&
                       !std::holds_alternative<Graphics::EndFill>(cmd)) {
                penPlaced = true;
            }
        }
        std::visit(
            [&](const auto& c) {
                using T = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<T, Graphics::LineStyle>) {
                    if (c.hasLine() && std::isfinite(c.thickness)) {
                        // A hairline of thickness 0 counts as 1 here, since it is stroked one
                        // pixel wide.
                        const double t = std::clamp(c.thickness, 1.0, 255.0);
                        // A miter tip may reach half the thickness times the miter limit from its
                        // joint, and the corner of a square cap about 1.41 times half the
                        // thickness, which the 1.5 covers. Thickness 4 with limit 3 gives a reach
                        // of 6.
                        const double reach = t / 2 * std::max({1.5, c.miterLimit, 1.0});
                        if (std::isfinite(reach)) strokeReach = std::max(strokeReach, std::min(reach, 255.0 * 8));
                    }
                } else if constexpr (std::is_same_v<T, Graphics::MoveTo> || std::is_same_v<T, Graphics::LineTo>) {
                    // Non-finite points are left out, as Painter also ignores such commands.
                    if (finite({c.x, c.y})) e.add(c.x, c.y);
                } else if constexpr (std::is_same_v<T, Graphics::CurveTo>) {
                    if (finite({c.controlX, c.controlY, c.anchorX, c.anchorY})) {
                        e.add(c.controlX, c.controlY);
                        e.add(c.anchorX, c.anchorY);
                    }
                } else if constexpr (std::is_same_v<T, Graphics::DrawRect> || std::is_same_v<T, Graphics::DrawEllipse>) {
                    if (finite({c.x, c.y, c.width, c.height})) {
                        // Two opposite corners are enough even for negative sizes, because add()
                        // sorts them: x 10 with width -4 gives the range 6 to 10.
                        e.add(c.x, c.y);
                        e.add(c.x + c.width, c.y + c.height);
                    }
                } else if constexpr (std::is_same_v<T, Graphics::DrawRoundRect>) {
                    if (finite({c.x, c.y, c.width, c.height})) {
                        e.add(c.x, c.y);
                        e.add(c.x + c.width, c.y + c.height);
                    }
                } else if constexpr (std::is_same_v<T, Graphics::DrawCircle>) {
                    if (finite({c.x, c.y, c.radius})) {
                        e.add(c.x - std::abs(c.radius), c.y - std::abs(c.radius));
                        e.add(c.x + std::abs(c.radius), c.y + std::abs(c.radius));
                    }
                }
            },
            cmd);
    }
}

// [SECTION] fills and strokes on Cairo

struct Fill {
    // Chooses which of the two members below is in use: solid when false, grad when true.
    bool gradient = false;
    Graphics::BeginFill solid{};
    // Points into the command list of the Graphics being drawn and owns nothing. That list must
    // stay unchanged until the fill has been flushed.
    const Graphics::BeginGradientFill* grad = nullptr;
};

double srgbToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double linearToSrgb(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

// Adds one stop from a 0xRRGGBB colour. The offset and alpha are held to 0 to 1, and a NaN alpha
// counts as opaque.
void addStop(cairo_pattern_t* p, double offset, std::uint32_t rgb, double alpha) {
    cairo_pattern_add_color_stop_rgba(p, std::clamp(offset, 0.0, 1.0), ((rgb >> 16) & 0xFF) / 255.0,
                                      ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                                      std::clamp(std::isnan(alpha) ? 1.0 : alpha, 0.0, 1.0));
}

// Returns null when the gradient draws nothing (no stops, radial, bad matrix).
cairo_pattern_t* makeGradient(const Graphics::BeginGradientFill& g) {
    if (g.type != GradientType::LINEAR) return nullptr;
    // The three lists may differ in length; only the stops that have a colour, an alpha and a
    // ratio are used. Three colours with two alphas make at most two stops.
    const std::size_t n = std::min({g.colors.size(), g.alphas.size(), g.ratios.size()});
    if (n == 0) return nullptr;
    const Matrix& m = g.matrix;
    if (!finite({m.a, m.b, m.c, m.d, m.tx, m.ty})) return nullptr;
    const double det = m.a * m.d - m.b * m.c;

    // Ratios must not go backwards along the line.
    std::vector<double> offsets(n);
    int last = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // A ratio lower than an earlier one is raised to it. Ratios 0, 200, 100, 300 become 0,
        // 200, 200, 255, so the offsets are 0, 0.784, 0.784 and 1.
        last = std::max(last, std::clamp(g.ratios[i], 0, 255));
        offsets[i] = last / 255.0;
    }

    // A zero determinance cannot be inverted for the pattern below, and a single stop has nothing
    // to interpolate; both end as one plain colour.
    if (det == 0 || n == 1) {
        // A degenerate box has no direction: the fill takes the last colour.
        cairo_pattern_t* p = cairo_pattern_create_rgba(((g.colors[n - 1] >> 16) & 0xFF) / 255.0,
                                                       ((g.colors[n - 1] >> 8) & 0xFF) / 255.0,
                                                       (g.colors[n - 1] & 0xFF) / 255.0,
                                                       std::clamp(g.alphas[n - 1], 0.0, 1.0));
        return p;
    }

    cairo_pattern_t* p = cairo_pattern_create_linear(-kGradientHalfSpan, 0, kGradientHalfSpan, 0);
    // The gradient's matrix maps gradient space to the drawing, while Cairo wants the map from the
    // drawing to the pattern, hence the inverse. With scale 0.1 and tx 50, the gradient line spans
    // the drawing from x -31.92 to 131.92 and its middle lies at x 50.
    Matrix inv = m;
    inv.invert();
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty);
    cairo_pattern_set_matrix(p, &cm);
    switch (g.spread) {
        case SpreadMethod::PAD: cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD); break;
        case SpreadMethod::REFLECT: cairo_pattern_set_extend(p, CAIRO_EXTEND_REFLECT); break;
        case SpreadMethod::REPEAT: cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT); break;
    }

    // Cairo interpolates the component values as given, so plain RGB needs just the original
    // stops.
    if (g.interpolation == InterpolationMethod::RGB) {
        for (std::size_t i = 0; i < n; ++i) addStop(p, offsets[i], g.colors[i], g.alphas[i]);
        return p;
    }
    // Linear light: Cairo interpolates only in sRGB values, so each segment is
    // split into short stops computed in linear light.
    addStop(p, offsets[0], g.colors[0], g.alphas[0]);
    // Each segment adds 256 stops and ends exactly on its right-hand colour, so only the very
    // first stop is added outside the loop; three colours give 513 stops. Halfway from black to
    // white the linear value 0.5 becomes 188, where plain interpolation would give about 128.
    // Alpha is interpolated directly, without the curve.
    for (std::size_t i = 1; i < n; ++i) {
        const std::uint32_t c0 = g.colors[i - 1], c1 = g.colors[i];
        const double a0 = g.alphas[i - 1], a1 = g.alphas[i];
        for (int s = 1; s <= kLinearRgbSteps; ++s) {
            const double t = static_cast<double>(s) / kLinearRgbSteps;
            auto mix = [&](int shift) {
                const double l0 = srgbToLinear(((c0 >> shift) & 0xFF) / 255.0);
                const double l1 = srgbToLinear(((c1 >> shift) & 0xFF) / 255.0);
                const double v = linearToSrgb(l0 + (l1 - l0) * t);
                return static_cast<std::uint32_t>(std::clamp(std::floor(v * 255 + 0.5), 0.0, 255.0));
            };
            const std::uint32_t rgb = (mix(16) << 16) | (mix(8) << 8) | mix(0);
            addStop(p, offsets[i - 1] + (offsets[i] - offsets[i - 1]) * t, rgb, a0 + (a1 - a0) * t);
        }
    }
    return p;
}

// Replaces the context's current path. Points pass through the matrix in force at this moment, so
// it must be set before the call.
void emitPath(cairo_t* cr, const std::vector<PathElem>& elems) {
    cairo_new_path(cr);
    for (const PathElem& e : elems) {
        switch (e.kind) {
            case PathElem::MOVE: cairo_move_to(cr, e.x, e.y); break;
            case PathElem::LINE: cairo_line_to(cr, e.x, e.y); break;
            case PathElem::CURVE: cairo_curve_to(cr, e.x1, e.y1, e.x2, e.y2, e.x, e.y); break;
            case PathElem::CLOSE: cairo_close_path(cr); break;
        }
    }
}

// Holds copies of the style and the path, because Painter goes on changing both before the stroke
// is drawn in flush().
struct PendingStroke {
    Graphics::LineStyle style;
    std::vector<PathElem> path;
};

void strokePath(cairo_t* cr, const PendingStroke& s) {
    const Graphics::LineStyle& ls = s.style;
    emitPath(cr, s.path);
    cairo_set_source_rgba(cr, ((ls.color >> 16) & 0xFF) / 255.0, ((ls.color >> 8) & 0xFF) / 255.0,
                          (ls.color & 0xFF) / 255.0, std::clamp(std::isnan(ls.alpha) ? 1.0 : ls.alpha, 0.0, 1.0));
    switch (ls.caps) {
        case CapsStyle::NONE: cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT); break;
        case CapsStyle::ROUND: cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND); break;
        case CapsStyle::SQUARE: cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE); break;
    }
    switch (ls.joints) {
        case JointStyle::ROUND: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
        case JointStyle::BEVEL: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
        case JointStyle::MITER: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
    }
    // A limit that is not finite falls back to 3; others are held to 1 to 255.
    cairo_set_miter_limit(cr, std::isfinite(ls.miterLimit) ? std::clamp(ls.miterLimit, 1.0, 255.0) : 3.0);
    const double t = std::clamp(ls.thickness, 0.0, 255.0);
    // A hairline stays one pixel wide whatever the matrix, as does a line
    // whose scale mode says it must not scale.
    if (t == 0 || ls.scaleMode == LineScaleMode::NONE) {
        // Cairo stores path points already transformed, so dropping the matrix now changes the
        // width of the pen but not where the line runs. This works only because the path was
        // emitted first.
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_line_width(cr, t == 0 ? 1.0 : t);
        cairo_stroke(cr);
        cairo_restore(cr);
    } else {
        // Here the matrix stays in force and scales the pen too: thickness 2 under a threefold
        // scale is drawn 6 pixels wide.
        cairo_set_line_width(cr, t);
        cairo_stroke(cr);
    }
}

// Walks the command list and renders it onto `cr` in drawing order.
class Painter {
public:
    // Borrows the context. The caller sets its matrix, fill rule and antialiasing before run() and
    // destroys it afterwards.
    explicit Painter(cairo_t* cr) : _cr(cr) {}

    // Each command goes to the apply overload of its type. The last flush draws a fill that was
    // left open and the lines still waiting.
    void run(const Graphics& g) {
        for (const Graphics::Command& cmd : g.commands()) std::visit([this](const auto& c) { apply(c); }, cmd);
        flush();
    }

private:
    // The flush must come before the fill is replaced, so that shapes gathered so far are painted
    // with the old one.
    void apply(const Graphics::BeginFill& c) {
        flush();
        _fill = Fill{false, c, nullptr};
        startPaths();
    }
    void apply(const Graphics::BeginGradientFill& c) {
        flush();
        // Keeps the address of the command rather than a copy, which holds because run() iterates
        // the list by reference.
        _fill = Fill{true, {}, &c};
        startPaths();
    }
    void apply(const Graphics::EndFill&) {
        flush();
        // Shapes drawn after this still gather in the fill path, but with no fill set the next
        // flush discards them and draws only their lines.
        _fill.reset();
        startPaths();
    }
    // Stores the lines so far with their old style but leaves the fill open. One fill can thus
    // carry lines of several styles, all drawn above it.
    void apply(const Graphics::LineStyle& c) {
        commitStroke();
        _line = c;
        _stroke.elems.clear();
        _stroke.move(_penX, _penY);
    }
    // Begins a new subpath in both paths without ending the fill, so several separate outlines can
    // share one fill.
    void apply(const Graphics::MoveTo& c) {
        if (!finite({c.x, c.y})) return;
        _penX = c.x;
        _penY = c.y;
        _fillPath.move(c.x, c.y);
        _stroke.move(c.x, c.y);
    }
    void apply(const Graphics::LineTo& c) {
        if (!finite({c.x, c.y})) return;
        _fillPath.line(c.x, c.y);
        // Without a line style the stroke path just follows the pen, so no segment is recorded for
        // this stretch.
        if (_line && _line->hasLine()) _stroke.line(c.x, c.y);
        else _stroke.move(c.x, c.y);
        _penX = c.x;
        _penY = c.y;
    }
    void apply(const Graphics::CurveTo& c) {
        if (!finite({c.controlX, c.controlY, c.anchorX, c.anchorY})) return;
        // Quadratic to cubic: the cubic's handles lie two thirds of the way
        // from each end towards the control point.
        const double x1 = _penX + 2.0 / 3.0 * (c.controlX - _penX), y1 = _penY + 2.0 / 3.0 * (c.controlY - _penY);
        // With the pen at 0, control at 30 and anchor at 60, the cubic's handles lie at 20 and 40.
        const double x2 = c.anchorX + 2.0 / 3.0 * (c.controlX - c.anchorX);
        const double y2 = c.anchorY + 2.0 / 3.0 * (c.controlY - c.anchorY);
        _fillPath.cubic(x1, y1, x2, y2, c.anchorX, c.anchorY);
        if (_line && _line->hasLine()) _stroke.cubic(x1, y1, x2, y2, c.anchorX, c.anchorY);
        else _stroke.move(c.anchorX, c.anchorY);
        // The pen may move only now, since the first handle is computed from its old position.
        _penX = c.anchorX;
        _penY = c.anchorY;
    }
    void apply(const Graphics::DrawRect& c) {
        if (!finite({c.x, c.y, c.width, c.height})) return;
        shape([&](PathBuilder& p) { p.rect(c.x, c.y, c.width, c.height); }, c.x, c.y);
    }
    void apply(const Graphics::DrawRoundRect& c) {
        if (!finite({c.x, c.y, c.width, c.height, c.ellipseWidth, c.ellipseHeight})) return;
        shape([&](PathBuilder& p) { p.roundRect(c.x, c.y, c.width, c.height, c.ellipseWidth, c.ellipseHeight); },
              c.x, c.y);
    }
    void apply(const Graphics::DrawCircle& c) {
        if (!finite({c.x, c.y, c.radius})) return;
        // A negative radius draws the same circle as a positive one; the pen is left at its
        // right-most point, where the outline starts.
        const double r = std::abs(c.radius);
        shape([&](PathBuilder& p) { p.ellipse(c.x - r, c.y - r, 2 * r, 2 * r); }, c.x + r, c.y);
    }
    void apply(const Graphics::DrawEllipse& c) {
        if (!finite({c.x, c.y, c.width, c.height})) return;
        shape([&](PathBuilder& p) { p.ellipse(c.x, c.y, c.width, c.height); }, c.x + c.width, c.y + c.height / 2);
    }

    // Runs the same builder on the fill path and, when a line style is active, on the stroke path,
    // so both outlines agree. The pen then takes the given point, from which a following line or
    // curve starts.
    template <class F>
    void shape(F build, double penX, double penY) {
        build(_fillPath);
        if (_line && _line->hasLine()) build(_stroke);
        _penX = penX;
        _penY = penY;
        _stroke.move(_penX, _penY);
    }

    // Restarts the fill path at the pen, so that a line drawn straight after a fill begins has a
    // starting point. The stroke path needs nothing here, as flush() has already restarted it.
    void startPaths() {
        _fillPath.elems.clear();
        _fillPath.move(_penX, _penY);
    }

    // Queues the current stroke path with a copy of its style, unless it holds only moves, and
    // restarts the path at the pen. Queued strokes keep their order, so later lines cover earlier
    // ones.
    void commitStroke() {
        if (_line && _line->hasLine() && _stroke.hasSegments()) _pending.push_back({*_line, _stroke.elems});
        _stroke.elems.clear();
        _stroke.move(_penX, _penY);
    }

    // Draws the open fill, then the lines drawn while it was open.
    void flush() {
        if (_fill && _fillPath.hasSegments()) {
            cairo_pattern_t* pattern = nullptr;
            if (_fill->gradient) {
                pattern = makeGradient(*_fill->grad);
            } else {
                const Graphics::BeginFill& f = _fill->solid;
                pattern = cairo_pattern_create_rgba(((f.color >> 16) & 0xFF) / 255.0, ((f.color >> 8) & 0xFF) / 255.0,
                                                    (f.color & 0xFF) / 255.0,
                                                    std::clamp(std::isnan(f.alpha) ? 1.0 : f.alpha, 0.0, 1.0));
            }
            // Without a pattern the fill is skipped, yet the lines below are still drawn.
            if (pattern) {
                emitPath(_cr, _fillPath.elems);
                cairo_set_source(_cr, pattern);
                // Everything gathered since the fill began is painted as one path. Under the
                // even-odd rule set in render(), the overlap of two rectangles in the same fill
                // stays empty.
                cairo_fill(_cr);
                // The context holds its own reference to its source, so only ours is released
                // here.
                cairo_pattern_destroy(pattern);
            }
        }
        _fillPath.elems.clear();
        _fillPath.move(_penX, _penY);
        // The stroke still being built must join the queue before the loop below, or it would miss
        // this flush.
        commitStroke();
        // Lines come after the fill, which would otherwise cover the half of their width that lies
        // inside the outline.
        for (const PendingStroke& s : _pending) strokePath(_cr, s);
        _pending.clear();
    }

    cairo_t* _cr;
    // Empty while no fill is open.
    std::optional<Fill> _fill;
    std::optional<Graphics::LineStyle> _line;
    PathBuilder _fillPath;
    PathBuilder _stroke;
    // Finished strokes waiting for the fill beneath them to be painted.
    std::vector<PendingStroke> _pending;
    // Pen position in the drawing's coordinates; it starts at the origin and survives every flush.
    double _penX = 0, _penY = 0;
};

// Keeps texture coordinates far outside the bitmap within int range.
constexpr double kTexCoordLimit = double(1 << 30);

// Returns the first pixel whose centre lies at or beyond v: 2.5 gives 2 and 2.6 gives 3. Used for
// both the first pixel and the one past the last, it lets adjoining rectangles meet without
// sharing a pixel; a span from 2.4 to 5.4 covers pixels 2, 3 and 4. The clamp keeps the conversion
// to int in range.
int centreEdge(double v) {
    v = std::clamp(v, -double(1 << 30), double(1 << 30));
    return static_cast<int>(std::ceil(v - 0.5));
}

}  // namespace

// [SECTION] compositing back into straight alpha

Rectangle VectorRenderer::bounds(const Graphics& source) {
    Extent e;
    double strokeReach = 0;
    drawingBounds(source, e, strokeReach);
    // Nothing with a position was recorded, so there is no box to widen.
    if (!e.valid()) return Rectangle();
    // The stroke reach is added on every side: a drawing from 0 to 10 with reach 6 starts at -6
    // and is 22 wide. Curve control points count, so the box may be larger than what is visible.
    return Rectangle(e.minX - strokeReach, e.minY - strokeReach, e.maxX - e.minX + 2 * strokeReach,
                     e.maxY - e.minY + 2 * strokeReach);
}

// Paints the commands onto a scratch surface covering only the reachable part of the target, then
// blends that surface in pixel by pixel. An empty target or source, a matrix that is not finite or
// cannot be inverted, or an empty clip leaves the target as it was.
void VectorRenderer::render(BitmapData& target, const Graphics& source, const Matrix& matrix,
                            const ColorTransform* colorTransform, BlendMode blendMode, const Rectangle* clipRect,
                            bool antialias) {
    if (target.width() == 0 || target.height() == 0 || source.empty()) return;
    const Matrix& m = matrix;
    if (!finite({m.a, m.b, m.c, m.d, m.tx, m.ty}) || m.a * m.d - m.b * m.c == 0) return;

    // Only the pixels the drawing can reach get a scratch surface.
    Extent e;
    double strokeReach = 0;
    drawingBounds(source, e, strokeReach);
    if (!e.valid()) return;
    Extent d;
    // All four corners are transformed, because under rotation or skew any of them can become the
    // outermost.
    for (const GeomPoint& p : {m.transformPoint(e.minX, e.minY), m.transformPoint(e.maxX, e.minY),
                               m.transformPoint(e.minX, e.maxY), m.transformPoint(e.maxX, e.maxY)})
        d.add(p.x, p.y);
    // This norm is never less than the matrix's greatest stretch, so the scaled stroke reach is
    // not underestimated. A scale of 2 gives 2.83, and a reach of 3 becomes a pad of about 10.5.
    // The lower limit of 1 serves lines that do not shrink with the matrix, and the extra 2 pixels
    // leave room for soft edges.
    const double norm = std::sqrt(m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d);
    const double pad = strokeReach * std::max(1.0, norm) + 2;
    int x0 = std::max(0, centreEdge(d.minX - pad)), y0 = std::max(0, centreEdge(d.minY - pad));
    int x1 = std::min(target.width(), centreEdge(d.maxX + pad) + 1);
    int y1 = std::min(target.height(), centreEdge(d.maxY + pad) + 1);
    if (clipRect) {
        x0 = std::max(x0, centreEdge(clipRect->x));
        y0 = std::max(y0, centreEdge(clipRect->y));
        x1 = std::min(x1, centreEdge(clipRect->x + clipRect->width));
        y1 = std::min(y1, centreEdge(clipRect->y + clipRect->height));
    }
    if (x1 <= x0 || y1 <= y0) return;
    const int w = x1 - x0, h = y1 - y0;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // Cairo returns a surface object even on failure, and it must still be released.
        cairo_surface_destroy(surface);
        return;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_matrix_t cm;
    // Shifting by x0, y0 puts the target's pixel (x0, y0) at (0, 0) of the scratch surface.
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx - x0, m.ty - y0);
    cairo_set_matrix(cr, &cm);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    Painter(cr).run(source);
    cairo_destroy(cr);
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(surface);

    const unsigned char* base = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const bool transform = colorTransform && !colorTransform->isIdentity();
    const bool opaque = !target.transparent();
    bool any = false;
    // Looks for one pixel that is not fully transparent before the target is opened for writing.
    // If the surface has no data, the loop does not run and the blend below is skipped as well.
    for (int j = 0; j < h && base; ++j) {
        const auto* sp = reinterpret_cast<const std::uint32_t*>(base + static_cast<std::size_t>(j) * stride);
        for (int i = 0; i < w; ++i) {
            const std::uint32_t p = sp[i];
            const std::uint32_t a = p >> 24;
            if (a == 0) continue;
            any = true;
            break;
        }
        if (any) break;
    }
    if (any) {
        std::uint32_t* out = target.mutableData();
        const int tw = target.width();
        for (int j = 0; j < h; ++j) {
            const auto* sp = reinterpret_cast<const std::uint32_t*>(base + static_cast<std::size_t>(j) * stride);
            // The target's rows follow one another without gaps, tw pixels each, whereas the
            // surface's rows are spaced by a stride in bytes.
            std::uint32_t* dp = out + static_cast<std::size_t>(y0 + j) * tw + x0;
            for (int i = 0; i < w; ++i) {
                const std::uint32_t p = sp[i];
                const std::uint32_t a = p >> 24;
                if (a == 0) continue;
                std::uint32_t s = p;
                if (a != 255) {
                    // Cairo stores colours multiplied by alpha; this divides it out with rounding.
                    // Alpha 128 and stored value 64 give (16320 + 64) / 128 = 128. The minimum
                    // keeps the result within a byte.
                    auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
                    s = pixel::pack(a, un(pixel::redOf(p)), un(pixel::greenOf(p)), un(pixel::blueOf(p)));
                }
                // The transform works on straight colour, so it must follow the division above.
                if (transform) s = pixel::applyColorTransform(s, *colorTransform);
                std::uint32_t r = pixel::blend(dp[i], s, blendMode);
                // A target without transparency keeps alpha 255 whatever the blend returns.
                dp[i] = opaque ? (r | 0xFF000000u) : r;
            }
        }
    }
    cairo_surface_destroy(surface);
}

// [SECTION] bitmap-filled triangles

namespace {

// Texel index along one axis: wrapped into the bitmap when repeating, else
// held at its edges.
inline int texelIndex(int i, int size, bool repeat) {
    if (repeat) {
        // The remainder keeps the sign of i, so negative results are moved up by one size: with
        // size 4, index -1 becomes 3 and -4 becomes 0. The size must be above zero.
        i %= size;
        return i < 0 ? i + size : i;
    }
    return std::clamp(i, 0, size - 1);
}

// Bilinear sample at (u, v) in texel-centre space, premultiplied like the
// bitmap draw's, with the edge rule of the fill.
std::uint32_t sampleTexture(const BitmapData& tex, double u, double v, bool repeat, bool smooth) {
    const int w = tex.width(), h = tex.height();
    const std::uint32_t* px = tex.data();
    if (!smooth) {
        // Texel i covers the range from i up to i + 1, so 2.9 picks texel 2. The clamp comes
        // before the cast because a double outside int range must not be converted.
        const double fu = std::floor(u), fv = std::floor(v);
        const int iu = texelIndex(static_cast<int>(std::clamp(fu, -kTexCoordLimit, kTexCoordLimit)), w, repeat);
        const int iv = texelIndex(static_cast<int>(std::clamp(fv, -kTexCoordLimit, kTexCoordLimit)), h, repeat);
        return px[static_cast<std::size_t>(iv) * w + iu];
    }
    // The half shift puts texel centres on whole numbers. A u of 1.25 becomes 0.75, so texel 0
    // weighs 0.25 and texel 1 weighs 0.75.
    u = std::clamp(u - 0.5, -kTexCoordLimit, kTexCoordLimit);
    v = std::clamp(v - 0.5, -kTexCoordLimit, kTexCoordLimit);
    const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
    const double fx = u - x0, fy = v - y0;
    const int xa = texelIndex(x0, w, repeat), xb = texelIndex(x0 + 1, w, repeat);
    const int ya = texelIndex(y0, h, repeat), yb = texelIndex(y0 + 1, h, repeat);
    const std::uint32_t p00 = px[static_cast<std::size_t>(ya) * w + xa];
    const std::uint32_t p10 = px[static_cast<std::size_t>(ya) * w + xb];
    const std::uint32_t p01 = px[static_cast<std::size_t>(yb) * w + xa];
    const std::uint32_t p11 = px[static_cast<std::size_t>(yb) * w + xb];
    // In a flat area the texel is returned exactly, without the arithmetic or its rounding.
    if (p00 == p10 && p00 == p01 && p00 == p11) return p00;
    const double w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
    const double a00 = p00 >> 24, a10 = p10 >> 24, a01 = p01 >> 24, a11 = p11 >> 24;
    const double a = w00 * a00 + w10 * a10 + w01 * a01 + w11 * a11;
    // Leaves before the division by alpha in channel().
    if (a <= 0) return 0;
    // Each texel's colour counts in proportion to its alpha, so the hidden colour of transparent
    // texels does not tint an edge. Halfway between opaque red and a transparent texel, red stays
    // 255 and alpha becomes 128. The result is straight alpha again.
    auto channel = [&](int shift) {
        const double c = w00 * a00 * ((p00 >> shift) & 0xFF) + w10 * a10 * ((p10 >> shift) & 0xFF) +
                         w01 * a01 * ((p01 >> shift) & 0xFF) + w11 * a11 * ((p11 >> shift) & 0xFF);
        return std::min<std::uint32_t>(255, static_cast<std::uint32_t>(std::floor(c / a + 0.5)));
    };
    const std::uint32_t ai = std::min<std::uint32_t>(255, static_cast<std::uint32_t>(std::floor(a + 0.5)));
    return pixel::pack(ai, channel(16), channel(8), channel(0));
}

// Position in target pixels, after the matrix, and texture position in texels rather than in 0 to
// 1.
struct TriVertex {
    double x, y, u, v;
};

}  // namespace

// Tests each pixel centre in a triangle's box against its three edges and samples the bitmap where
// the centre is inside. Coverage is all or nothing, so edges are not antialiased.
void VectorRenderer::renderTriangles(BitmapData& target, const Graphics& source, const Matrix& m,
                                     const ColorTransform* colorTransform, BlendMode blendMode,
                                     const Rectangle* clipRect) {
    if (target.width() == 0 || target.height() == 0) return;
    if (!finite({m.a, m.b, m.c, m.d, m.tx, m.ty}) || m.a * m.d - m.b * m.c == 0) return;
    int cx0 = 0, cy0 = 0, cx1 = target.width(), cy1 = target.height();
    if (clipRect) {
        cx0 = std::max(cx0, centreEdge(clipRect->x));
        cy0 = std::max(cy0, centreEdge(clipRect->y));
        cx1 = std::min(cx1, centreEdge(clipRect->x + clipRect->width));
        cy1 = std::min(cy1, centreEdge(clipRect->y + clipRect->height));
    }
    if (cx1 <= cx0 || cy1 <= cy0) return;
    const Graphics::GpuList& gpu = source.gpu();
    const bool transform = colorTransform && !colorTransform->isIdentity();
    const bool opaque = !target.transparent();
    // Stays null until the first pixel is blended, so mutableData() is not called when no triangle
    // touches the target.
    std::uint32_t* out = nullptr;
    const int tw = target.width();

    for (const Graphics::GpuCommand& cmd : gpu.commands) {
        if (cmd.kind != Graphics::GpuKind::TRIANGLES || !cmd.bitmap) continue;
        const BitmapData& tex = *cmd.bitmap;
        if (tex.width() <= 0 || tex.height() <= 0) continue;
        const float* verts = gpu.vertexData.data() + cmd.firstFloat;
        // Takes whole triples only: seven indices draw two triangles and the last index is
        // ignored.
        for (std::size_t t = 0; t + 2 < cmd.indexCount; t += 3) {
            TriVertex p[3];
            bool usable = true;
            for (int k = 0; k < 3 && usable; ++k) {
                const std::uint32_t vi = gpu.indexData[cmd.firstIndex + t + k];
                // Indices count from the command's own first vertex. One out of range drops just
                // this triangle, before any vertex memory is read for it.
                usable = vi < cmd.vertexCount;
                if (!usable) break;
                // Each vertex is four floats: x, y, u, v.
                const float* vp = verts + 4 * static_cast<std::size_t>(vi);
                const GeomPoint q = m.transformPoint(vp[0], vp[1]);
                p[k] = {q.x, q.y, static_cast<double>(vp[2]) * tex.width(), static_cast<double>(vp[3]) * tex.height()};
            }
            if (usable) {
                // Twice the signed area. Zero means the corners lie on one line, and skipping it
                // also protects the division further down.
                double area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
                if (!std::isfinite(area) || area == 0) continue;
                if (area < 0) {
                    // Swapping whole vertices turns the winding round while each corner keeps its
                    // texture position. The corners (0, 0), (0, 10), (10, 0) give -100 and, once
                    // swapped, 100; the edge test relies on the positive sign.
                    std::swap(p[1], p[2]);
                    area = -area;
                }
                const double minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
                const double minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
                const int x0 = std::max(cx0, centreEdge(minX)), x1 = std::min(cx1, centreEdge(maxX) + 1);
                const int y0 = std::max(cy0, centreEdge(minY)), y1 = std::min(cy1, centreEdge(maxY) + 1);
                if (x1 <= x0 || y1 <= y0) continue;
                // Edge k runs from vertex k to vertex k + 1; its function is
                // positive inside. A centre exactly on an edge belongs to the
                // triangle only for a top or left edge.
                struct Edge {
                    double ax, ay, dx, dy;
                    bool topLeft;
                } edges[3];
                for (int k = 0; k < 3; ++k) {
                    const TriVertex& a = p[k];
                    const TriVertex& b = p[(k + 1) % 3];
                    const double dx = b.x - a.x, dy = b.y - a.y;
                    // With y pointing down and a positive area, a level edge running right is a
                    // top edge and one running up is a left edge. Two triangles of equal winding
                    // follow a shared edge in opposite directions, so a centre on it is drawn by
                    // exactly one: no gap and no double blending.
                    edges[k] = {a.x, a.y, dx, dy, (dy == 0 && dx > 0) || dy < 0};
                }
                const double inv = 1.0 / area;
                for (int py = y0; py < y1; ++py) {
                    const double sy = py + 0.5;
                    for (int px = x0; px < x1; ++px) {
                        const double sx = px + 0.5;
                        double e[3];
                        bool inside = true;
                        // Stops at the first edge that fails, leaving later entries of e unset;
                        // they are read only when all three edges pass.
                        for (int k = 0; k < 3 && inside; ++k) {
                            const Edge& g = edges[k];
                            e[k] = g.dx * (sy - g.ay) - g.dy * (sx - g.ax);
                            inside = e[k] > 0 || (e[k] == 0 && g.topLeft);
                        }
                        if (!inside) continue;
                        // e[1] weighs vertex 0 (the edge opposite it), and so on.
                        const double w0 = e[1] * inv, w1 = e[2] * inv, w2 = e[0] * inv;
                        // The three weights sum to 1. For corners (0, 0), (10, 0), (0, 10), the
                        // centre of pixel (2, 2) gets weights 0.5, 0.25 and 0.25.
                        const double u = w0 * p[0].u + w1 * p[1].u + w2 * p[2].u;
                        const double v = w0 * p[0].v + w1 * p[1].v + w2 * p[2].v;
                        std::uint32_t s = sampleTexture(tex, u, v, cmd.repeat, cmd.smooth);
                        // A transparent sample may be skipped only here: a colour transform could
                        // raise its alpha, and other blend modes are left to decide for
                        // themselves.
                        if ((s >> 24) == 0 && blendMode == BlendMode::NORMAL && !transform) continue;
                        if (transform) s = pixel::applyColorTransform(s, *colorTransform);
                        if (!out) out = target.mutableData();
                        std::uint32_t& d = out[static_cast<std::size_t>(py) * tw + px];
                        const std::uint32_t r = pixel::blend(d, s, blendMode);
                        d = opaque ? (r | 0xFF000000u) : r;
                    }
                }
            }
        }
    }
}

}  // namespace platform
