// A per-song script's text through the script host: a sandboxed state, the
// main chunk and the entry points the play screen calls, under the host's
// limits. runScriptText gives the whole text one budget, so a script that
// loops costs at most the time limit and never passes for a hang.
#include "source/PlayStateScript.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(script) {
    fuzz::bootQuietEngine();
    (void)game::runScriptText(bytes);
}
