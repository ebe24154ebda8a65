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
    Ref<FlxTimerManager> timers = make<FlxTimerManager>();
    FlxTimer::globalManager = timers.get();
    if (FlxG::signals) FlxG::signals->preStateSwitch.add(timers.get(), &FlxTimerManager::clear);
    add(timers);

    // The tween manager's constructor subscribes itself through this hook.
    FlxTweenManager::subscribeStateSwitch = &subscribeTweens;
    FlxTweenManager::unsubscribeStateSwitch = &unsubscribeTweens;
    Ref<FlxTweenManager> tweens = make<FlxTweenManager>();
    FlxTween::globalManager = tweens.get();
    add(tweens);
}

}  // namespace flx
