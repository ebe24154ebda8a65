/*
 * Keeps the list of tweens and runs them on each update(). The creation methods build a tween, set
 * it up and only then list it; update() advances the active ones, collects those that finished and
 * calls finish() on them after the walk, when removing tweens and starting chained ones can no
 * longer disturb it. Removal fills the freed slot with the last tween, so list order is not
 * stable, and the walks go by index and take a Ref before calling out. The search methods match
 * tweens by object or dotted field path, then cancel or complete them.
 */
#include "engine/tweens/FlxTweenManager.h"

#include <cstdio>
#include <string>

#include "engine/debug/EngineWarning.h"
#include "engine/math/FlxPoint.h"
#include "engine/tweens/MoreTweens.h"
#include "engine/util/FlxException.h"

namespace flx {

namespace {

// Hands the finished list back to the manager however the pass ends.
struct ScratchReturn {
    std::vector<Ref<FlxTween>>& home;
    std::vector<Ref<FlxTween>>& list;
    ~ScratchReturn() {
        // Clearing drops the Refs but keeps the capacity. The swap returns the buffer only when it
        // is larger than the one at home, which an update() nested in a callback may have left
        // there.
        list.clear();
        if (home.capacity() < list.capacity()) home.swap(list);
    }
};
}  // namespace

// The two subscription hooks are optional. The constructor reads the first, so it has to be
// installed before a manager is created.
void (*FlxTweenManager::subscribeStateSwitch)(FlxTweenManager*) = nullptr;
void (*FlxTweenManager::unsubscribeStateSwitch)(FlxTweenManager*) = nullptr;
void (*FlxTweenManager::logWarning)(std::string_view) = &engineWarning;

FlxTweenManager::FlxTweenManager() {
    set_visible(false);
    if (subscribeStateSwitch) {
        subscribeStateSwitch(this);
        _subscribed = true;
    }
}

FlxTweenManager::~FlxTweenManager() {
    // Callers may still hold tweens of this list; they must not reach a
    // manager that is gone.
    for (Ref<FlxTween>& t : _tweens)
        if (t && t->manager == this) t->manager = nullptr;
    // A manager dropped without destroy() must not stay subscribed, nor stay
    // the one new tweens go to.
    if (_subscribed && unsubscribeStateSwitch) unsubscribeStateSwitch(this);
    if (FlxTween::globalManager == this) FlxTween::globalManager = nullptr;
}

void FlxTweenManager::destroy() {
    FlxBasic::destroy();
    if (_subscribed && unsubscribeStateSwitch) unsubscribeStateSwitch(this);
    // Keeps the destructor from unsubscribing a second time.
    _subscribed = false;
}

void FlxTweenManager::update(double elapsed) {
    // The buffer is taken out of the member, so an update() started from inside a callback fills a
    // list of its own.
    std::vector<Ref<FlxTween>> finished = std::move(_finishedScratch);
    _finishedScratch.clear();
    // Declared after `finished`, so it is destroyed first and still finds the list alive, also
    // when an exception leaves the method.
    ScratchReturn giveBack{_finishedScratch, finished};
    // Room for every tween of the list finishing at once: the list only
    // grows this when the tween list itself has grown.
    if (finished.capacity() < _tweens.size()) finished.reserve(_tweens.size());

    // The size is read again at each step because callbacks may add or remove tweens; one appended
    // during the walk can still be reached in the same pass.
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        FlxTween* t = _tweens[i].get();
        if (!t || !t->active) continue;
        Ref<FlxTween> keep(t);
        try {
            t->update(elapsed);
        } catch (const FlxException& e) {
            // An exception without the flag came from elsewhere, a callback for instance, and goes
            // on to the caller.
            if (!t->_startValuesFailed) throw;
            // A field that is missing or not numeric drops this tween
            // alone; the rest of the frame goes on.
            t->_startValuesFailed = false;
            logWarning(e.what());
            t->cancel();
            // cancel() moved the last tween into this slot: it has not been
            // updated this frame yet.
            if (i < _tweens.size() && _tweens[i].get() != t) --i;
            continue;
        }
        if (t->finished) finished.push_back(std::move(keep));
    }

    // A tween destroyed by an earlier finish() in this loop has no callbacks, chain or manager
    // left, so finishing it changes only its own fields.
    for (std::size_t k = 0; k < finished.size(); ++k) finished[k]->finish();
}

void FlxTweenManager::addTween(FlxTween* tween, bool start) {
    _tweens.emplace_back(tween);
    if (start) tween->start();
}

// The returned Ref keeps the tween alive even when the list held the last one. A tween that is not
// listed is still stopped and, if asked, destroyed.
Ref<FlxTween> FlxTweenManager::remove(FlxTween* tween, bool destroy) {
    if (!tween) return nullptr;
    Ref<FlxTween> keep(tween);
    tween->set_active(false);
    if (destroy) tween->destroy();
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        if (_tweens[i].get() != tween) continue;
        // Removing B from A, B, C, D gives A, D, C: one move instead of shifting the rest. The
        // test avoids moving the last element onto itself.
        if (i + 1 != _tweens.size()) _tweens[i] = std::move(_tweens.back());
        _tweens.pop_back();
        break;
    }
    return keep;
}

// Tweens are destroyed without finish() or onEnd(), so no onComplete runs and no chained tween is
// started.
void FlxTweenManager::clear() {
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        Ref<FlxTween> t = _tweens[i];
        if (!t) continue;
        t->set_active(false);
        t->destroy();
    }
    _tweens.clear();
}

void FlxTweenManager::forEach(const std::function<void(FlxTween*)>& function) {
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        Ref<FlxTween> t = _tweens[i];
        function(t.get());
    }
}

void FlxTweenManager::completeOne(FlxTween* tween) {
    // The elapsed time is close to the largest double, so it passes any ordinary delay and
    // duration, and the base update sets the end value and `finished`. finish(), and with it
    // onComplete, follows at the manager's next update(), which finds the tween still active and
    // past its end. Looping and ping-pong tweens have no last cycle and are left alone.
    if ((tween->type & (FlxTween::LOOPING | FlxTween::PINGPONG)) == 0 && tween->active) tween->update(1.79e308);
}

void FlxTweenManager::completeAll() {
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        Ref<FlxTween> t = _tweens[i];
        if (t) completeOne(t.get());
    }
}

// cancel() stops the whole tween, including other fields it changes, and starts the next one of
// its chain.
void FlxTweenManager::cancelTweensOf(ObjectRef object, std::initializer_list<std::string_view> fieldPaths) {
    forEachTweensOf(object, fieldPaths, [](FlxTween* t) { t->cancel(); });
}
void FlxTweenManager::cancelTweensOf(ObjectRef object, const std::vector<std::string>& fieldPaths) {
    forEachTweensOf(object, fieldPaths, [](FlxTween* t) { t->cancel(); });
}
void FlxTweenManager::completeTweensOf(ObjectRef object, std::initializer_list<std::string_view> fieldPaths) {
    forEachTweensOf(object, fieldPaths, &completeOne);
}
void FlxTweenManager::completeTweensOf(ObjectRef object, const std::vector<std::string>& fieldPaths) {
    forEachTweensOf(object, fieldPaths, &completeOne);
}

void FlxTweenManager::forEachTweensOf(ObjectRef object, std::initializer_list<std::string_view> fieldPaths,
                                      const std::function<void(FlxTween*)>& function) {
    forEachTweensOfImpl(object, fieldPaths, function);
}
void FlxTweenManager::forEachTweensOf(ObjectRef object, const std::vector<std::string>& fieldPaths,
                                      const std::function<void(FlxTween*)>& function) {
    forEachTweensOfImpl(object, fieldPaths, function);
}

template <class Paths>
void FlxTweenManager::forEachTweensOfImpl(ObjectRef object, const Paths& fieldPaths,
                                          const std::function<void(FlxTween*)>& function) {
    if (!object) throw FlxException("Cannot cancel tween variables of an object that is null.");

    // Walking down keeps the walk valid when the function removes the tween
    // it is given (its slot receives an already visited tween). A function
    // that removes others may leave slots past the end: they are skipped.
    if (fieldPaths.size() == 0) {
        // Without paths a tween matches whichever field of the object it changes.
        for (std::size_t i = _tweens.size(); i-- > 0;) {
            if (i >= _tweens.size()) continue;
            Ref<FlxTween> t = _tweens[i];
            if (t && t->isTweenOf(object.self)) function(t.get());
        }
        return;
    }

    struct Target {
        const void* object;
        std::string_view field;
    };
    // Paths are resolved once, before the walk, so a function that replaces a nested object does
    // not alter what is matched. The views point into fieldPaths, which must stay unchanged
    // meanwhile.
    std::vector<Target> targets;
    targets.reserve(fieldPaths.size());
    for (const auto& p : fieldPaths) {
        const std::string_view path(p);
        ObjectRef target = object;
        std::size_t begin = 0;
        std::size_t dot;
        // For "scale.x" the loop looks up the object under "scale" and leaves "x" as the field; a
        // plain "alpha" skips the loop and stays on the given object.
        while (target && (dot = path.find('.', begin)) != std::string_view::npos) {
            target = target.table->getObject(target.self, path.substr(begin, dot - begin));
            begin = dot + 1;
        }
        // A path whose inner object is missing is dropped. If that leaves no targets, nothing
        // matches, unlike with an empty path list.
        if (target) targets.push_back({target.self, path.substr(begin)});
    }

    for (std::size_t i = _tweens.size(); i-- > 0;) {
        if (i >= _tweens.size()) continue;
        Ref<FlxTween> t = _tweens[i];
        if (!t) continue;
        for (const Target& target : targets) {
            if (t->isTweenOf(target.object, target.field)) {
                function(t.get());
                // One call per tween, even when several paths match it.
                break;
            }
        }
    }
}

Ref<VarTween> FlxTweenManager::tween(ObjectRef object, std::initializer_list<TweenValue> values, double duration,
                                     TweenOptions* options) {
    Ref<VarTween> t = make<VarTween>(options, this);
    // Set up before it is listed, so a throw here leaves the list unchanged.
    t->tween(object, values, duration);
    add(t);
    return t;
}
Ref<VarTween> FlxTweenManager::tween(ObjectRef object, std::initializer_list<TweenValue> values, double duration,
                                     const TweenOptions& options) {
    // The tween constructor writes a default type into a record that lacks one, so a const record
    // is copied first.
    TweenOptions copy = options;
    return tween(object, values, duration, &copy);
}
Ref<VarTween> FlxTweenManager::tween(ObjectRef object, const Dynamic& values, double duration,
                                     TweenOptions* options) {
    Ref<VarTween> t = make<VarTween>(options, this);
    t->tween(object, values, duration);
    add(t);
    return t;
}
Ref<VarTween> FlxTweenManager::tween(ObjectRef object, const Dynamic& values, double duration,
                                     const TweenOptions& options) {
    TweenOptions copy = options;
    return tween(object, values, duration, &copy);
}
Ref<NumTween> FlxTweenManager::num(double fromValue, double toValue, double duration, TweenOptions* options,
                                   std::function<void(double)> tweenFunction) {
    Ref<NumTween> t = make<NumTween>(options, this);
    t->tween(fromValue, toValue, duration, std::move(tweenFunction));
    add(t);
    return t;
}
Ref<NumTween> FlxTweenManager::num(double fromValue, double toValue, double duration, const TweenOptions& options,
                                   std::function<void(double)> tweenFunction) {
    TweenOptions copy = options;
    return num(fromValue, toValue, duration, &copy, std::move(tweenFunction));
}

// setup runs before create() returns, so the lambdas below may capture their arguments by
// reference.
template <class T, class Setup>
Ref<T> FlxTweenManager::create(TweenOptions* options, Setup&& setup) {
    Ref<T> t = make<T>(options, this);
    setup(*t);  // a throw drops the tween before it is listed
    add(t);
    return t;
}

Ref<AngleTween> FlxTweenManager::angle(FlxSprite* sprite, double fromAngle, double toAngle, double duration,
                                       TweenOptions* options) {
    // The sprite moves from first argument to last here, and likewise in color().
    return create<AngleTween>(options, [&](AngleTween& t) { t.tween(fromAngle, toAngle, duration, sprite); });
}

Ref<ColorTween> FlxTweenManager::color(FlxSprite* sprite, double duration, FlxColor fromColor, FlxColor toColor,
                                       TweenOptions* options) {
    return create<ColorTween>(options, [&](ColorTween& t) { t.tween(duration, fromColor, toColor, sprite); });
}

Ref<LinearMotion> FlxTweenManager::linearMotion(FlxObject* object, double fromX, double fromY, double toX,
                                                double toY, double durationOrSpeed, bool useDuration,
                                                TweenOptions* options) {
    return create<LinearMotion>(options, [&](LinearMotion& t) {
        t.setObject(object);
        t.setMotion(fromX, fromY, toX, toY, durationOrSpeed, useDuration);
    });
}

Ref<QuadMotion> FlxTweenManager::quadMotion(FlxObject* object, double fromX, double fromY, double controlX,
                                            double controlY, double toX, double toY, double durationOrSpeed,
                                            bool useDuration, TweenOptions* options) {
    return create<QuadMotion>(options, [&](QuadMotion& t) {
        t.setObject(object);
        t.setMotion(fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed, useDuration);
    });
}

Ref<CubicMotion> FlxTweenManager::cubicMotion(FlxObject* object, double fromX, double fromY, double aX, double aY,
                                              double bX, double bY, double toX, double toY, double duration,
                                              TweenOptions* options) {
    return create<CubicMotion>(options, [&](CubicMotion& t) {
        t.setObject(object);
        t.setMotion(fromX, fromY, aX, aY, bX, bY, toX, toY, duration);
    });
}

Ref<CircularMotion> FlxTweenManager::circularMotion(FlxObject* object, double centerX, double centerY,
                                                    double radius, double angle, bool clockwise,
                                                    double durationOrSpeed, bool useDuration,
                                                    TweenOptions* options) {
    return create<CircularMotion>(options, [&](CircularMotion& t) {
        t.setObject(object);
        t.setMotion(centerX, centerY, radius, angle, clockwise, durationOrSpeed, useDuration);
    });
}

namespace {
// Points are added before the object: a failed set-up must not leave the
// object immovable.
template <class Path>
void setUpPath(Path& t, FlxObject* object, const std::vector<FlxPoint*>* points, double durationOrSpeed,
               bool useDuration) {
    // A null list adds no points, and null entries within one are skipped.
    if (points)
        for (const FlxPoint* p : *points)
            if (p) t.addPoint(p->x, p->y);
    t.updatePath();
    t.setObject(object);
    t.setMotion(durationOrSpeed, useDuration);
}
}  // namespace

Ref<LinearPath> FlxTweenManager::linearPath(FlxObject* object, const std::vector<FlxPoint*>* points,
                                            double durationOrSpeed, bool useDuration, TweenOptions* options) {
    return create<LinearPath>(options,
                              [&](LinearPath& t) { setUpPath(t, object, points, durationOrSpeed, useDuration); });
}

// Shares setUpPath() with linearPath(), so a change to the order of steps there affects both path
// kinds.
Ref<QuadPath> FlxTweenManager::quadPath(FlxObject* object, const std::vector<FlxPoint*>* points,
                                        double durationOrSpeed, bool useDuration, TweenOptions* options) {
    return create<QuadPath>(options,
                            [&](QuadPath& t) { setUpPath(t, object, points, durationOrSpeed, useDuration); });
}

}  // namespace flx
