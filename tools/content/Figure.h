// Drawn characters: one parametric figure (legs, body, arms, head, face, hair)
// with a colour scheme and accessories per character, posed per frame.
#pragma once

#include <string>

#include "tools/content/Draw.h"

namespace content {

struct FigureStyle {
    double height = 380;  // feet to crown, in frame pixels
    double width = 1.0;   // body width factor
    Rgb skin, hair, shirt, pants, shoes, accent;
    int hairStyle = 0;    // 0 spiky, 1 long, 2 slick, 3 bun, 4 bald, 5 hood, 6 ghost
    int hat = 0;          // 0 none, 1 cap, 2 horns, 3 santa hat, 4 bow
    bool mic = true;
    bool pixel = false;   // blocky: no antialiasing, thick outline
    bool speaker = false; // sits on a loudspeaker (the girlfriend)
    bool car = false;     // stands on a car roof edge
    bool glasses = false;
    bool twins = false;   // two small figures side by side (the spooky kids)
    bool pair = false;    // two adults side by side (the christmas parents)
    bool monster = false;
    double outline = 0;   // outline width; default from height
};

struct Pose {
    int dir = -1;           // -1 none, 0 left, 1 down, 2 up, 3 right
    double bob = 0;         // upper body lowered by this fraction of the height
    double sway = 0;        // sideways lean, -1..1
    double armUp = 0;       // both arms raised 0..1 (hey, cheer)
    double shake = 0;       // whole-body shift in pixels
    double lift = 0;        // whole-body shift upwards in pixels
    double fall = 0;        // 0 standing .. 1 lying (death)
    int mouth = 0;          // 0 smile, 1 open, 2 "o", 3 frown
    int eyes = 0;           // 0 open, 1 closed, 2 hurt, 3 wide, 4 glowing
    double hairWind = 0;    // hair blown back
    double tint = 0;        // miss tint strength
    double glow = 0;        // whitening
    int who = 0;            // for pairs: 0 both sing, 1 first (dad), 2 second (mom)
    bool crossArms = false;
    double facing = -1;     // -1 faces left, +1 faces right
};

// Horizontal reach of the figure around its feet, for canvas layout.
struct Extent {
    double left, right, top, bottom;
};
Extent figureExtent(const FigureStyle& s);

// Draws the figure with its feet at (fx, fy) of the context.
void drawFigure(cairo_t* cr, const FigureStyle& s, const Pose& p, double fx, double fy);

}  // namespace content
