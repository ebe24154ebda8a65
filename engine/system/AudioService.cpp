/*
 * Turns an asset id into a sound in fixed steps: refuse unsafe ids, look in the cache, find the
 * asset's type, get its path, then load through the mixer in use. All of it works on one
 * process-wide state that holds the service's own mixer, an injected one that takes precedence,
 * and the cache. Changing or closing the mixer empties the cache first.
 */
#include "engine/system/AudioService.h"

#include <cctype>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/Assets.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Sound.h"

namespace flx {

namespace {

struct State {
    std::unique_ptr<platform::Mixer> own;
    platform::Mixer* injected = nullptr;
    std::unordered_map<std::string, Ref<platform::Sound>> cache;
};

State& state() {
    // Never destroyed: sounds held by long-lived engine objects may still be
    // released during exit, after function statics would be gone.
    static State* s = new State();
    return *s;
}

// SOUND is asked first, so an id listed under both types counts as SOUND and getSound loads it in
// Auto mode.
std::optional<platform::AssetType> soundType(const std::string& id) {
    if (platform::Assets::exists(id, platform::AssetType::SOUND)) return platform::AssetType::SOUND;
    if (platform::Assets::exists(id, platform::AssetType::MUSIC)) return platform::AssetType::MUSIC;
    return std::nullopt;
}

}  // namespace

platform::Mixer* AudioService::currentMixer() {
    State& s = state();
    return s.injected ? s.injected : s.own.get();
}

platform::Mixer* AudioService::mixer() {
    State& s = state();
    if (s.injected) return s.injected;
    if (!s.own) s.own = std::make_unique<platform::Mixer>();
    return s.own.get();
}

// The service's own mixer stays open while another is injected, so a later null finds it again
// through mixer().
void AudioService::useMixer(platform::Mixer* m) {
    State& s = state();
    s.cache.clear();
    s.injected = m;
}

void AudioService::shutdown() {
    State& s = state();
    // Cached sounds belong to a mixer, so they are let go before it closes. An injected mixer
    // stays in use.
    s.cache.clear();
    s.own.reset();
}

void AudioService::pump() {
    if (platform::Mixer* m = currentMixer()) m->pump();
}

bool AudioService::isSafeId(const std::string& id) {
    if (id.empty()) return false;
    if (id.front() == '/' || id.front() == '\\') return false;
    // Matches two dots anywhere, so a name such as "a..b" is refused as well as "../a".
    if (id.find("..") != std::string::npos) return false;
    // The cast keeps isalpha defined for bytes above 127. "C:a" is refused, "1:a" passes.
    if (id.size() >= 2 && id[1] == ':' && std::isalpha(static_cast<unsigned char>(id[0]))) return false;
    return true;
}

bool AudioService::exists(const std::string& id) { return isSafeId(id) && soundType(id).has_value(); }

bool AudioService::isCached(const std::string& id) { return state().cache.count(id) != 0; }

Ref<platform::Sound> AudioService::getSound(const std::string& id) {
    if (!isSafeId(id)) return nullptr;
    State& s = state();
    if (auto it = s.cache.find(id); it != s.cache.end()) return it->second;
    const auto type = soundType(id);
    if (!type) {
        platform::Assets::reportMissing(id);
        return nullptr;
    }
    const auto path = platform::Assets::getPath(id);
    if (!path) return nullptr;
    const auto mode = *type == platform::AssetType::MUSIC ? platform::SoundLoadMode::Stream
                                                           : platform::SoundLoadMode::Auto;
    Ref<platform::Sound> snd = mixer()->loadFile(*path, mode, id);
    s.cache.emplace(id, snd);
    return snd;
}

Ref<platform::Sound> AudioService::loadStream(const std::string& id) {
    if (!isSafeId(id)) return nullptr;
    if (!soundType(id)) {
        platform::Assets::reportMissing(id);
        return nullptr;
    }
    const auto path = platform::Assets::getPath(id);
    if (!path) return nullptr;
    return mixer()->loadFileLater(*path, platform::SoundLoadMode::Stream, id);
}

void AudioService::cacheAllSounds() {
    platform::AssetLibrary* lib = platform::Assets::getLibrary("default");
    if (!lib) return;
    // MUSIC assets are left out and still load on first use. The returned references can be
    // dropped because the cache keeps its own.
    for (const platform::AssetRecord& r : lib->manifest().assets)
        if (r.type == platform::AssetType::SOUND) getSound(r.id);
}

void AudioService::clearCache() { state().cache.clear(); }

}  // namespace flx
