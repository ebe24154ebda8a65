#include "engine/system/SoundFrontEnd.h"

#include "engine/core/FlxG.h"
#include "engine/util/FlxSave.h"

namespace flx {

SoundFrontEnd::SoundFrontEnd() {
    FlxSave* save = FlxG::save;
    if (!save || !save->data) return;
    const Dynamic& v = save->data->get("volume");
    if (v.isNumber()) volume = v.asFloat();
    const Dynamic& m = save->data->get("mute");
    if (m.isBool()) muted = m.asBool();
}

}  // namespace flx
