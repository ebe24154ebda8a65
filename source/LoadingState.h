#pragma once
// The one road into the play screen, and the loading screen.
//
// The road (getNextState, loadAndSwitchState): the story week becomes the
// current asset level, the menu music stops when asked, and the target
// screen is switched in; getNextState hands back the target itself, so no
// loading screen comes between. Every request is also recorded, so tests can
// check what a caller asked for without running the screen it opens.
//
// The screen (an instance): a bumping logo and a dancing figure while it
// makes sure the song's audio and the libraries the play screen needs are
// loaded, at least 1.5 s (a 0.5 s fade-in and the minimum time), then the
// switch to the target. The platform loads synchronously, so each load the
// screen asks for runs in a later frame (one per frame, the visuals keep
// moving) and fires its callback then, never inside the request. A load that
// fails is reported and fires its callback anyway: the screen always reaches
// its target instead of waiting for ever.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxState.h"
#include "engine/util/Ref.h"
#include "source/MultiCallback.h"
#include "source/MusicBeatState.h"

namespace platform {
class AssetLibrary;
}

namespace flx {
class FlxSprite;
class FlxTimer;
}  // namespace flx

namespace game {

class LoadingState : public MusicBeatState {
public:
    LoadingState(const flx::Ref<flx::FlxState>& target, bool stopMusic);
    ~LoadingState() override;

    // Seconds the screen stays at least, on top of its 0.5 s fade-in.
    static inline double MIN_TIME = 1.0;

    flx::Ref<flx::FlxState> target;
    bool stopMusic = false;
    // The join of the pending loads: null until the song library is ready,
    // and again after destroy.
    std::unique_ptr<MultiCallback> callbacks;
    flx::Ref<flx::FlxSprite> logo;
    flx::Ref<flx::FlxSprite> gfDance;
    bool danceLeft = false;

    void destroy() override;
    void update(double elapsed) override;
    void create() override;
    void beatHit() override;

    // Registers the load of one sound, unless it is cached already.
    void checkLoadSong(const std::string& path);
    // Registers the load of one library, unless it is loaded already.
    // Throws std::runtime_error "Missing library: " + name for a library the
    // asset registry has no path for.
    void checkLibrary(const std::string& library);
    // The final callback: stops the music when asked, then the switch.
    void onLoad();

    // Loads still to run (each in a frame of its own).
    std::size_t pendingLoads() const { return _pending.size(); }

    // "songs:assets/songs/<song in lower case>/Inst.ogg" and ".../Voices.ogg"
    // of PlayState::SONG.
    static std::string getSongPath();
    static std::string getVocalPath();
    // The library "songs", registered and loaded when it is not yet. Throws
    // platform::AssetLoadError with the reason when its manifest is missing
    // or cannot be read as a library.
    static flx::Ref<platform::AssetLibrary> initSongsManifest();

    struct Request {
        // The dynamic class of the requested screen.
        std::type_index screen;
        flx::Ref<flx::FlxState> target;
        // The asset level named for it ("week" + story week).
        std::string level;
        bool stopMusic = false;
    };

    // Sets the current level to "week" + PlayState::storyWeek, stops the
    // current music when stopMusic is set, records the request and returns
    // target unchanged.
    static flx::Ref<flx::FlxState> getNextState(const flx::Ref<flx::FlxState>& target, bool stopMusic = false);

    template <class T>
    static void loadAndSwitchState(const flx::Ref<T>& target, bool stopMusic = false) {
        flx::FlxStateClass::noteType<T>();
        flx::FlxG::switchState(getNextState(flx::Ref<flx::FlxState>(target), stopMusic));
    }

    // Every request since the last clearRequests, oldest first.
    static const std::vector<Request>& requests() { return _requests; }
    static void clearRequests() { _requests.clear(); }

private:
    void onSongsLibraryReady();
    void startIntro(const std::function<void()>& introComplete);

    std::deque<std::function<void()>> _pending;
    flx::Ref<flx::FlxTimer> _introTimer;

    static inline std::vector<Request> _requests;
};

}  // namespace game
