/*
 * Lists the recorded replays of the replay folder as a menu and plays the chosen one. create reads
 * the folder, turns each file name into a readable row and keeps the real names beside the rows in
 * the same order, so one index, curSelected, serves both. update turns key presses into
 * changeSelection, which loads the record for the details text and restyles the rows, or
 * acceptSelected, which checks the replay, chart and instrumental before handing the replay and
 * chart to PlayState through its statics. A refused chart or missing instrumental leaves the
 * player here with a notice.
 */
#include "source/LoadReplayState.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/core/FlxG.h"
#include "engine/debug/Trace.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/math/FlxPoint.h"
#include "engine/system/SoundFrontEnd.h"
#include "source/ChartLoadError.h"
#include "source/Controls.h"
#include "source/CoolUtil.h"
#include "source/Highscore.h"
#include "source/LoadingState.h"
#include "source/MenuNotice.h"
#include "source/OptionsMenu.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Song.h"
#include "source/SongDataFolder.h"

namespace game {

namespace {

// Row i starts at 30 + 70 * i: 30, 100, 170.
constexpr double kRowTop = 30;
constexpr double kRowSpacing = 70;
// The help line's two lines sit this far above the bottom edge; the notice
// goes above them.
constexpr double kHelpLineRise = 34;
constexpr double kNoticeAbove = 40;

const char* const kHelp =
    "Replay Loader (ESCAPE TO GO BACK)\nNOTICE!!!! Replays are in a beta stage, and they are probably not 100% "
    "correct. expect misses and other stuff that isn't there!";

void formatLine(flx::FlxText& text) {
    text.scrollFactor->set(0, 0);
    text.setFormat(std::string("VCR OSD Mono"), 16, 0xFFFFFFFF, std::string("left"),
                   flx::FlxTextBorderStyle::OUTLINE, 0xFF000000);
}

// Every entry name of the folder; none when it cannot be listed.
std::vector<std::string> listFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms do not throw; a failure part way ends the listing with the names found
    // so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    return names;
}

}  // namespace

LoadReplayState::LoadReplayState(const flx::Ref<flx::TransitionData>& transIn,
                                 const flx::Ref<flx::TransitionData>& transOut)
    : MusicBeatState(transIn, transOut) {}

// Values other than 1 and 2, the 0 of easy as well as stray ones, read EASY.
std::string LoadReplayState::difficultyWord(int songDiff) {
    switch (songDiff) {
        case 2: return "HARD";
        case 1: return "NORMAL";
        default: return "EASY";
    }
}

// Cuts at the first "time" and adds the word: "fresh-time12" with 2 gives "fresh- HARD". Without
// "time", find returns npos and the whole name stays.
std::string LoadReplayState::label(const std::string& fileName, int songDiff) {
    return fileName.substr(0, fileName.find("time")) + " " + difficultyWord(songDiff);
}

std::string LoadReplayState::details(const Replay& rep) {
    std::string text = "Replay Details - \nDate Created: " + rep.replay.timestamp + "\nSong: " + rep.replay.songName +
                       "\nReplay Version: " + (rep.replay.replayGameVer == Replay::version ? "Latest" : "OUTDATED");
    if (!rep.playable()) text += "\nCannot be played";
    return text;
}

void LoadReplayState::addSong(const std::string& songName, int weekNum, const std::string& songCharacter) {
    songs.emplace_back(songName, weekNum, songCharacter);
}

void LoadReplayState::addWeek(const std::vector<std::string>& weekSongs, int weekNum,
                              const std::vector<std::string>& characters) {
    const std::vector<std::string> bf{"bf"};
    // One character serves all songs of the week; a longer list is matched by position, and its
    // last entry repeats when songs outnumber it.
    const std::vector<std::string>& chars = characters.empty() ? bf : characters;
    std::size_t num = 0;
    for (const std::string& song : weekSongs) {
        addSong(song, weekNum, chars[std::min(num, chars.size() - 1)]);
        if (chars.size() != 1) ++num;
    }
}

// The list side is lowered and name is not, so name must arrive in lower case: "milf" gives 4. An
// unlisted name gives 0, and on duplicates the last match wins.
int LoadReplayState::getWeekNumbFromSong(const std::string& name) const {
    int week = 0;
    for (const SongMetadata& s : songs)
        if (CoolUtil::toLowerCase(s.songName) == name) week = s.week;
    return week;
}

void LoadReplayState::create() {
    auto bg = flx::make<flx::FlxSprite>(0, 0);
    bg->loadGraphic(Paths::image("menuDesat"));

    controlsStrings = listFolder(Replay::folder);
    {
        std::string listed;
        for (const std::string& n : controlsStrings) listed += (listed.empty() ? "" : ",") + n;
        FLX_TRACE("[" + listed + "]");
    }
    // Folder order is unspecified, so it is sorted. This must come before the loop below, which
    // copies the order into actualNames.
    std::sort(controlsStrings.begin(), controlsStrings.end());

    addWeek({"Bopeebo", "Fresh", "Dadbattle"}, 1, {"dad"});
    addWeek({"Spookeez", "South", "Monster"}, 2, {"spooky"});
    addWeek({"Pico", "Philly", "Blammed"}, 3, {"pico"});
    addWeek({"Satin-Panties", "High", "Milf"}, 4, {"mom"});
    addWeek({"Cocoa", "Eggnog", "Winter-Horrorland"}, 5,
            {"parents-christmas", "parents-christmas", "monster-christmas"});
    addWeek({"Senpai", "Roses", "Thorns"}, 6, {"senpai", "senpai", "spirit"});

    for (std::string& entry : controlsStrings) {
        // Saved before label overwrites the entry, since loading needs the real file name.
        actualNames.push_back(entry);
        std::shared_ptr<Replay> rep = Replay::LoadReplay(entry);
        entry = label(entry, rep->replay.songDiff);
    }
    // Added after the loop, so actualNames stays empty and acceptSelected can tell this row from a
    // replay.
    if (controlsStrings.empty()) controlsStrings.push_back(kNoReplays);

    bg->set_color(0xFFEA71FD);
    // updateHitbox must follow the scaling, because screenCenter places the sprite by its width
    // and height: a 1280-wide image becomes 1408 wide first.
    bg->setGraphicSize(static_cast<int>(bg->width * 1.1));
    bg->updateHitbox();
    bg->screenCenter();
    bg->antialiasing = true;
    add(bg);

    grpControls = flx::make<flx::FlxTypedGroup<Alphabet>>();
    add(grpControls);
    for (std::size_t i = 0; i < controlsStrings.size(); ++i) {
        auto row = flx::make<Alphabet>(0, kRowSpacing * static_cast<double>(i) + kRowTop, controlsStrings[i], true,
                                       false);
        row->isMenuItem = true;
        row->targetY = static_cast<double>(i);
        grpControls->add(row);
    }

    versionShit = flx::make<flx::FlxText>(5, flx::FlxG::height - kHelpLineRise, 0, std::string(kHelp), 12);
    formatLine(*versionShit);
    add(versionShit);

    poggerDetails = flx::make<flx::FlxText>(5, 34, 0, std::string("Replay Details - \nnone"), 12);
    formatLine(*poggerDetails);
    add(poggerDetails);

    noticeText = MenuNotice::makeLine();
    add(noticeText);
    MenuNotice::show(*noticeText, MenuNotice::take(), kNoticeAbove);

    // A step of 0 fills the details and dims the rows other than the first, so it must follow the
    // making of both.
    changeSelection(0);
    MusicBeatState::create();
}

void LoadReplayState::changeSelection(int step) {
    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("scrollMenu"), 0.4);
    const int count = static_cast<int>(controlsStrings.size());
    // Wraps at both ends: with 5 rows, -1 from row 0 gives 4 and +1 from row 4 gives 0. The
    // placeholder keeps count at 1 or more after create.
    curSelected += step;
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    // With no replays this is a name that is not there: the record keeps
    // its defaults.
    const std::string name =
        curSelected >= 0 && curSelected < static_cast<int>(actualNames.size())
            ? actualNames[static_cast<std::size_t>(curSelected)]
            : std::string();
    selectedReplay = Replay::LoadReplay(name);
    if (poggerDetails) poggerDetails->set_text(details(*selectedReplay));

    if (!grpControls) return;
    for (int i = 0; i < grpControls->length; ++i) {
        Alphabet* row = grpControls->member(i);
        if (!row) continue;
        // Distance from the selection, 0 for the selected row: with row 3 selected, row 1 gets -2.
        row->targetY = i - curSelected;
        row->set_alpha(row->targetY == 0 ? 1 : 0.6);
    }
}

void LoadReplayState::update(double elapsed) {
    MusicBeatState::update(elapsed);
    Controls* c = controls();
    if (!c) return;
    if (c->BACK()) flx::FlxG::switchState(flx::make<OptionsMenu>());
    if (c->UP_P()) changeSelection(-1);
    if (c->DOWN_P()) changeSelection(1);
    if (c->ACCEPT()) acceptSelected();
}

void LoadReplayState::acceptSelected() {
    if (curSelected < 0 || curSelected >= static_cast<int>(actualNames.size())) return;  // "No Replays..."
    const std::string& name = actualNames[static_cast<std::size_t>(curSelected)];
    FLX_TRACE("loading " + name);
    std::shared_ptr<Replay> rep = Replay::LoadReplay(name);
    // Only a replay that was read and names a usable song and difficulty
    // picks a chart: the defaults of a failed read are not a replay.
    if (!rep->playable()) return;
    const std::string folder = *SongDataFolder::folderName(rep->replay.songName);
    const int difficulty = rep->replay.songDiff;

    std::optional<Song> chart;
    try {
        // For folder "fresh", difficulty 2 asks for chart "fresh-hard" and 1 for "fresh".
        chart = Song::loadFromJson(Highscore::formatSong(folder, difficulty), folder);
    } catch (const ChartLoadError& e) {
        MenuNotice::show(*noticeText, e.what(), kNoticeAbove);
        return;
    }
    if (std::optional<std::string> missing = PlayState::missingInstrumental(chart->song)) {
        MenuNotice::show(*noticeText, *missing, kNoticeAbove);
        return;
    }
    // The play screen's statics change only for a song that can start, so a
    // refused replay never leaves playback set for the next song.
    PlayState::rep = rep;
    PlayState::loadRep = true;
    // Moves the chart out, so it has to come after the last read of chart->song.
    PlayState::SONG = std::move(chart);
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = difficulty;
    // Searches the weeks that create filled in; a song outside them gets week 0.
    PlayState::storyWeek = getWeekNumbFromSong(rep->replay.songName);
    LoadingState::loadAndSwitchState(flx::make<PlayState>(), false);
}

}  // namespace game
