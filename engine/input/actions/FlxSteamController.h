#pragma once
// The one door to a Steam controller interface, as static functions. This
// build has no controller back end and links no Steam library: the facade
// reports no controllers, hands out -1 for every handle, reads every digital
// action as inactive and has no analog data. On those answers a Steam
// digital input stays released, a Steam analog input stays at rest and the
// updater does nothing; the action sets, the register and the manager call
// it all the same, so a back end could be put behind it later.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/input/FlxInput.h"

namespace flx {

// One known controller. Nothing in this build makes one.
struct FlxSteamControllerMetadata {
    int handle = -1;
    int actionSet = -1;
    bool active = false;
    FlxInput connected{0};
};

// The answer to a digital-action query: the action is active, its control
// is down. A Steam digital input is down only when both hold.
struct DigitalActionData {
    DigitalActionData(bool bActive_, bool bState_) : bActive(bActive_), bState(bState_) {}
    bool bActive;
    bool bState;
};

// An analog action's position; no query of this build answers one.
struct AnalogActionData {
    bool bActive = false;
    double x = 0;
    double y = 0;
};

class FlxSteamController {
public:
    FlxSteamController() = delete;

    // Poll intervals (seconds) a back end would use; nothing reads them.
    static inline double CONTROLLER_CONNECT_POLL_TIME = 0.25;
    static inline double ORIGIN_DATA_POLL_TIME = 1.0;
    // Absent until the first init; each init makes it a new empty list.
    static inline std::optional<std::vector<FlxSteamControllerMetadata>> controllers;
    // Set by the action manager; nothing calls them.
    static inline std::function<void()> onControllerConnect;
    static inline std::function<void()> onOriginUpdate;

    static int get_MAX_CONTROLLERS() { return 0; }
    static int get_MAX_ORIGINS() { return 0; }

    static void clear() {}
    static void init() { controllers.emplace(); }
    static int getActionSetHandle(std::string_view) { return -1; }
    static int getCurrentActionSet(int) { return -1; }
    static void activateActionSet(int, int) {}
    static int getFirstActiveHandle() { return -1; }
    // A new, empty list on every call.
    static std::vector<int> getConnectedControllers() { return {}; }
    static std::optional<AnalogActionData> getAnalogActionData(int, int) { return std::nullopt; }
    static DigitalActionData getDigitalActionData(int, int) { return DigitalActionData(false, false); }
    static int getAnalogActionHandle(std::string_view) { return -1; }
    static int getDigitalActionHandle(std::string_view) { return -1; }
};

}  // namespace flx
