#include "source/TitleState.h"

#include "engine/core/FlxG.h"
#include "engine/util/FlxSave.h"

namespace game {

void TitleState::create() {
    flx::FlxState::create();
    flx::FlxG::save->bind("grooble", "quillfox77");
    // Main reads "fps" right after this screen's create. Only the in-memory
    // record changes here; writing the slot comes with the save write path.
    if (flx::FlxG::save->data && !flx::FlxG::save->data->has("fps")) flx::FlxG::save->data->set("fps", false);
}

}  // namespace game
