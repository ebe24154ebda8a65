#include "engine/system/PluginFrontEnd.h"

#include "engine/core/FlxG.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/FlxTweenManager.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/FlxTimerManager.h"

namespace flx {

namespace {
void subscribeTweens(FlxTweenManager* m) {
    if (FlxG::signals) FlxG::signals->preStateSwitch.add(m, &FlxTweenManager::clear);
}
void unsubscribeTweens(FlxTweenManager* m) {
    if (FlxG::signals) FlxG::signals->preStateSwitch.remove(m, &FlxTweenManager::clear);
}
}  // namespace

PluginFrontEnd::PluginFrontEnd() {
    // Each manager hooks its own clear() to the state switch.
    add(make<FlxTimerManager>());

    // The tween manager's constructor subscribes itself through this hook.
    FlxTweenManager::subscribeStateSwitch = &subscribeTweens;
    FlxTweenManager::unsubscribeStateSwitch = &unsubscribeTweens;
    add(make<FlxTweenManager>());
    makeManagersGlobal();
}

void PluginFrontEnd::makeManagersGlobal() {
    if (auto* timers = get<FlxTimerManager>()) FlxTimer::globalManager = timers;
    if (auto* tweens = get<FlxTweenManager>()) FlxTween::globalManager = tweens;
}

}  // namespace flx
