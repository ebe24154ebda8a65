// Sizes and positions of layout elements: numbers, percentages of the
// screen, point sizes, references to other widgets' edges with one
// operation, stretches between two edges, anchors with flush sides and
// centring. Unreadable expressions give the caller's default, never an error.
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxNumberReading.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/math/FlxPoint.h"
#include "engine/ui/interfaces/IFlxUIWidget.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/layout/UXmlSupport.h"
#include "engine/util/FlxException.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {

// Turns the text of layout attributes into numbers and uses them to size and place widgets.
// _loadWidth and _loadHeight hand the text to _getDataSize, which tries a plain number, a
// percentage, a stretch, a widget reference and a point size in that order. References go through
// _getStretch, which splits off one operation and looks up the rest with getAssetProperty, where
// -1 marks an unknown name. The axis travels along as a target string, so the same text can be a
// horizontal or a vertical measure. _loadPosition reads the widget's size first, so that size must
// be settled before it is called.
bool isHeight(std::string_view target) { return target == "h" || target == "height"; }
bool isWidth(std::string_view target) { return target == "w" || target == "width"; }

// The whole text as a number; none for anything else (NaN included).
std::optional<double> numberOf(std::string_view text) {
    if (!U::isStrNum(std::string(text))) return std::nullopt;
    const double v = readReal(text);
    if (std::isnan(v)) return std::nullopt;
    return v;
}

// The cast matters because std::isalnum is undefined for negative values, which a plain char can
// hold for bytes above 127.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether the text holds a word, a point and a word: a widget reference.
bool looksLikeReference(std::string_view text) {
    // Both neighbours of the point must exist, so the scan skips the first and last characters;
    // "btn.right" matches, ".5" does not. "1.5" matches as well, but _getDataSize has already
    // returned it as a number by then.
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == '.' && isWordChar(text[i - 1]) && isWordChar(text[i + 1])) return true;
    return false;
}

// Whether the first "pt" of the text is its last two characters.
bool endsInPoints(std::string_view text) {
    // The length test is needed: for one character, size() - 2 wraps round to npos, which is also
    // what find returns when there is no "pt", so "x" would pass. "12pt" is found at 2 == 4 - 2,
    // while "ptpt" is found at 0 and refused.
    return text.size() >= 2 && text.find("pt") == text.size() - 2;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

// An asset registered as "screen" takes the place of the game size, so percentages and screen
// edges are then measured against it.
int FlxUI::screenWidth() const {
    if (IFlxUIWidget* screen = getAsset("screen")) return saturatingToInt32(screen->get_width());
    return FlxG::width;
}

int FlxUI::screenHeight() const {
    if (IFlxUIWidget* screen = getAsset("screen")) return saturatingToInt32(screen->get_height());
    return FlxG::height;
}

double FlxUI::_getDataSize(std::string_view target, const std::string& text, double default_) const {
    if (const std::optional<double> n = numberOf(text)) return *n;
    const double percent = U::perc_to_float(text);
    if (!std::isnan(percent)) {
        if (isHeight(target)) return percent * screenHeight();
        // Scales keep the bare fraction because they are factors, not lengths. A percentage for
        // any target other than these and the two axes has nothing to refer to and gives the
        // default.
        if (target == "scale" || target == "scale_x" || target == "scale_y") return percent;
        if (isWidth(target)) return percent * screenWidth();
        return default_;
    }
    if (startsWith(text, "stretch:")) {
        const std::string rest = text.substr(8);
        const auto comma = rest.find(',');
        const std::string first = rest.substr(0, comma);
        const std::string second = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        // Index 0 asks for the far edge of the first widget and index 1 for the near edge of the
        // second, so the result is the gap between them. With the first at x 10 and 50 wide, and
        // the second at x 200, the width is 200 - 60 = 140.
        const double a = _getStretch(0, target, first);
        const double b = _getStretch(1, target, second);
        if (a == -1 || b == -1) return default_;
        return b - a;
    }
    // The prefix lets through a bare widget name, which looksLikeReference would not recognise
    // because it needs a point between two words.
    if (startsWith(text, "asset:")) return _getStretch(1, target, text.substr(6));
    if (looksLikeReference(text)) return _getStretch(1, target, text);
    if (endsInPoints(text)) {
        const std::optional<double> n = numberOf(std::string_view(text).substr(0, text.size() - 2));
        if (!n) return default_;
        if (isHeight(target)) return *n * _pointY;
        if (isWidth(target)) return *n * _pointX;
        return default_;
    }
    return default_;
}

// Splits at the leftmost operator: "panel.right+10" becomes left "panel.right", op '+' and operand
// 10. Returns nothing when there is no operator or no text after it, and _getStretch then looks up
// the whole text as one key.
std::optional<FlxUI::Operation> FlxUI::_getOperation(const std::string& text) const {
    std::size_t at = std::string::npos;
    // npos is the largest size_t, so operators that do not occur never win the minimum.
    for (const char op : {'+', '-', '*', '/', '^'}) at = std::min(at, text.find(op));
    if (at == std::string::npos || at + 1 >= text.size()) return std::nullopt;
    Operation result;
    result.left = text.substr(0, at);
    result.op = text[at];
    std::string right = text.substr(at + 1);
    // The operand is only stripped and flagged here, since the axis that chooses between _pointX
    // and _pointY is not known until _getStretch applies it.
    if (endsInPoints(right)) {
        std::string stripped;
        for (std::size_t i = 0; i < right.size(); ++i) {
            if (right.compare(i, 2, "pt") == 0) {
                ++i;
                continue;
            }
            stripped += right[i];
        }
        right = stripped;
        result.points = true;
    }
    const std::optional<double> n = numberOf(right);
    // An operand that is no number is looked up as a widget property. The empty dimension means no
    // axis, which is what makes "centerx" and "centery" available to operands.
    result.operand = n ? *n : getAssetProperty(1, "", right);
    // The lookup answers 0 for a property it does not know, so a zero operand is accepted only
    // when it was written as "0".
    if (result.operand != 0 || right == "0") return result;
    return std::nullopt;
}

double FlxUI::_doOperation(double value, char op, double operand) {
    switch (op) {
        case '*': return value * operand;
        case '+': return value + operand;
        case '-': return value - operand;
        case '/': return value / operand;
        case '^': return std::pow(value, operand);
        default: return value;
    }
}

// Evaluates a reference with at most one operation; index picks the edge when the key is a bare
// name. For a panel at x 20 and 100 wide, "panel.right+10" gives 120 + 10 = 130. If the operand is
// "10pt" and _pointX is 2, it gives 140.
double FlxUI::_getStretch(int index, std::string_view target, const std::string& text) const {
    const std::optional<Operation> operation = _getOperation(text);
    std::string key = text;
    double operand = 0;
    if (operation) {
        key = operation->left;
        operand = operation->operand;
        if (operation->points) operand *= isWidth(target) ? _pointX : _pointY;
    }
    const double value = getAssetProperty(index, target, key);
    // The -1 mark must leave before the arithmetic. Otherwise "+10" on an unknown name would yield
    // 9, and the stretch code in _getDataSize could no longer tell that the lookup failed.
    if (value == -1 || !operation) return value;
    return _doOperation(value, operation->op, operand);
}

// Widgets are looked up before the edge words, so one registered as "right" hides the screen's
// right edge. An unknown name gives -1, but an unknown property of a known widget gives 0.
double FlxUI::getAssetProperty(int index, std::string_view dimension, const std::string& key) const {
    const auto dot = key.find('.');
    const std::string name = key.substr(0, dot);
    const std::string property = dot == std::string::npos ? std::string() : key.substr(dot + 1);
    IFlxUIWidget* widget = getAsset(name);
    if (!widget) {
        if (name == "bottom" || name == "down") return screenHeight();
        if (name == "right") return screenWidth();
        if (name == "left" || name == "top" || name == "up") return 0;
        // Tests the whole key rather than name, because a number such as "1.5" has been cut at its
        // point above.
        if (const std::optional<double> n = numberOf(key)) return *n;
        return -1;
    }
    FlxSprite* s = widget->widgetSprite();
    const double x = s->x;
    const double y = s->y;
    const double w = widget->get_width();
    const double h = widget->get_height();
    const std::string_view p = property;
    if (p.empty()) {
        if (!isHeight(dimension) && !isWidth(dimension)) return 0;
        const double start = isHeight(dimension) ? y : x;
        const double size = isHeight(dimension) ? h : w;
        // Index 0 is the far edge (right or bottom) and index 1 the near one (left or top), which
        // the stretch in _getDataSize relies on.
        return index == 0 ? start + size : index == 1 ? start : 0;
    }
    if (p == "bottom" || p == "down") return y + h;
    // With no axis given, "center" means the vertical middle; the branch below offers the two
    // explicit names for that case.
    if (p == "center") return isWidth(dimension) ? x + w / 2 : y + h / 2;
    if (!isHeight(dimension) && !isWidth(dimension)) {
        if (p == "centerx") return x + w / 2;
        if (p == "centery") return y + h / 2;
    }
    if (p == "halfheight") return h / 2;
    if (p == "halfwidth") return w / 2;
    if (p == "height") return h;
    if (p == "width") return w;
    if (p == "right") return x + w;
    if (p == "top" || p == "up" || p == "y") return y;
    if (p == "left" || p == "x") return x;
    return 0;
}

// default_ is matched against the same words as the attribute, so callers can pass "floor" as
// their own fallback. Words outside these lists switch rounding off.
Rounding FlxUI::getRound(const XmlElement& data, const std::string& default_) {
    const std::string r = U::xml_str(data, "round", true, default_);
    if (r == "-1" || r == "down" || r == "floor") return Rounding::Floor;
    if (r == "1" || r == "ceil" || r == "ceiling" || r == "up") return Rounding::Ceil;
    if (r == "0" || r == "round" || r == "true") return Rounding::Round;
    return Rounding::None;
}

// Halves go upwards, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3. The three rounding modes also confine the result to the int range, while None passes the
// value through untouched.
double FlxUI::doRound(double value, Rounding rounding) {
    switch (rounding) {
        case Rounding::Floor: return saturatingToInt32(std::floor(value));
        case Rounding::Ceil: return saturatingToInt32(std::ceil(value));
        case Rounding::Round: return saturatingToInt32(std::floor(value + 0.5));
        default: return value;
    }
}

// A missing attribute still has its default rounded, so both paths follow the same mode. The round
// argument applies only as the fallback for the element's own "round" attribute.
double FlxUI::_loadWidth(const XmlElement& data, double default_, std::string_view att,
                         const std::string& round) const {
    if (!U::hasAttribute(data, att)) return doRound(default_, getRound(data, round));
    return doRound(_getDataSize("w", U::xml_str(data, att, true), default_), getRound(data, round));
}

// Works as _loadWidth does on the vertical axis. Font sizes are also read through it, with att
// "size", so their percentages refer to the screen height and their points to _pointY.
double FlxUI::_loadHeight(const XmlElement& data, double default_, std::string_view att,
                          const std::string& round) const {
    if (!U::hasAttribute(data, att)) return doRound(default_, getRound(data, round));
    return doRound(_getDataSize("h", U::xml_str(data, att, true), default_), getRound(data, round));
}

FlxColor FlxUI::_loadColor(const XmlElement& data, std::string_view att, FlxColor default_) const {
    std::string text = U::xml_str(data, att);
    // An element whose own name is att may carry the colour in "value" instead, as a child element
    // named "color" would. No text at all gives the default, but text that cannot be read as a
    // colour throws.
    if (text.empty() && data && xmlsupport::equalsLower(data->name(), att)) text = U::xml_str(data, "value");
    if (text.empty()) return default_;
    const std::optional<FlxColor> c = FlxColor::fromString(text);
    if (!c) throw FlxException("U.parseHex() unable to parse hex String " + text);
    return *c;
}

// Gives the direction as fractions of a box with y growing downwards: "n" is (0.5, 0) and "se" is
// (1, 1). "nw" and unknown words keep (0, 0).
FlxPoint* FlxUI::_loadCompass(const XmlElement& data, std::string_view att) {
    const std::string t = U::xml_str(data, att, true, "nw");
    double px = 0, py = 0;
    if (t == "c" || t == "center" || t == "m" || t == "mid") px = 0.5, py = 0.5;
    else if (t == "n" || t == "u") px = 0.5;
    else if (t == "ne" || t == "ur") px = 1;
    else if (t == "e" || t == "r") px = 1, py = 0.5;
    else if (t == "se" || t == "lr") px = 1, py = 1;
    else if (t == "s") px = 0.5, py = 1;
    else if (t == "sw" || t == "ll") py = 1;
    else if (t == "w") py = 0.5;
    return FlxPoint::get(px, py);
}

// The second value is the axis, 0 for x and 1 for y. The x attribute wins when both are present,
// and the general one takes the caller's axis, with -1 as its ratio when absent.
FlxUI::ResizeRatio FlxUI::getResizeRatio(const XmlElement& data, int defaultAxis) {
    if (!U::xml_str(data, "resize_ratio_x", true).empty()) return {U::xml_f(data, "resize_ratio_x"), 0};
    if (!U::xml_str(data, "resize_ratio_y", true).empty()) return {U::xml_f(data, "resize_ratio_y"), 1};
    return {U::xml_f(data, "resize_ratio", -1), defaultAxis};
}

double FlxUI::_getAnchorPos(std::string_view axis, const std::string& text) const {
    if (text.empty()) return 0;
    if (text == "bottom" || text == "down") return screenHeight();
    // Dividing by 2.0 keeps the half of an odd size: 801 gives 400.5, and the anchor's rounding
    // mode decides what becomes of it.
    if (text == "center") return axis == "x" ? screenWidth() / 2.0 : axis == "y" ? screenHeight() / 2.0 : 0;
    if (text == "left" || text == "top" || text == "up") return 0;
    if (text == "right") return screenWidth();
    const double percent = U::perc_to_float(text);
    if (!std::isnan(percent)) return axis == "x" ? percent * screenWidth() : axis == "y" ? percent * screenHeight() : 0;
    if (looksLikeReference(text)) return _getStretch(1, axis == "x" ? "w" : "h", text);
    return 0;
}

// The order of steps decides the result: anchor, centring on the screen and centring on a widget
// each overwrite the one before, and x and y are added last as offsets. A widget 100 wide,
// anchored to the right of an 800 screen with x-flush "right" and x -10, lands at 800 - 100 - 10 =
// 690.
void FlxUI::_loadPosition(const XmlElement& data, FlxSprite* widget) const {
    if (!widget) return;
    const double x = _loadX(data);
    const double y = _loadY(data);
    const double width = widget->get_width();
    const double height = widget->get_height();

    if (const pugi::xml_node a = xmlsupport::child(data.node(), "anchor")) {
        const XmlElement anchor = data.at(a);
        const std::string ax = U::xml_str(anchor, "x");
        const std::string ay = U::xml_str(anchor, "y");
        const Rounding rounding = getRound(anchor);
        double px = doRound(_getAnchorPos("x", ax), rounding);
        double py = doRound(_getAnchorPos("y", ay), rounding);
        const std::string flushX = U::xml_str(anchor, "x-flush", true);
        const std::string flushY = U::xml_str(anchor, "y-flush", true);
        if (!ax.empty() || !ay.empty()) {
            if (flushX == "center") px -= width / 2;
            else if (flushX == "right") px -= width;
            if (flushY == "bottom" || flushY == "down") py -= height;
            else if (flushY == "center") py -= height / 2;
            // An axis without anchor text keeps its current position, although its px or py has
            // been worked out too.
            if (!ax.empty()) widget->set_x(px);
            if (!ay.empty()) widget->set_y(py);
        }
    }
    // Centring here uses the game size directly, even when a "screen" asset changes what
    // percentages refer to.
    if (U::xml_bool(data, "center_x")) widget->set_x((FlxG::width - width) / 2);
    if (U::xml_bool(data, "center_y")) widget->set_y((FlxG::height - height) / 2);

    const std::string centerOn = U::xml_str(data, "center_on");
    auto centreOn = [&](const std::string& name, bool onX, bool onY) {
        IFlxUIWidget* other = getAsset(name);
        if (!other) return;
        FlxSprite* o = other->widgetSprite();
        // Half the difference in size is added to the other's edge: 50 wide on a widget at 100
        // that is 200 wide gives 100 + 75 = 175. An unknown name leaves the position as it was.
        if (onX) widget->set_x(o->x + (other->get_width() - width) / 2);
        if (onY) widget->set_y(o->y + (other->get_height() - height) / 2);
    };
    // A non-empty "center_on" covers both axes, and the two single-axis attributes are then not
    // read.
    if (!centerOn.empty()) {
        centreOn(centerOn, true, true);
    } else {
        const std::string onX = U::xml_str(data, "center_on_x");
        const std::string onY = U::xml_str(data, "center_on_y");
        if (!onX.empty()) centreOn(onX, true, false);
        if (!onY.empty()) centreOn(onY, false, true);
    }
    if (x != 0) widget->set_x(widget->x + x);
    if (y != 0) widget->set_y(widget->y + y);
}

}  // namespace flx
