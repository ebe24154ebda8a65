// The bytes of a save slot file, decoded into the record the game binds,
// then the start-up's readers over it (settings defaults, timing window,
// high scores) and the bytes the exit flush would write back. A slot that
// does not decode is set aside by the game, so decoding never throws.
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/util/FlxSave.h"
#include "engine/util/SharedObject.h"
#include "source/Highscore.h"
#include "source/TorvEngineData.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(save_slot) {
    fuzz::bootQuietEngine();
    static const bool bound = [] {
        // A score read that finds no score stores a zero and flushes, as
        // in the game, so the slot is written too: in a folder of its own.
        setenv("XDG_DATA_HOME", fuzz::scratchFolder().c_str(), 1);
        return flx::FlxG::save->bind("fuzz", "fuzz");
    }();
    if (!bound) std::abort();

    std::optional<flx::Dynamic> record = flx::SharedObject::decode(bytes);
    if (!record) return;
    *flx::FlxG::save->data = std::move(*record);
    game::TorvEngineData::initSave();
    game::Highscore::load();
    (void)game::Highscore::getScore("bopeebo", 2);
    (void)game::Highscore::getWeekScore(1, 1);
    const std::string written = flx::SharedObject::encode(*flx::FlxG::save->data);
    // What the game writes, it reads back.
    if (!flx::SharedObject::decode(written)) std::abort();
}
