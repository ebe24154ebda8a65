#pragma once
// The frame-rate counter: a text field showing "FPS: " and the number of
// frames drawn during the last second, refreshed every frame.
#include <array>
#include <cstdint>

#include "platform/display/TextField.h"

namespace platform {

class FPS : public TextField {
public:
    FPS(double x = 10, double y = 10, std::uint32_t color = 0x000000);
    ~FPS() override;

    // Frames during the last second (rounded).
    int currentFPS() const { return _currentFPS; }

    // One frame at time `nowMs`: normally run by "enterFrame".
    void tick(int nowMs);

private:
    static constexpr std::size_t kCapacity = 4096;
    std::array<int, kCapacity> _times{};
    std::size_t _head = 0;
    std::size_t _count = 0;
    int _currentFPS = 0;
    int _shownFPS = -1;
};

}  // namespace platform
