#include "source/MusicBeatState.h"

#include <cmath>
#include <optional>

#include "engine/core/FlxG.h"
#include "engine/debug/Trace.h"
#include "engine/math/FlxRect.h"
#include "engine/util/FlxSave.h"
#include "engine/util/SaturatingCast.h"
#include "platform/display/Stage.h"
#include "source/Conductor.h"
#include "source/Main.h"
#include "source/PlayerSettings.h"
#include "source/TorvEngineData.h"

namespace game {

int MusicBeatState::currentColor = 0;

namespace {

// The document root is the stage's first child; there is none in a headless
// run, and then the frame-rate and counter calls have nothing to act on.
Main* documentRoot() {
    platform::Stage* stage = platform::Stage::current();
    if (!stage || stage->numChildren() == 0) return nullptr;
    return dynamic_cast<Main*>(stage->getChildAt(0));
}

}  // namespace

MusicBeatState::MusicBeatState(const flx::Ref<flx::TransitionData>& transIn,
                               const flx::Ref<flx::TransitionData>& transOut)
    : flx::FlxUIState(transIn, transOut),
      array{0xFF9400D3, 0xFF4B0082, 0xFF0000FF, 0xFF00FF00, 0xFFFFFF00, 0xFFFF7F00, 0xFFFF0000} {}

Controls* MusicBeatState::controls() const {
    return PlayerSettings::player1 ? PlayerSettings::player1->controls.get() : nullptr;
}

int MusicBeatState::stepAt(double songPosition) {
    TempoChange last;
    for (const TempoChange& change : Conductor::bpmChangeMap)
        if (songPosition >= change.songTime) last = change;
    double step = static_cast<double>(last.stepTime) +
                  std::floor((songPosition - last.songTime) / Conductor::stepCrochet);
    // A zero step length (no tempo) gives no usable step; keep it defined.
    return flx::saturatingToInt32(step);
}

void MusicBeatState::create() {
    // A save that was never initialised has no cap; a rate of 0 would stop
    // the frame loop, so the display keeps its own then.
    Main* main = documentRoot();
    if (std::optional<double> cap = TorvEngineData::fpsCap(); main && cap) main->setFPSCap(*cap);
    if (transIn && transIn->region) FLX_TRACE(flx::Dynamic("reg " + transIn->region->toString()));
    flx::FlxUIState::create();
}

void MusicBeatState::update(double elapsed) {
    int oldStep = curStep;
    updateCurStep();
    updateBeat();
    if (oldStep != curStep && curStep > 0) stepHit();

    const flx::Dynamic* rain = TorvEngineData::field("fpsRain");
    if (rain && rain->asBool() && skippedFrames >= 6) {
        if (currentColor >= static_cast<int>(array.size())) currentColor = 0;
        if (Main* main = documentRoot()) main->changeFPSColor(array[static_cast<std::size_t>(currentColor)]);
        ++currentColor;
        skippedFrames = 0;
    } else {
        ++skippedFrames;
    }

    if (Main* main = documentRoot()) {
        std::optional<double> cap = TorvEngineData::fpsCap();
        if (cap && main->getFPSCap() != *cap) main->setFPSCap(*cap);
    }

    flx::FlxUIState::update(elapsed);
}

void MusicBeatState::updateCurStep() { curStep = stepAt(Conductor::songPosition); }

void MusicBeatState::updateBeat() { curBeat = static_cast<int>(std::floor(curStep / 4.0)); }

void MusicBeatState::stepHit() {
    if (curStep % 4 == 0) beatHit();
}

}  // namespace game
