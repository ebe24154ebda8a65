#pragma once
// The screen on which one song is played. For now it holds only the part of
// its state that the notes and the chart-to-notes step read and write, and
// those two steps; set-up, the frame, input, judgement and the song's end
// join it later, together with the rest of its fields.
//
// The statics outlive one screen: a menu fills them in before it opens the
// screen, and the next song of a week or a retry reads them again.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FlxTypedGroup.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/system/FlxSound.h"
#include "engine/util/Ref.h"
#include "source/MusicBeatState.h"
#include "source/Note.h"
#include "source/Song.h"

namespace game {

class PlayState : public MusicBeatState {
public:
    static std::optional<Song> SONG;
    static std::string curStage;
    static bool isStoryMode;
    // Per-song timing offset in ms, read from the song's offset file; not
    // reset between songs.
    static double songOffset;
    static double daPixelZoom;
    // The lower-cased song whose offset `songOffset` holds: the one last read
    // from a file, created, or stepped by the pause menu. A song without an
    // offset file starts from 0 unless it is this song (a restart).
    static std::string songOffsetSong;
    // What the menus hand over: difficulty 0..2, the week (its asset level
    // is "week" + number), the story songs still to play, the story run's
    // score so far, and whether the song is a replay.
    static int storyDifficulty;
    static int storyWeek;
    static std::vector<std::string> storyPlaylist;
    static int campaignScore;
    static bool loadRep;
    // The song was started from the options menu's offset test; leaving it
    // through the pause menu goes back there.
    static bool offsetTesting;

    PlayState() = default;

    flx::Ref<flx::FlxSound> vocals;
    flx::Ref<flx::FlxTypedGroup<Note>> notes;
    std::vector<flx::Ref<Note>> unspawnNotes;
    flx::Ref<flx::FlxSprite> strumLine;
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> strumLineNotes;
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> playerStrums;
    std::string curSong;
    bool generatedMusic = false;

    // Tempo, vocals, the per-song offset and every note of SONG, sorted by
    // time. Throws ChartLoadError before any note is made when the chart
    // would make more than kMaxChartNotes notes.
    void generateSong(const std::string& dataPath);
    // The four receptors of one side (0 the opponent, 1 the player).
    void generateStaticArrows(int player);

    // -1, 0 or 1 by strumTime; the order of equal times is left alone.
    static int sortByShit(const Note* a, const Note* b);

private:
    void readSongOffset();
};

}  // namespace game
