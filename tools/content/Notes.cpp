// The note skin: arrows, hold pieces and ends, receptors with their press and
// confirm frames, and the small pixel-art skin of the school week.
#include <cmath>

#include "tools/content/Content.h"
#include "tools/content/Draw.h"

namespace content {

namespace {

// Draws two sets of note graphics, a smooth one packed into an atlas and a tiny one laid out as
// fixed grids in two PNG images. Everything is driven by the lane number, 0 to 3 for left, down,
// up and right, which indexes the tables of colours and names and also gives arrowPath its
// direction; the tables must therefore keep the same order. The arrow helper paints the arrows of
// both sets, while hold pieces and ends are drawn directly from rectangles and curves.
const std::uint32_t kLaneColor[4] = {0xc24b99, 0x00c8f0, 0x12d805, 0xf9393f};
const char* const kColorName[4] = {"purple", "blue", "green", "red"};
const char* const kLaneName[4] = {"left", "down", "up", "right"};
const char* const kArrowName[4] = {"arrowLEFT", "arrowDOWN", "arrowUP", "arrowRIGHT"};

std::string num(const std::string& base, int i) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d", i);
    return base + b;
}

// Paints the outline first and the fill over it.
void arrow(cairo_t* cr, double cx, double cy, double size, int lane, Rgb fill, Rgb line, double lw) {
    arrowPath(cr, cx, cy, size, lane);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, line);
    // A stroke is centred on the path and the fill then hides its inner half, so twice the width
    // leaves lw visible outside the arrow.
    cairo_set_line_width(cr, lw * 2);
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_fill(cr);
    // Highlight on the upper half.
    arrowPath(cr, cx, cy - size * 0.04, size * 0.62, lane);
    setColor(cr, shade(fill, 1.35), 0.55);
    cairo_fill(cr);
}

}  // namespace

void addNoteJobs() {
    addJob("NOTE_assets", []() {
        Atlas a;
        const int S = 156;
        for (int lane = 0; lane < 4; ++lane) {
            const Rgb c = hex(kLaneColor[lane]);
            {
                Canvas k(S, S);
                arrow(k.cr(), S / 2.0, S / 2.0, S * 0.86, lane, c, hex(0x1a1420), 5);
                a.addFrame(num(kColorName[lane], 0), a.addDrawing(k));
            }
            {
                Canvas k(50, 44);
                // The bar fills the full height of the canvas, so pieces placed one below another
                // join without a gap.
                cairo_rectangle(k.cr(), 5, 0, 40, 44);
                setColor(k.cr(), c, 0.9);
                cairo_fill(k.cr());
                cairo_rectangle(k.cr(), 12, 0, 10, 44);
                setColor(k.cr(), shade(c, 1.4), 0.6);
                cairo_fill(k.cr());
                a.addFrame(std::string(kColorName[lane]) + " hold piece0000", a.addDrawing(k, false));
            }
            {
                Canvas k(50, 64);
                cairo_t* cr = k.cr();
                // The end starts at the top edge with the same 5 to 45 width as the hold piece, so
                // it continues the bar. The curve rounds it off at a depth of about 53 of the 64
                // pixels.
                cairo_move_to(cr, 5, 0);
                cairo_line_to(cr, 45, 0);
                cairo_line_to(cr, 45, 40);
                cairo_curve_to(cr, 45, 58, 5, 58, 5, 40);
                cairo_close_path(cr);
                setColor(cr, c, 0.9);
                cairo_fill(cr);
                // Lane 0 departs from the pattern in spelling and word order: pruple end hold0000,
                // against blue hold end0000 for lane 1.
                const std::string end = lane == 0 ? "pruple end hold" : std::string(kColorName[lane]) + " hold end";
                a.addFrame(end + "0000", a.addDrawing(k));
            }
        }
        for (int lane = 0; lane < 4; ++lane) {
            const Rgb c = hex(kLaneColor[lane]);
            {
                Canvas k(S, S);
                arrow(k.cr(), S / 2.0, S / 2.0, S * 0.86, lane, hex(0x87a3ad), hex(0x101418), 5);
                a.addFrame(num(kArrowName[lane], 0), a.addDrawing(k));
            }
            for (int f = 0; f < 4; ++f) {
                Canvas k(S, S);
                // The pressed arrow starts at 74% of S and grows to 83%, staying smaller than the
                // resting arrow at 86%.
                const double size = S * (0.74 + 0.03 * f);
                arrow(k.cr(), S / 2.0, S / 2.0, size, lane, mix(c, hex(0x87a3ad), 0.45), hex(0x101418), 5);
                a.addFrame(num(std::string(kLaneName[lane]) + " press", f), a.addDrawing(k));
            }
            for (int f = 0; f < 4; ++f) {
                // Larger than S to leave room for the glow, which fades to nothing at a radius of
                // 115, exactly the canvas edge.
                const int C = 230;
                Canvas k(C, C);
                cairo_t* cr = k.cr();
                cairo_pattern_t* glow = cairo_pattern_create_radial(C / 2.0, C / 2.0, S * 0.3, C / 2.0, C / 2.0, C / 2.0);
                // The glow weakens over the four frames, from 0.7 to 0.34 at its centre, while the
                // arrow shrinks from 92% to 86% of S.
                cairo_pattern_add_color_stop_rgba(glow, 0, c.r, c.g, c.b, 0.7 - 0.12 * f);
                cairo_pattern_add_color_stop_rgba(glow, 1, c.r, c.g, c.b, 0);
                cairo_set_source(cr, glow);
                cairo_paint(cr);
                cairo_pattern_destroy(glow);
                arrow(cr, C / 2.0, C / 2.0, S * (0.92 - 0.02 * f), lane, shade(c, 1.25), hex(0xffffff), 4);
                a.addFrame(num(std::string(kLaneName[lane]) + " confirm", f), a.addDrawing(k, false));
            }
        }
        a.writeSparrow("shared", "NOTE_assets");
    });
    addJob("pixel notes", []() {
        // 17x17 grid, four columns: static, heads, pressed, confirm rows.
        Canvas k(17 * 4, 17 * 5);
        cairo_t* cr = k.cr();
        // Without antialiasing each pixel is either painted or not, which keeps the edges hard at
        // this small size.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        for (int row = 0; row < 5; ++row)
            for (int lane = 0; lane < 4; ++lane) {
                const Rgb c = hex(kLaneColor[lane]);
                // Rows from the top: grey, lane colour, a blend of both, then two confirm rows
                // brightened by 1.4 and 1.2. The blended row also uses a smaller arrow, and the
                // confirm rows a white outline.
                Rgb fill = row == 0 ? hex(0x87a3ad) : row == 1 ? c : row == 2 ? mix(c, hex(0x87a3ad), 0.5) : shade(c, row == 3 ? 1.4 : 1.2);
                const double size = row == 2 ? 11 : 14;
                arrow(cr, lane * 17 + 8.5, row * 17 + 8.5, size, lane, fill, row >= 3 ? hex(0xffffff) : hex(0x202028), 0.6);
            }
        writePng("shared", "images/weeb/pixelUI/arrows-pixels.png", k.surface());
        // Cells of 7 by 6 pixels, one column per lane: hold pieces in the upper row, ends in the
        // lower.
        Canvas e(7 * 4, 6 * 2);
        cairo_t* ce = e.cr();
        cairo_set_antialias(ce, CAIRO_ANTIALIAS_NONE);
        for (int lane = 0; lane < 4; ++lane) {
            const Rgb c = hex(kLaneColor[lane]);
            cairo_rectangle(ce, lane * 7 + 1, 0, 5, 6);
            setColor(ce, c);
            cairo_fill(ce);
            // The end is 5 pixels wide for four rows and 3 wide for one, which suggests a rounded
            // tip; the last row stays empty. Both rectangles go into one path and use the colour
            // set above, which outlasts the first fill.
            cairo_rectangle(ce, lane * 7 + 1, 6, 5, 4);
            cairo_rectangle(ce, lane * 7 + 2, 10, 3, 1);
            cairo_fill(ce);
        }
        writePng("shared", "images/weeb/pixelUI/arrowEnds.png", e.surface());
    });
}

}  // namespace content
