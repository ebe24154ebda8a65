#include "source/PlayState.h"

namespace game {}  // namespace game
