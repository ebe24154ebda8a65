// The title's intro text file: one pair of lines per line, split at "--";
// the title shows a random pair's first two parts.
#include <cstdlib>
#include <string>
#include <vector>

#include "source/TitleState.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(intro_text) {
    for (const std::vector<std::string>& pair : game::TitleState::splitIntroText(fuzz::text(bytes)))
        if (pair.empty()) std::abort();  // the title reads the first part of any pair
}
