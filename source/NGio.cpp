#include "source/NGio.h"

#include "engine/debug/Trace.h"

namespace game {

bool NGio::isLoggedIn = false;
bool NGio::scoreboardsLoaded = false;
flx::Ref<flx::FlxSignal0> NGio::ngDataLoaded = flx::make<flx::FlxSignal0>();
flx::Ref<flx::FlxSignal0> NGio::ngScoresLoaded = flx::make<flx::FlxSignal0>();
std::string NGio::GAME_VER;
std::string NGio::GAME_VER_NUMS;
bool NGio::gotOnlineVer = false;

// Without a login there is no medal list or score board to look into; the
// guard is all that remains of both operations.
void NGio::unlockMedal(int) {
    if (!isLoggedIn) return;
}

void NGio::postScore(int, const std::string&) {
    if (!isLoggedIn) return;
}

void NGio::logEvent(const std::string& event) { FLX_TRACE("should have logged: " + event); }

}  // namespace game
