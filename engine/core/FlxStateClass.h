#pragma once
// "A class of FlxState": what the game object instantiates at start and at
// every reset. A plain function pointer keeps it comparable and cheap.
#include <type_traits>
#include <typeinfo>

#include "engine/util/Ref.h"

namespace flx {

class FlxState;

class FlxStateClass {
public:
    using Factory = Ref<FlxState> (*)();

    FlxStateClass() = default;
    FlxStateClass(const std::type_info* type, Factory factory) : _type(type), _factory(factory) {}

    // The class of T: instances are made with no constructor arguments.
    // Naming a class also registers it, so forType can find it again.
    template <class T>
    static FlxStateClass of() {
        FlxStateClass c(&typeid(T), []() -> Ref<FlxState> { return Ref<FlxState>(new T()); });
        registerClass(c);
        return c;
    }

    // Registers T when it can be made with no arguments (a switch to a
    // state of T does this, so the state can be made again later).
    template <class T>
    static void noteType() {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) of<T>();
    }

    // The registered class of that dynamic type; empty when none is known.
    static FlxStateClass forType(const std::type_info& type);

    // A new instance, or null for the empty class.
    Ref<FlxState> create() const;
    const std::type_info* type() const { return _type; }
    explicit operator bool() const { return _factory != nullptr; }
    friend bool operator==(const FlxStateClass& a, const FlxStateClass& b) {
        return a._type == b._type || (a._type && b._type && *a._type == *b._type);
    }

private:
    static void registerClass(const FlxStateClass& c);

    const std::type_info* _type = nullptr;
    Factory _factory = nullptr;
};

}  // namespace flx
