/*
 * Keeps the fingers that are down in a small vector, searched linearly by device and finger, and
 * turns each report into pixels plus a stage id. A begin adds an entry, a move updates it and an
 * end removes it; a dropped report leaves both the table and `out` untouched.
 */
#include "platform/TouchPointTable.h"

#include <cmath>

namespace platform {

namespace {
// Ten fingers: what touch screens report at most, so a warm table never grows.
constexpr std::size_t kUsualFingers = 10;
}  // namespace

TouchPointTable::TouchPointTable() { _down.reserve(kUsualFingers); }

TouchPointTable::Finger* TouchPointTable::find(std::int64_t device, std::int64_t finger) {
    for (Finger& f : _down)
        if (f.device == device && f.finger == finger) return &f;
    return nullptr;
}

int TouchPointTable::lowestFreeId() const {
    // Ids 0 and 2 in use give 1. The search ends because n fingers can hold at most n ids.
    for (int id = 0;; ++id) {
        bool taken = false;
        for (const Finger& f : _down)
            if (f.id == id) {
                taken = true;
                break;
            }
        if (!taken) return id;
    }
}

bool TouchPointTable::translate(WindowEvent::Kind kind, std::int64_t device, std::int64_t finger, double nx,
                                double ny, int width, int height, WindowEvent& out) {
    using K = WindowEvent::Kind;
    if (kind != K::TouchBegin && kind != K::TouchMove && kind != K::TouchEnd) return false;
    const bool finite = std::isfinite(nx) && std::isfinite(ny);
    // At width 800 an nx of 0.25 gives 200; values outside 0..1 are not clamped.
    const double px = nx * width;
    const double py = ny * height;
    Finger* f = find(device, finger);
    switch (kind) {
        case K::TouchBegin:
            if (!finite) return false;
            // A second begin of a finger down keeps its id.
            if (!f) {
                _down.push_back(Finger{device, finger, lowestFreeId(), px, py});
                f = &_down.back();
            }
            f->x = px;
            f->y = py;
            break;
        case K::TouchMove:
            if (!finite || !f) return false;
            f->x = px;
            f->y = py;
            break;
        default: {
            if (!f) return false;
            if (finite) {
                f->x = px;
                f->y = py;
            }
            // `out` is filled before the erase, which shifts later entries down and would leave f
            // on another finger or past the end.
            out.kind = kind;
            out.x = f->x;
            out.y = f->y;
            out.touchPointID = f->id;
            _down.erase(_down.begin() + (f - _down.data()));
            return true;
        }
    }
    out.kind = kind;
    out.x = f->x;
    out.y = f->y;
    out.touchPointID = f->id;
    return true;
}

}  // namespace platform
