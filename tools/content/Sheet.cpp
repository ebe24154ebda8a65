// Contact sheets: every image and the first frame of every animation prefix,
// labelled, on numbered pages; then one page per stage at its zoom with the
// three characters placed as the play screen places them.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "tools/content/Content.h"
#include "tools/content/Draw.h"

namespace content {

namespace {

constexpr int kCols = 8, kRows = 8, kCellW = 200, kCellH = 220;

std::string stripNumber(const std::string& name) {
    size_t end = name.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
    return name.substr(0, end);
}

struct Cell {
    std::string path;
    std::string label;
    int x, y, w, h;  // source rectangle; w 0 = whole image
};

cairo_surface_t* load(const std::string& path) {
    return cairo_image_surface_create_from_png((ctx().root / path).string().c_str());
}

void drawCell(cairo_t* cr, cairo_surface_t* src, const Cell& c, double cx, double cy) {
    const int w = c.w ? c.w : cairo_image_surface_get_width(src);
    const int h = c.w ? c.h : cairo_image_surface_get_height(src);
    const double s = std::min({(kCellW - 10.0) / w, (kCellH - 40.0) / h, 4.0});
    cairo_save(cr);
    cairo_rectangle(cr, cx + 5, cy + 5, kCellW - 10, kCellH - 35);
    setColor(cr, hex(0x2a2a34));
    cairo_fill(cr);
    cairo_translate(cr, cx + (kCellW - w * s) / 2, cy + 5 + (kCellH - 35 - h * s) / 2);
    cairo_scale(cr, s, s);
    cairo_set_source_surface(cr, src, -c.x, -c.y);
    if (s > 1) cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_restore(cr);
    std::string label = c.label;
    if (label.size() > 30) label = label.substr(0, 14) + ".." + label.substr(label.size() - 14);
    drawText(cr, label, Font::Sans, 11, cx + kCellW / 2.0, cy + kCellH - 16, hex(0xffffff));
}

struct Layer {
    const char* image;  // data-root path of a PNG (first frame if it is an atlas)
    double x, y, sx, sy, size;
    bool centred = false;
    bool afterGf = false;  // drawn between the girlfriend and the opponent
};

// A character as the play screen places it: the sprite's position after the
// opponent's and the stage's moves, the roster's offset of the idle frames,
// the pixel-art scale and the player's mirror.
struct Figure {
    const char* atlas;  // under assets/shared/images, no extension
    bool packer;
    const char* idle;   // frame prefix of the idle animation
    const char* who;    // the character name, for the camera's exceptions
    double x, y, offX, offY, scale;
    bool flipX;
    double scroll = 1;
};

struct StageShot {
    const char* name;
    double zoom;
    std::vector<Layer> layers;
    const char* song;
    Figure dad, gf, bf;
};

constexpr Figure kGf{"GF_assets", false, "GF Dancing Beat", "gf", 400, 130, 0, -9, 1, false, 0.95};
constexpr Figure kBf{"BOYFRIEND", false, "BF idle dance", "bf", 770, 450, -5, 0, 1, true};
constexpr Figure kPixelGf{"weeb/gfPixel", false, "GF IDLE", "gf-pixel", 580, 430, 0, 0, 6, false, 0.95};
constexpr Figure kPixelBf{"weeb/bfPixel", false, "BF IDLE", "bf-pixel", 970, 670, 0, 0, 6, true};
constexpr Figure kXmasGf{"christmas/gfChristmas", false, "GF Dancing Beat", "gf-christmas", 400, 130, 0, -9, 1, false,
                         0.95};

const std::vector<StageShot>& stageShots() {
    static const std::vector<StageShot> s = {
        {"stage", 0.9,
         {{"assets/shared/images/stageback.png", -600, -200, 0.9, 0.9, 1},
          {"assets/shared/images/stagefront.png", -650, 600, 0.9, 0.9, 1.1},
          {"assets/shared/images/stagecurtains.png", -500, -300, 1.3, 1.3, 0.9}},
         "Bopeebo", {"DADDY_DEAREST", false, "Dad idle dance", "dad", 100, 100, 0, 0, 1, false}, kGf, kBf},
        {"vanstage", 0.9, {{"assets/shared/images/stage1.png", -600, -200, 0.9, 0.9, 1}},
         "Zuvirod", {"vantordead_assets", false, "vantor idle dance", "vantordead", 100, 450, 0, 0, 1, false}, kGf, kBf},
        {"mall", 0.8,
         {{"assets/shared/images/christmas/bgWalls.png", -1000, -500, 0.2, 0.2, 0.8},
          {"assets/shared/images/christmas/upperBop.png", -240, -90, 0.33, 0.33, 0.85},
          {"assets/shared/images/christmas/bgEscalator.png", -1100, -600, 0.3, 0.3, 0.9},
          {"assets/shared/images/christmas/christmasTree.png", 370, -250, 0.4, 0.4, 1},
          {"assets/shared/images/christmas/bottomBop.png", -300, 140, 0.9, 0.9, 1},
          {"assets/shared/images/christmas/fgSnow.png", -600, 700, 1, 1, 1},
          {"assets/shared/images/christmas/santa.png", -840, 150, 1, 1, 1}},
         "Cocoa",
         {"christmas/mom_dad_christmas_assets", false, "Parent Christmas Idle", "parents-christmas", -400, 100, 0, 0, 1,
          false},
         kXmasGf,
         {"christmas/bfChristmas", false, "BF idle dance", "bf-christmas", 970, 450, -5, 0, 1, true}},
        {"mallEvil", 1.05,
         {{"assets/shared/images/christmas/evilBG.png", -400, -500, 0.2, 0.2, 0.8},
          {"assets/shared/images/christmas/evilTree.png", 300, -300, 0.2, 0.2, 1},
          {"assets/shared/images/christmas/evilSnow.png", -200, 700, 1, 1, 1}},
         "Winter-Horrorland",
         {"christmas/monsterChristmas", false, "monster idle", "monster-christmas", 100, 150, 0, 0, 1, false}, kXmasGf,
         {"christmas/bfChristmas", false, "BF idle dance", "bf-christmas", 1090, 450, -5, 0, 1, true}},
        {"spooky", 1.05, {{"assets/shared/images/halloween_bg.png", -200, -100, 1, 1, 1}}, "Spookeez",
         {"spooky_kids_assets", false, "spooky dance idle", "spooky", 100, 300, 0, 0, 1, false}, kGf, kBf},
        {"philly", 1.05,
         {{"assets/shared/images/philly/sky.png", -100, 0, 0.1, 0.1, 1},
          {"assets/shared/images/philly/city.png", -10, 0, 0.3, 0.3, 0.85},
          {"assets/shared/images/philly/win1.png", -10, 0, 0.3, 0.3, 0.85},
          {"assets/shared/images/philly/behindTrain.png", -40, 50, 1, 1, 1},
          {"assets/shared/images/philly/street.png", -40, 50, 1, 1, 1}},
         "Pico", {"Pico_ZVG_assetss", false, "Pico Idle Dance", "pico", 100, 400, 0, 0, 1, true}, kGf, kBf},
        {"limo", 0.9,
         {{"assets/shared/images/limo/limoSunset.png", -120, -50, 0.1, 0.1, 1},
          {"assets/shared/images/limo/bgLimo.png", -200, 480, 0.4, 0.4, 1},
          {"assets/shared/images/limo/limoDancer.png", 130, 80, 0.4, 0.4, 1},
          {"assets/shared/images/limo/limoDancer.png", 500, 80, 0.4, 0.4, 1},
          {"assets/shared/images/limo/limoDancer.png", 870, 80, 0.4, 0.4, 1},
          {"assets/shared/images/limo/limoDancer.png", 1240, 80, 0.4, 0.4, 1},
          {"assets/shared/images/limo/limoDancer.png", 1610, 80, 0.4, 0.4, 1},
          {"assets/shared/images/limo/limoDrive.png", -120, 550, 1, 1, 1, false, true}},
         "Milf", {"momCar", false, "Mom Idle", "mom-car", 100, 100, 0, 0, 1, false},
         {"gfCar", false, "GF Dancing Beat Hair blowing CAR", "gf-car", 400, 130, 0, 0, 1, false, 0.95},
         {"bfCar", false, "BF idle dance", "bf-car", 1030, 230, -5, 0, 1, true}},
        {"school", 1.05,
         {{"assets/shared/images/weeb/weebSky.png", 0, 0, 0.1, 0.1, 6},
          {"assets/shared/images/weeb/weebSchool.png", -200, 0, 0.6, 0.9, 6},
          {"assets/shared/images/weeb/weebStreet.png", -200, 0, 0.95, 0.95, 6},
          {"assets/shared/images/weeb/weebTreesBack.png", -30, 130, 0.9, 0.9, 6 * 0.8},
          {"assets/shared/images/weeb/weebTrees.png", -580, -800, 0.85, 0.85, 6 * 350 * 1.4 / 245},
          {"assets/shared/images/weeb/petals.png", -200, -40, 0.85, 0.85, 7},
          {"assets/shared/images/weeb/bgFreaks.png", -100, 190, 0.9, 0.9, 6}},
         "Senpai", {"weeb/senpai", false, "Senpai Idle", "senpai", 250, 460, 0, 0, 6, false}, kPixelGf, kPixelBf},
        {"schoolEvil", 1.05, {{"assets/shared/images/weeb/animatedEvilSchool.png", 400, 200, 0.8, 0.9, 6, true}},
         "Thorns", {"weeb/spirit", true, "idle spirit_", "spirit", -50, 200, -220, -280, 6, false}, kPixelGf, kPixelBf},
    };
    return s;
}

// A frame with its untrimmed box, as the atlas file on disk describes it.
struct BoxedFrame {
    int x = 0, y = 0, w = 0, h = 0;
    int frameX = 0, frameY = 0, frameW = 0, frameH = 0;
    bool found = false;
};

int attribute(const std::string& line, const char* name) {
    const std::string key = std::string(" ") + name + "=\"";
    const size_t at = line.find(key);
    return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + key.size());
}

// The box of one <SubTexture> line (trim fields 0 when untrimmed).
BoxedFrame subTexture(const std::string& line) {
    BoxedFrame b;
    b.x = attribute(line, "x");
    b.y = attribute(line, "y");
    b.w = attribute(line, "width");
    b.h = attribute(line, "height");
    b.frameX = attribute(line, "frameX");
    b.frameY = attribute(line, "frameY");
    b.frameW = attribute(line, "frameWidth");
    b.frameH = attribute(line, "frameHeight");
    return b;
}

// The atlas's first frame (which sizes the sprite's hitbox) and the first
// frame named `prefix` + "0000".
void readFrames(const Figure& f, BoxedFrame* first, BoxedFrame* idle) {
    const fs::path base = ctx().root / "assets/shared/images" / f.atlas;
    std::ifstream in(base.string() + (f.packer ? ".txt" : ".xml"));
    const std::string wanted = std::string(f.idle) + "0000";
    for (std::string line; std::getline(in, line);) {
        BoxedFrame b;
        std::string name;
        if (f.packer) {
            const size_t eq = line.find(" = ");
            if (eq == std::string::npos) continue;
            name = line.substr(0, eq);
            if (std::sscanf(line.c_str() + eq + 3, "%d %d %d %d", &b.x, &b.y, &b.w, &b.h) != 4) continue;
        } else {
            const size_t at = line.find("name=\"");
            if (at == std::string::npos) continue;
            name = line.substr(at + 6, line.find('"', at + 6) - at - 6);
            b = subTexture(line);
        }
        if (!b.frameW) {
            b.frameW = b.w;
            b.frameH = b.h;
        }
        b.found = true;
        if (!first->found) *first = b;
        if (name == wanted) {
            *idle = b;
            return;
        }
    }
}

struct Placement {
    BoxedFrame idle;
    double midX = 0, midY = 0;  // the hitbox's middle, which the camera follows
};

Placement place(const Figure& f) {
    Placement p;
    BoxedFrame first;
    readFrames(f, &first, &p.idle);
    // Pixel-art characters are resized and their hitbox updated.
    p.midX = f.x + first.frameW * f.scale / 2;
    p.midY = f.y + first.frameH * f.scale / 2;
    return p;
}

// The section targets of the game's camera, on the opponent and on the player.
void cameraTargets(const StageShot& shot, const Placement& dad, const Placement& bf, double t[2][2]) {
    const std::string who = shot.dad.who, stage = shot.name;
    t[0][0] = dad.midX + 150;
    t[0][1] = dad.midY - 100;
    if (who == "mom") t[0][1] = dad.midY;
    if (who == "senpai" || who == "senpai-angry") {
        t[0][0] = dad.midX - 100;
        t[0][1] = dad.midY - 430;
    }
    t[1][0] = bf.midX - 100;
    t[1][1] = bf.midY - 100;
    if (stage == "limo") t[1][0] = bf.midX - 300;
    if (stage == "mall") t[1][1] = bf.midY - 200;
    if (stage == "school" || stage == "schoolEvil") {
        t[1][0] = bf.midX - 200;
        t[1][1] = bf.midY - 200;
    }
}

// The camera's view of the world with its centre on (tx, ty): a sprite with
// scroll factor s moves by s times the scroll, then the zoom scales the view
// about the screen's middle.
struct View {
    double tx, ty, zoom, top;  // top: the panel's place on the page
    double screenX(double x, double s) const { return 640 + (x - (tx - 640) * s - 640) * zoom; }
    double screenY(double y, double s) const { return top + 360 + (y - (ty - 360) * s - 360) * zoom; }
};

// The first frame of an atlas beside the image (in its untrimmed box), or
// the whole image.
BoxedFrame layerFrame(const std::string& png, cairo_surface_t* src) {
    BoxedFrame b;
    const std::string base = png.substr(0, png.size() - 4);
    std::ifstream packer((ctx().root / (base + ".txt")).string());
    for (std::string line; packer && std::getline(packer, line);) {
        const size_t eq = line.find(" = ");
        if (eq == std::string::npos || std::sscanf(line.c_str() + eq + 3, "%d %d %d %d", &b.x, &b.y, &b.w, &b.h) != 4)
            continue;
        b.frameW = b.w;
        b.frameH = b.h;
        b.found = true;
        return b;
    }
    std::ifstream in((ctx().root / (base + ".xml")).string());
    for (std::string line; in && std::getline(in, line);) {
        if (line.find("<SubTexture") == std::string::npos) continue;
        b = subTexture(line);
        if (!b.frameW) {
            b.frameW = b.w;
            b.frameH = b.h;
        }
        b.found = true;
        return b;
    }
    b.w = b.frameW = cairo_image_surface_get_width(src);
    b.h = b.frameH = cairo_image_surface_get_height(src);
    b.found = true;
    return b;
}

// Paints frame `b` of `src` with its untrimmed box at the origin; a frame
// drawn 4 times big or more is pixel art and stays sharp.
void paintFrame(cairo_t* cr, cairo_surface_t* src, const BoxedFrame& b, double scale) {
    cairo_set_source_surface(cr, src, -b.frameX - b.x, -b.frameY - b.y);
    if (scale >= 4) cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, -b.frameX, -b.frameY, b.w, b.h);
    cairo_fill(cr);
}

void drawLayer(cairo_t* cr, const View& v, const Layer& l) {
    cairo_surface_t* src = load(l.image);
    if (cairo_surface_status(src) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(src);
        return;
    }
    const BoxedFrame f = layerFrame(l.image, src);
    // Resized props update their hitbox, so their corner stays put; a plain
    // scale grows about the centre.
    const double w = f.frameW * l.size, h = f.frameH * l.size;
    const double ox = l.centred ? l.x + (f.frameW - w) / 2 : l.x, oy = l.centred ? l.y + (f.frameH - h) / 2 : l.y;
    cairo_save(cr);
    cairo_translate(cr, v.screenX(ox, l.sx), v.screenY(oy, l.sy));
    cairo_scale(cr, l.size * v.zoom, l.size * v.zoom);
    paintFrame(cr, src, f, l.size);
    cairo_restore(cr);
    cairo_surface_destroy(src);
}

// The idle frame where the screen draws it: the offset moves the frame box,
// a scaled sprite grows about the box's centre, a flipped one is mirrored
// inside its box.
void drawFigure(cairo_t* cr, const View& v, const Figure& f, const Placement& p) {
    const BoxedFrame& b = p.idle;
    if (!b.found) return;
    cairo_surface_t* src = load(std::string("assets/shared/images/") + f.atlas + ".png");
    if (cairo_surface_status(src) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(src);
        return;
    }
    const double boxX = f.x - f.offX + b.frameW / 2.0 * (1 - f.scale);
    const double boxY = f.y - f.offY + b.frameH / 2.0 * (1 - f.scale);
    cairo_save(cr);
    cairo_translate(cr, v.screenX(boxX, f.scroll), v.screenY(boxY, f.scroll));
    cairo_scale(cr, f.scale * v.zoom, f.scale * v.zoom);
    if (f.flipX) {
        cairo_translate(cr, b.frameW, 0);
        cairo_scale(cr, -1, 1);
    }
    paintFrame(cr, src, b, f.scale);
    cairo_restore(cr);
    cairo_surface_destroy(src);
}

std::string fixed(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// One page per stage: the view with the camera on the opponent above the one
// with the camera on the player, the two places the song's sections take it.
void stagePages(const fs::path& dir) {
    for (const auto& shot : stageShots()) {
        const Placement dad = place(shot.dad), gf = place(shot.gf), bf = place(shot.bf);
        double targets[2][2];
        cameraTargets(shot, dad, bf, targets);
        Canvas page(1280, 1440);
        cairo_t* cr = page.cr();
        const char* side[2] = {"opponent", "player"};
        for (int i = 0; i < 2; ++i) {
            const View v{targets[i][0], targets[i][1], shot.zoom, 720.0 * i};
            cairo_save(cr);
            cairo_rectangle(cr, 0, v.top, 1280, 720);
            cairo_clip(cr);
            setColor(cr, hex(0xff00ff));
            cairo_paint(cr);  // magenta shows any gap the layers leave
            for (const auto& l : shot.layers)
                if (!l.afterGf) drawLayer(cr, v, l);
            drawFigure(cr, v, shot.gf, gf);
            for (const auto& l : shot.layers)
                if (l.afterGf) drawLayer(cr, v, l);
            drawFigure(cr, v, shot.dad, dad);
            drawFigure(cr, v, shot.bf, bf);
            drawText(cr,
                     std::string("stage \"") + shot.name + "\" (\"" + shot.song + "\") at zoom " + fixed(shot.zoom, 2) +
                         ", camera on the " + side[i] + " (" + fixed(v.tx, 0) + ", " + fixed(v.ty, 0) + ")",
                     Font::Sans, 22, 12, v.top + 30, hex(0xffffff), 2, hex(0x000000), false);
            cairo_restore(cr);
        }
        writeIfChanged(dir / (std::string("stage-") + shot.name + ".png"), pngBytes(page.surface()));
    }
}

}  // namespace

void writeContactSheets(const fs::path& dir) {
    fs::create_directories(dir);
    auto sheets = ctx().registry.sheets();
    std::sort(sheets.begin(), sheets.end(), [](const SheetEntry& a, const SheetEntry& b) { return a.path < b.path; });
    std::vector<Cell> cells;
    for (const auto& e : sheets) {
        if (e.frames.empty()) {
            cells.push_back({e.path, e.path.substr(e.path.find_last_of('/') + 1), 0, 0, 0, 0});
            continue;
        }
        std::map<std::string, bool> seen;
        for (const auto& f : e.frames) {
            const std::string prefix = stripNumber(f.name);
            if (seen[prefix]) continue;
            seen[prefix] = true;
            cells.push_back({e.path, e.path.substr(e.path.find_last_of('/') + 1) + ": " + f.name, f.x, f.y, f.w, f.h});
        }
    }
    const size_t perPage = kCols * kRows;
    for (size_t page = 0; page * perPage < cells.size(); ++page) {
        Canvas k(kCols * kCellW, kRows * kCellH);
        setColor(k.cr(), hex(0x14141c));
        cairo_paint(k.cr());
        std::string lastPath;
        cairo_surface_t* src = nullptr;
        for (size_t i = 0; i < perPage && page * perPage + i < cells.size(); ++i) {
            const Cell& c = cells[page * perPage + i];
            if (c.path != lastPath) {
                if (src) cairo_surface_destroy(src);
                src = load(c.path);
                lastPath = c.path;
            }
            if (cairo_surface_status(src) != CAIRO_STATUS_SUCCESS) continue;
            drawCell(k.cr(), src, c, (i % kCols) * kCellW, (i / kCols) * kCellH);
        }
        if (src) cairo_surface_destroy(src);
        char name[32];
        std::snprintf(name, sizeof name, "page-%02zu.png", page + 1);
        writeIfChanged(dir / name, pngBytes(k.surface()));
    }
    stagePages(dir);
}

}  // namespace content
