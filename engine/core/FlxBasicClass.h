#pragma once
// "A class of member", as recycle and the class filters of a group take it:
// the instance test, the exact type (a forced recycle compares classes, not
// kinds) and how to make one with no constructor arguments.
//
//   notes.recycle(classOf<Note>);          // reuse a dead Note or make one
//   notes.recycle(nullptr, makeNote);      // no class: any dead member
#include <type_traits>
#include <typeinfo>

#include "engine/core/FlxBasic.h"

namespace flx {

struct FlxBasicClass {
    const std::type_info* type;
    bool (*isInstance)(const FlxBasic* object);
    // Null when the class cannot be made without arguments (abstract, or
    // no default constructor): such a class can be reused but not created.
    Ref<FlxBasic> (*create)();

    template <class U>
    static const FlxBasicClass& of() {
        static_assert(std::is_base_of_v<FlxBasic, U>);
        static const FlxBasicClass c{&typeid(U),
                                     [](const FlxBasic* o) { return dynamic_cast<const U*>(o) != nullptr; },
                                     creator<U>()};
        return c;
    }

private:
    template <class U>
    static Ref<FlxBasic> (*creator())() {
        if constexpr (std::is_default_constructible_v<U> && !std::is_abstract_v<U>)
            return []() -> Ref<FlxBasic> { return Ref<FlxBasic>(new U()); };
        else
            return nullptr;
    }
};

// Names a class at the call site; a typed group checks at compile time that
// it is one of its member kind.
template <class U>
struct FlxClassTag {
    static_assert(std::is_base_of_v<FlxBasic, U>);
    using type = U;
    const FlxBasicClass& get() const { return FlxBasicClass::of<U>(); }
};

template <class U>
inline constexpr FlxClassTag<U> classOf{};

}  // namespace flx
