/*
 * Carries a song through the play screen: startSong begins the music and the HUD song bar,
 * openSubState and closeSubState freeze and resume it around a pause, endSong picks the screen
 * that follows, and destroy cuts the screen loose from the music. The instrumental and a separate
 * vocals track play side by side, and resyncVocals pulls the vocals and Conductor::songPosition
 * back to the instrumental's time. The music's completion callback calls endSong, so startSong has
 * to install it and destroy has to take it off again. These steps also publish presence texts, put
 * together by the build functions near the top.
 */
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/addons/transition/FlxTransitionableState.h"
#include "engine/core/FlxG.h"
#include "engine/core/FlxSubState.h"
#include "engine/debug/Trace.h"
#include "engine/system/CameraFrontEnd.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/Dynamic.h"
#include "engine/util/FlxSave.h"
#include "engine/util/NumberText.h"
#include "source/ChartLoadError.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/DiscordClient.h"
#include "source/FreeplayState.h"
#include "source/Highscore.h"
#include "source/LoadingState.h"
#include "source/MenuNotice.h"
#include "source/NGio.h"
#include "source/OptionsMenu.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Ratings.h"
#include "source/StoryMenuState.h"
#include "source/TorvEngineData.h"

namespace game {


namespace {

constexpr int kWeekMedal = 60961;

// Null both without a sound front end and without music, so one test by the caller covers the two
// cases. The pointer is borrowed from the front end and is fetched anew instead of being kept.
flx::FlxSound* music() { return flx::FlxG::sound ? flx::FlxG::sound->music.get() : nullptr; }

// Restricts an object to one camera by giving it a one-entry list. With a null object or camera
// nothing changes, and the object keeps the cameras it had.
void drawnBy(flx::FlxBasic* object, const flx::Ref<flx::FlxCamera>& camera) {
    if (!object || !camera) return;
    auto list = flx::make<flx::FlxCameraList>();
    list->items.push_back(camera);
    object->set_cameras(list.get());
}

// The next song's chart could not be read: the week cannot go on, so the
// player lands on the story menu, which shows why on its bottom line.
void backToStoryMenu(const std::string& message) {
    // Left before the menu is constructed, so the notice is in place whenever the menu looks for
    // it.
    MenuNotice::leave(message);
    flx::FlxG::switchState(flx::make<StoryMenuState>());
}

}  // namespace

// This and presenceScore return a fresh string; the build functions they call overwrite a string
// of the caller's, which can then be reused.
std::string PlayState::presenceDetails(const std::string& lead) const {
    std::string out;
    buildPresenceDetails(out, lead);
    return out;
}

std::string PlayState::presenceScore(bool lineBreak) const {
    std::string out;
    buildPresenceScore(out, lineBreak);
    return out;
}

// With the lead "PAUSED on", the song "Cocoa" and the difficulty text "Hard" this gives "PAUSED on
// Cocoa (Hard) " followed by the ranking. Without a chart the song name is left out and the rest
// stays.
void PlayState::buildPresenceDetails(std::string& out, std::string_view lead) const {
    out.assign(lead);
    out += ' ';
    if (SONG) out += SONG->song;
    out += " (";
    out += storyDifficultyText;
    out += ") ";
    out += Ratings::generateRanking(misses, goods, bads, shits, accuracy);
}

// An accuracy that truncateFloat gives as 97.5, a score of 12000 and 3 misses read "Acc: 97.5% |
// Score: 12000 | Misses: 3", after a newline if lineBreak is set.
void PlayState::buildPresenceScore(std::string& out, bool lineBreak) const {
    char number[40];
    out.assign(lineBreak ? "\n" : "");
    out += "Acc: ";
    int n = flx::numberToText(CoolUtil::truncateFloat(accuracy, 2), number, sizeof number);
    // A negative count cast to size_t would become a huge length, so a failed conversion appends
    // nothing. The same guard follows each conversion below.
    out.append(number, n > 0 ? static_cast<std::size_t>(n) : 0);
    out += "% | Score: ";
    n = std::snprintf(number, sizeof number, "%d", songScore);
    out.append(number, n > 0 ? static_cast<std::size_t>(n) : 0);
    out += " | Misses: ";
    n = std::snprintf(number, sizeof number, "%d", misses);
    out.append(number, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// Called by update once the countdown has brought the song clock up to 0. Clearing startingSong
// moves update on to its running-song branch, and songStarted lets the script's frame handler run.
void PlayState::startSong() {
    startingSong = false;
    songStarted = true;

    const std::string song = SONG ? SONG->song : curSong;
    // Not looped: the track has to reach its end for onComplete to lead to endSong.
    if (!paused && flx::FlxG::sound) flx::FlxG::sound->playMusic(Paths::inst(song), 1, false);
    if (flx::FlxSound* m = music()) {
        m->onComplete = [this] { endSong(); };
        // The callback holds a bare pointer to this screen. The flag tells destroy that it was
        // this screen that set it and that it must be cleared.
        _setMusicCompletion = true;
    }
    if (vocals) vocals->play();

    // Read after playMusic, so it belongs to this song; 0 without music. It is in milliseconds
    // like the song clock, which closeSubState subtracts from it.
    songLength = music() ? music()->get_length() : 0;

    if (TorvEngineData::flag("songPosition")) {
        // Left over from an earlier start of this screen.
        if (songPosBG) remove(songPosBG.get(), true);
        if (songPosBar) remove(songPosBar.get(), true);
        if (songName) remove(songName.get(), true);

        const bool downscroll = TorvEngineData::flag("downscroll");
        songPosBG = flx::make<flx::FlxSprite>(0, 10);
        songPosBG->loadGraphic(Paths::image("healthBar"));
        // Near the bottom edge: a screen 720 high gives 720 * 0.9 + 45 = 693.
        if (downscroll) songPosBG->set_y(flx::FlxG::height * 0.9 + 45);
        songPosBG->screenCenter(flx::FlxAxes::X);
        songPosBG->scrollFactor->set(0, 0);
        add(songPosBG);

        // An instrumental of a second or less would leave the bar an empty
        // range, which the bar refuses.
        const double barMax = std::max(songLength - 1000, 1.0);
        // The screen owns the bar, so the bar holds no count on the screen.
        const flx::ObjectRef self(&propertyTable(), this, nullptr);
        // The bar finds its value by the property name "songPositionBar" on this screen, which
        // update refreshes from the song clock. The offset of 4 and the size less 8 leave a
        // 4-pixel frame of the background on all sides.
        songPosBar = flx::make<flx::FlxBar>(songPosBG->x + 4, songPosBG->y + 4, flx::FlxBarFillDirection::LEFT_TO_RIGHT,
                                            static_cast<int>(songPosBG->get_width() - 8),
                                            static_cast<int>(songPosBG->get_height() - 8), self, "songPositionBar",
                                            0, barMax);
        // Fine steps keep the fill from jumping: for a song of 120 seconds the range is 119000, so
        // one division is 119 ms.
        songPosBar->set_numDivisions(1000);
        songPosBar->scrollFactor->set(0, 0);
        songPosBar->createFilledBar(0xFF808080, 0xFF00FF00);
        add(songPosBar);

        songName = flx::make<flx::FlxText>(songPosBG->x + songPosBG->get_width() / 2 - 20, songPosBG->y, 0, song, 16);
        if (downscroll) songName->set_y(songName->y - 3);
        songName->setFormat(Paths::font("vcr.ttf"), 16, 0xFFFFFFFF, std::string("right"),
                            flx::FlxTextBorderStyle::OUTLINE, 0xFF000000);
        songName->scrollFactor->set(0, 0);
        add(songName);

        // On the HUD camera the three stay clear of the game camera's panning and zoom.
        drawnBy(songPosBG.get(), camHUD);
        drawnBy(songPosBar.get(), camHUD);
        drawnBy(songName.get(), camHUD);
    }

    // The five names are those of the cheer table that followSection reads, spelled exactly as in
    // curSong. A song needs both this flag and a row there before the girlfriend cheers.
    allowedToHeadbang = curSong == "Blammed" || curSong == "Bopeebo" || curSong == "Cocoa" || curSong == "Eggnog" ||
                        curSong == "Philly";

    DiscordClient::changePresence(presenceDetails(detailsText), presenceScore(true), iconRPC);
}

// The instrumental is the master: it is set playing, the clock takes its time, and the vocals are
// then moved to the clock. The vocals are paused first so that they do not run on while they are
// being moved. Without music the clock stays as it is and the vocals follow it.
void PlayState::resyncVocals() {
    // update compares this count before and after its step events, to know that the clock already
    // includes the current frame.
    ++resyncCount;
    flx::FlxSound* m = music();
    if (vocals) vocals->pause();
    if (m) {
        m->play();
        Conductor::songPosition = m->get_time();
    }
    if (vocals) {
        vocals->set_time(Conductor::songPosition);
        vocals->play();
    }
    DiscordClient::changePresence(presenceDetails(detailsText), presenceScore(true), iconRPC);
}

// The caller has to set paused before opening a pause screen. With paused unset nothing is frozen
// and the call goes straight to the base class.
void PlayState::openSubState(const flx::Ref<flx::FlxSubState>& subState) {
    if (paused) {
        if (flx::FlxSound* m = music()) {
            m->pause();
            if (vocals) vocals->pause();
        }
        DiscordClient::changePresence(presenceDetails("PAUSED on"), presenceScore(false), iconRPC);
        // An inactive timer keeps the rest of the countdown, and closeSubState wakes it under the
        // same test.
        if (startTimer && !startTimer->finished) startTimer->active = false;
    }
    MusicBeatState::openSubState(subState);
}

void PlayState::closeSubState() {
    if (paused) {
        // During the countdown startingSong is still set and the instrumental has not begun; a
        // resync then would overwrite the countdown's clock with the time of whatever music is
        // loaded.
        if (music() && !startingSong) resyncVocals();
        if (startTimer && !startTimer->finished) startTimer->active = true;
        paused = false;
        if (!startTimer || startTimer->finished) {
            // Published after the resync, so the time left is exact: a length of 120000 at
            // position 45000 leaves 75000 ms.
            DiscordClient::changePresence(presenceDetails(detailsText), presenceScore(true), iconRPC, true,
                                          songLength - Conductor::songPosition);
        } else {
            const std::string song = SONG ? SONG->song : std::string();
            // Still counting down: there is no running time to show, so the song and ranking take
            // the place of the score text.
            DiscordClient::changePresence(detailsText,
                                          song + " (" + storyDifficultyText + ") " +
                                              Ratings::generateRanking(misses, goods, bads, shits, accuracy),
                                          iconRPC);
        }
    }
    MusicBeatState::closeSubState();
}

// The replay and the song score are dealt with first, whatever follows. Then one of four ways out
// is taken: the options menu after an offset test, freeplay outside story mode, the story menu
// after the last song of a week, or the next song.
void PlayState::endSong() {
    if (executeModchart) closeLua();

    // update asks canPause before it opens the pause screen, so ENTER can no longer interrupt the
    // change of screens.
    canPause = false;
    if (flx::FlxSound* m = music()) m->set_volume(0);
    if (vocals) vocals->set_volume(0);

    const std::string song = SONG ? SONG->song : curSong;
    // A missing chart counts as not valid, so no score is saved for it.
    const bool validScore = SONG && SONG->validScore;
    saveOrDropReplay(song, validScore);
    if (validScore) Highscore::saveScore(song, songScore, storyDifficulty);

    // An offset test takes precedence over story mode and leaves its result in the save data under
    // "offset".
    if (offsetTesting) {
        if (flx::FlxG::sound) flx::FlxG::sound->playMusic(Paths::music("freakyMenu"));
        offsetTesting = false;
        LoadingState::loadAndSwitchState(flx::make<OptionsMenu>(), false);
        if (flx::FlxG::save && flx::FlxG::save->data) flx::FlxG::save->data->set("offset", offsetTest);
        return;
    }

    if (!isStoryMode) {
        FLX_TRACE("WENT BACK TO FREEPLAY??");
        flx::FlxG::switchState(flx::make<FreeplayState>());
        return;
    }

    campaignScore += songScore;
    // The front entry is the song just finished; once it is erased, the front is the next one. A
    // list that was already empty is treated as a finished week.
    if (!storyPlaylist.empty()) storyPlaylist.erase(storyPlaylist.begin());

    if (storyPlaylist.empty()) {
        if (flx::FlxG::sound) flx::FlxG::sound->playMusic(Paths::music("freakyMenu"));
        transIn = flx::FlxTransitionableState::defaultTransIn;
        transOut = flx::FlxTransitionableState::defaultTransOut;
        flx::FlxG::switchState(flx::make<StoryMenuState>());
        closeLua();

        std::vector<bool>& weeks = StoryMenuState::weekUnlocked;
        // Opens the week after this one, held inside the list: of 7 entries, week 2 opens entry 3,
        // while week 6 would open 7 and is clamped to 6. An empty list is skipped, as the upper
        // bound would be -1.
        if (!weeks.empty()) {
            const int last = static_cast<int>(weeks.size()) - 1;
            weeks[static_cast<std::size_t>(std::clamp(storyWeek + 1, 0, last))] = true;
        }
        if (validScore) {
            NGio::unlockMedal(kWeekMedal);
            Highscore::saveWeekScore(storyWeek, campaignScore, storyDifficulty);
        }
        if (flx::FlxG::save && flx::FlxG::save->data) {
            flx::Dynamic list = flx::Dynamic::array();
            for (bool unlocked : weeks) list.push(flx::Dynamic(unlocked));
            flx::FlxG::save->data->set("weekUnlocked", std::move(list));
            flx::FlxG::save->flush();
        }
        return;
    }

    const std::string suffix = storyDifficulty == 0 ? "-easy" : storyDifficulty == 2 ? "-hard" : "";
    const std::string next = storyPlaylist.front();
    // "Eggnog" at difficulty 2 becomes "eggnog-hard", and at difficulty 1 plain "eggnog". The
    // spelling of the playlist is passed along separately.
    const std::string nextKey = CoolUtil::toLowerCase(next) + suffix;
    FLX_TRACE("LOADING NEXT SONG");
    FLX_TRACE(nextKey);

    if (CoolUtil::toLowerCase(song) == "eggnog") {
        const double zoom = flx::FlxG::camera ? flx::FlxG::camera->zoom : 1.0;
        // A cover three screens wide and high, starting one screen up and to the left. With a
        // width of 1280 and zoom 1 it spans -1280 to 2560. The HUD has its own camera, so it is
        // hidden separately.
        auto blackShit = flx::make<flx::FlxSprite>(-flx::FlxG::width * zoom, -flx::FlxG::height * zoom);
        blackShit->makeGraphic(flx::FlxG::width * 3, flx::FlxG::height * 3, 0xFF000000);
        blackShit->scrollFactor->set(0, 0);
        add(blackShit);
        if (camHUD) camHUD->visible = false;
        if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("Lights_Shut_off"));
    }

    // The chart is read before anything is handed on, so a week that cannot
    // go on leaves the camera target with this screen.
    std::optional<Song> nextChart;
    try {
        nextChart = Song::loadFromJson(nextKey, next);
    } catch (const ChartLoadError& e) {
        backToStoryMenu(e.what());
        return;
    }

    // Set only once the chart is in hand, so the way back to the story menu after a failed read
    // keeps its transition.
    flx::FlxTransitionableState::skipNextTransIn = true;
    flx::FlxTransitionableState::skipNextTransOut = true;
    // This screen destroys its members when it goes, and the next one
    // adopts the target.
    if (camFollow) remove(camFollow.get(), true);
    prevCamFollow = camFollow;
    // The next screen plays whatever SONG holds, so the chart goes in before that screen is made.
    SONG = std::move(nextChart);
    if (flx::FlxSound* m = music()) m->stop();
    LoadingState::loadAndSwitchState(flx::make<PlayState>(), false);
}

void PlayState::saveOrDropReplay(const std::string& song, bool validScore) {
    if (loadRep) {
        // The played-back replay is done with: the next song from a menu
        // records again instead of playing it once more.
        loadRep = false;
        rep.reset();
        return;
    }
    if (!rep) return;
    if (!validScore) {
        // An edited chart: its file may not hold what was played.
        FLX_TRACE("Replay not saved: the chart \"" + song + "\" was edited");
        return;
    }
    // A failed write is warned about and the song ends as usual.
    if (std::optional<std::string> name = rep->SaveReplay(song, storyDifficulty))
        FLX_TRACE("Replay saved as " + Replay::folder + *name);
}

// Callbacks that point at this screen are cut and its script sprites dropped first. The base class
// comes last, as it tears down the members those steps still use.
void PlayState::destroy() {
    // The music outlives this screen; its completion must not reach it.
    if (_setMusicCompletion) {
        if (flx::FlxSound* m = music()) m->onComplete = nullptr;
        _setMusicCompletion = false;
    }
    // The script state of this screen closes with it, and the sprites its
    // script took off the screen go with it too.
    destroyScriptSprites();
    if (_fastCarTimer) _fastCarTimer->cancel();
    MusicBeatState::destroy();
}

}  // namespace game
