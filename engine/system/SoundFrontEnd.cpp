/*
 * Plays, pauses and retires the game's sounds and holds the master volume. load() and play() take
 * an effect slot from recycle(), fill it and pass it to loadHelper() for volume, group and start,
 * while playMusic() refills the one music object. update() first delivers finished sounds, then
 * updates music and list, then reads the volume keys. Volume and mute stay separate fields, and
 * volumeHandler is given the effective value whenever set_volume() or toggleMuted() runs.
 */
#include "engine/system/SoundFrontEnd.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/input/FlxKey.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/system/AudioService.h"
#include "engine/system/FlxSoundTray.h"
#include "engine/util/FlxSave.h"

namespace flx {

// The saved preferences come last. No volumeHandler can be set yet, so at this point loading them
// changes only the fields.
SoundFrontEnd::SoundFrontEnd()
    : volumeUpKeys{FlxKey::PLUS, FlxKey::NUMPADPLUS},
      volumeDownKeys{FlxKey::MINUS, FlxKey::NUMPADMINUS},
      muteKeys{FlxKey::ZERO, FlxKey::NUMPADZERO} {
    list = make<FlxTypedGroup<FlxSound>>();
    defaultSoundGroup = make<FlxSoundGroup>(1.0);
    defaultMusicGroup = make<FlxSoundGroup>(1.0);
    loadSavedPrefs();
}

SoundFrontEnd::~SoundFrontEnd() = default;

// Scans from the front, so the list grows only when no member is free; null slots are passed over.
FlxSound* SoundFrontEnd::recycle() {
    for (int i = 0; i < list->length; ++i) {
        FlxSound* s = list->member(i);
        if (s && !s->exists) {
            s->revive();
            return s;
        }
    }
    return list->add(make<FlxSound>());
}

// A given asset wins over streamId. An embedded asset is loaded, configured and perhaps started
// before this returns, while a stream starts from its loaded callback.
FlxSound* SoundFrontEnd::load(const FlxSoundAsset& asset, double volume_, bool looped, FlxSoundGroup* group,
                              bool autoDestroy, bool autoPlay, const std::string& streamId,
                              std::function<void()> onComplete, std::function<void()> onLoad) {
    if (asset.isNull() && streamId.empty()) return nullptr;
    Ref<FlxSound> sound(recycle());
    if (!asset.isNull()) {
        sound->loadEmbedded(asset, looped, autoDestroy, std::move(onComplete));
        loadHelper(sound.get(), volume_, group, autoPlay);
        // Runs after loadHelper(), so the callback finds volume and group set and, with autoPlay,
        // play() already called. An asset that produced no platform sound reports nothing.
        if (onLoad && sound->platformSound()) onLoad();
    } else {
        std::function<void()> loaded = std::move(onLoad);
        if (autoPlay) {
            FlxSound* raw = sound.get();
            // play() is put in front of the caller's onLoad, so the stream starts once it has
            // loaded and the caller's code runs after that.
            loaded = [raw, next = std::move(loaded)] {
                raw->play();
                if (next) next();
            };
        }
        sound->loadStream(streamId, looped, autoDestroy, std::move(onComplete), std::move(loaded));
        // autoPlay is left out here on purpose: the loaded callback makes the play() call, and
        // passing it would make a second one.
        loadHelper(sound.get(), volume_, group);
    }
    return sound.get();
}

// An id is turned into its sound before loading; other kinds of asset go through unchanged. Unlike
// load(), this does not test for a null asset, and a slot is taken in either case.
FlxSound* SoundFrontEnd::play(const FlxSoundAsset& asset, double volume_, bool looped, FlxSoundGroup* group,
                              bool autoDestroy, std::function<void()> onComplete) {
    FlxSoundAsset resolved = asset;
    if (asset.kind() == FlxSoundAsset::Kind::ID) resolved = FlxSoundAsset(AudioService::getSound(asset.id()));
    FlxSound* sound = recycle();
    sound->loadEmbedded(resolved, looped, autoDestroy, std::move(onComplete));
    return loadHelper(sound, volume_, group, true);
}

FlxSound* SoundFrontEnd::stream(const std::string& streamId, double volume_, bool looped, FlxSoundGroup* group,
                                bool autoDestroy, std::function<void()> onComplete, std::function<void()> onLoad) {
    return load(nullptr, volume_, looped, group, autoDestroy, true, streamId, std::move(onComplete),
                std::move(onLoad));
}

// The same object carries each new piece, so an active one is stopped before it is loaded again.
// persist keeps it through an unforced destroy(), and a null group means the music group, not the
// effects group that loadHelper() would choose.
void SoundFrontEnd::playMusic(const FlxSoundAsset& asset, double volume_, bool looped, FlxSoundGroup* group) {
    if (!music)
        music = make<FlxSound>();
    else if (music->active)
        music->stop();
    music->loadEmbedded(asset, looped);
    music->set_volume(volume_);
    music->persist = true;
    music->set_group(group ? group : defaultMusicGroup.get());
    music->play();
}

Ref<platform::Sound> SoundFrontEnd::cache(const std::string& id) { return AudioService::getSound(id); }

void SoundFrontEnd::cacheAll() { AudioService::cacheAllSounds(); }

void SoundFrontEnd::pause() {
    if (music && music->exists && music->active) music->pause();
    for (int i = 0; i < list->length; ++i) {
        FlxSound* s = list->member(i);
        if (s && s->exists && s->active) s->pause();
    }
}

// active is not tested here as it is in pause(), so existing sounds that are inactive are reached
// too.
void SoundFrontEnd::resume() {
    if (music && music->exists) music->resume();
    for (int i = 0; i < list->length; ++i) {
        FlxSound* s = list->member(i);
        if (s && s->exists) s->resume();
    }
}

// Without force, sounds marked persist are kept. Music is also let go, so the next playMusic()
// makes a new object, but list members keep their slots.
void SoundFrontEnd::destroy(bool forceDestroy) {
    if (music && (forceDestroy || !music->persist)) {
        destroySound(music.get());
        music = nullptr;
    }
    for (int i = 0; i < list->length; ++i) {
        FlxSound* s = list->member(i);
        if (s && (forceDestroy || !s->persist)) destroySound(s);
    }
}

void SoundFrontEnd::destroySound(FlxSound* sound) {
    if (!sound) return;
    // Holds the object until destroy() has returned, even if leaving a group drops another
    // reference to it.
    Ref<FlxSound> keep(sound);
    defaultMusicGroup->remove(sound);
    defaultSoundGroup->remove(sound);
    sound->destroy();
}

// The volume is set before play(), so the sound starts at the requested level. A null group means
// the default effects group.
FlxSound* SoundFrontEnd::loadHelper(FlxSound* sound, double volume_, FlxSoundGroup* group, bool autoPlay) {
    sound->set_volume(volume_);
    if (autoPlay) sound->play();
    sound->set_group(group ? group : defaultSoundGroup.get());
    return sound;
}

// Without a save, the volume stays 1.0 and mute stays off. A finite number outside the range is
// accepted and clamped: 2.5 becomes 1.
void SoundFrontEnd::loadSavedPrefs() {
    FlxSave* save = FlxG::save;
    if (!save || !save->data) return;
    // A saved value of the wrong kind, or a volume that is not a finite
    // number, counts as absent: a NaN would pass the clamp and reach the
    // mixer as a NaN gain.
    const Dynamic& v = save->data->get("volume");
    if (v.isNumber() && std::isfinite(v.asFloat())) set_volume(v.asFloat());
    const Dynamic& m = save->data->get("mute");
    if (m.isBool()) muted = m.asBool();
}

void SoundFrontEnd::onFocus() {
    if (music) music->onFocus();
    for (int i = 0; i < list->length; ++i)
        if (FlxSound* s = list->member(i)) s->onFocus();
}

void SoundFrontEnd::onFocusLost() {
    if (music) music->onFocusLost();
    for (int i = 0; i < list->length; ++i)
        if (FlxSound* s = list->member(i)) s->onFocusLost();
}

void SoundFrontEnd::update(double elapsed) {
    // Completions first, so a sound that ended is not updated as playing.
    AudioService::pump();
    if (music && music->active) music->update(elapsed);
    if (list && list->active) list->update(elapsed);

    // At most one action runs per update, mute first, then up, then down. Acting on release means
    // that a held key changes the volume by a single step of 0.1.
    if (FlxKeyboard* keys = FlxG::keys) {
        if (keys->anyJustReleased(muteKeys))
            toggleMuted();
        else if (keys->anyJustReleased(volumeUpKeys))
            changeVolume(0.1);
        else if (keys->anyJustReleased(volumeDownKeys))
            changeVolume(-0.1);
    }
}

// volume itself is untouched, so unmuting hands the old level back to the handler.
void SoundFrontEnd::toggleMuted() {
    muted = !muted;
    if (volumeHandler) volumeHandler(muted ? 0.0 : volume);
    showSoundTray();
}

// Unmutes first, so that set_volume() reports the real level and not 0. Muted at 0.5, a step of
// 0.1 gives an audible 0.6.
void SoundFrontEnd::changeVolume(double amount) {
    muted = false;
    set_volume(volume + amount);
    showSoundTray();
}

void SoundFrontEnd::showSoundTray() {
    if (soundTrayEnabled && FlxG::game && FlxG::game->soundTray) FlxG::game->soundTray->show();
}

// The handler is called before the field is written, so it must use its argument: volume still
// holds the old value. A step from 0.95 to 1.05 is stored as 1. While muted the handler gets 0,
// yet the new level is kept.
double SoundFrontEnd::set_volume(double v) {
    v = std::clamp(v, 0.0, 1.0);
    if (volumeHandler) volumeHandler(muted ? 0.0 : v);
    volume = v;
    return v;
}

}  // namespace flx
