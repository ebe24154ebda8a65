#pragma once
// Text alignments by name, and their conversion to and from the text
// field's alignment values. Names compare exactly: "Center" is no alignment
// and reads as left.
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/TextFormatAlign.h"

namespace flx {

class FlxTextAlign {
public:
    static constexpr const char* LEFT = "left";
    static constexpr const char* CENTER = "center";
    static constexpr const char* RIGHT = "right";
    static constexpr const char* JUSTIFY = "justify";

    static std::string fromDisplayList(std::optional<platform::TextFormatAlign> align) {
        if (!align) return LEFT;
        switch (*align) {
            case platform::TextFormatAlign::CENTER: return CENTER;
            case platform::TextFormatAlign::JUSTIFY: return JUSTIFY;
            case platform::TextFormatAlign::RIGHT: return RIGHT;
            default: return LEFT;
        }
    }

    static platform::TextFormatAlign toDisplayList(const std::optional<std::string>& align) {
        if (!align) return platform::TextFormatAlign::LEFT;
        const std::string_view a = *align;
        if (a == CENTER) return platform::TextFormatAlign::CENTER;
        if (a == JUSTIFY) return platform::TextFormatAlign::JUSTIFY;
        if (a == RIGHT) return platform::TextFormatAlign::RIGHT;
        return platform::TextFormatAlign::LEFT;
    }
};

}  // namespace flx
