#pragma once
// Events that carry none to four values. A listener is either a comparable
// delegate (a free function, or a method bound to an object: the same method
// on the same object is the same listener, however often the delegate is made
// again) or a callable without identity (a lambda), which gets a registration
// handle that removes it. std::function is never compared.
//
// Signals are reference-counted: a dispatch holds a reference to its signal
// until it returns, so a listener may drop the last reference to (or
// destroy) the signal that is calling it. A dispatch allocates nothing.
//
//   FlxSignal1<int> scored;
//   scored.add(this, &Hud::onScore);          // delegate: remove(this, &Hud::onScore)
//   FlxSignalHandle h = scored.add([&](int s) { total += s; });   // remove(h)
//   scored.dispatch(300);
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/util/Ref.h"

namespace flx {

class FlxBaseSignal;
template <class... Args>
class FlxSignalDelegate;

// Names one registration. Returned by every add/addOnce (for a delegate that
// is registered already, the handle of that registration); a default handle
// names none. Handles are unique across all signals of a run.
class FlxSignalHandle {
public:
    constexpr FlxSignalHandle() = default;
    explicit operator bool() const { return _id != 0; }
    friend bool operator==(FlxSignalHandle, FlxSignalHandle) = default;

private:
    friend class FlxBaseSignal;
    explicit constexpr FlxSignalHandle(std::uint64_t id) : _id(id) {}
    std::uint64_t _id = 0;
};

namespace signal_detail {

// Room for a member-function pointer (pointer and this-adjustment).
inline constexpr std::size_t kTargetSize = 2 * sizeof(void*);

// One per bound type; its address is part of a listener's identity.
struct Binding {
    // Compares two stored targets of this binding; null for callables, which
    // have no identity and are found by their handle only.
    bool (*sameTarget)(const unsigned char* a, const unsigned char* b);
    // Deletes a callable the registration owns; null when it owns nothing.
    void (*destroyObject)(void* object);
};

// A listener with its argument types erased, so that the bookkeeping is
// shared by every arity. Trivially copyable; ownership of a callable lies
// with the registration (FlxSignalHandler), never with a copy of this.
struct ErasedDelegate {
    void* object = nullptr;
    const Binding* binding = nullptr;
    void (*invoke)() = nullptr;  // the typed call; the dispatching signal casts it back
    unsigned char target[kTargetSize] = {};

    bool empty() const { return binding == nullptr; }
    bool sameListener(const ErasedDelegate& other) const {
        return binding != nullptr && binding == other.binding && object == other.object &&
               binding->sameTarget != nullptr && binding->sameTarget(target, other.target);
    }
};

template <class... Args>
using Invoke = void (*)(void* object, const unsigned char* target, Args&... args);

template <class Target>
struct TargetOps {
    static Target load(const unsigned char* bytes) {
        Target t{};
        std::memcpy(&t, bytes, sizeof t);
        return t;
    }
    static bool same(const unsigned char* a, const unsigned char* b) { return load(a) == load(b); }
};

template <class T, class Method>
struct MethodBinding {
    static constexpr Binding binding{&TargetOps<Method>::same, nullptr};
    template <class... Args>
    static void call(void* object, const unsigned char* target, Args&... args) {
        Method method = TargetOps<Method>::load(target);
        (static_cast<T*>(object)->*method)(args...);
    }
};

template <class Function>
struct FunctionBinding {
    static constexpr Binding binding{&TargetOps<Function>::same, nullptr};
    template <class... Args>
    static void call(void*, const unsigned char* target, Args&... args) {
        TargetOps<Function>::load(target)(args...);
    }
};

template <class F>
struct CallableBinding {
    static void destroy(void* object) { delete static_cast<F*>(object); }
    static constexpr Binding binding{nullptr, &destroy};
    template <class... Args>
    static void call(void* object, const unsigned char*, Args&... args) {
        (*static_cast<F*>(object))(args...);
    }
};

template <class B, class... Args>
void (*erasedCall())() {
    Invoke<Args...> typed = &B::template call<Args...>;
    return reinterpret_cast<void (*)()>(typed);
}

template <class... Args>
class TypedSignal;

}  // namespace signal_detail

// A comparable listener for a signal whose dispatch carries Args. Empty when
// made from a null function, a null object or a null method; empty
// listeners are ignored by add, addOnce, remove and has.
template <class... Args>
class FlxSignalDelegate {
public:
    FlxSignalDelegate() = default;

    template <class R, class... P>
        requires std::invocable<R (*)(P...), Args&...>
    FlxSignalDelegate(R (*function)(P...)) {
        if (function) store<signal_detail::FunctionBinding<R (*)(P...)>>(nullptr, function);
    }

    // Identity is the object pointer as given and the method: bind the same
    // object through the same pointer type to find the registration again.
    template <class T, class Method>
        requires std::is_member_function_pointer_v<Method> && std::invocable<Method, T*, Args&...>
    FlxSignalDelegate(T* object, Method method) {
        if (object && method) store<signal_detail::MethodBinding<T, Method>>(static_cast<void*>(object), method);
    }

    bool empty() const { return _d.empty(); }

    friend bool operator==(const FlxSignalDelegate& a, const FlxSignalDelegate& b) {
        if (a.empty() || b.empty()) return a.empty() == b.empty();
        return a._d.sameListener(b._d);
    }

private:
    template <class... A>
    friend class signal_detail::TypedSignal;

    template <class B, class Target>
    void store(void* object, Target target) {
        static_assert(sizeof(Target) <= signal_detail::kTargetSize, "listener target does not fit a delegate");
        static_assert(std::is_trivially_copyable_v<Target>);
        _d.object = object;
        _d.binding = &B::binding;
        _d.invoke = signal_detail::erasedCall<B, Args...>();
        std::memcpy(_d.target, &target, sizeof target);
    }

    signal_detail::ErasedDelegate _d;
};

// One registration. Owns the callable of a lambda registration.
class FlxSignalHandler {
public:
    FlxSignalHandler(const signal_detail::ErasedDelegate& listener, bool dispatchOnce, std::uint64_t id) noexcept
        : listener(listener), dispatchOnce(dispatchOnce), id(id) {}
    FlxSignalHandler(FlxSignalHandler&& other) noexcept;
    FlxSignalHandler& operator=(FlxSignalHandler&& other) noexcept;
    FlxSignalHandler(const FlxSignalHandler&) = delete;
    FlxSignalHandler& operator=(const FlxSignalHandler&) = delete;
    ~FlxSignalHandler();

    // Empties the listener (and frees an owned callable).
    void destroy() noexcept;

    signal_detail::ErasedDelegate listener;
    bool dispatchOnce = false;
    std::uint64_t id = 0;
    // A once-registration that has had its call in the running (outermost)
    // dispatch; a nested dispatch must not call it a second time.
    bool spent = false;
};

// The listener bookkeeping shared by every arity.
class FlxBaseSignal : public RefCounted {
public:
    FlxBaseSignal() = default;
    ~FlxBaseSignal() override;
    FlxBaseSignal(const FlxBaseSignal&) = delete;
    FlxBaseSignal& operator=(const FlxBaseSignal&) = delete;

    // During a dispatch the removal waits until the outermost dispatch ends;
    // the registration may still be called by the running dispatch.
    void remove(FlxSignalHandle handle);
    bool has(FlxSignalHandle handle) const;
    // Destroys every registration at once. Inside a dispatch no listener
    // after the calling one is called; the callables are freed when the
    // outermost dispatch ends, since one of them is running.
    void removeAll();
    // removeAll, then the lists' memory is released.
    void destroy();

protected:
    // The registration in force for the listener; fails when it exists with
    // the other dispatchOnce.
    FlxSignalHandle registerListener(const signal_detail::ErasedDelegate& listener, bool dispatchOnce);
    // Always a new registration; it owns the callable behind `listener`.
    FlxSignalHandle registerCallable(const signal_detail::ErasedDelegate& listener, bool dispatchOnce);
    FlxSignalHandler* getHandler(const signal_detail::ErasedDelegate& listener);
    const FlxSignalHandler* getHandler(const signal_detail::ErasedDelegate& listener) const;
    void removeListener(const signal_detail::ErasedDelegate& listener);
    void removeAt(std::size_t index);

    // Marks a dispatch. Removals wait until the outermost scope ends; the
    // end runs on unwinding too, so after a listener throws, remove and has
    // work at once. Holds a reference to a reference-counted signal, so the
    // signal outlives a listener that releases it.
    class DispatchScope {
    public:
        explicit DispatchScope(FlxBaseSignal& signal) noexcept
            : _signal(signal), _pin(signal.refCount() > 0 ? &signal : nullptr) {
            ++signal._dispatchDepth;
        }
        ~DispatchScope() { _signal.endDispatch(); }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        FlxBaseSignal& _signal;
        Ref<FlxBaseSignal> _pin;
    };

    // Registrations in the order they were made; a listener at most once.
    std::vector<FlxSignalHandler> handlers;
    // Registrations to remove when the outermost dispatch ends. Reused.
    std::vector<std::uint64_t> pendingRemove;
    int _dispatchDepth = 0;

private:
    void endDispatch() noexcept;
    void releaseRetired() noexcept;

    // Registrations dropped by removeAll during a dispatch, kept until it ends.
    std::vector<FlxSignalHandler> _retired;
};

namespace signal_detail {

template <class F, class... Args>
concept SignalCallable = std::invocable<std::decay_t<F>&, Args&...> &&
                         !std::is_pointer_v<std::decay_t<F>> &&
                         !std::is_convertible_v<F, FlxSignalDelegate<Args...>> &&
                         !std::same_as<std::decay_t<F>, FlxSignalHandle>;

// Registration and dispatch for the listener type void(Args...).
template <class... Args>
class TypedSignal : public FlxBaseSignal {
public:
    using Delegate = FlxSignalDelegate<Args...>;

    FlxSignalHandle add(const Delegate& listener) {
        return listener.empty() ? FlxSignalHandle() : registerListener(listener._d, false);
    }
    FlxSignalHandle addOnce(const Delegate& listener) {
        return listener.empty() ? FlxSignalHandle() : registerListener(listener._d, true);
    }
    template <class T, class Method>
        requires std::is_constructible_v<Delegate, T*, Method>
    FlxSignalHandle add(T* object, Method method) {
        return add(Delegate(object, method));
    }
    template <class T, class Method>
        requires std::is_constructible_v<Delegate, T*, Method>
    FlxSignalHandle addOnce(T* object, Method method) {
        return addOnce(Delegate(object, method));
    }
    // A lambda or other callable: a new registration each time, removed
    // through the returned handle. An empty std::function is ignored.
    template <class F>
        requires SignalCallable<F, Args...>
    FlxSignalHandle add(F&& callable) {
        return addCallable(std::forward<F>(callable), false);
    }
    template <class F>
        requires SignalCallable<F, Args...>
    FlxSignalHandle addOnce(F&& callable) {
        return addCallable(std::forward<F>(callable), true);
    }

    using FlxBaseSignal::has;
    using FlxBaseSignal::remove;
    void remove(const Delegate& listener) { removeListener(listener._d); }
    template <class T, class Method>
        requires std::is_constructible_v<Delegate, T*, Method>
    void remove(T* object, Method method) {
        remove(Delegate(object, method));
    }
    bool has(const Delegate& listener) const { return !listener.empty() && getHandler(listener._d) != nullptr; }
    template <class T, class Method>
        requires std::is_constructible_v<Delegate, T*, Method>
    bool has(T* object, Method method) const {
        return has(Delegate(object, method));
    }

    // Calls the listeners in registration order, walking the list by index
    // and re-reading its length, so a listener added meanwhile is called in
    // this dispatch too.
    void dispatch(Args... args) {
        DispatchScope scope(*this);
        for (std::size_t i = 0; i < handlers.size(); ++i) {
            FlxSignalHandler& handler = handlers[i];
            if (handler.spent || handler.listener.empty()) continue;
            // A copy: the call may grow `handlers` and move the registration.
            const ErasedDelegate listener = handler.listener;
            if (handler.dispatchOnce) {
                // Deferred (a dispatch is running), and queued before the call
                // so a listener that throws has still had its one call.
                handler.spent = true;
                pendingRemove.push_back(handler.id);
            }
            reinterpret_cast<Invoke<Args...>>(listener.invoke)(listener.object, listener.target, args...);
        }
    }

private:
    template <class F>
    FlxSignalHandle addCallable(F&& callable, bool dispatchOnce) {
        using Stored = std::decay_t<F>;
        if constexpr (std::is_constructible_v<bool, const Stored&>) {
            if (!static_cast<bool>(callable)) return FlxSignalHandle();
        }
        ErasedDelegate listener;
        listener.object = new Stored(std::forward<F>(callable));
        listener.binding = &CallableBinding<Stored>::binding;
        listener.invoke = erasedCall<CallableBinding<Stored>, Args...>();
        return registerCallable(listener, dispatchOnce);
    }
};

}  // namespace signal_detail

class FlxSignal0 : public signal_detail::TypedSignal<> {
public:
    void dispatch0() { dispatch(); }
};

template <class T1>
class FlxSignal1 : public signal_detail::TypedSignal<T1> {
public:
    void dispatch1(T1 value1) { this->dispatch(value1); }
};

template <class T1, class T2>
class FlxSignal2 : public signal_detail::TypedSignal<T1, T2> {
public:
    void dispatch2(T1 value1, T2 value2) { this->dispatch(value1, value2); }
};

template <class T1, class T2, class T3>
class FlxSignal3 : public signal_detail::TypedSignal<T1, T2, T3> {
public:
    void dispatch3(T1 value1, T2 value2, T3 value3) { this->dispatch(value1, value2, value3); }
};

template <class T1, class T2, class T3, class T4>
class FlxSignal4 : public signal_detail::TypedSignal<T1, T2, T3, T4> {
public:
    void dispatch4(T1 value1, T2 value2, T3 value3, T4 value4) { this->dispatch(value1, value2, value3, value4); }
};

namespace signal_detail {
template <class Listener>
struct SignalFor;
template <>
struct SignalFor<void()> {
    using type = FlxSignal0;
};
template <class T1>
struct SignalFor<void(T1)> {
    using type = FlxSignal1<T1>;
};
template <class T1, class T2>
struct SignalFor<void(T1, T2)> {
    using type = FlxSignal2<T1, T2>;
};
template <class T1, class T2, class T3>
struct SignalFor<void(T1, T2, T3)> {
    using type = FlxSignal3<T1, T2, T3>;
};
template <class T1, class T2, class T3, class T4>
struct SignalFor<void(T1, T2, T3, T4)> {
    using type = FlxSignal4<T1, T2, T3, T4>;
};
}  // namespace signal_detail

// A signal named by its listener type: FlxTypedSignal<void(FlxState*)> is
// FlxSignal1<FlxState*>.
template <class Listener>
using FlxTypedSignal = typename signal_detail::SignalFor<Listener>::type;

}  // namespace flx
