#pragma once
// The web high-score glue. Nothing in this game logs in (the service's login
// is not built, so no key or session is ever held), so `isLoggedIn` stays
// false for the whole run: medal unlocks and score posts return at once, and
// event logging only traces. The callers still make their calls.
#include <optional>
#include <string>
#include <vector>

#include "engine/util/FlxSignal.h"
#include "engine/util/Ref.h"

namespace game {

// What the glue uses of the service's client once a session exists. No
// client is part of this build; tests install one to stand in for a
// logged-in session. Main thread only.
class NGioClient {
public:
    struct ScoreBoard {
        int id = 0;
        std::string name;
    };

    virtual ~NGioClient() = default;
    // The fetched score boards, in the client's order.
    virtual std::vector<ScoreBoard> scoreBoards() const = 0;
    virtual void postScore(int boardId, int score, const std::string& tag) = 0;
    // Whether the fetched medal list marks the medal unlocked; nullopt when
    // the list does not hold it.
    virtual std::optional<bool> medalUnlocked(int medalId) const = 0;
    virtual void sendMedalUnlock(int medalId) = 0;
};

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

    // The tag every posted score carries.
    static constexpr const char* kScoreTag = "Uhh meow?";

    // The session's client (not owned); null, as in every real run, sends
    // nothing even when logged in.
    static void setClient(NGioClient* client);

    // Logged in: sends the unlock unless the medal list marks it unlocked
    // already or does not hold it.
    static void unlockMedal(int id);
    // Logged in: posts the score to every score board named exactly `song`.
    static void postScore(int score = 0, const std::string& song = "");
    // Sends nothing: with no session there is nobody to send it to.
    static void logEvent(const std::string& event);
};

}  // namespace game
