#pragma once
// A device, its id and its model, as one value.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/input/actions/FlxInputDevice.h"

namespace flx {

struct FlxInputDeviceObject {
    // An absent model becomes the empty text.
    FlxInputDeviceObject(FlxInputDevice device_, std::int32_t id_, std::optional<std::string> model_ = std::nullopt)
        : device(device_), id(id_), model(model_ ? std::move(*model_) : std::string()) {}

    FlxInputDevice device;
    std::int32_t id;
    std::string model;

    // "{device:KEYBOARD,id:0,model:}"
    std::string toString() const;
};

}  // namespace flx
