/*
 * Resolves dotted field paths once at set-up, reads start values when the delay has passed, and
 * after the base class has advanced the tween writes start + range * scale to each field. The
 * property records carry the state between these steps: until setStartValues() runs, startValue is
 * NaN and range still holds the target. A NaN in record 0 therefore tells update() that the start
 * values are still to be read. tween() fills the records and destroy() empties them, and a count
 * of zero makes the write loop do nothing.
 */
#include "engine/tweens/VarTween.h"

#include <cmath>

#include "engine/util/FlxException.h"

namespace flx {

VarTween::VarTween(TweenOptions* options, FlxTweenManager* manager) : FlxTween(options, manager) {}

// Resets only the inline records in use, so a repeated tween() call finds NaN start values and no
// old names in them.
void VarTween::clearInfos() {
    for (std::size_t i = 0; i < _count && i < kInline; ++i) _inline[i] = VarTweenProperty();
    _more.clear();
    _count = 0;
}

// Records 0 to 3 go inline and the fifth becomes _more[0]. The returned reference may dangle after
// the next append, because the vector can move its elements.
VarTweenProperty& VarTween::appendInfo() {
    if (_count >= kInline) _more.emplace_back();
    return info(_count++);
}

VarTween* VarTween::tween(ObjectRef object, std::span<const TweenValue> values, double duration) {
    _object = object;
    // The records keep raw object pointers, so this counted reference holds the owner while the
    // tween can still write to it.
    _objectRef = object.owner;
    clearInfos();
    this->duration = duration;
    start();
    for (const TweenValue& v : values) addPath(v.path, v.value);
    return this;
}

VarTween* VarTween::tween(ObjectRef object, const Dynamic& values, double duration) {
    _object = object;
    _objectRef = object.owner;
    clearInfos();
    this->duration = duration;
    start();
    if (!values.isMap())
        throw FlxException("Unsupported properties container - use an object containing key/value pairs.");
    // A value that is not a number becomes the target 0 instead of raising an error.
    for (const auto& [path, value] : values.fields()) addPath(path, value.isNumber() ? value.asFloat() : 0.0);
    return this;
}

// For "scale.x" the loop fetches the object "scale", moves begin to 6 and leaves "x" as the field.
// A missing leading component throws here, while an unknown last field is only recorded and raises
// its error in setStartValues().
void VarTween::addPath(std::string_view path, double target) {
    ObjectRef owner = _object;
    std::size_t begin = 0;
    std::size_t dot;
    while ((dot = path.find('.', begin)) != std::string_view::npos) {
        const std::string_view component = path.substr(begin, dot - begin);
        ObjectRef next = owner ? owner.table->getObject(owner.self, component) : ObjectRef();
        if (!next)
            throw FlxException("The object does not have the property \"" + std::string(component) + "\" in \"" +
                               std::string(path) + "\"");
        owner = next;
        begin = dot + 1;
    }
    const std::string_view field = path.substr(begin);

    VarTweenProperty& e = appendInfo();
    e.object = owner.self;
    e.table = owner.table;
    e.range = target;
    if (owner) {
        e.property = owner.table->find(field);
        if (!e.property) e.objectProperty = owner.table->findObject(field);
    }
    if (e.property) {
        e._view = e.property->name;
    } else if (e.objectProperty) {
        e._view = e.objectProperty->name;
    } else {
        // The path text belongs to the caller and may be gone when the error is raised, so the
        // name is copied.
        e._name.assign(field);
        e._ownsName = true;
    }
}

// Turns each target into a distance: a field at 40 with target 100 gets startValue 40 and range
// 60. It must run once per set-up, since a second pass would subtract the start value again.
void VarTween::setStartValues() {
    for (std::size_t i = 0; i < _count; ++i) {
        VarTweenProperty& e = info(i);
        auto quoted = [&e] { return "\"" + std::string(e.field()) + "\""; };
        if (!e.property) {
            if (e.objectProperty && e.objectProperty->get(e.object))
                throw FlxException("The property " + quoted() + " is not numeric.");
            throw FlxException("The object does not have the property " + quoted());
        }
        const PropValue v = e.property->get(e.object);
        if (std::holds_alternative<std::monostate>(v)) throw FlxException("The object does not have the property " + quoted());
        const bool numeric = e.property->type == PropType::Float || e.property->type == PropType::Int;
        const double n = numeric ? propToNumber(v) : std::numeric_limits<double>::quiet_NaN();
        if (std::isnan(n)) throw FlxException("The property " + quoted() + " is not numeric.");
        // Only registered, writable properties may be changed by name.
        if (e.property->access != Access::ReadWrite || !e.property->set)
            throw FlxException("Property " + quoted() + " of " + std::string(e.table->className()) + " is read-only");
        e.startValue = n;
        e.range = e.range - n;
    }
}

void VarTween::writeValues() {
    // Re-reads the count: a callback that destroyed the tween left none.
    for (std::size_t i = 0; i < _count; ++i) {
        VarTweenProperty& e = info(i);
        // A callback may have called tween() again during the base update. Its new records have no
        // start value yet and must wait for a later update.
        if (!e.property || std::isnan(e.startValue)) continue;
        e.property->set(e.object, PropValue(e.startValue + e.range * scale));
    }
}

void VarTween::update(double elapsed) {
    // With delay 0.5, 0.49 seconds passed and elapsed 0.02, a zero-length tween begins now (0.51),
    // while a longer one waits for the next update.
    const double delay = executions > 0 ? loopDelay : startDelay;
    // A zero-length tween ends on the update that reaches its delay, so it
    // reads its start values on that update rather than the one after.
    const bool begun = duration == 0 ? _secondsSinceStart + elapsed >= delay : _secondsSinceStart >= delay;
    if (!begun) {
        FlxTween::update(elapsed);
        return;
    }
    // A record without fields runs its time and callbacks and writes nothing.
    if (_count > 0 && std::isnan(info(0).startValue)) {
        try {
            setStartValues();
        } catch (const FlxException&) {
            _startValuesFailed = true;
            throw;
        }
    }
    // The base goes first because writeValues() uses the scale it leaves behind.
    FlxTween::update(elapsed);
    writeValues();
}

void VarTween::destroy() {
    FlxTween::destroy();
    _object = ObjectRef();
    _objectRef = nullptr;
    clearInfos();
}

// Matches the object that owns the last path component: a tween of a sprite's "scale.x" matches
// the scale object with "x", not the sprite.
bool VarTween::isTweenOf(const void* object, std::optional<std::string_view> field) const {
    for (std::size_t i = 0; i < _count; ++i) {
        const VarTweenProperty& e = propertyInfo(i);
        if (e.object == object && (!field || *field == e.field())) return true;
    }
    return false;
}

}  // namespace flx
