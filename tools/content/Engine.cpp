// The engine's own assets (flx/...): logo, default button, sounds, the
// toolkit skin, and the images the engine treats as built in.
#include <cmath>
#include <initializer_list>

#include "tools/content/Content.h"
#include "tools/content/Draw.h"
#include "tools/content/Synth.h"

namespace content {

namespace {

// The id already begins with flx/, so only assets/ is put in front for the contact sheet. The
// empty frame list marks a plain image, even for strips that hold several states.
void png(const std::string& id, const Canvas& k) {
    writeEngineAsset(id, pngBytes(k.surface()), "IMAGE");
    ctx().registry.addSheet(SheetEntry{"assets/" + id, {}});
}

// Takes the track by non-const reference because it is finished in place before its samples are
// read. The id is passed to the encoder as well, which derives the stream's serial number from it,
// so the same sound under the same id gives the same bytes.
void ogg(const std::string& id, Track& t) {
    t.finish(1.0);
    writeEngineAsset(id, oggBytes(t.samples(), kRate, id), "SOUND");
}

// A bevelled panel used by most skin pieces.
void panel(cairo_t* cr, double x, double y, double w, double h, Rgb face, Rgb edge, double r = 2) {
    // The half-pixel inset puts the one-pixel stroke on whole pixels: for x 0 and w 18 the edge
    // runs from 0.5 to 17.5 and fills columns 0 and 17. Without it the border would spread as a
    // pale line over two pixels.
    roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, r);
    setColor(cr, face);
    cairo_fill_preserve(cr);
    setColor(cr, edge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The highlight is drawn last, as a light strip just under the top edge, inset by 2 at both
    // ends to stay clear of the border. It is made from the face colour, so each panel gets a
    // matching tone.
    cairo_rectangle(cr, x + 2, y + 1.5, w - 4, 1);
    setColor(cr, shade(face, 1.3), 0.8);
    cairo_fill(cr);
}

// Builds one tall image with the states stacked downwards, in the order base, lighter, darker. Six
// frames of 18 by 18 make an 18 by 108 image.
void stacked(const std::string& id, int w, int h, int frames, bool toggle) {
    Canvas k(w, h * frames);
    for (int f = 0; f < frames; ++f) {
        const int state = f % 3;
        Rgb face = state == 0 ? hex(0xd8dce4) : state == 1 ? hex(0xf0f4ff) : hex(0xa8b0c0);
        // The second set of three repeats the same states, half blended with blue. In frame 4, for
        // instance, the red channel goes from 240 to 181, midway to 122.
        if (toggle && f >= 3) face = mix(face, hex(0x7ab0ff), 0.5);
        panel(k.cr(), 0, f * h, w, h, face, hex(0x404858), 3);
    }
    png(id, k);
}

void arrowButton(const std::string& id, int dir) {
    Canvas k(14, 42);
    for (int f = 0; f < 3; ++f) {
        panel(k.cr(), 0, f * 14, 14, 14, f == 0 ? hex(0xd8dce4) : f == 1 ? hex(0xf0f4ff) : hex(0xa8b0c0), hex(0x404858));
        // arrowPath drops any earlier path and only builds a new one, so the colour and the fill
        // have to follow it. The y centre f * 14 + 7 keeps the arrow in the middle of its own
        // 14-pixel frame.
        arrowPath(k.cr(), 7, f * 14 + 7, 9, dir);
        setColor(k.cr(), hex(0x303848));
        cairo_fill(k.cr());
    }
    png(id, k);
}

// Draws the toolkit's images one after another, each on a canvas of its own, so a piece can be
// changed or moved without touching the rest. The arrow numbers follow arrowPath: 0 left, 1 down,
// 2 up, 3 right.
void skin() {
    const std::string d = "flx/flx-ui/img/";
    stacked(d + "button.png", 18, 18, 3, false);
    stacked(d + "button_toggle.png", 18, 18, 6, true);
    stacked(d + "button_thin.png", 18, 18, 3, false);
    arrowButton(d + "button_arrow_left.png", 0);
    arrowButton(d + "button_arrow_down.png", 1);
    arrowButton(d + "button_arrow_up.png", 2);
    arrowButton(d + "button_arrow_right.png", 3);
    auto single = [&](const std::string& name, int w, int h, Rgb face, Rgb edge) {
        Canvas k(w, h);
        panel(k.cr(), 0, 0, w, h, face, edge);
        png(d + name, k);
    };
    single("chrome.png", 11, 11, hex(0xc8ccd4), hex(0x505868));
    single("chrome_light.png", 11, 11, hex(0xe8ecf4), hex(0x707888));
    // Face and edge are the same colour here, so the border disappears and just the highlight
    // strip remains.
    single("chrome_flat.png", 11, 11, hex(0xd0d4dc), hex(0xd0d4dc));
    single("chrome_inset.png", 11, 11, hex(0xa0a8b4), hex(0x303848));
    single("tab.png", 18, 18, hex(0x56688c), hex(0x303848));
    single("tab_back.png", 18, 18, hex(0x8890a4), hex(0x404858));
    {
        Canvas k(15, 15);
        cairo_rectangle(k.cr(), 0, 0, 15, 15);
        setColor(k.cr(), hex(0x404858));
        cairo_fill(k.cr());
        // Painting a 13 by 13 white square over the full dark one leaves an even border of one
        // pixel. Whole-pixel rectangles keep it sharp without the half-pixel inset that a stroke
        // needs.
        cairo_rectangle(k.cr(), 1, 1, 13, 13);
        setColor(k.cr(), hex(0xffffff));
        cairo_fill(k.cr());
        png(d + "box.png", k);
    }
    {
        // Nothing is drawn: a new canvas is transparent, and that is the wanted image.
        Canvas k(4, 4);
        png(d + "invis.png", k);
    }
    {
        Canvas k(4, 4);
        cairo_paint(k.cr());
        cairo_set_source_rgb(k.cr(), 0.6, 0.75, 1.0);
        cairo_paint(k.cr());
        png(d + "hilight.png", k);
    }
    {
        Canvas k(16, 16);
        panel(k.cr(), 0, 0, 16, 16, hex(0xffffff), hex(0x404858));
        png(d + "check_box.png", k);
    }
    {
        // Same 16 by 16 size as the check box above, so the mark lines up when both are placed at
        // one position.
        Canvas k(16, 16);
        cairo_move_to(k.cr(), 3, 8);
        cairo_line_to(k.cr(), 7, 12);
        cairo_line_to(k.cr(), 13, 3);
        setColor(k.cr(), hex(0x208030));
        cairo_set_line_width(k.cr(), 2.5);
        cairo_stroke(k.cr());
        png(d + "check_mark.png", k);
    }
    {
        Canvas k(16, 16);
        cairo_arc(k.cr(), 8, 8, 7, 0, 2 * M_PI);
        setColor(k.cr(), hex(0xffffff));
        cairo_fill_preserve(k.cr());
        setColor(k.cr(), hex(0x404858));
        cairo_set_line_width(k.cr(), 1);
        cairo_stroke(k.cr());
        png(d + "radio.png", k);
    }
    {
        Canvas k(16, 16);
        // Shares the centre (8, 8) and the canvas size with the radio ring, so the dot sits in its
        // middle when the two images are laid over each other.
        cairo_arc(k.cr(), 8, 8, 3.5, 0, 2 * M_PI);
        setColor(k.cr(), hex(0x303848));
        cairo_fill(k.cr());
        png(d + "radio_dot.png", k);
    }
    {
        Canvas k(10, 7);
        cairo_move_to(k.cr(), 0, 0);
        cairo_line_to(k.cr(), 10, 0);
        cairo_line_to(k.cr(), 5, 7);
        cairo_close_path(k.cr());
        setColor(k.cr(), hex(0x303848));
        cairo_fill(k.cr());
        png(d + "dropdown_mark.png", k);
    }
    for (int plus = 0; plus < 2; ++plus) {
        Canvas k(8, 8);
        cairo_rectangle(k.cr(), 0, 3, 8, 2);
        // The plus is the minus with an upright bar added to the same path. Both rectangles run in
        // the same direction, so under Cairo's default winding rule the shared square stays filled
        // instead of becoming a hole.
        if (plus) cairo_rectangle(k.cr(), 3, 0, 2, 8);
        setColor(k.cr(), hex(0x303848));
        cairo_fill(k.cr());
        png(d + (plus ? "plus_mark.png" : "minus_mark.png"), k);
    }
    {
        Canvas k(16, 16);
        for (int i = 0; i < 4; ++i) {
            // i % 2 picks the column and i / 2 the row, so the colours run left to right and then
            // down: i 2 lands at (0, 8).
            cairo_rectangle(k.cr(), (i % 2) * 8, (i / 2) * 8, 8, 8);
            const std::uint32_t c[4] = {0xff4040, 0x40c040, 0x4080ff, 0xffd040};
            setColor(k.cr(), hex(c[i]));
            cairo_fill(k.cr());
        }
        png(d + "swatch.png", k);
    }
    {
        // Four square frames: right, down, left, up; white on transparent.
        Canvas k(32, 8);
        // Lane numbers in frame order, as in arrowPath; they are turned into angles below.
        const int dirs[4] = {3, 1, 0, 2};
        for (int f = 0; f < 4; ++f) {
            cairo_save(k.cr());
            cairo_translate(k.cr(), f * 8 + 4, 4);
            static const double ang[4] = {0, M_PI / 2, M_PI, -M_PI / 2};
            // The triangle is drawn pointing right, so lane 3 needs no turn, lane 1 a quarter turn
            // clockwise, lane 0 a half turn and lane 2 a quarter turn back. In frame 1 the tip (4,
            // 0) becomes (0, 4) and points down. The translation before it makes each frame turn
            // about its own centre.
            cairo_rotate(k.cr(), ang[dirs[f] == 3 ? 0 : dirs[f] == 1 ? 1 : dirs[f] == 0 ? 2 : 3]);
            cairo_move_to(k.cr(), 4, 0);
            cairo_line_to(k.cr(), -4, -4);
            cairo_line_to(k.cr(), -4, 4);
            cairo_close_path(k.cr());
            cairo_set_source_rgb(k.cr(), 1, 1, 1);
            cairo_fill(k.cr());
            cairo_restore(k.cr());
        }
        png(d + "tooltip_arrow.png", k);
    }
    for (int big = 0; big < 2; ++big) {
        const int s = big ? 2 : 1;
        Canvas k(16 * s, 12 * s);
        // One set of coordinates serves both sizes. The scale also applies to the line width, so
        // the big version, 32 by 24, gets an outline two pixels thick.
        cairo_scale(k.cr(), s, s);
        cairo_move_to(k.cr(), 1, 4);
        cairo_line_to(k.cr(), 10, 4);
        cairo_line_to(k.cr(), 10, 1);
        cairo_line_to(k.cr(), 15, 6);
        cairo_line_to(k.cr(), 10, 11);
        cairo_line_to(k.cr(), 10, 8);
        cairo_line_to(k.cr(), 1, 8);
        cairo_close_path(k.cr());
        setColor(k.cr(), hex(0xffe0c0));
        cairo_fill_preserve(k.cr());
        setColor(k.cr(), hex(0x302018));
        cairo_set_line_width(k.cr(), 1);
        cairo_stroke(k.cr());
        png(d + (big ? "finger_big.png" : "finger_small.png"), k);
    }
}

// Makes the images outside the toolkit skin, each in its own block. The logo and the pad draw
// letters, so this job needs the mono font file to be in place.
void builtIns() {
    {
        Canvas k(64, 64);
        cairo_t* cr = k.cr();
        roundedRect(cr, 4, 4, 56, 56, 12);
        setColor(cr, hex(0x2a6aff));
        cairo_fill(cr);
        drawText(cr, "T", Font::Mono, 44, 32, 48, hex(0xffffff), 2, hex(0x102060));
        png("flx/images/logo/default.png", k);
    }
    {
        // Three 80 by 20 states stacked downwards with the same face colours as stacked() uses, so
        // a colour change there should be repeated here.
        Canvas k(80, 60);
        for (int f = 0; f < 3; ++f)
            panel(k.cr(), 0, f * 20, 80, 20, f == 0 ? hex(0xd8dce4) : f == 1 ? hex(0xf0f4ff) : hex(0xa8b0c0), hex(0x404858), 3);
        png("flx/images/ui/button.png", k);
    }
    {
        // Arrow pointer, tip at (0, 0).
        Canvas k(24, 32);
        cairo_t* cr = k.cr();
        cairo_move_to(cr, 0.5, 0.5);
        cairo_line_to(cr, 0.5, 24);
        cairo_line_to(cr, 6.5, 18.5);
        cairo_line_to(cr, 11, 29);
        cairo_line_to(cr, 15, 27);
        cairo_line_to(cr, 10.5, 17.5);
        cairo_line_to(cr, 18, 17.5);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 18, 28);
        cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.75, 0.8, 0.9);
        cairo_set_source(cr, g);
        // The path is kept so that the dark outline can follow it. The gradient may be released
        // before that stroke, because the context holds its own reference to its source.
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        png("flx/images/ui/cursor.png", k);
    }
    {
        Canvas k(256, 256);
        cairo_pattern_t* g = cairo_pattern_create_radial(128, 128, 0, 128, 128, 128);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.9);
        // The alpha reaches 0 at radius 128, exactly at the middle of each side. Cairo carries a
        // gradient's last stop outwards, so the corners stay transparent too.
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(k.cr(), g);
        cairo_paint(k.cr());
        cairo_pattern_destroy(g);
        png("flx/images/logo/light.png", k);
    }
    {
        Canvas k(640, 360);
        cairo_t* cr = k.cr();
        for (int c = 0; c < 4; ++c) {
            // c % 2 chooses left or right and c / 2 top or bottom, and dx and dy point inwards
            // from there. For c 3 the corner is (640, 360) and the triangle reaches to (560, 360)
            // and (640, 280).
            const double x = (c % 2) ? 640 : 0, y = (c / 2) ? 360 : 0;
            const double dx = (c % 2) ? -1 : 1, dy = (c / 2) ? -1 : 1;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + dx * 80, y);
            cairo_line_to(cr, x, y + dy * 80);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
            cairo_fill(cr);
        }
        png("flx/images/logo/corners.png", k);
    }
    {
        // 17 frames of 32x32: empty, a diamond growing from the centre, full.
        Canvas k(17 * 32, 32);
        // The pixels below are written directly to memory, so Cairo must first finish its own
        // drawing, and be told afterwards with mark_dirty that they have changed.
        cairo_surface_flush(k.surface());
        unsigned char* data = cairo_image_surface_get_data(k.surface());
        const int stride = cairo_image_surface_get_stride(k.surface());
        for (int f = 0; f < 17; ++f)
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    // The centre lies between pixels 15 and 16, and taking off 0.5 gives both
                    // distance 0; the outermost pixels get 15. The limit is 2 * (f - 1): frame 1
                    // lights the four middle pixels, and frame 15 allows 28, which still misses
                    // the corners at 30. That is why frame 16 is forced full and frame 0 stays
                    // empty.
                    const double a = std::fabs(x - 15.5) - 0.5, b = std::fabs(y - 15.5) - 0.5;
                    const bool on = f == 16 || (f >= 1 && a + b <= 2 * (f - 1));
                    reinterpret_cast<std::uint32_t*>(data + y * stride)[f * 32 + x] = on ? 0xffffffffu : 0u;
                }
        cairo_surface_mark_dirty(k.surface());
        png("flx/images/transitions/diamond.png", k);
    }
    {
        Canvas k(128, 128);
        unsigned char* data = cairo_image_surface_get_data(k.surface());
        const int stride = cairo_image_surface_get_stride(k.surface());
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // x + y reaches 254 in the last corner, so t runs from exactly 0 to exactly 1
                // along the diagonal.
                const double t = std::min(1.0, (x + y) / 254.0);
                // Eases both ends so that the ramp starts and stops gently. At t 0.5 the value is
                // still 0.5, which gives a grey of 128 after rounding, between 255 at the top left
                // and 0 at the bottom right.
                const double s = t * t * (3 - 2 * t);
                const std::uint32_t v = static_cast<std::uint32_t>(std::lround(255 * (1 - s)));
                // Alpha is always full, so the grey needs no premultiplying, which this surface
                // format would otherwise require.
                reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = 0xff000000u | (v << 16) | (v << 8) | v;
            }
        cairo_surface_mark_dirty(k.surface());
        png("flx/images/transitions/diagonal_gradient.png", k);
    }
    {
        // Virtual-input pad: four arrows and two buttons, packer description.
        Canvas k(264, 44);
        std::string txt;
        // The first four names must keep the lane order, since i is also passed to arrowPath as
        // the direction. Each entry owns the 44-pixel cell at i * 44, so "up" is described as "up
        // = 88 0 44 44", and the canvas width of 264 is six such cells.
        const char* names[6] = {"left", "down", "up", "right", "a", "b"};
        for (int i = 0; i < 6; ++i) {
            panel(k.cr(), i * 44, 0, 44, 44, hex(0x606878), hex(0x202028), 8);
            if (i < 4) {
                arrowPath(k.cr(), i * 44 + 22, 22, 26, i);
                setColor(k.cr(), hex(0xffffff));
                cairo_fill(k.cr());
            } else {
                drawText(k.cr(), i == 4 ? "A" : "B", Font::Mono, 26, i * 44 + 22, 31, hex(0xffffff));
            }
            txt += std::string(names[i]) + " = " + std::to_string(i * 44) + " 0 44 44\n";
        }
        png("flx/images/ui/virtual-input.png", k);
        writeEngineAsset("flx/images/ui/virtual-input.txt", txt, "TEXT");
    }
}

// The debugger's icons and cursors: tiny, so they are set pixel by pixel
// rather than drawn, which keeps every edge crisp at 1:1.
class PixelIcon {
public:
    // Keeps the pixel address and the row length for set(). Both belong to the member canvas and
    // are valid just as long as it lives, so nothing is freed separately.
    PixelIcon(int w, int h) : canvas_(w, h) {
        cairo_surface_flush(canvas_.surface());
        data_ = cairo_image_surface_get_data(canvas_.surface());
        stride_ = cairo_image_surface_get_stride(canvas_.surface());
    }
    int width() const { return canvas_.width(); }
    int height() const { return canvas_.height(); }
    void set(int x, int y) {
        // Points outside the icon are dropped silently, so a shape or text row that runs over the
        // edge is cut instead of writing past the buffer.
        if (x < 0 || y < 0 || x >= width() || y >= height()) return;
        reinterpret_cast<std::uint32_t*>(data_ + y * stride_)[x] = 0xffffffffu;
    }
    // Rows of '#' (set) and anything else (clear).
    void rows(std::initializer_list<const char*> lines) {
        // Pixels are only ever switched on, so rows can be laid over earlier set() calls without
        // erasing them. Fewer lines than the height leave the rest transparent.
        int y = 0;
        for (const char* line : lines) {
            for (int x = 0; line[x]; ++x)
                if (line[x] == '#') set(x, y);
            ++y;
        }
    }
    void write(const std::string& name) {
        // Direct writes bypass Cairo, so the surface has to be marked before it is encoded.
        cairo_surface_mark_dirty(canvas_.surface());
        png("flx/images/debugger/" + name + ".png", canvas_);
    }

private:
    Canvas canvas_;
    unsigned char* data_ = nullptr;
    int stride_ = 0;
};

// Each icon is made and written in its own block. Those with a regular shape are computed, the
// others are spelled out as rows of text.
void debuggerImages() {
    {
        // Resize grip: stripes parallel to the diagonal, lower-right half only.
        PixelIcon k(10, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (x + y >= 9 && (x + y - 9) % 3 == 0) k.set(x, y);
        k.write("windowHandle");
    }
    {
        PixelIcon k(8, 8);
        // The size is even, so the diagonals never share a pixel: row 3 sets columns 3 and 4, row
        // 4 the same two, which gives the cross a solid 2 by 2 middle.
        for (int i = 0; i < 8; ++i) {
            k.set(i, i);
            k.set(7 - i, i);
        }
        k.write("closeButton");
    }
    {
        PixelIcon k(11, 11);
        k.rows({"#..........",
                "##.........",
                "###........",
                "####.......",
                "#####......",
                "######.....",
                "#######....",
                "###........",
                "#.##.......",
                "...##......",
                "....##....."});
        k.write("interactive");
    }
    {
        PixelIcon k(11, 11);
        for (int i = 0; i < 11; ++i) {
            // An odd size of 11 has a true middle at 5, with five pixels on either side.
            k.set(5, i);
            k.set(i, 5);
        }
        k.write("cursorCross");
    }
    {
        // Four-way arrow: one arrowhead turned to each side around the cross.
        PixelIcon k(11, 11);
        const int head[][2] = {{5, 0}, {4, 1}, {5, 1}, {6, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}};
        for (const auto& p : head) {
            // The list holds the top head, and the next three lines turn it about the centre (5,
            // 5) by quarter turns. Its tip (5, 0) also lands on (10, 5), (5, 10) and (0, 5), so
            // changing the list changes all four heads alike.
            k.set(p[0], p[1]);
            k.set(10 - p[1], p[0]);
            k.set(10 - p[0], 10 - p[1]);
            k.set(p[1], 10 - p[0]);
        }
        for (int i = 0; i < 11; ++i) {
            k.set(5, i);
            k.set(i, 5);
        }
        k.write("moverTool");
    }
    {
        // A frame with a square handle on each corner.
        PixelIcon k(11, 11);
        // The sides stop at 3 and 7 because the corner handles take up 0 to 2 and 8 to 10. Rows
        // and columns 1 and 9 are the middle lines of those handles, so the frame meets them
        // centrally.
        for (int i = 3; i <= 7; ++i) {
            k.set(i, 1);
            k.set(i, 9);
            k.set(1, i);
            k.set(9, i);
        }
        for (int cy : {0, 8})
            for (int cx : {0, 8})
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 3; ++x) k.set(cx + x, cy + y);
        k.write("transformTool");
    }
    {
        // Thin cross with an open centre, so the pixel under it stays visible.
        PixelIcon k(11, 11);
        for (int i = 0; i < 11; ++i)
            if (i < 4 || i > 6) {
                k.set(5, i);
                k.set(i, 5);
            }
        k.write("transformCursorDefault");
    }
    {
        PixelIcon k(10, 10);
        k.rows({"...####.#.",
                "..#....##.",
                ".#....###.",
                "#.........",
                "#.........",
                "#.........",
                "#........#",
                ".#......#.",
                "..#....#..",
                "...####..."});
        k.write("transformCursorRotate");
    }
    {
        PixelIcon k(10, 10);
        k.rows({"..........",
                "..........",
                "..#....#..",
                ".##....##.",
                "##########",
                "##########",
                ".##....##.",
                "..#....#..",
                "..........",
                ".........."});
        k.write("transformCursorScaleX");
    }
    {
        PixelIcon k(10, 10);
        // The lower half is the upper half turned by 180 degrees, so an edit to one arrowhead
        // needs the matching edit in the other.
        k.rows({"....######",
                "........##",
                ".......#.#",
                "......#..#",
                ".....#...#",
                "#...#.....",
                "#..#......",
                "#.#.......",
                "##........",
                "######...."});
        k.write("transformCursorScaleXY");
    }
    {
        PixelIcon k(10, 10);
        // This is the ScaleX picture with rows and columns exchanged; change the two together to
        // keep the pair alike.
        k.rows({"....##....",
                "...####...",
                "..######..",
                "....##....",
                "....##....",
                "....##....",
                "....##....",
                "..######..",
                "...####...",
                "....##...."});
        k.write("transformCursorScaleY");
    }
}

void sounds() {
    {
        Track t(0.12);
        t.sweep(0, 0.1, 880, 880, 0.4);
        ogg("flx/sounds/beep.ogg", t);
    }
    {
        Track t(2.0);
        const int notes[4] = {72, 76, 79, 84};
        // The four starts are 0, 0.15, 0.3 and 0.45, so the last one plus 1.4 comes to 1.85 and
        // stays within the 2.0 given to the track. More notes or a wider step need a longer track.
        for (int i = 0; i < 4; ++i) t.bell(i * 0.15, 1.4, notes[i], 0.2);
        ogg("flx/sounds/flx.ogg", t);
    }
    {
        Track t(0.03);
        t.hat(0, 0.5, 9, 150);
        ogg("flx/sounds/type.ogg", t);
    }
}

}  // namespace

// The four jobs may run side by side: their canvases and tracks are local, and the registry they
// share has its own mutex. Files that belong together, such as the pad's image and its text, are
// written inside one job.
void addEngineJobs() {
    addJob("toolkit skin", skin);
    addJob("engine images", builtIns);
    addJob("engine sounds", sounds);
    addJob("debugger images", debuggerImages);
}

}  // namespace content
