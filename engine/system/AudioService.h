#pragma once
// The engine's one audio output and its sound cache. The mixer opens on the
// SDL device at the first sound that needs it (SDL's dummy driver when
// headless), so programs and tests that never play a sound never open a
// device. Tests inject their own mixer (the manual back end) instead.
//
// Sounds are decoded (or prepared for streaming) once per asset id and kept
// until the cache is cleared or the mixer changes: a sound belongs to the
// mixer that loaded it. Main thread only.
#include <string>

#include "engine/util/Ref.h"

namespace platform {
class Mixer;
class Sound;
}  // namespace platform

namespace flx {

class AudioService {
public:
    AudioService() = delete;

    // The mixer in use, opening the device mixer when none is open yet.
    static platform::Mixer* mixer();
    // The mixer in use, or null when none was opened or injected.
    static platform::Mixer* currentMixer();
    // Uses `mixer` (not owned) from now on; null goes back to the device
    // mixer, opened again on demand. Either way the cache is emptied.
    static void useMixer(platform::Mixer* mixer);
    // Closes the device mixer the service opened, emptying the cache.
    static void shutdown();

    // Once per frame: completions, deferred frees, warnings and the end of
    // the current start batch. Does nothing while no mixer is in use.
    static void pump();

    // True for ids that may be looked up at all: no "..", no leading slash
    // or backslash, no drive letter. Ids come from charts, scripts and mods,
    // and only the asset manifest may turn them into files.
    static bool isSafeId(const std::string& id);
    // The sound of a "SOUND" or, failing that, "MUSIC" asset, loaded once
    // and cached by id; music assets stream. Null for unknown or refused
    // ids (nothing is logged: an unknown id is a silent sound).
    static Ref<platform::Sound> getSound(const std::string& id);
    // A new streamed sound of a "SOUND" or "MUSIC" asset, not cached: it
    // comes back empty and is read, with its "complete" event, at the next
    // pump (platform::Mixer::loadFileLater). Null for unknown or refused ids.
    static Ref<platform::Sound> loadStream(const std::string& id);
    // Whether getSound would find the id.
    static bool exists(const std::string& id);
    // Whether the id's sound is already in the cache (getSound would not
    // load it again).
    static bool isCached(const std::string& id);
    // Every listed "SOUND" id of the default library, loaded into the cache.
    static void cacheAllSounds();
    static void clearCache();
};

}  // namespace flx
