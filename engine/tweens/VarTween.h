#pragma once
// Moves numeric properties of an object, named by field paths ("alpha",
// "scale.x"), from the values they have when the tween begins to targets.
// Each path is resolved once, at the call, into the owning object and its
// typed property; a frame then costs one getter-free write per field.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tweens/FlxTween.h"
#include "engine/tweens/TweenPool.h"

namespace flx {

// One resolved field path.
struct VarTweenProperty {
    // The object that owns the field: the tween's object, or the one reached
    // through the path's leading components.
    void* object = nullptr;
    const PropertyTable* table = nullptr;
    // The numeric property, when the owner has one of that name.
    const Property* property = nullptr;
    // An object property of that name (never numeric).
    const ObjectProperty* objectProperty = nullptr;
    double startValue = std::numeric_limits<double>::quiet_NaN();
    double range = 0;

    std::string_view field() const { return _ownsName ? std::string_view(_name) : _view; }

private:
    friend class VarTween;
    // The table's name when the field resolved (static storage), else a
    // copy kept for the error message.
    std::string_view _view;
    std::string _name;
    bool _ownsName = false;
};

class VarTween : public FlxTween {
public:
    FLX_TWEEN_POOLED(VarTween)

    VarTween(TweenOptions* options, FlxTweenManager* manager);

    // Set-up: stores the object, starts the tween, then resolves the paths
    // (raising the path errors to the caller).
    VarTween* tween(ObjectRef object, std::span<const TweenValue> values, double duration);
    VarTween* tween(ObjectRef object, std::initializer_list<TweenValue> values, double duration) {
        return tween(object, std::span<const TweenValue>(values.begin(), values.size()), duration);
    }
    // The by-name form: anything but a map is an unsupported container.
    VarTween* tween(ObjectRef object, const Dynamic& values, double duration);

    void update(double elapsed) override;
    void destroy() override;
    bool isTweenOf(const void* object, std::optional<std::string_view> field = std::nullopt) const override;

    void setStartValues();

    std::size_t propertyCount() const { return _count; }
    const VarTweenProperty& propertyInfo(std::size_t i) const { return i < kInline ? _inline[i] : _more[i - kInline]; }
    const ObjectRef& object() const { return _object; }

private:
    static constexpr std::size_t kInline = 4;

    VarTweenProperty& info(std::size_t i) { return i < kInline ? _inline[i] : _more[i - kInline]; }
    void clearInfos();
    VarTweenProperty& appendInfo();
    void addPath(std::string_view path, double target);
    void writeValues();

    ObjectRef _object;
    Ref<RefCounted> _objectRef;
    // Most tweens change one to four fields; those live inside the tween so
    // a pooled tween is set up without touching the heap.
    std::array<VarTweenProperty, kInline> _inline;
    std::vector<VarTweenProperty> _more;
    std::size_t _count = 0;
};

}  // namespace flx
