#pragma once
// Release helpers that hand back an empty reference of the argument's type,
// so an owner clears its field in the same statement:
//
//   shape = FlxDestroyUtil::destroy(shape);   // Ref<T> or raw pointer
//   point = FlxDestroyUtil::put(point);       // pooled point or rectangle
//
// They work on raw pointers (pooled values, which are not reference-counted)
// and on flx::Ref<T> (engine objects). An empty argument is ignored.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/util/Ref.h"

namespace flx {

namespace destroy_detail {
template <class P>
auto* raw(P* p) { return p; }
template <class T>
T* raw(const Ref<T>& p) { return p.get(); }

// The bitmap's size, whether the bitmap exposes it as fields or as getters.
template <class B>
double widthOf(const B& b) {
    if constexpr (requires { b.width(); }) return static_cast<double>(b.width());
    else return static_cast<double>(b.width);
}
template <class B>
double heightOf(const B& b) {
    if constexpr (requires { b.height(); }) return static_cast<double>(b.height());
    else return static_cast<double>(b.height);
}
}  // namespace destroy_detail

template <class T>
concept Destroyable = requires(T& t) { t.destroy(); };
template <class T>
concept Puttable = requires(T& t) { t.put(); };
template <class T>
concept Disposable = requires(T& t) { t.dispose(); };

class FlxDestroyUtil {
public:
    FlxDestroyUtil() = delete;

    template <Destroyable T>
    static T* destroy(T* object) {
        if (object) object->destroy();
        return nullptr;
    }
    template <Destroyable T>
    static Ref<T> destroy(const Ref<T>& object) {
        if (object) object->destroy();
        return Ref<T>();
    }

    // Destroys each present element from the front, re-reading the length
    // each time (a destroy may shrink the list), then empties the list,
    // which stays the same object. Each element is held by a copy while it
    // is destroyed, so a Ref element outlives its own removal.
    template <class E>
    static std::vector<E>* destroyArray(std::vector<E>* array) {
        if (array) destroyArray(*array);
        return nullptr;
    }
    template <class E>
    static void destroyArray(std::vector<E>& array) {
        for (std::size_t i = 0; i < array.size(); ++i) {
            E element = array[i];
            if (element) element->destroy();
        }
        array.clear();
    }

    template <Puttable T>
    static T* put(T* object) {
        if (object) object->put();
        return nullptr;
    }
    template <Puttable T>
    static Ref<T> put(const Ref<T>& object) {
        if (object) object->put();
        return Ref<T>();
    }

    template <class E>
    static std::vector<E>* putArray(std::vector<E>* array) {
        if (array) putArray(*array);
        return nullptr;
    }
    template <class E>
    static void putArray(std::vector<E>& array) {
        for (std::size_t i = 0; i < array.size(); ++i) {
            E element = array[i];
            if (element) element->put();
        }
        array.clear();
    }

    template <Disposable B>
    static B* dispose(B* bitmap) {
        if (bitmap) bitmap->dispose();
        return nullptr;
    }
    template <Disposable B>
    static Ref<B> dispose(const Ref<B>& bitmap) {
        if (bitmap) bitmap->dispose();
        return Ref<B>();
    }

    // Keeps a scratch bitmap only while its size still fits; a NaN size
    // never matches, so it disposes.
    template <Disposable B>
    static B* disposeIfNotEqual(B* bitmap, double width, double height) {
        if (!bitmap) return nullptr;
        if (fits(*bitmap, width, height)) return bitmap;
        bitmap->dispose();
        return nullptr;
    }
    template <Disposable B>
    static Ref<B> disposeIfNotEqual(const Ref<B>& bitmap, double width, double height) {
        if (!bitmap) return Ref<B>();
        if (fits(*bitmap, width, height)) return bitmap;
        bitmap->dispose();
        return Ref<B>();
    }

    // Removes the child only when the parent really holds it.
    template <class Parent, class Child>
    static Child removeChild(const Parent& parent, const Child& child) {
        auto* p = destroy_detail::raw(parent);
        auto* c = destroy_detail::raw(child);
        if (p && c && p->contains(c)) p->removeChild(c);
        return Child();
    }

private:
    template <class B>
    static bool fits(const B& bitmap, double width, double height) {
        return destroy_detail::widthOf(bitmap) == width && destroy_detail::heightOf(bitmap) == height;
    }
};

}  // namespace flx
