/*
 * Defines the shared player slots and the steps that the header's init template calls. The create
 * functions count without checking the slot, so init tests it for null first.
 */
#include "source/PlayerSettings.h"

namespace game {

flx::Ref<PlayerSettings> PlayerSettings::player1;
flx::Ref<PlayerSettings> PlayerSettings::player2;
int PlayerSettings::numPlayers = 0;

PlayerSettings::PlayerSettings(int id_, KeyboardScheme scheme)
    : id(id_), controls(flx::make<Controls>("player" + std::to_string(id_), scheme)) {}

void PlayerSettings::setKeyboardScheme(KeyboardScheme scheme) { controls->setKeyboardScheme(scheme, true); }

void PlayerSettings::reset() {
    player1 = nullptr;
    player2 = nullptr;
    numPlayers = 0;
}

void PlayerSettings::createPlayer1() {
    player1 = flx::make<PlayerSettings>(0, KeyboardScheme::Solo());
    ++numPlayers;
}

void PlayerSettings::createPlayer2() {
    // Player 2 starts with the None scheme; init binds gamepad 1 to it afterwards.
    player2 = flx::make<PlayerSettings>(1, KeyboardScheme::None());
    ++numPlayers;
}

void PlayerSettings::nullGamepad(int id) {
    throw flx::FlxException("Unexpected null gamepad. id:" + std::to_string(id));
}

}  // namespace game
