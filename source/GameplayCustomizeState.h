#pragma once
// The rating-placement screen: a likeness of the play screen (the default
// stage, the player and the opponent dancing to the menu music, both rows
// of receptors) where the player drags the rating sprite with the mouse.
// Letting go over the sprite stores its position (changedHit, changedHitX,
// changedHitY in the save data), where the play screen places its ratings.
// BACK returns to the options screen.
//
// The sprite is drawn on the interface camera, so the pointer is read in that
// camera's space too: the sprite is grabbed where it is drawn and stays
// centred under the pointer while the game camera is zoomed and scrolled.
#include "engine/core/FlxTypedGroup.h"
#include "engine/util/Ref.h"
#include "source/MusicBeatState.h"

namespace flx {
class FlxCamera;
class FlxCameraList;
class FlxSprite;
}  // namespace flx

namespace game {

class Boyfriend;
class Character;

class GameplayCustomizeState : public MusicBeatState {
public:
    explicit GameplayCustomizeState(const flx::Ref<flx::TransitionData>& transIn = nullptr,
                                    const flx::Ref<flx::TransitionData>& transOut = nullptr);
    ~GameplayCustomizeState() override;

    // Where the rating sprite sits until the player first drops it.
    double defaultX = 0;
    double defaultY = 0;

    flx::Ref<flx::FlxSprite> background;
    flx::Ref<flx::FlxSprite> curt;
    flx::Ref<flx::FlxSprite> front;
    flx::Ref<flx::FlxSprite> sick;
    flx::Ref<Boyfriend> bf;
    flx::Ref<Character> dad;
    // Invisible: the arrows take its y.
    flx::Ref<flx::FlxSprite> strumLine;
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> strumLineNotes;
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> playerStrums;
    flx::Ref<flx::FlxCamera> camHUD;

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;
    // One row of four receptors: 0 the opponent's, 1 the player's.
    void generateStaticArrows(int player);

private:
    // [camHUD], shared by the objects drawn on it.
    flx::Ref<flx::FlxCameraList> _hudCameras;
};

}  // namespace game
