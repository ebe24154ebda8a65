#pragma once
// Reflection of named properties: one static table per class, registered
// once, read by scripts, tweens by field name, layouts and the debugger.
// Only properties listed as writable can be set by name; pool bookkeeping
// (`_weak`, `_inPool`) is listed read-only so a script can never hand one
// object to a pool twice.
//
//   static const PropertyTable& FlxPoint::propertyTable() {
//       static const PropertyTable t("FlxPoint", nullptr, {
//           field<&FlxPoint::x>("x"),
//           field<&FlxPoint::_weak>("_weak", Access::ReadOnly)});
//       return t;
//   }
#include <cmath>
#include <cstdint>
#include <limits>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/util/FlxException.h"
#include "platform/RefCounted.h"

namespace flx {

enum class PropType { Bool, Int, Float, String };
enum class Access { ReadWrite, ReadOnly };

// A property value as scripts and layouts see it. Integers travel as
// doubles (the scripting number type) but keep their declared PropType.
using PropValue = std::variant<std::monostate, bool, double, std::string>;

struct Property {
    std::string_view name;
    PropType type;
    Access access;
    PropValue (*get)(const void* self);
    void (*set)(void* self, const PropValue& value);  // null when read-only
};

double propToNumber(const PropValue& v);
bool propToBool(const PropValue& v);
std::string propToString(const PropValue& v);

class PropertyTable;

// A reflected object: its table, the address the table's accessors expect
// and, for a reference-counted object, the count that keeps it alive while
// someone (a field tween, say) holds on to it. Sub-objects reached through an
// object property carry no count of their own; they live as long as the
// object that owns them.
struct ObjectRef {
    const PropertyTable* table = nullptr;
    void* self = nullptr;
    platform::RefCounted* owner = nullptr;

    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(const PropertyTable* t, void* s, platform::RefCounted* o = nullptr) : table(t), self(s), owner(o) {}
    // Any class with a static propertyTable(), or an IReflectable.
    template <class T>
    ObjectRef(T* object);
    template <class T>
    ObjectRef(const platform::Ref<T>& object) : ObjectRef(object.get()) {}

    explicit operator bool() const { return self != nullptr; }
};

// A property whose value is another reflected object (a sprite's scale
// point): what a dotted path steps through. Null when the object has none.
struct ObjectProperty {
    std::string_view name;
    ObjectRef (*get)(void* self);
};

// Polymorphic engine objects answer their most-derived table. The table's
// accessors cast the pointer to their own class, so a hierarchy reached this
// way uses single inheritance (every class at the same address).
class IReflectable {
public:
    virtual ~IReflectable() = default;
    virtual const PropertyTable& properties() const = 0;
    virtual void* reflectSelf() { return dynamic_cast<void*>(this); }
};

class PropertyTable {
public:
    PropertyTable(std::string_view className, const PropertyTable* parent,
                  std::initializer_list<Property> props)
        : _className(className), _parent(parent), _props(props) {}
    PropertyTable(std::string_view className, const PropertyTable* parent,
                  std::initializer_list<Property> props, std::initializer_list<ObjectProperty> objects)
        : _className(className), _parent(parent), _props(props), _objects(objects) {}

    std::string_view className() const { return _className; }
    const PropertyTable* parent() const { return _parent; }
    const std::vector<Property>& ownProperties() const { return _props; }
    const std::vector<ObjectProperty>& ownObjects() const { return _objects; }

    // Own properties first, then the parent's: a subclass may shadow a name.
    const Property* find(std::string_view name) const {
        for (const PropertyTable* t = this; t; t = t->_parent)
            for (const Property& p : t->_props)
                if (p.name == name) return &p;
        return nullptr;
    }

    const ObjectProperty* findObject(std::string_view name) const {
        for (const PropertyTable* t = this; t; t = t->_parent)
            for (const ObjectProperty& p : t->_objects)
                if (p.name == name) return &p;
        return nullptr;
    }

    // The object an object property holds; empty when there is no such
    // property or it holds nothing.
    ObjectRef getObject(void* self, std::string_view name) const {
        const ObjectProperty* p = findObject(name);
        return p ? p->get(self) : ObjectRef();
    }

    PropValue get(const void* self, std::string_view name) const {
        const Property* p = find(name);
        if (!p) throw FlxException("No property \"" + std::string(name) + "\" on " + std::string(_className));
        return p->get(self);
    }

    // Throws when the property is unknown or not writable.
    void set(void* self, std::string_view name, const PropValue& value) const {
        const Property* p = find(name);
        if (!p) throw FlxException("No property \"" + std::string(name) + "\" on " + std::string(_className));
        if (p->access != Access::ReadWrite || !p->set)
            throw FlxException("Property \"" + std::string(name) + "\" of " + std::string(_className) + " is read-only");
        p->set(self, value);
    }

private:
    std::string_view _className;
    const PropertyTable* _parent;
    std::vector<Property> _props;
    std::vector<ObjectProperty> _objects;
};

template <class T>
ObjectRef::ObjectRef(T* object) {
    if (!object) return;
    if constexpr (std::is_base_of_v<IReflectable, T>) {
        table = &object->properties();
        self = object->reflectSelf();
    } else {
        table = &T::propertyTable();
        self = static_cast<void*>(object);
    }
    if constexpr (std::is_base_of_v<platform::RefCounted, T>) owner = object;
}

namespace reflect_detail {
template <class M>
struct MemberTraits;
template <class C, class F>
struct MemberTraits<F C::*> {
    using Class = C;
    using Field = F;
};

template <class G>
struct GetterTraits;
template <class C, class R>
struct GetterTraits<R (C::*)() const> {
    using Class = C;
    using Value = std::decay_t<R>;
};

template <class F>
constexpr PropType propTypeOf() {
    if constexpr (std::is_same_v<F, bool>) return PropType::Bool;
    else if constexpr (std::is_integral_v<F> || std::is_enum_v<F>) return PropType::Int;
    else if constexpr (std::is_floating_point_v<F>) return PropType::Float;
    else return PropType::String;
}

template <class F>
PropValue toProp(const F& v) {
    if constexpr (std::is_same_v<F, bool>) return v;
    else if constexpr (std::is_enum_v<F>) return static_cast<double>(static_cast<std::underlying_type_t<F>>(v));
    else if constexpr (std::is_arithmetic_v<F>) return static_cast<double>(v);
    else return std::string(v);
}

// A number written into an integer field: truncated toward zero and held
// to the field's range, NaN giving 0. A plain cast is undefined for NaN and
// for values out of range, and a script or the console can type either.
template <class I>
I saturate(double d) {
    if (std::isnan(d)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::lowest());
    // 2^digits: the first double past the maximum (which a double may not hold
    // exactly).
    constexpr double pastHi = 2.0 * static_cast<double>(std::numeric_limits<I>::max() / 2 + 1);
    if (d <= lo) return std::numeric_limits<I>::lowest();
    if (d >= pastHi) return std::numeric_limits<I>::max();
    return static_cast<I>(d);
}

template <class F>
F fromProp(const PropValue& v) {
    if constexpr (std::is_same_v<F, bool>) return propToBool(v);
    else if constexpr (std::is_enum_v<F>) return static_cast<F>(saturate<std::underlying_type_t<F>>(propToNumber(v)));
    else if constexpr (std::is_integral_v<F>) return saturate<F>(propToNumber(v));
    else if constexpr (std::is_floating_point_v<F>) return static_cast<F>(propToNumber(v));
    else return propToString(v);
}
}  // namespace reflect_detail

// A plain data member.
template <auto Member>
Property field(std::string_view name, Access access = Access::ReadWrite) {
    using T = reflect_detail::MemberTraits<decltype(Member)>;
    using C = typename T::Class;
    using F = typename T::Field;
    Property p{name, reflect_detail::propTypeOf<F>(), access,
               [](const void* self) { return reflect_detail::toProp(static_cast<const C*>(self)->*Member); },
               nullptr};
    if (access == Access::ReadWrite)
        p.set = [](void* self, const PropValue& v) {
            static_cast<C*>(self)->*Member = reflect_detail::fromProp<F>(v);
        };
    return p;
}

// A data member read directly and written through `Setter`, any
// `R (C::*)(F)` of its class or a base, so an override sees a write by name.
template <auto Member, auto Setter>
Property fieldViaSetter(std::string_view name) {
    using T = reflect_detail::MemberTraits<decltype(Member)>;
    using C = typename T::Class;
    using F = typename T::Field;
    return Property{name, reflect_detail::propTypeOf<F>(), Access::ReadWrite,
                    [](const void* self) { return reflect_detail::toProp(static_cast<const C*>(self)->*Member); },
                    [](void* self, const PropValue& v) {
                        (static_cast<C*>(self)->*Setter)(reflect_detail::fromProp<F>(v));
                    }};
}

// A member pointing at a reflected object, reached by name ("velocity.x").
template <auto Member>
ObjectProperty objectField(std::string_view name) {
    using C = typename reflect_detail::MemberTraits<decltype(Member)>::Class;
    return ObjectProperty{name, [](void* self) { return ObjectRef(static_cast<C*>(self)->*Member); }};
}

// A property with accessors: `Getter` is `F (C::*)() const`; `Setter` is any
// `R (C::*)(F)` of the same class, or nullptr for a read-only property.
template <auto Getter, auto Setter = nullptr>
Property accessor(std::string_view name) {
    using GT = reflect_detail::GetterTraits<decltype(Getter)>;
    using C = typename GT::Class;
    using F = typename GT::Value;
    Property p{name, reflect_detail::propTypeOf<F>(), Access::ReadOnly,
               [](const void* self) { return reflect_detail::toProp((static_cast<const C*>(self)->*Getter)()); },
               nullptr};
    if constexpr (!std::is_same_v<decltype(Setter), std::nullptr_t>) {
        p.access = Access::ReadWrite;
        p.set = [](void* self, const PropValue& v) {
            (static_cast<C*>(self)->*Setter)(reflect_detail::fromProp<F>(v));
        };
    }
    return p;
}

}  // namespace flx
