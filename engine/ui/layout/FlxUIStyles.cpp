// Text styles read from layout elements: font and border records, label
// styles, and the font paths and sizes that go through the deepest
// screen's localisation when it has one.
#include <optional>
#include <string>

#include "engine/ui/interfaces/IFireTongue.h"
#include "engine/ui/layout/BorderDef.h"
#include "engine/ui/layout/ButtonLabelStyle.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/FontDef.h"
#include "engine/ui/layout/U.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

// Builds font, border and label style records from the attributes of a layout element. The static
// fromXML readers take sizes as plain numbers; _loadFontDef and _loadBorder call them and then
// replace the size with one read through the layout's size expressions. Font names and default
// sizes pass through the object from __getTongue when there is one. getLabelStyleFromData joins
// font, alignment, colour and border into a single style.
Ref<FontDef> FontDef::fromXML(const XmlElement& data) {
    const std::string fontName = U::xml_str(data, "font");
    const std::string style = U::xml_str(data, "style");
    const std::string fontFile = fontName.empty() ? std::string() : FlxUI::font(fontName, style);
    // The size lookup takes the resolved font file, so the file has to be worked out first.
    const int size = FlxUI::fontSize(fontFile, U::xml_i(data, "size", 8));
    const std::optional<FlxColor> color = U::xml_color(data, "color", true, FlxColor(0xFFFFFFFF));
    const std::string align = U::xml_str(data, "align", true);
    platform::TextFormatAlign a = platform::TextFormatAlign::LEFT;
    if (align == "center")
        a = platform::TextFormatAlign::CENTER;
    else if (align == "justify")
        a = platform::TextFormatAlign::JUSTIFY;
    else if (align == "right")
        a = platform::TextFormatAlign::RIGHT;
    Ref<FontDef> fd = make<FontDef>(fontName, ".ttf", fontFile);
    fd->format.color = color ? color->value : 0u;
    fd->format.size = size;
    fd->format.align = a;
    fd->set_size(size);
    fd->setFontStyle(style);
    fd->border = BorderDef::fromXML(data);
    return fd;
}

Ref<BorderDef> BorderDef::fromXML(const XmlElement& data) {
    const std::string border = U::xml_str(data, "border");
    const std::optional<FlxColor> color = U::xml_color(data, "border_color", true, FlxColor(0));
    const double size = U::xml_f(data, "border_size", 1);
    const double quality = U::xml_f(data, "border_quality", 0);
    Ref<BorderDef> bd = make<BorderDef>(FlxTextBorderStyle::NONE, color ? color->value : 0u, size, quality);
    // A non-empty "border" settles the style by name, and the shorthand attributes are then
    // ignored. An unknown name leaves the style at NONE.
    if (!border.empty()) {
        if (border == "outline")
            bd->style = FlxTextBorderStyle::OUTLINE;
        else if (border == "outline_fast")
            bd->style = FlxTextBorderStyle::OUTLINE_FAST;
        else if (border == "shadow")
            bd->style = FlxTextBorderStyle::SHADOW;
        return bd;
    }
    struct Shorthand {
        const char* att;
        bool lower;
        FlxTextBorderStyle style;
    };
    // In the shorthand form the attribute name is the style and its value the colour. The first
    // usable one ends the loop, so "shadow" beats "outline"; "false" and "none" pass on to the
    // next.
    for (const Shorthand& s : {Shorthand{"shadow", true, FlxTextBorderStyle::SHADOW},
                               Shorthand{"outline", true, FlxTextBorderStyle::OUTLINE},
                               Shorthand{"outline_fast", false, FlxTextBorderStyle::OUTLINE_FAST}}) {
        const std::string value = U::xml_str(data, s.att, s.lower);
        if (value.empty() || value == "false" || value == "none") continue;
        bd->style = s.style;
        const std::optional<FlxColor> c = FlxColor::fromString(value);
        // A value that is no colour still switches the style on, with colour 0.
        bd->color = c ? c->value : 0u;
        break;
    }
    return bd;
}

std::string FlxUI::font(const std::string& name, const std::string& style, const std::string& extension) {
    std::string n = name;
    // The name is exchanged before the path is built, so the style and extension apply to the
    // replacement font.
    if (IFireTongue* tongue = __getTongue()) n = tongue->getFont(n);
    return U::font(n, style, extension.empty() ? ".ttf" : extension);
}

int FlxUI::fontSize(const std::string& name, int size) {
    if (IFireTongue* tongue = __getTongue()) return tongue->getFontSize(name, size);
    return size;
}

std::string FlxUI::fontStr(const std::string& name, const std::string& style) {
    std::string n = name;
    if (IFireTongue* tongue = __getTongue()) n = tongue->getFont(n);
    return U::fontStr(n, style);
}

std::optional<std::string> FlxUI::_loadFontFace(const XmlElement& data) const {
    const std::string face = U::xml_str(data, "font");
    if (face.empty()) return std::nullopt;
    return font(face, U::xml_str(data, "style"));
}

// The size set by fromXML is replaced, so that "size" may also be a percentage, a point size or a
// reference, rounded as the element asks.
Ref<FontDef> FlxUI::_loadFontDef(const XmlElement& data) const {
    Ref<FontDef> fd = FontDef::fromXML(data);
    fd->set_size(saturatingToInt32(_loadHeight(data, 8, "size")));
    return fd;
}

// Style, colour and quality stay as fromXML read them. The size is read as a height expression and
// floored unless the element names another rounding, so 2.7 becomes 2.
Ref<BorderDef> FlxUI::_loadBorder(const XmlElement& data) const {
    Ref<BorderDef> bd = BorderDef::fromXML(data);
    const double size = _getDataSize("h", U::xml_str(data, "border_size"), 1);
    bd->size = saturatingToInt32(doRound(size, getRound(data, "floor")));
    return bd;
}

Ref<ButtonLabelStyle> FlxUI::getLabelStyleFromData(const XmlElement& data) const {
    std::optional<std::string> align = U::xml_str(data, "align", true);
    // Empty text becomes no value, so the style can tell an alignment that was not given from one
    // that was.
    if (align->empty()) align.reset();
    return make<ButtonLabelStyle>(_loadFontDef(data), align, _loadColor(data), _loadBorder(data));
}

// Returns null when there is no such definition, so callers must test the result.
Ref<ButtonLabelStyle> FlxUI::getLabelStyleFromDefinition(const std::string& key, bool recursive) const {
    const XmlElement definition = getDefinition(key, recursive);
    if (!definition) return nullptr;
    return getLabelStyleFromData(definition);
}

}  // namespace flx
