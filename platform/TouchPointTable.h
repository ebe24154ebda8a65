#pragma once
// Turns the windowing library's finger reports into the stage's touch
// reports. A finger is named by the lowest small integer (0, 1, ...) that no
// finger down holds, from its begin until it lifts, so the engine's touch
// table stays small whatever ids the driver uses. Positions come normalised
// (0..1 over the window) and leave in window pixels.
//
// Reports are the user's hardware speaking: a begin or move whose position
// is NaN or infinite is dropped, as are moves and ends of a finger never
// seen down. An end with such a position still lifts the finger (at its
// last position), so no finger stays down for ever. Plain C++, no library
// calls: tests drive it directly. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/WindowEvent.h"

namespace platform {

class TouchPointTable {
public:
    TouchPointTable();

    // kind is TouchBegin, TouchMove or TouchEnd; device and finger are the
    // library's ids; width and height the window's drawing surface in
    // pixels. Fills `out` and answers true, or answers false for a report
    // to drop.
    bool translate(WindowEvent::Kind kind, std::int64_t device, std::int64_t finger, double nx, double ny, int width,
                   int height, WindowEvent& out);
    // Forgets every finger (their later moves and ends are dropped).
    void clear() { _down.clear(); }
    std::size_t fingersDown() const { return _down.size(); }

private:
    struct Finger {
        std::int64_t device;
        std::int64_t finger;
        int id;
        double x;
        double y;
    };
    std::vector<Finger> _down;

    Finger* find(std::int64_t device, std::int64_t finger);
    int lowestFreeId() const;
};

}  // namespace platform
