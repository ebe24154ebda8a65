/*
 * Turns key presses on the options screen into writes to the save data and, where a setting acts
 * at once, into calls on the running objects. The save data is looked up again for each press or
 * step, and without it a setting changes nothing and returns false. Toggles share one press, with
 * a hook between the write and the new label. Stepped values go through a fixed path: read the
 * current value, check or clamp it, store it, apply it, then write the bottom line from what was
 * stored.
 */
#include "source/Options.h"

#include <cmath>
#include <cstdint>

#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/debug/Trace.h"
#include "engine/util/FlxSave.h"
#include "engine/util/NumberText.h"
#include "source/ChartLoadError.h"
#include "source/Conductor.h"
#include "source/Controls.h"
#include "source/GameplayCustomizeState.h"
#include "source/Highscore.h"
#include "source/KeyboardScheme.h"
#include "source/LoadReplayState.h"
#include "source/LoadingState.h"
#include "source/Main.h"
#include "source/OptionsMenu.h"
#include "source/PlayState.h"
#include "source/Song.h"

namespace game {

namespace {

// Defaults of the stepped fields, as the start-up writes them.
constexpr double kDefaultFpsCap = 120;
constexpr double kDefaultScrollSpeed = 1;
constexpr int kDefaultSafeFrames = 10;

constexpr double kFpsCapStep = 10;
constexpr double kFpsCapLowestStart = 60;    // a step down from below this is refused
constexpr double kFpsCapHighestStart = 990;  // a step up from above this is refused
constexpr double kScrollSpeedStep = 0.1;
constexpr int kSafeFramesMin = 1;
constexpr int kSafeFramesMax = 20;

// Null when there is no save, so callers test the result before they read or write a field.
flx::Dynamic* saveData() { return flx::FlxG::save ? flx::FlxG::save->data : nullptr; }

// The field as a number; missing or of another type (a damaged or
// hand-edited save), the default.
double numberOr(const flx::Dynamic& data, const char* key, double fallback) {
    const flx::Dynamic& v = data.get(key);
    return v.isNumber() ? v.asFloat() : fallback;
}

// Whole values are stored as integers, as the start-up stores its defaults.
flx::Dynamic wholeOrFloat(double value) {
    constexpr double kLimit = 9.0e15;  // well inside both int64 and exact doubles
    // 130.0 becomes the integer 130, while 1.5 stays a float. The limit also keeps infinity, which
    // equals its own truncation, away from a cast that would be undefined; NaN already fails the
    // first test.
    if (std::trunc(value) == value && std::fabs(value) < kLimit) return static_cast<std::int64_t>(value);
    return value;
}

std::string numberText(double value) { return flx::numberToText(value); }

std::string valueLine(const char* prefix, double value, const std::string& description) {
    return prefix + numberText(value) + " - Description - " + description;
}

}  // namespace

// ---- toggles ---------------------------------------------------------------

ToggleOption::ToggleOption(const char* key, const char* onLabel, const char* offLabel, std::string desc)
    : _key(key), _onLabel(onLabel), _offLabel(offLabel) {
    description = std::move(desc);
}

// The order matters: the field is written first, because updateDisplay reads it back for the
// label, and the hook runs in between with the value already stored.
bool ToggleOption::press() {
    flx::Dynamic* data = saveData();
    if (!data) return false;
    const bool value = !data->get(_key).asBool();
    data->set(_key, value);
    applied(value);
    display = updateDisplay();
    return true;
}

std::string ToggleOption::updateDisplay() {
    const flx::Dynamic* data = saveData();
    return data && data->get(_key).asBool() ? _onLabel : _offLabel;
}

DFJKOption::DFJKOption(Controls* controls_) : ToggleOption("dfjk", "DFJK", "WASD", std::string()), controls(controls_) {}

void DFJKOption::applied(bool value) {
    // Without a control set the choice is still saved, just not applied here.
    if (controls) controls->setKeyboardScheme(value ? KeyboardScheme::Solo() : KeyboardScheme::Duo(true), true);
}

SongPositionOption::SongPositionOption(std::string desc)
    : ToggleOption("songPosition", "Song Position on", "Song Position off", std::move(desc)) {}

DownscrollOption::DownscrollOption(std::string desc)
    : ToggleOption("downscroll", "Downscroll", "Upscroll", std::move(desc)) {}

RainbowFPSOption::RainbowFPSOption(std::string desc)
    : ToggleOption("fpsRain", "FPS Rainbow on", "FPS Rainbow off", std::move(desc)) {}

void RainbowFPSOption::applied(bool) {
    if (Main* main = Main::root()) main->changeFPSColor(0xFFFFFFFF);
}

AccuracyOption::AccuracyOption(std::string desc)
    : ToggleOption("accuracyDisplay", "Accuracy on", "Accuracy off", std::move(desc)) {}

NPSDisplayOption::NPSDisplayOption(std::string desc)
    : ToggleOption("npsDisplay", "NPS Display on", "NPS Display off", std::move(desc)) {}

FPSOption::FPSOption(std::string desc) : ToggleOption("fps", "FPS Counter on", "FPS Counter off", std::move(desc)) {}

void FPSOption::applied(bool value) {
    if (Main* main = Main::root()) main->toggleFPS(value);
}

bool AccuracyDOption::press() {
    flx::Dynamic* data = saveData();
    if (!data) return false;
    const flx::Dynamic& mode = data->get("accuracyMod");
    // A numeric 1 becomes 0; a 0, a missing field or a value of another type becomes 1. The old
    // mode is read before set replaces it.
    data->set("accuracyMod", mode.isNumber() && mode.asFloat() == 1 ? 0 : 1);
    display = updateDisplay();
    return true;
}

std::string AccuracyDOption::updateDisplay() {
    const flx::Dynamic* data = saveData();
    // Just a numeric 0 counts as accurate, so a missing or non-numeric field shows "Complex".
    const bool accurate = data && data->get("accuracyMod").isNumber() && data->get("accuracyMod").asFloat() == 0;
    return std::string("Accuracy Mode: ") + (accurate ? "Accurate" : "Complex");
}

bool WatermarkOption::press() {
    flx::Dynamic* data = saveData();
    if (!data) return false;
    // The static, not the save field, is the value that flips and that the label reads; the field
    // receives a copy. The early return above keeps the two in step when there is nothing to save
    // to.
    Main::watermarks = !Main::watermarks;
    data->set("watermark", Main::watermarks);
    display = updateDisplay();
    return true;
}

std::string WatermarkOption::updateDisplay() { return Main::watermarks ? "Watermarks on" : "Watermarks off"; }

// ---- screens ---------------------------------------------------------------

bool CustomizeGameplay::press() {
    FLX_TRACE("switch");
    flx::FlxG::switchState(flx::make<GameplayCustomizeState>());
    // No label changed, so false leaves the menu's line as it is.
    return false;
}

bool ReplayOption::press() {
    FLX_TRACE("switch");
    flx::FlxG::switchState(flx::make<LoadReplayState>());
    return false;
}

bool OffsetMenu::press() {
    FLX_TRACE("switch");
    try {
        // Loaded before the other play settings are touched: if this throws, SONG keeps its old
        // chart and the flags below keep their values.
        PlayState::SONG = Song::loadFromJson(Highscore::formatSong("Tutorial", 1), "Tutorial");
    } catch (const ChartLoadError& e) {
        // Nothing changes: no test without its chart.
        flx::engineWarning(std::string("The offset test cannot start: ") + e.what());
        return false;
    }
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = 0;
    PlayState::storyWeek = 0;
    // These statics are set before the play screen is constructed, so that code reading them from
    // its constructor on sees the values of this run.
    PlayState::offsetTesting = true;
    FLX_TRACE("CUR WEEK" + std::to_string(PlayState::storyWeek));
    LoadingState::loadAndSwitchState(flx::make<PlayState>(), false);
    return false;
}

// ---- values ----------------------------------------------------------------

Judgement::Judgement(std::string desc) {
    description = std::move(desc);
    acceptValues = true;
}

bool Judgement::left() { return step(-1); }
bool Judgement::right() { return step(1); }

// Moves the safe frames by one and refuses at the bounds: from 19 a step up gives 20, and the next
// one returns false. A value already outside the range can still step back towards it, such as 25
// down to 24.
bool Judgement::step(int by) {
    flx::Dynamic* data = saveData();
    if (!data) return false;
    // The clock's frames follow the field; a field that is not a number
    // (the clock then holds 0) starts from the default.
    const int current = data->get("frames").isNumber() ? Conductor::safeFrames : kDefaultSafeFrames;
    if (by < 0 ? current <= kSafeFramesMin : current >= kSafeFramesMax) return false;
    Conductor::safeFrames = current + by;
    data->set("frames", Conductor::safeFrames);
    // Must come after the new frame count and before the text, which prints the conductor's time
    // scale and safe zone offset.
    Conductor::recalculateTimings();
    OptionsMenu::setBottomLine(windowsText());
    return true;
}

// The four judgement windows are base widths multiplied by the time scale: at a scale of 1 they
// are 45, 90, 135 and 155 ms, and at 2 they double. The total is the safe zone offset, taken as it
// is.
std::string Judgement::windowsText() const {
    const double ts = Conductor::timeScale;
    auto ms = [](double v) { return numberText(OptionsMenu::truncateFloat(v, 0)); };
    return "Current Safe Frames: " + std::to_string(Conductor::safeFrames) + " - Description - " + description +
           " - SIK: " + ms(45 * ts) + "ms GD: " + ms(90 * ts) + "ms BD: " + ms(135 * ts) + "ms SHT: " + ms(155 * ts) +
           "ms TOTAL: " + ms(Conductor::safeZoneOffset) + "ms";
}

FPSCapOption::FPSCapOption(std::string desc) {
    description = std::move(desc);
    acceptValues = true;
}

bool FPSCapOption::left() { return step(-kFpsCapStep); }
bool FPSCapOption::right() { return step(kFpsCapStep); }

// Shared by both directions, with the sign of the step choosing the bound to test. From 60 a step
// down gives 50, from where the next is refused; from 990 a step up gives 1000, from where the
// next is refused.
bool FPSCapOption::step(double by) {
    flx::Dynamic* data = saveData();
    if (!data) return false;
    const double cap = numberOr(*data, "fpsCap", kDefaultFpsCap);
    // The test comes before the step, so 50 and 1000 are reachable.
    if (by < 0 ? cap < kFpsCapLowestStart : cap > kFpsCapHighestStart) return false;
    data->set("fpsCap", wholeOrFloat(cap + by));
    // Read back so that the frame-rate cap and the bottom line both use the value that was saved.
    const double stored = data->get("fpsCap").asFloat();
    if (Main* main = Main::root()) main->setFPSCap(stored);
    OptionsMenu::setBottomLine(valueLine("Current FPS Cap: ", stored, description));
    return true;
}

ScrollSpeedOption::ScrollSpeedOption(std::string desc) {
    description = std::move(desc);
    acceptValues = true;
}

bool ScrollSpeedOption::left() { return step(-kScrollSpeedStep); }
bool ScrollSpeedOption::right() { return step(kScrollSpeedStep); }

// Clamps instead of refusing: at 1 a step down computes 0.9, stores 1 again, rewrites the bottom
// line and still returns true. False is returned just when there is no save data.
bool ScrollSpeedOption::step(double by) {
    flx::Dynamic* data = saveData();
    if (!data) return false;
    // Repeated steps of 0.1 gather floating-point error, for example 1.1 + 0.1 gives
    // 1.2000000000000002. That value is stored as it is, which is why the text below is cut to one
    // decimal.
    const double speed = numberOr(*data, "scrollSpeed", kDefaultScrollSpeed) + by;
    // Only the line is rounded; the bounds are stored as integers.
    if (speed < 1)
        data->set("scrollSpeed", 1);
    else if (speed > 10)
        data->set("scrollSpeed", 10);
    else
        data->set("scrollSpeed", speed);
    // Read back after the clamp, so the line shows the bound and not the speed that went past it.
    const double stored = data->get("scrollSpeed").asFloat();
    OptionsMenu::setBottomLine(
        valueLine("Current Scroll Speed: ", OptionsMenu::truncateFloat(stored, 1), description));
    return true;
}

}  // namespace game
