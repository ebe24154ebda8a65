#pragma once
// The free-play list: one sprite-font row per song of the song list file,
// the song character's icon beside it, the selected song's instrumental as
// a preview and the player's best score for it. ACCEPT loads the song's
// "-hard" chart, fills in the play screen's statics and goes to the play
// screen with the preview still playing. There is one difficulty (hard).
//
// Song names come from a text file, so each one passes the song-name rule
// before it names a chart or a preview track; a name that fails (or a
// chart that does not load, or a song whose instrumental is not there)
// keeps the menu where it is and says why on the line at the bottom of the
// screen.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FlxTypedGroup.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/util/Ref.h"
#include "source/Alphabet.h"
#include "source/HealthIcon.h"
#include "source/MusicBeatState.h"
#include "source/SongMetadata.h"

namespace game {

class FreeplayState : public MusicBeatState {
public:
    FreeplayState() = default;
    // A screen dropped without destroy still lets its held-back scores go.
    ~FreeplayState() override;

    std::vector<SongMetadata> songs;
    int curSelected = 0;
    int curDifficulty = 1;
    flx::Ref<flx::FlxText> scoreText;
    flx::Ref<flx::FlxText> diffText;
    // The bottom line that tells why a song cannot be played.
    flx::Ref<flx::FlxText> refusalText;
    int lerpScore = 0;
    int intendedScore = 0;
    flx::Ref<flx::FlxTypedGroup<Alphabet>> grpSongs;
    std::vector<flx::Ref<HealthIcon>> iconArray;

    // One entry per line, "name:character:week"; see the .cpp for the
    // missing-field rules.
    static SongMetadata parseSongLine(std::string_view line);
    // The rows of the song list file's lines (CoolUtil::coolTextFile), one
    // per line that is not blank.
    static std::vector<SongMetadata> parseSongList(const std::vector<std::string>& lines);
    // The week field: decimal, or hexadecimal after "0x"; 0 when missing or
    // not a number.
    static int parseWeek(std::string_view field);
    // One step of the shown score's chase after the stored one.
    static int rollScore(int shown, int target);

    void create() override;
    void update(double elapsed) override;
    void destroy() override;

    void changeSelection(int change = 0);
    void changeDiff(int change = 2);
    void addSong(const std::string& songName, int weekNum, const std::string& songCharacter);
    void addWeek(const std::vector<std::string>& weekSongs, int weekNum,
                 const std::vector<std::string>& characters = {"bf"});

private:
    void acceptSelected();
    void refuse(const std::string& reason);

    void closeBatch();

    bool _batchOpen = false;
    int _shownScore = -1;
};

}  // namespace game
