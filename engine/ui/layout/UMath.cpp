// Colour parsing and arithmetic, and the small geometry helpers.
#include <cmath>

#include "engine/core/FlxObject.h"
#include "engine/graphics/FlxNumberReading.h"
#include "engine/math/FlxPoint.h"
#include "engine/ui/layout/MaxMinSize.h"
#include "engine/ui/layout/U.h"
#include "engine/util/FlxException.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

// The parsing is done by FlxColor::fromString. For text it cannot read, safe decides the outcome:
// the default colour when set, otherwise an exception that quotes the text.
FlxColor U::parseHex(const std::string& str, bool /*cast*/, bool safe, FlxColor default_) {
    if (const std::optional<FlxColor> c = FlxColor::fromString(str)) return *c;
    if (safe) return default_;
    throw FlxException("U.parseHex() unable to parse hex String " + str);
}

// Takes one hex digit in either case; apart from the two-character "10" below, anything else
// throws, including an empty string.
int U::hexChar2dec(std::string_view hexChar) {
    if (hexChar.size() == 1) {
        const char c = hexChar[0];
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    }
    // "10" reads as ten through the integer parse, as a digit would.
    if (hexChar == "10") return 10;
    throw FlxException("U.hexChar2dec() illegal char(" + std::string(hexChar) + ")");
}

// Works from the last digit to the first, with the place value growing by 16: "1F" is 15 * 1 + 1 *
// 16 = 31. Unsigned arithmetic lets eight digits wrap into the signed result, so "FFFFFFFF" is -1.
// From the ninth digit on, the place value has wrapped to 0 and adds nothing, though the digit
// must still be valid. Empty text gives 0.
std::int32_t U::hex2dec(std::string_view str) {
    std::uint32_t value = 0;
    std::uint32_t place = 1;
    for (std::size_t i = str.size(); i-- > 0;) {
        value += static_cast<std::uint32_t>(hexChar2dec(str.substr(i, 1))) * place;
        place *= 16;
    }
    return static_cast<std::int32_t>(value);
}

// The top byte is left out: 0xFF336699 gives 51, 102, 153.
std::vector<int> U::hex2rgb(std::uint32_t color) {
    return {static_cast<int>((color >> 16) & 255), static_cast<int>((color >> 8) & 255),
            static_cast<int>(color & 255)};
}

// Expects channels from 0 to 255. Nothing is masked, so a larger value would run into the bits of
// its neighbour.
std::int32_t U::rgb2hex(int red, int green, int blue) {
    const std::uint32_t v = (static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8) |
                            static_cast<std::uint32_t>(blue);
    return static_cast<std::int32_t>(v);
}

// Mixes each channel separately, so 0 and 200 at 0.5 give 100. The result holds no alpha; its top
// byte is 0.
std::uint32_t U::interpolate(std::uint32_t color1, std::uint32_t color2, double amount) {
    // The negated test turns NaN into 0 along with negative amounts, so the blend stays between
    // the two colours.
    if (!(amount > 0)) amount = 0;
    if (amount > 1) amount = 1;
    auto channel = [&](int shift) {
        const double a = (color1 >> shift) & 255;
        const double b = (color2 >> shift) & 255;
        return static_cast<std::uint32_t>(saturatingToInt32(a * (1 - amount) + b * amount)) & 255;
    };
    return (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// Compares the distance between doubled centres with the sum of the sizes, which avoids halving.
// Touching edges count as overlap: boxes of width 10 at x 0 and 10 give |10 - 30| = 20, which is
// not more than 10 + 10.
bool U::aabb_test(const FlxObject& a, const FlxObject& b) {
    return std::fabs((2 * a.x + a.width) - (2 * b.x + b.width)) <= a.width + b.width &&
           std::fabs((2 * a.y + a.height) - (2 * b.y + b.height)) <= a.height + b.height;
}

bool U::aabb_test_mult(const FlxObject& a, const FlxObject& b, double multA, double multB) {
    // A box grown about its centre keeps 2x + w.
    const double aw = a.width * multA, ah = a.height * multA;
    const double bw = b.width * multB, bh = b.height * multB;
    return std::fabs((2 * a.x + a.width) - (2 * b.x + b.width)) <= aw + bw &&
           std::fabs((2 * a.y + a.height) - (2 * b.y + b.height)) <= ah + bh;
}

bool U::circle_test(double x1, double y1, double r1, double x2, double y2, double r2) {
    const double dx = x1 - x2, dy = y1 - y2;
    return r1 * r1 + r2 * r2 >= dx * dx + dy * dy;
}

// Compares squares to save a square root; a point exactly on the rim counts as inside.
bool U::point_circle_test(double x, double y, double cx, double cy, double r) {
    const double dx = x - cx, dy = y - cy;
    return r * r >= dx * dx + dy * dy;
}

// Only b moves, and each axis can be left alone. With a at 100 and 50 wide, a b 20 wide goes to
// 100 + 30 * 0.5 = 115.
void U::center(const FlxObject& a, FlxObject& b, bool centerX, bool centerY) {
    if (centerX) b.set_x(a.x + (a.width - b.width) * 0.5);
    if (centerY) b.set_y(a.y + (a.height - b.height) * 0.5);
}

// Dividing a difference by its own size leaves its sign. The direction points from b toward a:
// with a at x 10 and b at x 30, the result is -1.
FlxPoint* U::obj_direction(const FlxObject& a, const FlxObject& b) {
    // Equal coordinates divide 0 by 0: that axis has no direction, 0.
    const double dx = a.x - b.x, dy = a.y - b.y;
    return FlxPoint::get(saturatingToInt32(dx / std::fabs(dx)), saturatingToInt32(dy / std::fabs(dy)));
}

// Both corners are included and points come row by row, so 0,0 to 1,1 gives four points. A second
// corner below the first on either axis gives an empty list. The wide counters let the loops end
// even when a bound is the largest int.
std::vector<FlxPoint*> U::getLocList(int x0, int y0, int x1, int y1) {
    std::vector<FlxPoint*> list;
    for (long long y = y0; y <= y1; ++y)
        for (long long x = x0; x <= x1; ++x) list.push_back(FlxPoint::get(static_cast<double>(x), static_cast<double>(y)));
    return list;
}

// Changes the given point and returns that same point. Limits that are not set are skipped. The
// maximum is applied last and so wins over a conflicting minimum: with a minimum of 50 and a
// maximum of 30, the result is 30.
platform::Point& U::conformToBounds(platform::Point& point, const MaxMinSize* bounds) {
    if (!bounds) return point;
    if (bounds->min_width && point.x < *bounds->min_width) point.x = *bounds->min_width;
    if (bounds->min_height && point.y < *bounds->min_height) point.y = *bounds->min_height;
    if (bounds->max_width && point.x > *bounds->max_width) point.x = *bounds->max_width;
    if (bounds->max_height && point.y > *bounds->max_height) point.y = *bounds->max_height;
    return point;
}

}  // namespace flx
