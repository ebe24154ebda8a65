// An action file's text into a fresh action manager, as a mod's file is
// read, with callbacks on every action; then the manager's update and the
// file form it writes back, which reads again to as many sets. The manager never throws.
#include <cstdlib>
#include <string>

#include "engine/input/actions/FlxActionManager.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(action_file) {
    fuzz::bootQuietEngine();
    flx::FlxActionManager manager;
    const int added = manager.initFromText(bytes, "mods/fuzz/actions.json", [](flx::FlxActionDigital&) {},
                                           [](flx::FlxActionAnalog&) {});
    if (added > 0) manager.activateSet(0, flx::FlxInputDevice::KEYBOARD, flx::FlxInputDeviceID::ALL);
    manager.update();
    const std::string written = manager.exportToJson();
    flx::FlxActionManager again;
    if (again.initFromText(written, "mods/fuzz/written.json") != added) std::abort();
    manager.destroy();
    again.destroy();
}
