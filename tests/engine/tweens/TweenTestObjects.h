/*
 * Gives tween tests an object whose fields can be reached by name and a private tween manager to
 * drive it. A test makes the fixture first, starts tweens on a target through the manager or
 * FlxTween's static calls, then calls step, which is the only clock here. The fixture swaps global
 * state in its constructor and puts it back in its destructor, so fixtures must be nested or
 * follow one another.
 */
#pragma once
// Small reflected objects for the tween tests: a sprite-like target with a
// clamping alpha, numeric, text and flag fields, a scale point and a child.
#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/FlxPoint.h"
#include "engine/tweens/FlxTweenManager.h"
#include "engine/util/Reflect.h"
#include "engine/util/Ref.h"

namespace tweentest {

using namespace flx;

class Target : public RefCounted {
public:
    Target() : scale(FlxPoint::get(1, 1)) {}
    ~Target() override {
        scale->put();
    }

    double x = 0;
    double y = 0;
    int frame = 0;
    std::string name = "target";
    bool flag = false;
    // A numeric field holding NaN, for the check that refuses a start value which is not a number.
    double broken = std::numeric_limits<double>::quiet_NaN();
    int ID = 7;
    FlxPoint* scale;
    Target* child = nullptr;

    double get_alpha() const { return _alpha; }
    // The stored value can differ from the one passed: 3 is kept as 1. Tests use this to tell a
    // write through the setter from a direct one.
    double set_alpha(double v) { return _alpha = std::clamp(v, 0.0, 1.0); }

    static const PropertyTable& propertyTable() {
        // Built once, on first use. Objects are looked up on each call through the lambdas, so a
        // child assigned later is found, while "nothing" yields an empty reference.
        static const PropertyTable t(
            "Target", nullptr,
            {field<&Target::x>("x"), field<&Target::y>("y"), field<&Target::frame>("frame"),
             field<&Target::name>("name"), field<&Target::flag>("flag"), field<&Target::broken>("broken"),
             field<&Target::ID>("ID", Access::ReadOnly),
             accessor<&Target::get_alpha, &Target::set_alpha>("alpha")},
            {ObjectProperty{"scale", [](void* s) { return ObjectRef(static_cast<Target*>(s)->scale); }},
             ObjectProperty{"child", [](void* s) { return ObjectRef(static_cast<Target*>(s)->child); }},
             ObjectProperty{"nothing", [](void*) { return ObjectRef(); }}});
        return t;
    }

private:
    double _alpha = 1;
};

// A manager installed as the global one for the test's lifetime, with the
// warnings it logs captured.
class ManagerFixture {
public:
    ManagerFixture() {
        manager = make<FlxTweenManager>();
        _previous = FlxTween::globalManager;
        FlxTween::globalManager = manager.get();
        _previousLog = FlxTweenManager::logWarning;
        warnings().clear();
        FlxTweenManager::logWarning = [](std::string_view m) { warnings().emplace_back(m); };
    }
    ~ManagerFixture() {
        // Clears the tweens while this manager is still the global one, then restores the previous
        // pointers.
        manager->clear();
        FlxTween::globalManager = _previous;
        FlxTweenManager::logWarning = _previousLog;
    }

    void step(double elapsed, int frames = 1) {
        for (int i = 0; i < frames; ++i) manager->update(elapsed);
    }

    static std::vector<std::string>& warnings() {
        // Static because logWarning is a plain function pointer: the lambda that fills this list
        // cannot capture the fixture. The constructor empties it, so one test does not see
        // another's warnings.
        static std::vector<std::string> w;
        return w;
    }

    Ref<FlxTweenManager> manager;

private:
    FlxTweenManager* _previous;
    void (*_previousLog)(std::string_view);
};

}  // namespace tweentest
