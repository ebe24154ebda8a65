#pragma once
// Character and paragraph format of a text field. Every attribute may be
// unset: a format applied to text changes only the attributes it sets, and
// a format read back from a range leaves unset the attributes that differ
// within it. A plain value; copying it copies the attributes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/TextFormatAlign.h"

namespace platform {

class TextFormat {
public:
    std::optional<TextFormatAlign> align;
    std::optional<double> blockIndent;
    std::optional<bool> bold;
    std::optional<bool> bullet;
    std::optional<std::uint32_t> color;  // 0xRRGGBB; a higher byte is kept but not drawn
    std::optional<std::string> font;
    std::optional<double> indent;
    std::optional<bool> italic;
    std::optional<bool> kerning;
    std::optional<double> leading;
    std::optional<double> leftMargin;
    std::optional<double> letterSpacing;
    std::optional<double> rightMargin;
    std::optional<double> size;
    std::optional<std::vector<int>> tabStops;
    std::optional<std::string> target;
    std::optional<bool> underline;
    std::optional<std::string> url;

    TextFormat() = default;
    TextFormat(std::optional<std::string> font_, std::optional<double> size_ = {},
               std::optional<std::uint32_t> color_ = {}, std::optional<bool> bold_ = {},
               std::optional<bool> italic_ = {}, std::optional<bool> underline_ = {},
               std::optional<std::string> url_ = {}, std::optional<std::string> target_ = {},
               std::optional<TextFormatAlign> align_ = {}, std::optional<double> leftMargin_ = {},
               std::optional<double> rightMargin_ = {}, std::optional<double> indent_ = {},
               std::optional<double> leading_ = {})
        : align(align_),
          bold(bold_),
          color(color_),
          font(std::move(font_)),
          indent(indent_),
          italic(italic_),
          leading(leading_),
          leftMargin(leftMargin_),
          rightMargin(rightMargin_),
          size(size_),
          target(std::move(target_)),
          underline(underline_),
          url(std::move(url_)) {}

    // Writes every attribute set here into `target` (others stay as they are).
    void applyTo(TextFormat& target) const {
        auto put = [](const auto& from, auto& to) {
            if (from) {
                // Assigning into an engaged optional reuses a string's storage.
                if (to)
                    *to = *from;
                else
                    to = from;
            }
        };
        put(align, target.align);
        put(blockIndent, target.blockIndent);
        put(bold, target.bold);
        put(bullet, target.bullet);
        put(color, target.color);
        put(font, target.font);
        put(indent, target.indent);
        put(italic, target.italic);
        put(kerning, target.kerning);
        put(leading, target.leading);
        put(leftMargin, target.leftMargin);
        put(letterSpacing, target.letterSpacing);
        put(rightMargin, target.rightMargin);
        put(size, target.size);
        put(tabStops, target.tabStops);
        put(this->target, target.target);
        put(underline, target.underline);
        put(url, target.url);
    }

    // Unsets every attribute whose value differs from `other`'s.
    void keepCommon(const TextFormat& other) {
        auto keep = [](auto& mine, const auto& theirs) {
            if (mine != theirs) mine.reset();
        };
        keep(align, other.align);
        keep(blockIndent, other.blockIndent);
        keep(bold, other.bold);
        keep(bullet, other.bullet);
        keep(color, other.color);
        keep(font, other.font);
        keep(indent, other.indent);
        keep(italic, other.italic);
        keep(kerning, other.kerning);
        keep(leading, other.leading);
        keep(leftMargin, other.leftMargin);
        keep(letterSpacing, other.letterSpacing);
        keep(rightMargin, other.rightMargin);
        keep(size, other.size);
        keep(tabStops, other.tabStops);
        keep(target, other.target);
        keep(underline, other.underline);
        keep(url, other.url);
    }

    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

}  // namespace platform
