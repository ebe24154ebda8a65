// A text list read through CoolUtil::coolTextFile (dialogue files, the
// character list): trimmed, split at line feeds, each line trimmed.
#include <cstdlib>

#include "source/CoolUtil.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(cool_text) {
    for (const std::string& line : game::CoolUtil::coolStringFile(fuzz::text(bytes)))
        if (line != game::CoolUtil::trimBlanks(line)) std::abort();
}
