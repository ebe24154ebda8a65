#pragma once
// "A class of FlxState": what the game object instantiates at start and at
// every reset. A plain function pointer keeps it comparable and cheap.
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
    template <class T>
    static FlxStateClass of() {
        return FlxStateClass(&typeid(T), []() -> Ref<FlxState> { return Ref<FlxState>(new T()); });
    }

    // A new instance, or null for the empty class.
    Ref<FlxState> create() const;
    const std::type_info* type() const { return _type; }
    explicit operator bool() const { return _factory != nullptr; }
    friend bool operator==(const FlxStateClass& a, const FlxStateClass& b) {
        return a._type == b._type || (a._type && b._type && *a._type == *b._type);
    }

private:
    const std::type_info* _type = nullptr;
    Factory _factory = nullptr;
};

}  // namespace flx
