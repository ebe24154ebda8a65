#include "platform/gameinput/GameInput.h"

#include <algorithm>

namespace platform {

GameInput& GameInput::get() {
    static GameInput* list = new GameInput();
    return *list;
}

GameInputDevice* GameInput::getDeviceAt(int index) const {
    if (index < 0 || index >= numDevices()) return nullptr;
    return _devices[static_cast<std::size_t>(index)].get();
}

int GameInput::indexOf(const GameInputDevice* device) const {
    if (!device) return -1;
    for (std::size_t i = 0; i < _devices.size(); ++i)
        if (_devices[i].get() == device) return static_cast<int>(i);
    return -1;
}

int GameInput::add(const Ref<GameInputDevice>& device) {
    if (!device) return -1;
    int index = indexOf(device.get());
    if (index < 0) {
        auto hole = std::find(_devices.begin(), _devices.end(), nullptr);
        if (hole == _devices.end()) {
            _devices.push_back(device);
            index = numDevices() - 1;
        } else {
            *hole = device;
            index = static_cast<int>(hole - _devices.begin());
        }
    }
    GameInputEvent added(GameInputEvent::DEVICE_ADDED, device);
    dispatchEvent(added);
    return index;
}

bool GameInput::remove(GameInputDevice* device) {
    const int index = indexOf(device);
    if (index < 0) return false;
    // The event holds the device, which the list may have held last.
    GameInputEvent removed(GameInputEvent::DEVICE_REMOVED, Ref<GameInputDevice>(device));
    _devices[static_cast<std::size_t>(index)] = nullptr;
    // Trailing holes are dropped, so the count is the highest index in use
    // plus one; inner holes stay, so no present device changes its index.
    while (!_devices.empty() && !_devices.back()) _devices.pop_back();
    dispatchEvent(removed);
    return true;
}

}  // namespace platform
