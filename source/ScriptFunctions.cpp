/*
 * Carries a song script's calls to the running play screen: a host function reads its arguments by
 * position, acts on a camera, a rendered note or a named actor, and returns a Dynamic, empty for
 * setters and tweens. Small helpers look the target up on each call and throw ScriptError when it
 * is missing, so the functions themselves use plain references. Tweens outlast the call that
 * starts them, so their completion goes back through PlayState with the generation of the script
 * that asked. The table at the end ties each function to its script name and is the one thing
 * handed out.
 */
#include "source/ScriptFunctions.h"

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/math/FlxPoint.h"
#include "engine/render/FlxCamera.h"
#include "engine/tweens/FlxEase.h"
#include "engine/tweens/FlxTween.h"
#include "engine/util/SaturatingCast.h"
#include "source/Note.h"
#include "source/PlayState.h"

namespace game {

namespace {

// The screen the call acts on: the current one, looked up now.
PlayState& screen() {
    // The cast gives null both without a state and with a state of another type, so both cases end
    // in the same error.
    auto* ps = dynamic_cast<PlayState*>(flx::FlxG::state());
    if (!ps) throw ScriptError("no play screen");
    return *ps;
}

// Argument i holds the actor's name. The reference is meant for the current call only; nothing
// here stores it.
flx::FlxSprite& actor(const ScriptArgs& a, int i) {
    const std::string name = a.text(i);
    flx::FlxSprite* sprite = screen().getActorByName(name);
    if (!sprite) throw ScriptError("no actor '" + name + "'");
    return *sprite;
}

// Argument i is an index into the note group. With a length of 3, indexes 0 to 2 are looked up,
// while -1 and 3 throw before the group is touched; an empty slot inside the range throws the same
// error.
Note& renderedNote(const ScriptArgs& a, int i) {
    PlayState& ps = screen();
    const int index = a.integer(i);
    Note* note = ps.notes && index >= 0 && index < ps.notes->length ? ps.notes->member(index) : nullptr;
    if (!note) throw ScriptError("no rendered note " + std::to_string(index));
    return *note;
}

// Comes from FlxG rather than the play screen, so the functions for this camera do not need a
// PlayState to be open.
flx::FlxCamera& gameCamera() {
    if (!flx::FlxG::camera) throw ScriptError("no game camera");
    return *flx::FlxG::camera;
}

// This camera belongs to the play screen, so a call can fail for want of the screen or of the
// camera.
flx::FlxCamera& hudCamera() {
    PlayState& ps = screen();
    if (!ps.camHUD) throw ScriptError("no HUD camera");
    return *ps.camHUD;
}

// Numeric getters return through here, so a count held as an int reaches the script as a double,
// just like a position.
flx::Dynamic number(double v) { return flx::Dynamic(v); }

// setGraphicSize(int(width × scale)) with the height left to the ratio.
void scaleTo(flx::FlxSprite& sprite, double scale) {
    // The factor applies to the current width: 150 at 0.75 is 112.5 and becomes 112. Saturating
    // keeps a huge product from an undefined conversion to int.
    sprite.setGraphicSize(flx::saturatingToInt32(sprite.width * scale));
}

// A tween of the actor's fields; its completion calls the named script
// function with the actor's name, if the state that started it is still
// the open one.
void startTween(const ScriptArgs& a, std::initializer_list<flx::TweenValue> values, int secondsArg, int callbackArg,
                flx::EaseFunction ease) {
    // Resolved first, so an unknown actor throws before any tween exists. secondsArg and
    // callbackArg are argument positions, not values: they shift with the number of fields the
    // tween takes.
    flx::FlxSprite& target = actor(a, 0);
    flx::TweenOptions options;
    options.ease = ease;
    std::string callback = a.text(callbackArg);
    if (!callback.empty()) {
        // Taken now and not at completion, when another script may be loaded. An empty callback
        // name skips this block and leaves the tween without a completion.
        const std::uint64_t generation = PlayState::lua ? PlayState::lua->generation() : 0;
        // The closure owns its strings, because the arguments and locals of this call are gone by
        // the time the tween ends.
        options.onComplete = [generation, callback = std::move(callback), name = a.text(0)](flx::FlxTween*) {
            PlayState::scriptTweenDone(generation, callback, name);
        };
    }
    flx::FlxTween::tween(&target, values, a.number(secondsArg), options);
}

// ---- sprites ---------------------------------------------------------------
flx::Dynamic makeSprite(const ScriptArgs& a) {
    return flx::Dynamic(screen().makeLuaSprite(a.text(0), a.text(1), a.flag(2)));
}
flx::Dynamic destroySprite(const ScriptArgs& a) { return flx::Dynamic(screen().destroyLuaSprite(a.text(0))); }

// ---- cameras ---------------------------------------------------------------
flx::Dynamic setHudPosition(const ScriptArgs& a) {
    // The camera is resolved before the arguments are read, so its absence is the first error
    // reported. Positions are whole: 10.9 is set as 10.
    flx::FlxCamera& cam = hudCamera();
    cam.set_x(a.integer(0));
    cam.set_y(a.integer(1));
    return {};
}
flx::Dynamic getHudX(const ScriptArgs&) { return number(hudCamera().x); }
flx::Dynamic getHudY(const ScriptArgs&) { return number(hudCamera().y); }
flx::Dynamic setCamPosition(const ScriptArgs& a) {
    flx::FlxCamera& cam = gameCamera();
    cam.set_x(a.integer(0));
    cam.set_y(a.integer(1));
    return {};
}
flx::Dynamic getCameraX(const ScriptArgs&) { return number(gameCamera().x); }
flx::Dynamic getCameraY(const ScriptArgs&) { return number(gameCamera().y); }
// Whole zoom factors only: 0.8 truncates to 0, the camera's default zoom.
flx::Dynamic setCamZoom(const ScriptArgs& a) {
    gameCamera().set_zoom(a.integer(0));
    return {};
}
// Takes whole factors like setCamZoom, so 1.7 sets 1.
flx::Dynamic setHudZoom(const ScriptArgs& a) {
    hudCamera().set_zoom(a.integer(0));
    return {};
}

// ---- rendered notes --------------------------------------------------------
flx::Dynamic getRenderedNotes(const ScriptArgs&) {
    // Without a note group the answer is 0 instead of an error, so a script loop from 0 to the
    // count simply does nothing.
    PlayState& ps = screen();
    return number(ps.notes ? ps.notes->length : 0);
}
flx::Dynamic getRenderedNoteX(const ScriptArgs& a) { return number(renderedNote(a, 0).x); }
flx::Dynamic getRenderedNoteY(const ScriptArgs& a) { return number(renderedNote(a, 0).y); }
flx::Dynamic getRenderedNoteScaleX(const ScriptArgs& a) { return number(renderedNote(a, 0).scale->x); }
flx::Dynamic getRenderedNoteScaleY(const ScriptArgs& a) { return number(renderedNote(a, 0).scale->y); }
flx::Dynamic getRenderedNoteAlpha(const ScriptArgs& a) { return number(renderedNote(a, 0).alpha); }
flx::Dynamic setRenderedNotePos(const ScriptArgs& a) {
    // Setters take the new values first and the note index last. Each rendered-note setter raises
    // modifiedByLua before its change; a new one must do so too to be treated alike.
    Note& note = renderedNote(a, 2);
    note.modifiedByLua = true;
    note.set_x(a.integer(0));
    note.set_y(a.integer(1));
    return {};
}
// Fractions pass through here, unlike in setActorAlpha.
flx::Dynamic setRenderedNoteAlpha(const ScriptArgs& a) {
    Note& note = renderedNote(a, 1);
    note.modifiedByLua = true;
    note.set_alpha(a.number(0));
    return {};
}
// Sizes the note from its width through scaleTo, while the two setters below write one scale
// factor directly and leave the other axis alone.
flx::Dynamic setRenderedNoteScale(const ScriptArgs& a) {
    Note& note = renderedNote(a, 1);
    note.modifiedByLua = true;
    scaleTo(note, a.number(0));
    return {};
}
flx::Dynamic setRenderedNoteScaleX(const ScriptArgs& a) {
    Note& note = renderedNote(a, 1);
    note.modifiedByLua = true;
    note.scale->x = a.number(0);
    return {};
}
flx::Dynamic setRenderedNoteScaleY(const ScriptArgs& a) {
    Note& note = renderedNote(a, 1);
    note.modifiedByLua = true;
    note.scale->y = a.number(0);
    return {};
}

// ---- actors ----------------------------------------------------------------
flx::Dynamic setActorX(const ScriptArgs& a) {
    // The actor's name comes second in the actor setters, but first in the getters and tweens. The
    // actor is resolved before the value is read.
    actor(a, 1).set_x(a.integer(0));
    return {};
}
// The alpha is an int: only 0 and 1 reach the actor.
flx::Dynamic setActorAlpha(const ScriptArgs& a) {
    actor(a, 1).set_alpha(a.integer(0));
    return {};
}
flx::Dynamic setActorY(const ScriptArgs& a) {
    actor(a, 1).set_y(a.integer(0));
    return {};
}
// The angle is cut to a whole number here; the two tweens that combine a position with an angle
// accept fractions.
flx::Dynamic setActorAngle(const ScriptArgs& a) {
    actor(a, 1).set_angle(a.integer(0));
    return {};
}
// As with notes, this goes through the width, whereas setActorScaleX and setActorScaleY store the
// factor as given.
flx::Dynamic setActorScale(const ScriptArgs& a) {
    scaleTo(actor(a, 1), a.number(0));
    return {};
}
flx::Dynamic setActorScaleX(const ScriptArgs& a) {
    actor(a, 1).scale->x = a.number(0);
    return {};
}
flx::Dynamic setActorScaleY(const ScriptArgs& a) {
    actor(a, 1).scale->y = a.number(0);
    return {};
}
flx::Dynamic getActorWidth(const ScriptArgs& a) { return number(actor(a, 0).width); }
flx::Dynamic getActorHeight(const ScriptArgs& a) { return number(actor(a, 0).height); }
flx::Dynamic getActorAlpha(const ScriptArgs& a) { return number(actor(a, 0).alpha); }
flx::Dynamic getActorAngle(const ScriptArgs& a) { return number(actor(a, 0).angle); }
flx::Dynamic getActorX(const ScriptArgs& a) { return number(actor(a, 0).x); }
flx::Dynamic getActorY(const ScriptArgs& a) { return number(actor(a, 0).y); }
flx::Dynamic getActorScaleX(const ScriptArgs& a) { return number(actor(a, 0).scale->x); }
flx::Dynamic getActorScaleY(const ScriptArgs& a) { return number(actor(a, 0).scale->y); }

// ---- tweens ------------------------------------------------------------------
flx::Dynamic tweenPos(const ScriptArgs& a) {
    // Arguments are name, x, y, seconds and callback. The casts are needed because a non-constant
    // int does not convert to double implicitly inside braces.
    startTween(a, {{"x", static_cast<double>(a.integer(1))}, {"y", static_cast<double>(a.integer(2))}}, 3, 4,
               flx::FlxEase::cubeIn);
    return {};
}
flx::Dynamic tweenPosXAngle(const ScriptArgs& a) {
    startTween(a, {{"x", static_cast<double>(a.integer(1))}, {"angle", a.number(2)}}, 3, 4, flx::FlxEase::cubeIn);
    return {};
}
flx::Dynamic tweenPosYAngle(const ScriptArgs& a) {
    startTween(a, {{"y", static_cast<double>(a.integer(1))}, {"angle", a.number(2)}}, 3, 4, flx::FlxEase::cubeIn);
    return {};
}
// With one tweened value, the seconds move up to argument 2 and the callback to argument 3.
flx::Dynamic tweenAngle(const ScriptArgs& a) {
    startTween(a, {{"angle", static_cast<double>(a.integer(1))}}, 2, 3, flx::FlxEase::cubeIn);
    return {};
}
// Differs from tweenFadeOut in the ease alone. The direction of the fade comes from the target
// alpha, which is a whole number: 0.5 becomes 0.
flx::Dynamic tweenFadeIn(const ScriptArgs& a) {
    startTween(a, {{"alpha", static_cast<double>(a.integer(1))}}, 2, 3, flx::FlxEase::circIn);
    return {};
}
flx::Dynamic tweenFadeOut(const ScriptArgs& a) {
    startTween(a, {{"alpha", static_cast<double>(a.integer(1))}}, 2, 3, flx::FlxEase::circOut);
    return {};
}

// The size must match the rows: an extra row does not compile, but a missing one leaves an entry
// with a null name and function. Row order is the registration order.
constexpr std::array<ScriptFunction, 42> kFunctions{{
    {"makeSprite", makeSprite, true},
    {"destroySprite", destroySprite, false},
    {"setHudPosition", setHudPosition, true},
    {"getHudX", getHudX, true},
    {"getHudY", getHudY, true},
    {"setCamPosition", setCamPosition, true},
    {"getCameraX", getCameraX, true},
    {"getCameraY", getCameraY, true},
    {"setCamZoom", setCamZoom, true},
    {"setHudZoom", setHudZoom, true},
    {"getRenderedNotes", getRenderedNotes, true},
    {"getRenderedNoteX", getRenderedNoteX, true},
    {"getRenderedNoteY", getRenderedNoteY, true},
    {"getRenderedNoteScaleX", getRenderedNoteScaleX, true},
    {"getRenderedNoteScaleY", getRenderedNoteScaleY, true},
    {"getRenderedNoteAlpha", getRenderedNoteAlpha, true},
    {"setRenderedNotePos", setRenderedNotePos, true},
    {"setRenderedNoteAlpha", setRenderedNoteAlpha, true},
    {"setRenderedNoteScale", setRenderedNoteScale, true},
    {"setRenderedNoteScaleX", setRenderedNoteScaleX, true},
    {"setRenderedNoteScaleY", setRenderedNoteScaleY, true},
    {"setActorX", setActorX, true},
    {"setActorAlpha", setActorAlpha, true},
    {"setActorY", setActorY, true},
    {"setActorAngle", setActorAngle, true},
    {"setActorScale", setActorScale, true},
    {"setActorScaleX", setActorScaleX, true},
    {"setActorScaleY", setActorScaleY, true},
    {"getActorWidth", getActorWidth, true},
    {"getActorHeight", getActorHeight, true},
    {"getActorAlpha", getActorAlpha, true},
    {"getActorAngle", getActorAngle, true},
    {"getActorX", getActorX, true},
    {"getActorY", getActorY, true},
    {"getActorScaleX", getActorScaleX, true},
    {"getActorScaleY", getActorScaleY, true},
    {"tweenPos", tweenPos, false},
    {"tweenPosXAngle", tweenPosXAngle, false},
    {"tweenPosYAngle", tweenPosYAngle, false},
    {"tweenAngle", tweenAngle, false},
    {"tweenFadeIn", tweenFadeIn, false},
    {"tweenFadeOut", tweenFadeOut, false},
}};

}  // namespace

// The span views a table with static storage, so it stays valid for the whole run and the caller
// frees nothing.
std::span<const ScriptFunction> scriptFunctions() { return kFunctions; }

}  // namespace game
