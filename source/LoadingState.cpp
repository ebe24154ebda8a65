#include "source/LoadingState.h"

#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "source/Paths.h"
#include "source/PlayState.h"

namespace game {

flx::Ref<flx::FlxState> LoadingState::getNextState(const flx::Ref<flx::FlxState>& target, bool stopMusic) {
    std::string level = "week" + std::to_string(PlayState::storyWeek);
    Paths::setCurrentLevel(level);
    if (stopMusic && flx::FlxG::sound && flx::FlxG::sound->music) flx::FlxG::sound->music->stop();
    flx::FlxState* raw = target.get();
    _requests.push_back(Request{raw ? std::type_index(typeid(*raw)) : std::type_index(typeid(void)), target,
                                std::move(level), stopMusic});
    return target;
}

}  // namespace game
