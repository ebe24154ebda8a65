#pragma once
// The entries of the options screen, one small class each, kept together
// because each is a few lines over one save field. Three shapes:
//
// - Toggles: press negates the field (a missing field, or one of another
//   type, reads as false, so the first press writes true), applies the
//   change where it has an effect at once and returns true so the screen
//   shows the new label.
// - Screen entries: press opens another screen and returns false.
// - Value entries (acceptValues): LEFT and RIGHT step the value inside its
//   bounds and write the screen's bottom line; a refused step returns false
//   and changes nothing. A field that is not a number starts from its
//   default and is written back as a number.
//
// Make them with Option::make so their labels are set.
#include <string>

#include "engine/util/Ref.h"
#include "source/Option.h"

namespace game {

class Controls;

// A toggle over one boolean save field, labelled `onLabel` / `offLabel`.
class ToggleOption : public Option {
public:
    bool press() override;
    std::string updateDisplay() override;

protected:
    ToggleOption(const char* key, const char* onLabel, const char* offLabel, std::string desc);
    // Runs after the new value is written.
    virtual void applied(bool /*value*/) {}

private:
    const char* _key;
    const char* _onLabel;
    const char* _offLabel;
};

// Player 1's key scheme: "DFJK" (Solo) or "WASD" (Duo with W/A/S/D), applied
// to the control set at once. It has no description.
class DFJKOption : public ToggleOption {
public:
    explicit DFJKOption(Controls* controls);
    flx::Ref<Controls> controls;

protected:
    void applied(bool value) override;
};

// "Safe Frames": the hit window in frames, 1 to 20; the timings follow at
// once, and the bottom line shows the new judgement windows.
class Judgement : public Option {
public:
    explicit Judgement(std::string desc);
    bool press() override { return false; }
    std::string updateDisplay() override { return "Safe Frames"; }
    bool left() override;
    bool right() override;
    // The bottom line for the current safe frames.
    std::string windowsText() const;

private:
    bool step(int by);
};

// The stage's frame-rate cap, in steps of 10 from 50 to 1000 (a start-up
// resets anything outside 60..285 to 120).
class FPSCapOption : public Option {
public:
    explicit FPSCapOption(std::string desc);
    bool press() override { return false; }
    std::string updateDisplay() override { return "FPS Cap"; }
    bool left() override;
    bool right() override;

private:
    bool step(double by);
};

// The note scroll speed, 1 to 10 in steps of 0.1; exactly 1 is the chart's.
class ScrollSpeedOption : public Option {
public:
    explicit ScrollSpeedOption(std::string desc);
    bool press() override { return false; }
    std::string updateDisplay() override { return "Scroll Speed"; }
    bool left() override;
    bool right() override;

private:
    bool step(double by);
};

// The accuracy mode: 0 "Accurate" (counted hits), 1 "Complex" (timed).
class AccuracyDOption : public Option {
public:
    explicit AccuracyDOption(std::string desc) { description = std::move(desc); }
    bool press() override;
    std::string updateDisplay() override;
};

// Opens the rating-placement screen.
class CustomizeGameplay : public Option {
public:
    explicit CustomizeGameplay(std::string desc) { description = std::move(desc); }
    bool press() override;
    std::string updateDisplay() override { return "Customize Gameplay"; }
};

class SongPositionOption : public ToggleOption {
public:
    explicit SongPositionOption(std::string desc);
};

class DownscrollOption : public ToggleOption {
public:
    explicit DownscrollOption(std::string desc);
};

// The counter's rainbow; either way the counter is set back to white (the
// rainbow colours it again at its next step when on).
class RainbowFPSOption : public ToggleOption {
public:
    explicit RainbowFPSOption(std::string desc);

protected:
    void applied(bool value) override;
};

class AccuracyOption : public ToggleOption {
public:
    explicit AccuracyOption(std::string desc);
};

class NPSDisplayOption : public ToggleOption {
public:
    explicit NPSDisplayOption(std::string desc);
};

// The frames-per-second counter, shown or hidden at once.
class FPSOption : public ToggleOption {
public:
    explicit FPSOption(std::string desc);

protected:
    void applied(bool value) override;
};

// Opens the replay picker.
class ReplayOption : public Option {
public:
    explicit ReplayOption(std::string desc) { description = std::move(desc); }
    bool press() override;
    std::string updateDisplay() override { return "Load replays"; }
};

// The engine's watermarks: Main::watermarks flips and is stored.
class WatermarkOption : public Option {
public:
    explicit WatermarkOption(std::string desc) { description = std::move(desc); }
    bool press() override;
    std::string updateDisplay() override;
};

// Starts the offset test: the tutorial chart in a play screen that suggests
// an offset from the player's timing and stores it at the end. No category
// lists it.
class OffsetMenu : public Option {
public:
    explicit OffsetMenu(std::string desc = "") { description = std::move(desc); }
    bool press() override;
    std::string updateDisplay() override { return "Time your offset"; }
};

}  // namespace game
