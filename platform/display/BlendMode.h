#pragma once
// How a drawn source combines with the pixels under it. The names are the
// ones content uses (UI layouts name a blend by its lower-case text).
#include <optional>
#include <string_view>

namespace platform {

enum class BlendMode {
    ADD,
    ALPHA,
    DARKEN,
    DIFFERENCE,
    ERASE,
    HARDLIGHT,
    INVERT,
    LAYER,
    LIGHTEN,
    MULTIPLY,
    NORMAL,
    OVERLAY,
    SCREEN,
    SUBTRACT,
};

inline constexpr std::string_view blendModeName(BlendMode mode) {
    switch (mode) {
        case BlendMode::ADD: return "add";
        case BlendMode::ALPHA: return "alpha";
        case BlendMode::DARKEN: return "darken";
        case BlendMode::DIFFERENCE: return "difference";
        case BlendMode::ERASE: return "erase";
        case BlendMode::HARDLIGHT: return "hardlight";
        case BlendMode::INVERT: return "invert";
        case BlendMode::LAYER: return "layer";
        case BlendMode::LIGHTEN: return "lighten";
        case BlendMode::MULTIPLY: return "multiply";
        case BlendMode::NORMAL: return "normal";
        case BlendMode::OVERLAY: return "overlay";
        case BlendMode::SCREEN: return "screen";
        case BlendMode::SUBTRACT: return "subtract";
    }
    return "normal";
}

// Exact, case-sensitive match on the lower-case names; anything else is
// not a blend mode (the caller decides what an unknown name means).
inline std::optional<BlendMode> parseBlendMode(std::string_view name) {
    constexpr BlendMode all[] = {BlendMode::ADD,     BlendMode::ALPHA,    BlendMode::DARKEN,  BlendMode::DIFFERENCE,
                                 BlendMode::ERASE,   BlendMode::HARDLIGHT, BlendMode::INVERT, BlendMode::LAYER,
                                 BlendMode::LIGHTEN, BlendMode::MULTIPLY, BlendMode::NORMAL,  BlendMode::OVERLAY,
                                 BlendMode::SCREEN,  BlendMode::SUBTRACT};
    for (BlendMode m : all)
        if (blendModeName(m) == name) return m;
    return std::nullopt;
}

}  // namespace platform
