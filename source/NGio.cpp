/*
 * Passes medals and scores to an installed client, and only while the login flag is set; without
 * both, the calls return early.
 */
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

namespace {
// Borrowed: the installer keeps the client alive until another, or null, is set.
NGioClient* gClient = nullptr;
}  // namespace

void NGio::setClient(NGioClient* client) { gClient = client; }

void NGio::unlockMedal(int id) {
    if (!isLoggedIn || !gClient) return;
    // Compared with false on purpose: nullopt is not equal to false, so an unlisted medal sends
    // nothing.
    if (gClient->medalUnlocked(id) == false) gClient->sendMedalUnlock(id);
}

void NGio::postScore(int score, const std::string& song) {
    if (!isLoggedIn || !gClient) return;
    for (const NGioClient::ScoreBoard& board : gClient->scoreBoards())
        if (board.name == song) gClient->postScore(board.id, score, kScoreTag);
}

void NGio::logEvent(const std::string& event) { FLX_TRACE("should have logged: " + event); }

}  // namespace game
