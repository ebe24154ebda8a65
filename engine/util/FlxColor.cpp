/*
 * Converts a packed 32-bit colour to and from RGB fractions, CMYK, HSB, HSL and text, and derives
 * new colours from it. The four 8-bit channels are the only state; hue, saturation, black and the
 * rest are computed from them on request. Setting one such property reads the others back,
 * rebuilds the colour and stores rounded channels, so repeated edits can drift slightly. Both hue
 * models end in setHSChromaMatch, which goes on to setRGBFloat, where fractions are rounded and
 * bounded. The static makers start from a default colour and run the matching setter on it.
 */
#include "engine/util/FlxColor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/math/FlxMath.h"
#include "engine/util/FlxRegex.h"
#include "engine/util/NumberText.h"

namespace flx {

namespace {

// round(fraction * 255) = floor(x + 0.5), bounded; NaN ends as 0.
int fractionToChannel(double fraction) {
    // The range is tested while the value is still a double, because casting an infinite or huge
    // value to int is undefined. 0.5 gives 127.5 + 0.5 = 128.
    double v = std::floor(fraction * 255 + 0.5);
    if (std::isnan(v)) return 0;
    if (v <= 0) return 0;
    if (v >= 255) return 255;
    return static_cast<int>(v);
}

// Truncation toward zero, bounded to a channel; NaN ends as 0.
int truncToChannel(double v) {
    if (std::isnan(v) || v <= 0) return 0;
    if (v >= 255) return 255;
    return static_cast<int>(v);
}

// Both ends belong to the range, so 380 becomes 20 and -10 becomes 350.
int wrapHue(int32_t value) { return FlxMath::wrap(value, 0, 359); }

// Codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return.
bool isBlank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Built on the first call and then shared. Keys are upper case, which is why fromString raises its
// text before searching.
const std::map<std::string, FlxColor>& FlxColor::colorLookup() {
    static const std::map<std::string, FlxColor> lookup = {
        {"TRANSPARENT", TRANSPARENT}, {"WHITE", WHITE},   {"GRAY", GRAY},   {"BLACK", BLACK},
        {"GREEN", GREEN},             {"LIME", LIME},     {"YELLOW", YELLOW}, {"ORANGE", ORANGE},
        {"RED", RED},                 {"PURPLE", PURPLE}, {"BLUE", BLUE},   {"BROWN", BROWN},
        {"PINK", PINK},               {"MAGENTA", MAGENTA}, {"CYAN", CYAN},
    };
    return lookup;
}

FlxColor FlxColor::fromRGBFloat(double red, double green, double blue, double alpha) {
    FlxColor c;
    c.setRGBFloat(red, green, blue, alpha);
    return c;
}

FlxColor FlxColor::fromCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
    FlxColor c;
    c.setCMYK(cyan, magenta, yellow, black, alpha);
    return c;
}

// The hue can be rejected in setHSChromaMatch, and the result is then the default colour.
FlxColor FlxColor::fromHSB(double hue, double saturation, double brightness, double alpha) {
    FlxColor c;
    c.setHSB(hue, saturation, brightness, alpha);
    return c;
}

FlxColor FlxColor::fromHSL(double hue, double saturation, double lightness, double alpha) {
    FlxColor c;
    c.setHSL(hue, saturation, lightness, alpha);
    return c;
}

// Surrounding blanks are dropped, then the hex forms are tried, then the colour names. Letter case
// makes no difference to either; anything else gives nullopt.
std::optional<FlxColor> FlxColor::fromString(std::string_view text) {
    // Three or four pairs of digits after 0x or #, so 6 or 8 digits; the anchors rule out
    // leftovers. Group 2 is the whole run of digits.
    static const FlxRegex COLOR_REGEX("^(0x|#)(([A-F0-9]{2}){3,4})$", FlxRegex::IgnoreCase);

    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

    if (auto m = COLOR_REGEX.match(text)) {
        std::string_view digits = m->group(2);
        uint32_t v = 0;
        for (char d : digits) {
            char u = upperAscii(d);
            // Eight digits fill the 32 bits exactly, so the sum cannot overflow. With eight, the
            // first pair is the alpha.
            v = v * 16 + static_cast<uint32_t>(u <= '9' ? u - '0' : u - 'A' + 10);
        }
        FlxColor c(v);
        // Six digits leave the top byte 0, which would be fully transparent: "#FF8000" becomes
        // 0xFFFF8000.
        if (digits.size() == 6) c.set_alpha(255);
        return c;
    }

    std::string upper(text);
    for (char& ch : upper) ch = upperAscii(ch);
    auto it = colorLookup().find(upper);
    if (it != colorLookup().end()) return it->second;
    return std::nullopt;
}

// Returns the value as given, not as stored: after setting 0.5 the channel is 128 and reads back
// as about 0.502. The other three fraction setters do the same.
double FlxColor::set_redFloat(double v) {
    set_red(fractionToChannel(v));
    return v;
}
double FlxColor::set_greenFloat(double v) {
    set_green(fractionToChannel(v));
    return v;
}
double FlxColor::set_blueFloat(double v) {
    set_blue(fractionToChannel(v));
    return v;
}
double FlxColor::set_alphaFloat(double v) {
    set_alpha(fractionToChannel(v));
    return v;
}

double FlxColor::maxColor() const { return std::max({get_redFloat(), get_greenFloat(), get_blueFloat()}); }
double FlxColor::minColor() const { return std::min({get_redFloat(), get_greenFloat(), get_blueFloat()}); }

// The brightest channel decides how much black there is, so black and brightness add up to 1.
double FlxColor::get_black() const { return 1 - maxColor(); }
// Since 1 - black is the largest channel, this is (max - red) / max. For pure black that is 0 / 0,
// hence NaN, which fractionToChannel later turns into 0. Magenta and yellow work alike.
double FlxColor::get_cyan() const { return (1 - get_redFloat() - get_black()) / get_brightness(); }
double FlxColor::get_magenta() const { return (1 - get_greenFloat() - get_black()) / get_brightness(); }
double FlxColor::get_yellow() const { return (1 - get_blueFloat() - get_black()) / get_brightness(); }

// The other three inks and the alpha are read from the current channels before any of them is
// overwritten.
double FlxColor::set_cyan(double v) {
    setCMYK(v, get_magenta(), get_yellow(), get_black(), get_alphaFloat());
    return v;
}
double FlxColor::set_magenta(double v) {
    setCMYK(get_cyan(), v, get_yellow(), get_black(), get_alphaFloat());
    return v;
}
double FlxColor::set_yellow(double v) {
    setCMYK(get_cyan(), get_magenta(), v, get_black(), get_alphaFloat());
    return v;
}
double FlxColor::set_black(double v) {
    setCMYK(get_cyan(), get_magenta(), get_yellow(), v, get_alphaFloat());
    return v;
}

double FlxColor::get_hue() const {
    double r = get_redFloat(), g = get_greenFloat(), b = get_blueFloat();
    // Projects the colour onto a plane where red points to 0, green to 120 and blue to 240
    // degrees; the constant is the square root of 3. Pure green gives atan2(1.73, -1), which is
    // 120 degrees.
    double hueRad = std::atan2(1.7320508075688772 * (g - b), 2 * r - g - b);
    // Greys have no direction and come out as hue 0, the same as pure red.
    if (hueRad == 0) return 0;
    double hue = (180 / std::numbers::pi) * hueRad;
    // atan2 gives -180 to 180 degrees, so blue arrives as -120 and becomes 240.
    return hue < 0 ? hue + 360 : hue;
}

double FlxColor::get_brightness() const { return maxColor(); }
// The spread of the channels relative to the brightest, as HSB defines it. Black gives 0 / 0, so
// NaN.
double FlxColor::get_saturation() const { return (maxColor() - minColor()) / get_brightness(); }
double FlxColor::get_lightness() const { return (maxColor() + minColor()) * 0.5; }

// A grey has saturation 0, so a new hue leaves it grey, and the hue then reads back as 0.
double FlxColor::set_hue(double v) {
    setHSB(v, get_saturation(), get_brightness(), get_alphaFloat());
    return v;
}
double FlxColor::set_saturation(double v) {
    setHSB(get_hue(), v, get_brightness(), get_alphaFloat());
    return v;
}
double FlxColor::set_brightness(double v) {
    setHSB(get_hue(), get_saturation(), v, get_alphaFloat());
    return v;
}
double FlxColor::set_lightness(double v) {
    setHSL(get_hue(), get_saturation(), v, get_alphaFloat());
    return v;
}

FlxColor& FlxColor::setRGB(int red, int green, int blue, int alpha) {
    value = fromRGB(red, green, blue, alpha);
    return *this;
}

FlxColor& FlxColor::setRGBFloat(double red, double green, double blue, double alpha) {
    value = pack(fractionToChannel(red), fractionToChannel(green), fractionToChannel(blue), fractionToChannel(alpha));
    return *this;
}

FlxColor& FlxColor::setCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
    // Black scales what each ink lets through: cyan 0.5 with black 0.2 leaves red at 0.5 * 0.8 =
    // 0.4.
    return setRGBFloat((1 - cyan) * (1 - black), (1 - magenta) * (1 - black), (1 - yellow) * (1 - black), alpha);
}

FlxColor& FlxColor::setHSB(double hue, double saturation, double brightness, double alpha) {
    // Chroma is the gap between the highest and lowest channel, match the lowest. Brightness 0.8
    // with saturation 0.5 gives 0.4 and 0.4, so the highest channel is 0.8 again.
    double chroma = brightness * saturation;
    double match = brightness - chroma;
    return setHSChromaMatch(hue, saturation, chroma, match, alpha);
}

FlxColor& FlxColor::setHSL(double hue, double saturation, double lightness, double alpha) {
    // The room for chroma is largest at lightness 0.5 and nil at 0 and 1. Lightness 0.75 with
    // saturation 1 gives chroma 0.5 and match 0.5, so channels run from 0.5 to 1.
    double chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
    double match = lightness - chroma * 0.5;
    return setHSChromaMatch(hue, saturation, chroma, match, alpha);
}

// Splits the colour circle into six sectors of 60 degrees. In each, one channel is at the top, one
// at the bottom and one in between, and the switch only assigns those roles. Hue 90 gives 1.5,
// sector 1, with red halfway, green at the top and blue at the bottom.
FlxColor& FlxColor::setHSChromaMatch(double hue, double /*saturation*/, double chroma, double match, double alpha) {
    double hueD = std::fmod(hue, 360) / 60;
    double mid = chroma * (1 - std::fabs(std::fmod(hueD, 2) - 1)) + match;
    double top = chroma + match;
    // Checked in double first: casting NaN or a huge value is undefined.
    if (!(hueD > -1 && hueD < 6)) return *this;
    switch (static_cast<int>(hueD)) {
        case 0: return setRGBFloat(top, mid, match, alpha);
        case 1: return setRGBFloat(mid, top, match, alpha);
        case 2: return setRGBFloat(match, top, mid, alpha);
        case 3: return setRGBFloat(match, mid, top, alpha);
        case 4: return setRGBFloat(mid, match, top, alpha);
        case 5: return setRGBFloat(top, match, mid, alpha);
        default: return *this;
    }
}

FlxColor FlxColor::interpolate(FlxColor color1, FlxColor color2, double factor) {
    // Truncates rather than rounds: from 10 to 20 with factor 0.25 is 12.5, stored as 12. A factor
    // outside 0 to 1 goes on past the end colours until a channel reaches its bound.
    auto channel = [factor](int a, int b) { return truncToChannel(a + (b - a) * factor); };
    return FlxColor(pack(channel(color1.get_red(), color2.get_red()), channel(color1.get_green(), color2.get_green()),
                         channel(color1.get_blue(), color2.get_blue()),
                         channel(color1.get_alpha(), color2.get_alpha())));
}

std::vector<FlxColor> FlxColor::gradient(FlxColor color1, FlxColor color2, int steps,
                                         const std::function<double(double)>& ease) {
    std::vector<FlxColor> out;
    // Also keeps a negative count from turning into a huge size in the reserve below.
    if (steps <= 0) return out;
    out.reserve(static_cast<std::size_t>(steps));
    for (int i = 0; i < steps; ++i) {
        // Dividing by steps - 1 includes both ends: 5 steps give 0, 0.25, 0.5, 0.75 and 1. The
        // easing function receives this position and may return values outside that range.
        double t = static_cast<double>(i) / static_cast<double>(steps - 1);
        out.push_back(interpolate(color1, color2, ease ? ease(t) : t));
    }
    return out;
}

// Multiplied as fractions, so white leaves the other colour's channels unchanged and black gives
// black. The alphas of the two colours are not used.
FlxColor FlxColor::multiply(FlxColor lhs, FlxColor rhs) {
    return fromRGBFloat(lhs.get_redFloat() * rhs.get_redFloat(), lhs.get_greenFloat() * rhs.get_greenFloat(),
                        lhs.get_blueFloat() * rhs.get_blueFloat());
}

// Sums can reach 510 and go to fromRGB as they are. The alphas play no part here or in subtract,
// where differences can fall to -255.
FlxColor FlxColor::add(FlxColor lhs, FlxColor rhs) {
    return fromRGB(lhs.get_red() + rhs.get_red(), lhs.get_green() + rhs.get_green(), lhs.get_blue() + rhs.get_blue());
}

FlxColor FlxColor::subtract(FlxColor lhs, FlxColor rhs) {
    return fromRGB(lhs.get_red() - rhs.get_red(), lhs.get_green() - rhs.get_green(), lhs.get_blue() - rhs.get_blue());
}

FlxColor FlxColor::getInverted() const {
    // 255 minus a channel cannot leave the channel range, so the parts are packed directly.
    return FlxColor(pack(255 - get_red(), 255 - get_green(), 255 - get_blue(), get_alpha()));
}

FlxColor FlxColor::getDarkened(double factor) const {
    factor = std::clamp(factor, 0.0, 1.0);
    FlxColor c = *this;
    // Factor 0.2 asks for 80 percent of the current lightness, factor 1 for lightness 0.
    c.set_lightness(c.get_lightness() * (1 - factor));
    return c;
}

FlxColor FlxColor::getLightened(double factor) const {
    factor = std::clamp(factor, 0.0, 1.0);
    FlxColor c = *this;
    // Moves by a share of what is missing to full lightness: from 0.4 with factor 0.5 the target
    // is 0.4 + 0.6 * 0.5 = 0.7.
    c.set_lightness(c.get_lightness() + (1 - c.get_lightness()) * factor);
    return c;
}

// One fully saturated, fully bright colour per degree, so the index in the list is the hue.
std::vector<FlxColor> FlxColor::getHSBColorWheel(int alpha) {
    std::vector<FlxColor> wheel;
    wheel.reserve(360);
    for (int i = 0; i < 360; ++i) {
        FlxColor c = fromHSB(i, 1, 1);
        c.set_alpha(alpha);
        wheel.push_back(c);
    }
    return wheel;
}

FlxColor FlxColor::getComplementHarmony() const {
    // The hue is cut to a whole degree first: 200.7 becomes 200, plus 180 is 380, which wraps to
    // 20.
    return fromHSB(wrapHue(static_cast<int>(get_hue()) + 180), get_saturation(), get_brightness(), get_alphaFloat());
}

FlxColor::Harmony FlxColor::getAnalogousHarmony(int threshold) const {
    int h = static_cast<int>(get_hue());
    double s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
    // The colour itself comes first, then the neighbour below and the one above in hue. Hue 20
    // with threshold 30 gives 350 and 50. The 32-bit helpers keep an extreme threshold from being
    // a signed overflow.
    return {*this, fromHSB(wrapHue(wrapSub32(h, threshold)), s, b, a), fromHSB(wrapHue(wrapAdd32(h, threshold)), s, b, a)};
}

FlxColor::Harmony FlxColor::getSplitComplementHarmony(int threshold) const {
    // The threshold is applied around the opposite hue: from hue 20 with threshold 30 the partners
    // are at 170 and 230.
    int opposite = wrapHue(static_cast<int>(get_hue()) + 180);
    double s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
    return {*this, fromHSB(wrapHue(wrapSub32(opposite, threshold)), s, b, a),
            fromHSB(wrapHue(wrapAdd32(opposite, threshold)), s, b, a)};
}

FlxColor::TriadicHarmony FlxColor::getTriadicHarmony() const {
    int h = static_cast<int>(get_hue());
    double s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
    FlxColor c2 = fromHSB(wrapHue(h + 120), s, b, a);
    // Starts from the second colour's hue as read back from its rounded channels and cut to a
    // degree, so it can differ slightly from the first hue plus 240.
    FlxColor c3 = fromHSB(wrapHue(static_cast<int>(c2.get_hue()) + 120), s, b, a);
    return {*this, c2, c3};
}

std::string FlxColor::toHexString(bool alpha, bool prefix) const {
    // The longest text is 0x with eight digits, 11 characters with the terminator.
    char buf[16];
    // Alpha goes first, the order in which fromString reads eight digits, so a prefixed text
    // converts back to the same colour.
    if (alpha)
        std::snprintf(buf, sizeof buf, "%s%02X%02X%02X%02X", prefix ? "0x" : "", get_alpha(), get_red(), get_green(),
                      get_blue());
    else
        std::snprintf(buf, sizeof buf, "%s%02X%02X%02X", prefix ? "0x" : "", get_red(), get_green(), get_blue());
    return buf;
}

std::string FlxColor::toWebString() const {
    // Exactly the seven characters and the terminator. The alpha is not written, and fromString
    // reads such a text as opaque.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", get_red(), get_green(), get_blue());
    return buf;
}

std::string FlxColor::getColorInfo() const {
    // Rounds to two decimals for display; the colour is not changed.
    auto round2 = [](double v) { return numberToText(FlxMath::roundDecimal(v, 2)); };
    std::string out = toHexString(true, true);
    out += "\nAlpha: " + std::to_string(get_alpha()) + " Red: " + std::to_string(get_red()) +
           " Green: " + std::to_string(get_green()) + " Blue: " + std::to_string(get_blue());
    out += "\nHue: " + round2(get_hue()) + " Saturation: " + round2(get_saturation()) +
           " Brightness: " + round2(get_brightness()) + " Lightness: " + round2(get_lightness());
    return out;
}

}  // namespace flx
