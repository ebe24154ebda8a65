// [SECTION] text and formats
// [SECTION] layout
// [SECTION] raster and drawing
#include "platform/display/TextField.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/Utf8.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PixelBlend.h"
#include "platform/gl/Renderer.h"

namespace platform {

namespace {


// Both kinds of break count singly here; breakLines() joins a "\r\n" pair into one. Breaks get no
// advance and no glyph, and the password mask leaves them as they are.
bool isBreak(std::uint32_t cp) { return cp == '\n' || cp == '\r'; }
bool isSpace(std::uint32_t cp) { return cp == ' ' || cp == '\t'; }

// Font sizes are whole pixels; absurd or non-finite sizes are held to what
// a bitmap could show at all.
int pixelSizeOf(double size) {
    // Written as a negated comparison so that NaN lands here too. Otherwise 12.5 becomes 13, and
    // infinity is caught by the upper bound before the cast to int.
    if (!(size >= 1)) return 1;
    if (size > BitmapData::kMaxSide) return BitmapData::kMaxSide;
    return static_cast<int>(std::lround(size));
}

// Box sides in whole pixels, rounded up and held to the bitmap limit.
int pixelSide(double v) {
    // NaN fails the comparison and gives 0, as do negative sides. A side of 100.2 gives 101, so a
    // partly covered last pixel still belongs to the box.
    if (!(v > 0)) return 0;
    if (v >= BitmapData::kMaxSide) return BitmapData::kMaxSide;
    return static_cast<int>(std::ceil(v));
}

// Halves go up for negative values too: 2.5 gives 3 and -1.5 gives -1, where std::lround would
// give -2. Moving a position by whole pixels therefore never changes how it rounds.
int roundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// An unset, infinite or NaN attribute counts as 0, which keeps a bad margin or spacing out of the
// layout sums.
double valueOr(const std::optional<double>& v) {
    return v && std::isfinite(*v) ? *v : 0.0;
}

// One counter for all fields, incremented before use: no two rasters share a number, even from
// different fields, and 0 stays free to mean "no raster yet".
std::uint64_t gRasterVersion = 0;

}  // namespace

// [SECTION] text and formats

TextField::TextField() {
    // The attributes set here are dereferenced without a check in info(), updateLayout(),
    // paintGlyphs() and the header's getters. Formats in the table start as copies of this one
    // with others laid over it, so they stay complete as long as this one is.
    _default.align = TextFormatAlign::LEFT;
    _default.blockIndent = 0;
    _default.bold = false;
    _default.bullet = false;
    _default.color = 0x000000;
    _default.font = std::string();
    _default.indent = 0;
    _default.italic = false;
    _default.kerning = false;
    _default.leading = 0;
    _default.leftMargin = 0;
    _default.letterSpacing = 0;
    _default.rightMargin = 0;
    _default.size = 12;
    _default.tabStops = std::vector<int>();
    _default.target = std::string();
    _default.underline = false;
    _default.url = std::string();
    resetFormats();
}

// The renderer is handed this object's address as the key of its image, so the key is withdrawn
// before the address can be reused by another object. Without a current renderer there is nothing
// to tell.
TextField::~TextField() {
    if (gl::Renderer* r = gl::Renderer::current()) r->forget(this);
}

// A new layout always needs a new raster, so both flags go up together. A change that moves no
// glyph within the layout, such as scrolling, raises _rasterDirty alone.
void TextField::invalidateLayout() {
    _layoutDirty = true;
    _rasterDirty = true;
}

namespace {

// Formats a field no longer uses, kept with their storage (font names) for
// the next format any field interns: a field whose text changes every frame
// then rebuilds its format table without allocating.
std::vector<TextFormat>& spareFormats() {
    thread_local std::vector<TextFormat> spare;
    return spare;
}

}  // namespace

// Leaves a table of one entry, the default format, with every character pointing at it.
// _charFormat is sized from _chars, so setText() must decode the new text before calling this.
void TextField::resetFormats() {
    // Entry 0 keeps its storage and the others go to the spares, so a new
    // text of the same kind allocates nothing.
    std::vector<TextFormat>& spare = spareFormats();
    while (_formats.size() > 1) {
        spare.push_back(std::move(_formats.back()));
        _formats.pop_back();
    }
    if (_formats.empty()) _formats.emplace_back();
    _formats[0] = _default;
    _formatInfo.resize(1);
    // The entry may now hold another font or size, so info() has to look up its face and metrics
    // again.
    _formatInfo[0].resolved = false;
    _charFormat.assign(_chars.size(), 0);
}

void TextField::setText(const std::string& text) {
    // An equal text counts as no change: formats set on ranges stay, and neither layout nor raster
    // is redone.
    if (text == _text) return;
    _text = text;
    _chars.clear();
    for (std::size_t i = 0; i < _text.size();) {
        std::uint32_t cp = 0;
        // decodeUtf8 yields one code point and the number of bytes to move on by, so _chars counts
        // characters where _text counts bytes.
        i += decodeUtf8(_text, i, cp);
        _chars.push_back(cp);
    }
    resetFormats();
    invalidateLayout();
}

// Changes the template alone. Entry 0 of the format table is a copy made by resetFormats(), so
// characters already present are unaffected and no layout is invalidated.
void TextField::setDefaultTextFormat(const TextFormat& format) { format.applyTo(_default); }

// Returns the index of an equal format, or appends one. Looking first keeps the table free of
// duplicates, which lets setTextFormat() detect an unchanged character by comparing indices.
// Appending may move the table's storage, so references into _formats or _formatInfo must not be
// held across a call.
int TextField::internFormat(const TextFormat& format) {
    for (std::size_t i = 0; i < _formats.size(); ++i)
        if (_formats[i] == format) return static_cast<int>(i);
    std::vector<TextFormat>& spare = spareFormats();
    if (spare.empty()) {
        _formats.push_back(format);
    } else {
        // Assigning into the spare before moving it lets its strings reuse the storage they
        // already own.
        spare.back() = format;
        _formats.push_back(std::move(spare.back()));
        spare.pop_back();
    }
    // _formatInfo runs parallel to _formats. The new entry starts unresolved and is filled by
    // info() on first use.
    _formatInfo.emplace_back();
    return static_cast<int>(_formats.size() - 1);
}

void TextField::compactFormats() {
    // Formats that no character uses any more (colours changed back and
    // forth, say) would otherwise pile up until the next setText.
    if (_formats.size() <= 16) return;
    // _remap goes from old index to new, with -1 for unused. With 17 formats of which 0, 5 and 9
    // are in use, those three become 0, 1 and 2 and the rest are dropped.
    _remap.assign(_formats.size(), -1);
    for (std::uint32_t f : _charFormat) _remap[f] = 0;
    // Entry 0 is kept even when no character uses it, because resetFormats() and the layout of an
    // empty text rely on it.
    _remap[0] = 0;
    int next = 0;
    for (std::size_t i = 0; i < _formats.size(); ++i) {
        if (_remap[i] < 0) continue;
        _remap[i] = next;
        // next never exceeds i, so entries only move down, onto places already handled. The test
        // avoids moving an entry onto itself.
        if (static_cast<std::size_t>(next) != i) {
            _formats[static_cast<std::size_t>(next)] = std::move(_formats[i]);
            _formatInfo[static_cast<std::size_t>(next)] = _formatInfo[i];
        }
        ++next;
    }
    _formats.resize(static_cast<std::size_t>(next));
    _formatInfo.resize(static_cast<std::size_t>(next));
    for (std::uint32_t& f : _charFormat) f = static_cast<std::uint32_t>(_remap[f]);
}

namespace {

// Applies the index rules shared by setTextFormat and getTextFormat; false
// for an empty range.
bool normaliseRange(int length, int& begin, int& end) {
    // In a text of 5, (-1, -1) becomes [0, 5), (-1, 3) becomes [0, 3) and (2, -1) becomes [2, 3).
    // An empty text turns (-1, -1) into [0, 0), which the next test accepts as empty, so
    // whole-text calls on it do not throw.
    if (begin == -1) {
        begin = 0;
        if (end == -1) end = length;
    } else if (end == -1) {
        end = begin + 1;
    }
    if (begin == end) return false;
    if (begin < 0 || end < 1 || end < begin || begin >= length || end > length)
        throw std::out_of_range("text range [" + std::to_string(begin) + ", " + std::to_string(end) +
                                ") is outside a text of " + std::to_string(length) + " characters");
    return true;
}

}  // namespace

// Walks the range, replacing each character's format index by that of the merged format. If
// characters with formats 0, 0, 1 are made bold, the first merge may add entry 2, the second
// character reuses it through _remap, and the third needs a merge of its own.
void TextField::setTextFormat(const TextFormat& format, int beginIndex, int endIndex) {
    if (!normaliseRange(length(), beginIndex, endIndex)) return;
    // Characters sharing a format share the merged one: one merge per
    // distinct format in the range.
    _remap.assign(_formats.size(), -1);
    bool changed = false;
    // Kept between calls: the merge copies a format's font name into it,
    // and a scratch that keeps its storage does that without allocating.
    thread_local TextFormat merged;
    for (int i = beginIndex; i < endIndex; ++i) {
        std::uint32_t& slot = _charFormat[static_cast<std::size_t>(i)];
        if (slot < _remap.size() && _remap[slot] >= 0) {
            changed |= static_cast<int>(slot) != _remap[slot];
            slot = static_cast<std::uint32_t>(_remap[slot]);
            continue;
        }
        // The merge works on a copy: the table's entry may still serve characters outside the
        // range.
        merged = _formats[slot];
        format.applyTo(merged);
        int to = internFormat(merged);
        if (slot < _remap.size()) _remap[slot] = to;
        // A merge that alters nothing is interned back to the same index, so setting attributes
        // the text already has costs no new layout.
        changed |= static_cast<int>(slot) != to;
        slot = static_cast<std::uint32_t>(to);
    }
    if (!changed) return;
    // Compaction can renumber formats, and the glyphs of the old layout hold the old numbers. The
    // layout must therefore be invalidated along with it.
    compactFormats();
    invalidateLayout();
}

TextFormat TextField::getTextFormat(int beginIndex, int endIndex) const {
    if (!normaliseRange(length(), beginIndex, endIndex)) return _default;
    TextFormat out = _formats[_charFormat[static_cast<std::size_t>(beginIndex)]];
    for (int i = beginIndex + 1; i < endIndex; ++i) {
        const std::uint32_t f = _charFormat[static_cast<std::size_t>(i)];
        // Neighbours with the same index add nothing to the intersection, so a run of equal
        // formats is compared once: indices 0, 0, 1, 1 lead to one keepCommon() call.
        if (f != _charFormat[static_cast<std::size_t>(i) - 1]) out.keepCommon(_formats[f]);
    }
    return out;
}

// Only the colour is set in the temporary format, so the overlay leaves font, size and the rest of
// each character alone. The upper byte is cut off, as opacity comes from glyph coverage. The
// setters for font, size and bold below work the same way.
void TextField::setTextColor(std::uint32_t rgb) {
    TextFormat f;
    f.color = rgb & 0xFFFFFF;
    setDefaultTextFormat(f);
    setTextFormat(f);
}

void TextField::setFont(const std::string& font) {
    TextFormat f;
    f.font = font;
    setDefaultTextFormat(f);
    setTextFormat(f);
}

void TextField::setSize(double size) {
    TextFormat f;
    f.size = size;
    setDefaultTextFormat(f);
    setTextFormat(f);
}

void TextField::setBold(bool bold) {
    TextFormat f;
    f.bold = bold;
    setDefaultTextFormat(f);
    setTextFormat(f);
}

void TextField::setAutoSize(TextFieldAutoSize mode) {
    if (mode == _autoSize) return;
    _autoSize = mode;
    invalidateLayout();
}

void TextField::setWordWrap(bool on) {
    if (on == _wordWrap) return;
    _wordWrap = on;
    invalidateLayout();
}

// May run the layout, and with automatic sizing that can change the box and, for RIGHT or CENTER
// without word wrap, also move the field's x.
double TextField::width() {
    updateLayout();
    return _width;
}

void TextField::setWidth(double w) {
    // std::max with 0.0 first returns 0 for NaN as well as for negative values. With word wrap
    // this width decides where lines break, even under automatic sizing.
    _width = std::max(0.0, w);
    invalidateLayout();
}

double TextField::height() {
    updateLayout();
    return _height;
}

void TextField::setHeight(double h) {
    _height = std::max(0.0, h);
    invalidateLayout();
}

double TextField::textWidth() {
    updateLayout();
    return _layout.textWidth;
}

double TextField::textHeight() {
    updateLayout();
    return _layout.textHeight;
}

int TextField::numLines() {
    updateLayout();
    return static_cast<int>(_layout.lines.size());
}

// Asks for the layout before checking the index, since the line count is not known until then.
// Even an empty text has one line, so index 0 is valid for it.
TextLineMetrics TextField::getLineMetrics(int lineIndex) {
    updateLayout();
    if (lineIndex < 0 || lineIndex >= static_cast<int>(_layout.lines.size()))
        throw std::out_of_range("text line " + std::to_string(lineIndex) + " does not exist");
    const TextLine& l = _layout.lines[static_cast<std::size_t>(lineIndex)];
    return {l.x, l.width, l.ascent + l.descent + l.leading, l.ascent, l.descent, l.leading};
}

const TextLayout& TextField::layout() {
    updateLayout();
    return _layout;
}

// With a width of 100 the inner width is 96, so a text 130.4 wide gives 34.4 and a limit of 35:
// rounding up lets the last partial pixel scroll into view.
int TextField::maxScrollH() {
    updateLayout();
    const double overflow = _layout.textWidth - (_width - 2 * GUTTER);
    if (!(overflow > 0)) return 0;
    return overflow >= BitmapData::kMaxSide ? BitmapData::kMaxSide : static_cast<int>(std::ceil(overflow));
}

int TextField::scrollH() { return std::clamp(_scrollH, 0, maxScrollH()); }

// Compares the value in effect before and after, both held to the range, so a request beyond the
// limit while already at the limit repaints nothing. Scrolling is applied in paintGlyphs() and
// leaves the layout as it is.
void TextField::setScrollH(int value) {
    const int before = scrollH();
    _scrollH = std::clamp(value, 0, maxScrollH());
    if (_scrollH != before) _rasterDirty = true;
}

void TextField::setDisplayAsPassword(bool on) {
    if (on == _password) return;
    _password = on;
    invalidateLayout();
}

// In password display the mask is refilled on each call. updateLayout() keeps its reference while
// breakLines() and placeGlyphs() call this again, which works because the size is the same and the
// storage does not move. Spaces are masked too, so masked text has no word boundaries and wraps
// between any two characters.
const std::vector<std::uint32_t>& TextField::shownChars() {
    if (!_password) return _chars;
    _masked.resize(_chars.size());
    for (std::size_t i = 0; i < _chars.size(); ++i) _masked[i] = isBreak(_chars[i]) ? _chars[i] : '*';
    return _masked;
}

// Adds up each line from its start, then takes a running maximum. With advances of 10, "ab\nc"
// first gives 10, 20, -1, 10, where -1 marks the break, and ends as 10, 20, 20, 20.
void TextField::prefixTextWidths(std::vector<double>& out) {
    updateLayout();
    const std::size_t n = _chars.size();
    out.assign(n, -1);
    for (const TextLine& line : _layout.lines) {
        double pen = 0;
        for (int i = line.begin; i < line.end; ++i) pen += _advance[static_cast<std::size_t>(i)] + (i > line.begin ? _kern[static_cast<std::size_t>(i)] : 0);
        // Margins and indent: what the line's width holds besides its pen.
        const double extra = line.width - pen;
        pen = 0;
        for (int i = line.begin; i < line.end; ++i) {
            const std::size_t ci = static_cast<std::size_t>(i);
            pen += _advance[ci] + (i > line.begin ? _kern[ci] : 0);
            out[ci] = pen + extra;
        }
    }
    // A prefix is as wide as its widest line so far; line breaks add none.
    double widest = 0;
    for (double& w : out) {
        widest = std::max(widest, w);
        w = widest;
    }
}

// The layout is brought up to date first so that info() does not answer from faces chosen before
// the font registry changed.
double TextField::charLineHeight(int index) {
    if (index < 0 || index >= length()) return 0;
    updateLayout();
    const FormatInfo& fi = info(static_cast<int>(_charFormat[static_cast<std::size_t>(index)]));
    return fi.metrics.ascent + fi.metrics.descent;
}

// [SECTION] layout

const TextField::FormatInfo& TextField::info(int formatIndex) {
    FormatInfo& fi = _formatInfo[static_cast<std::size_t>(formatIndex)];
    if (fi.resolved) return fi;
    const TextFormat& f = _formats[static_cast<std::size_t>(formatIndex)];
    const std::string& font = *f.font;
    const bool bold = *f.bold, italic = *f.italic;
    // The field's own small cache answers repeated lookups without building
    // a key string.
    const FaceChoice* choice = nullptr;
    for (const FaceCacheEntry& e : _faceCache)
        if (e.bold == bold && e.italic == italic && e.font == font) choice = &e.choice;
    if (!choice) {
        _faceCache.push_back({font, bold, italic, FontRegistry::instance().select(font, bold, italic)});
        choice = &_faceCache.back().choice;
    }
    // Copied, not referenced: the next push_back may move the cache's entries. A missing face is a
    // valid result and leaves default metrics; callers test for it before using the face.
    fi.choice = *choice;
    fi.pixelSize = pixelSizeOf(*f.size);
    fi.metrics = fi.choice.face ? fi.choice.face->metrics(fi.pixelSize) : FontMetrics{};
    fi.resolved = true;
    return fi;
}

// Runs in a fixed order: advances, line breaks, vertical metrics, automatic sizing, glyph
// positions. Breaking needs the advances, sizing needs the widest line, and alignment needs the
// final width. The accessors call this first, and it returns at once when nothing changed.
void TextField::updateLayout() {
    const std::vector<std::uint32_t>& chars = shownChars();
    if (!_layoutDirty) return;
    _layoutDirty = false;
    _rasterDirty = true;

    const std::uint64_t generation = FontRegistry::instance().generation();
    // A new generation means earlier face choices may no longer hold, so both the cache and the
    // resolved entries are dropped before any advance is measured.
    if (generation != _faceGeneration) {
        _faceGeneration = generation;
        _faceCache.clear();
        for (FormatInfo& fi : _formatInfo) fi.resolved = false;
    }

    // Advances and kerning per character.
    const std::size_t n = chars.size();
    _advance.resize(n);
    _kern.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t cp = chars[i];
        const int fmt = static_cast<int>(_charFormat[i]);
        const FormatInfo& fi = info(fmt);
        _kern[i] = 0;
        // Without a face the character takes no room, and its letter spacing is left out as well.
        if (isBreak(cp) || !fi.choice.face) {
            _advance[i] = 0;
            continue;
        }
        const TextFormat& f = _formats[static_cast<std::size_t>(fmt)];
        _advance[i] = fi.choice.face->advance(cp, fi.pixelSize, fi.choice.synthesis) + valueOr(f.letterSpacing);
        // Kerning is looked up between neighbours with the same format index, since a pair value
        // belongs to one face at one size. It is stored on the right-hand character; later sums
        // skip it at a line's start, where the left-hand one is on the line above.
        if (i > 0 && *f.kerning && _charFormat[i - 1] == _charFormat[i] && !isBreak(chars[i - 1]))
            _kern[i] = fi.choice.face->kerning(chars[i - 1], cp, fi.pixelSize);
    }

    breakLines();

    // Vertical metrics per line; an empty line takes those of the character
    // that ends it (or the one before, or the default format).
    double y = GUTTER;
    double widest = 0;
    for (std::size_t k = 0; k < _layout.lines.size(); ++k) {
        TextLine& line = _layout.lines[k];
        line.ascent = line.descent = line.leading = 0;
        int first = line.begin, last = line.end;
        if (first == last) {
            // In "a\n\nb" the second line is empty and takes the height of the break at index 2.
            // In "a\n" the last line starts past the end and takes that of the break at index 1.
            if (first < static_cast<int>(n)) {
                last = first + 1;
            } else if (first > 0) {
                first = first - 1;
                last = first + 1;
            }
        }
        if (first == last) {
            // No characters at all: the format the empty text was given.
            const FormatInfo& fi = info(0);
            line.ascent = fi.metrics.ascent;
            line.descent = fi.metrics.descent;
            line.leading = valueOr(_formats[0].leading);
        }
        for (int i = first; i < last; ++i) {
            const int fmt = static_cast<int>(_charFormat[static_cast<std::size_t>(i)]);
            const FormatInfo& fi = info(fmt);
            line.ascent = std::max(line.ascent, fi.metrics.ascent);
            line.descent = std::max(line.descent, fi.metrics.descent);
            line.leading = std::max(line.leading, valueOr(_formats[static_cast<std::size_t>(fmt)].leading));
        }
        line.y = y;
        y += line.ascent + line.descent + line.leading;
        widest = std::max(widest, line.width);
    }
    // breakLines() gives even an empty text one line, but its height is not counted, so an
    // automatically sized empty field is just the two gutters high.
    if (n == 0) {
        _layout.textWidth = 0;
        _layout.textHeight = 0;
    } else {
        _layout.textWidth = widest;
        // The last line's leading lies below the text.
        _layout.textHeight = y - GUTTER - _layout.lines.back().leading;
    }

    if (_autoSize != TextFieldAutoSize::NONE) {
        if (!_wordWrap) {
            const double newWidth = _layout.textWidth + 2 * GUTTER;
            // The box grows away from the anchored edge.
            if (_autoSize == TextFieldAutoSize::RIGHT) x += _width - newWidth;
            // Going from a width of 100 to 60 moves x by 20 here and by 40 for RIGHT, so the
            // centre or the right edge stays in place.
            if (_autoSize == TextFieldAutoSize::CENTER) x += (_width - newWidth) / 2;
            _width = newWidth;
        }
        _height = _layout.textHeight + 2 * GUTTER;
    }
    placeGlyphs();
}

// Fills the lines with their ranges and widths; x and the vertical values follow later. The inner
// loop runs at least once per paragraph, so an empty paragraph, including the one after a final
// break, still gets a line.
void TextField::breakLines() {
    const std::vector<std::uint32_t>& chars = shownChars();
    // Lines of each paragraph, greedy: a line breaks before the word that
    // would cross the wrap width, or inside a word that alone is wider.
    _layout.lines.clear();
    const int n = static_cast<int>(chars.size());
    int paragraph = 0;
    while (true) {
        int paragraphEnd = paragraph;
        while (paragraphEnd < n && !isBreak(chars[static_cast<std::size_t>(paragraphEnd)])) ++paragraphEnd;

        const TextFormat& pf =
            n > 0 ? _formats[_charFormat[static_cast<std::size_t>(std::min(paragraph, n - 1))]] : _default;
        const double margins = valueOr(pf.leftMargin) + valueOr(pf.rightMargin) + valueOr(pf.blockIndent);
        bool firstLine = true;
        int i = paragraph;
        do {
            const double indent = firstLine ? valueOr(pf.indent) : 0;
            const double wrapWidth = _width - 2 * GUTTER - margins - indent;
            const int lineStart = i;
            int lastBreak = -1;
            double pen = 0, penAtBreak = 0;
            for (; i < paragraphEnd; ++i) {
                const std::size_t ci = static_cast<std::size_t>(i);
                const double w = _advance[ci] + (i > lineStart ? _kern[ci] : 0);
                const bool space = isSpace(chars[ci]);
                // A break opportunity is the first character after blanks. The pen is kept with it
                // so that going back there needs no second sum.
                if (i > lineStart && !space && isSpace(chars[ci - 1])) {
                    lastBreak = i;
                    penAtBreak = pen;
                }
                // With a wrap width of 50 and advances of 10, "abc def" overflows at "e", returns
                // to "d" at index 4 with the pen at 40, and loses the trailing blank to give a
                // width of 30. Requiring i > lineStart puts at least one character on a line, so
                // the loop ends even for a zero or negative width. Blanks never cause a wrap.
                if (_wordWrap && i > lineStart && !space && pen + w > wrapWidth) {
                    if (lastBreak > lineStart) {
                        i = lastBreak;
                        pen = penAtBreak;
                    }
                    break;
                }
                pen += w;
            }
            TextLine line;
            line.begin = lineStart;
            line.end = i;
            // Margins and indent are part of the line's width, so automatic sizing makes room for
            // them and alignment divides only what is left.
            line.width = pen + margins + indent;
            if (i < paragraphEnd) {
                // A wrapped line's trailing blanks hang past its end.
                for (int t = i - 1; t >= lineStart && isSpace(chars[static_cast<std::size_t>(t)]); --t) {
                    const std::size_t ti = static_cast<std::size_t>(t);
                    line.width -= _advance[ti] + (t > lineStart ? _kern[ti] : 0);
                }
            }
            _layout.lines.push_back(line);
            firstLine = false;
        } while (i < paragraphEnd);

        if (paragraphEnd >= n) break;
        // "\r\n" is one break.
        paragraph = paragraphEnd + 1;
        if (chars[static_cast<std::size_t>(paragraphEnd)] == '\r' && paragraph < n &&
            chars[static_cast<std::size_t>(paragraph)] == '\n')
            ++paragraph;
    }
}

// Turns lines into glyph positions, one glyph per character apart from breaks. Blanks get one too,
// since they may carry an underline.
void TextField::placeGlyphs() {
    const std::vector<std::uint32_t>& chars = shownChars();
    _layout.glyphs.clear();
    const int n = static_cast<int>(chars.size());
    const double inner = _width - 2 * GUTTER;
    bool paragraphStart = true;
    for (std::size_t k = 0; k < _layout.lines.size(); ++k) {
        const TextLine& line = _layout.lines[k];
        const bool lastOfParagraph = line.end >= n || isBreak(chars[static_cast<std::size_t>(line.end)]);
        const TextFormat& pf =
            n > 0 ? _formats[_charFormat[static_cast<std::size_t>(std::min(line.begin, n - 1))]] : _default;
        const double left =
            valueOr(pf.leftMargin) + valueOr(pf.blockIndent) + (paragraphStart ? valueOr(pf.indent) : 0);
        // With an inner width of 96 and a line of 60 there are 36 left: CENTER shifts by 18, RIGHT
        // by 36. A negative result means the line is wider than the box.
        const double room = inner - line.width;
        double offset = 0, perSpace = 0;
        switch (pf.align.value_or(TextFormatAlign::LEFT)) {
            case TextFormatAlign::CENTER: offset = room / 2; break;
            case TextFormatAlign::RIGHT:
            case TextFormatAlign::END: offset = room; break;
            case TextFormatAlign::JUSTIFY:
                // The last line of a paragraph stays unstretched. Otherwise blanks before the last
                // visible character share the room: 10 pixels over 2 blanks widen each by 5.
                // Trailing blanks are not counted, as the line's width already leaves them out.
                if (!lastOfParagraph && room > 0) {
                    int lastInk = line.end - 1;
                    while (lastInk >= line.begin && isSpace(chars[static_cast<std::size_t>(lastInk)])) --lastInk;
                    int spaces = 0;
                    for (int i = line.begin; i < lastInk; ++i) spaces += isSpace(chars[static_cast<std::size_t>(i)]);
                    if (spaces > 0) perSpace = room / spaces;
                }
                break;
            default: break;
        }
        TextLine& out = _layout.lines[k];
        // Text wider than the box starts at its left edge whatever the alignment.
        out.x = GUTTER + left + std::max(0.0, offset);
        double pen = 0;
        for (int i = line.begin; i < line.end; ++i) {
            const std::size_t ci = static_cast<std::size_t>(i);
            // Kerning moves the pen before the glyph is placed, so it shifts this glyph and those
            // after it. The first glyph stays at the line's edge.
            if (i > line.begin) pen += _kern[ci];
            PositionedGlyph g;
            g.codepoint = chars[ci];
            g.x = out.x + pen;
            g.baseline = line.y + line.ascent;
            g.advance = _advance[ci] + (isSpace(chars[ci]) ? perSpace : 0);
            g.charIndex = i;
            g.format = static_cast<int>(_charFormat[ci]);
            _layout.glyphs.push_back(g);
            pen += g.advance;
        }
        paragraphStart = lastOfParagraph;
    }
}

// [SECTION] raster and drawing

bool TextField::paintGlyphs(std::uint32_t* dst, int dstWidth, int originX, int originY, int clipX0, int clipY0,
                            int clipX1, int clipY1, const ColorTransform* transform, bool opaqueTarget) {
    updateLayout();
    // The clip is narrowed to the box but never checked against the size of dst, so callers must
    // pass a clip that lies inside their buffer.
    const int x0 = std::max(clipX0, originX), y0 = std::max(clipY0, originY);
    const int x1 = std::min(clipX1, originX + pixelSide(_width)), y1 = std::min(clipY1, originY + pixelSide(_height));
    if (x1 <= x0 || y1 <= y0) return false;
    const bool colorTransform = transform && !transform->isIdentity();
    bool changed = false;
    // Coverage serves as the alpha of a straight ARGB colour, which is transformed and then
    // composited. Pixels outside the clip are dropped here, so the loops below need not be exact.
    // A pixel whose value stays the same does not count as a change.
    auto put = [&](int px, int py, std::uint32_t coverage, std::uint32_t rgb) {
        if (coverage == 0 || px < x0 || px >= x1 || py < y0 || py >= y1) return;
        std::uint32_t src = (coverage << 24) | rgb;
        if (colorTransform) src = pixel::applyColorTransform(src, *transform);
        std::uint32_t& d = dst[static_cast<std::size_t>(py) * static_cast<std::size_t>(dstWidth) +
                               static_cast<std::size_t>(px)];
        std::uint32_t v = pixel::sourceOver(d, src);
        if (opaqueTarget) v |= 0xFF000000u;
        if (v != d) {
            d = v;
            changed = true;
        }
    };
    const int scroll = scrollH();
    for (const PositionedGlyph& g : _layout.glyphs) {
        const FormatInfo& fi = info(g.format);
        if (!fi.choice.face) continue;
        const TextFormat& f = _formats[static_cast<std::size_t>(g.format)];
        const std::uint32_t rgb = *f.color & 0xFFFFFF;
        // The position is rounded before the whole-pixel origin and scroll are applied, so a glyph
        // keeps its spacing to its neighbours wherever the field is drawn.
        const int penX = originX + roundHalfUp(g.x) - scroll;
        const int baseY = originY + roundHalfUp(g.baseline);
        if (!isSpace(g.codepoint)) {
            const GlyphImage& img = fi.choice.face->glyph(g.codepoint, fi.pixelSize, fi.choice.synthesis);
            const int gx = penX + img.left, gy = baseY - img.top;
            // Skips glyphs wholly outside the clip, which spares long scrolled text the work per
            // pixel.
            if (gx < x1 && gy < y1 && gx + img.width > x0 && gy + img.height > y0) {
                for (int row = 0; row < img.height; ++row) {
                    const std::uint8_t* cov = img.coverage.data() + static_cast<std::size_t>(row) * img.width;
                    for (int col = 0; col < img.width; ++col) put(gx + col, gy + row, cov[col], rgb);
                }
            }
        }
        if (*f.underline) {
            // underlinePosition is taken as the middle of the stroke: position 2 and thickness 1
            // give 1.5, hence a top row 2 below the baseline. Thin strokes still get one row.
            const int top = baseY + roundHalfUp(fi.metrics.underlinePosition - fi.metrics.underlineThickness / 2);
            const int thick = std::max(1, roundHalfUp(fi.metrics.underlineThickness));
            // Rounded like the next glyph's pen, so without kerning between them neighbouring
            // pieces meet with neither gap nor overlap.
            const int end = originX + roundHalfUp(g.x + g.advance) - scroll;
            for (int py = top; py < top + thick; ++py)
                for (int px = penX; px < end; ++px) put(px, py, 255, rgb);
        }
    }
    return changed;
}

void TextField::updateRaster() {
    // The layout comes before the flag test because a new layout itself marks the raster as
    // outdated.
    updateLayout();
    if (!_rasterDirty) return;
    _rasterDirty = false;
    _pixelWidth = pixelSide(_width);
    _pixelHeight = pixelSide(_height);
    const std::size_t count = static_cast<std::size_t>(_pixelWidth) * static_cast<std::size_t>(_pixelHeight);
    // Starts from fully transparent pixels, so what is painted keeps coverage as its alpha. The
    // buffer is then unpacked to bytes in the order red, green, blue, alpha: 0xFF102030 becomes 10
    // 20 30 FF.
    _argb.assign(count, 0);
    paintGlyphs(_argb.data(), _pixelWidth, 0, 0, 0, 0, _pixelWidth, _pixelHeight, nullptr, false);
    _pixels.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = _argb[i];
        _pixels[i * 4] = static_cast<std::uint8_t>(p >> 16);
        _pixels[i * 4 + 1] = static_cast<std::uint8_t>(p >> 8);
        _pixels[i * 4 + 2] = static_cast<std::uint8_t>(p);
        _pixels[i * 4 + 3] = static_cast<std::uint8_t>(p >> 24);
    }
    _rasterVersion = ++gRasterVersion;
}

const std::vector<std::uint8_t>& TextField::pixels() {
    updateRaster();
    return _pixels;
}

int TextField::pixelWidth() {
    updateRaster();
    return _pixelWidth;
}

int TextField::pixelHeight() {
    updateRaster();
    return _pixelHeight;
}

std::uint64_t TextField::rasterVersion() {
    updateRaster();
    return _rasterVersion;
}

const BitmapData& TextField::rasterBitmap() {
    updateRaster();
    // The bitmap is kept while its size fits. A new one gets version 0, which no finished raster
    // carries, so the copy below is made.
    if (!_rasterBitmap || _rasterBitmap->width() != _pixelWidth || _rasterBitmap->height() != _pixelHeight) {
        _rasterBitmap = make<BitmapData>(_pixelWidth, _pixelHeight, true, 0);
        _rasterBitmapVersion = 0;
    }
    if (_rasterBitmapVersion != _rasterVersion && !_argb.empty()) {
        std::memcpy(_rasterBitmap->mutableData(), _argb.data(), _argb.size() * sizeof(std::uint32_t));
        _rasterBitmapVersion = _rasterVersion;
    }
    return *_rasterBitmap;
}

// Reports the box, not the extent of the text, with its corner at the field's own origin.
bool TextField::ownBounds(Rectangle& out) {
    out.setTo(0, 0, width(), height());
    return true;
}

void TextField::renderSelf(gl::Renderer& renderer, const Matrix& world, double worldAlpha) {
    if (_text.empty()) return;
    updateRaster();
    if (_pixelWidth <= 0 || _pixelHeight <= 0) return;
    // The address identifies the image and the version tells whether its pixels have changed since
    // the last draw.
    renderer.drawImage(this, _rasterVersion, _pixels.data(), _pixelWidth, _pixelHeight, world, worldAlpha);
}

void BitmapData::draw(TextField& source, const Matrix* matrix, const ColorTransform* colorTransform,
                      BlendMode blendMode, const Rectangle* clipRect, bool smoothing) {
    if (_width == 0 || _height == 0) return;
    const Matrix m = matrix ? *matrix : Matrix();
    // Compared exactly: even a tiny scale or turn takes the route through the raster.
    const bool translation = m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1;
    const bool normal = blendMode == BlendMode::NORMAL || blendMode == BlendMode::LAYER;
    if (!translation || !normal) {
        // Turned, scaled or blended text goes through its raster.
        draw(source.rasterBitmap(), &m, colorTransform, blendMode, clipRect, smoothing);
        return;
    }
    if (!std::isfinite(m.tx) || !std::isfinite(m.ty)) return;
    // Glyphs go straight from the glyph cache into this bitmap. The offset is
    // rounded as a nearest-sampled copy of the raster would place it.
    constexpr double kLimit = 1 << 30;
    // Halves go down here: 2.5 gives 2 and 2.6 gives 3, which is the first pixel whose centre is
    // not left of the offset. The clamp keeps the cast, and the box side added later, within int.
    const int ox = static_cast<int>(std::ceil(std::clamp(m.tx, -kLimit, kLimit) - 0.5));
    const int oy = static_cast<int>(std::ceil(std::clamp(m.ty, -kLimit, kLimit) - 0.5));
    int x0 = 0, y0 = 0, x1 = _width, y1 = _height;
    if (clipRect) {
        // Clip edges follow the same pixel-centre rule as the offset. Starting from the bitmap's
        // bounds and only narrowing them keeps paintGlyphs() inside the buffer.
        auto edge = [&](double v) { return static_cast<int>(std::ceil(std::clamp(v, -kLimit, kLimit) - 0.5)); };
        x0 = std::max(x0, edge(clipRect->x));
        y0 = std::max(y0, edge(clipRect->y));
        x1 = std::min(x1, edge(clipRect->x + clipRect->width));
        y1 = std::min(y1, edge(clipRect->y + clipRect->height));
    }
    takePixelsBack();
    // The version moves on only when a pixel really changed. An opaque bitmap has its alpha forced
    // back to 255 on the pixels painted.
    if (source.paintGlyphs(_pixels.data(), _width, ox, oy, x0, y0, x1, y1, colorTransform, !_transparent))
        ++_version;
}

}  // namespace platform
