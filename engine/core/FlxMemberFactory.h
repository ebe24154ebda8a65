#pragma once
// "A function without arguments giving a new member", as recycle takes it.
// It refers to the caller's callable without copying it (nothing is
// allocated), so it is only valid for the call it is passed to; that is
// all recycle needs.
#include <concepts>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/FlxBasic.h"

namespace flx {

// The type-erased form the group's shared implementation calls.
class FlxBasicFactory {
public:
    explicit operator bool() const { return _call != nullptr; }
    Ref<FlxBasic> operator()() const { return _call ? _call(*this) : Ref<FlxBasic>(); }

protected:
    using Call = Ref<FlxBasic> (*)(const FlxBasicFactory& self);
    const void* _object = nullptr;
    void (*_function)() = nullptr;
    Call _call = nullptr;
};

// A factory of members of kind T: any callable whose result converts to
// Ref<T> (a lambda, a function, a function pointer, a std::function). An
// empty function pointer or std::function is no factory.
template <class T>
class FlxMemberFactory : public FlxBasicFactory {
public:
    FlxMemberFactory() = default;
    FlxMemberFactory(std::nullptr_t) {}

    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, FlxMemberFactory> &&
                 !std::same_as<std::remove_cvref_t<F>, std::nullptr_t> && std::invocable<F&> &&
                 std::convertible_to<std::invoke_result_t<F&>, Ref<T>>)
    FlxMemberFactory(F&& f) {  // NOLINT: converting by design
        using Plain = std::remove_reference_t<F>;
        if constexpr (std::is_function_v<Plain> || std::is_pointer_v<std::remove_cv_t<Plain>>) {
            using P = std::decay_t<F>;
            P p = f;
            if (!p) return;
            _function = reinterpret_cast<void (*)()>(p);
            _call = [](const FlxBasicFactory& self) -> Ref<FlxBasic> {
                return Ref<T>(reinterpret_cast<P>(static_cast<const FlxMemberFactory&>(self)._function)());
            };
        } else {
            if constexpr (std::is_constructible_v<bool, const Plain&> && !std::is_class_v<Plain>) {
                if (!static_cast<bool>(f)) return;
            } else if constexpr (requires(const Plain& g) { g == nullptr; }) {
                if (f == nullptr) return;  // an empty std::function
            }
            _object = std::addressof(f);
            _call = [](const FlxBasicFactory& self) -> Ref<FlxBasic> {
                Plain& g = *const_cast<Plain*>(static_cast<const Plain*>(static_cast<const FlxMemberFactory&>(self)._object));
                return Ref<T>(g());
            };
        }
    }
};

}  // namespace flx
