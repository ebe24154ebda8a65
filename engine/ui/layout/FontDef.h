#pragma once
// A font as a record: name, file and extension, a display-list text format
// (colour, size, alignment, bold ...) and a text border. `size` is a view of
// the format's size. Shared by reference; `clone` gives an independent copy
// (own format, cloned border).
#include <array>
#include <string>

#include "engine/ui/layout/BorderDef.h"
#include "engine/ui/layout/XmlElement.h"
#include "engine/util/Ref.h"
#include "platform/display/TextFormat.h"

namespace platform {
class TextField;
}

namespace flx {

class FlxText;

class FontDef : public RefCounted {
public:
    static constexpr std::array<const char*, 2> EXTENSIONS = {".ttf", ".otf"};

    // A null border becomes BorderDef(NONE, 0, 1, 1).
    explicit FontDef(std::string name = "", std::string extension = ".ttf", std::string file = "",
                     const platform::TextFormat& format = {}, Ref<BorderDef> border = nullptr);

    std::string name;
    std::string extension;
    std::string file;
    platform::TextFormat format;
    // May be null (a record filled from elsewhere leaves gaps).
    Ref<BorderDef> border;

    // Refreshes the last size from the format (whole part; 0 when unset).
    int get_size();
    int set_size(int value);

    // The format over a field's whole text, then applyFlx on the text; each
    // only when given.
    void apply(platform::TextField* textField, FlxText* text);
    platform::TextField* applyTxt(platform::TextField* textField);
    // Font file (when set), size, colour, alignment and border in one
    // setFormat call.
    FlxText* applyFlx(FlxText* text);

    Ref<FontDef> clone();

    // Fills the record from a font name or path: the name through the
    // font-name table, bold and italic from its style letter, the file and
    // extension from the font assets that exist. Stops after four levels.
    void fromStr(const std::string& str, int depth = 0);
    // "b"/"bold", "i"/"italic", the bold-italic words ("z", "bi", "both",
    // ...) or anything else (neither), compared in lower case; then the file
    // is renamed to match (fixFontName).
    void setFontStyle(const std::string& style);
    // The file's style letter replaced by the one bold and italic call for
    // ("z", "b", "i" or none), its extension kept.
    void fixFontName();
    // "{name:...,size:...,file:...,extension:...,format:...,border:...}".
    std::string toString();

    static Ref<FontDef> copyFromTextField(platform::TextField* field);
    // The text field's format, then the text's font and border.
    static Ref<FontDef> copyFromFlxText(FlxText* text);
    // "font" and "style" as a font path, "size" (8), "color" (opaque white),
    // "align" (left unless "center", "justify" or "right") and the border
    // attributes. A "color" that is no colour throws FlxException.
    static Ref<FontDef> fromXML(const XmlElement& data);
    // "b", "i" or "z" when the name (extensions stripped) ends in that
    // letter, in either case; else empty.
    static std::string getFontStyle(const std::optional<std::string>& str);
    // The first of EXTENSIONS found anywhere in the text; else empty.
    static std::string getFontExtension(const std::optional<std::string>& str);
    // Every occurrence of each of EXTENSIONS removed; none stays none.
    static std::optional<std::string> stripFontExtensions(const std::optional<std::string>& str);

private:
    int _size = 0;
};

}  // namespace flx
