#pragma once
// Static text helpers: time, money and byte formatting, list and map text,
// URL host/domain, digit filtering, number-list parsing, CSV grids and the
// debug text every engine object's toString() returns.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "engine/util/FlxColor.h"
#include "engine/util/NumberText.h"

namespace platform {
class BitmapData;
}

namespace flx {

class FlxGraphicAsset;
struct FlxBitmapClass;

// One label/value entry of a debug text. The value is a number, text, bool
// or nothing; an object is passed as its own toString() text. Pairs are
// plain values here: they live on the caller's stack for one expression, so
// no pool is needed to keep toString() from allocating more than its text.
class LabelValuePair {
public:
    using Value = std::variant<std::nullptr_t, double, std::string, bool>;

    std::string label;
    Value value = nullptr;

    LabelValuePair() = default;
    LabelValuePair(std::string l, std::nullptr_t) : label(std::move(l)), value(nullptr) {}
    LabelValuePair(std::string l, bool v) : label(std::move(l)), value(v) {}
    template <class T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    LabelValuePair(std::string l, T v) : label(std::move(l)), value(static_cast<double>(v)) {}
    LabelValuePair(std::string l, const char* v)
        : label(std::move(l)), value(v ? Value(std::string(v)) : Value(nullptr)) {}
    LabelValuePair(std::string l, std::string v) : label(std::move(l)), value(std::move(v)) {}
    LabelValuePair(std::string l, std::string_view v) : label(std::move(l)), value(std::string(v)) {}

    // A pair for one getDebugString call.
    template <class V>
    static LabelValuePair weak(std::string l, V&& v) {
        return LabelValuePair(std::move(l), std::forward<V>(v));
    }

    // Sets both fields and returns the pair itself.
    template <class V>
    LabelValuePair& create(std::string l, V&& v) {
        *this = LabelValuePair(std::move(l), std::forward<V>(v));
        return *this;
    }

    void destroy() {
        label.clear();
        value = nullptr;
    }
    // There is no pool to return to; handing a pair back just empties it.
    void put() { destroy(); }
};

class FlxStringUtil {
public:
    FlxStringUtil() = delete;

    static std::string formatTicks(int64_t startTicks, int64_t endTicks);
    static std::string formatTime(double seconds, bool showMS = false);
    // The elements' text joined by ", "; empty for an absent or empty list.
    template <class T>
    static std::string formatArray(const std::vector<T>* list) {
        std::string out;
        if (!list) return out;
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (i) out += ", ";
            out += valueToText((*list)[i]);
        }
        return out;
    }
    template <class T>
    static std::string formatArray(const std::vector<T>& list) { return formatArray(&list); }

    // The keys joined by ", " in the map's own iteration order.
    template <class Map>
    static std::string formatStringMap(const Map& map) {
        std::string out;
        bool first = true;
        for (const auto& entry : map) {
            if (!first) out += ", ";
            first = false;
            out += entry.first;
        }
        return out;
    }
    static std::string formatMoney(double amount, bool showDecimal = true, bool englishStyle = true);
    static std::string formatBytes(double bytes, int precision = 2);
    // Absent in, absent out.
    static std::optional<std::string> formatPackage(const std::optional<std::string>& name,
                                                    bool simple = false);

    // The dotted name of T (an object's class or an enumeration), e.g.
    // "flx.FlxStringUtil", or "FlxStringUtil" when simple.
    template <class T>
    static std::string getClassName(bool simple = false) {
        return *formatPackage(typeName(typeid(T)), simple);
    }
    template <class T>
    static std::string getClassName(const T& object, bool simple = false) {
        return *formatPackage(typeName(typeid(object)), simple);
    }
    template <class E>
        requires std::is_enum_v<E>
    static std::string getEnumName(E, bool simple = false) {
        return getClassName<E>(simple);
    }
    template <class A, class B>
    static bool sameClassName(const A& a, const B& b, bool simple = true) {
        return getClassName(a, simple) == getClassName(b, simple);
    }

    static std::string getHost(std::string_view url);
    static std::string getDomain(std::string_view url);

    static std::string htmlFormat(std::string_view text, int size = 12, std::string_view color = "FFFFFF",
                                  bool bold = false, bool italic = false, bool underlined = false);

    static std::string filterDigits(std::string_view text);
    static bool contains(std::string_view text, std::string_view part);
    static std::string remove(std::string_view text, std::string_view part);
    static std::string insert(std::string_view text, int position, std::string_view insertion);
    static bool isNullOrEmpty(const std::string* text);
    static bool isNullOrEmpty(const std::optional<std::string>& text);
    static std::vector<std::string>& sortAlphabetically(std::vector<std::string>& list);

    static std::optional<std::vector<int>> toIntArray(const std::optional<std::string>& text);
    static std::optional<std::vector<double>> toFloatArray(const std::optional<std::string>& text);

    static std::string arrayToCSV(const std::vector<int>& data, int width, bool invert = false);
    // One cell per pixel, rows as arrayToCSV writes them: 1 for a black
    // pixel (alpha ignored), else 0; with invert the other way round; with a
    // colour map the pixel's position in it (-1 when absent), after every
    // entry of the map was cut to its 24 colour bits in place. A scale of 2
    // or more repeats each pixel scale × scale times; a scaled side above
    // platform::BitmapData::kMaxSide throws FlxException. Load time only: it
    // reads pixels one by one.
    static std::string bitmapToCSV(const platform::BitmapData& bitmap, bool invert = false, int scale = 1,
                                   std::vector<FlxColor>* colorMap = nullptr);
    // bitmapToCSV of the image's bitmap: an asset id, a bitmap or a graphic,
    // or an instance of a bitmap class. No bitmap gives empty text (a
    // missing asset id has its "asset not found" line already).
    static std::string imageToCSV(const FlxGraphicAsset& image, bool invert = false, int scale = 1,
                                  std::vector<FlxColor>* colorMap = nullptr);
    static std::string imageToCSV(const FlxBitmapClass& imageClass, bool invert = false, int scale = 1,
                                  std::vector<FlxColor>* colorMap = nullptr);

    // "(" label ": " value " | " ... ")"; numbers rounded to the debugger's
    // precision. An empty list gives ")".
    static std::string getDebugString(std::initializer_list<LabelValuePair> pairs);
    static std::string getDebugString(const std::vector<LabelValuePair>& pairs);

    // Text of one value as the rest of the engine writes it.
    static std::string valueToText(const LabelValuePair::Value& value);
    static std::string valueToText(const std::string& s) { return s; }
    static std::string valueToText(const char* s) { return s ? std::string(s) : std::string("null"); }
    static std::string valueToText(bool b) { return b ? "true" : "false"; }
    template <class T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    static std::string valueToText(T v) {
        return numberToText(static_cast<double>(v));
    }

private:
    static std::string typeName(const std::type_info& type);
    static std::string debugString(const LabelValuePair* first, std::size_t count);
};

}  // namespace flx
