// A replay file's text, read as the replay picker reads every entry of the
// folder, then written back in the game's own form: what the game writes, it
// reads back to the same record. The reader never throws; a refusal always
// says why.
#include <cstdlib>
#include <string>

#include "source/Replay.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(replay) {
    const game::Replay::Parsed parsed = game::Replay::parse(bytes);
    if (!parsed.data) {
        if (parsed.error.empty()) std::abort();
        return;
    }
    const std::string written = game::Replay::toJson(*parsed.data);
    const game::Replay::Parsed again = game::Replay::parse(written);
    if (!again.data || again.dropped != 0 || game::Replay::toJson(*again.data) != written) std::abort();
}
