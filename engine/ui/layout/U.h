#pragma once
// The UI toolkit's static helpers: loading a layout document by id, the
// image-path rule and the bitmap lookups the widgets share, the ratio rule
// of resizable widgets, and emptying lists with or without destroying what
// they hold.
#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/graphics/FlxGraphicAsset.h"
#include "engine/ui/layout/XmlElement.h"
#include "engine/util/Ref.h"
#include "platform/display/BitmapData.h"

namespace flx {

class FlxPoint;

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

    // The image asset path of a short id: "assets/gfx/" + id + ".png" (or
    // ".jpg" when the id names one), an existing extension cut first; a
    // "raw:"/"RAW:" prefix drops the folder, an id already under
    // "assets/gfx/" keeps its path. Nothing is lower-cased here.
    static std::string get_gfx(const std::string& str);
    // The id lower-cased, prefixed by the folders up to the first empty
    // one, every "-" made "_" (unless it is a "raw:" id), then get_gfx.
    static std::string gfx(const std::string& id, const std::string& dir1 = "", const std::string& dir2 = "",
                           const std::string& dir3 = "", const std::string& dir4 = "", bool dontStrip = false);
    // A bitmap as it is; for a key (or a graphic's key) the bitmap of the
    // graphic cached under it, else the asset library's image, not cached.
    // Null when there is none (an image that does not decode is named on
    // stderr and counts as none).
    static Ref<platform::BitmapData> getBmp(const FlxGraphicAsset& source);
    // The bitmap-cache key of the image `src` names (through gfx) scaled to
    // W x H (a negative side: the image's own), built and cached once per
    // whole-number size; the image's own path when the size is within 0.01
    // of the image's; nullopt when the image cannot be loaded.
    static std::optional<std::string> loadScaledImage(const std::string& src, double W, double H, bool smooth = true);
    // (w, h) adjusted to keep `ratio` (width over height) when it is above 0
    // and the pair is off by more than 0.0001: axis 1 derives the height
    // (w / ratio), any other axis the width (h * ratio). Then each side whose
    // whole part is below 1 becomes 1. Returns `point`, or a new pooled point
    // (the caller's) when none is given.
    static FlxPoint* applyResize(double ratio, int axis, double w, double h, FlxPoint* point = nullptr);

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
