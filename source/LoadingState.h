#pragma once
// The one road into the play screen: the story week becomes the current
// asset level, the menu music stops when asked, and the target screen is
// switched in. The loading screen itself (logo, dancing figure, waiting for
// the song library, its join of loads in MultiCallback) is not built yet:
// getNextState hands back the target as it is. Every request is also
// recorded, so tests can check what a caller asked for without running the
// screen it opens.
#include <cstddef>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxState.h"
#include "engine/util/Ref.h"

namespace game {

class LoadingState {
public:
    LoadingState() = delete;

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
    static inline std::vector<Request> _requests;
};

}  // namespace game
