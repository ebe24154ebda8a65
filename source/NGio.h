#pragma once
// The web high-score glue. Nothing in this game logs in (the service's login
// is not built, so no key or session is ever held), so `isLoggedIn` stays
// false for the whole run: medal unlocks and score posts return at once, and
// event logging only traces. The callers still make their calls.
#include <string>

#include "engine/util/FlxSignal.h"
#include "engine/util/Ref.h"

namespace game {

class NGio {
public:
    NGio() = delete;

    static bool isLoggedIn;
    static bool scoreboardsLoaded;
    static flx::Ref<flx::FlxSignal0> ngDataLoaded;
    static flx::Ref<flx::FlxSignal0> ngScoresLoaded;
    static std::string GAME_VER;
    static std::string GAME_VER_NUMS;
    static bool gotOnlineVer;

    static void unlockMedal(int id);
    static void postScore(int score = 0, const std::string& song = "");
    // Sends nothing: with no session there is nobody to send it to.
    static void logEvent(const std::string& event);
};

}  // namespace game
