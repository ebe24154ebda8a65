// Drawing helpers over Cairo: canvases, colours, text in the copied fonts,
// and the atlas builder that packs frames and writes their descriptions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <cairo.h>

namespace content {

struct Rgb {
    double r, g, b;
};
Rgb hex(std::uint32_t rgb);
Rgb mix(Rgb a, Rgb b, double t);
Rgb shade(Rgb c, double k);  // k < 1 darker, > 1 lighter
void setColor(cairo_t* cr, Rgb c, double a = 1.0);

// An ARGB image surface with its drawing context.
class Canvas {
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

enum class Font { Mono, Sans, Pixel };
// Faces come from the font files the build copied into the data root.
cairo_font_face_t* fontFace(Font f);
void useFont(cairo_t* cr, Font f, double size);
// Text centred on (cx, baseline); outline drawn under the fill when width > 0.
void drawText(cairo_t* cr, const std::string& text, Font f, double size, double cx, double baseline,
              Rgb fill, double outline = 0, Rgb outlineColor = {0, 0, 0}, bool centred = true);
double textWidth(cairo_t* cr, const std::string& text, Font f, double size);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void arrowPath(cairo_t* cr, double cx, double cy, double size, int dir);  // dir 0 L 1 D 2 U 3 R
// Nearest-neighbour scale-up of a small pixel-art canvas onto cr at (x, y).
void blitScaled(cairo_t* cr, cairo_surface_t* src, double x, double y, double scale);

// Builds one atlas: drawings are trimmed to their visible pixels, packed once,
// and any number of named frames may point at the same drawing.
class Atlas {
public:
    explicit Atlas(int padding = 2) : padding_(padding) {}
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // Takes the canvas's pixels; returns the drawing's index.
    int addDrawing(const Canvas& canvas, bool trim = true);
    void addFrame(const std::string& name, int drawing);
    int frameCount() const { return static_cast<int>(frames_.size()); }

    // Sparrow: <key>.png + <key>.xml under images/ of the library.
    void writeSparrow(const std::string& library, const std::string& key);
    // Packer text: <key>.png + <key>.txt ("name = x y w h"), untrimmed.
    void writePacker(const std::string& library, const std::string& key);

private:
    struct Drawing {
        cairo_surface_t* surface;  // trimmed pixels
        int fw, fh;                // untrimmed size
        int ox, oy;                // trimmed block inside the untrimmed frame
        bool trimmed;
        int x = 0, y = 0;          // place in the sheet
    };
    struct Frame {
        std::string name;
        int drawing;
    };
    cairo_surface_t* pack();
    int padding_;
    std::vector<Drawing> drawings_;
    std::vector<Frame> frames_;
};

}  // namespace content
