// Text elements: static text and input fields.
#include <string>

#include "engine/ui/layout/BuildGuard.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/layout/UXmlSupport.h"
#include "engine/ui/widgets/FlxUIInputText.h"
#include "engine/ui/widgets/FlxUIText.h"
#include "engine/util/FlxException.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {

// Builds static text and input fields from layout elements. Both loaders read their attributes,
// create the widget at 0, 0 with a BuildGuard covering it until the return, then apply format,
// border, parameters and finally an explicit height. Neither one places the widget. Optional font
// and alignment reach setFormat as empty optionals when the element does not give them.
std::optional<std::string> nonEmpty(std::string text) {
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

// The deprecated "input" attribute throws before any widget has been created. A width that is not
// given becomes 100, and the default height of -1 stands for no explicit height.
Ref<FlxSprite> FlxUI::_loadText(const XmlElement& data) {
    const std::string text = _loadString(data, "text");
    const int W = saturatingToInt32(_loadWidth(data, 100));
    const int H = saturatingToInt32(_loadHeight(data, -1));
    const std::optional<std::string> font = _loadFontFace(data);
    if (U::xml_bool(data, "input"))
        throw FlxException("FlxUI._loadText(): <text> with input has been deprecated. Use <input_text> instead.");
    const std::optional<std::string> align = nonEmpty(U::xml_str(data, "align"));
    // Font sizes are floored unless the element names its own rounding, so 12.8 gives 12.
    const int size = saturatingToInt32(_loadHeight(data, 8, "size", "floor"));
    const FlxColor color = _loadColor(data);
    const Ref<BorderDef> border = _loadBorder(data);

    auto t = make<FlxUIText>(0, 0, W, text, size);
    const BuildGuard guard(t.get());
    t->setFormat(font, size, color, align);
    border->apply(t.get());
    t->drawFrame();
    if (xmlsupport::child(data.node(), "param")) t->set_params(getParams(data));
    // Heights below 1, the default -1 among them, keep the height the text has. The comparison
    // comes after format and border have been applied, so it sees the styled text.
    if (H >= 1 && t->get_height() != H) t->resize(t->get_width(), H);
    // Set twice so that the text is laid out again with its format.
    t->set_text(" ");
    t->set_text(text);
    return t;
}

// Differs from _loadText in its background, password, case and filter settings. The one-letter
// values throw after the widget exists, while its BuildGuard is in scope.
Ref<FlxSprite> FlxUI::_loadInputText(const XmlElement& data) {
    const std::string text = _loadString(data, "text");
    const int W = saturatingToInt32(_loadWidth(data, 100));
    const int H = saturatingToInt32(_loadHeight(data, -1));
    const std::optional<std::string> font = _loadFontFace(data);
    const std::optional<std::string> align = nonEmpty(U::xml_str(data, "align"));
    const int size = saturatingToInt32(_loadHeight(data, 8, "size"));
    const FlxColor color = _loadColor(data);
    const Ref<BorderDef> border = _loadBorder(data);
    // A background that is no colour is fully transparent black, not an error.
    const FlxColor background =
        FlxColor::fromString(U::xml_str(data, "background", true, "0x00000000")).value_or(FlxColor(0));
    const bool password = U::xml_bool(data, "password_mode");

    auto t = make<FlxUIInputText>(0, 0, W, text, size, color, background);
    const BuildGuard guard(t.get());
    t->set_passwordMode(password);

    const std::string forceCase = U::xml_str(data, "force_case", true);
    // 0 stays for a missing or unknown word, 1 is upper case and 2 lower case.
    int caseMode = 0;
    if (forceCase == "lower" || forceCase == "lower_case" || forceCase == "lowercase")
        caseMode = 2;
    else if (forceCase == "l" || forceCase == "u")
        throw FlxException("FlxUI._loadInputText(): 1 letter values have been deprecated (force_case attribute).");
    else if (forceCase == "upper" || forceCase == "upper_case" || forceCase == "uppercase")
        caseMode = 1;

    std::string filter = U::xml_str(data, "filter", true);
    // Dropping underscores first lets "only_alpha" and "onlyalpha" meet in the same comparison
    // below.
    std::erase(filter, '_');
    int filterMode = 0;
    if (filter == "a" || filter == "an" || filter == "n")
        throw FlxException("FlxUI._loadInputText(): 1 letter values have been deprecated (filter attribute).");
    // Unknown filters leave mode 0 without an error; only the short forms above are refused.
    if (filter == "alpha" || filter == "onlyalpha")
        filterMode = 1;
    else if (filter == "alphanum" || filter == "alphanumeric" || filter == "onlyalphanumeric")
        filterMode = 3;
    else if (filter == "num" || filter == "numeric" || filter == "onlynumeric")
        filterMode = 2;

    t->setFormat(font, size, color, align);
    t->set_forceCase(caseMode);
    t->set_filterMode(filterMode);
    border->apply(t.get());
    t->drawFrame();
    if (xmlsupport::child(data.node(), "param")) t->set_params(getParams(data));
    if (H >= 1 && t->get_height() != H) t->resize(t->get_width(), H);
    return t;
}

}  // namespace flx
