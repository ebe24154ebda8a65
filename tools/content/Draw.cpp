/*
 * Turns drawing calls into finished images, from single shapes and text up to packed atlases with
 * a description file. A caller paints on a Canvas, hands it to Atlas::addDrawing, which copies the
 * pixels, and gives names to the returned index with addFrame. A write method then packs the
 * copies into one sheet, encodes it, writes the text that locates each frame and registers the
 * sheet in the shared context. Add drawings and frames before writing, because packing works on
 * what is there at that moment. The colour, font and path helpers work on the caller's Cairo
 * context and leave their settings in it, apart from arrowPath and blitScaled, which restore the
 * state they change.
 */
#include "tools/content/Draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/content/Content.h"

namespace content {

// Reads 0xRRGGBB and ignores the top byte. For example 0xff8000 gives red 1.0, green 128/255 or
// about 0.50, and blue 0.
Rgb hex(std::uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}

// Linear per channel: t 0 gives a and t 1 gives b. Nothing is clamped, so a t outside 0 to 1 runs
// past the two colours.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Up to 1 the channels are multiplied; above 1 the excess is the share of white mixed in. With k
// 1.3 a channel of 0.5 becomes 0.65, and from k 2 upwards the result is pure white.
Rgb shade(Rgb c, double k) {
    if (k <= 1.0) return {c.r * k, c.g * k, c.b * k};
    const double t = std::min(1.0, k - 1.0);
    return mix(c, {1, 1, 1}, t);
}

void setColor(cairo_t* cr, Rgb c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

Canvas::Canvas(int w, int h) : w_(std::max(1, w)), h_(std::max(1, h)) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_);
    cr_ = cairo_create(surface_);
    // Cairo reports a failed surface through the context made on it, and neither call returns
    // null, so this one check covers both. A new surface starts fully transparent.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot make a canvas");
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Returns a face that the per-thread cache keeps owning, so callers must not destroy it. The first
// use of a font on a thread opens the file, which therefore has to be in place under the root by
// then.
cairo_font_face_t* fontFace(Font f) {
    // FreeType faces are not shared between threads; each worker opens its own.
    thread_local FT_Library library = nullptr;
    thread_local cairo_font_face_t* faces[3] = {nullptr, nullptr, nullptr};
    const int i = static_cast<int>(f);
    if (faces[i]) return faces[i];
    if (!library && FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType init failed");
    // Indexed by the Font enum, so the order must stay Mono, Sans, Pixel. A new font also needs
    // both array sizes raised.
    static const char* const files[3] = {"assets/fonts/vcr.ttf", "assets/fonts/monsterrat.ttf",
                                         "assets/fonts/pixel.otf"};
    const std::string path = (ctx().root / files[i]).string();
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0)
        throw std::runtime_error("cannot open font " + path + " (the build copies it before generating)");
    // The Cairo face keeps using the FreeType face underneath, so that face has to stay open and
    // is not released here.
    faces[i] = cairo_ft_font_face_create_for_ft_face(face, 0);
    return faces[i];
}

void useFont(cairo_t* cr, Font f, double size) {
    cairo_set_font_face(cr, fontFace(f));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* opt = cairo_font_options_create();
    // Without hinting, outlines and advances scale evenly with the size instead of snapping to
    // whole pixels. The pixel font also loses antialiasing, which would blur its square edges.
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    if (f == Font::Pixel) cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, opt);
    cairo_font_options_destroy(opt);
}

double textWidth(cairo_t* cr, const std::string& text, Font f, double size) {
    useFont(cr, f, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    return ext.x_advance;
}

void drawText(cairo_t* cr, const std::string& text, Font f, double size, double cx, double baseline, Rgb fill,
              double outline, Rgb outlineColor, bool centred) {
    useFont(cr, f, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Centring uses the advance, not the inked width: an advance of 100 around cx 50 starts at 0.
    // When centred is false, cx is the left start.
    const double x = centred ? cx - ext.x_advance / 2 : cx;
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, text.c_str());
    if (outline > 0) {
        setColor(cr, outlineColor);
        // A stroke lies half inside the glyph edge, so twice the width leaves the requested
        // outline visible outside. The fill painted afterwards covers the inner half, which is why
        // the path is preserved.
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
}

// Only adds the shape to the current path; the caller fills or strokes it. The radius is cut to
// half the shorter side, so 10 by 4 with r 5 uses 2. The new sub-path prevents a stray line from
// an earlier point to the first arc.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void arrowPath(cairo_t* cr, double cx, double cy, double size, int dir) {
    // An arrow pointing up, rotated to its lane.
    static const double angles[4] = {-M_PI / 2, M_PI, 0, M_PI / 2};
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // With y running down, a positive angle turns clockwise, so -90 degrees swings the upward
    // arrow to the left. dir indexes the table unchecked and must be 0 to 3. The finished path
    // survives the restore below, because Cairo does not save paths with the state.
    cairo_rotate(cr, angles[dir]);
    const double s = size / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -s);
    cairo_line_to(cr, s, 0.05 * s);
    cairo_line_to(cr, 0.42 * s, 0.05 * s);
    cairo_line_to(cr, 0.42 * s, s);
    cairo_line_to(cr, -0.42 * s, s);
    cairo_line_to(cr, -0.42 * s, 0.05 * s);
    cairo_line_to(cr, -s, 0.05 * s);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void blitScaled(cairo_t* cr, cairo_surface_t* src, double x, double y, double scale) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, src, 0, 0);
    // The filter belongs to the pattern that the line above created, so it must be set after it.
    // The default filter would smear the enlarged pixels.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

Atlas::~Atlas() {
    for (auto& d : drawings_) cairo_surface_destroy(d.surface);
}

// Copies the canvas, or its visible block, so the canvas may be reused or destroyed afterwards. If
// a 100 by 100 canvas is visible only at x 10 to 29 and y 20 to 59, the copy is 20 by 40 with
// offset (10, 20), and fw and fh stay 100.
int Atlas::addDrawing(const Canvas& canvas, bool trim) {
    cairo_surface_t* s = canvas.surface();
    cairo_surface_flush(s);
    const int w = canvas.width(), h = canvas.height();
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int x0 = 0, y0 = 0, x1 = w - 1, y1 = h - 1;
    if (trim) {
        // The box starts inside out, so the first visible pixel sets all four sides, and x1 still
        // below 0 afterwards means that none was found. A pixel counts as visible with any alpha
        // above 0, held in the top byte.
        x0 = w;
        y0 = h;
        x1 = -1;
        y1 = -1;
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            for (int x = 0; x < w; ++x) {
                if (row[x] >> 24) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
            }
        }
        if (x1 < 0) x0 = y0 = x1 = y1 = 0;  // empty frame: keep one pixel
    }
    Drawing d;
    d.fw = w;
    d.fh = h;
    d.ox = x0;
    d.oy = y0;
    d.trimmed = trim && !(x0 == 0 && y0 == 0 && x1 == w - 1 && y1 == h - 1);
    const int tw = x1 - x0 + 1, th = y1 - y0 + 1;
    d.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tw, th);
    cairo_t* cr = cairo_create(d.surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, s, -x0, -y0);
    cairo_paint(cr);
    cairo_destroy(cr);
    drawings_.push_back(d);
    return static_cast<int>(drawings_.size()) - 1;
}

// The index must be one that addDrawing returned; it is not checked. Frames are described in the
// order they are added.
void Atlas::addFrame(const std::string& name, int drawing) { frames_.push_back(Frame{name, drawing}); }

cairo_surface_t* Atlas::pack() {
    // Shelf packing, tallest first; ties keep insertion order so output is stable.
    std::vector<int> order(drawings_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    int widest = 1;
    // With the padding included, even the narrowest width tried holds the widest drawing, so an
    // empty shelf can take any drawing.
    for (auto& d : drawings_) widest = std::max(widest, cairo_image_surface_get_width(d.surface) + padding_);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return cairo_image_surface_get_height(drawings_[a].surface) >
               cairo_image_surface_get_height(drawings_[b].surface);
    });
    // Places every drawing on shelves of width sheetW; answers the sheet's
    // used width and height.
    auto shelve = [&](int sheetW, bool place) {
        int x = 0, y = 0, shelf = 0, usedW = 1;
        for (int i : order) {
            Drawing& d = drawings_[i];
            const int w = cairo_image_surface_get_width(d.surface);
            const int h = cairo_image_surface_get_height(d.surface);
            if (x + w > sheetW) {
                x = 0;
                y += shelf + padding_;
                shelf = 0;
            }
            if (place) {
                d.x = x;
                d.y = y;
            }
            // Padding falls between neighbours but not at the right edge: widths 30 and 20 with
            // padding 2 sit at 0 and 32 and use 52.
            usedW = std::max(usedW, x + w);
            x += w + padding_;
            shelf = std::max(shelf, h);
        }
        return std::pair<int, int>{usedW, std::max(1, y + shelf)};
    };
    // The shelf width whose sheet has the fewest pixels (every sheet is
    // decoded, uploaded and held whole), sides within 4096 where any fits;
    // the narrowest of equal ones.
    constexpr int kSide = 4096;
    const int widestShelf = std::max(widest, kSide);
    int bestW = widestShelf;
    double bestArea = 0;
    bool bestFits = false;
    for (int sheetW = widest; sheetW <= widestShelf; ++sheetW) {
        const auto [w, h] = shelve(sheetW, false);
        const bool fits = w <= kSide && h <= kSide;
        const double area = double(w) * h;
        // A sheet within the limit beats one outside it whatever the area; between equals the
        // smaller area wins, and the strict comparison keeps the narrower width on a tie. If a
        // drawing is wider than the limit, the loop tries just that one width.
        if (sheetW == widest || (fits && !bestFits) || (fits == bestFits && area < bestArea)) {
            bestW = sheetW;
            bestArea = area;
            bestFits = fits;
        }
    }
    const auto [usedW, sheetH] = shelve(bestW, true);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, usedW, sheetH);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (auto& d : drawings_) {
        cairo_set_source_surface(cr, d.surface, d.x, d.y);
        // The SOURCE operator also replaces pixels with transparency, so painting without this
        // rectangle would wipe the drawings already placed.
        cairo_rectangle(cr, d.x, d.y, cairo_image_surface_get_width(d.surface),
                        cairo_image_surface_get_height(d.surface));
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return sheet;
}

static std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

void Atlas::writeSparrow(const std::string& library, const std::string& key) {
    cairo_surface_t* sheet = pack();
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole key.
    const std::string base = key.substr(key.find_last_of('/') + 1);
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" +
                      xmlEscape(base) + ".png\">\n";
    SheetEntry entry{libraryPath(library, "images/" + key + ".png"), {}};
    for (auto& f : frames_) {
        const Drawing& d = drawings_[f.drawing];
        const int w = cairo_image_surface_get_width(d.surface);
        const int h = cairo_image_surface_get_height(d.surface);
        xml += "\t<SubTexture name=\"" + xmlEscape(f.name) + "\" x=\"" + std::to_string(d.x) + "\" y=\"" +
               std::to_string(d.y) + "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
        if (d.trimmed) {
            // The offsets are negated because they place the full frame relative to the cut block:
            // a block that began at (10, 20) is written as frameX -10 and frameY -20.
            xml += " frameX=\"" + std::to_string(-d.ox) + "\" frameY=\"" + std::to_string(-d.oy) +
                   "\" frameWidth=\"" + std::to_string(d.fw) + "\" frameHeight=\"" + std::to_string(d.fh) + "\"";
        }
        xml += "/>\n";
        entry.frames.push_back(SheetFrame{f.name, d.x, d.y, w, h});
    }
    xml += "</TextureAtlas>\n";
    writeAsset(library, "images/" + key + ".png", pngBytes(sheet), "IMAGE");
    writeAsset(library, "images/" + key + ".xml", xml, "TEXT");
    ctx().registry.addSheet(std::move(entry));
    cairo_surface_destroy(sheet);
}

// The line format has room for the rectangle alone, so a drawing whose place inside its frame
// matters must be added with trim off.
void Atlas::writePacker(const std::string& library, const std::string& key) {
    cairo_surface_t* sheet = pack();
    std::string txt;
    SheetEntry entry{libraryPath(library, "images/" + key + ".png"), {}};
    for (auto& f : frames_) {
        const Drawing& d = drawings_[f.drawing];
        const int w = cairo_image_surface_get_width(d.surface);
        const int h = cairo_image_surface_get_height(d.surface);
        txt += f.name + " = " + std::to_string(d.x) + " " + std::to_string(d.y) + " " + std::to_string(w) + " " +
               std::to_string(h) + "\n";
        entry.frames.push_back(SheetFrame{f.name, d.x, d.y, w, h});
    }
    writeAsset(library, "images/" + key + ".png", pngBytes(sheet), "IMAGE");
    writeAsset(library, "images/" + key + ".txt", txt, "TEXT");
    ctx().registry.addSheet(std::move(entry));
    cairo_surface_destroy(sheet);
}

}  // namespace content
