// Stage layers. Back layers are wide and tall enough that, together, they
// fill the game camera's view at the stage's zoom wherever the camera goes.
#include <cmath>

#include "tools/content/Characters.h"
#include "tools/content/Content.h"
#include "tools/content/Draw.h"
#include "tools/content/Figure.h"

namespace content {

namespace {

// Appends i padded with zeros to at least four digits, so num("PETALS ALL", 7) gives "PETALS
// ALL0007". Sixteen bytes hold any 32-bit int with its sign and the terminator.
std::string num(const std::string& base, int i) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d", i);
    return base + b;
}

// Fills a rectangle that blends from top to bottom. The pattern's axis is vertical and spans y to
// y + h in the same coordinates as the rectangle, so the two end colours land exactly on its upper
// and lower edges.
void gradient(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to its source, so this only gives up the one taken at
    // creation. Without it each call would leak a pattern.
    cairo_pattern_destroy(g);
}

// Draws a row of buildings standing on the line y = base, from left to right until x passes w. The
// seed fixes sizes, shades and lit windows, so the same arguments repeat the same picture.
void skyline(cairo_t* cr, double w, double base, double maxH, Rgb c, std::uint32_t seed, bool windows,
             Rgb light = {1, 0.9, 0.5}) {
    Rng rng(seed);
    // Starting 20 px off the left edge is covered by the first building, at least 60 wide, so no
    // strip of sky is left at x = 0.
    double x = -20;
    while (x < w) {
        // Heights run from 30% of maxH up to maxH: with maxH 500, from 150 to 500. maxH is
        // therefore also the limit on how far the row rises above base.
        const double bw = rng.range(60, 180), bh = rng.range(static_cast<int>(maxH * 0.3), static_cast<int>(maxH));
        cairo_rectangle(cr, x, base - bh, bw, bh);
        setColor(cr, shade(c, 0.85 + 0.3 * rng.uniform()));
        cairo_fill(cr);
        // Windows sit on a 24 by 28 grid and about one in three is lit. The loop limits keep them
        // on the wall: a building 60 wide has columns at 10 and 34, since the next, at 58, fails
        // the test against 60 - 16 = 44.
        if (windows)
            for (double wy = base - bh + 14; wy < base - 20; wy += 28)
                for (double wx = x + 10; wx < x + bw - 16; wx += 24)
                    if (rng.next() % 3 == 0) {
                        cairo_rectangle(cr, wx, wy, 10, 14);
                        setColor(cr, light, 0.8);
                        cairo_fill(cr);
                    }
        // The gap is added after the width, so buildings never overlap; a gap of 0 makes two of
        // them touch. The last one may run past w and is cut by the canvas edge.
        x += bw + rng.range(0, 20);
    }
}

// Paints a plank floor from the canvas origin: one colour, lighter at the top and darker below,
// with a half transparent seam 3 px wide every 120 px.
void boards(cairo_t* cr, double w, double h, Rgb c) {
    gradient(cr, 0, 0, w, h, shade(c, 1.15), shade(c, 0.6));
    for (double x = 0; x < w; x += 120) {
        cairo_rectangle(cr, x, 0, 3, h);
        setColor(cr, shade(c, 0.5), 0.5);
        cairo_fill(cr);
    }
}

// Writes four separate images. Each block has its own canvas, so coordinates start again at 0, 0
// and nothing painted in one block reaches the next.
void stageBasic() {
    {
        Canvas k(2600, 1500);
        cairo_t* cr = k.cr();
        gradient(cr, 0, 0, 2600, 1500, hex(0x1a1030), hex(0x3a2050));
        // Nine light cones. Each is 300 wide at its base but they stand only 260 apart, so
        // neighbours overlap by 40 px there and the faint 5% light adds up. The tips sit at y -10,
        // above the canvas.
        for (int i = 0; i < 9; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, 300 + i * 260, -10);
            cairo_line_to(cr, 150 + i * 260, 1100);
            cairo_line_to(cr, 450 + i * 260, 1100);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 1, 0.9, 0.6, 0.05);
            cairo_fill(cr);
        }
        // Drawn after the cones, which reach down to y 1100, so the floor cuts them off at y 900.
        cairo_rectangle(cr, 0, 900, 2600, 600);
        setColor(cr, hex(0x2a1a3a));
        cairo_fill(cr);
        writePng("shared", "images/stageback.png", k.surface());
    }
    {
        Canvas k(2600, 520);
        boards(k.cr(), 2600, 520, hex(0x8a5a3a));
        writePng("shared", "images/stagefront.png", k.surface());
    }
    {
        Canvas k(2200, 1600);
        cairo_t* cr = k.cr();
        // Both side curtains come from the same outline. Offsets are measured from the outer edge
        // x0 and multiplied by dir, which mirrors them for the right side.
        for (int side = 0; side < 2; ++side) {
            cairo_new_path(cr);
            // For side 1 the edge is 2200 and offsets count leftwards, so the top corner at 520
            // falls on x 1680. The curve then draws the cloth in to 300 px wide at the bottom.
            const double x0 = side ? 2200 : 0, dir = side ? -1 : 1;
            cairo_move_to(cr, x0, 0);
            cairo_line_to(cr, x0 + dir * 520, 0);
            cairo_curve_to(cr, x0 + dir * 420, 600, x0 + dir * 380, 1100, x0 + dir * 300, 1600);
            cairo_line_to(cr, x0, 1600);
            cairo_close_path(cr);
            // The blend runs from the outer edge inwards, dark to light. Because it also uses x0
            // and dir, the right curtain is shaded as a mirror image of the left.
            cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x0 + dir * 520, 0);
            cairo_pattern_add_color_stop_rgb(g, 0, 0.45, 0.03, 0.08);
            cairo_pattern_add_color_stop_rgb(g, 1, 0.75, 0.1, 0.15);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
        // The strip across the top comes last so that it covers the upper ends of both curtains.
        cairo_rectangle(cr, 0, 0, 2200, 160);
        setColor(cr, hex(0x6a0a18));
        cairo_fill(cr);
        writePng("shared", "images/stagecurtains.png", k.surface());
    }
    {
        Canvas k(2600, 1500);
        cairo_t* cr = k.cr();
        gradient(cr, 0, 0, 2600, 1500, hex(0x0a2a2a), hex(0x102030));
        // The buildings stand on y 900, the same line where the floor below begins. Change both
        // numbers together or a gap opens between them.
        skyline(cr, 2600, 900, 500, hex(0x153838), hash32("vanstage"), true, hex(0x6af0d0));
        cairo_rectangle(cr, 0, 900, 2600, 600);
        setColor(cr, hex(0x2a3a3a));
        cairo_fill(cr);
        writePng("shared", "images/stage1.png", k.surface());
    }
}

// Paints one of two disjoint sets of images, chosen by evil. The file names differ, so running it
// once for each value overwrites nothing.
void mall(bool evil) {
    if (!evil) {
        {
            // Wide enough for the far right the camera reaches on the player.
            Canvas k(3600, 1700);
            cairo_t* cr = k.cr();
            gradient(cr, 0, 0, 3600, 1700, hex(0xf0e0c8), hex(0xa08060));
            // Fourteen windows 160 wide at steps of 260; the last spans x 3380 to 3540 and still
            // fits the 3600 px wall.
            for (int i = 0; i < 14; ++i) {
                cairo_rectangle(cr, i * 260, 300, 160, 400);
                setColor(cr, hex(0x8ad0ff), 0.6);
                cairo_fill(cr);
            }
            writePng("shared", "images/christmas/bgWalls.png", k.surface());
        }
        {
            Canvas k(3000, 1700);
            cairo_t* cr = k.cr();
            // A slanted band 300 px wide that moves 500 px to the right as it climbs from y 1700
            // to y 500.
            cairo_move_to(cr, 900, 1700);
            cairo_line_to(cr, 1400, 500);
            cairo_line_to(cr, 1700, 500);
            cairo_line_to(cr, 1200, 1700);
            cairo_close_path(cr);
            setColor(cr, hex(0x707a88));
            cairo_fill(cr);
            // The floor goes over the lower end of the band, so the escalator appears to rise out
            // of it at y 1300.
            cairo_rectangle(cr, 0, 1300, 3000, 400);
            setColor(cr, hex(0xb09070));
            cairo_fill(cr);
            writePng("shared", "images/christmas/bgEscalator.png", k.surface());
        }
        {
            Canvas k(700, 1200);
            cairo_t* cr = k.cr();
            // Four triangles from top to bottom, each overlapping the one above: the first ends at
            // y 420 while the second starts at y 300, so no gap shows between tiers.
            for (int t = 0; t < 4; ++t) {
                cairo_move_to(cr, 350, 80 + t * 220);
                cairo_line_to(cr, 60 + t * 30, 420 + t * 230);
                cairo_line_to(cr, 640 - t * 30, 420 + t * 230);
                cairo_close_path(cr);
                setColor(cr, hex(0x1a7a3a));
                cairo_fill(cr);
            }
            // The trunk starts at y 1050, inside the lowest tier that ends at 1110, so the two
            // stay joined.
            cairo_rectangle(cr, 310, 1050, 80, 150);
            setColor(cr, hex(0x5a3a1a));
            cairo_fill(cr);
            Rng rng(5);
            for (int b = 0; b < 30; ++b) {
                cairo_arc(cr, rng.range(150, 550), rng.range(250, 1050), 14, 0, 2 * M_PI);
                setColor(cr, b % 2 ? hex(0xff3a3a) : hex(0xffd23a));
                cairo_fill(cr);
            }
            // Centred near the top tier's tip at y 80 and painted last, so the circle hides the
            // point.
            cairo_arc(cr, 350, 70, 40, 0, 2 * M_PI);
            setColor(cr, hex(0xfff07a));
            cairo_fill(cr);
            writePng("shared", "images/christmas/christmasTree.png", k.surface());
        }
        // Builds an atlas of 14 frames for a row of people, with frames named from prefix and
        // files written under key. The same people are drawn again in each frame and only their
        // bob changes.
        auto crowd = [](const std::string& key, const std::string& prefix, int w, int h, int people, double H) {
            Atlas a;
            for (int f = 0; f < 14; ++f) {
                Canvas k(w, h);
                for (int i = 0; i < people; ++i) {
                    FigureStyle s = styleFor(i % 3 == 0 ? "pico" : i % 3 == 1 ? "mom" : "bf");
                    s.height = H;
                    s.mic = false;
                    // The colour steps through four shades by adding 0x10 to each channel. The
                    // largest sum, 0x2a6a3a + 0x303030 = 0x5a9a6a, carries nothing from one
                    // channel into the next; a much lighter base colour could.
                    s.shirt = hex(0x2a6a3a + 0x101010 * (i % 4));
                    s.hat = 3;
                    Pose p;
                    p.facing = i % 2 ? 1 : -1;
                    // The bob fades in equal steps over the first four frames, 0.03, 0.0225, 0.015
                    // and 0.0075, then stays at 0 for the other ten.
                    p.bob = f < 4 ? 0.03 * (4 - f) / 4 : 0;
                    // Spreads people evenly from x 80 to w - 80. With w 2000 and 8 people, number
                    // 0 is at 80 and number 7 at 80 + 1840 = 1920. The max avoids dividing by zero
                    // when there is a single person. Later people are painted over earlier ones.
                    drawFigure(k.cr(), s, p, 80 + i * (w - 160) / std::max(1, people - 1), h - 4);
                }
                // addDrawing hands back an id and addFrame ties a name to it. Keeping the two
                // apart lets several frame names share one picture, as spooky does.
                a.addFrame(num(prefix, f), a.addDrawing(k));
            }
            a.writeSparrow("shared", key);
        };
        crowd("christmas/upperBop", "Upper Crowd Bob", 2000, 560, 8, 420);
        crowd("christmas/bottomBop", "Bottom Level Boppers", 2400, 620, 9, 460);
        {
            Canvas k(3000, 600);
            gradient(k.cr(), 0, 0, 3000, 600, hex(0xffffff), hex(0xd8e8f8));
            writePng("shared", "images/christmas/fgSnow.png", k.surface());
        }
        {
            Atlas a;
            FigureStyle s = styleFor("monster");
            // The borrowed style is a copy changed here, once before the loop, since only the pose
            // differs between frames.
            s.skin = hex(0xf0d0c0);
            s.monster = false;
            s.shirt = hex(0xd42020);
            s.pants = hex(0xd42020);
            s.hat = 3;
            s.height = 560;
            s.width = 1.4;
            for (int f = 0; f < 14; ++f) {
                Canvas k(700, 760);
                Pose p;
                p.facing = 1;
                p.eyes = 3;
                p.mouth = 2;
                // The sign flips each frame, from -3 to 3, which gives the trembling.
                p.shake = f % 2 ? 3 : -3;
                drawFigure(k.cr(), s, p, 350, 750);
                a.addFrame(num("santa idle in fear", f), a.addDrawing(k));
            }
            a.writeSparrow("shared", "christmas/santa");
        }
    } else {
        {
            Canvas k(3000, 1700);
            cairo_t* cr = k.cr();
            gradient(cr, 0, 0, 3000, 1700, hex(0x05050a), hex(0x301018));
            // Buildings stand at y 1300, so the last 400 px of the canvas show only the background
            // blend.
            skyline(cr, 3000, 1300, 700, hex(0x140810), hash32("evil"), true, hex(0xff2030));
            writePng("shared", "images/christmas/evilBG.png", k.surface());
        }
        {
            Canvas k(800, 1300);
            cairo_t* cr = k.cr();
            for (int t = 0; t < 4; ++t) {
                cairo_move_to(cr, 400, 60 + t * 240);
                cairo_line_to(cr, 60 + t * 40, 460 + t * 240);
                cairo_line_to(cr, 740 - t * 40, 460 + t * 240);
                cairo_close_path(cr);
                setColor(cr, hex(0x1a0a10));
                cairo_fill(cr);
            }
            // Six red dots in two rows of three. The remainder picks the column and the whole
            // division picks the row: e = 4 gives column 1, row 1, so x 400, y 800.
            for (int e = 0; e < 6; ++e) {
                cairo_arc(cr, 250 + (e % 3) * 150, 500 + (e / 3) * 300, 16, 0, 2 * M_PI);
                setColor(cr, hex(0xff2030));
                cairo_fill(cr);
            }
            writePng("shared", "images/christmas/evilTree.png", k.surface());
        }
        {
            Canvas k(2800, 600);
            gradient(k.cr(), 0, 0, 2800, 600, hex(0xd8d0e0), hex(0x706070));
            writePng("shared", "images/christmas/evilSnow.png", k.surface());
        }
    }
}

// Builds one atlas from three versions of the same house that differ only in how strongly they are
// lit: unlit, bright flash and weaker flash. Six frame names share these three drawings.
void spooky() {
    Atlas a;
    const int W = 2100, H = 1150;
    for (int kind = 0; kind < 3; ++kind) {
        Canvas k(W, H);
        cairo_t* cr = k.cr();
        // One amount drives the whole lighting, and each surface takes its own share of it. The
        // windows take it in full, the upper sky 70% and the walls 30%, so in the bright version
        // those are mixed towards white by 0.8, 0.56 and 0.24.
        const double flash = kind == 0 ? 0 : kind == 1 ? 0.8 : 0.4;
        gradient(cr, 0, 0, W, H, mix(hex(0x1a1040), {1, 1, 1}, flash * 0.7), mix(hex(0x3a2a5a), {1, 1, 1}, flash * 0.4));
        // The house: walls, a window each side, a doorway in the middle.
        cairo_rectangle(cr, 100, 150, W - 200, H - 150);
        setColor(cr, mix(hex(0x3a2a3a), {1, 1, 1}, flash * 0.3));
        cairo_fill(cr);
        for (int wdw = 0; wdw < 2; ++wdw) {
            cairo_rectangle(cr, 300 + wdw * 1200, 260, 300, 380);
            setColor(cr, mix(hex(0x5a7ab0), {1, 1, 1}, flash));
            cairo_fill(cr);
        }
        // The floor keeps its colour in all three versions. It is painted after the house, whose
        // walls run to the bottom of the canvas, and covers their lowest 300 px.
        cairo_rectangle(cr, 0, H - 300, W, 300);
        setColor(cr, hex(0x201818));
        cairo_fill(cr);
        const int id = a.addDrawing(k, false);
        // The unlit picture serves both idle frames, so that animation stands still although it
        // has two frames.
        if (kind == 0) {
            a.addFrame("halloweem bg0000", id);
            a.addFrame("halloweem bg0001", id);
        } else {
            // Interleaves the two flashes: kind 1 becomes strikes 0 and 2, kind 2 becomes strikes
            // 1 and 3. Played in number order, the lightning flickers bright, weak, bright, weak.
            a.addFrame(num("halloweem bg lightning strike", kind - 1), id);
            a.addFrame(num("halloweem bg lightning strike", kind + 1), id);
        }
    }
    a.writeSparrow("shared", "halloween_bg");
}

// Writes the layers of this stage as separate still images, with one window image for each entry
// in colors.
void philly() {
    {
        Canvas k(2000, 900);
        gradient(k.cr(), 0, 0, 2000, 900, hex(0x2a1a5a), hex(0xe07a5a));
        writePng("shared", "images/philly/sky.png", k.surface());
    }
    {
        Canvas k(2000, 900);
        // The base is the canvas bottom and the tallest building is 700, so at least the top 200
        // px stay free of buildings.
        skyline(k.cr(), 2000, 900, 700, hex(0x3a3050), hash32("philly"), false);
        writePng("shared", "images/philly/city.png", k.surface());
    }
    const std::uint32_t colors[5] = {0x31a2fd, 0x31fd8c, 0xfb33f5, 0xfd4531, 0xfba633};
    for (int i = 0; i < 5; ++i) {
        Canvas k(2000, 900);
        // The generator is seeded afresh for each colour, so all five images light the same
        // windows in the same places and differ only in colour. Moving it out of the loop would
        // scatter the windows anew each time.
        Rng rng(hash32("philly"));
        // Same buildings as the city, windows only, lit in one colour.
        double x = -20;
        while (x < 2000) {
            const double bw = rng.range(60, 180), bh = rng.range(210, 700);
            rng.uniform();
            for (double wy = 900 - bh + 14; wy < 880; wy += 28)
                for (double wx = x + 10; wx < x + bw - 16; wx += 24)
                    if (rng.next() % 3 == 0) {
                        cairo_rectangle(k.cr(), wx, wy, 10, 14);
                        setColor(k.cr(), hex(colors[i]));
                        cairo_fill(k.cr());
                    }
            x += bw + rng.range(0, 20);
        }
        writePng("shared", "images/philly/win" + std::to_string(i) + ".png", k.surface());
    }
    {
        Canvas k(2600, 1000);
        cairo_t* cr = k.cr();
        cairo_rectangle(cr, 0, 580, 2600, 60);
        setColor(cr, hex(0x4a4a5a));
        cairo_fill(cr);
        // Posts are 240 tall and end at y 590, 10 px inside the band that starts at 580, so they
        // join it without a seam.
        for (int p = 0; p < 14; ++p) {
            cairo_rectangle(cr, p * 200, 350, 24, 240);
            setColor(cr, hex(0x2a2a38));
            cairo_fill(cr);
        }
        writePng("shared", "images/philly/behindTrain.png", k.surface());
    }
    {
        Canvas k(2000, 300);
        cairo_t* cr = k.cr();
        for (int car = 0; car < 3; ++car) {
            // Cars are 640 wide at steps of 660, which leaves a 20 px gap between them. The third
            // ends at x 1960, inside the 2000 px canvas.
            roundedRect(cr, car * 660, 20, 640, 250, 20);
            setColor(cr, car == 0 ? hex(0xc03030) : hex(0x606878));
            cairo_fill(cr);
            for (int w = 0; w < 5; ++w) {
                cairo_rectangle(cr, car * 660 + 40 + w * 120, 60, 80, 70);
                setColor(cr, hex(0xffe9a0));
                cairo_fill(cr);
            }
        }
        writePng("shared", "images/philly/train.png", k.surface());
    }
    {
        Canvas k(2600, 1000);
        cairo_t* cr = k.cr();
        // Begins at y 640, the row where the band in behindTrain.png ends; both images have the
        // same canvas size.
        cairo_rectangle(cr, 0, 640, 2600, 360);
        setColor(cr, hex(0x3a3a44));
        cairo_fill(cr);
        for (int l = 0; l < 13; ++l) {
            cairo_rectangle(cr, l * 200 + 40, 820, 110, 14);
            setColor(cr, hex(0xe0e0a0));
            cairo_fill(cr);
        }
        writePng("shared", "images/philly/street.png", k.surface());
    }
}

// Draws a limousine scaled to the given canvas. Heights are fractions of h, so both callers can
// use different sizes, while wheelPhase alone changes between the frames of an animation.
void limoDraw(cairo_t* cr, double w, double h, Rgb body, int wheelPhase) {
    roundedRect(cr, 20, h * 0.25, w - 40, h * 0.55, h * 0.2);
    setColor(cr, body);
    cairo_fill(cr);
    for (double x = 120; x < w - 100; x += 180) {
        cairo_rectangle(cr, x, h * 0.3, 120, h * 0.18);
        setColor(cr, hex(0x202040));
        cairo_fill(cr);
    }
    // Wheels are spread evenly between 140 px from either end: for w 2400 the first is at x 140
    // and the last at 2260. They reach from 0.66 h to 0.98 h, so they overlap the body, which ends
    // at 0.8 h, and stay on the canvas.
    for (int wh = 0; wh < 4; ++wh) {
        const double cx = 140 + wh * (w - 280) / 3;
        // An arc is joined by a line to the current point if there is one. The fill or stroke
        // before it has emptied the path, so no such line appears.
        cairo_arc(cr, cx, h * 0.82, h * 0.16, 0, 2 * M_PI);
        setColor(cr, hex(0x101010));
        cairo_fill(cr);
        cairo_move_to(cr, cx, h * 0.82);
        // One spoke shows the turning. It moves 0.8 radians per phase, so phases 0 to 3 point at
        // 0, 0.8, 1.6 and 2.4 radians.
        cairo_line_to(cr, cx + std::cos(wheelPhase * 0.8) * h * 0.12, h * 0.82 + std::sin(wheelPhase * 0.8) * h * 0.12);
        setColor(cr, hex(0xb0b0b0));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
}

void limo() {
    {
        Canvas k(2600, 1200);
        cairo_t* cr = k.cr();
        gradient(cr, 0, 0, 2600, 1200, hex(0x3a1a6a), hex(0xff9a5a));
        cairo_arc(cr, 1300, 800, 260, 0, 2 * M_PI);
        setColor(cr, hex(0xffd06a));
        cairo_fill(cr);
        // Buildings up to 400 tall on a base of 1200 have their roofs at y 800 or lower. Painted
        // after the sun, centred at y 800, they cover only its lower half.
        skyline(cr, 2600, 1200, 400, hex(0x2a1a3a), hash32("limo"), true, hex(0xff9ad0));
        writePng("shared", "images/limo/limoSunset.png", k.surface());
    }
    {
        Atlas a;
        for (int f = 0; f < 4; ++f) {
            // A fresh canvas for each frame keeps the spoke of the last phase out of the next one.
            Canvas k(2400, 360);
            limoDraw(k.cr(), 2400, 360, hex(0xe05aa0), f);
            a.addFrame(num("background limo pink", f), a.addDrawing(k, false));
        }
        a.writeSparrow("shared", "limo/bgLimo");
    }
    {
        Atlas a;
        for (int f = 0; f < 4; ++f) {
            Canvas k(1800, 420);
            limoDraw(k.cr(), 1800, 420, hex(0xf0f0f8), f);
            a.addFrame(num("Limo stage", f), a.addDrawing(k, false));
        }
        a.writeSparrow("shared", "limo/limoDrive");
    }
    {
        Canvas k(420, 180);
        cairo_t* cr = k.cr();
        roundedRect(cr, 10, 40, 400, 100, 30);
        setColor(cr, hex(0xff3a3a));
        cairo_fill(cr);
        for (int w = 0; w < 2; ++w) {
            cairo_arc(cr, 90 + w * 240, 145, 30, 0, 2 * M_PI);
            setColor(cr, hex(0x101010));
            cairo_fill(cr);
        }
        writePng("shared", "images/limo/fastCarLol.png", k.surface());
    }
}

// Paints either the daytime layers or a single animated background, depending on evil.
// Antialiasing is switched off on each canvas, so shapes keep hard pixel edges when the small
// images are enlarged.
void school(bool evil) {
    if (!evil) {
        // All layers are resized to six times the sky's width; at that size
        // they reach past both camera targets' views. One floor for all:
        // the street's sidewalk begins at frame row kGround (world y 420 at
        // six times), where the girls (feet at world 430) stand, the bushes
        // behind them end and the cherry trees' trunks come down; the
        // singers stand further forward on the same street.
        constexpr int kW = 350, kH = 180, kGround = 70;
        // Creates a canvas of the common size, lets paint draw on it and then writes it. The
        // layers line up only because they share this size and kGround.
        auto pixelLayer = [](const std::string& rel, auto paint) {
            Canvas k(kW, kH);
            cairo_set_antialias(k.cr(), CAIRO_ANTIALIAS_NONE);
            paint(k.cr());
            writePng("shared", rel, k.surface());
        };
        auto box = [](cairo_t* cr, double x, double y, double w, double h, Rgb c) {
            cairo_rectangle(cr, x, y, w, h);
            setColor(cr, c);
            cairo_fill(cr);
        };
        pixelLayer("images/weeb/weebSky.png", [](cairo_t* cr) {
            // Eighteen flat bands of 10 rows instead of a smooth blend. The 1.0 forces a
            // fractional division: b / 17.0 runs from 0 to 1, whereas whole numbers would give 0
            // for every band but the last.
            for (int b = 0; b < kH / 10; ++b) {
                cairo_rectangle(cr, 0, b * 10, kW, 10);
                setColor(cr, mix(hex(0x7ad0ff), hex(0xffd0f0), b / (kH / 10 - 1.0)));
                cairo_fill(cr);
            }
        });
        pixelLayer("images/weeb/weebSchool.png", [&](cairo_t* cr) {
            // A low wall along the whole width, so no sky shows between the
            // building and the street; the building above it, under its roof.
            box(cr, 0, kGround - 12, kW, 24, hex(0xd8c8a8));
            box(cr, 0, kGround - 12, kW, 2, hex(0xb0a080));
            // The height is worked out from kGround so that the walls end on row 58, where the low
            // wall begins. The roof on the next line sticks out 6 px on either side.
            box(cr, 40, 18, 266, kGround - 12 - 18, hex(0xf0e0c0));
            box(cr, 34, 12, 278, 6, hex(0xa04a3a));
            for (int w = 0; w < 11; ++w) {
                box(cr, 50 + w * 23, 24, 12, 10, hex(0x5aa0e0));
                box(cr, 50 + w * 23, 40, 12, 10, hex(0x5aa0e0));
            }
            // The door is painted after the windows because it covers one: the sixth window of the
            // lower row starts at x 165, inside the door's 163 to 183. The upper row ends at row
            // 34, above the door.
            box(cr, 163, 36, 20, kGround - 12 - 36, hex(0x8a5a3a));  // the door
        });
        pixelLayer("images/weeb/weebStreet.png", [&](cairo_t* cr) {
            box(cr, 0, kGround, kW, 12, hex(0xb8b8c4));  // sidewalk
            // One joint every 20 px. The extra 1 adds a last joint at x 340, which kW / 20 = 17
            // alone would miss.
            for (int t = 0; t < kW / 20 + 1; ++t) box(cr, t * 20, kGround, 1, 12, hex(0x9a9aa8));
            box(cr, 0, kGround + 12, kW, 2, hex(0x6a6a7a));  // curb
            // The road takes the remaining rows, 84 to 180, so it still reaches the bottom if
            // kGround or kH changes.
            box(cr, 0, kGround + 14, kW, kH - kGround - 14, hex(0x8a8a9a));
            for (int t = 0; t < kW / 40 + 1; ++t) box(cr, t * 40 + 8, 130, 20, 3, hex(0xe8e8e8));
        });
        // At 4.8 times from world y 130: frame row 60 is world 418, on the
        // street's top line.
        pixelLayer("images/weeb/weebTreesBack.png", [&](cairo_t* cr) {
            for (int t = 0; t < 9; ++t) {
                const double x = 4 + t * 39;
                // Three overlapping boxes make one rounded bush. The green strip after the loop
                // covers the bottom two rows and gives them all a common foot.
                box(cr, x + 4, 42, 30, 18, hex(0xe890b0));
                box(cr, x, 48, 38, 12, hex(0xf0a0c0));
                box(cr, x + 10, 38, 18, 6, hex(0xf8c0d8));
            }
            box(cr, 0, 58, kW, 2, hex(0x5a8a4a));
        });
        {
            // Cherry trees in front of the street, resized to 1.4 times the
            // street's width: twelve times this 245 px frame, from world
            // (-580, -800). The canopy's lower fringe (rows 60 to 78, world
            // -80 to 136) hangs into the top of the view on the opponent and
            // the trunks reach the street's top line (row 103 = world 436).
            // Nineteen frames of a slow sway share three drawings.
            constexpr int kT = 245;
            // The x centre of each trunk in frame pixels. Sway is not applied to them, so only the
            // canopy moves.
            constexpr int kTrunks[] = {28, 74, 128, 182, 228};
            Atlas a;
            int drawings[3];
            for (int d = 0; d < 3; ++d) {
                Canvas k(kT, kT);
                cairo_t* cr = k.cr();
                cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
                // Drawings 0, 1 and 2 shift the canopy by -1, 0 and 1 frame pixel, which is 12
                // world units either way at this layer's scale.
                const int sway = d - 1;
                for (int tx : kTrunks) {
                    box(cr, tx - 3, 50, 6, 53, hex(0x6a3a2a));
                    box(cr, tx - 3, 50, 2, 53, hex(0x8a5a3a));
                    box(cr, tx - 5, 100, 10, 3, hex(0x5a2a1a));
                }
                // Seeded again for each drawing so the same blobs come back in the same places and
                // the canopy moves as one piece. A generator shared by the three drawings would
                // change its shape.
                Rng rng(hash32("weebTrees"));
                box(cr, sway, 0, kT, 50, hex(0xf08ab0));
                for (int blob = 0; blob < 60; ++blob) {
                    const double bx = rng.range(-10, kT) + sway, by = rng.range(20, 62);
                    const double bw = rng.range(20, 44), bh = rng.range(8, 16);
                    box(cr, bx, by, bw, bh, blob % 3 ? hex(0xf08ab0) : hex(0xf8b0d0));
                }
                drawings[d] = a.addDrawing(k, false);
            }
            for (int f = 0; f < 19; ++f) {
                // Dividing by 19 rather than 18 keeps the last frame one step short of a full
                // turn, so the loop does not show its starting position twice.
                const double phase = std::sin(f * 2 * M_PI / 19);
                // Picks a drawing by thresholds on the sine: frames 2 to 7 lean right, 12 to 17
                // lean left and the other seven use the middle one. Unlike num, these names carry
                // no leading zeros.
                a.addFrame("trees_" + std::to_string(f), drawings[phase > 0.5 ? 2 : phase < -0.5 ? 0 : 1]);
            }
            a.writePacker("shared", "weeb/weebTrees");
        }
        {
            Atlas a;
            for (int f = 0; f < 12; ++f) {
                Canvas k(300, 170);
                cairo_t* cr = k.cr();
                cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
                // The same seed in each frame gives the same 30 petals, which then only drift; a
                // different seed would make them jump about.
                Rng rng(17);
                for (int p = 0; p < 30; ++p) {
                    // Petals move 6 px right and 4 px down per frame. The remainder brings back
                    // those that leave: one starting at x 290 would be at 302 in frame 2 and is
                    // drawn at x 2.
                    const double x = std::fmod(rng.range(0, 300) + f * 6, 300.0);
                    const double y = std::fmod(rng.range(0, 170) + f * 4, 170.0);
                    cairo_rectangle(cr, x, y, 2, 2);
                    setColor(cr, hex(0xffb0d0));
                    cairo_fill(cr);
                }
                a.addFrame(num("PETALS ALL", f), a.addDrawing(k, false));
            }
            a.writeSparrow("shared", "weeb/petals");
        }
    } else {
        Atlas a;
        for (int f = 0; f < 4; ++f) {
            Canvas k(400, 260);
            cairo_t* cr = k.cr();
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            for (int b = 0; b < 26; ++b) {
                cairo_rectangle(cr, 0, b * 10, 400, 10);
                // Adding f to the band number makes the stripes climb one band per frame, since
                // band 3 in frame 1 has the colour of band 4 in frame 0. The absolute value keeps
                // the mix between 0 and 1.
                setColor(cr, mix(hex(0x200010), hex(0x6a0a2a), std::fabs(std::sin((b + f) * 0.4))));
                cairo_fill(cr);
            }
            cairo_rectangle(cr, 90, 80, 220, 110);
            setColor(cr, hex(0x301020));
            cairo_fill(cr);
            for (int w = 0; w < 9; ++w) {
                cairo_rectangle(cr, 100 + w * 23, 100, 12, 14);
                // One window in three is dark and the pattern moves left by one each frame:
                // windows 0, 3 and 6 in frame 0, then 2, 5 and 8 in frame 1.
                setColor(cr, (w + f) % 3 ? hex(0xff2050) : hex(0x601030));
                cairo_fill(cr);
            }
            cairo_rectangle(cr, 0, 190, 400, 70);
            setColor(cr, hex(0x1a0810));
            cairo_fill(cr);
            a.addFrame(num("background 2", f), a.addDrawing(k, false));
        }
        a.writeSparrow("shared", "weeb/animatedEvilSchool");
    }
}

}  // namespace

// Registers each painter under a name. mall and school need an argument, so small lambdas fix it
// and turn each into two jobs.
void addStageJobs() {
    addJob("stage", stageBasic);
    addJob("mall", []() { mall(false); });
    addJob("mallEvil", []() { mall(true); });
    addJob("spooky", spooky);
    addJob("philly", philly);
    addJob("limo", limo);
    addJob("school", []() { school(false); });
    addJob("schoolEvil", []() { school(true); });
}

}  // namespace content
