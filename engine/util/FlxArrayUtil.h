#pragma once
// In-place helpers on growable arrays. Each changes the vector it is given
// and returns it, so calls chain; none allocates except flatten2DArray and
// safePush on an absent array. Element equality is operator== (by value for
// numbers and text, by identity for pointers and references).
#include <algorithm>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <vector>

namespace flx {

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
}  // namespace detail

struct FlxArrayUtil {
    FlxArrayUtil() = delete;

    // Shrinks from the end; a negative or larger length changes nothing.
    template <class T>
    static std::vector<T>& setLength(std::vector<T>& array, int newLength) {
        if (newLength < 0 || static_cast<std::size_t>(newLength) >= array.size()) return array;
        while (array.size() > static_cast<std::size_t>(newLength)) array.pop_back();
        return array;
    }

    // Moves the last element into `index` and drops the last slot. An index
    // outside the array leaves it unchanged.
    template <class T>
    static std::vector<T>& swapAndPop(std::vector<T>& array, int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= array.size()) return array;
        std::size_t i = static_cast<std::size_t>(index);
        if (i != array.size() - 1) array[i] = std::move(array.back());
        array.pop_back();
        return array;
    }

    template <class T, class U>
    static std::vector<T>& fastSplice(std::vector<T>& array, const U& element) {
        auto it = std::find(array.begin(), array.end(), element);
        if (it == array.end()) return array;
        return swapAndPop(array, static_cast<int>(it - array.begin()));
    }

    // With recursive, removed elements that are arrays are cleared too.
    template <class T>
    static std::vector<T>* clearArray(std::vector<T>* array, bool recursive = false) {
        if (!array) return nullptr;
        while (!array->empty()) {
            if constexpr (detail::IsVector<T>::value) {
                T removed = std::move(array->back());
                array->pop_back();
                if (recursive) clearArray(&removed, true);
            } else if constexpr (std::is_pointer_v<T> && detail::IsVector<std::remove_pointer_t<T>>::value) {
                T removed = array->back();
                array->pop_back();
                if (recursive) clearArray(removed, true);
            } else {
                array->pop_back();
            }
        }
        return array;
    }
    template <class T>
    static std::vector<T>& clearArray(std::vector<T>& array, bool recursive = false) {
        return *clearArray(&array, recursive);
    }

    template <class T>
    static std::vector<T> flatten2DArray(const std::vector<std::vector<T>>& array) {
        std::size_t total = 0;
        for (const auto& inner : array) total += inner.size();
        std::vector<T> out;
        out.reserve(total);
        for (const auto& inner : array) out.insert(out.end(), inner.begin(), inner.end());
        return out;
    }

    template <class T, class U>
    static bool equals(const std::vector<T>* array1, const std::vector<U>* array2) {
        if (!array1 && !array2) return true;
        if (!array1 || !array2 || array1->size() != array2->size()) return false;
        for (std::size_t i = 0; i < array1->size(); ++i)
            if (!((*array1)[i] == (*array2)[i])) return false;
        return true;
    }
    template <class T, class U>
    static bool equals(const std::vector<T>& array1, const std::vector<U>& array2) {
        return equals(&array1, &array2);
    }

    template <class T, class U>
    static bool contains(const std::vector<T>& array, const U& element) {
        return std::find(array.begin(), array.end(), element) != array.end();
    }

    // Appends to `array`, creating it empty first when it is absent.
    template <class T>
    static std::vector<T>& safePush(std::optional<std::vector<T>>& array, T element) {
        if (!array) array.emplace();
        array->push_back(std::move(element));
        return *array;
    }
    template <class T>
    static std::vector<T>& safePush(std::vector<T>& array, T element) {
        array.push_back(std::move(element));
        return array;
    }

    template <class T>
    static std::optional<T> last(const std::vector<T>* array) {
        if (!array || array->empty()) return std::nullopt;
        return array->back();
    }
    template <class T>
    static std::optional<T> last(const std::vector<T>& array) {
        return last(&array);
    }
};

}  // namespace flx
