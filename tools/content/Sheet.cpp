// Contact sheets: every image and the first frame of every animation prefix,
// labelled, on numbered pages; then one preview per stage at its zoom.
#include <algorithm>
#include <cctype>
#include <cmath>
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
};
struct StageShot {
    const char* name;
    double zoom;
    std::vector<Layer> layers;
};

const std::vector<StageShot>& stageShots() {
    static const std::vector<StageShot> s = {
        {"stage", 0.9,
         {{"assets/shared/images/stageback.png", -600, -200, 0.9, 0.9, 1},
          {"assets/shared/images/stagefront.png", -650, 600, 0.9, 0.9, 1.1},
          {"assets/shared/images/stagecurtains.png", -500, -300, 1.3, 1.3, 0.9}}},
        {"vanstage", 0.9, {{"assets/shared/images/stage1.png", -600, -200, 0.9, 0.9, 1}}},
        {"mall", 0.8,
         {{"assets/shared/images/christmas/bgWalls.png", -1000, -500, 0.2, 0.2, 0.8},
          {"assets/shared/images/christmas/upperBop.png", -240, -90, 0.33, 0.33, 0.85},
          {"assets/shared/images/christmas/bgEscalator.png", -1100, -600, 0.3, 0.3, 0.9},
          {"assets/shared/images/christmas/christmasTree.png", 370, -250, 0.4, 0.4, 1},
          {"assets/shared/images/christmas/bottomBop.png", -300, 140, 0.9, 0.9, 1},
          {"assets/shared/images/christmas/fgSnow.png", -600, 700, 1, 1, 1},
          {"assets/shared/images/christmas/santa.png", -840, 150, 1, 1, 1}}},
        {"mallEvil", 1.05,
         {{"assets/shared/images/christmas/evilBG.png", -400, -500, 0.2, 0.2, 0.8},
          {"assets/shared/images/christmas/evilTree.png", 300, -300, 0.2, 0.2, 1},
          {"assets/shared/images/christmas/evilSnow.png", -200, 700, 1, 1, 1}}},
        {"spooky", 1.05, {{"assets/shared/images/halloween_bg.png", -200, -100, 1, 1, 1}}},
        {"philly", 1.05,
         {{"assets/shared/images/philly/sky.png", -100, 0, 0.1, 0.1, 1},
          {"assets/shared/images/philly/city.png", -10, 0, 0.3, 0.3, 0.85},
          {"assets/shared/images/philly/win1.png", -10, 0, 0.3, 0.3, 0.85},
          {"assets/shared/images/philly/behindTrain.png", -40, 50, 1, 1, 1},
          {"assets/shared/images/philly/street.png", -40, 50, 1, 1, 1}}},
        {"limo", 0.9,
         {{"assets/shared/images/limo/limoSunset.png", -120, -50, 0.1, 0.1, 1},
          {"assets/shared/images/limo/bgLimo.png", -200, 480, 0.4, 0.4, 1},
          {"assets/shared/images/limo/limoDrive.png", -120, 550, 1, 1, 1}}},
        {"school", 1.05,
         {{"assets/shared/images/weeb/weebSky.png", 0, 0, 0.1, 0.1, 6},
          {"assets/shared/images/weeb/weebSchool.png", -200, 0, 0.6, 0.9, 6},
          {"assets/shared/images/weeb/weebStreet.png", -200, 0, 0.95, 0.95, 6},
          {"assets/shared/images/weeb/weebTreesBack.png", -30, 130, 0.9, 0.9, 6 * 0.8},
          {"assets/shared/images/weeb/bgFreaks.png", -100, 190, 0.9, 0.9, 6}}},
        {"schoolEvil", 1.05, {{"assets/shared/images/weeb/animatedEvilSchool.png", 400, 200, 0.8, 0.9, 6, true}}},
    };
    return s;
}

// The first frame of an atlas, or the whole image.
void firstFrameRect(const std::string& png, const std::vector<SheetEntry>& sheets, int* x, int* y, int* w, int* h) {
    for (const auto& e : sheets)
        if (e.path == png && !e.frames.empty()) {
            *x = e.frames[0].x;
            *y = e.frames[0].y;
            *w = e.frames[0].w;
            *h = e.frames[0].h;
            return;
        }
    *x = *y = 0;
    *w = *h = 0;
}

void stagePages(const fs::path& dir, const std::vector<SheetEntry>& sheets) {
    for (const auto& shot : stageShots()) {
        Canvas page(1280, 720);
        cairo_t* cr = page.cr();
        setColor(cr, hex(0xff00ff));
        cairo_paint(cr);  // magenta shows any gap the layers leave
        // Camera on the player's side, the farthest it usually goes.
        const double tx = 900, ty = 550, z = shot.zoom;
        for (const auto& l : shot.layers) {
            cairo_surface_t* src = load(l.image);
            if (cairo_surface_status(src) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(src);
                continue;
            }
            int fx, fy, fw, fh;
            firstFrameRect(l.image, sheets, &fx, &fy, &fw, &fh);
            if (fw == 0) {
                fw = cairo_image_surface_get_width(src);
                fh = cairo_image_surface_get_height(src);
            }
            const double cxw = tx - 640, cyw = ty - 360;
            const double px = l.x - cxw * l.sx, py = l.y - cyw * l.sy;
            // Resized props update their hitbox, so their corner stays put; a
            // plain scale grows about the centre.
            const double w = fw * l.size, h = fh * l.size;
            const double ox = l.centred ? px + (fw - w) / 2 : px, oy = l.centred ? py + (fh - h) / 2 : py;
            cairo_save(cr);
            cairo_translate(cr, 640 + (ox - 640) * z, 360 + (oy - 360) * z);
            cairo_scale(cr, l.size * z, l.size * z);
            cairo_set_source_surface(cr, src, -fx, -fy);
            if (l.size >= 4) cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_rectangle(cr, 0, 0, fw, fh);
            cairo_fill(cr);
            cairo_restore(cr);
            cairo_surface_destroy(src);
        }
        drawText(cr, std::string("stage \"") + shot.name + "\" at zoom " + std::to_string(z).substr(0, 4), Font::Sans,
                 22, 12, 30, hex(0xffffff), 2, hex(0x000000), false);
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
    stagePages(dir, sheets);
}

}  // namespace content
