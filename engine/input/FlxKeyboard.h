#pragma once
// The engine's keyboard (FlxG.keys): one input per named key, native
// key-code corrections, and recording and playback of key states.
#include <optional>
#include <vector>

#include "engine/input/CodeValuePair.h"
#include "engine/input/FlxKeyManager.h"

namespace flx {

class FlxKeyboard : public FlxKeyManager {
public:
    // Listens to the current stage, when there is one.
    FlxKeyboard();
    // Listens to the given dispatcher (null: none).
    explicit FlxKeyboard(platform::EventDispatcher* stage);

    void onKeyUp(platform::KeyboardEvent& event) override;
    void onKeyDown(platform::KeyboardEvent& event) override;
    // The event's key code, unless its (charCode, keyCode) pair is one of the
    // native corrections.
    int resolveKeyCode(const platform::KeyboardEvent& event) const override;

    // The held keys with their states; empty (no value) when none is held.
    std::optional<std::vector<CodeValuePair>> record() const;
    // Sets each listed key's current state; last is kept and nothing rolls.
    void playback(const std::vector<CodeValuePair>& pairs);

private:
    void trackNamedKeys();
};

}  // namespace flx
