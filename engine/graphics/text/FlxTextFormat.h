#pragma once
// A format laid over a run of a text sprite's characters: colour, bold and
// italic (each may be left unset, keeping the text's own value) and the
// colour of those characters in the border copies.
//
// Formats are shared objects: removing a format from a text sprite matches
// this very object, never another with equal values.
#include <cstdint>
#include <optional>

#include "engine/util/FlxColor.h"
#include "engine/util/Ref.h"
#include "platform/display/TextFormat.h"

namespace flx {

class FlxTextFormat : public RefCounted {
public:
    platform::TextFormat format;
    FlxColor borderColor = 0;

    explicit FlxTextFormat(std::optional<std::uint32_t> fontColor = std::nullopt,
                           std::optional<bool> bold = std::nullopt, std::optional<bool> italic = std::nullopt,
                           std::optional<FlxColor> borderColor_ = std::nullopt)
        : borderColor(borderColor_ ? *borderColor_ : FlxColor(0)) {
        format.color = fontColor;
        format.bold = bold;
        format.italic = italic;
    }
};

}  // namespace flx
