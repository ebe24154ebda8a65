#pragma once
// A sprite that shows text. It owns a text field that is never on the
// stage and renders it into its own cached graphic whenever the text, its
// formats or its border changed; from then on it draws like any sprite.
//
// Rendering is lazy: a change only sets `_regen`, and the graphic is rebuilt
// at the next draw, drawFrame, calcFrame, updateHitbox or read of the width
// or height, so sizes read right after a change are those of the new text.
// The graphic is reused while the rendered size stays the same; a new size
// makes a graphic under a fresh "text"/"textN" key, and the old one leaves
// the cache once nothing uses it.
//
// Positions of format ranges are code points of the UTF-8 text. The field
// and FlxUnicodeUtil share one decoder (platform/Utf8.h), so both count a
// malformed subpart as one U+FFFD.
//
// Borders are copies of the text raster in the border colours, each range
// in its own, composited under the text. Whole-pixel offsets composite the
// glyphs directly; fractional ones go through the field's raster with
// bilinear sampling, so a 1.5 px shadow is not rounded to 2.
//
// Ownership: the text field, both formats, the range list, the scratch
// bitmap and its colour transform belong to the sprite; `shadowOffset` is a
// pooled point, given back on destroy (or by the destructor). The graphic
// belongs to the bitmap cache, the sprite being one of its users.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/text/FlxTextAlign.h"
#include "engine/graphics/text/FlxTextBorderStyle.h"
#include "engine/graphics/text/FlxTextFormat.h"
#include "engine/graphics/text/FlxTextFormatMarkerPair.h"
#include "engine/graphics/text/FlxTextFormatRange.h"
#include "engine/math/FlxPoint.h"
#include "engine/util/FlxColor.h"
#include "engine/util/Ref.h"
#include "platform/display/BitmapData.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"
#include "platform/geom/ColorTransform.h"

namespace flx {

class FlxAtlas;

class FlxText : public FlxSprite {
public:
    using OptString = std::optional<std::string>;

    // Pixels added below the laid-out text's height.
    static constexpr int VERTICAL_GUTTER = 4;

    explicit FlxText(double x = 0, double y = 0, double fieldWidth = 0, const OptString& text = std::nullopt,
                     int size = 8, bool embeddedFont = true);
    ~FlxText() override;

    // As last given to set_text; the empty string for none.
    std::string text;
    FlxTextBorderStyle borderStyle = FlxTextBorderStyle::NONE;  // write through set_borderStyle
    FlxColor borderColor = 0;                                   // write through set_borderColor
    double borderSize = 1;                                      // write through set_borderSize
    double borderQuality = 1;                                   // write through set_borderQuality
    Ref<platform::TextField> textField;                         // read-only to others
    // Direction and length of the shadow in units of borderSize.
    FlxPoint* shadowOffset = nullptr;

    void destroy() override;
    void draw() override;
    double get_width() const override;
    double get_height() const override;
    void updateHitbox() override;
    void drawFrame(bool force = false) override;
    void updateColorTransform() override;
    void calcFrame(bool runOnCpp = false) override;
    FlxColor set_color(FlxColor color) override;
    FlxGraphic* set_graphic(const Ref<FlxGraphic>& value) override;
    FlxFramesCollection* set_frames(const Ref<FlxFramesCollection>& value) override;

    // Sets the text from marked-up input: the text between two occurrences
    // of a rule's marker gets the rule's format. Input whose markers do not
    // pair up, or whose marker occurrences overlap, gets its markers removed
    // and no format ranges.
    virtual FlxText* applyMarkup(const std::string& input, const std::vector<FlxTextFormatMarkerPair>& rules);
    virtual const std::string& set_text(const std::string& value);
    virtual int set_size(int value);

    // Text and style.
    int get_size() const;
    const std::string& get_font() const { return _font; }
    // An asset id of a font asset gives that font's family name; an absent
    // value the engine's default font.
    const std::string& set_font(const OptString& value);
    bool get_embedded();
    OptString get_systemFont() const { return _defaultFormat.font; }
    const OptString& set_systemFont(const OptString& value);
    bool get_bold() const { return _defaultFormat.bold.value_or(false); }
    bool set_bold(bool value);
    bool get_italic() const { return _defaultFormat.italic.value_or(false); }
    bool set_italic(bool value);
    bool get_wordWrap() const { return textField && textField->wordWrap(); }
    bool set_wordWrap(bool value);
    std::string get_alignment() const { return FlxTextAlign::fromDisplayList(_defaultFormat.align); }
    OptString set_alignment(const OptString& value);
    double get_fieldWidth() const { return textField ? textField->width() : 0; }
    double set_fieldWidth(double value);
    bool get_autoSize() const;
    bool set_autoSize(bool value);

    FlxTextBorderStyle set_borderStyle(FlxTextBorderStyle style);
    FlxColor set_borderColor(FlxColor color);
    double set_borderSize(double value);
    double set_borderQuality(double value);

    // Font, size, colour, alignment and border in one call. Always sets the
    // border size and quality back to 1.
    FlxText* setFormat(const OptString& font = std::nullopt, int size = 8, FlxColor color = 0xFFFFFFFF,
                       const OptString& alignment = std::nullopt,
                       std::optional<FlxTextBorderStyle> borderStyle = std::nullopt, FlxColor borderColor = 0,
                       bool embeddedFont = true);
    FlxText* setBorderStyle(FlxTextBorderStyle style, FlxColor color = 0, double size = 1, double quality = 1);
    void updateDefaultFormat();

    // Format ranges, kept sorted by start (stable: equal starts keep the
    // order they were added in, later ones winning where they overlap).
    FlxText* addFormat(const Ref<FlxTextFormat>& format, int start = -1, int end = -1);
    // Without positions removes every range of this very format object;
    // with them cuts the span out of each such range it overlaps.
    FlxText* removeFormat(const Ref<FlxTextFormat>& format, std::optional<int> start = std::nullopt,
                          std::optional<int> end = std::nullopt);
    FlxText* clearFormats();

    void regenGraphic();
    // Renders the text if needed, packs the picture into the atlas under the
    // text graphic's key (suffixed "#N" when the atlas holds that key for an
    // earlier picture) and shows it from there, so many texts share one
    // graphic. False when the atlas takes no node; the text then shows a
    // graphic of its own. The next change renders into a graphic of the
    // text's own again.
    bool stampOnAtlas(FlxAtlas* atlas);
    static void copyTextFormat(const platform::TextFormat& from, platform::TextFormat& to, bool withAlign = true);
    platform::TextFormat dtfCopy() const;

    // Read-only views of the private state (tests, debugger).
    bool regen() const { return _regen; }
    const std::vector<FlxTextFormatRange>& formatRanges() const { return _formatRanges; }
    const platform::TextFormat& defaultFormat() const { return _defaultFormat; }

protected:
    platform::TextFormat _defaultFormat;
    platform::TextFormat _formatAdjusted;
    std::vector<FlxTextFormatRange> _formatRanges;
    std::string _font;
    bool _regen = true;
    // The shown graphic is an atlas's, not one rendered for this text: the
    // next rendering must not draw into it.
    bool _onAtlas = false;
    Ref<platform::BitmapData> _borderPixels;
    std::optional<platform::ColorTransform> _borderColorTransform;
    bool _hasBorderAlpha = false;

    // The bitmap height the next render gives the graphic, found without
    // rendering: for searches that only compare heights.
    int heightAfterRender();

    void applyBorderStyle();
    void applyBorderTransparency();
    void applyFormats(platform::TextFormat& formatAdjusted, bool useBorderColor = false);
    void copyTextWithOffset(double x, double y);
    void drawTextFieldTo(platform::BitmapData& bitmap);

private:
    // The sizes a render works from: the graphic's now and the text's.
    struct RenderSize {
        double oldWidth, oldHeight, newWidth, newHeight;
        bool newGraphic() const { return newWidth != oldWidth || newHeight != oldHeight; }
    };
    RenderSize renderSize();

    // Applies a format to a range of the field; a range the field rejects
    // is left out, so the text still draws.
    void setFieldFormat(const platform::TextFormat& format, int begin = -1, int end = -1);
};

}  // namespace flx
