#pragma once
// FlxG.sound: the one music sound, the recycled list of effect sounds, the
// default groups, the master volume and mute with their keys, and the saved
// volume preferences. The audio output itself is AudioService's.
//
// `music` is one object reused for every piece of music until a forced
// destroy (a game reset) drops it; list members are recycled, so a handle
// from play() may later carry another sound (see FlxSound).
#include <functional>
#include <vector>

#include "engine/core/FlxTypedGroup.h"
#include "engine/system/FlxSound.h"
#include "engine/system/FlxSoundAsset.h"
#include "engine/system/FlxSoundGroup.h"
#include "engine/util/Ref.h"

namespace platform {
class Sound;
}

namespace flx {

class SoundFrontEnd {
public:
    // Applies the saved "volume" and "mute" fields when they are valid, so
    // the save object must be bound first.
    SoundFrontEnd();
    ~SoundFrontEnd();
    SoundFrontEnd(const SoundFrontEnd&) = delete;
    SoundFrontEnd& operator=(const SoundFrontEnd&) = delete;

    Ref<FlxSound> music;
    bool muted = false;
    // Told the effective volume (0 while muted) on every volume or mute change.
    std::function<void(double)> volumeHandler;
    std::vector<int> volumeUpKeys;
    std::vector<int> volumeDownKeys;
    std::vector<int> muteKeys;
    bool soundTrayEnabled = true;
    Ref<FlxSoundGroup> defaultMusicGroup;
    Ref<FlxSoundGroup> defaultSoundGroup;
    Ref<FlxTypedGroup<FlxSound>> list;
    // Read directly; write through set_volume.
    double volume = 1.0;

    // Null when neither an asset nor a stream id is given. `streamId` must
    // be an asset id: nothing is fetched by URL or path.
    FlxSound* load(const FlxSoundAsset& asset = nullptr, double volume = 1.0, bool looped = false,
                   FlxSoundGroup* group = nullptr, bool autoDestroy = false, bool autoPlay = false,
                   const std::string& streamId = {}, std::function<void()> onComplete = nullptr,
                   std::function<void()> onLoad = nullptr);
    FlxSound* play(const FlxSoundAsset& asset, double volume = 1.0, bool looped = false, FlxSoundGroup* group = nullptr,
                   bool autoDestroy = true, std::function<void()> onComplete = nullptr);
    FlxSound* stream(const std::string& streamId, double volume = 1.0, bool looped = false,
                     FlxSoundGroup* group = nullptr, bool autoDestroy = true,
                     std::function<void()> onComplete = nullptr, std::function<void()> onLoad = nullptr);
    void playMusic(const FlxSoundAsset& asset, double volume = 1.0, bool looped = true, FlxSoundGroup* group = nullptr);

    Ref<platform::Sound> cache(const std::string& id);
    void cacheAll();

    void pause();
    void resume();
    void destroy(bool forceDestroy = false);
    void destroySound(FlxSound* sound);
    FlxSound* loadHelper(FlxSound* sound, double volume, FlxSoundGroup* group, bool autoPlay = false);
    void loadSavedPrefs();

    void onFocus();
    void onFocusLost();
    void update(double elapsed);

    void toggleMuted();
    void changeVolume(double amount);
    // Shows the game's volume tray when soundTrayEnabled is set.
    void showSoundTray();

    double set_volume(double v);

private:
    // The first member that does not exist, revived, else a new member.
    FlxSound* recycle();
};

}  // namespace flx
