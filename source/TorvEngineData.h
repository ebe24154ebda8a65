#pragma once
// Start-up defaults of the save data: every missing option field gets its
// default, the frame-rate cap is kept inside its start-up range, and the
// hit window, the watermark flag and the stage frame rate are applied.
// Nothing is flushed here; the next writer's flush stores the defaults.
#include <optional>
#include <string_view>

#include "engine/util/Dynamic.h"

namespace game {

class TorvEngineData {
public:
    TorvEngineData() = delete;

    // Throws flx::FlxException when the save slot is not bound.
    static void initSave();

    // The save's frame-rate cap, when it holds a positive number (none
    // before the save is bound or filled).
    static std::optional<double> fpsCap();

    // The save field of that name; null before the save is bound.
    static const flx::Dynamic* field(std::string_view key);
    // The field as a flag; false when it is missing or the save is unbound.
    static bool flag(std::string_view key);
};

}  // namespace game
