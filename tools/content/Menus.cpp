// Menu art: the sprite font, the title screen, the main, story and free-play
// menus, the pause screen and the health-icon grid. All default library.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>

#include "tools/content/Characters.h"
#include "tools/content/Content.h"
#include "tools/content/Draw.h"
#include "tools/content/Figure.h"

namespace content {

namespace {

// Renders menu art with cairo and writes it out as sprite atlases or single PNG images. The
// drawing functions share one pattern: draw on a Canvas, hand it to an Atlas as a drawing, bind
// one or more numbered frame names to that drawing, then write the atlas once its frames are in.
// The story menu takes an extra path: it renders its poses once to measure how far they reach from
// the feet, derives a position and height from that, and only then draws the final frames. The
// functions share constants and helpers but no changing state, and addMenuJobs registers them as
// separate jobs.
std::string num(const std::string& base, int i) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d", i);
    return base + b;
}

// The story menu's three slots and the per-character settings it applies
// on top (draw offset, size factor, art facing the other way); a character
// shows in the slot its week gives it: opponents left, the player in the
// middle, the girlfriend right.
struct MenuSlot {
    // Top left corner of the unscaled frame in window pixels; scaling then happens about the
    // frame's middle, not about this corner.
    double x, y, scale;
    bool flipped;
};
// Combined with a slot in placeInSlot: the offsets are subtracted from the slot's position, the
// scale multiplies the slot's scale, and the two flipped flags cancel out when both are set.
struct MenuSetting {
    const char* who;
    double offX, offY, scale;
    bool flipped;
};
constexpr MenuSlot kLeftSlot{0, 100, 0.5, false}, kMiddleSlot{450, 25, 0.9, true}, kRightSlot{850, 100, 0.5, true};
// Looked up by exact name. A character without an entry gets no offset, a scale of 1 and no flip.
constexpr MenuSetting kMenuSettings[] = {
    {"bf", 0, -20, 1.0, true},      {"gf", 50, 80, 1.5, true},      {"dad", -15, 130, 1.0, false},
    {"vantordead", -15, 60, 1.0, false}, {"spooky", 20, 30, 1.0, false}, {"pico", 0, 0, 1.0, true},
    {"mom", -30, 140, 0.85, false}, {"parents-christmas", 100, 130, 1.8, false}, {"senpai", -40, -45, 1.4, false},
};
// The yellow band the figures stand in, with a little air.
constexpr double kBandTop = 56 + 14, kBandFeet = 456 - 14, kWindowW = 1280;

// Distances from the feet to the farthest painted pixel on each side, in frame pixels. They are
// positive in all four directions, so the union of two poses is a plain maximum and a fresh value
// of zeros is a valid start.
struct MenuReach {
    double left = 0, right = 0, top = 0, bottom = 0;
    void add(const MenuReach& o) {
        left = std::max(left, o.left);
        right = std::max(right, o.right);
        top = std::max(top, o.top);
        bottom = std::max(bottom, o.bottom);
    }
};

// Finds the real reach of a pose by drawing it and scanning for painted pixels. figureExtent only
// sizes the scratch canvas, so it must be generous: anything drawn beyond the canvas is cut off
// and not counted.
MenuReach measureMenuPose(const FigureStyle& s, const Pose& p) {
    const Extent e = figureExtent(s);
    // The feet sit far enough from the left and top edges to hold the extent plus 8 pixels of air.
    // They are whole numbers so that distances to pixel columns and rows come out exact.
    const int fx = static_cast<int>(std::ceil(-e.left)) + 8, fy = static_cast<int>(std::ceil(-e.top)) + 8;
    // Below the feet there is room for a fifth of the figure's height, plus the same air.
    Canvas k(fx + static_cast<int>(std::ceil(e.right)) + 8, fy + static_cast<int>(std::ceil(s.height * 0.2)) + 8);
    drawFigure(k.cr(), s, p, fx, fy);
    // Cairo requires a flush before the pixels are read directly, or pending drawing may be absent
    // from them.
    cairo_surface_flush(k.surface());
    const unsigned char* data = cairo_image_surface_get_data(k.surface());
    const int stride = cairo_image_surface_get_stride(k.surface());
    MenuReach r;
    for (int y = 0; y < k.height(); ++y) {
        // Rows are stepped by the stride in bytes, which can be larger than the width times four.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < k.width(); ++x)
            if (row[x] >> 24) {
                // A pixel covers x to x + 1, so the left and top distances use its near edge and
                // the right and bottom ones its far edge. With the feet at 100, a pixel at 90
                // reaches 10 left and one at 109 reaches 10 right.
                r.left = std::max(r.left, double(fx - x));
                r.right = std::max(r.right, double(x + 1 - fx));
                r.top = std::max(r.top, double(fy - y));
                r.bottom = std::max(r.bottom, double(y + 1 - fy));
            }
    }
    return r;
}

// Result of placeInSlot: feet position inside the atlas frame, and the figure height to draw with
// after any shrinking.
struct MenuPlace {
    double feetX, feetY, height;
};

// Puts the feet where the slot shows them on the band's floor, in the middle
// of the slot's share of the window, and shrinks a figure that would reach
// out of the band or out of its frame.
MenuPlace placeInSlot(const std::string& who, const MenuReach& r, double height, int frameW, int frameH) {
    // The slot is chosen by name prefix, so names that begin with bf or gf share the middle or
    // right slot; other names go left.
    const MenuSlot& slot = who.rfind("bf", 0) == 0 ? kMiddleSlot : who.rfind("gf", 0) == 0 ? kRightSlot : kLeftSlot;
    MenuSetting set{who.c_str(), 0, 0, 1, false};
    for (const MenuSetting& m : kMenuSettings)
        if (who == m.who) set = m;
    const double sc = slot.scale * set.scale;
    // Two flips undo each other: bf has the flag set in both its slot and its setting and is shown
    // unmirrored.
    const bool flip = set.flipped != slot.flipped;
    const double ox = frameW / 2.0, oy = frameH / 2.0;
    // Screen = slot - offset + origin + (frame - origin) * scale, mirrored
    // about the frame's middle when flipped.
    const double left = slot.x - set.offX;
    // Window x the feet should stand at. The slot is recognised by its x, which works because the
    // three slots have different values.
    const double wantX = slot.x == kMiddleSlot.x ? kWindowW / 2 : slot.x == kRightSlot.x ? 1075 : 215;
    // The screen formula solved for the frame's y. For bf the scale is 0.9 and this gives 360 +
    // (442 - 25 - 20 - 360) / 0.9, about 401.
    const double feetY = oy + (kBandFeet - slot.y + set.offY - oy) / sc;
    double q = 1;
    // q is the shrink factor. Each limit can only lower it, so a figure is never enlarged. This
    // one keeps the top of the figure 4 pixels inside the frame; the feet stay where they are,
    // because shrinking works towards them.
    q = std::min(q, (feetY - 4) / r.top);
    // The band is measured in window pixels, so the reach is multiplied by the scale first. At 0.9
    // the 372 pixel band allows a reach of about 413 frame pixels.
    q = std::min(q, (kBandFeet - kBandTop) / (r.top * sc));
    // The larger side counts for both, which keeps the figure inside its limits whether or not the
    // frame is mirrored.
    const double half = std::max(r.left, r.right);
    // Room below the feet, for parts drawn lower than the floor line. The minimum of 1 avoids a
    // division by zero when nothing is painted there.
    q = std::min(q, (frameH - 4 - feetY) / std::max(1.0, r.bottom));
    // Inside the frame first, then as near the slot's middle as it allows;
    // never past the window's edges.
    double feetX = flip ? ox - (wantX - left - ox) / sc : ox + (wantX - left - ox) / sc;
    // This has to come before the clamp: it makes the figure at most frameW - 8 wide, so the
    // clamp's lower bound does not pass its upper one.
    q = std::min(q, (frameW - 8) / (2 * half));
    // The wanted spot can lie outside the frame. For dad it is 408 + (215 - 15 - 408) / 0.5 = -8,
    // so the feet move right until the figure's half width fits with 4 pixels to spare.
    feetX = std::clamp(feetX, 4 + q * half, frameW - 4 - q * half);
    // Maps the clamped position back to the window, to see where the feet really end up.
    const double screenX = flip ? left + ox - (feetX - ox) * sc : left + ox + (feetX - ox) * sc;
    // Signed overshoot in window pixels: positive past the right edge, negative past the left,
    // zero when the figure fits with a 4 pixel margin.
    const double spill = std::max(0.0, screenX + q * half * sc - (kWindowW - 4)) - std::max(0.0, 4 - (screenX - q * half * sc));
    // Converts the overshoot to frame pixels and moves against it. In a mirrored frame a larger x
    // lies further left on screen, hence the opposite sign.
    feetX += (flip ? 1 : -1) * spill / sc;
    return {std::round(feetX), std::round(feetY), height * q};
}

// A word drawn big and outlined, in a few wobbling frames.
void wordFrames(Atlas& a, const std::string& prefix, const std::string& text, int frames, Rgb fill, Rgb outline,
                double size, double wobble = 2.0) {
    // Text can only be measured through a context, so a tiny canvas serves for that before the
    // real one can be sized.
    Canvas probe(8, 8);
    const int w = static_cast<int>(textWidth(probe.cr(), text, Font::Mono, size) + size * 0.6);
    const int h = static_cast<int>(size * 1.4);
    for (int f = 0; f < frames; ++f) {
        Canvas k(w, h);
        // Even frames sit half the wobble lower and odd ones half higher, so the default of 2
        // moves the word by 2 pixels in all. A wobble of 0 keeps it still.
        const double dy = (f % 2 ? -wobble : wobble) * 0.5;
        drawText(k.cr(), text, Font::Mono, size, w / 2.0, h * 0.75 + dy, fill, size * 0.09, outline);
        a.addFrame(num(prefix, f), a.addDrawing(k, false));
    }
}

void alphabet() {
    Atlas a;
    // The neutral glyph comes first: typed symbols without a builder show it.
    {
        Canvas k(40, 110);
        cairo_rectangle(k.cr(), 6, 60, 28, 8);
        setColor(k.cr(), hex(0x202020));
        cairo_fill(k.cr());
        a.addFrame("dash0000", a.addDrawing(k));
    }
    // Draws three frames of one character that differ by a small sideways jitter. The baseline
    // only matters for plain glyphs; bold ones derive theirs from the size.
    auto glyph = [&](const std::string& prefix, const std::string& ch, bool bold, int baseline, double size) {
        for (int f = 0; f < 3; ++f) {
            Canvas probe(8, 8);
            const Font font = bold ? Font::Mono : Font::Sans;
            const double w = textWidth(probe.cr(), ch, font, size) + size * 0.35;
            // Plain glyphs share a fixed height of 110 so that one baseline means the same in all
            // of them; bold ones grow with the size.
            Canvas k(static_cast<int>(w), bold ? static_cast<int>(size * 1.2) : 110);
            // Gives -1.2, 0 and 1.2 pixels over the three frames; plain glyphs use half of that.
            const double jitter = (f - 1) * 1.2;
            if (bold) {
                drawText(k.cr(), ch, font, size, w / 2 + jitter, size * 0.95, hex(0xffffff), size * 0.1, hex(0x101010));
            } else {
                drawText(k.cr(), ch, font, size, w / 2 + jitter * 0.5, baseline, hex(0x111111), 0);
            }
            // Plain glyphs keep their bottom on the line: trim only the sides.
            a.addFrame(num(prefix, f), a.addDrawing(k, bold));
        }
    };
    for (char c = 'A'; c <= 'Z'; ++c) glyph(std::string(1, c) + " bold", std::string(1, c), true, 0, 64);
    // In the bold set the symbol itself is the name, while the plain punctuation below is named in
    // words.
    for (const char* s : {"!", "?", ".", "'", ",", ":", ";", "(", ")", "#", "$", "%", "&", "*", "+", "<", ">",
                          "=", "@", "[", "]", "^", "_", "|", "~", "-"})
        glyph(std::string(s) + " bold", s, true, 0, 64);
    for (char c = 'a'; c <= 'z'; ++c) glyph(std::string(1, c) + " lowercase", std::string(1, c), false, 96, 80);
    for (char c = 'A'; c <= 'Z'; ++c) glyph(std::string(1, c) + " capital", std::string(1, c), false, 104, 80);
    // A digit's prefix is the digit alone, so its frame names run together with the counter: the
    // third frame of 7 is 70002.
    for (char c = '0'; c <= '9'; ++c) glyph(std::string(1, c), std::string(1, c), false, 104, 80);
    glyph("exclamation point", "!", false, 104, 80);
    glyph("apostraphie", "'", false, 104, 80);
    glyph("period", ".", false, 104, 80);
    glyph("question mark", "?", false, 104, 80);
    a.writeSparrow("default", "alphabet");
}

void title() {
    {
        // The sprite stands at (-150, -100) and draws over the dancing figure,
        // so the sign sits in the frame's lower right: on screen it fills the
        // upper left quarter and leaves the right half to the figure.
        Atlas a;
        for (int f = 0; f < 14; ++f) {
            Canvas k(900, 560);
            cairo_t* cr = k.cr();
            // The sign starts at 95% size and grows to full size by frame 5, then holds it for the
            // rest of the frames.
            const double s = 1.0 - 0.05 * std::max(0.0, 1.0 - f / 5.0);
            // Moves the origin to the sign's centre, so the scale pulses about the middle and the
            // coordinates below are relative to it.
            cairo_translate(cr, 150 + 320, 100 + 215);
            cairo_scale(cr, s, s);
            cairo_pattern_t* g = cairo_pattern_create_linear(0, -180, 0, 180);
            cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.75, 0.2);
            cairo_pattern_add_color_stop_rgb(g, 1, 0.95, 0.25, 0.45);
            cairo_new_path(cr);
            roundedRect(cr, -290, -180, 580, 360, 50);
            cairo_set_source(cr, g);
            cairo_fill_preserve(cr);
            // The context holds its own reference to the pattern, so ours can be dropped as soon
            // as the fill is done.
            cairo_pattern_destroy(g);
            setColor(cr, hex(0x1a1030));
            cairo_set_line_width(cr, 12);
            cairo_stroke(cr);
            drawText(cr, "TORV", Font::Mono, 170, 0, -10, hex(0xffffff), 12, hex(0x1a1030));
            drawText(cr, "ENGINE", Font::Mono, 92, 0, 120, hex(0x7af0ff), 9, hex(0x1a1030));
            a.addFrame(num("logo bumpin", f), a.addDrawing(k));
        }
        a.writeSparrow("default", "logoBumpin");
    }
    {
        // The sprite's corner lands at (212, 50): the figure stands in the
        // right part of a wide frame, clear of the logo, feet above the
        // "press enter" line.
        Atlas a;
        FigureStyle gf = styleFor("gf");
        gf.height = 340;
        for (int f = 0; f <= 30; ++f) {
            Canvas k(960, 560);
            Pose p;
            double s = 0;
            // Half a sine wave to one side in frames 0 to 14, then half a wave to the other in 15
            // to 29. Frame 30 keeps s at 0 and stands upright.
            if (f < 15) s = -std::sin(M_PI * (f + 1) / 16.0);
            else if (f < 30) s = std::sin(M_PI * (f - 14) / 16.0);
            // Rounding to thirds makes the sway move in steps of 0.2 up to 0.6, so neighbouring
            // frames often hold the same pose. Frame 0 has s of about -0.195 and becomes -0.2;
            // frame 7 reaches -0.6.
            p.sway = std::round(s * 3) / 3 * 0.6;
            p.facing = 1;
            p.bob = std::fabs(p.sway) * 0.03;
            drawFigure(k.cr(), gf, p, 700, 520);
            a.addFrame(num("gfDance", f), a.addDrawing(k));
        }
        a.writeSparrow("default", "gfDanceTitle");
    }
    {
        Atlas a;
        for (int f = 0; f < 8; ++f) {
            Canvas k(1100, 110);
            // One full cosine cycle over eight frames, from 1 down to 0 at frame 4 and back, so
            // the loop has no jump at its end.
            const double glow = 0.5 + 0.5 * std::cos(f * M_PI / 4);
            drawText(k.cr(), "PRESS ENTER TO BEGIN", Font::Mono, 64, 550, 80, mix(hex(0x33ffff), hex(0xffffff), glow), 6,
                     hex(0x102040));
            a.addFrame(num("Press Enter to Begin", f), a.addDrawing(k, false));
        }
        for (int f = 0; f < 4; ++f) {
            Canvas k(1100, 110);
            drawText(k.cr(), "ENTER PRESSED", Font::Mono, 64, 550, 80, f % 2 ? hex(0xffffff) : hex(0xffee55), 6,
                     hex(0x102040));
            a.addFrame(num("ENTER PRESSED", f), a.addDrawing(k, false));
        }
        a.writeSparrow("default", "titleEnter");
    }
    {
        Canvas k(900, 360);
        cairo_t* cr = k.cr();
        for (int i = 0; i < 7; ++i) {
            cairo_new_path(cr);
            // Seven discs 110 pixels apart, centred on x = 450. The radius falls from 70 in the
            // middle to 52 at the ends, and every second disc sits 20 pixels lower.
            cairo_arc(cr, 450 + (i - 3) * 110, 190 + (i % 2) * 20, 70 - std::abs(i - 3) * 6, 0, 2 * M_PI);
            setColor(cr, mix(hex(0xff6fb0), hex(0x7ad0ff), i / 6.0), 0.9);
            cairo_fill(cr);
        }
        drawText(cr, "nubloom", Font::Sans, 150, 450, 240, hex(0xffffff), 9, hex(0x2a1040));
        writePng("default", "images/nubloom_logo.png", k.surface());
    }
}

void backgrounds() {
    // Paints one background from a vertical gradient. With grey set, both end colours are reduced
    // to their brightness first.
    auto bg = [](const std::string& rel, std::uint32_t top, std::uint32_t bottom, bool grey) {
        Canvas k(1286, 730);
        cairo_t* cr = k.cr();
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 730);
        Rgb a = hex(top), b = hex(bottom);
        if (grey) {
            // The average of the channels, lifted by a fifth. The yellow 0xffe066 averages about
            // 0.76 and becomes a grey of about 0.91.
            const double la = (a.r + a.g + a.b) / 3 * 1.2, lb = (b.r + b.g + b.b) / 3 * 1.2;
            a = {la, la, la};
            b = {lb, lb, lb};
        }
        cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
        cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        // Rays and soft dots give the flat colour some life.
        for (int i = 0; i < 14; ++i) {
            cairo_new_path(cr);
            // The rays fan out from a point below the picture's lower edge to 60 pixel wide ends
            // above its upper edge, so neither tip nor ends are visible.
            cairo_move_to(cr, 643, 900);
            cairo_line_to(cr, -200 + i * 130, -50);
            cairo_line_to(cr, -140 + i * 130, -50);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
            cairo_fill(cr);
        }
        // The dots are seeded from the image's path, so the coloured and the grey version take
        // their seeds from different strings although they share their colours.
        Rng rng(hash32(rel));
        for (int i = 0; i < 40; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, rng.range(0, 1286), rng.range(0, 730), rng.range(8, 40), 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
            cairo_fill(cr);
        }
        writePng("default", rel, k.surface());
    };
    bg("images/menuBG.png", 0xffe066, 0xff8a3a, false);
    bg("images/menuDesat.png", 0xffe066, 0xff8a3a, true);
    bg("images/menuBGBlue.png", 0x6ac8ff, 0x3a5ae8, false);
    {
        Canvas k(1280, 720);
        // The alpha stays below 1, so the finished PNG is translucent.
        cairo_set_source_rgba(k.cr(), 0.05, 0.02, 0.12, 0.85);
        cairo_paint(k.cr());
        for (int i = 0; i < 24; ++i) {
            cairo_rectangle(k.cr(), 0, i * 30, 1280, 2);
            cairo_set_source_rgba(k.cr(), 1, 1, 1, 0.04);
            cairo_fill(k.cr());
        }
        drawText(k.cr(), "PAUSED", Font::Mono, 120, 640, 160, hex(0xffffff), 8, hex(0x3a1a6a));
        writePng("shared", "images/pauseAlt/pauseBG.png", k.surface());
    }
    const char* weeks[2] = {"TUTORIAL", "WEEK 1"};
    for (int w = 0; w < 2; ++w) {
        Canvas probe(8, 8);
        // The extra 40 pixels leave 20 on each side of the centred title for its outline.
        const int width = static_cast<int>(textWidth(probe.cr(), weeks[w], Font::Mono, 80) + 40);
        Canvas k(width, 100);
        drawText(k.cr(), weeks[w], Font::Mono, 80, width / 2.0, 78, w ? hex(0xffd23a) : hex(0x7af0ff), 6, hex(0x101020));
        writePng("default", "images/storymenu/week" + std::to_string(w) + ".png", k.surface());
    }
}

void mainMenu() {
    Atlas a;
    const char* items[4] = {"story mode", "freeplay", "donate", "options"};
    for (const char* it : items) {
        std::string label = it;
        // toupper is only defined for unsigned char values and EOF, hence the cast.
        for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        wordFrames(a, std::string(it) + " basic", label, 3, hex(0xffc83a), hex(0x4a1a10), 96);
        // The white variant is also larger, 104 against 96, so its frames differ in size from the
        // basic ones.
        wordFrames(a, std::string(it) + " white", label, 3, hex(0xffffff), hex(0x3a3aff), 104);
    }
    a.writeSparrow("default", "ZVG_main_menu_assets");
}

void campaign() {
    {
        Atlas a;
        {
            Canvas k(90, 110);
            cairo_t* cr = k.cr();
            cairo_new_path(cr);
            // With y pointing down, the arc from pi to 2 pi is the upper half of the circle. The
            // body is drawn afterwards and covers the lower ends of the shackle.
            cairo_arc(cr, 45, 45, 26, M_PI, 2 * M_PI);
            setColor(cr, hex(0xd0d0d8));
            cairo_set_line_width(cr, 12);
            cairo_stroke(cr);
            roundedRect(cr, 8, 45, 74, 60, 10);
            setColor(cr, hex(0xf2c23a));
            cairo_fill_preserve(cr);
            setColor(cr, hex(0x402a10));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            a.addFrame("lock0000", a.addDrawing(k));
        }
        // A scale below 1 stands for the pushed state and also switches the fill from yellow to
        // white. The directions follow arrowPath's lane order, 0 for left and 3 for right.
        auto arrowFrames = [&](const std::string& prefix, int dir, double scale, int frames) {
            for (int f = 0; f < frames; ++f) {
                Canvas k(80, 90);
                arrowPath(k.cr(), 40, 45, 70 * scale, dir);
                setColor(k.cr(), hex(0x101010));
                cairo_set_line_width(k.cr(), 8);
                cairo_stroke_preserve(k.cr());
                setColor(k.cr(), scale < 1 ? hex(0xffffff) : hex(0xffd23a));
                cairo_fill(k.cr());
                a.addFrame(num(prefix, f), a.addDrawing(k, false));
            }
        };
        arrowFrames("arrow left", 0, 1.0, 1);
        arrowFrames("arrow push left", 0, 0.85, 1);
        wordFrames(a, "EASY", "EASY", 1, hex(0x6aff6a), hex(0x103010), 80, 0);
        wordFrames(a, "NORMAL", "NORMAL", 1, hex(0xffe66a), hex(0x302a10), 80, 0);
        wordFrames(a, "HARD", "HARD", 1, hex(0xff5a6a), hex(0x301010), 80, 0);
        arrowFrames("arrow right", 3, 1.0, 1);
        arrowFrames("arrow push right", 3, 0.85, 2);
        a.writeSparrow("default", "campaign_menu_UI_assets");
    }
    {
        Atlas a;
        struct MenuChar {
            const char* prefix;
            const char* who;
            int frames;
            bool hey;
        };
        const MenuChar list[] = {{"BF idle dance white", "bf", 8, false},
                                 {"BF HEY!!", "bf", 5, true},
                                 {"GF Dancing Beat WHITE", "gf", 8, false},
                                 {"Dad idle dance BLACK LINE", "dad", 8, false},
                                 {"spooky dance idle BLACK LINES", "spooky", 8, false},
                                 {"Pico Idle Dance", "pico", 8, false},
                                 {"Mom Idle BLACK LINES", "mom", 8, false},
                                 {"Parent Christmas Idle", "parents-christmas", 8, false},
                                 {"SENPAI idle Black Lines", "senpai", 8, false},
                                 {"vantor idle", "vantordead", 8, false}};
        // One frame size for every character: the menu sizes each slot from
        // the first frame's width and scales the others by the same factor.
        const int frameW = 816, frameH = 720;
        // Used by both the measuring and the drawing pass, so the measured reach belongs to the
        // style that is drawn, apart from the final height.
        auto styleOf = [](const MenuChar& mc) {
            FigureStyle s = styleFor(mc.who);
            s.height = (s.pair || s.twins) ? 300 : 340;
            s.pixel = false;
            s.outline = 3;
            return s;
        };
        // The key selects the pose: arms at 0.7 or fully up for the hey animation, otherwise how
        // far the body is lowered, 0.03, 0.015 or 0 for keys 2, 1 and 0.
        auto poseOf = [](const MenuChar& mc, int key) {
            Pose p;
            p.facing = std::string(mc.who).rfind("bf", 0) == 0 ? -1 : 1;
            if (mc.hey) {
                p.armUp = key ? 1.0 : 0.7;
                p.mouth = 1;
            } else {
                p.bob = 0.015 * key;
            }
            p.glow = 0.12;
            return p;
        };
        // Maps frames to keys. An idle of eight frames gives 2 2 1 1 0 0 0 0, a hey of five gives
        // 0 0 1 1 1.
        auto keyOf = [](const MenuChar& mc, int f) { return mc.hey ? (f < 2 ? 0 : 1) : (f < 2 ? 2 : f < 4 ? 1 : 0); };
        // How far each character's poses reach from its feet, so both of the
        // player's animations share one size.
        std::map<std::string, MenuReach> reach;
        // This pass has to finish before any drawing starts, because bf appears twice in the list
        // and both entries add to the same reach.
        for (const auto& mc : list) {
            const FigureStyle s = styleOf(mc);
            MenuReach& r = reach[mc.who];
            for (int f = 0; f < mc.frames; ++f) r.add(measureMenuPose(s, poseOf(mc, keyOf(mc, f))));
        }
        for (const auto& mc : list) {
            FigureStyle s = styleOf(mc);
            // Both bf entries pass the same name, reach and height here, so they get the same
            // place and the figure does not jump between animations.
            const MenuPlace place = placeInSlot(mc.who, reach[mc.who], s.height, frameW, frameH);
            s.height = place.height;
            int last = -1;
            // A value that keyOf does not return, so the first frame is always drawn and last is
            // set before it is used.
            int lastKey = -100;
            for (int f = 0; f < mc.frames; ++f) {
                const int key = keyOf(mc, f);
                // A new drawing is made only when the key changes; the other frames point to the
                // last one. Eight idle frames need three drawings.
                if (key != lastKey) {
                    Canvas k(frameW, frameH);
                    drawFigure(k.cr(), s, poseOf(mc, key), place.feetX, place.feetY);
                    last = a.addDrawing(k);
                    lastKey = key;
                }
                a.addFrame(num(mc.prefix, f), last);
            }
        }
        a.writeSparrow("default", "campaign_menu_UI_characters");
    }
}

void pauseScreen() {
    {
        Atlas a;
        // Names and labels are passed separately because the frame names do not follow one word
        // order: bluecancel, but cancelyellow.
        auto button = [&](const std::string& name, const std::string& label, bool yellow) {
            Canvas k(360, 110);
            cairo_t* cr = k.cr();
            roundedRect(cr, 6, 6, 348, 98, 24);
            setColor(cr, yellow ? hex(0xffd23a) : hex(0x3a7aff));
            cairo_fill_preserve(cr);
            setColor(cr, hex(0x101020));
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
            drawText(cr, label, Font::Mono, 60, 180, 76, hex(0xffffff), 5, hex(0x101020));
            a.addFrame(name + "0000", a.addDrawing(k, false));
        };
        button("bluereplay", "REPLAY", false);
        button("yellowreplay", "REPLAY", true);
        button("bluecancel", "CANCEL", false);
        button("cancelyellow", "CANCEL", true);
        a.writeSparrow("shared", "pauseAlt/pauseUI");
    }
    {
        Atlas a;
        FigureStyle s = styleFor("bf");
        s.height = 300;
        for (int f = 0; f < 8; ++f) {
            Canvas k(700, 420);
            Pose p;
            // The lean changes side every two frames, the arms move every frame and the eyes close
            // on every fourth. All of it repeats after four frames, so the eight hold two equal
            // rounds.
            p.sway = (f % 4 < 2 ? -0.7 : 0.7);
            p.armUp = f % 2 ? 1.0 : 0.6;
            p.mouth = 1;
            p.eyes = f % 4 == 3 ? 1 : 0;
            drawFigure(k.cr(), s, p, 350, 410);
            a.addFrame(num("funnyThing", f), a.addDrawing(k));
        }
        a.writeSparrow("shared", "pauseAlt/bfLol");
    }
}

void iconGrid() {
    // 10 x 3 tiles of 150 x 150, read row by row: normal face, then losing face.
    Canvas k(1500, 450);
    cairo_t* cr = k.cr();
    const char* tiles[30] = {"bf", "bf", "spooky", "spooky", "pico", "pico", "mom", "mom", "tankman", "tankman",
                             "face", "face", "dad", "dad", "bf-old", "bf-old", "gf", "parents-christmas",
                             "parents-christmas", "monster", "monster", "bf-pixel", "senpai", "spirit", "", "", "", "",
                             "vantordead", "vantorghosty"};
    for (int i = 0; i < 30; ++i) {
        const std::string who = tiles[i];
        if (who.empty()) continue;
        // Listed by index because a normal and losing pair per character does not hold for the
        // whole grid: gf has a single tile at 16, which shifts the pairs after it.
        static const int losingTiles[] = {1, 3, 5, 7, 9, 11, 13, 15, 18, 20, 29};
        bool losing = false;
        for (int t : losingTiles) losing = losing || t == i;
        const double tx = (i % 10) * 150, ty = (i / 10) * 150;
        // These three have no style of their own here: they start from bf and are altered below.
        FigureStyle s = styleFor(who == "bf-old" || who == "face" || who == "tankman" ? "bf" : who);
        if (who == "bf-old") { s.hair = hex(0xe0b040); s.accent = hex(0x3aa0ff); s.hat = 0; }
        if (who == "face") { s.hat = 0; s.hairStyle = 4; s.skin = hex(0xd0d0d0); }
        if (who == "tankman") { s.hat = 1; s.accent = hex(0x4a6a2a); s.skin = hex(0xe8c8a8); s.hairStyle = 4; }
        if (who == "vantorghosty") s = styleFor("vantorghosty");
        const bool pixel = s.pixel;
        s.pixel = pixel;
        // An icon shows one figure even for twins. A pair stays two figures, and is drawn smaller
        // so that both heads fit.
        s.twins = false;
        const bool pair = s.pair;
        s.speaker = false;
        s.height = pair ? 170 : 340;
        s.outline = pixel ? 6 : 4;
        Pose p;
        p.facing = 1;
        if (losing) {
            p.eyes = 2;
            p.mouth = 3;
        }
        cairo_save(cr);
        // The figure is much taller than its tile, so the clip is what keeps its body out of the
        // tiles below. Save and restore are needed because a clip can only shrink, and the next
        // tile would otherwise stay cut to this one.
        cairo_rectangle(cr, tx, ty, 150, 150);
        cairo_clip(cr);
        // Puts the feet below the tile so that the head fills it. For 340 the feet are at ty +
        // 367.4, for a pair of 170 at ty + 197.4; both place the crown 27.4 pixels below the
        // tile's top.
        drawFigure(cr, s, p, tx + 75, ty + 75 + s.height * (pair ? 0.72 : 0.86));
        cairo_restore(cr);
    }
    writePng("default", "images/iconGrid.png", k.surface());
}

}  // namespace

// The jobs write different files and build their own atlases, so their order here carries no
// meaning.
void addMenuJobs() {
    addJob("alphabet", alphabet);
    addJob("title", title);
    addJob("menu backgrounds", backgrounds);
    addJob("main menu", mainMenu);
    addJob("story menu", campaign);
    addJob("pause screen", pauseScreen);
    addJob("icon grid", iconGrid);
}

}  // namespace content
