// Play-screen overlays: judgement popups, countdown, health bar, the school
// dialogue boxes and portraits, and the stage dancers.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/content/Characters.h"
#include "tools/content/Content.h"
#include "tools/content/Draw.h"
#include "tools/content/Figure.h"

namespace content {

namespace {

// Pads to four digits, so ("Text Box Appear", 3) gives "Text Box Appear0003". The contact sheet
// strips trailing digits to group frames by prefix, so a prefix should not end in a digit.
std::string num(const std::string& base, int i) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d", i);
    return base + b;
}

// Draws one word or digit on a canvas fitted to it and writes it to the shared library. The probe
// canvas exists only to measure the text, because the real canvas needs its width at creation.
void label(const std::string& rel, const std::string& text, double size, Rgb fill, Rgb line, bool pixel) {
    Canvas probe(8, 8);
    if (pixel) {
        // Drawn small and blocky, shown at x6.
        const double s = size / 6;
        // At size 120 the text is drawn at 20 on a canvas 30 high. The 6 extra pixels leave room
        // for the outline at both ends.
        const int w = static_cast<int>(textWidth(probe.cr(), text, Font::Pixel, s) + 6);
        Canvas k(w, static_cast<int>(s * 1.5));
        // Without this, soft edge pixels would be enlarged into visible blur.
        cairo_set_antialias(k.cr(), CAIRO_ANTIALIAS_NONE);
        drawText(k.cr(), text, Font::Pixel, s, w / 2.0, s * 1.1, fill, 1, line);
        writePng("shared", rel, k.surface());
        return;
    }
    // The half-size margin makes room for the tilt and the thicker outline; at size 120 that is 60
    // extra pixels of width and a height of 168.
    const int w = static_cast<int>(textWidth(probe.cr(), text, Font::Mono, size) + size * 0.5);
    Canvas k(w, static_cast<int>(size * 1.4));
    cairo_save(k.cr());
    // The origin moves to the canvas middle first, so the word turns about its own centre. The
    // angle is about 3.4 degrees and raises the right end; the baseline then sits 0.35 of the size
    // below the middle.
    cairo_translate(k.cr(), w / 2.0, size * 0.7);
    cairo_rotate(k.cr(), -0.06);
    drawText(k.cr(), text, Font::Mono, size, 0, size * 0.35, fill, size * 0.08, line);
    cairo_restore(k.cr());
    writePng("shared", rel, k.surface());
}

// Writes each popup word and digit twice, smooth and pixel, under parallel names. In the table,
// name forms the file name and text is what gets drawn.
void popups() {
    struct P {
        const char* name;
        const char* text;
        std::uint32_t color;
    };
    const P list[] = {{"sick", "SICK!!", 0x55e6ff}, {"good", "GOOD!", 0x6aff6a}, {"bad", "BAD", 0xffb03a},
                      {"shit", "SHIT", 0xc07a4a}, {"combo", "COMBO", 0xffffff}};
    for (const auto& p : list) {
        label(std::string("images/") + p.name + ".png", p.text, 120, hex(p.color), hex(0x101020), false);
        label(std::string("images/weeb/pixelUI/") + p.name + "-pixel.png", p.text, 120, hex(p.color), hex(0x101020), true);
    }
    for (int d = 0; d <= 9; ++d) {
        label("images/num" + std::to_string(d) + ".png", std::to_string(d), 110, hex(0xffffff), hex(0x101020), false);
        label("images/weeb/pixelUI/num" + std::to_string(d) + "-pixel.png", std::to_string(d), 110, hex(0xffffff),
              hex(0x101020), true);
    }
    label("images/ready.png", "READY?", 160, hex(0xffe14a), hex(0x2a1040), false);
    label("images/set.png", "SET", 160, hex(0x4ae1ff), hex(0x2a1040), false);
    label("images/go.png", "GO!", 200, hex(0xff4a8a), hex(0x2a1040), false);
    label("images/weeb/pixelUI/ready-pixel.png", "READY?", 160, hex(0xffe14a), hex(0x2a1040), true);
    label("images/weeb/pixelUI/set-pixel.png", "SET", 160, hex(0x4ae1ff), hex(0x2a1040), true);
    label("images/weeb/pixelUI/date-pixel.png", "DATE!", 160, hex(0xff4a8a), hex(0x2a1040), true);
    {
        Canvas k(601, 19);
        cairo_rectangle(k.cr(), 0, 0, 601, 19);
        setColor(k.cr(), hex(0x000000));
        cairo_fill(k.cr());
        // Inset by 2 on each side, which leaves the black as a border: 601 - 4 = 597 and 19 - 4 =
        // 15.
        cairo_rectangle(k.cr(), 2, 2, 597, 15);
        setColor(k.cr(), hex(0x303030));
        cairo_fill(k.cr());
        writePng("shared", "images/healthBar.png", k.surface());
    }
}

// Paints the whole box in the line colour, then the fill 2 pixels inside it. A box 4 pixels high
// therefore shows only the line colour, as in the first frame of the evil box.
void pixelBox(cairo_t* cr, double x, double y, double w, double h, Rgb fill, Rgb line) {
    cairo_rectangle(cr, x, y, w, h);
    setColor(cr, line);
    cairo_fill(cr);
    cairo_rectangle(cr, x + 2, y + 2, w - 4, h - 4);
    setColor(cr, fill);
    cairo_fill(cr);
}

// Pixel art from rows of characters: '#' outline, 'W' fill, '.' clear; one
// character is `cell` pixels.
void pixelArt(cairo_t* cr, const std::vector<const char*>& rows, double cell, Rgb line, Rgb fill) {
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; rows[y][x]; ++x) {
            const char c = rows[y][x];
            if (c == '.') continue;
            cairo_rectangle(cr, x * cell, y * cell, cell, cell);
            // Any character other than '#' and '.' takes the fill colour, not just 'W'.
            setColor(cr, c == '#' ? line : fill);
            cairo_fill(cr);
        }
}

// The play screen shows the dialogue pictures at x5.4 (the box and the
// portraits) from fixed places: the box's frame at y 45, centred, and the
// typed text at (240, 500) over 768 pixels. These frames put the box's
// panel under the text (screen y about 470 to 700) and the two speakers
// above it, the opponent on the left and the player on the right.
constexpr int kBoxFrameW = 236, kBoxFrameH = 122;
// Measured in unscaled frame pixels. The panel spans y 79 to 121, which lands on screen at 45 + 79
// * 5.4 = 471.6 to 45 + 121 * 5.4 = 698.4.
constexpr double kPanelX = 33, kPanelY = 79, kPanelW = 191, kPanelH = 42;
constexpr int kPortraitW = 236, kPortraitH = 90;

// Builds one atlas for each dialogue box and each portrait, then the spirit's face, the hand and
// the shaking senpai. Each block has its own Atlas or Canvas, so blocks can change independently.
void dialogue() {
    struct BoxDef {
        const char* key;
        const char* prefix;
        int frames;
        // Must be at least 1, as it is a divisor, and no more than frames, or the panel never
        // reaches full size.
        int growFrames;  // frames until the panel has its full size
        std::uint32_t fill, line;
        bool spiky;
    };
    const BoxDef boxes[] = {
        {"weeb/pixelUI/dialogueBox-pixel", "Text Box Appear", 6, 4, 0xf8f0e0, 0x3a2a5a, false},
        {"weeb/pixelUI/dialogueBox-senpaiMad", "SENPAI ANGRY IMPACT SPEECH", 6, 3, 0xfff0f0, 0xa01020, true},
        {"weeb/pixelUI/dialogueBox-evil", "Spirit Textbox spawn", 14, 10, 0x201018, 0xe02050, true}};
    for (const auto& b : boxes) {
        Atlas a;
        for (int f = 0; f < b.frames; ++f) {
            Canvas k(kBoxFrameW, kBoxFrameH);
            cairo_t* cr = k.cr();
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            // Counting from f + 1 keeps the first frame visible. With growFrames 4 the steps are
            // 0.25, 0.5, 0.75 and 1, and the minimum holds 1 for the remaining frames.
            const double grow = std::min(1.0, (f + 1.0) / b.growFrames);
            // Whole pixels keep the edges sharp: at 0.25 the 191 by 42 panel becomes 48 by 11,
            // still centred on (128.5, 100).
            const double w = std::round(kPanelW * grow), h = std::round(kPanelH * grow);
            const double cx = kPanelX + kPanelW / 2, cy = kPanelY + kPanelH / 2;
            // Drawn before the panel with its base one pixel inside, so the panel covers the join.
            // It waits for full size because it is placed from the final edge, not the growing
            // one.
            if (grow >= 1) {
                // The tail towards the speakers.
                cairo_move_to(cr, kPanelX + 40, kPanelY + 1);
                cairo_line_to(cr, kPanelX + 34, kPanelY - 9);
                cairo_line_to(cr, kPanelX + 54, kPanelY + 1);
                cairo_close_path(cr);
                setColor(cr, hex(b.line));
                cairo_fill(cr);
            }
            pixelBox(cr, std::round(cx - w / 2), std::round(cy - h / 2), w, h, hex(b.fill), hex(b.line));
            if (b.spiky && grow >= 1) {
                for (int s = 0; s < 12; ++s) {
                    // Twelve spikes, 15.5 apart, start at x 37; the last ends at 219.5, inside the
                    // panel's right edge at 224. Their tips alternate between 5 and 8 pixels above
                    // it, and one fill after the loop paints them all.
                    const double x0 = kPanelX + 4 + s * 15.5;
                    cairo_move_to(cr, x0, kPanelY + 1);
                    cairo_line_to(cr, x0 + 6, kPanelY - 5 - (s % 2) * 3);
                    cairo_line_to(cr, x0 + 12, kPanelY + 1);
                    cairo_close_path(cr);
                }
                setColor(cr, hex(b.line));
                cairo_fill(cr);
            }
            a.addFrame(num(b.prefix, f), a.addDrawing(k, false));
        }
        a.writeSparrow("shared", b.key);
    }
    struct Portrait {
        const char* key;
        const char* prefix;
        const char* who;
        double facing;
        double x;  // the figure's feet in the frame
    };
    const Portrait portraits[] = {{"weeb/senpaiPortrait", "Senpai Portrait Enter", "senpai", 1, 62},
                                  {"weeb/bfPortrait", "Boyfriend portrait enter", "bf-pixel", -1, 176}};
    for (const auto& p : portraits) {
        Atlas a;
        // Wrapping the literal in std::string compares the text; two char pointers would compare
        // addresses.
        FigureStyle s = p.who == std::string("senpai") ? styleFor("senpai") : styleFor("bf");
        s.pixel = true;
        s.outline = 1;
        // Taller than the 90-pixel frame on purpose of the framing: with the feet at y 132, the
        // lowest 42 pixels fall outside and the upper body fills the picture.
        s.height = 120;
        for (int f = 0; f < 4; ++f) {
            Canvas k(kPortraitW, kPortraitH);
            cairo_save(k.cr());
            cairo_rectangle(k.cr(), 0, 0, kPortraitW, kPortraitH);
            cairo_clip(k.cr());
            Pose pose;
            pose.facing = p.facing;
            pose.mouth = f >= 2 ? 1 : 0;
            // Slides in from its own side of the screen.
            const double slide = (3 - std::min(f, 3)) * 8 * -p.facing;
            drawFigure(k.cr(), s, pose, p.x + slide, 12 + s.height);
            cairo_restore(k.cr());
            a.addFrame(num(p.prefix, f), a.addDrawing(k, false));
        }
        a.writeSparrow("shared", p.key);
    }
    {
        // The spirit's face, placed at (320, 170) and scaled x6 about its
        // centre: wide enough to loom beside the black portrait in front.
        FigureStyle s = styleFor("spirit");
        // With the feet at y 266 on a canvas 84 high, only the top of the figure is in view.
        s.height = 260;
        Canvas k(120, 84);
        Pose pose;
        pose.facing = 1;
        pose.eyes = 4;
        drawFigure(k.cr(), s, pose, 60, 6 + 260);
        writePng("shared", "images/weeb/spiritFaceForward.png", k.surface());
    }
    {
        // A hand pointing right, drawn at x3: shown unscaled in the box's
        // lower right corner.
        const std::vector<const char*> hand = {
            "...######...",
            "..#WWWWWW#..",
            ".#WWWW#######",
            "#WWWWWWWWWWW#",
            "#WWWW########",
            "#WWWWWW#.....",
            "#WWWWW#......",
            ".#####.......",
        };
        // The size repeats the art's 13 columns and 8 rows at 3 pixels each, so it must change
        // along with the rows.
        Canvas k(13 * 3, 8 * 3);
        cairo_set_antialias(k.cr(), CAIRO_ANTIALIAS_NONE);
        pixelArt(k.cr(), hand, 3, hex(0x3a2a5a), hex(0xf8d8b8));
        writePng("shared", "images/weeb/pixelUI/hand_textbox.png", k.surface());
    }
    {
        Atlas a;
        FigureStyle s = styleFor("senpai");
        s.height = 110;
        for (int f = 0; f < 20; ++f) {
            Canvas k(160, 140);
            Pose pose;
            pose.facing = 1;
            // Integer division raises the shake every five frames: none at first, then 2, 4 and 6
            // pixels, switching sides on each frame.
            pose.shake = (f % 2 ? 2 : -2) * (f / 5);
            pose.eyes = f > 10 ? 4 : 3;
            // Rises from 0.15 at frame 15 to 0.75 at frame 19.
            pose.glow = f > 14 ? 0.15 * (f - 14) : 0;
            drawFigure(k.cr(), s, pose, 80, 136);
            a.addFrame(num("Senpai Pre Explosion", f), a.addDrawing(k, false));
        }
        a.writeSparrow("shared", "weeb/senpaiCrazy");
    }
}

void dancers() {
    {
        // School girls: pixel art, drawn small.
        Atlas a;
        // Both moods go into one atlas under different prefixes, so the atlas is written only
        // after the two passes.
        for (int scared = 0; scared < 2; ++scared) {
            const std::string prefix = scared ? "BG fangirls dissuaded" : "BG girls group";
            for (int f = 0; f < 30; ++f) {
                Canvas k(150, 42);
                for (int g = 0; g < 4; ++g) {
                    // Styles start afresh for each girl, so the overrides never carry over; the
                    // four differ only in hair colour.
                    FigureStyle s = styleFor("gf");
                    s.speaker = false;
                    s.height = 30;
                    s.pixel = true;
                    s.outline = 1;
                    s.hat = 4;
                    const std::uint32_t hairs[4] = {0xf2c040, 0x6a3a1a, 0xe86aa0, 0x3a3a8a};
                    s.hair = hex(hairs[g]);
                    s.shirt = hex(0xf8f8f8);
                    s.pants = hex(0x3a4a9a);
                    Pose p;
                    p.facing = 1;
                    // The first 15 frames lean one way and the rest the other. Within each half
                    // the lean alternates every four frames between half and full: frame 0 gives
                    // -0.2, frame 4 gives -0.4 and frame 15 gives 0.2.
                    p.sway = (f < 15 ? -0.4 : 0.4) * (((f % 15) / 4) % 2 ? 1 : 0.5);
                    if (scared) {
                        p.eyes = 3;
                        p.mouth = 2;
                    }
                    drawFigure(k.cr(), s, p, 20 + g * 36, 40);
                }
                a.addFrame(num(prefix, f), a.addDrawing(k, false));
            }
        }
        a.writeSparrow("shared", "weeb/bgFreaks");
    }
    {
        Atlas a;
        FigureStyle s = styleFor("mom");
        s.height = 300;
        s.shirt = hex(0xff5aa0);
        s.pants = hex(0x8a2a5a);
        s.hair = hex(0xf2d04a);
        s.mic = false;
        // Index of the latest drawing, reused while the pose holds. The empty lastKey matches no
        // number, so frame 0 draws and -1 is never passed on.
        int last = -1;
        std::string lastKey;
        for (int f = 0; f < 30; ++f) {
            Pose p;
            p.facing = 1;
            // Rounding the sine to thirds leaves few distinct poses. Each half steps through 0.2,
            // 0.4, 0.6, 0.4 and 0.2 in size, for 2, 3, 5, 3 and 2 frames, so 30 frames need ten
            // drawings.
            p.sway = (f < 15 ? -0.6 : 0.6) * std::round(std::sin(M_PI * (f % 15 + 1) / 16.0) * 3) / 3;
            p.armUp = 0.4;
            const std::string key = std::to_string(p.sway);
            if (key != lastKey) {
                // The screen puts the frame's top 400 above the car behind
                // the limousine, whose roof is 90 below the car's top: the
                // soles (10 below the figure's foot line) stand on the roof
                // at 490.
                Canvas k(420, 500);
                drawFigure(k.cr(), s, p, 210, 480);
                last = a.addDrawing(k);
                lastKey = key;
            }
            // Runs for every frame, even when the drawing is reused, so the animation keeps its 30
            // names and its timing.
            a.addFrame(num("bg dancer sketch PINK", f), last);
        }
        a.writeSparrow("shared", "limo/limoDancer");
    }
}

}  // namespace

// Registers the three jobs by name. None reads a file that another writes, so they don't depend on
// their order here.
void addOverlayJobs() {
    addJob("popups", popups);
    addJob("dialogue", dialogue);
    addJob("dancers", dancers);
}

}  // namespace content
