/*
 * Resolves a font name to a font asset and keeps it together with a text format and a border,
 * ready to be applied to text objects. The style is recorded twice, as bold and italic flags in
 * the format and as a letter (b, i or z) at the end of the file name; setFontStyle sets the flags
 * and then has the file name rebuilt to match. Definitions come from a name, from an existing text
 * or from a clone. The format holds the true size, and the separate size record follows it.
 */
#include "engine/ui/layout/FontDef.h"

#include <cctype>
#include <cmath>
#include <optional>

#include "engine/graphics/text/FlxText.h"
#include "engine/ui/layout/FontFixer.h"
#include "engine/util/NumberText.h"
#include "engine/util/SaturatingCast.h"
#include "platform/Assets.h"
#include "platform/display/TextField.h"

namespace flx {

// A null border is replaced by one of style NONE. Border can still become null later, for example
// in a clone, so its users test it.
FontDef::FontDef(std::string name, std::string extension, std::string file, const platform::TextFormat& format,
                 Ref<BorderDef> border)
    : name(std::move(name)),
      extension(std::move(extension)),
      file(std::move(file)),
      format(format),
      border(border ? std::move(border) : make<BorderDef>(FlxTextBorderStyle::NONE, 0u, 1, 1)) {}

// Refreshes the size record from the format before answering, which is why this getter is not
// const. A format without a size reads as 0.
int FontDef::get_size() {
    _size = format.size ? saturatingToInt32(*format.size) : 0;
    return _size;
}

int FontDef::set_size(int value) {
    format.size = static_cast<double>(value);
    _size = value;
    return value;
}

platform::TextField* FontDef::applyTxt(platform::TextField* textField) {
    // A field without text has no range to format.
    if (textField && textField->length() > 0) textField->setTextFormat(format);
    return textField;
}

// Either target may be null; the two are formatted independently.
void FontDef::apply(platform::TextField* textField, FlxText* text) {
    if (textField) applyTxt(textField);
    if (text) applyFlx(text);
}

// Translates the format into the arguments of setFormat. Without a file no font is passed, a
// missing colour becomes opaque white and a missing size 0. Of the border just style and colour
// are handed over, not size or quality.
FlxText* FontDef::applyFlx(FlxText* text) {
    if (!text) return text;
    std::optional<std::string> align;
    if (format.align) {
        switch (*format.align) {
            case platform::TextFormatAlign::CENTER: align = "center"; break;
            case platform::TextFormatAlign::JUSTIFY: align = "justify"; break;
            case platform::TextFormatAlign::RIGHT: align = "right"; break;
            // Covers left and the remaining alignments; a format with no alignment at all does not
            // get here and passes none.
            default: align = "left"; break;
        }
    }
    std::optional<std::string> font;
    if (!file.empty()) font = file;
    const int size = format.size ? saturatingToInt32(*format.size) : 0;
    const FlxColor color = format.color ? FlxColor(*format.color) : FlxColor(0xFFFFFFFF);
    std::optional<FlxTextBorderStyle> borderStyle;
    FlxColor borderColor = 0;
    if (border) {
        borderStyle = border->style;
        borderColor = border->color;
    }
    text->setFormat(font, size, color, align, borderStyle, borderColor);
    return text;
}

Ref<FontDef> FontDef::clone() {
    Ref<FontDef> copy = make<FontDef>(name, extension, file, format);
    // The constructor gave the copy a default border, so a missing border has to be carried over
    // explicitly as null.
    copy->border = border ? border->clone() : nullptr;
    // Carried through the setter so the copy's own size record follows.
    copy->set_size(get_size());
    return copy;
}

namespace {

bool isFontAsset(const std::string& id) { return platform::Assets::exists(id, platform::AssetType::FONT); }

std::string lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Takes the last letter of the name without its extension as the style: "verdanab.ttf" gives "b",
// "verdana.ttf" gives nothing. No name and an empty one also give nothing.
std::string FontDef::getFontStyle(const std::optional<std::string>& str) {
    if (!str) return "";
    const std::string bare = *stripFontExtensions(str);
    if (bare.empty()) return "";
    const char last = static_cast<char>(std::tolower(static_cast<unsigned char>(bare.back())));
    if (last == 'b' || last == 'i' || last == 'z') return std::string(1, last);
    return "";
}

std::string FontDef::getFontExtension(const std::optional<std::string>& str) {
    if (!str) return "";
    // Matches anywhere in the text, and the order of EXTENSIONS decides when several occur.
    for (const char* ext : EXTENSIONS)
        if (str->find(ext) != std::string::npos) return ext;
    return "";
}

std::optional<std::string> FontDef::stripFontExtensions(const std::optional<std::string>& str) {
    if (!str) return std::nullopt;
    std::string out = *str;
    // Removes each occurrence and searches again from the start, so an extension formed by joining
    // the remaining pieces goes too.
    for (const std::string ext : EXTENSIONS)
        for (auto at = out.find(ext); at != std::string::npos; at = out.find(ext)) out.erase(at, ext.size());
    return out;
}

// Accepts letters and words in either case. A style it does not know, the empty one included,
// clears both flags, and the file name is then brought in line.
void FontDef::setFontStyle(const std::string& style) {
    const std::string s = lower(style);
    bool bold = false;
    bool italic = false;
    if (s == "b" || s == "bold") {
        bold = true;
    } else if (s == "all" || s == "bi" || s == "bold-italic" || s == "bolditalic" || s == "both" || s == "ib" ||
               s == "italicbold" || s == "z") {
        bold = italic = true;
    } else if (s == "i" || s == "italic") {
        italic = true;
    }
    format.bold = bold;
    format.italic = italic;
    fixFontName();
}

// Takes the file name apart and puts it together with the letter for the current flags:
// "verdanab.ttf" with just italic set becomes "verdana" + "i" + ".ttf".
void FontDef::fixFontName() {
    const std::string styleLetter = getFontStyle(file);
    const std::string ext = getFontExtension(file);
    std::string base = *stripFontExtensions(file);
    if (!styleLetter.empty() && !base.empty()) base.pop_back();
    const bool bold = format.bold.value_or(false);
    const bool italic = format.italic.value_or(false);
    const char* suffix = bold && italic ? "z" : bold ? "b" : italic ? "i" : "";
    file = base + suffix + ext;
}

// Looks for an asset matching the name, first as it stands if it carries an extension, then with
// each extension appended. "verdanab" is tried as "verdanab.ttf" and the like; the first hit sets
// name, file and extension. With no hit those assignments are not made.
void FontDef::fromStr(const std::string& str, int depth) {
    // The stripped name has no extension, so a further round needs FontFixer to add one again;
    // this limit ends such a chain after four levels.
    if (depth > 3) return;
    const std::string text = FontFixer::fix(str);
    const std::string style = getFontStyle(text);
    setFontStyle(style);

    bool found = false;
    for (const char* ext : EXTENSIONS) {
        if (text.find(ext) != std::string::npos && isFontAsset(text)) {
            name = text;
            file = text;
            extension = ext;
            found = true;
            break;
        }
    }
    if (found) {
        std::string bare = *stripFontExtensions(text);
        if (!getFontStyle(bare).empty()) bare.pop_back();
        fromStr(bare, depth + 1);
        return;
    }
    for (const char* ext : EXTENSIONS) {
        if (isFontAsset(text + ext)) {
            extension = ext;
            name = text;
            file = text + ext;
            break;
        }
    }
    // Repeated because file may have been replaced since the first call, and its style letter has
    // to agree with the flags.
    setFontStyle(style);
}

std::string FontDef::toString() {
    std::string borderText = "null";
    if (border)
        borderText = std::string("{style:") + BorderDef::styleName(border->style) + ",color:" +
                     numberToText(border->color) + ",size:" + numberToText(border->size) +
                     ",quality:" + numberToText(border->quality) + "}";
    // The format is printed as a fixed text, not its contents; the size goes through get_size and
    // is therefore current.
    return "{name:" + name + ",size:" + numberToText(get_size()) + ",file:" + file + ",extension:" + extension +
           ",format:[object TextFormat],border:" + borderText + "}";
}

Ref<FontDef> FontDef::copyFromTextField(platform::TextField* field) {
    Ref<FontDef> def = make<FontDef>("", ".ttf", "");
    if (!field) return def;
    const platform::TextFormat& from = field->defaultTextFormat();
    // Has to precede the copying below: it sets bold and italic from the font name, and the
    // field's own values then replace them.
    def->fromStr(from.font.value_or(""));
    platform::TextFormat& to = def->format;
    to.font = from.font;
    to.size = from.size;
    to.color = from.color;
    to.bold = from.bold;
    to.italic = from.italic;
    to.underline = from.underline;
    to.url = from.url;
    to.letterSpacing = from.letterSpacing;
    to.leading = from.leading;
    to.target = from.target;
    to.align = from.align;
    return def;
}

Ref<FontDef> FontDef::copyFromFlxText(FlxText* text) {
    if (!text) return make<FontDef>("", ".ttf", "");
    Ref<FontDef> def = copyFromTextField(text->textField.get());
    // Runs after the text field was copied, so the name is resolved anew from the font the FlxText
    // reports. A missing text field is no obstacle, as the copy then starts from an empty
    // definition.
    def->fromStr(text->get_font());
    def->border = make<BorderDef>(text->borderStyle, text->borderColor, text->borderSize, text->borderQuality);
    return def;
}

}  // namespace flx
