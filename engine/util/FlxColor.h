#pragma once
// A 32-bit ARGB colour held by value (alpha in bits 24-31, then red, green,
// blue). It converts to and from uint32_t implicitly so colours and plain
// integers mix freely; channel work allocates nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flx {

class FlxColor {
public:
    struct Harmony;
    struct TriadicHarmony;

    static const FlxColor TRANSPARENT, WHITE, GRAY, BLACK, GREEN, LIME, YELLOW, ORANGE, RED, PURPLE, BLUE, BROWN,
        PINK, MAGENTA, CYAN;

    uint32_t value = 0;

    constexpr FlxColor() = default;
    constexpr FlxColor(uint32_t argb) : value(argb) {}
    constexpr operator uint32_t() const { return value; }

    // The fifteen named colours by upper-case name.
    static const std::map<std::string, FlxColor>& colorLookup();

    static constexpr FlxColor fromInt(uint32_t argb) { return FlxColor(argb); }
    static constexpr int boundChannel(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
    static constexpr FlxColor fromRGB(int red, int green, int blue, int alpha = 255) {
        return FlxColor(pack(boundChannel(red), boundChannel(green), boundChannel(blue), boundChannel(alpha)));
    }
    static FlxColor fromRGBFloat(double red, double green, double blue, double alpha = 1);
    static FlxColor fromCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1);
    static FlxColor fromHSB(double hue, double saturation, double brightness, double alpha = 1);
    static FlxColor fromHSL(double hue, double saturation, double lightness, double alpha = 1);
    // "0x" or "#" with 6 or 8 hex digits (6 get alpha 255), or a colour name
    // in any case; surrounding blanks are ignored. Nothing for anything else.
    static std::optional<FlxColor> fromString(std::string_view text);

    // Integer channels, 0..255.
    constexpr int get_red() const { return static_cast<int>((value >> 16) & 0xFF); }
    constexpr int get_green() const { return static_cast<int>((value >> 8) & 0xFF); }
    constexpr int get_blue() const { return static_cast<int>(value & 0xFF); }
    constexpr int get_alpha() const { return static_cast<int>(value >> 24); }
    constexpr int set_red(int v) { return setChannel(16, v); }
    constexpr int set_green(int v) { return setChannel(8, v); }
    constexpr int set_blue(int v) { return setChannel(0, v); }
    constexpr int set_alpha(int v) { return setChannel(24, v); }

    // Fractional channels, channel / 255.
    constexpr double get_redFloat() const { return get_red() / 255.0; }
    constexpr double get_greenFloat() const { return get_green() / 255.0; }
    constexpr double get_blueFloat() const { return get_blue() / 255.0; }
    constexpr double get_alphaFloat() const { return get_alpha() / 255.0; }
    double set_redFloat(double v);
    double set_greenFloat(double v);
    double set_blueFloat(double v);
    double set_alphaFloat(double v);

    // CMYK; cyan, magenta and yellow of black are NaN.
    double get_cyan() const;
    double get_magenta() const;
    double get_yellow() const;
    double get_black() const;
    double set_cyan(double v);
    double set_magenta(double v);
    double set_yellow(double v);
    double set_black(double v);

    // HSB / HSL; hue in degrees [0, 360), saturation of black is NaN.
    double get_hue() const;
    double get_saturation() const;
    double get_brightness() const;
    double get_lightness() const;
    double set_hue(double v);
    double set_saturation(double v);
    double set_brightness(double v);
    double set_lightness(double v);

    // Replace all four channels in place and return the changed colour.
    FlxColor& setRGB(int red, int green, int blue, int alpha = 255);
    FlxColor& setRGBFloat(double red, double green, double blue, double alpha = 1);
    FlxColor& setCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1);
    FlxColor& setHSB(double hue, double saturation, double brightness, double alpha);
    FlxColor& setHSL(double hue, double saturation, double lightness, double alpha);
    // Hues of -60 degrees or below (and NaN) leave the colour unchanged.
    FlxColor& setHSChromaMatch(double hue, double saturation, double chroma, double match, double alpha);

    // Channel-wise, alpha included; channels truncated toward zero.
    static FlxColor interpolate(FlxColor color1, FlxColor color2, double factor = 0.5);
    // `steps` colours from color1 to color2; an empty ease is the identity.
    // One step divides 0 by 0 and yields transparent black.
    static std::vector<FlxColor> gradient(FlxColor color1, FlxColor color2, int steps,
                                          const std::function<double(double)>& ease = {});
    // Red, green and blue only; the result is opaque.
    static FlxColor multiply(FlxColor lhs, FlxColor rhs);
    static FlxColor add(FlxColor lhs, FlxColor rhs);
    static FlxColor subtract(FlxColor lhs, FlxColor rhs);

    FlxColor getInverted() const;
    FlxColor getDarkened(double factor = 0.2) const;
    FlxColor getLightened(double factor = 0.2) const;
    static std::vector<FlxColor> getHSBColorWheel(int alpha = 255);
    FlxColor getComplementHarmony() const;
    Harmony getAnalogousHarmony(int threshold = 30) const;
    Harmony getSplitComplementHarmony(int threshold = 30) const;
    TriadicHarmony getTriadicHarmony() const;

    constexpr FlxColor to24Bit() const { return FlxColor(value & 0xFFFFFF); }
    std::string toHexString(bool alpha = true, bool prefix = true) const;
    std::string toWebString() const;
    std::string getColorInfo() const;

private:
    static constexpr uint32_t pack(int r, int g, int b, int a) {
        return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) |
               (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
    }
    constexpr int setChannel(int shift, int v) {
        value = (value & ~(0xFFu << shift)) | (static_cast<uint32_t>(boundChannel(v)) << shift);
        return v;
    }
    double maxColor() const;
    double minColor() const;
};

struct FlxColor::Harmony {
    FlxColor original;
    FlxColor warmer;
    FlxColor colder;
};

struct FlxColor::TriadicHarmony {
    FlxColor color1;
    FlxColor color2;
    FlxColor color3;
};

inline constexpr FlxColor FlxColor::TRANSPARENT{0x00000000};
inline constexpr FlxColor FlxColor::WHITE{0xFFFFFFFF};
inline constexpr FlxColor FlxColor::GRAY{0xFF808080};
inline constexpr FlxColor FlxColor::BLACK{0xFF000000};
inline constexpr FlxColor FlxColor::GREEN{0xFF008000};
inline constexpr FlxColor FlxColor::LIME{0xFF00FF00};
inline constexpr FlxColor FlxColor::YELLOW{0xFFFFFF00};
inline constexpr FlxColor FlxColor::ORANGE{0xFFFFA500};
inline constexpr FlxColor FlxColor::RED{0xFFFF0000};
inline constexpr FlxColor FlxColor::PURPLE{0xFF800080};
inline constexpr FlxColor FlxColor::BLUE{0xFF0000FF};
inline constexpr FlxColor FlxColor::BROWN{0xFF8B4513};
inline constexpr FlxColor FlxColor::PINK{0xFFFFC0CB};
inline constexpr FlxColor FlxColor::MAGENTA{0xFFFF00FF};
inline constexpr FlxColor FlxColor::CYAN{0xFF00FFFF};

}  // namespace flx
