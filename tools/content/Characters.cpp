// Character atlases. Every frame group is laid out so that, with the drawing
// offset the roster gives its animation, the feet land where they stand in
// the reference (idle or dance) frames.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "tools/content/Characters.h"
#include "tools/content/Content.h"
#include "tools/content/Figure.h"

namespace content {

namespace {

Pose poseFor(Kind kind, int dir, int frame, int frames, double facing) {
    Pose p;
    p.facing = facing;
    switch (kind) {
        case Kind::Idle: {
            static const int bobs[12] = {3, 3, 2, 2, 1, 1, 0, 0, 0, 0, 0, 0};
            p.bob = 0.012 * bobs[frame % 12];
            break;
        }
        case Kind::Sing:
            p.dir = dir;
            p.mouth = frame < 2 ? 1 : 2;
            p.bob = frame < 2 ? 0.008 : 0;
            break;
        case Kind::Miss:
            p.dir = dir;
            p.mouth = 3;
            p.eyes = 2;
            p.tint = frame < 2 ? 0.5 : 0.35;
            p.bob = 0.02;
            break;
        case Kind::Hey:
        case Kind::Cheer:
            p.armUp = frame < 2 ? 0.8 : 1.0;
            p.mouth = 1;
            p.eyes = frame % 4 == 3 ? 1 : 0;
            break;
        case Kind::Dies: {
            const int k = std::min(frame, 9);
            p.fall = std::round(k * 6.0 / 9.0) / 6.0 * 0.9;
            p.eyes = 2;
            p.mouth = 2;
            break;
        }
        case Kind::DeadLoop:
            p.fall = 0.9;
            p.eyes = 2;
            p.mouth = 3;
            p.bob = (frame / 2) % 2 ? 0.01 : 0;
            break;
        case Kind::DeadConfirm:
            p.fall = 0.9;
            p.eyes = 4;
            p.mouth = 0;
            p.glow = 0.2 + 0.15 * std::min(3, frame / 2);
            break;
        case Kind::Scared:
            p.shake = (frame % 2 ? 3 : -3);
            p.eyes = 3;
            p.mouth = 2;
            break;
        case Kind::Sad:
            p.eyes = 1;
            p.mouth = 3;
            p.bob = 0.01 * std::min(2, frame / 4);
            break;
        case Kind::Dance: {
            // 0..14 sway to the left, 15..29 to the right, 30 stands straight.
            double s = 0;
            if (frame < 15) s = -std::sin(M_PI * (frame + 1) / 16.0);
            else if (frame < 30) s = std::sin(M_PI * (frame - 14) / 16.0);
            p.sway = std::round(s * 3) / 3 * 0.6;
            p.bob = std::round(std::fabs(s) * 3) / 3 * 0.02;
            break;
        }
        case Kind::DanceWind: {
            double s = 0;
            if (frame < 15) s = -std::sin(M_PI * (frame + 1) / 16.0);
            else if (frame < 30) s = std::sin(M_PI * (frame - 14) / 16.0);
            p.sway = std::round(s * 3) / 3 * 0.6;
            p.hairWind = 1.0;
            break;
        }
        case Kind::HairBlow:
            p.hairWind = frame % 2 ? 1.0 : 0.85;
            break;
        case Kind::HairFall:
            p.hairWind = std::round((1.0 - double(frame) / std::max(1, frames - 1)) * 3) / 3;
            break;
        case Kind::SpookyDance:
            p.sway = frame < 8 ? -0.5 : 0.5;
            p.bob = (frame % 8) < 3 ? 0.02 : 0;
            p.armUp = (frame % 8) < 3 ? 0.4 : 0.2;
            break;
        case Kind::Cool:
            p.crossArms = true;
            p.mouth = 0;
            break;
    }
    return p;
}

std::string poseKey(const Pose& p) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%d %.4f %.4f %.4f %.2f %.4f %d %d %.3f %.3f %.3f %d %d", p.dir, p.bob, p.sway,
                  p.armUp, p.shake, p.fall, p.mouth, p.eyes, p.hairWind, p.tint, p.glow, p.who, p.crossArms ? 1 : 0);
    return buf;
}

}  // namespace

namespace {

// A fallen figure pivots on its feet and would lie half a body beside the
// spot it stood on, partly under the floor; sliding it back and up as it
// falls keeps the body lying there.
Pose groupPose(const CharacterDef& c, const FrameGroup& g, int frame) {
    Pose p = poseFor(g.kind, g.dir, frame, g.frames, c.facing);
    p.who = g.who;
    if (c.scale == 1 && p.fall > 0) {
        // Turned about the feet, the back and the arm swing below the floor.
        p.shake += c.facing * 0.55 * c.style.height * p.fall;
        p.lift = 0.14 * c.style.height * p.fall;
    }
    return p;
}

}  // namespace

std::string frameName(const std::string& base, int i) {
    char num[16];
    std::snprintf(num, sizeof num, "%04d", i);
    return base + num;
}

namespace {

// How far the drawn pixels of a group's poses reach around the feet,
// measured on a canvas roomy enough for any pose.
struct Reach {
    double left = 0, right = 0, top = 0, bottom = 0;
};

Reach measureReach(const CharacterDef& c, const FrameGroup& g, const Extent& e, int m) {
    const int fx = static_cast<int>(std::ceil(-e.left)) + m, fy = static_cast<int>(std::ceil(-e.top)) + m;
    Canvas canvas(fx + static_cast<int>(std::ceil(e.right)) + m, fy + static_cast<int>(std::ceil(e.bottom)) + m);
    Reach r;
    std::map<std::string, bool> seen;
    for (int f = 0; f < g.frames; ++f) {
        const Pose p = groupPose(c, g, f);
        if (!seen.emplace(poseKey(p), true).second) continue;
        cairo_t* cr = canvas.cr();
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        drawFigure(cr, c.style, p, fx, fy);
        cairo_surface_flush(canvas.surface());
        const unsigned char* data = cairo_image_surface_get_data(canvas.surface());
        const int stride = cairo_image_surface_get_stride(canvas.surface());
        int x0 = canvas.width(), x1 = -1, y0 = canvas.height(), y1 = -1;
        for (int y = 0; y < canvas.height(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
            for (int x = 0; x < canvas.width(); ++x)
                if (row[x] >> 24) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        }
        if (x1 < 0) continue;
        r.left = std::max(r.left, double(fx - x0));
        r.right = std::max(r.right, double(x1 + 1 - fx));
        r.top = std::max(r.top, double(fy - y0));
        r.bottom = std::max(r.bottom, double(y1 + 1 - fy));
    }
    return r;
}

// The game stands every opponent left of the girlfriend from a fixed spot
// near the stage's left edge, so their frames must begin where the drawing
// begins: the generous layout extent would push the figure into her. The
// player and the girlfriend keep the roomy frames their places are made for;
// the pixel-art sheets grow about their centre and stand where they are.
bool standsAtFrameEdge(const CharacterDef& c) {
    return c.scale == 1 && c.name.rfind("bf", 0) != 0 && c.name.rfind("gf", 0) != 0;
}

bool isDeath(Kind k) { return k == Kind::Dies || k == Kind::DeadLoop || k == Kind::DeadConfirm; }

// The player's sheets are laid out from the drawn pixels rather than the
// generous extent: the play screen stands his sprite at a fixed height, so
// any empty band above him pushes his feet below the others'.
bool measuredHeight(const CharacterDef& c) { return c.scale == 1 && c.name.rfind("bf", 0) == 0; }

// Where the main stage puts each sprite's top edge, and which of them stand
// on the player's floor: the player's feet decide the line, the girlfriend's
// speakers and the opponent's feet are lowered onto it.
struct StandSpot {
    const char* name;
    double y;
};
constexpr StandSpot kPlayerSpot{"bf", 450};
constexpr StandSpot kOnPlayerFloor[] = {{"gf", 130}, {"dad", 100}};

// The fallen figure lies beside its feet and reaches below them.
Extent roomyExtent(const FigureStyle& s) {
    const Extent e = figureExtent(s);
    return {e.left, e.right, e.top, 0.6 * s.height};
}

const FrameGroup& referenceGroup(const CharacterDef& c) {
    for (const auto& g : c.groups)
        if (g.reference) return g;
    return c.groups.front();
}

}  // namespace

std::vector<CharacterLayout> layoutCharacter(const CharacterDef& c) {
    const Extent e = figureExtent(c.style);
    const Extent roomy = roomyExtent(c.style);
    const int m = 4;
    const FrameGroup* ref = &referenceGroup(c);
    const bool tight = standsAtFrameEdge(c);
    const bool measured = measuredHeight(c);
    std::vector<Reach> reach, drawn;
    for (const auto& g : c.groups) {
        Reach r{-e.left, e.right, -e.top, e.bottom};
        if (tight || measured) r = measureReach(c, g, roomy, m);
        drawn.push_back(r);
        if (!tight) {
            r.left = std::max(r.left, -e.left);
            r.right = std::max(r.right, e.right);
        }
        if (!measured) {
            r.top = -e.top;
            r.bottom = e.bottom;
        }
        reach.push_back(r);
    }
    std::vector<CharacterLayout> out;
    double needX = 0, needY = 0;
    for (size_t i = 0; i < c.groups.size(); ++i) {
        const FrameGroup& g = c.groups[i];
        const double dx = std::round((g.offX - ref->offX) / c.scale);
        const double dy = std::round((g.offY - ref->offY) / c.scale);
        if (c.mirrored) needX = std::max(needX, reach[i].right + m - dx);
        else needX = std::max(needX, m + reach[i].left - dx);
        needY = std::max(needY, m + reach[i].top - dy);
    }
    for (const StandSpot& spot : kOnPlayerFloor) {
        if (c.name != spot.name) continue;
        for (const CharacterDef& p : characters()) {
            if (p.name != kPlayerSpot.name) continue;
            // Lined up by the lowest drawn pixel: shoes and speakers reach
            // a little below the feet by different amounts.
            const auto player = layoutCharacter(p);
            const FrameGroup& pref = referenceGroup(p);
            const double floor = kPlayerSpot.y - pref.offY + player[&pref - p.groups.data()].feetY +
                                 measureReach(p, pref, roomyExtent(p.style), m).bottom;
            const double ownBottom = measureReach(c, *ref, roomy, m).bottom;
            needY = std::max(needY, floor - ownBottom - (spot.y - ref->offY));
        }
    }
    // The game-over camera heads for the middle of the dead figure's frame,
    // so those frames are sized to put the fallen body there.
    double lieX = 0, lieY = 0;
    for (size_t i = 0; i < c.groups.size(); ++i)
        if (c.groups[i].kind == Kind::DeadLoop) {
            lieX = (drawn[i].right - drawn[i].left) / 2;
            lieY = (drawn[i].bottom - drawn[i].top) / 2;
        }
    for (size_t i = 0; i < c.groups.size(); ++i) {
        const FrameGroup& g = c.groups[i];
        const double dx = std::round((g.offX - ref->offX) / c.scale);
        const double dy = std::round((g.offY - ref->offY) / c.scale);
        const Reach& r = reach[i];
        CharacterLayout l;
        l.feetY = needY + dy;
        l.height = static_cast<int>(std::ceil(l.feetY + r.bottom + m));
        if (c.mirrored) {
            l.feetX = m - e.left;
            l.width = static_cast<int>(std::ceil(l.feetX + needX + dx));
        } else {
            l.feetX = needX + dx;
            l.width = static_cast<int>(std::ceil(l.feetX + e.right + m));
        }
        if (measured && isDeath(g.kind)) {
            l.width = std::max(l.width, static_cast<int>(std::ceil(l.feetX + drawn[i].right + m)));
            l.width = std::max(l.width, static_cast<int>(std::ceil(2 * (l.feetX + lieX))));
            l.height = std::max(l.height, static_cast<int>(std::ceil(2 * (l.feetY + lieY))));
        }
        out.push_back(l);
    }
    return out;
}

void buildCharacter(const CharacterDef& c) {
    Atlas atlas;
    const auto layouts = layoutCharacter(c);
    for (size_t gi = 0; gi < c.groups.size(); ++gi) {
        const FrameGroup& g = c.groups[gi];
        const CharacterLayout& l = layouts[gi];
        std::map<std::string, int> drawn;
        for (int f = 0; f < g.frames; ++f) {
            const Pose p = groupPose(c, g, f);
            const std::string key = poseKey(p);
            auto it = drawn.find(key);
            int index;
            if (it != drawn.end()) {
                index = it->second;
            } else {
                Canvas canvas(l.width, l.height);
                drawFigure(canvas.cr(), c.style, p, std::round(l.feetX), std::round(l.feetY));
                index = atlas.addDrawing(canvas, !c.packer);
                drawn[key] = index;
            }
            atlas.addFrame(frameName(g.base, f), index);
        }
    }
    if (c.packer) atlas.writePacker(c.library, c.key);
    else atlas.writeSparrow(c.library, c.key);
}

void addCharacterJobs() {
    for (const CharacterDef& c : characters()) addJob("character " + c.key, [&c]() { buildCharacter(c); });
}

}  // namespace content
