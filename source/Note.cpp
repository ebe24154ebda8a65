/*
 * Builds a note or one piece of a held note, then tracks its hit state against the song clock. The
 * constructor places it by lane and loads a skin chosen by the current stage; a sustain piece also
 * restyles the piece before it, so the pieces of a hold have to be built in order. Stage, song
 * speed and step length are read at construction, so they must be set beforehand.
 */
#include "source/Note.h"

#include <array>
#include <string_view>

#include "engine/core/FlxG.h"
#include "engine/util/FlxSave.h"
#include "source/Conductor.h"
#include "source/Paths.h"
#include "source/PlayState.h"

namespace game {

namespace {

struct LaneAnimations {
    const char* head;
    const char* hold;
    const char* holdEnd;
};

// Indexed by noteData. The names have to match those loadSkin registers for both skins.
constexpr std::array<LaneAnimations, 4> kLanes{{
    {"purpleScroll", "purplehold", "purpleholdend"},
    {"blueScroll", "bluehold", "blueholdend"},
    {"greenScroll", "greenhold", "greenholdend"},
    {"redScroll", "redhold", "redholdend"},
}};

bool validLane(int lane) { return lane >= 0 && lane < static_cast<int>(kLanes.size()); }

bool pixelStage(const std::string& stage) { return stage == "school" || stage == "schoolEvil"; }

}  // namespace

Note::Note(double strumTime, int noteData, Note* prevNote, bool sustainNote) : flx::FlxSprite(0, 0) {
    // Falling back to the note itself keeps the pointer non-null, which the sustain branch relies
    // on.
    this->prevNote = prevNote ? prevNote : this;
    isSustainNote = sustainNote;

    x += 50;
    // Off screen until the play screen places it.
    y -= 2000;
    this->strumTime = strumTime < 0 ? 0 : strumTime;
    this->noteData = noteData;

    loadSkin();

    // Lane 2 ends up at 50 + 2 * swagWidth; a lane outside 0 to 3 stays at 50 and plays nothing.
    if (validLane(noteData)) {
        x += swagWidth * noteData;
        animation->play(kLanes[static_cast<std::size_t>(noteData)].head);
    }

    flx::Dynamic* save = flx::FlxG::save ? flx::FlxG::save->data : nullptr;
    if (isSustainNote && save && save->get("downscroll").asBool()) set_flipY(true);

    if (isSustainNote) {
        set_alpha(0.6);
        // Centre the piece where the arrow-sized sprite's centre was.
        x += width / 2;
        if (validLane(noteData)) animation->play(kLanes[static_cast<std::size_t>(noteData)].holdEnd);
        // Until this call width is what loadSkin left. If it goes from 110 to 35, x moves by 55 -
        // 17.5 = 37.5 in total.
        updateHitbox();
        x -= width / 2;
        // On the two pixel stages width already fits the piece, so the half-width shifts cancel
        // out and this is the whole move.
        if (PlayState::curStage.rfind("school", 0) == 0) x += 30;

        Note* prev = this->prevNote;
        if (prev->isSustainNote) {
            // The piece before this one turns from an end into a middle piece
            // stretched to one step.
            if (validLane(prev->noteData))
                prev->animation->play(kLanes[static_cast<std::size_t>(prev->noteData)].hold);
            double speed = PlayState::SONG ? PlayState::SONG->speed : 1.0;
            // A step of 150 ms at speed 2 stretches by 150 / 100 * 1.5 * 2 = 4.5. It multiplies
            // the skin's own scale, so it may happen only once for a piece.
            prev->scale->y *= Conductor::stepCrochet / 100 * 1.5 * speed;
            prev->updateHitbox();
        }
    }
}

void Note::loadSkin() {
    if (pixelStage(PlayState::curStage)) {
        loadGraphic(Paths::image("weeb/pixelUI/arrows-pixels"), true, 17, 17);
        animation->add("greenScroll", std::vector<int>{6});
        animation->add("redScroll", std::vector<int>{7});
        animation->add("blueScroll", std::vector<int>{5});
        animation->add("purpleScroll", std::vector<int>{4});
        if (isSustainNote) {
            // New frames drop the head animations: a piece keeps only these.
            loadGraphic(Paths::image("weeb/pixelUI/arrowEnds"), true, 7, 6);
            animation->add("purpleholdend", std::vector<int>{4});
            animation->add("greenholdend", std::vector<int>{6});
            animation->add("redholdend", std::vector<int>{7});
            animation->add("blueholdend", std::vector<int>{5});
            animation->add("purplehold", std::vector<int>{0});
            animation->add("greenhold", std::vector<int>{2});
            animation->add("redhold", std::vector<int>{3});
            animation->add("bluehold", std::vector<int>{1});
        }
        setGraphicSize(static_cast<int>(width * PlayState::daPixelZoom));
        // setGraphicSize changes only the scale; this brings width in line, which the
        // constructor's centring depends on.
        updateHitbox();
        return;
    }
    setFrames(Paths::getSparrowAtlas("NOTE_assets"));
    // The trailing 0 keeps the "green hold" frames out of the head animation; the other colours
    // work the same way.
    animation->addByPrefix("greenScroll", "green0");
    animation->addByPrefix("redScroll", "red0");
    animation->addByPrefix("blueScroll", "blue0");
    animation->addByPrefix("purpleScroll", "purple0");
    // "pruple" is the frame name the sheet has.
    animation->addByPrefix("purpleholdend", "pruple end hold");
    animation->addByPrefix("greenholdend", "green hold end");
    animation->addByPrefix("redholdend", "red hold end");
    animation->addByPrefix("blueholdend", "blue hold end");
    animation->addByPrefix("purplehold", "purple hold piece");
    animation->addByPrefix("greenhold", "green hold piece");
    animation->addByPrefix("redhold", "red hold piece");
    animation->addByPrefix("bluehold", "blue hold piece");
    setGraphicSize(static_cast<int>(width * 0.7));
    updateHitbox();
    antialiasing = true;
}

void Note::update(double elapsed) {
    flx::FlxSprite::update(elapsed);
    if (mustPress) {
        // The window is lopsided: with an offset of 160 at position 1000, notes timed between 840
        // and 1080 can be hit, so late hits get twice the room of early ones.
        canBeHit = strumTime > Conductor::songPosition - Conductor::safeZoneOffset &&
                   strumTime < Conductor::songPosition + 0.5 * Conductor::safeZoneOffset;
        // tooLate is not cleared here, and a player's wasGoodHit is not set here; it has to be set
        // before the window closes.
        if (strumTime < Conductor::songPosition - Conductor::safeZoneOffset && !wasGoodHit) tooLate = true;
    } else {
        canBeHit = false;
        // Notes the player does not press count as hit once their time comes.
        if (Conductor::songPosition >= strumTime) wasGoodHit = true;
    }
    // The alpha test keeps an already fainter note from being brightened.
    if (tooLate && alpha > 0.3) set_alpha(0.3);
}

}  // namespace game
