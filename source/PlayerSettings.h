#pragma once
// One player's id and control set. The class keeps the players: player1,
// always made by init, and player2, made only when a second gamepad is
// active. init reads the gamepad manager; tests hand it any object with the
// same two queries (numActiveGamepads, getByID) to stand in for pads.
#include <string>

#include "engine/core/FlxG.h"
#include "engine/input/gamepad/FlxGamepadManager.h"
#include "engine/util/FlxException.h"
#include "engine/util/Ref.h"
#include "source/Controls.h"
#include "source/KeyboardScheme.h"

namespace game {

class PlayerSettings : public flx::RefCounted {
public:
    // The set is named "player" + id.
    PlayerSettings(int id_, KeyboardScheme scheme);

    int id;
    flx::Ref<Controls> controls;

    // Rebinds the keys with reset; gamepad bindings stay.
    void setKeyboardScheme(KeyboardScheme scheme);

    static flx::Ref<PlayerSettings> player1;
    static flx::Ref<PlayerSettings> player2;
    // Players made by init since the last reset.
    static int numPlayers;

    // Makes the missing players and binds gamepads 0 and 1 when active.
    // Throws FlxException "Unexpected null gamepad. id:N" when the manager
    // counts a pad but holds none under id N; players made before stay.
    static void init() {
        if (flx::FlxG::gamepads)
            init(*flx::FlxG::gamepads);
        else
            init(NoGamepads{});
    }
    template <class Pads>
    static void init(const Pads& pads);
    // Forgets both players; nothing else is released.
    static void reset();

private:
    struct NoGamepads {
        int numActiveGamepads() const { return 0; }
        const void* getByID(int) const { return nullptr; }
    };
    static void createPlayer1();
    static void createPlayer2();
    [[noreturn]] static void nullGamepad(int id);
};

template <class Pads>
void PlayerSettings::init(const Pads& pads) {
    if (!player1) createPlayer1();
    int n = pads.numActiveGamepads();
    if (n >= 1) {
        if (!pads.getByID(0)) nullGamepad(0);
        player1->controls->addDefaultGamepad(0);
    }
    if (n >= 2) {
        if (!player2) createPlayer2();
        if (!pads.getByID(1)) nullGamepad(1);
        player2->controls->addDefaultGamepad(1);
    }
}

}  // namespace game
