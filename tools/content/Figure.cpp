/*
 * Draws cartoon figures with cairo, built from outlined limbs, ellipses and paths. drawFigure
 * opens an offscreen group, places the feet at the given point, optionally puts a speaker
 * underneath, and calls drawOne once, or twice for twins or a pair. drawOne paints legs, torso,
 * arms and head from back to front, handing the head to drawHead in its own rotated frame. Sizes
 * are fractions of the style's height, and y grows downwards, so points above the feet are
 * negative. State passes between the steps through the shared cairo context, so each save needs
 * its matching restore. figureExtent gives the box around the feet point.
 */
#include "tools/content/Figure.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

// Bundles the context with one outline colour and width so that all parts of a figure get the same
// edge. It borrows the cairo_t and neither references nor destroys it.
struct Ink {
    cairo_t* cr;
    Rgb line;
    double lw;
    // Expects a finished current path. The fill preserves that path so the stroke can reuse it,
    // and the stroke then clears it. Stroking second keeps the fill from covering the inner half
    // of the outline.
    void fillStroke(Rgb c) const {
        setColor(cr, c);
        cairo_fill_preserve(cr);
        setColor(cr, line);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
    // Draws the same segment twice: first in the outline colour at w + 2 * lw, then in c at w,
    // which leaves a rim lw wide on each side. With w = 10 and lw = 2 the strokes are 14 and 10
    // wide. The round cap stays set on the context afterwards, so later open strokes, such as eyes
    // and mouths, have round ends too.
    void limb(double x0, double y0, double x1, double y1, double w, Rgb c) const {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        setColor(cr, line);
        cairo_set_line_width(cr, w + 2 * lw);
        cairo_stroke(cr);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        setColor(cr, c);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    }
    void circle(double x, double y, double r, Rgb c) const {
        cairo_new_path(cr);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        fillStroke(c);
    }
    void ellipse(double x, double y, double rx, double ry, Rgb c, bool stroke = true) const {
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The scale has to be undone before stroking, or the outline would be stretched along with
        // the circle. cairo's restore leaves the current path alone, so the ellipse survives it.
        cairo_restore(cr);
        if (stroke) fillStroke(c);
        else {
            setColor(cr, c);
            cairo_fill(cr);
        }
    }
};

// One arm: shoulder angle from straight down (positive towards +x), elbow bend.
void drawArm(const Ink& ink, const FigureStyle& s, double sx, double sy, double angle, double bend, bool mic,
             double H) {
    const double len = 0.16 * H;
    const double ex = sx + std::sin(angle) * len, ey = sy + std::cos(angle) * len;
    // The bend adds to the shoulder angle, so the forearm turns with the upper arm. For angle 0.25
    // and bend 0.35 the forearm points 0.6 rad from straight down.
    const double a2 = angle + bend;
    const double hx = ex + std::sin(a2) * len, hy = ey + std::cos(a2) * len;
    ink.limb(sx, sy, ex, ey, 0.075 * H, s.shirt);
    ink.limb(ex, ey, hx, hy, 0.06 * H, s.skin);
    ink.circle(hx, hy, 0.038 * H, s.skin);
    // The microphone hangs off the forearm direction turned by 1.4 rad, so it follows the hand in
    // every pose. It is drawn after the hand and lies over it.
    if (mic) {
        ink.limb(hx, hy, hx + std::sin(a2 + 1.4) * 0.06 * H, hy + std::cos(a2 + 1.4) * 0.06 * H, 0.025 * H,
                 hex(0x303040));
        ink.circle(hx + std::sin(a2 + 1.4) * 0.075 * H, hy + std::cos(a2 + 1.4) * 0.075 * H, 0.028 * H, hex(0x9090a8));
    }
}

// The origin is the centre of the head, so the caller must translate and rotate first. Later parts
// cover earlier ones: back hair, skull, top hair, eyes, glasses, mouth, teeth, hat.
void drawHead(const Ink& ink, const FigureStyle& s, const Pose& p, double H) {
    cairo_t* cr = ink.cr;
    const double r = 0.13 * H;
    const double f = p.facing;
    // Hair behind the head.
    if (s.hairStyle == 1) {
        cairo_new_path(cr);
        const double wind = p.hairWind * 0.25 * H;
        cairo_move_to(cr, -r * 1.05, -r * 0.2);
        // Wind shifts the control points and the lower end against the facing direction, while
        // both ends at the temples stay fixed. The hair therefore streams backwards without coming
        // off the head.
        cairo_curve_to(cr, -r * 1.3 - f * wind, r * 0.9, -r * 0.8 - f * wind, r * 1.6, -f * wind * 0.8, r * 1.5);
        cairo_curve_to(cr, r * 0.8 - f * wind, r * 1.6, r * 1.3 - f * wind, r * 0.9, r * 1.05, -r * 0.2);
        cairo_close_path(cr);
        ink.fillStroke(s.hair);
    }
    if (s.hairStyle == 3) ink.circle(-f * r * 0.9, -r * 0.7, r * 0.45, s.hair);
    // Filled at partial opacity with no outline, and before the skull, which then hides its upper
    // part.
    if (s.hairStyle == 6) {  // ghostly trail
        cairo_new_path(cr);
        cairo_move_to(cr, -r, 0);
        cairo_curve_to(cr, -r * 1.2, r * 2.4, r * 1.2, r * 2.4, r, 0);
        cairo_close_path(cr);
        setColor(cr, s.hair, 0.45);
        cairo_fill(cr);
    }
    ink.circle(0, 0, r, s.skin);
    // Hair on top.
    switch (s.hairStyle) {
        case 0: {
            cairo_new_path(cr);
            cairo_move_to(cr, -r * 1.05, -r * 0.05);
            const int spikes = 5;
            for (int i = 0; i <= spikes; ++i) {
                // With y downwards, angles from pi to 2 pi run over the top of the head from left
                // to right. Each pass adds a tip and then a valley on the skull's edge half a step
                // further on. For i = 1 the tip is at 216 degrees and 1.6 r, and the valley at 234
                // degrees and r.
                const double a = M_PI + (M_PI * i) / spikes;
                const double rr = r * (1.45 + (i % 2) * 0.15);
                // Sweeps the tips away from the facing side. The shift is full at the first tip
                // and fades to zero at the last.
                const double back = -f * r * 0.35 * (1 + p.hairWind);
                cairo_line_to(cr, std::cos(a) * rr + back * (1 - double(i) / spikes),
                              std::sin(a) * rr * 0.95 - r * 0.05);
                cairo_line_to(cr, std::cos(a + M_PI / spikes / 2) * r * 1.0, std::sin(a + M_PI / spikes / 2) * r);
            }
            cairo_close_path(cr);
            ink.fillStroke(s.hair);
            break;
        }
        case 1:
        case 3: {
            cairo_new_path(cr);
            cairo_arc(cr, 0, -r * 0.05, r * 1.08, M_PI * 1.02, M_PI * 1.98);
            cairo_curve_to(cr, r * 0.6, -r * 0.55, -r * 0.2 * f, -r * 0.4, -r * 1.05, -r * 0.1);
            cairo_close_path(cr);
            ink.fillStroke(s.hair);
            break;
        }
        case 2: {
            cairo_new_path(cr);
            cairo_arc(cr, 0, -r * 0.1, r * 1.06, M_PI, 2 * M_PI);
            cairo_line_to(cr, r * 1.06 - f * 0.3 * r, -r * 0.35);
            cairo_curve_to(cr, 0, -r * 0.7, -r * 0.5, -r * 0.3, -r * 1.06, -r * 0.1);
            cairo_close_path(cr);
            ink.fillStroke(s.hair);
            break;
        }
        case 5: {
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, r * 1.18, M_PI * 0.85, M_PI * 2.15);
            // Runs back along a smaller circle, so the closed path is a band that leaves the face
            // open. The inner centre moves with the facing direction, which makes the band thicker
            // at the back of the head.
            cairo_arc_negative(cr, f * r * 0.1, r * 0.05, r * 0.82, M_PI * 2.1, M_PI * 0.9);
            cairo_close_path(cr);
            ink.fillStroke(s.hair);
            break;
        }
        default:
            break;
    }
    // Face, turned towards the facing side.
    const double cx = f * r * 0.28;
    // Directions 0, 1, 2 and 3 look left, down, up and right. Any other value, such as -1, gives a
    // mild glance to the facing side.
    const double lookX = p.dir == 0 ? -1 : p.dir == 3 ? 1 : f * 0.4;
    const double lookY = p.dir == 2 ? -1 : p.dir == 1 ? 1 : 0;
    for (int e = -1; e <= 1; e += 2) {
        const double ex = cx + e * r * 0.33, ey = -r * 0.1;
        switch (p.eyes) {
            case 1:
                cairo_new_path(cr);
                cairo_move_to(cr, ex - r * 0.14, ey);
                cairo_line_to(cr, ex + r * 0.14, ey);
                setColor(cr, ink.line);
                cairo_set_line_width(cr, ink.lw * 1.2);
                cairo_stroke(cr);
                break;
            case 2:
                cairo_new_path(cr);
                cairo_move_to(cr, ex - r * 0.12, ey - r * 0.12);
                cairo_line_to(cr, ex + r * 0.12, ey + r * 0.12);
                cairo_move_to(cr, ex + r * 0.12, ey - r * 0.12);
                cairo_line_to(cr, ex - r * 0.12, ey + r * 0.12);
                setColor(cr, ink.line);
                cairo_set_line_width(cr, ink.lw * 1.3);
                cairo_stroke(cr);
                break;
            case 4:
                ink.ellipse(ex, ey, r * 0.15, r * 0.2, hex(0xfff27a));
                break;
            default: {
                // Only the white grows for eyes == 3; the pupil keeps its size, which gives a
                // wide-eyed stare.
                const double big = p.eyes == 3 ? 1.3 : 1.0;
                ink.ellipse(ex, ey, r * 0.15 * big, r * 0.21 * big, {1, 1, 1});
                ink.ellipse(ex + lookX * r * 0.05, ey + lookY * r * 0.07, r * 0.07, r * 0.1, s.accent, false);
                break;
            }
        }
    }
    if (s.glasses) {
        cairo_new_path(cr);
        roundedRect(cr, cx - r * 0.62, -r * 0.28, r * 1.24, r * 0.32, r * 0.1);
        setColor(cr, hex(0x111118));
        cairo_fill(cr);
    }
    // Mouth.
    const double mx = cx, my = r * 0.45;
    cairo_new_path(cr);
    switch (p.mouth) {
        case 1:
            cairo_save(cr);
            cairo_translate(cr, mx, my);
            cairo_scale(cr, r * 0.3, r * 0.22);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            ink.fillStroke(hex(0x5a1020));
            break;
        case 2:
            ink.ellipse(mx, my, r * 0.14, r * 0.18, hex(0x5a1020));
            break;
        case 3:
            // Going negative from -0.3 takes the arc over the top of its circle, which gives a
            // frown. The default case goes through the bottom and gives a smile.
            cairo_arc_negative(cr, mx, my + r * 0.2, r * 0.25, -0.3, -M_PI + 0.3);
            setColor(cr, ink.line);
            cairo_set_line_width(cr, ink.lw * 1.2);
            cairo_stroke(cr);
            break;
        default:
            cairo_arc(cr, mx, my - r * 0.12, r * 0.25, 0.4, M_PI - 0.4);
            setColor(cr, ink.line);
            cairo_set_line_width(cr, ink.lw * 1.2);
            cairo_stroke(cr);
            break;
    }
    // The two teeth are placed from the mouth's centre and painted after it, whatever mouth shape
    // was chosen.
    if (s.monster) {
        for (int t = -1; t <= 1; t += 2) {
            cairo_new_path(cr);
            cairo_move_to(cr, mx + t * r * 0.18, my - r * 0.05);
            cairo_line_to(cr, mx + t * r * 0.1, my + r * 0.18);
            cairo_line_to(cr, mx + t * r * 0.02, my - r * 0.05);
            cairo_close_path(cr);
            setColor(cr, {1, 1, 1});
            cairo_fill(cr);
        }
    }
    // Hats.
    switch (s.hat) {
        case 1: {
            cairo_new_path(cr);
            cairo_arc(cr, 0, -r * 0.5, r * 0.98, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            ink.fillStroke(s.accent);
            cairo_new_path(cr);
            // The brim starts at the middle and reaches 1.6 r towards the facing side. roundedRect
            // gets its left edge, so facing left needs x = -1.6 r.
            roundedRect(cr, f > 0 ? 0 : -r * 1.6, -r * 0.62, r * 1.6, r * 0.2, r * 0.1);
            ink.fillStroke(shade(s.accent, 0.7));
            break;
        }
        case 2:
            for (int t = -1; t <= 1; t += 2) {
                cairo_new_path(cr);
                cairo_move_to(cr, t * r * 0.45, -r * 0.8);
                cairo_line_to(cr, t * r * 0.85, -r * 1.6);
                cairo_line_to(cr, t * r * 0.85 - t * r * 0.05, -r * 0.6);
                cairo_close_path(cr);
                ink.fillStroke(s.accent);
            }
            break;
        case 3: {
            cairo_new_path(cr);
            cairo_move_to(cr, -r * 1.0, -r * 0.5);
            // The tip falls on the side away from the face, and the bobble below uses the same
            // point. The white band comes last to cover the crown's lower edge.
            cairo_curve_to(cr, -r * 0.5, -r * 1.8, r * 0.6, -r * 1.9, r * 1.5 * -f, -r * 1.1);
            cairo_line_to(cr, r * 1.0, -r * 0.5);
            cairo_close_path(cr);
            ink.fillStroke(hex(0xd42020));
            ink.circle(r * 1.5 * -f, -r * 1.1, r * 0.2, {1, 1, 1});
            cairo_new_path(cr);
            roundedRect(cr, -r * 1.1, -r * 0.65, r * 2.2, r * 0.3, r * 0.15);
            ink.fillStroke({1, 1, 1});
            break;
        }
        case 4:
            for (int t = -1; t <= 1; t += 2) {
                cairo_new_path(cr);
                cairo_move_to(cr, f * r * 0.1 - r * 0.1, -r * 1.05);
                cairo_line_to(cr, f * r * 0.1 - r * 0.1 + t * r * 0.5, -r * 1.35);
                cairo_line_to(cr, f * r * 0.1 - r * 0.1 + t * r * 0.5, -r * 0.8);
                cairo_close_path(cr);
                ink.fillStroke(s.accent);
            }
            break;
        default:
            break;
    }
}

// Draws one figure with its feet at the origin. Hips at 0.45 H, torso 0.30 H, head centre 0.12 H
// higher and head radius 0.13 H add up to exactly H, not counting hair and hat. The singing flag
// changes the body only when dir is 0 to 3.
void drawOne(cairo_t* cr, const FigureStyle& s, const Pose& p, bool singing) {
    const double H = s.height;
    const double W = 0.5 * H * s.width;
    // A positive outline in the style wins. Otherwise the width follows the height but never drops
    // below 1: a height of 360 gives 4, and 45 gives 1.
    const double lw = s.outline > 0 ? s.outline : std::max(1.0, H / 90);
    Ink ink{cr, hex(0x14101c), lw};
    const double f = p.facing;

    cairo_save(cr);
    if (p.fall > 0) {
        cairo_translate(cr, -f * 0.1 * H * p.fall, 0);
        // Turns about the feet, tipping the head backwards from the facing side. A fall of 1 gives
        // 1.35 rad, about 77 degrees, so the figure ends nearly flat.
        cairo_rotate(cr, -f * p.fall * 1.35);
    }
    // Legs and shoes stay put in every standing pose so the feet never move.
    const double hipY = -0.45 * H;
    for (int side = -1; side <= 1; side += 2) {
        ink.limb(side * 0.16 * W, hipY, side * 0.2 * W, -0.03 * H, 0.1 * H, s.pants);
        ink.ellipse(side * 0.2 * W + f * 0.04 * H, -0.025 * H, 0.07 * H, 0.032 * H, s.shoes);
    }
    // Upper body turns about the hips.
    cairo_save(cr);
    const double dirLean = !singing ? 0 : p.dir == 0 ? -0.16 : p.dir == 3 ? 0.16 : 0;
    // Positive values lower the hips because y grows downwards. With H = 100, dir 1 and no bob,
    // the hip line moves from -45 to -38.
    const double crouch = (singing && p.dir == 1 ? 0.07 : 0) + p.bob;
    const double stretch = singing && p.dir == 2 ? -0.03 : 0;
    cairo_translate(cr, 0, hipY + (crouch + stretch) * H);
    cairo_rotate(cr, dirLean + p.sway * 0.15);

    const double torsoW = 0.36 * H * s.width, torsoH = 0.3 * H;
    cairo_new_path(cr);
    // The shirt reaches 0.03 H below the hip line to overlap the legs. That matches the 0.03 H
    // stretch of dir 2, so no gap opens when the body rises.
    roundedRect(cr, -torsoW / 2, -torsoH, torsoW, torsoH + 0.03 * H, 0.06 * H);
    ink.fillStroke(s.shirt);
    // A stripe of accent colour across the shirt.
    cairo_new_path(cr);
    // Inset by lw at both ends so that the stripe stays clear of the shirt's outline.
    cairo_rectangle(cr, -torsoW / 2 + lw, -torsoH * 0.45, torsoW - 2 * lw, torsoH * 0.12);
    setColor(cr, s.accent, 0.85);
    cairo_fill(cr);

    // Arms: angles from straight down, positive towards +x.
    const double shY = -torsoH + 0.04 * H;
    double aL = -0.25, bL = -0.35, aR = 0.25, bR = 0.35;
    // Blends both arms from rest to raised. At armUp = 1 the shoulder angles are 2.65 rad either
    // side of straight down, where pi would be straight up.
    if (p.armUp > 0) {
        aL = -0.25 - 2.4 * p.armUp;
        bL = -0.3 * p.armUp;
        aR = 0.25 + 2.4 * p.armUp;
        bR = 0.3 * p.armUp;
    }
    // Runs after armUp so that a sung direction wins, but it replaces one arm only; the other
    // keeps the angle set above. Left and right use the arm on that side, up and down the arm on
    // the facing side.
    if (singing) {
        switch (p.dir) {
            case 0: aL = -1.65; bL = 0.05; break;
            case 3: aR = 1.65; bR = -0.05; break;
            case 2:
                if (f < 0) { aL = -2.9; bL = 0.1; } else { aR = 2.9; bR = -0.1; }
                break;
            case 1:
                if (f < 0) { aL = -0.7; bL = 0.35; } else { aR = 0.7; bR = -0.35; }
                break;
            default: break;
        }
    }
    const bool micLeft = f < 0;
    // Crossed arms ignore the angles worked out above and show neither hands nor microphone.
    if (p.crossArms) {
        ink.limb(-torsoW * 0.45, shY, torsoW * 0.3, -torsoH * 0.45, 0.065 * H, s.skin);
        ink.limb(torsoW * 0.45, shY, -torsoW * 0.3, -torsoH * 0.5, 0.065 * H, s.skin);
    } else {
        drawArm(ink, s, -torsoW * 0.45, shY, aL, bL, s.mic && micLeft, H);
        drawArm(ink, s, torsoW * 0.45, shY, aR, bR, s.mic && !micLeft, H);
    }
    // Head on a short neck.
    cairo_save(cr);
    // Tilts the head back for dir 2 and forwards for dir 1. Multiplying by facing mirrors the tilt
    // for figures that look left.
    const double tilt = singing && p.dir == 2 ? -0.18 * f : singing && p.dir == 1 ? 0.12 * f : 0;
    cairo_translate(cr, f * 0.01 * H, -torsoH - 0.12 * H);
    cairo_rotate(cr, tilt + (p.eyes == 1 && p.mouth == 3 ? 0.2 * f : 0));
    drawHead(ink, s, p, H);
    // These three restores close the head, upper body and whole figure frames, in that order.
    cairo_restore(cr);
    cairo_restore(cr);
    cairo_restore(cr);
}

// The box stands on y = 0 and is 0.3 H high. drawFigure raises the figure by the same amount, so
// the two values must change together.
void drawSpeaker(cairo_t* cr, double H, double lw) {
    const double w = 0.7 * H, h = 0.3 * H;
    cairo_new_path(cr);
    roundedRect(cr, -w / 2, -h, w, h, 0.02 * H);
    setColor(cr, hex(0x2a2a36));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x0c0c12));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    for (int i = -1; i <= 1; i += 2) {
        cairo_new_path(cr);
        cairo_arc(cr, i * w * 0.25, -h / 2, h * 0.33, 0, 2 * M_PI);
        setColor(cr, hex(0x50505e));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0x0c0c12));
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, i * w * 0.25, -h / 2, h * 0.12, 0, 2 * M_PI);
        setColor(cr, hex(0x1a1a22));
        cairo_fill(cr);
    }
}

}  // namespace

// Bounds are relative to the feet point and depend on the style alone; shake and lift from the
// pose are not included. A single figure of height 100 without a speaker gives -120 to 120 across
// and -132 to 4 down.
Extent figureExtent(const FigureStyle& s) {
    const double H = s.height;
    const double wide = (s.twins || s.pair) ? 1.5 : 1.2;
    const double top = s.speaker ? -1.6 * H : -1.32 * H;
    return {-wide * H, wide * H, top, 0.04 * H};
}

void drawFigure(cairo_t* cr, const FigureStyle& s, const Pose& p, double fx, double fy) {
    cairo_save(cr);
    if (s.pixel) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Collects the whole figure on a transparent layer so that tint and glow can be limited to its
    // pixels. The antialias mode is set before this because the group inherits it.
    cairo_push_group(cr);
    cairo_translate(cr, fx + p.shake, fy - p.lift);
    const double H = s.height;
    if (s.speaker) {
        drawSpeaker(cr, H, std::max(1.0, H / 90));
        // Moves the origin to the top of the speaker, so everything drawn from here on stands on
        // it.
        cairo_translate(cr, 0, -0.3 * H);
    }
    if (s.twins) {
        FigureStyle a = s;
        a.height = H * 0.72;
        a.twins = false;
        // Copied from a, not s, so the second twin keeps the reduced height. The twins branch also
        // takes precedence when pair is set.
        FigureStyle b = a;
        b.hat = 0;
        b.hairStyle = 2;
        b.shirt = shade(s.shirt, 1.3);
        b.accent = hex(0xff9a2a);
        cairo_save(cr);
        cairo_translate(cr, -0.28 * H, 0);
        drawOne(cr, a, p, true);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, 0.28 * H, 0);
        drawOne(cr, b, p, true);
        cairo_restore(cr);
    } else if (s.pair) {
        FigureStyle dad = s;
        dad.pair = false;
        dad.hairStyle = 2;
        dad.hat = 3;
        FigureStyle mom = dad;
        mom.height = H * 0.9;
        mom.hairStyle = 1;
        mom.hat = 0;
        mom.hair = hex(0x2b1b3a);
        mom.shirt = hex(0xb0183a);
        mom.accent = hex(0xe8e0ff);
        Pose pd = p, pm = p;
        // When who is 1 or 2, the other partner gets dir -1 and the default mouth, which switches
        // off singing arms, lean and gaze. Any other value leaves both singing the same pose.
        if (p.who == 1) { pm.dir = -1; pm.mouth = 0; }
        if (p.who == 2) { pd.dir = -1; pd.mouth = 0; }
        cairo_save(cr);
        cairo_translate(cr, -0.3 * H, 0);
        drawOne(cr, dad, pd, pd.dir >= 0);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, 0.32 * H, 0);
        drawOne(cr, mom, pm, pm.dir >= 0);
        cairo_restore(cr);
    } else {
        drawOne(cr, s, p, p.dir >= 0);
    }
    if (p.tint > 0 || p.glow > 0) {
        cairo_identity_matrix(cr);
        // ATOP keeps the alpha already in the group, so the paint colours the figure and leaves
        // empty areas transparent. Glow goes on after tint and lightens the tinted result.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        if (p.tint > 0) {
            cairo_set_source_rgba(cr, 0.35, 0.2, 0.75, p.tint);
            cairo_paint(cr);
        }
        if (p.glow > 0) {
            cairo_set_source_rgba(cr, 1, 1, 0.9, p.glow);
            cairo_paint(cr);
        }
    }
    // Popping the group also restores the state from before the push, including the transform and
    // operator. The finished layer is then painted with the caller's operator.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace content
