#pragma once
// The replay picker: one sprite-font row per entry of the replays folder
// ("replay-Bopeebo- HARD"), the selected replay's details at the top, and
// ACCEPT to play it back. BACK returns to a new options screen.
//
// Every folder entry gets a row, but only a replay that was read and names
// a usable song at difficulty 0, 1 or 2 can be started; the details of any
// other end with "Cannot be played". A playable replay whose chart does not
// load (or whose song has no instrumental) keeps the picker, with the reason
// on the line at the bottom.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FlxTypedGroup.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/util/Ref.h"
#include "source/Alphabet.h"
#include "source/MusicBeatState.h"
#include "source/Replay.h"
#include "source/SongMetadata.h"

namespace game {

class LoadReplayState : public MusicBeatState {
public:
    static inline const std::string kNoReplays = "No Replays...";

    explicit LoadReplayState(const flx::Ref<flx::TransitionData>& transIn = nullptr,
                             const flx::Ref<flx::TransitionData>& transOut = nullptr);

    int curSelected = 0;
    // The week table, used only to find a song's week.
    std::vector<SongMetadata> songs;
    // The shown labels (the folder's file names until create labels them).
    std::vector<std::string> controlsStrings;
    // The file names, index for index with the labels.
    std::vector<std::string> actualNames;
    flx::Ref<flx::FlxTypedGroup<Alphabet>> grpControls;
    flx::Ref<flx::FlxText> versionShit;
    flx::Ref<flx::FlxText> poggerDetails;
    // Why the last ACCEPT did not start a song; empty when nothing to say.
    flx::Ref<flx::FlxText> noticeText;
    // The selected replay as changeSelection last read it.
    std::shared_ptr<Replay> selectedReplay;

    void create() override;
    void update(double elapsed) override;

    void changeSelection(int step = 0);
    void addSong(const std::string& songName, int weekNum, const std::string& songCharacter);
    // No characters means "bf" for every song; one applies to every song;
    // otherwise the n-th song takes the n-th.
    void addWeek(const std::vector<std::string>& weekSongs, int weekNum, const std::vector<std::string>& characters);
    // The week of the last table entry whose lower-cased name is `name`; 0
    // when none is.
    int getWeekNumbFromSong(const std::string& name) const;

    // "HARD" for 2, "NORMAL" for 1, "EASY" for anything else.
    static std::string difficultyWord(int songDiff);
    // The file name up to the first "time", a space and the difficulty word.
    static std::string label(const std::string& fileName, int songDiff);
    // The details text of a loaded replay.
    static std::string details(const Replay& rep);

private:
    void acceptSelected();
};

}  // namespace game
