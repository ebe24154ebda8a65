#pragma once
// The UI toolkit's static helpers: loading a layout document by id, and
// emptying lists with or without destroying what they hold.
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/ui/XmlElement.h"
#include "engine/util/Ref.h"

namespace flx {

class U {
public:
    U() = delete;

    // The first element of the text asset folder + id + "." + extension,
    // or empty when no such asset exists or it holds no element. A "raw:"
    // or "RAW:" prefix drops the folder. The id is only ever looked up in
    // the registered asset libraries, whose records cannot leave the asset
    // and mod folders. Text that does not parse throws FlxException with
    // the reader's message; the element check changes nothing (a parsed
    // document's first element is always an element).
    static XmlElement xml(const std::string& id, const std::string& extension = "xml", bool elementCheck = true,
                          const std::string& folder = "assets/xml/");

    // From the last element down: destroys it (destroyThing), then removes
    // it. The list ends empty; a null list is left alone.
    template <class T>
    static void clearArray(std::vector<T>* list) {
        if (!list) return;
        for (std::size_t i = list->size(); i-- > 0;) {
            destroyThing((*list)[i]);
            (*list)[i] = T{};
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    template <class T>
    static void clearArray(std::vector<T>& list) {
        clearArray(&list);
    }
    // The same without destroying anything.
    template <class T>
    static void clearArraySoft(std::vector<T>* list) {
        if (!list) return;
        for (std::size_t i = list->size(); i-- > 0;) {
            (*list)[i] = T{};
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    template <class T>
    static void clearArraySoft(std::vector<T>& list) {
        clearArraySoft(&list);
    }

    // A list is emptied with clearArray, an object with a destroy() has it
    // called, anything else (and null) is left alone.
    template <class T>
    static void destroyThing(T& thing) {
        if constexpr (IsVector<T>::value) {
            clearArray(&thing);
        } else if constexpr (IsVector<std::remove_pointer_t<T>>::value) {
            clearArray(thing);
        } else if constexpr (requires { thing->destroy(); }) {
            if (thing) thing->destroy();
        } else if constexpr (requires { thing.destroy(); }) {
            thing.destroy();
        }
    }

private:
    template <class V>
    struct IsVector : std::false_type {};
    template <class E, class A>
    struct IsVector<std::vector<E, A>> : std::true_type {};
};

}  // namespace flx
