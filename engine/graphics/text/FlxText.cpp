/*
 * Renders styled text into a sprite's picture, and only when it is needed. Setters store their
 * value in the text field or in _defaultFormat and raise _regen; drawing, measuring and
 * updateHitbox then call regenGraphic, so several changes in a row cost one render. A render finds
 * or makes a graphic of the right size, draws the border as shifted copies of the text in the
 * border colour, and draws the text itself on top. Formats for parts of the text are kept in
 * _formatRanges and laid over the default format during each render. stampOnAtlas moves the
 * finished picture into an atlas, after which the next change goes back to a graphic of the
 * sprite's own.
 */
#include "engine/graphics/text/FlxText.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxImageFrame.h"
#include "engine/graphics/atlas/FlxAtlas.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/system/FlxAssets.h"
#include "engine/util/FlxDestroyUtil.h"
#include "engine/util/FlxUnicodeUtil.h"
#include "platform/Assets.h"
#include "platform/Fonts.h"

namespace flx {

namespace {

// Translations that are whole pixels up to rounding noise (the outline's
// steps add up to the origin again only approximately).
bool wholePixel(double v) { return std::abs(v - std::round(v)) < 1e-9; }

}  // namespace

FlxText::FlxText(double x_, double y_, double fieldWidth, const OptString& text_, int size, bool embeddedFont)
    : FlxSprite(x_, y_) {
    const bool hasText = text_ && !text_->empty();
    // The field does not exist yet, so this only stores `text`; the field receives its content
    // below. For an empty text the two differ: `text` is empty while the field holds the blank.
    set_text(hasText ? *text_ : std::string());
    // Without text the field holds one blank, so the sprite has the height
    // of one line.
    const std::string fieldText = hasText ? *text_ : std::string(1, ' ');

    textField = make<platform::TextField>();
    textField->setSelectable(false);
    textField->setMultiline(true);
    textField->setWordWrap(true);

    _defaultFormat = platform::TextFormat();
    _defaultFormat.size = size;
    _defaultFormat.color = 0xFFFFFFu;
    set_font(FlxAssets::FONT_DEFAULT);
    _formatAdjusted = platform::TextFormat();

    textField->setDefaultTextFormat(_defaultFormat);
    textField->setText(fieldText);
    set_fieldWidth(fieldWidth);
    // Has to follow set_font, which switches embedded fonts on and would override the caller's
    // choice.
    textField->setEmbedFonts(embeddedFont);
    textField->setSharpness(100);
    textField->setHeight(10);

    allowCollisions = NONE;
    moves = false;

    drawFrame();
    shadowOffset = FlxPoint::get(1, 1);
}

FlxText::~FlxText() {
    // A text sprite freed without destroy() still gives its point back.
    shadowOffset = FlxDestroyUtil::put(shadowOffset);
}

void FlxText::destroy() {
    // Without a field regenGraphic, calcFrame and updateDefaultFormat return at once, so nothing
    // is rendered again while the base class takes the sprite apart.
    textField = nullptr;
    _font.clear();
    _defaultFormat = platform::TextFormat();
    _formatAdjusted = platform::TextFormat();
    _borderPixels = nullptr;
    _borderColorTransform.reset();
    shadowOffset = FlxDestroyUtil::put(shadowOffset);
    FlxSprite::destroy();
}

// ---- text and style ----

const std::string& FlxText::set_text(const std::string& value) {
    text = value;
    // Setting the same text again leaves _regen alone, so assigning it every frame costs no
    // render.
    if (textField) {
        // The field decodes malformed UTF-8 as the string helpers do, so it
        // takes the caller's bytes as they are.
        if (value != textField->text()) {
            textField->setText(value);
            _regen = true;
        }
    }
    return text;
}

int FlxText::get_size() const { return static_cast<int>(_defaultFormat.size.value_or(0)); }

int FlxText::set_size(int value) {
    _defaultFormat.size = value;
    updateDefaultFormat();
    return value;
}

const std::string& FlxText::set_font(const OptString& value) {
    if (textField) textField->setEmbedFonts(true);
    if (value) {
        // A font asset is passed to the field by the family name found in its face. A name that is
        // no asset, or whose face cannot be had or has no family name, goes through as given.
        std::string name = *value;
        if (platform::Assets::exists(*value, platform::AssetType::FONT)) {
            const std::optional<std::string> path = platform::Assets::getPath(*value);
            platform::FontFace* face = path ? platform::FontRegistry::instance().face(*path) : nullptr;
            if (face && !face->familyName().empty()) name = face->familyName();
        }
        _defaultFormat.font = name;
    } else {
        _defaultFormat.font = FlxAssets::FONT_DEFAULT;
    }
    updateDefaultFormat();
    _font = _defaultFormat.font.value_or(std::string());
    return _font;
}

bool FlxText::get_embedded() {
    if (textField) textField->setEmbedFonts(true);
    return true;
}

const FlxText::OptString& FlxText::set_systemFont(const OptString& value) {
    if (textField) textField->setEmbedFonts(false);
    _defaultFormat.font = value;
    updateDefaultFormat();
    return _defaultFormat.font;
}

bool FlxText::set_bold(bool value) {
    if (_defaultFormat.bold != value) {
        _defaultFormat.bold = value;
        updateDefaultFormat();
    }
    return value;
}

bool FlxText::set_italic(bool value) {
    if (_defaultFormat.italic != value) {
        _defaultFormat.italic = value;
        updateDefaultFormat();
    }
    return value;
}

bool FlxText::set_wordWrap(bool value) {
    if (textField && textField->wordWrap() != value) {
        textField->setWordWrap(value);
        _regen = true;
    }
    return value;
}

FlxText::OptString FlxText::set_alignment(const OptString& value) {
    _defaultFormat.align = FlxTextAlign::toDisplayList(value);
    updateDefaultFormat();
    return value;
}

double FlxText::set_fieldWidth(double value) {
    if (!textField) return value;
    // A width of 0 or less lets the field follow its text on unwrapped lines; a positive width is
    // fixed, and the text wraps inside it.
    if (value <= 0) {
        set_wordWrap(false);
        set_autoSize(true);
    } else {
        set_autoSize(false);
        set_wordWrap(true);
        textField->setWidth(value);
    }
    _regen = true;
    return value;
}

bool FlxText::get_autoSize() const {
    return textField && textField->autoSize() != platform::TextFieldAutoSize::NONE;
}

bool FlxText::set_autoSize(bool value) {
    if (textField) {
        textField->setAutoSize(value ? platform::TextFieldAutoSize::LEFT : platform::TextFieldAutoSize::NONE);
        _regen = true;
    }
    return value;
}

FlxTextBorderStyle FlxText::set_borderStyle(FlxTextBorderStyle style) {
    if (style != borderStyle) _regen = true;
    return borderStyle = style;
}

FlxColor FlxText::set_borderColor(FlxColor color_) {
    // Without a border style the colour is not drawn, so no render is due. _hasBorderAlpha is
    // updated all the same, since it decides which bitmap the copies go to once a style is set.
    if (borderColor != color_ && borderStyle != FlxTextBorderStyle::NONE) _regen = true;
    borderColor = color_;
    _hasBorderAlpha = color_.get_alpha() < 255;
    return borderColor;
}

double FlxText::set_borderSize(double value) {
    if (value != borderSize && borderStyle != FlxTextBorderStyle::NONE) _regen = true;
    return borderSize = value;
}

double FlxText::set_borderQuality(double value) {
    value = std::clamp(value, 0.0, 1.0);
    if (value != borderQuality && borderStyle != FlxTextBorderStyle::NONE) _regen = true;
    return borderQuality = value;
}

FlxColor FlxText::set_color(FlxColor value) {
    // The colour reaches the text through its format; an alpha-only change
    // is no change.
    const std::uint32_t rgb = value & 0xFFFFFFu;
    if (_defaultFormat.color == rgb) return color;
    _defaultFormat.color = rgb;
    color = value;
    updateDefaultFormat();
    return color;
}

void FlxText::updateColorTransform() {
    // Only the alpha goes into the transform. The text is already drawn in its colour, so
    // multiplying by the colour here would apply it twice: a red of 128 would show as about 64.
    if (!colorTransform) colorTransform.emplace();
    if (alpha != 1) {
        colorTransform->alphaMultiplier = alpha;
        useColorTransform = true;
    } else {
        colorTransform->alphaMultiplier = 1;
        useColorTransform = false;
    }
    dirty = true;
}

// ---- formats ----

FlxText* FlxText::setFormat(const OptString& font_, int size, FlxColor color_, const OptString& alignment,
                            std::optional<FlxTextBorderStyle> style, FlxColor borderColor_, bool embeddedFont) {
    // A style left out counts as NONE and so removes an existing border. A null font means the
    // default font when embedded, but keeps the current font otherwise; a null alignment keeps the
    // current alignment.
    const FlxTextBorderStyle chosen = style.value_or(FlxTextBorderStyle::NONE);
    if (embeddedFont)
        set_font(font_);
    else if (font_)
        set_systemFont(font_);
    set_size(size);
    set_color(color_);
    if (alignment) set_alignment(alignment);
    setBorderStyle(chosen, borderColor_);
    updateDefaultFormat();
    return this;
}

FlxText* FlxText::setBorderStyle(FlxTextBorderStyle style, FlxColor color_, double size, double quality) {
    if (style != borderStyle) _regen = true;
    // The style is stored before the other three, because their setters look at it to decide
    // whether a change needs a render.
    borderStyle = style;
    set_borderColor(color_);
    set_borderSize(size);
    set_borderQuality(quality);
    return this;
}

// The default format governs text set later, so it is also applied to the text already in the
// field. That overwrites the formats of single ranges there; applyFormats lays them on again at
// the next render, which is why _regen is raised even when the format is unchanged.
void FlxText::updateDefaultFormat() {
    if (!textField) return;
    textField->setDefaultTextFormat(_defaultFormat);
    setFieldFormat(_defaultFormat);
    _regen = true;
}

FlxText* FlxText::addFormat(const Ref<FlxTextFormat>& format, int start, int end) {
    // Sorted by start because applyFormats stops at the first range that begins past the text. The
    // sort is stable: of two ranges with the same start, the one added later is applied later and
    // wins where they overlap.
    _formatRanges.emplace_back(format, start, end);
    std::stable_sort(_formatRanges.begin(), _formatRanges.end(),
                     [](const FlxTextFormatRange& a, const FlxTextFormatRange& b) {
                         return a.range.start < b.range.start;
                     });
    _regen = true;
    return this;
}

FlxText* FlxText::removeFormat(const Ref<FlxTextFormat>& format, std::optional<int> start, std::optional<int> end) {
    // Walks from the back, so erasing an entry does not shift those still to be visited. Unless
    // both start and end are given, every range of this format goes.
    for (std::size_t i = _formatRanges.size(); i-- > 0;) {
        if (_formatRanges[i].format != format) continue;
        FlxRange<int>& r = _formatRanges[i].range;
        if (!start || !end) {
            _formatRanges.erase(_formatRanges.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const int s = *start;
        const int e = *end;
        // Ranges exclude their end, so those that only touch do not overlap: removing 5 to 8
        // leaves a range 2 to 5 alone.
        if (!(s < r.end && e > r.start)) continue;
        // Removing 4 to 6 from 2 to 10 leaves 2 to 4 and adds 6 to 10. addFormat may move the
        // vector's storage, so `r` is shortened before the call and must not be used after it.
        if (r.start < s && e < r.end) {
            // Split; the tail starts later, so it sorts after this range and
            // the walk downwards does not meet it.
            const int tailEnd = r.end;
            r.end = s;
            addFormat(format, e, tailEnd);
        } else if (s <= r.start && e < r.end) {
            r.start = e;
        } else if (r.start < s && r.end <= e) {
            r.end = s;
        } else {
            _formatRanges.erase(_formatRanges.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    _regen = true;
    return this;
}

FlxText* FlxText::clearFormats() {
    _formatRanges.clear();
    updateDefaultFormat();
    return this;
}

// Takes the markers out of the input, sets the rest as the text and adds a format range for what
// stood between each pair. Positions are counted in code points, while the string is searched in
// bytes; `at` translates between the two. Old ranges are dropped first. Without rules nothing
// happens at all, and the input is not even set as the text.
FlxText* FlxText::applyMarkup(const std::string& input, const std::vector<FlxTextFormatMarkerPair>& rules) {
    if (rules.empty()) return this;
    clearFormats();

    // Byte offset of every code point, and of the end.
    std::vector<std::size_t> at;
    {
        std::uint32_t cp = 0;
        for (std::size_t i = 0; i < input.size(); i += FlxUnicodeUtil::decode(input, i, cp)) at.push_back(i);
        at.push_back(input.size());
    }
    const int count = static_cast<int>(at.size()) - 1;
    auto occursAt = [&](int p, const std::string& marker, int markerLength) {
        // Near the end the slice is shorter than the marker, so the comparison fails and no read
        // goes past the input.
        const int last = std::min(p + markerLength, count);
        const std::size_t from = at[static_cast<std::size_t>(p)];
        return input.compare(from, at[static_cast<std::size_t>(last)] - from, marker) == 0;
    };

    // The three lists run in parallel: entry i is one pair, from starts[i] to ends[i], formatted
    // by ruleOf[i]. A marker that is never closed gets the end -1, which keeps the lists equally
    // long.
    std::vector<int> starts;
    std::vector<int> ends;
    std::vector<const FlxTextFormatMarkerPair*> ruleOf;
    // Unpaired markers, or occurrences of one marker that overlap, give
    // positions that do not match the text: such input is left unformatted.
    bool consistent = true;
    for (const FlxTextFormatMarkerPair& rule : rules) {
        if (rule.marker.empty() || !rule.format || input.find(rule.marker) == std::string::npos) continue;
        const int length = FlxUnicodeUtil::uLength(rule.marker);
        bool open = false;
        int previous = -1;
        for (int p = 0; p < count; ++p) {
            if (!occursAt(p, rule.marker, length)) continue;
            // With the marker "**" the input "***" matches at 0 and at 1, but stripping removes
            // only the first match, so the positions would not fit the remaining text.
            if (previous >= 0 && p < previous + length) consistent = false;
            previous = p;
            if (open) {
                ends.push_back(p);
                open = false;
            } else {
                starts.push_back(p);
                ruleOf.push_back(&rule);
                open = true;
            }
        }
        if (open) {
            ends.push_back(-1);
            consistent = false;
        }
    }

    std::string stripped = input;
    for (const FlxTextFormatMarkerPair& rule : rules) {
        if (rule.marker.empty()) continue;
        std::string joined;
        joined.reserve(stripped.size());
        std::size_t from = 0;
        for (std::size_t hit; (hit = stripped.find(rule.marker, from)) != std::string::npos;
             from = hit + rule.marker.size())
            joined.append(stripped, from, hit - from);
        joined.append(stripped, from, std::string::npos);
        stripped = std::move(joined);
    }

    // Moves the positions to where they lie once the marker at m is gone. The comparison is
    // strict, since a marker's own position becomes that of the text after it. For "a*bc*d" the
    // pair 1 and 4 becomes 1 and 3, which covers "bc" in "abcd".
    auto shiftAfter = [&](int m, int length) {
        for (int& s : starts)
            if (s > m) s -= length;
        for (int& e : ends)
            if (e > m) e -= length;
    };
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const int length = FlxUnicodeUtil::uLength(ruleOf[i]->marker);
        shiftAfter(starts[i], length);
        if (ends[i] != -1) shiftAfter(ends[i], length);
    }

    // Set before the checks, so input with unpaired markers still shows its stripped text, only
    // without formats.
    set_text(stripped);
    if (!consistent) return this;
    // Markers of different rules that overlap can still misplace positions;
    // ranges that do not fit the text as it now stands are dropped.
    const int textLength = FlxUnicodeUtil::uLength(stripped);
    // One range that does not fit drops all of them, as the others may be misplaced too.
    for (std::size_t i = 0; i < starts.size(); ++i)
        if (starts[i] < 0 || ends[i] < starts[i] || ends[i] > textLength) return this;
    for (std::size_t i = 0; i < starts.size(); ++i) addFormat(ruleOf[i]->format, starts[i], ends[i]);
    return this;
}

void FlxText::setFieldFormat(const platform::TextFormat& format, int begin, int end) {
    try {
        textField->setTextFormat(format, begin, end);
    } catch (const std::out_of_range&) {
        // The field rejects the range; the text is drawn without it.
    }
}

void FlxText::copyTextFormat(const platform::TextFormat& from, platform::TextFormat& to, bool withAlign) {
    to.font = from.font;
    to.bold = from.bold;
    to.italic = from.italic;
    to.size = from.size;
    to.color = from.color;
    // regenGraphic copies the alignment once from the default format; applyFormats leaves it out,
    // so a range's format cannot change it.
    if (withAlign) to.align = from.align;
}

platform::TextFormat FlxText::dtfCopy() const {
    platform::TextFormat copy;
    if (!textField) return copy;
    const platform::TextFormat& d = textField->defaultTextFormat();
    copy.font = d.font;
    copy.size = d.size;
    copy.color = d.color;
    copy.bold = d.bold;
    copy.italic = d.italic;
    copy.underline = d.underline;
    copy.url = d.url;
    copy.target = d.target;
    copy.align = d.align;
    return copy;
}

void FlxText::applyFormats(platform::TextFormat& formatAdjusted, bool useBorderColor) {
    // The default format goes over the field first, then the ranges in list order. This alters the
    // field itself, so border copies must be drawn between the call with the border colour and the
    // call with the text colours.
    copyTextFormat(_defaultFormat, formatAdjusted, false);
    formatAdjusted.color = useBorderColor ? std::optional<std::uint32_t>(borderColor & 0xFFFFFFu) : _defaultFormat.color;
    setFieldFormat(formatAdjusted);

    const int length = textField->length();
    for (const FlxTextFormatRange& r : _formatRanges) {
        if (r.range.start > length - 1) break;
        const FlxTextFormat& f = *r.format;
        copyTextFormat(f.format, formatAdjusted, false);
        formatAdjusted.color =
            useBorderColor ? std::optional<std::uint32_t>(f.borderColor & 0xFFFFFFu) : f.format.color;
        // The end is cut to the text's length, as the text may have become shorter since the range
        // was added: 3 to 100 on ten characters becomes 3 to 10.
        setFieldFormat(formatAdjusted, r.range.start, std::min(r.range.end, length));
    }
}

// ---- rendering ----

FlxText::RenderSize FlxText::renderSize() {
    // Shown from an atlas, the picture's size is the frame's.
    RenderSize r{};
    r.oldWidth = _onAtlas ? frameWidth : (graphic ? graphic->width : 0);
    r.oldHeight = _onAtlas ? frameHeight : (graphic ? graphic->height : VERTICAL_GUTTER);
    r.newWidth = textField->width();
    const double laidOut = textField->textHeight();
    // A text without laid-out height keeps the old height, so emptying a text does not make the
    // sprite collapse.
    r.newHeight = laidOut == 0 ? r.oldHeight : laidOut + VERTICAL_GUTTER;
    return r;
}

int FlxText::heightAfterRender() {
    if (!textField) return graphic ? graphic->height : 0;
    const RenderSize r = renderSize();
    if (_onAtlas || r.newGraphic()) return std::max(1, static_cast<int>(r.newHeight));
    return graphic ? graphic->height : 0;
}

void FlxText::regenGraphic() {
    // Clearing _regen at the end makes further calls free until something changes, which lets
    // every draw and size query call this.
    if (!textField || !_regen) return;

    // The atlas graphic is never drawn into, even when its size equals the
    // text's.
    const RenderSize size = renderSize();
    const double newWidth = size.newWidth;
    const double newHeight = size.newHeight;

    if (_onAtlas || size.newGraphic()) {
        set_height(newHeight);
        const std::string key = FlxG::bitmap->getUniqueKey(std::string("text"));
        // A bitmap needs at least one pixel a side.
        makeGraphic(std::max(1, static_cast<int>(newWidth)), std::max(1, static_cast<int>(newHeight)), 0, false,
                    key);
        _onAtlas = false;
        // Taken while the new graphic is still blank, so the clone is an empty bitmap of the same
        // size for the border copies.
        if (_hasBorderAlpha && graphic) _borderPixels = graphic->bitmap->clone();
        frameHeight = static_cast<int>(get_height());
        textField->setHeight(get_height() * 1.2);
        // Kept for later renders of the same size, which clear the graphic with it instead of
        // making a new one.
        _flashRect.setTo(0, 0, newWidth, newHeight);
    } else if (graphic) {
        graphic->bitmap->fillRect(_flashRect, 0);
        if (_hasBorderAlpha) {
            // The border may have become translucent after the graphic was made, so its bitmap can
            // be absent or have an earlier size.
            if (!_borderPixels || _borderPixels->width() != graphic->bitmap->width() ||
                _borderPixels->height() != graphic->bitmap->height())
                _borderPixels = make<platform::BitmapData>(graphic->bitmap->width(), graphic->bitmap->height(), true,
                                                           0);
            else
                _borderPixels->fillRect(_flashRect, 0);
        }
    }

    // The order is fixed: the matrix starts at the origin, the border is drawn and faded, and the
    // text comes last so that it lies on top. An empty text leaves the cleared picture.
    if (graphic && textField->length() > 0) {
        copyTextFormat(_defaultFormat, _formatAdjusted, true);
        _matrix.identity();
        applyBorderStyle();
        applyBorderTransparency();
        applyFormats(_formatAdjusted, false);
        drawTextFieldTo(*graphic->bitmap);
    }

    _regen = false;
    resetFrame();
}

void FlxText::applyBorderStyle() {
    if (borderStyle == FlxTextBorderStyle::NONE) return;
    // Quality lowers the number of steps, not the reach: size 3 takes three steps of 1 at quality
    // 1, but a single step of 3 at quality 0.5. At least one step is made, which also keeps the
    // division below from dividing by zero.
    const int iterations = std::max(1, static_cast<int>(borderSize * borderQuality));
    const double delta = borderSize / iterations;

    applyFormats(_formatAdjusted, true);
    switch (borderStyle) {
        case FlxTextBorderStyle::SHADOW:
            // The offsets add up in _matrix: size 2 at full quality draws copies at 1 and 2 pixels
            // down and right. The move after the loop places the text shadowOffset times
            // borderSize up and left of the last copy; with an offset of (1, 1) that is the origin
            // again.
            for (int k = 0; k < iterations; ++k) copyTextWithOffset(delta, delta);
            _matrix.translate(-shadowOffset->x * borderSize, -shadowOffset->y * borderSize);
            break;
        case FlxTextBorderStyle::OUTLINE:
            // Each step draws eight copies, clockwise around the text from the top-left corner to
            // the middle of the left side. The last move returns to the origin, where the next,
            // wider ring and finally the text start.
            for (int k = 1; k <= iterations; ++k) {
                const double step = delta * k;
                copyTextWithOffset(-step, -step);
                copyTextWithOffset(step, 0);
                copyTextWithOffset(step, 0);
                copyTextWithOffset(0, step);
                copyTextWithOffset(0, step);
                copyTextWithOffset(-step, 0);
                copyTextWithOffset(-step, 0);
                copyTextWithOffset(0, -step);
                _matrix.translate(step, 0);
            }
            break;
        case FlxTextBorderStyle::OUTLINE_FAST:
            // Draws the four corners only, half as many copies as OUTLINE. The loop ends at the
            // lower left, so the way back to the origin is right and up.
            for (int k = 1; k <= iterations; ++k) {
                const double step = delta * k;
                copyTextWithOffset(-step, -step);
                copyTextWithOffset(2 * step, 0);
                copyTextWithOffset(0, 2 * step);
                copyTextWithOffset(-2 * step, 0);
                _matrix.translate(step, -step);
            }
            break;
        case FlxTextBorderStyle::NONE:
            break;
    }
}

void FlxText::applyBorderTransparency() {
    if (!_hasBorderAlpha || !_borderPixels || !graphic) return;
    if (!_borderColorTransform) _borderColorTransform.emplace();
    // The copies were drawn in the plain border colour and are faded together here. Fading each
    // one separately would add up where they overlap: two copies at half alpha would cover three
    // quarters.
    _borderColorTransform->alphaMultiplier = borderColor.get_alpha() / 255.0;
    _borderPixels->colorTransform(_borderPixels->rect(), *_borderColorTransform);
    graphic->bitmap->draw(*_borderPixels);
}

void FlxText::copyTextWithOffset(double x_, double y_) {
    platform::BitmapData* target = _hasBorderAlpha ? _borderPixels.get() : (graphic ? graphic->bitmap.get() : nullptr);
    // The matrix moves on even without a target, because later offsets are relative to it. The
    // test below looks at the summed position, not at this step: two steps of 1.25 reach 2.5,
    // which is resampled.
    _matrix.translate(x_, y_);
    if (!target) return;
    if (wholePixel(_matrix.tx) && wholePixel(_matrix.ty)) {
        target->draw(*textField, &_matrix);
    } else {
        // Fractional offsets are resampled, not rounded.
        target->draw(textField->rasterBitmap(), &_matrix, nullptr, platform::BlendMode::NORMAL, nullptr, true);
    }
}

// Renders the text if needed, packs a copy of the picture and shows that. When the atlas has no
// room the result is false and the text stays on its own graphic.
bool FlxText::stampOnAtlas(FlxAtlas* atlas) {
    if (!atlas) return false;
    if (_onAtlas) {
        // Shown from this atlas already; from another one, the picture is
        // rendered again to be packed (the atlas bitmap is not the text's).
        if (graphic && graphic.get() == atlas->get_graphic()) return true;
        _regen = true;
    }
    regenGraphic();
    if (!graphic || !graphic->bitmap || !graphic->key) return false;
    // Text graphic keys are reused once the old graphic left the cache (the
    // next "text" after a stamped one is "text" again), and an atlas answers
    // a key it holds with the picture stored under it: a held key would show
    // an earlier text. The picture gets a key the atlas does not hold yet.
    std::string key = *graphic->key;
    // If "text" is held the picture becomes "text#1", then "text#2", up to the first free key.
    for (int n = 1; atlas->hasNodeWithName(key); ++n) key = *graphic->key + "#" + std::to_string(n);
    Ref<FlxNode> node = atlas->addNode(graphic->bitmap, key);
    if (!node) return false;
    if (Ref<FlxImageFrame> frame = node->getImageFrame()) {
        set_frames(frame);
        // From now on the sprite's graphic is shared with the other images of the atlas; the flag
        // makes the next render create a separate one instead of clearing and drawing there.
        _onAtlas = true;
    }
    return true;
}

void FlxText::drawTextFieldTo(platform::BitmapData& bitmap) { bitmap.draw(*textField, &_matrix); }

// ---- sprite overrides ----

void FlxText::draw() {
    regenGraphic();
    FlxSprite::draw();
}

void FlxText::drawFrame(bool force) {
    // A forced frame counts as a change of the text, so the text is rendered again as well.
    _regen = _regen || force;
    FlxSprite::drawFrame(_regen);
}

void FlxText::calcFrame(bool runOnCpp) {
    if (!textField) return;
    // With tile rendering the work is left to draw() and the size getters, unless the caller asks
    // for it with runOnCpp.
    if (FlxG::renderTile && !runOnCpp) return;
    regenGraphic();
    FlxSprite::calcFrame(runOnCpp);
}

// Measuring renders first, so a size read right after a change is that of
// the new text; the rendering itself is not part of the observable state.
double FlxText::get_width() const {
    const_cast<FlxText*>(this)->regenGraphic();
    return FlxSprite::get_width();
}

double FlxText::get_height() const {
    const_cast<FlxText*>(this)->regenGraphic();
    return FlxSprite::get_height();
}

void FlxText::updateHitbox() {
    // The base class measures the current picture, so a pending change has to be rendered before
    // it does.
    regenGraphic();
    FlxSprite::updateHitbox();
}

FlxGraphic* FlxText::set_graphic(const Ref<FlxGraphic>& value) {
    // This reference keeps the old graphic alive while the base class lets go of it, so the cache
    // can still be asked about it afterwards.
    Ref<FlxGraphic> old = graphic;
    FlxSprite::set_graphic(value);
    // Text graphics of earlier sizes leave the cache.
    if (old && old != graphic) FlxG::bitmap->removeIfNoUse(old.get());
    return graphic.get();
}

FlxFramesCollection* FlxText::set_frames(const Ref<FlxFramesCollection>& value) {
    FlxFramesCollection* result = FlxSprite::set_frames(value);
    // Frames just assigned stay on show. With _regen still raised, the next draw would render the
    // text again and replace them or draw over them.
    _regen = false;
    return result;
}

}  // namespace flx
