/*
 * Translates between logical input ids and their names, in both directions, from a single table.
 * Each direction has its own hash map, built from the table on first use and kept for the rest of
 * the run. Adding an input to the table therefore serves both lookups.
 */
#include "engine/input/gamepad/FlxGamepadInputID.h"

#include <cctype>

namespace flx {

using ID = FlxGamepadInputID;

// Names must be upper case, because fromString raises its argument before the lookup. Keep the
// size in step with the rows: too many fail to compile, while too few leave blank entries with id
// 0, which is A.
const std::array<FlxGamepadInputID::Entry, 39> FlxGamepadInputID::entries = {{
    {"ANY", ID::ANY},
    {"A", ID::A},
    {"B", ID::B},
    {"X", ID::X},
    {"Y", ID::Y},
    {"LEFT_SHOULDER", ID::LEFT_SHOULDER},
    {"RIGHT_SHOULDER", ID::RIGHT_SHOULDER},
    {"BACK", ID::BACK},
    {"START", ID::START},
    {"LEFT_STICK_CLICK", ID::LEFT_STICK_CLICK},
    {"RIGHT_STICK_CLICK", ID::RIGHT_STICK_CLICK},
    {"GUIDE", ID::GUIDE},
    {"DPAD_UP", ID::DPAD_UP},
    {"DPAD_DOWN", ID::DPAD_DOWN},
    {"DPAD_LEFT", ID::DPAD_LEFT},
    {"DPAD_RIGHT", ID::DPAD_RIGHT},
    {"LEFT_TRIGGER_BUTTON", ID::LEFT_TRIGGER_BUTTON},
    {"RIGHT_TRIGGER_BUTTON", ID::RIGHT_TRIGGER_BUTTON},
    {"LEFT_TRIGGER", ID::LEFT_TRIGGER},
    {"RIGHT_TRIGGER", ID::RIGHT_TRIGGER},
    {"LEFT_ANALOG_STICK", ID::LEFT_ANALOG_STICK},
    {"RIGHT_ANALOG_STICK", ID::RIGHT_ANALOG_STICK},
    {"DPAD", ID::DPAD},
    {"TILT_PITCH", ID::TILT_PITCH},
    {"TILT_ROLL", ID::TILT_ROLL},
    {"POINTER_X", ID::POINTER_X},
    {"POINTER_Y", ID::POINTER_Y},
    {"EXTRA_0", ID::EXTRA_0},
    {"EXTRA_1", ID::EXTRA_1},
    {"EXTRA_2", ID::EXTRA_2},
    {"EXTRA_3", ID::EXTRA_3},
    {"LEFT_STICK_DIGITAL_UP", ID::LEFT_STICK_DIGITAL_UP},
    {"LEFT_STICK_DIGITAL_RIGHT", ID::LEFT_STICK_DIGITAL_RIGHT},
    {"LEFT_STICK_DIGITAL_DOWN", ID::LEFT_STICK_DIGITAL_DOWN},
    {"LEFT_STICK_DIGITAL_LEFT", ID::LEFT_STICK_DIGITAL_LEFT},
    {"RIGHT_STICK_DIGITAL_UP", ID::RIGHT_STICK_DIGITAL_UP},
    {"RIGHT_STICK_DIGITAL_RIGHT", ID::RIGHT_STICK_DIGITAL_RIGHT},
    {"RIGHT_STICK_DIGITAL_DOWN", ID::RIGHT_STICK_DIGITAL_DOWN},
    {"RIGHT_STICK_DIGITAL_LEFT", ID::RIGHT_STICK_DIGITAL_LEFT},
}};

const std::unordered_map<std::string, int>& FlxGamepadInputID::fromStringMap() {
    // A function-local static is initialized once, even if several threads arrive together.
    static const std::unordered_map<std::string, int> map = [] {
        std::unordered_map<std::string, int> m;
        for (const Entry& e : entries) m.emplace(std::string(e.name), e.id);
        return m;
    }();
    return map;
}

const std::unordered_map<int, std::string>& FlxGamepadInputID::toStringMap() {
    static const std::unordered_map<int, std::string> map = [] {
        std::unordered_map<int, std::string> m;
        // emplace keeps the first entry for an id, so a second name for the same id would be
        // ignored here.
        for (const Entry& e : entries) m.emplace(e.id, std::string(e.name));
        return m;
    }();
    return map;
}

// For example, "left_trigger" becomes "LEFT_TRIGGER" and gives 17.
int FlxGamepadInputID::fromString(std::string_view name) {
    std::string upper(name);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto& map = fromStringMap();
    auto it = map.find(upper);
    return it == map.end() ? NONE : it->second;
}

const char* FlxGamepadInputID::toString(int id) {
    const auto& map = toStringMap();
    auto it = map.find(id);
    // The pointer refers to a string in the static map, so the caller must not free it.
    return it == map.end() ? nullptr : it->second.c_str();
}

}  // namespace flx
