#pragma once
// Base of every tween: timing (duration, delays, elapsed time), the eased
// progress `scale` of the current cycle, the type (one-shot, persistent,
// looping, ping-pong, backward), callbacks and chaining. Subclasses read
// `scale` after the base update and apply it to their targets.
//
// Tweens are reference-counted: the manager's list, the caller and the
// chain of the tween before it each hold a Ref, so a tween that was removed
// or destroyed stays valid (inert) for whoever still holds it.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tweens/TweenOptions.h"
#include "engine/util/Dynamic.h"
#include "engine/util/FlxColor.h"
#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"
#include "engine/util/Reflect.h"

namespace flx {

class AngleTween;
class CircularMotion;
class ColorTween;
class CubicMotion;
class FlxObject;
class FlxSprite;
class FlxTweenManager;
class LinearMotion;
class LinearPath;
class NumTween;
class QuadMotion;
class QuadPath;
class VarTween;
class FlxPoint;

// One entry of a field tween's values record: a field path ("alpha",
// "scale.x") and its target number.
struct TweenValue {
    std::string_view path;
    double value = 0;
};

class FlxTween : public RefCounted, public IFlxDestroyable {
public:
    static constexpr int PERSIST = 1;
    static constexpr int LOOPING = 2;
    static constexpr int PINGPONG = 4;
    static constexpr int ONESHOT = 8;
    static constexpr int BACKWARD = 16;

    // The manager the shortcuts use. Set by whoever creates the global
    // manager at start-up (the plugin front end); null until then.
    static FlxTweenManager* globalManager;

    // An absent record counts as one holding only `type` = ONESHOT; a record
    // without a type gets ONESHOT written into it.
    FlxTween(TweenOptions* options, FlxTweenManager* manager);
    ~FlxTween() override;
    FlxTween(const FlxTween&) = delete;
    FlxTween& operator=(const FlxTween&) = delete;

    FlxTweenManager* manager = nullptr;
    // Read directly; write through set_active.
    bool active = false;
    double duration = 0;
    EaseFunction ease = nullptr;
    TweenCallback onStart;
    TweenCallback onUpdate;
    TweenCallback onComplete;
    // Read directly; write through set_type.
    int type = ONESHOT;
    bool finished = false;
    double scale = 0;
    bool backward = false;
    int executions = 0;
    // Read directly; write through set_startDelay / set_loopDelay.
    double startDelay = 0;
    double loopDelay = 0;

    void destroy() override;
    virtual void update(double elapsed);
    virtual FlxTween* start();
    virtual void onEnd();
    // Whether this tween changes that object (and that field, when given).
    virtual bool isTweenOf(const void* object, std::optional<std::string_view> field = std::nullopt) const;

    void restart();
    void finish();
    void cancel();
    void cancelChain();
    FlxTween* then(const Ref<FlxTween>& tween);
    FlxTween* addChainedTween(const Ref<FlxTween>& tween) { return then(tween); }
    FlxTween* wait(double delay);
    FlxTween* setDelays(std::optional<double> startDelay = std::nullopt,
                        std::optional<double> loopDelay = std::nullopt);
    void setVarsOnEnd();

    bool set_active(bool value);
    int set_type(int value);
    double set_startDelay(double value);
    double set_loopDelay(std::optional<double> value);
    double get_percent() const;
    double set_percent(double value);

    // Shortcuts on the global manager; the returned tween is started and
    // in its list.
    static Ref<VarTween> tween(ObjectRef object, std::initializer_list<TweenValue> values, double duration = 1,
                               TweenOptions* options = nullptr);
    static Ref<VarTween> tween(ObjectRef object, std::initializer_list<TweenValue> values, double duration,
                               const TweenOptions& options);
    // The by-name form (scripts, data): the record must be a map of numbers.
    // Templates taking exactly a Dynamic, so that a braced list such as
    // {{"alpha", 0}} always means the list form (clang would otherwise find
    // it ambiguous with a Dynamic built from it).
    template <std::same_as<Dynamic> D>
    static Ref<VarTween> tween(ObjectRef object, const D& values, double duration = 1,
                               TweenOptions* options = nullptr) {
        return tweenRecord(object, values, duration, options);
    }
    template <std::same_as<Dynamic> D>
    static Ref<VarTween> tween(ObjectRef object, const D& values, double duration, const TweenOptions& options) {
        return tweenRecord(object, values, duration, options);
    }
    static Ref<NumTween> num(double fromValue, double toValue, double duration = 1, TweenOptions* options = nullptr,
                             std::function<void(double)> tweenFunction = nullptr);
    static Ref<NumTween> num(double fromValue, double toValue, double duration, const TweenOptions& options,
                             std::function<void(double)> tweenFunction = nullptr);
    static void cancelTweensOf(ObjectRef object, std::initializer_list<std::string_view> fieldPaths = {});
    static void cancelTweensOf(ObjectRef object, const std::vector<std::string>& fieldPaths);
    static void completeTweensOf(ObjectRef object, std::initializer_list<std::string_view> fieldPaths = {});
    static void completeTweensOf(ObjectRef object, const std::vector<std::string>& fieldPaths);

    // The colour, angle, motion and path shortcuts on the global manager;
    // argument orders differ between `angle` and `color` on purpose.
    static Ref<AngleTween> angle(FlxSprite* sprite, double fromAngle, double toAngle, double duration = 1,
                          TweenOptions* options = nullptr);
    static Ref<ColorTween> color(FlxSprite* sprite = nullptr, double duration = 1, FlxColor fromColor = 0,
                          FlxColor toColor = 0, TweenOptions* options = nullptr);
    static Ref<LinearMotion> linearMotion(FlxObject* object, double fromX, double fromY, double toX, double toY,
                                   double durationOrSpeed = 1, bool useDuration = true,
                                   TweenOptions* options = nullptr);
    static Ref<QuadMotion> quadMotion(FlxObject* object, double fromX, double fromY, double controlX, double controlY,
                               double toX, double toY, double durationOrSpeed = 1, bool useDuration = true,
                               TweenOptions* options = nullptr);
    static Ref<CubicMotion> cubicMotion(FlxObject* object, double fromX, double fromY, double aX, double aY, double bX,
                                 double bY, double toX, double toY, double duration = 1,
                                 TweenOptions* options = nullptr);
    static Ref<CircularMotion> circularMotion(FlxObject* object, double centerX, double centerY, double radius,
                                       double angle, bool clockwise, double durationOrSpeed = 1,
                                       bool useDuration = true, TweenOptions* options = nullptr);
    static Ref<LinearPath> linearPath(FlxObject* object, const std::vector<FlxPoint*>* points,
                               double durationOrSpeed = 1, bool useDuration = true,
                               TweenOptions* options = nullptr);
    static Ref<QuadPath> quadPath(FlxObject* object, const std::vector<FlxPoint*>* points, double durationOrSpeed = 1,
                           bool useDuration = true, TweenOptions* options = nullptr);

    // Time since the current cycle started, delay included (read-only view
    // for tests and the debugger).
    double secondsSinceStart() const { return _secondsSinceStart; }
    bool running() const { return _running; }
    const std::vector<Ref<FlxTween>>& chainedTweens() const { return _chainedTweens; }

protected:
    // Runs a callback so that it may cancel, destroy or drop this tween
    // from inside: the callback object is kept alive for its own call.
    void invoke(TweenCallback FlxTween::*which);

    double _secondsSinceStart = 0;
    double _delayToUse = 0;
    bool _running = false;
    bool _waitingForRestart = false;
    std::vector<Ref<FlxTween>> _chainedTweens;
    Ref<FlxTween> _nextTweenInChain;

    // Set by a kind whose start values could not be read, just before the
    // error leaves update(); the manager then drops this tween alone.
    bool _startValuesFailed = false;
    // Counts destroy() calls, so a running callback can tell whether it
    // destroyed its own tween.
    std::uint32_t _destroyEpoch = 0;

private:
    friend class FlxTweenManager;

    void processTweenChain();
    void doNextTween(const Ref<FlxTween>& next);
    void setChain(std::vector<Ref<FlxTween>>&& chain);
    static FlxTweenManager& global();
    static Ref<VarTween> tweenRecord(ObjectRef object, const Dynamic& values, double duration, TweenOptions* options);
    static Ref<VarTween> tweenRecord(ObjectRef object, const Dynamic& values, double duration,
                                     const TweenOptions& options);
};

}  // namespace flx

// The shortcuts return these kinds; one include gives a caller all three.
// The colour, angle, motion and path kinds come with
// "engine/tweens/MoreTweens.h" (they pull in the sprite).
#include "engine/tweens/NumTween.h"
#include "engine/tweens/VarTween.h"
