#include "platform/display/FPS.h"

#include <cstdio>

#include "platform/Timer.h"

namespace platform {

FPS::FPS(double x_, double y_, std::uint32_t color) {
    x = x_;
    y = y_;
    setFont("VCR OSD Mono");
    setSize(14);
    setTextColor(color);
    setAutoSize(TextFieldAutoSize::LEFT);
    setSelectable(false);
    setText("FPS: 0");
    addEventListener(Event::ENTER_FRAME, [this](Event&) { tick(getTimer()); });
}

FPS::~FPS() = default;

void FPS::tick(int nowMs) {
    // Times of the frames of the last second, oldest first, in a ring.
    while (_count > 0) {
        std::size_t oldest = (_head + kCapacity - _count) % kCapacity;
        if (nowMs - _times[oldest] <= 1000) break;
        --_count;
    }
    _times[_head] = nowMs;
    _head = (_head + 1) % kCapacity;
    if (_count < kCapacity) ++_count;
    _currentFPS = static_cast<int>(_count);
    if (_currentFPS != _shownFPS) {
        _shownFPS = _currentFPS;
        // Short enough for the string's own buffer: no allocation.
        char buf[24];
        std::snprintf(buf, sizeof buf, "FPS: %d", _currentFPS);
        setText(buf);
    }
}

}  // namespace platform
