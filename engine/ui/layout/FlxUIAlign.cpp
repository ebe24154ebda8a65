// The second pass over a loaded document: alignment of widget lists, the
// "change" and "position" elements, keyboard-cursor orders, size limits,
// positions read again (sizes may have changed, and a position may name a
// widget loaded after it), restacking, nested layouts' own pass, the
// default mode, the failure checks and the owner's "finish_load".
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/interfaces/IFlxUIWidget.h"
#include "engine/ui/interfaces/IResizable.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/MaxMinSize.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/layout/UXmlSupport.h"
#include "engine/util/FlxException.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {

// Works only on widgets that loading has already built, finding them by name and skipping names
// that match nothing. `_postLoad` sends each element to `_postLoadThing`, which resizes a widget
// before placing it, because anchors and centring depend on size. Size limits pass from
// `calcMaxMinSize` to `_resizeThing`, and align elements go through `_alignThing`, which settles
// the bounds, to `_doAlign`, which moves the widgets. The default mode is set after the elements,
// and the failure checks run after that, so they measure the layout as the mode leaves it.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

using xmlsupport::tagIs;

// Keeps empty pieces and spaces: "a,,b" gives three parts, the middle one empty, and an empty text
// gives one empty part. The result therefore has at least one entry.
std::vector<std::string> splitAt(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find(sep, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// `_postLoadThing` compares tags exactly, so they must reach it in lower case.
std::string lowerName(const pugi::xml_node& node) {
    std::string s = node.name();
    xmlsupport::lowerInPlace(s);
    return s;
}

}  // namespace

// Treats each "objects" child as a row of its own, spread between the same bounds. The names of
// all rows are also collected, so that an anchor or offset on the element can be applied to every
// widget afterwards.
void FlxUI::_alignThing(const XmlElement& data) {
    if (!xmlsupport::child(data.node(), "objects")) throw FlxException("FlxUI._alignThing(): <objects> node not found!");
    std::vector<std::string> all;
    for (pugi::xml_node o = data->first_child(); o; o = o.next_sibling()) {
        if (!tagIs(o, "objects")) continue;
        const std::vector<std::string> names = splitAt(U::xml_str(data.at(o), "value", true), ',');
        all.insert(all.end(), names.begin(), names.end());
        const std::string axis = U::xml_str(data, "axis", true);
        // The axis belongs to the align element, so a bad one throws on the first row, before any
        // widget has moved.
        if (axis != "horizontal" && axis != "vertical")
            throw FlxException("FlxUI._alignThing(): axis must be \"horizontal\" or \"vertical\"!");
        const bool vertical = axis == "vertical";
        const char* target = vertical ? "h" : "w";
        // Matters only together with resize; otherwise `_doAlign` works out the gap itself from
        // the room left over.
        const double spacing = _getDataSize(target, U::xml_str(data, "spacing", true), -1);
        const bool resize = U::xml_bool(data, "resize");
        const bool grow = U::xml_bool(data, "grow", true);
        const bool shrink = U::xml_bool(data, "shrink", true);
        double from = -1, to = -1;
        if (const pugi::xml_node b = xmlsupport::child(data.node(), "bounds")) {
            const XmlElement bounds = data.at(b);
            from = _getDataSize(target, U::xml_str(bounds, vertical ? "top" : "left", true), -1);
            to = _getDataSize(target, U::xml_str(bounds, vertical ? "bottom" : "right", true), -1);
        }
        // -1 stands for a missing or unreadable bound. Written as a negation, the last test also
        // turns away NaN. Such a row is not spread, but its names stay in the list for the
        // positioning below.
        if (from == -1 || to == -1 || !(to > from)) continue;
        _doAlign(names, axis, spacing, resize, from, to, grow, shrink);
    }
    // Has to follow the spreading, which sets coordinates outright and would overwrite these
    // offsets.
    if (xmlsupport::child(data.node(), "anchor") || U::hasAttribute(data, "x") || U::hasAttribute(data, "y")) {
        for (const std::string& name : all)
            if (IFlxUIWidget* w = getAsset(name)) _loadPosition(data, w->widgetSprite());
    }
}

// Without resize the widgets keep their sizes and the gaps take up the rest: three widgets 20 wide
// between 0 and 100 leave 40, so the gap is 20 and they stand at 0, 40 and 80. With resize and a
// spacing of 5, each gets (100 - 10) / 3 = 30 and they stand at 0, 35 and 70.
void FlxUI::_doAlign(const std::vector<std::string>& names, const std::string& axis, double spacing, bool resize,
                     double boundFrom, double boundTo, bool grow, bool shrink) {
    const bool vertical = axis == "vertical";
    const double span = boundTo - boundFrom;
    const double n = static_cast<double>(names.size());
    // Must come before the division by the number of names.
    if (names.empty()) return;
    auto sizeOf = [vertical](IFlxUIWidget* w) { return vertical ? w->get_height() : w->get_width(); };
    double total = 0;
    // A name without a widget adds no size here and takes no place below, yet it still counts in
    // `n`, so shares and gaps are those of the full list.
    for (const std::string& name : names)
        if (IFlxUIWidget* w = getAsset(name)) total += sizeOf(w);
    double size = 0;
    if (resize) {
        size = (span - (n - 1) * spacing) / n;
    } else {
        // One name spreads over nothing: it stands at the first bound.
        spacing = names.size() > 1 ? (span - total) / (n - 1) : 0;
    }
    // Sizes and gaps are whole numbers, so a remainder stays free at the far end: three names
    // sharing 100 without spacing get 33 each and end at 99.
    size = saturatingToInt32(size);
    // The gap turns negative when the widgets are larger than the span: a total of 120 in 100
    // gives three widgets a gap of -10, and they overlap.
    spacing = saturatingToInt32(spacing);

    double pos = boundFrom;
    for (const std::string& name : names) {
        IFlxUIWidget* w = getAsset(name);
        if (!w) continue;
        double extent = sizeOf(w);
        if (resize) {
            if (auto* r = dynamic_cast<IResizable*>(w)) {
                const double current = sizeOf(w);
                // `grow` and `shrink` each permit one direction of change; a widget that already
                // has the size is still passed through `resize`.
                const bool apply = size > current ? grow : size < current ? shrink : true;
                if (apply) {
                    if (vertical)
                        r->resize(w->get_width(), size);
                    else
                        r->resize(size, w->get_height());
                }
            }
            // The slot keeps the computed size even when the widget cannot be resized or was not
            // allowed to be, so the later widgets stay evenly placed.
            extent = size;
        }
        FlxSprite* s = w->widgetSprite();
        if (vertical)
            s->set_y(pos);
        else
            s->set_x(pos);
        pos += extent + spacing;
    }
}

void FlxUI::_postLoad(const XmlElement& data) {
    // The enclosing layout's pass reads this flag and leaves out nested layouts that have already
    // had theirs.
    _postLoaded = true;
    if (data) {
        for (pugi::xml_node c = data->first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) _postLoadThing(lowerName(c), data.at(c));
    }
    // The modes were taken out of the document when stored: the default is
    // the first stored one that says so.
    for (const std::string& name : _mode_order) {
        // `_mode_index` is sorted by name, so the separate order list decides which of several
        // default modes wins.
        const auto it = _mode_index->find(name);
        if (it != _mode_index->end() && U::xml_bool(it->second, "is_default")) {
            setMode(name);
            break;
        }
    }
    // Stops at the first check that fails, so `failed_by` belongs to that one. The list is then
    // dropped, and a later pass does not repeat it.
    if (_failure_checks) {
        for (const XmlElement& check : *_failure_checks) {
            if (_checkFailure(check)) {
                failed = true;
                break;
            }
        }
        _failure_checks.reset();
    }
    _onFinishLoad();
}

// Elements take effect in document order. A widget's own element puts it back at its own position,
// so an align element has an effect on it only when it comes later in the document.
void FlxUI::_postLoadThing(const std::string& tag, const XmlElement& data) {
    if (tag == "load_if") {
        // A "load_if" with children is a wrapper: when its test holds, its children are handled as
        // if they stood in its place, to any depth.
        if (!_loadTest(data)) return;
        for (pugi::xml_node c = data->first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) _postLoadThing(lowerName(c), data.at(c));
        return;
    }
    if (!_loadTest(data)) return;
    const std::string name = U::xml_name(data);
    const bool isGroup = tag == "group";
    // Both lookups are recursive, so a name this layout lacks can resolve to a widget of an
    // enclosing one.
    IFlxUIWidget* widget = isGroup ? getGroup(name) : getAsset(name);
    if (tag == "align") {
        _alignThing(data);
        return;
    }
    if (tag == "change") {
        _changeThing(data);
        return;
    }
    if (tag == "position") {
        if (widget) _loadPosition(data, widget->widgetSprite());
        return;
    }
    if (tag == "cursor") _loadCursor(data);
    if (!widget) return;
    FlxSprite* sprite = widget->widgetSprite();
    if (!isGroup) {
        if (auto* r = dynamic_cast<IResizable*>(widget)) {
            // Zero means no size was given, and a size equal to the current one changes nothing;
            // both are dropped. What remains only narrows the limits below, so an element without
            // limits is not resized here.
            std::optional<double> w = _getDataSize("w", U::xml_str(data, "width", true), 0);
            std::optional<double> h = _getDataSize("h", U::xml_str(data, "height", true), 0);
            if (*w == 0 || *w == widget->get_width()) w.reset();
            if (*h == 0 || *h == widget->get_height()) h.reset();
            if (std::optional<MaxMinSize> limits = calcMaxMinSize(data)) {
                if (w) {
                    // A width of 300 under a maximum of 200 becomes 200, and setting both limits
                    // to it makes `_resizeThing` hit exactly that size. `std::clamp` needs the
                    // lower limit not to exceed the upper one.
                    w = std::clamp(*w, limits->min_width.value_or(0), limits->max_width.value_or(kInfinity));
                    limits->min_width = limits->max_width = *w;
                }
                if (h) {
                    h = std::clamp(*h, limits->min_height.value_or(0), limits->max_height.value_or(kInfinity));
                    limits->min_height = limits->max_height = *h;
                }
                _resizeThing(r, *limits);
            }
        }
        // `_loadPosition` adds the element's offsets to where the widget stands. Without the
        // reset, the position from loading would count twice, and an "x" of 10 would end at 20.
        sprite->set_x(0);
        sprite->set_y(0);
        _loadPosition(data, sprite);
    }
    const std::string sendTo = U::xml_str(data, "send_to", true);
    if (sendTo == "back" || sendTo == "bottom")
        _sendTo(sprite, -1);
    else if (sendTo == "front" || sendTo == "top")
        _sendTo(sprite, 1);
    if (auto* nested = dynamic_cast<FlxUI*>(sprite); nested && !nested->_postLoaded)
        nested->getEvent("post_load", this, Dynamic(), Dynamic());
}

// Only one kind of limit is used: "exact_size" before "min_size" before "max_size". Among several
// children of that kind, the last exact size, the largest minimum or the smallest maximum counts.
// A given `width` or `height` then narrows both ends: 80 with a minimum of 50 gives 80 to 80.
std::optional<MaxMinSize> FlxUI::calcMaxMinSize(const XmlElement& data, std::optional<double> width,
                                                std::optional<double> height) const {
    double minW = 0, minH = 0, maxW = kInfinity, maxH = kInfinity;
    auto read = [this](const XmlElement& child, double default_, double& w, double& h) {
        const Rounding rounding = getRound(child);
        w = doRound(_getDataSize("w", U::xml_str(child, "width", true), default_), rounding);
        h = doRound(_getDataSize("h", U::xml_str(child, "height", true), default_), rounding);
    };
    auto each = [&](std::string_view tag, auto&& fn) {
        for (pugi::xml_node c = data->first_child(); c; c = c.next_sibling())
            if (tagIs(c, tag)) fn(data.at(c));
    };
    if (!data) return std::nullopt;
    if (xmlsupport::child(data.node(), "exact_size")) {
        each("exact_size", [&](const XmlElement& c) {
            double w, h;
            read(c, 0, w, h);
            minW = maxW = w;
            minH = maxH = h;
        });
    } else if (xmlsupport::child(data.node(), "min_size")) {
        each("min_size", [&](const XmlElement& c) {
            double w, h;
            read(c, 0, w, h);
            minW = std::max(minW, w);
            minH = std::max(minH, h);
        });
    } else if (xmlsupport::child(data.node(), "max_size")) {
        each("max_size", [&](const XmlElement& c) {
            double w, h;
            // The infinite default keeps a child that names only one dimension from capping the
            // other.
            read(c, kInfinity, w, h);
            maxW = std::min(maxW, w);
            maxH = std::min(maxH, h);
        });
    } else {
        return std::nullopt;
    }
    if (width) {
        minW = std::max(minW, *width);
        maxW = std::min(maxW, *width);
    }
    if (height) {
        minH = std::max(minH, *height);
        maxH = std::min(maxH, *height);
    }
    // A maximum of zero or less means no maximum. An "exact_size" with only a height reads its
    // width as 0, and this leaves the width free.
    if (maxW <= 0) maxW = kInfinity;
    if (maxH <= 0) maxH = kInfinity;
    MaxMinSize limits;
    limits.min_width = minW;
    limits.min_height = minH;
    limits.max_width = maxW;
    limits.max_height = maxH;
    return limits;
}

// Each axis is held inside its limits separately, and `resize` is called once, or not at all when
// both already fit. The minimum is tested first, so it wins if the two limits cross.
void FlxUI::_resizeThing(IResizable* widget, const MaxMinSize& limits) {
    if (!widget) return;
    double w = widget->get_width();
    double h = widget->get_height();
    const double w0 = w, h0 = h;
    if (limits.min_width && w < *limits.min_width)
        w = *limits.min_width;
    else if (limits.max_width && w > *limits.max_width)
        w = *limits.max_width;
    if (limits.min_height && h < *limits.min_height)
        h = *limits.min_height;
    else if (limits.max_height && h > *limits.max_height)
        h = *limits.max_height;
    if (w != w0 || h != h0) widget->resize(w, h);
}

void FlxUI::_sendTo(FlxSprite* widget, int direction) {
    if (!widget || (direction != -1 && direction != 1)) return;
    // The layout's own groups are tried first, then the layout itself as direct holder. A widget
    // held by neither stays where it is.
    FlxSpriteGroup* holder = getAssetGroup(std::nullopt, dynamic_cast<IFlxUIWidget*>(widget));
    if (!holder && hasThis(widget)) holder = this;
    if (!holder || !holder->group) return;
    // The member list is reordered in place: leaving and re-entering the
    // sprite group would move the widget by the group's position.
    std::vector<Ref<FlxBasic>>& members = holder->group->members;
    const auto it = std::find_if(members.begin(), members.end(),
                                 [widget](const Ref<FlxBasic>& m) { return m.get() == widget; });
    if (it == members.end()) return;
    // Keeps a reference while the list gives up its own, so that erasing cannot destroy the
    // widget.
    Ref<FlxBasic> keep = *it;
    members.erase(it);
    if (direction < 0)
        members.insert(members.begin(), std::move(keep));
    else
        members.push_back(std::move(keep));
}

void FlxUI::sendToBack(const std::string& name, bool recursive) {
    if (IFlxUIWidget* w = getAsset(name, recursive)) _sendTo(w->widgetSprite(), -1);
}

void FlxUI::sendToFront(const std::string& name, bool recursive) {
    if (IFlxUIWidget* w = getAsset(name, recursive)) _sendTo(w->widgetSprite(), 1);
}

// The element describes the condition that counts as failure, not the one to be met. With a width
// of 300 on a screen 1000 wide, ">" and "25%" give a limit of 250, so the check fails by 50. A
// missing widget, an unreadable value or an unknown comparison does not fail.
bool FlxUI::_checkFailure(const XmlElement& data) {
    const std::string target = U::xml_str(data, "target", true);
    const std::string property = U::xml_str(data, "property", true);
    const std::string compare = U::xml_str(data, "compare", true);
    const std::string value = U::xml_str(data, "value", true);
    IFlxUIWidget* widget = getAsset(target);
    if (!widget) return false;
    const bool height = property == "h" || property == "height";
    const bool width = property == "w" || property == "width";
    const double current = height ? widget->get_height() : width ? widget->get_width() : 0;
    double limit = 0;
    const double percent = U::perc_to_float(value);
    // NaN means that the text is no percentage; it is then tried as a plain number.
    if (!std::isnan(percent)) {
        limit = height ? percent * screenHeight() : width ? percent * screenWidth() : 0;
    } else if (U::isStrNum(value) && !std::isnan(U::xml_f(data, "value"))) {
        limit = U::xml_f(data, "value");
    } else {
        return false;
    }
    // In each branch the subtraction runs so that `failed_by` is the distance past the limit and
    // never negative.
    if (compare == "<" && current < limit) return failed_by = limit - current, true;
    if (compare == "<=" && current <= limit) return failed_by = limit - current, true;
    if ((compare == "=" || compare == "==") && current == limit) return failed_by = 0, true;
    if (compare == ">" && current > limit) return failed_by = current - limit, true;
    if (compare == ">=" && current >= limit) return failed_by = current - limit, true;
    return false;
}

}  // namespace flx
