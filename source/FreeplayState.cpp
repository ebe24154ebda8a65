/*
 * Builds the song menu, moves the selection as keys are pressed and hands the chosen song to the
 * play screen. create turns the list file into songs, makes a row and an icon for each entry, then
 * calls changeSelection and changeDiff to settle the first choice. songs, grpSongs and iconArray
 * share one index, curSelected, so they must stay equal in length and order once create has run.
 * Selection and difficulty changes set intendedScore, and update rolls lerpScore towards it. Zero
 * scores added by lookups are held back from create until closeBatch, which destroy or the
 * destructor runs.
 */
#include "source/FreeplayState.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/debug/Trace.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxException.h"
#include "source/ChartLoadError.h"
#include "source/Controls.h"
#include "source/CoolUtil.h"
#include "source/DiscordClient.h"
#include "source/Highscore.h"
#include "source/LoadingState.h"
#include "source/MainMenuState.h"
#include "source/MenuNotice.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Song.h"
#include "source/SongDataFolder.h"

namespace game {

// The sign and the "0x" are taken off by hand because from_chars accepts neither a plus nor a base
// prefix. "-0x10" leaves "10" in base 16, so 16 and then -16; "7abc" gives 7, and " 7" gives 0
// because leading blanks are not skipped.
int FreeplayState::parseWeek(std::string_view field) {
    std::string_view rest = field;
    bool negative = false;
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    int base = 10;
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        base = 16;
        rest.remove_prefix(2);
    }
    // The number at the start counts; text after it is ignored.
    long long value = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value, base);
    if (ec != std::errc() || end == rest.data()) return 0;
    if (negative) value = -value;
    // The wider type lets a number beyond 32 bits be noticed before the cast: "3000000000" parses,
    // but yields 0 here.
    if (value > INT32_MAX || value < INT32_MIN) return 0;
    return static_cast<int>(value);
}

SongMetadata FreeplayState::parseSongLine(std::string_view line) {
    // A line without ":" is a song with no character in week 0; fields past
    // the third are ignored.
    std::vector<std::string_view> fields;
    // Each pass cuts one field, and the last one runs to the end of the line. Even an empty line
    // leaves one empty field, so fields[0] exists. The views point into line and are copied into
    // strings below.
    std::size_t start = 0;
    while (true) {
        std::size_t colon = line.find(':', start);
        fields.push_back(line.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    SongMetadata meta;
    meta.songName = std::string(fields[0]);
    if (fields.size() > 1) meta.songCharacter = std::string(fields[1]);
    meta.week = fields.size() > 2 ? parseWeek(fields[2]) : 0;
    return meta;
}

std::vector<SongMetadata> FreeplayState::parseSongList(const std::vector<std::string>& lines) {
    std::vector<SongMetadata> rows;
    // A blank line names no song (an empty file would otherwise make one
    // nameless row).
    for (const std::string& line : lines)
        if (!line.empty()) rows.push_back(parseSongLine(line));
    return rows;
}

// Moves two fifths of the remaining way and rounds down: from 0 to 100 the steps are 40, 64, 78,
// 86, 100.
int FreeplayState::rollScore(int shown, int target) {
    // In double: the difference of two ints may not fit an int.
    double next = std::floor(shown + (static_cast<double>(target) - shown) * 0.4);
    // Without this jump a small rise would stall: with 2 points to go the step is 0.8, which floor
    // turns into no movement.
    if (std::fabs(next - target) <= 10) return target;
    return static_cast<int>(next);
}

void FreeplayState::addSong(const std::string& songName, int weekNum, const std::string& songCharacter) {
    songs.emplace_back(songName, weekNum, songCharacter);
}

void FreeplayState::addWeek(const std::vector<std::string>& weekSongs, int weekNum,
                            const std::vector<std::string>& characters) {
    // A single character is shared by the whole week because num then stays 0. Otherwise songs and
    // characters pair up by position, and songs beyond the end of the list get an empty name.
    std::size_t num = 0;
    for (const std::string& song : weekSongs) {
        addSong(song, weekNum, num < characters.size() ? characters[num] : std::string());
        if (characters.size() != 1) ++num;
    }
}

void FreeplayState::create() {
    // Looking up a score that is not stored adds a zero entry, so scrolling through new songs
    // would flush the save at each step. The batch gathers those into one write.
    Highscore::beginBatch();
    _batchOpen = true;

    // Without its list the menu is empty and says why; it still leads back.
    const std::string listId = Paths::txt("freeplaySonglist");
    std::string listProblem;
    try {
        for (SongMetadata& row : parseSongList(CoolUtil::coolTextFile(listId))) songs.push_back(std::move(row));
    } catch (const flx::FlxException& e) {
        flx::fileWarning(listId, std::string(e.what()) + "; free play lists no songs");
        listProblem = "Could not read the song list \"" + listId + "\": " + e.what();
    }

    DiscordClient::changePresence("In the Freeplay Menu");

    auto bg = flx::make<flx::FlxSprite>();
    bg->loadGraphic(Paths::image("menuBGBlue"));
    add(bg);

    grpSongs = flx::make<flx::FlxTypedGroup<Alphabet>>();
    add(grpSongs);

    // Covers rows put in by addSong or addWeek before create as well as those from the file. Row i
    // starts at y = 30 + 70 * i, so row 2 starts at 170.
    for (std::size_t i = 0; i < songs.size(); ++i) {
        auto row = flx::make<Alphabet>(0, 30 + 70 * static_cast<double>(i), songs[i].songName, true, false);
        row->isMenuItem = true;
        row->targetY = static_cast<double>(i);
        grpSongs->add(row);

        auto icon = flx::make<HealthIcon>(songs[i].songCharacter);
        // The icon takes its position from the row in its own update, so it needs none here.
        icon->sprTracker = row;
        iconArray.push_back(icon);
        add(icon);
    }

    scoreText = flx::make<flx::FlxText>(flx::FlxG::width * 0.7, 5, 0, std::string(), 32);
    scoreText->setFormat(Paths::font("vcr.ttf"), 32, 0xFFFFFFFF, std::string("right"));

    auto scoreBG = flx::make<flx::FlxSprite>(scoreText->x - 6, 0);
    scoreBG->makeGraphic(static_cast<int>(flx::FlxG::width * 0.35), 66, 0xFF000000);
    scoreBG->set_alpha(0.6);
    add(scoreBG);

    // Placed from scoreText's position and font, so scoreText has to be set up first, although it
    // is added after the backing box to be drawn over it.
    diffText = flx::make<flx::FlxText>(scoreText->x, scoreText->y + 36, 0, std::string(), 24);
    diffText->set_font(scoreText->get_font());
    add(diffText);
    add(scoreText);

    refusalText = MenuNotice::makeLine();
    add(refusalText);

    // Needs the rows, icons and refusalText to exist. It also blanks the notice line for a usable
    // song name, so the messages below have to come after it.
    changeSelection(0);
    // Takes curDifficulty from its initial 1 to 2 and looks the score up again for that
    // difficulty.
    changeDiff();
    // A play screen that could not start says why here.
    if (std::string left = MenuNotice::take(); !left.empty()) refuse(left);
    if (!listProblem.empty()) refuse(listProblem);

    MusicBeatState::create();
}

FreeplayState::~FreeplayState() { closeBatch(); }

void FreeplayState::closeBatch() {
    // The batch depth is a counter shared by all users of Highscore, so a second endBatch from
    // here could close a batch opened elsewhere. The flag makes destroy followed by the destructor
    // count once.
    if (!_batchOpen) return;
    _batchOpen = false;
    Highscore::endBatch();
}

void FreeplayState::destroy() {
    closeBatch();
    MusicBeatState::destroy();
}

void FreeplayState::refuse(const std::string& reason) {
    if (refusalText) MenuNotice::show(*refusalText, reason);
}

void FreeplayState::changeSelection(int change) {
    // With no rows the wrap below would give index -1.
    if (songs.empty()) return;
    flx::FlxG::sound->play(Paths::sound("scrollMenu"), 0.4);

    curSelected += change;
    // Stepping up from the first row lands on the last, and stepping down from the last lands on
    // the first. A larger jump past either end also stops at the opposite end instead of counting
    // on round.
    if (curSelected < 0) curSelected = static_cast<int>(songs.size()) - 1;
    if (curSelected >= static_cast<int>(songs.size())) curSelected = 0;

    const SongMetadata& song = songs[static_cast<std::size_t>(curSelected)];
    intendedScore = Highscore::getScore(song.songName, curDifficulty);

    if (std::optional<std::string> folder = SongDataFolder::folderName(song.songName)) {
        // Clears a message left by the row before. The preview starts at volume 0 and update fades
        // it in.
        refuse("");
        flx::FlxG::sound->playMusic(Paths::inst(*folder), 0);
    } else {
        refuse("\"" + song.songName + "\" is not a usable song name: no preview");
    }

    for (const auto& icon : iconArray) icon->set_alpha(0.6);
    iconArray[static_cast<std::size_t>(curSelected)]->set_alpha(1);

    for (int k = 0; k < grpSongs->length; ++k) {
        Alphabet* row = grpSongs->member(k);
        if (!row) continue;
        // Distance from the selected row: with row 2 selected, rows 0 to 3 get -2, -1, 0 and 1.
        row->targetY = k - curSelected;
        row->set_alpha(row->targetY == 0 ? 1 : 0.6);
    }
}

void FreeplayState::changeDiff(int change) {
    curDifficulty += change;
    // LEFT gives 1 and RIGHT gives 4 - 1 = 3 from a start of 2, and both are set back to 2, so
    // either key just looks the score up again.
    if (curDifficulty != 2) curDifficulty = 2;
    if (songs.empty()) return;
    intendedScore = Highscore::getScore(songs[static_cast<std::size_t>(curSelected)].songName, curDifficulty);
    if (curDifficulty == 2) diffText->set_text(" ");
}

void FreeplayState::update(double elapsed) {
    MusicBeatState::update(elapsed);

    flx::FlxSound* music = flx::FlxG::sound ? flx::FlxG::sound->music.get() : nullptr;
    // Half a unit per second up to about 0.7, so a new preview takes roughly 1.4 seconds to reach
    // full level.
    if (music && music->get_volume() < 0.7) music->set_volume(music->get_volume() + 0.5 * flx::FlxG::elapsed);

    lerpScore = rollScore(lerpScore, intendedScore);
    // The text is rendered again only when the number changes.
    if (lerpScore != _shownScore) {
        // _shownScore starts at -1, so a best score of 0 is also written on the first update.
        _shownScore = lerpScore;
        scoreText->set_text("PERSONAL BEST:" + std::to_string(lerpScore));
    }

    Controls* c = controls();
    if (!c) return;
    if (c->UP_P()) changeSelection(-1);
    if (c->DOWN_P()) changeSelection(1);
    if (c->LEFT_P()) changeDiff(-1);
    if (c->RIGHT_P()) changeDiff(1);
    if (c->BACK()) flx::FlxG::switchState(flx::make<MainMenuState>());
    if (c->ACCEPT()) acceptSelected();
}

void FreeplayState::acceptSelected() {
    if (songs.empty()) return;
    const SongMetadata& song = songs[static_cast<std::size_t>(curSelected)];
    std::optional<std::string> folder = SongDataFolder::folderName(song.songName);
    if (!folder) {
        refuse("\"" + song.songName + "\" is not a usable song name");
        return;
    }
    // With difficulty 2 a folder "abc" gives the chart name "abc-hard".
    std::string chart = Highscore::formatSong(*folder, curDifficulty);
    flx::trace(chart, __FILE__, __LINE__);
    // A chart that cannot be read, or a song whose instrumental is not
    // there, leaves the menu as it was.
    std::optional<Song> loaded;
    try {
        loaded = Song::loadFromJson(chart, *folder);
    } catch (const ChartLoadError& e) {
        refuse(e.what());
        return;
    }
    if (std::optional<std::string> missing = PlayState::missingInstrumental(loaded->song)) {
        refuse(*missing);
        return;
    }
    // The statics change only after each check has passed, so a refused song leaves the previous
    // ones in place. The instrumental check reads loaded, so the move has to come after it.
    PlayState::SONG = std::move(loaded);
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = curDifficulty;
    PlayState::storyWeek = song.week;
    flx::trace("CUR WEEK" + std::to_string(PlayState::storyWeek), __FILE__, __LINE__);
    LoadingState::loadAndSwitchState(flx::make<PlayState>(), false);
}

}  // namespace game
