/*
 * Holds the play screen's shared state and turns the chart in SONG into objects the screen can
 * run. generateSong settles the tempo, vocals and timing offset, then builds one list of notes
 * sorted by time; the offset has to be known before the first note is made because it is baked
 * into each note's time. generateStaticArrows lays out one side's four receptors and needs
 * strumLine, strumLineNotes, playerStrums and curStage set beforehand. Notes and receptors use the
 * same lane order and the same half-screen shift for the player, so a change to either must be
 * made in both.
 */
#include "source/PlayState.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/debug/Trace.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/tweens/FlxEase.h"
#include "engine/tweens/FlxTween.h"
#include "engine/util/FlxSave.h"
#include "source/ChartLoadError.h"
#include "source/DialogueBox.h"
#include "source/ChartNotes.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/Paths.h"
#include "source/SongDataFolder.h"

namespace game {

std::optional<Song> PlayState::SONG;
std::string PlayState::curStage;
bool PlayState::isStoryMode = false;
double PlayState::songOffset = 0;
double PlayState::daPixelZoom = 6.0;
std::string PlayState::songOffsetSong;
int PlayState::storyDifficulty = 1;
int PlayState::storyWeek = 0;
std::vector<std::string> PlayState::storyPlaylist;
int PlayState::campaignScore = 0;
bool PlayState::loadRep = false;
bool PlayState::offsetTesting = false;
int PlayState::shits = 0;
int PlayState::bads = 0;
int PlayState::goods = 0;
int PlayState::sicks = 0;
int PlayState::misses = 0;
bool PlayState::theFunne = true;
int PlayState::repPresses = 0;
int PlayState::repReleases = 0;
std::shared_ptr<Replay> PlayState::rep;
flx::Ref<flx::FlxObject> PlayState::prevCamFollow;

namespace {

struct ReceptorPrefixes {
    const char* staticPrefix;
    const char* pressed;
    const char* confirm;
};

// Indexed by lane, so the order left, down, up, right must match the lane numbers 0 to 3 that
// generateSong gives the notes.
constexpr std::array<ReceptorPrefixes, 4> kReceptors{{
    {"arrowLEFT", "left press", "left confirm"},
    {"arrowDOWN", "down press", "down confirm"},
    {"arrowUP", "up press", "up confirm"},
    {"arrowRIGHT", "right press", "right confirm"},
}};

// The global offset in milliseconds, or 0 while no save is bound or the bound one has no data.
double saveOffset() {
    flx::Dynamic* data = flx::FlxG::save ? flx::FlxG::save->data : nullptr;
    return data ? data->get("offset").asFloat() : 0;
}

}  // namespace

PlayState::PlayState() : wiggleShit(std::make_unique<WiggleEffect>()) {}

PlayState::~PlayState() = default;

const flx::PropertyTable& PlayState::propertyTable() {
    // Built on the first call and chained to the FlxBasic table. The strings are lookup keys, so
    // renaming a field here also means changing whoever binds to it by name.
    static const flx::PropertyTable table("PlayState", &flx::FlxBasic::propertyTable(),
                                          {flx::field<&PlayState::health>("health"),
                                           flx::field<&PlayState::songPositionBar>("songPositionBar")});
    return table;
}

std::string PlayState::difficultyName(int difficulty) {
    if (difficulty == 2) return "Hard";
    if (difficulty == 1) return "Normal";
    return "Easy";
}

int PlayState::sortByShit(const Note* a, const Note* b) {
    if (a->strumTime < b->strumTime) return -1;
    if (a->strumTime > b->strumTime) return 1;
    return 0;
}

// Settles songOffset for SONG, which must be set because it is dereferenced unchecked;
// generateSong tests it first. An existing offset file ends the search even when its name is
// unreadable, so a second file is never created beside it.
void PlayState::readSongOffset() {
    const std::string song = CoolUtil::toLowerCase(SONG->song);
    // A song name that is not one safe folder name reads and writes nothing.
    std::optional<std::filesystem::path> folder = SongDataFolder::resolve(SONG->song);
    if (!folder) return;
    if (std::optional<SongDataFolder::OffsetFile> found = SongDataFolder::findOffsetFile(*folder)) {
        FLX_TRACE("Found offset file: " + found->path.string());
        // A name that is not a number is ignored: the current offset stays.
        if (found->offset) {
            songOffset = *found->offset;
            songOffsetSong = song;
        } else {
            flx::fileWarning(found->path.string(), "the name is not a number of milliseconds; the offset file is ignored");
        }
        return;
    }
    // The value left by another song must not name this song's file; only a
    // restart of the same song keeps it.
    if (song != songOffsetSong) songOffset = 0;
    FLX_TRACE("Offset file not found. Creating one @: " + folder->string() + "/");
    // The owner changes only after a successful write; if the write fails, songOffsetSong keeps
    // its earlier value.
    if (SongDataFolder::writeOffsetFile(*folder, songOffset)) songOffsetSong = song;
}

void PlayState::generateSong(const std::string& /*dataPath*/) {
    if (!SONG) throw flx::FlxException("PlayState.generateSong: no chart is set");
    const Song& song = *SONG;
    // Refuse an oversized chart before anything is made.
    if (ChartNotes::countNotes(song) > kMaxChartNotes)
        throw ChartLoadError(song.song, "more than " + std::to_string(kMaxChartNotes) + " notes");

    // The fraction is dropped, so 102.5 becomes 102. This comes before stepCrochet is read below
    // for the spacing of hold pieces.
    Conductor::changeBPM(static_cast<int>(std::trunc(song.bpm)));
    curSong = song.song;

    // Made even for a song without voices, so vocals is non-null after this point; only the
    // loading depends on needsVoices.
    vocals = flx::make<flx::FlxSound>();
    if (song.needsVoices) vocals->loadEmbedded(Paths::voices(song.song));
    if (flx::FlxG::sound && flx::FlxG::sound->list) flx::FlxG::sound->list->add(vocals);

    notes = flx::make<flx::FlxTypedGroup<Note>>();
    add(notes);

    readSongOffset();

    testStartOffset = saveOffset();
    // With a global offset of 20 and a song offset of -5, a note charted at 1000 ms is built at
    // 1015 ms.
    const double offset = testStartOffset + songOffset;
    const double step = Conductor::stepCrochet;
    const double halfWidth = flx::FlxG::width / 2.0;
    unspawnNotes.reserve(unspawnNotes.size() + static_cast<std::size_t>(ChartNotes::countNotes(song)));
    if (offsetTesting) {
        // Until a sample says otherwise the offset in force is right: a test
        // without one must not store 0 over it.
        offsetTest = testStartOffset;
        // One sample per hit, kept without a reallocation during the song.
        hits.reserve(static_cast<std::size_t>(ChartNotes::countNotes(song)));
    }
    for (const Section& section : song.notes) {
        for (const SectionNote& entry : section.sectionNotes) {
            double strumTime = entry[0] + offset;
            // A negative offset can push an early note before the song: 10 ms with an offset of
            // -30 gives -20, which becomes 0.
            if (strumTime < 0) strumTime = 0;
            int lane = static_cast<int>(std::fmod(entry[1], 4.0));
            // Chart lanes 4 to 7 belong to the side the section does not name. Lane 6 in a section
            // with mustHitSection false becomes lane 2 with mustPress true.
            bool mustPress = entry[1] > 3 ? !section.mustHitSection : section.mustHitSection;
            // The last note made in chart order, which may be a hold piece. Sorting later moves
            // only the references, so this pointer stays valid.
            Note* previous = unspawnNotes.empty() ? nullptr : unspawnNotes.back().get();

            flx::Ref<Note> head = flx::make<Note>(strumTime, lane, previous);
            head->sustainLength = entry[2];
            head->scrollFactor->set(0, 0);
            unspawnNotes.push_back(head);

            std::int64_t pieces = ChartNotes::pieceCount(head->sustainLength, step);
            for (std::int64_t k = 0; k < pieces; ++k) {
                // Pieces start one step after the head: a head at 1000 with a step of 150 gets
                // pieces at 1150, 1300 and 1450. Each is pushed before the next is made, so back()
                // links it to the piece before it, or to the head for the first.
                flx::Ref<Note> piece = flx::make<Note>(strumTime + step * static_cast<double>(k) + step, lane,
                                                       unspawnNotes.back().get(), true);
                piece->scrollFactor->set(0, 0);
                unspawnNotes.push_back(piece);
                piece->mustPress = mustPress;
                if (mustPress) piece->x += halfWidth;
            }
            head->mustPress = mustPress;
            if (mustPress) head->x += halfWidth;
        }
    }
    // Chart order is not time order, since a long hold's pieces can fall after the next head.
    // Spawning walks this list by index and relies on the sort.
    std::stable_sort(unspawnNotes.begin(), unspawnNotes.end(), [](const flx::Ref<Note>& a, const flx::Ref<Note>& b) {
        return sortByShit(a.get(), b.get()) < 0;
    });
    // Set last, so an exception above never leaves it announcing a half-built list.
    generatedMusic = true;
}

void PlayState::generateStaticArrows(int player) {
    const bool pixel = curStage == "school" || curStage == "schoolEvil";
    for (int i = 0; i < 4; ++i) {
        flx::Ref<flx::FlxSprite> babyArrow = flx::make<flx::FlxSprite>(0, strumLine->y);
        if (pixel) {
            babyArrow->loadGraphic(Paths::image("weeb/pixelUI/arrows-pixels"), true, 17, 17);
            babyArrow->animation->add("green", std::vector<int>{6});
            babyArrow->animation->add("red", std::vector<int>{7});
            babyArrow->animation->add("blue", std::vector<int>{5});
            babyArrow->animation->add("purplel", std::vector<int>{4});
            // At the default zoom of 6 a 17-pixel frame becomes 102 pixels wide.
            babyArrow->setGraphicSize(static_cast<int>(babyArrow->width * daPixelZoom));
            babyArrow->updateHitbox();
            babyArrow->antialiasing = false;
            babyArrow->x += Note::swagWidth * i;
            babyArrow->animation->add("static", std::vector<int>{i});
            // Each state's frames lie four apart per lane: lane 2 rests on 2, is pressed with 6
            // and 10, and confirms with 14 and 18.
            babyArrow->animation->add("pressed", std::vector<int>{4 + i, 8 + i}, 12, false);
            babyArrow->animation->add("confirm", std::vector<int>{12 + i, 16 + i}, 24, false);
        } else {
            babyArrow->setFrames(Paths::getSparrowAtlas("NOTE_assets"));
            babyArrow->animation->addByPrefix("green", "arrowUP");
            babyArrow->animation->addByPrefix("blue", "arrowDOWN");
            babyArrow->animation->addByPrefix("purple", "arrowLEFT");
            babyArrow->animation->addByPrefix("red", "arrowRIGHT");
            babyArrow->antialiasing = true;
            babyArrow->setGraphicSize(static_cast<int>(babyArrow->width * 0.7));
            babyArrow->x += Note::swagWidth * i;
            const ReceptorPrefixes& p = kReceptors[static_cast<std::size_t>(i)];
            babyArrow->animation->addByPrefix("static", p.staticPrefix);
            babyArrow->animation->addByPrefix("pressed", p.pressed, 24, false);
            babyArrow->animation->addByPrefix("confirm", p.confirm, 24, false);
        }
        babyArrow->updateHitbox();
        babyArrow->scrollFactor->set(0, 0);

        if (!isStoryMode) {
            // Outside story mode the receptor starts 10 pixels high and invisible, then drops back
            // while fading in. The tween target is computed after this subtraction, so it ends at
            // the original height. Delays run 0.5, 0.7, 0.9 and 1.1 seconds across the lanes.
            babyArrow->y -= 10;
            babyArrow->set_alpha(0);
            flx::TweenOptions options;
            options.ease = flx::FlxEase::circOut;
            options.startDelay = 0.5 + 0.2 * i;
            flx::FlxTween::tween(babyArrow.get(), {{"y", babyArrow->y + 10}, {"alpha", 1}}, 1, options);
        }

        babyArrow->ID = i;
        // Only the player's receptors join playerStrums, while both sides join strumLineNotes,
        // whose order therefore follows the order of the calls.
        if (player == 1) playerStrums->add(babyArrow);
        babyArrow->animation->play("static");
        babyArrow->x += 50;
        // Moves player 1 to the right half: on a 1280-pixel screen lane 0 lands at 50 + 640 = 690.
        // Shifting x after the tween has started is fine because the tween drives only y and
        // alpha.
        babyArrow->x += flx::FlxG::width / 2.0 * player;
        strumLineNotes->add(babyArrow);
    }
}

}  // namespace game
