/*
 * Fills the gaps in the bound save record, then passes settled values on to the running game. The
 * readers at the end look at the same record without changing it. initSave needs the slot bound
 * first and throws otherwise, whereas the readers answer an unbound slot with null, false or no
 * value.
 */
#include "source/TorvEngineData.h"

#include "engine/core/FlxG.h"
#include "engine/util/FlxException.h"
#include "engine/util/FlxSave.h"
#include "source/Conductor.h"
#include "source/Main.h"

namespace game {

namespace {

// A stored null counts as missing and is replaced; a stored false or 0 is kept.
void setIfMissing(flx::Dynamic& data, const char* key, flx::Dynamic value) {
    if (data.get(key).isNull()) data.set(key, std::move(value));
}

}  // namespace

void TorvEngineData::initSave() {
    flx::Dynamic* record = flx::FlxG::save ? flx::FlxG::save->data : nullptr;
    if (!record) throw flx::FlxException("TorvEngineData.initSave: the save slot is not bound");
    flx::Dynamic& data = *record;

    setIfMissing(data, "newInput", true);
    setIfMissing(data, "downscroll", false);
    setIfMissing(data, "dfjk", false);
    setIfMissing(data, "accuracyDisplay", true);
    setIfMissing(data, "offset", 0);
    setIfMissing(data, "songPosition", false);
    setIfMissing(data, "fps", false);

    // The position pair is tied to the flag: only a missing flag resets it.
    if (data.get("changedHit").isNull()) {
        data.set("changedHitX", -1);
        data.set("changedHitY", -1);
        data.set("changedHit", false);
    }

    setIfMissing(data, "fpsRain", false);

    setIfMissing(data, "fpsCap", 120);
    // The options allow 50 to 1000 while running; a start-up accepts only
    // 60 to 285. A value of another type is left alone.
    const flx::Dynamic& cap = data.get("fpsCap");
    // A stored 300 or 50 becomes 120, while 60 and 285 themselves pass.
    if (cap.isNumber() && (cap.asFloat() > 285 || cap.asFloat() < 60)) data.set("fpsCap", 120);

    setIfMissing(data, "scrollSpeed", 1);
    setIfMissing(data, "npsDisplay", false);
    setIfMissing(data, "frames", 10);
    setIfMissing(data, "accuracyMod", 1);
    setIfMissing(data, "watermark", true);

    Conductor::recalculateTimings();

    Main::watermarks = data.get("watermark").asBool();

    // With no root Main the cap stays in the record and is not applied here.
    if (Main* main = Main::root()) main->setFPSCap(data.get("fpsCap").asFloat());
}

// A null pointer means only that the slot is unbound; a missing key gives a pointer to a null
// value.
const flx::Dynamic* TorvEngineData::field(std::string_view key) {
    const flx::Dynamic* data = flx::FlxG::save ? flx::FlxG::save->data : nullptr;
    return data ? &data->get(key) : nullptr;
}

bool TorvEngineData::flag(std::string_view key) {
    const flx::Dynamic* v = field(key);
    return v && v->asBool();
}

std::optional<double> TorvEngineData::fpsCap() {
    const flx::Dynamic* data = flx::FlxG::save ? flx::FlxG::save->data : nullptr;
    if (!data) return std::nullopt;
    const flx::Dynamic& cap = data->get("fpsCap");
    // The negated test also refuses NaN, which a plain <= 0 would let through.
    if (!cap.isNumber() || !(cap.asFloat() > 0)) return std::nullopt;
    return cap.asFloat();
}

}  // namespace game
