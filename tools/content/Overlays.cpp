// Play-screen overlays: judgement popups, countdown, health bar, the school
// dialogue boxes and portraits, and the stage dancers.
#include <cmath>

#include "tools/content/Characters.h"
#include "tools/content/Content.h"
#include "tools/content/Draw.h"
#include "tools/content/Figure.h"

namespace content {

namespace {

std::string num(const std::string& base, int i) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d", i);
    return base + b;
}

void label(const std::string& rel, const std::string& text, double size, Rgb fill, Rgb line, bool pixel) {
    Canvas probe(8, 8);
    if (pixel) {
        // Drawn small and blocky, shown at x6.
        const double s = size / 6;
        const int w = static_cast<int>(textWidth(probe.cr(), text, Font::Pixel, s) + 6);
        Canvas k(w, static_cast<int>(s * 1.5));
        cairo_set_antialias(k.cr(), CAIRO_ANTIALIAS_NONE);
        drawText(k.cr(), text, Font::Pixel, s, w / 2.0, s * 1.1, fill, 1, line);
        writePng("shared", rel, k.surface());
        return;
    }
    const int w = static_cast<int>(textWidth(probe.cr(), text, Font::Mono, size) + size * 0.5);
    Canvas k(w, static_cast<int>(size * 1.4));
    cairo_save(k.cr());
    cairo_translate(k.cr(), w / 2.0, size * 0.7);
    cairo_rotate(k.cr(), -0.06);
    drawText(k.cr(), text, Font::Mono, size, 0, size * 0.35, fill, size * 0.08, line);
    cairo_restore(k.cr());
    writePng("shared", rel, k.surface());
}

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
        cairo_rectangle(k.cr(), 2, 2, 597, 15);
        setColor(k.cr(), hex(0x303030));
        cairo_fill(k.cr());
        writePng("shared", "images/healthBar.png", k.surface());
    }
}

void pixelBox(cairo_t* cr, double x, double y, double w, double h, Rgb fill, Rgb line, double t) {
    cairo_rectangle(cr, x, y, w, h);
    setColor(cr, line);
    cairo_fill(cr);
    cairo_rectangle(cr, x + 2, y + 2, w - 4, h - 4);
    setColor(cr, fill);
    cairo_fill(cr);
    (void)t;
}

void dialogue() {
    struct BoxDef {
        const char* key;
        const char* prefix;
        int frames;
        std::uint32_t fill, line;
        bool spiky;
    };
    const BoxDef boxes[] = {{"weeb/pixelUI/dialogueBox-pixel", "Text Box Appear", 6, 0xf8f0e0, 0x3a2a5a, false},
                            {"weeb/pixelUI/dialogueBox-senpaiMad", "SENPAI ANGRY IMPACT SPEECH", 6, 0xfff0f0, 0xa01020, true},
                            {"weeb/pixelUI/dialogueBox-evil", "Spirit Textbox spawn", 14, 0x201018, 0xe02050, true}};
    for (const auto& b : boxes) {
        Atlas a;
        for (int f = 0; f < b.frames; ++f) {
            // Shown at x5.4: a 230 x 60 box fills the lower screen.
            Canvas k(240, 70);
            cairo_t* cr = k.cr();
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            const double grow = std::min(1.0, (f + 1) / 4.0);
            const double w = 230 * grow, h = 56 * grow;
            pixelBox(cr, 120 - w / 2, 66 - h, w, h, hex(b.fill), hex(b.line), 2);
            if (b.spiky && grow >= 1) {
                for (int s = 0; s < 8; ++s) {
                    cairo_move_to(cr, 10 + s * 28, 10);
                    cairo_line_to(cr, 24 + s * 28, 2 + (s % 2) * 3);
                    cairo_line_to(cr, 38 + s * 28, 10);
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
    };
    const Portrait portraits[] = {{"weeb/senpaiPortrait", "Senpai Portrait Enter", "senpai", 1},
                                  {"weeb/bfPortrait", "Boyfriend portrait enter", "bf-pixel", -1}};
    for (const auto& p : portraits) {
        Atlas a;
        FigureStyle s = p.who == std::string("senpai") ? styleFor("senpai") : styleFor("bf");
        s.pixel = true;
        s.outline = 1;
        s.height = 150;
        for (int f = 0; f < 4; ++f) {
            Canvas k(100, 100);
            cairo_save(k.cr());
            cairo_rectangle(k.cr(), 0, 0, 100, 100);
            cairo_clip(k.cr());
            Pose pose;
            pose.facing = p.facing;
            pose.mouth = f >= 2 ? 1 : 0;
            drawFigure(k.cr(), s, pose, 50 + (3 - std::min(f, 3)) * 6 * -p.facing, 50 + 150 * 0.86);
            cairo_restore(k.cr());
            a.addFrame(num(p.prefix, f), a.addDrawing(k, false));
        }
        a.writeSparrow("shared", p.key);
    }
    {
        FigureStyle s = styleFor("spirit");
        s.height = 110;
        Canvas k(64, 64);
        Pose pose;
        pose.facing = 1;
        pose.eyes = 4;
        drawFigure(k.cr(), s, pose, 32, 32 + 110 * 0.86);
        writePng("shared", "images/weeb/spiritFaceForward.png", k.surface());
    }
    {
        Canvas k(16, 16);
        cairo_t* cr = k.cr();
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_rectangle(cr, 3, 6, 10, 7);
        cairo_rectangle(cr, 5, 2, 3, 5);
        setColor(cr, hex(0xf8d8b8));
        cairo_fill(cr);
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
            pose.shake = (f % 2 ? 2 : -2) * (f / 5);
            pose.eyes = f > 10 ? 4 : 3;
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
        for (int scared = 0; scared < 2; ++scared) {
            const std::string prefix = scared ? "BG fangirls dissuaded" : "BG girls group";
            for (int f = 0; f < 30; ++f) {
                Canvas k(150, 42);
                for (int g = 0; g < 4; ++g) {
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
        int last = -1;
        std::string lastKey;
        for (int f = 0; f < 30; ++f) {
            Pose p;
            p.facing = 1;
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
            a.addFrame(num("bg dancer sketch PINK", f), last);
        }
        a.writeSparrow("shared", "limo/limoDancer");
    }
}

}  // namespace

void addOverlayJobs() {
    addJob("popups", popups);
    addJob("dialogue", dialogue);
    addJob("dancers", dancers);
}

}  // namespace content
