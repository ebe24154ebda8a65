#pragma once
// The UI toolkit's static helpers:
//   - the XML half: attribute readers (text, name, boolean, numbers,
//     colours, points, lists, image paths, blend modes), the value tests,
//     the build flags and typed comparisons behind a layout's conditions,
//     and loading, copying, printing and writing documents;
//   - asset paths (images, sounds, fonts), bitmap lookups and the scaled
//     copies of images and tile sheets kept in the bitmap cache;
//   - colour parsing and arithmetic, small geometry tests;
//   - text, key-name and list helpers.
// An attribute is *present* when the element has it, whatever its text (the
// empty text included). Malformed numbers never throw: integer readers give
// 0, number readers NaN. Patterns are compiled once for the whole run.
//
// Main thread only (the shared matrix and the font table are statics).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/graphics/FlxGraphicAsset.h"
#include "engine/ui/layout/XmlElement.h"
#include "engine/util/Dynamic.h"
#include "engine/util/FlxColor.h"
#include "engine/util/Ref.h"
#include "engine/util/Reflect.h"
#include "platform/display/BlendMode.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/display/BitmapData.h"

namespace flx {

class FlxBasic;
class FlxObject;
class FlxPoint;
class FlxSprite;
class FlxUISprite;
struct MaxMinSize;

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
    // xml of folder + "/" + id, or of the id alone for an empty folder.
    static XmlElement getXML(const std::string& id, const std::string& folder = "");
    // The text asset folder + id + "." + extension read as JSON; null when it
    // is missing or empty. Text that does not parse (or nests deeper than
    // 64 levels) throws FlxException with the reader's message.
    static Dynamic json(const std::string& id, const std::string& extension = "json",
                        const std::string& folder = "assets/json/");

    // Files on disk. A name is relative to the working directory (the data
    // root) and has no ".." component; an absolute name, a ".." anywhere, an
    // empty name or a NUL is refused with FlxException naming the file.
    //
    // The first element of the file; empty when it does not exist or holds
    // no element. Text that does not parse throws FlxException.
    static XmlElement readXml(const std::string& file);
    // The same element (an XmlElement is its own accessor).
    static XmlElement readAccess(const std::string& file) { return readXml(file); }
    // Writes the header "<?xml version="1.0" encoding="utf-8" ?>\n" (with
    // `header`), "<data>\n" (with `wrap`), the element printed compactly and
    // "</data>" (with `wrap`), nothing after. The text goes to a temporary
    // file in the same folder that then replaces the old file, so a failed
    // write (FlxException naming the file) leaves the old one as it was.
    static void writeXml(const XmlElement& data, const std::string& file, bool wrap = true, bool header = true);

    // A deep copy in a document of its own (empty for empty).
    static XmlElement copyXml(const XmlElement& data);
    static XmlElement copyAccess(const XmlElement& data) { return copyXml(data); }
    // Takes the element out of its parent and returns it, now the root of a
    // document of its own. The handle passed in must not be used afterwards
    // (its node is gone); an element that is already a document's root is
    // returned as it is.
    static XmlElement unparentXML(const XmlElement& data);
    static void disposeXML(const XmlElement&) {}
    // The element printed compactly and put one tag a line, each tab-indented
    // by its depth. Text between tags is dropped (debug output only).
    static std::string formatXml(const XmlElement& data);
    // The element as compact text (no added blanks or line breaks).
    static std::string printXml(const XmlElement& data);

    // ---- attribute readers ----
    static bool hasAttribute(const XmlElement& data, std::string_view att);
    // The text, lower-cased with `lowerCase`; absent gives `default_` as it is.
    static std::string xml_str(const XmlElement& data, std::string_view att, bool lowerCase = false,
                               const std::string& default_ = "");
    // The lower-cased "name" when present and not empty, else the
    // lower-cased "id", else empty.
    static std::string xml_name(const XmlElement& data);
    static bool xml_bool(const XmlElement& data, std::string_view att, bool default_ = false);
    // Present: the integer parse, 0 when it reads none.
    static int xml_i(const XmlElement& data, std::string_view att, int default_ = 0);
    // Present: the number parse, NaN when it reads none.
    static double xml_f(const XmlElement& data, std::string_view att, double default_ = 0);
    // The lower-cased text through FlxColor::fromString; the empty text (and
    // absence) give the default. Anything else throws FlxException
    // "U.parseHex() unable to parse hex String " + the lower-cased text.
    static std::optional<FlxColor> xml_color(const XmlElement& data, std::string_view att, bool cast = true,
                                             std::optional<FlxColor> default_ = std::nullopt);
    // The text split at every "," (not trimmed); the empty text gives the default.
    static std::optional<std::vector<std::string>> xml_strArray(
        const XmlElement& data, std::string_view att, bool lowerCase = true,
        std::optional<std::vector<std::string>> default_ = std::nullopt);
    // Each item read by the integer parse (0 for none) / the number parse
    // (NaN) / as a colour (throwing as xml_color); none for no items.
    static std::optional<std::vector<int>> xml_iArray(const XmlElement& data, std::string_view att);
    static std::optional<std::vector<double>> xml_fArray(const XmlElement& data, std::string_view att);
    // An empty item of a colour list is no colour.
    static std::optional<std::vector<std::optional<FlxColor>>> xml_colorArray(const XmlElement& data,
                                                                              std::string_view att, bool cast = true);
    // pointify of the text; absent gives `default_`. A new point is the caller's.
    static FlxPoint* xml_pt(const XmlElement& data, std::string_view att, FlxPoint* default_ = nullptr);
    // The image path (gfx) of the text; absent or empty gives empty.
    static std::string xml_gfx(const XmlElement& data, std::string_view att, bool test = true);
    static platform::BlendMode xml_blend(const XmlElement& data, std::string_view att);

    // ---- value helpers ----
    static bool boolify(std::string_view text);
    // "(10, 20)", "10x20", "10,20" and the like as a new pooled point (the
    // caller's to put back); null unless the text holds exactly two parts.
    static FlxPoint* pointify(const std::optional<std::string>& text);
    // The blend mode of that lower-cased name; anything else gives NORMAL.
    static platform::BlendMode blendModeFromString(const std::optional<std::string>& text);
    // Whether the whole text is a number: digits with an optional "-",
    // point and fraction ("-", "." and "-." pass; null and empty fail);
    // digits only; digits, a point and digits.
    static bool isStrNum(const std::optional<std::string>& text);
    static bool isStrInt(std::string_view text);
    static bool isStrFloat(std::string_view text);
    // "50%" as 0.5; NaN unless the text is an unsigned number and a final "%".
    static double perc_to_float(std::string_view text);

    // ---- conditions ----
    // One of this build's flags: "desktop", "lime_next", "next", "sys",
    // "windows", "cpp" (any case).
    static bool checkBuildFlag(std::string_view flag);
    // A typed comparison of two texts; `type` is "bool", "int", "float" or
    // "string" (exact case), the operator "==" when null. Anything the type
    // does not take gives false.
    static bool compareStringVars(const std::optional<std::string>& a, const std::optional<std::string>& b,
                                  const std::optional<std::string>& type,
                                  const std::optional<std::string>& op = std::string("=="));
    static bool test_int(int a, std::string_view op, int b);
    static bool test_float(double a, std::string_view op, int b);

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

    // ---- sounds, sprites, scaled images ----
    // "assets/sfx/" + id + ".ogg"; an id that begins with "RAW:" (this case
    // only) loses it and gets no folder.
    static std::string sfx(const std::string& id);
    static Ref<FlxSprite> fs(const FlxGraphicAsset& graphic);
    static Ref<FlxUISprite> fsx(const FlxGraphicAsset& graphic);
    // The one matrix the helpers share; set it to the identity before use.
    static platform::Matrix& getMatrix();
    // The bitmap-cache key of the image `src` names (through gfx) scaled by
    // `scale` on both axes (path + "_ScaleX" + the scale), built once; the
    // plain path (the source cached under it) when the scale is within 0.001
    // of 1; nullopt when there is no image. With `fromCache` the source is
    // the graphic cached under the path. `blackBacking` blends the colour of
    // partly transparent pixels towards black, keeping their alpha. A scale
    // of 0 or less throws FlxException once an image was found.
    static std::optional<std::string> loadMonoScaledImage(const std::string& src, double scale, bool smooth = true,
                                                          bool fromCache = false, bool blackBacking = false);
    // loadMonoScaledImage at the scale that gives the image this height (1
    // when there is no image).
    static std::optional<std::string> loadImageScaleToHeight(const std::string& src, double height,
                                                             bool smooth = true, bool fromCache = false);
    // A new bitmap of the tile sheet `file` with every tile scaled on its own
    // (no colour bleeds between tiles): tiles of scaledW x scaledH (-1:
    // scale times the tile side, whole; the drawing scale then follows the
    // whole height). A copy of the sheet at scale 1, null without one.
    static Ref<platform::BitmapData> scaleTileBmp(const std::string& file, double scale, int tileW, int tileH,
                                                  int scaledTileW = -1, int scaledTileH = -1, bool smooth = true);
    // scaleTileBmp cached under file + "_x" + the scale (once per key).
    static std::string scaleAndStoreTileset(const std::string& file, double scale, int tileW, int tileH,
                                            int scaledTileW = -1, int scaledTileH = -1, bool smooth = true);
    // One value per pixel, rows from the top: 1 where the RGB (alpha
    // ignored) equals `color`, else 0; as text, ", " between values and
    // "\n" between rows.
    static std::vector<int> bmpToArrayIntLayer(std::uint32_t color, const platform::BitmapData& bmp);
    static std::string bmpToCSVLayer(std::uint32_t color, const platform::BitmapData& bmp);
    // A text button's label text; for another toolkit button whose label is
    // a sprite group, the group's first text. Anything else is left alone.
    static void setButtonLabel(FlxBasic* button, const std::string& text);

    // ---- fonts ----
    // "assets/fonts/" + id + the style's suffix ("b" bold, "z" bold italic,
    // "i" italic, none for anything else); an id already under
    // "assets/fonts/" keeps its folder. No extension.
    static std::string fontStr(const std::string& id, const std::string& style = "");
    static std::string _font(const std::string& id, const std::string& style = "") { return fontStr(id, style); }
    // fontStr with the extension, registered with FontFixer; when that is
    // no font asset and the extension is ".ttf", the ".otf" path when that
    // is one. Never fails.
    static std::string font(const std::string& id, const std::string& style = "",
                            const std::string& extension = ".ttf");

    // ---- colours ----
    // FlxColor::fromString of the text; no colour throws FlxException
    // "U.parseHex() unable to parse hex String " + the text, or with `safe`
    // gives the default.
    static FlxColor parseHex(const std::string& str, bool cast = false, bool safe = false, FlxColor default_ = 0);
    // Plain hexadecimal digits (no prefix, no sign) in 32-bit arithmetic:
    // "FFFFFFFF" is -1, "" is 0. Any other character throws FlxException
    // "U.hexChar2dec() illegal char(<c>)".
    static std::int32_t hex2dec(std::string_view str);
    static int hexChar2dec(std::string_view hexChar);
    static std::vector<int> hex2rgb(std::uint32_t color);
    static std::int32_t rgb2hex(int red, int green, int blue);
    // The channels blended by `amount` (clamped to 0..1), cut toward zero;
    // alpha 0.
    static std::uint32_t interpolate(std::uint32_t color1, std::uint32_t color2, double amount);

    // ---- geometry ----
    // Whether the boxes overlap or touch.
    static bool aabb_test(const FlxObject& a, const FlxObject& b);
    // The same with each box grown about its centre by its factor.
    static bool aabb_test_mult(const FlxObject& a, const FlxObject& b, double multA = 1, double multB = 1);
    static bool circle_test(double x1, double y1, double r1, double x2, double y2, double r2);
    static bool point_circle_test(double x, double y, double cx, double cy, double r);
    // Centres b on a, through the position setters.
    static void center(const FlxObject& a, FlxObject& b, bool centerX = true, bool centerY = true);
    // A pooled point of the signs of a - b on each axis (-1 or 1; 0 where
    // the coordinates are equal). The caller's.
    static FlxPoint* obj_direction(const FlxObject& a, const FlxObject& b);
    // Every whole (x, y) from (x0, y0) to (x1, y1), rows outer; the points
    // are pooled and the caller's.
    static std::vector<FlxPoint*> getLocList(int x0, int y0, int x1, int y1);
    // The point's x and y (a width and a height) raised to the minimums,
    // then lowered to the maximums (a maximum below its minimum wins).
    static platform::Point& conformToBounds(platform::Point& point, const MaxMinSize* bounds);

    // ---- text ----
    static std::string FU(const std::string& str);
    static std::string FUL(const std::string& str);
    static std::string FU_(const std::string& str);
    // "fu", "fu_", "l", "u" (exact case); anything else leaves the text.
    static std::string strCase(const std::string& str, const std::optional<std::string>& code);
    // `pad` repeated (digits - the number's digit count) times, then the
    // number; 0 has one digit, a negative number none.
    static std::string padDigits(double number, int digits, const std::string& pad = "0");
    // Compass text of a direction pair (-1, 0 or 1 each).
    static std::string dirStr(int xDir, int yDir);
    static std::string endline() { return "\r\n"; }
    static std::string slash() { return "\\"; }
    static std::string fixSlash(const std::string& str);
    // A property by name: null for a null object, else its value, or the
    // default when it has none.
    static PropValue field(const ObjectRef& object, std::string_view name, const PropValue& default_ = {});
    // "1,3-5,9" as [1, 3, 4, 5, 9]: single items by the integer parse (0
    // for none), ranges "a-b" with 0 <= a <= b; anything else adds nothing.
    static std::vector<int> intStr_to_arr(const std::string& str);
    // The same as texts ("null" for a single item that reads no integer).
    static std::vector<std::string> intStr_to_arrStr(const std::string& str);
    // Each character of each line as one digit (0 for others), flat.
    static std::vector<int> splitBitString(const std::string& str);
    // (columns, lines) of a bit text of two lines or more; (0, 0) for one.
    static platform::Point bitStringDimensions(const std::string& str);
    // The engine key name of a short key text and back (upper-cased first;
    // a text not in the table comes back upper-cased).
    static std::string getFlxKeyTextFromShortText(const std::string& str);
    static std::string getShortTextFromFlxKeyText(const std::string& str);

    // ---- lists ----
    // Copies of a list holding the same elements (values, so a copy never
    // shares storage with the original); none stays none.
    template <class T>
    static std::optional<std::vector<T>> copy_shallow_arr(const std::optional<std::vector<T>>& list) {
        return list;
    }
    static std::optional<std::vector<int>> copy_shallow_arr_i(const std::optional<std::vector<int>>& list) {
        return list;
    }
    static std::optional<std::vector<std::string>> copy_shallow_arr_str(
        const std::optional<std::vector<std::string>>& list) {
        return list;
    }
    // A null inner list is copied as a null in the same place.
    static std::optional<std::vector<std::optional<std::vector<int>>>> copy_arr_arr_i(
        const std::optional<std::vector<std::optional<std::vector<int>>>>& list) {
        return list;
    }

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
