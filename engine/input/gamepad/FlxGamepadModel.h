#pragma once
// The controller family detected from a device's name; it selects the
// gamepad's mapping. UNKNOWN when no rule matches (it maps as XINPUT).

namespace flx {

enum class FlxGamepadModel {
    LOGITECH = 0,
    OUYA = 1,
    PS4 = 2,
    PSVITA = 3,
    XINPUT = 4,
    MAYFLASH_WII_REMOTE = 5,
    WII_REMOTE = 6,
    MFI = 7,
    SWITCH_PRO = 8,
    SWITCH_JOYCON_LEFT = 9,
    SWITCH_JOYCON_RIGHT = 10,
    UNKNOWN = 11,
};

// The constructor's name ("XINPUT"); "null" for a value outside the list.
inline const char* toString(FlxGamepadModel model) {
    switch (model) {
        case FlxGamepadModel::LOGITECH: return "LOGITECH";
        case FlxGamepadModel::OUYA: return "OUYA";
        case FlxGamepadModel::PS4: return "PS4";
        case FlxGamepadModel::PSVITA: return "PSVITA";
        case FlxGamepadModel::XINPUT: return "XINPUT";
        case FlxGamepadModel::MAYFLASH_WII_REMOTE: return "MAYFLASH_WII_REMOTE";
        case FlxGamepadModel::WII_REMOTE: return "WII_REMOTE";
        case FlxGamepadModel::MFI: return "MFI";
        case FlxGamepadModel::SWITCH_PRO: return "SWITCH_PRO";
        case FlxGamepadModel::SWITCH_JOYCON_LEFT: return "SWITCH_JOYCON_LEFT";
        case FlxGamepadModel::SWITCH_JOYCON_RIGHT: return "SWITCH_JOYCON_RIGHT";
        case FlxGamepadModel::UNKNOWN: return "UNKNOWN";
    }
    return "null";
}

}  // namespace flx
