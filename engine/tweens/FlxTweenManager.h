#pragma once
// Holds tweens, advances the active ones once per frame and completes those
// that reached their end after the pass. A plugin: the game object updates
// it with the frame's elapsed time. It also creates tweens and finds the
// tweens that change an object.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FlxBasic.h"
#include "engine/tweens/FlxTween.h"

namespace flx {

class FlxTweenManager : public FlxBasic {
public:
    // Wiring to the signal front end: the constructor calls the first with
    // the new manager (which should add its clear() to
    // FlxG.signals.preStateSwitch), destroy() the second (which removes it).
    // Null until the signals exist; then nothing is subscribed.
    static void (*subscribeStateSwitch)(FlxTweenManager* manager);
    static void (*unsubscribeStateSwitch)(FlxTweenManager* manager);
    // Where the warning of a tween dropped in mid-pass goes: the message
    // without its "[WARNING] " prefix. The default writes the prefixed line
    // to stderr until the log front end takes it over.
    static void (*logWarning)(std::string_view message);

    FlxTweenManager();
    ~FlxTweenManager() override;

    void destroy() override;
    void update(double elapsed) override;

    template <class T>
    const Ref<T>& add(const Ref<T>& tween, bool start = false) {
        if (tween) addTween(tween.get(), start);
        return tween;
    }
    template <class T>
    T* add(T* tween, bool start = false) {
        if (tween) addTween(tween, start);
        return tween;
    }
    // Returns the tween (null for null); the list's reference is dropped, so
    // the returned one keeps the tween alive for the caller.
    Ref<FlxTween> remove(FlxTween* tween, bool destroy = true);
    void clear();
    void forEach(const std::function<void(FlxTween*)>& function);
    void completeAll();

    void cancelTweensOf(ObjectRef object, std::initializer_list<std::string_view> fieldPaths = {});
    void cancelTweensOf(ObjectRef object, const std::vector<std::string>& fieldPaths);
    void completeTweensOf(ObjectRef object, std::initializer_list<std::string_view> fieldPaths = {});
    void completeTweensOf(ObjectRef object, const std::vector<std::string>& fieldPaths);
    void forEachTweensOf(ObjectRef object, std::initializer_list<std::string_view> fieldPaths,
                         const std::function<void(FlxTween*)>& function);
    void forEachTweensOf(ObjectRef object, const std::vector<std::string>& fieldPaths,
                         const std::function<void(FlxTween*)>& function);

    Ref<VarTween> tween(ObjectRef object, std::initializer_list<TweenValue> values, double duration = 1,
                        TweenOptions* options = nullptr);
    Ref<VarTween> tween(ObjectRef object, std::initializer_list<TweenValue> values, double duration,
                        const TweenOptions& options);
    Ref<VarTween> tween(ObjectRef object, const Dynamic& values, double duration = 1,
                        TweenOptions* options = nullptr);
    Ref<VarTween> tween(ObjectRef object, const Dynamic& values, double duration, const TweenOptions& options);
    Ref<NumTween> num(double fromValue, double toValue, double duration = 1, TweenOptions* options = nullptr,
                      std::function<void(double)> tweenFunction = nullptr);
    Ref<NumTween> num(double fromValue, double toValue, double duration, const TweenOptions& options,
                      std::function<void(double)> tweenFunction = nullptr);

    // Colour, angle, motion and path tweens. Each is set up (which starts
    // it) before it joins the list, so a set-up that throws (a path with
    // too few points) leaves nothing here.
    Ref<AngleTween> angle(FlxSprite* sprite, double fromAngle, double toAngle, double duration = 1,
                          TweenOptions* options = nullptr);
    Ref<ColorTween> color(FlxSprite* sprite = nullptr, double duration = 1, FlxColor fromColor = 0,
                          FlxColor toColor = 0, TweenOptions* options = nullptr);
    Ref<LinearMotion> linearMotion(FlxObject* object, double fromX, double fromY, double toX, double toY,
                                   double durationOrSpeed = 1, bool useDuration = true,
                                   TweenOptions* options = nullptr);
    Ref<QuadMotion> quadMotion(FlxObject* object, double fromX, double fromY, double controlX, double controlY,
                               double toX, double toY, double durationOrSpeed = 1, bool useDuration = true,
                               TweenOptions* options = nullptr);
    Ref<CubicMotion> cubicMotion(FlxObject* object, double fromX, double fromY, double aX, double aY, double bX,
                                 double bY, double toX, double toY, double duration = 1,
                                 TweenOptions* options = nullptr);
    Ref<CircularMotion> circularMotion(FlxObject* object, double centerX, double centerY, double radius,
                                       double angle, bool clockwise, double durationOrSpeed = 1,
                                       bool useDuration = true, TweenOptions* options = nullptr);
    Ref<LinearPath> linearPath(FlxObject* object, const std::vector<FlxPoint*>* points,
                               double durationOrSpeed = 1, bool useDuration = true,
                               TweenOptions* options = nullptr);
    Ref<QuadPath> quadPath(FlxObject* object, const std::vector<FlxPoint*>* points, double durationOrSpeed = 1,
                           bool useDuration = true, TweenOptions* options = nullptr);

    const std::vector<Ref<FlxTween>>& tweens() const { return _tweens; }

private:
    void addTween(FlxTween* tween, bool start);
    template <class T, class Setup>
    Ref<T> create(TweenOptions* options, Setup&& setup);
    template <class Paths>
    void forEachTweensOfImpl(ObjectRef object, const Paths& fieldPaths,
                             const std::function<void(FlxTween*)>& function);
    static void completeOne(FlxTween* tween);

    std::vector<Ref<FlxTween>> _tweens;
    // The finished list of a pass; kept between frames so a pass that
    // completes tweens allocates nothing once it has grown.
    std::vector<Ref<FlxTween>> _finishedScratch;
    bool _subscribed = false;  // clear() is hooked to the state switch
};

}  // namespace flx
