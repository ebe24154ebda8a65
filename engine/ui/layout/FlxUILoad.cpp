// Loading a layout document: declarations in their fixed order, then one
// element after another through the tag dispatcher.
#include <algorithm>
#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/graphics/FlxNumberReading.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/layout/UXmlSupport.h"
#include "engine/ui/widgets/FlxUIRegion.h"
#include "engine/util/FlxException.h"

namespace flx {

namespace {

// Documents an injection may pass through, counting the one loaded.
constexpr std::size_t kMaxDocuments = 16;
// Documents one load may inject in all, nested layouts included.
constexpr int kMaxInjections = 256;
// Levels of "load_if" blocks and nested layouts under one root.
constexpr int kMaxDepth = 32;

using xmlsupport::tagIs;

// Tags are compared in lower case throughout the dispatcher, so "Button" and "button" are the same
// element.
std::string lowerName(const pugi::xml_node& node) {
    std::string s = node.name();
    xmlsupport::lowerInPlace(s);
    return s;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The element children of `parent` named `tag` (lower case), in order.
std::vector<pugi::xml_node> childrenNamed(const pugi::xml_node& parent, std::string_view tag) {
    // The list is complete before the caller acts on it, so callers may detach the elements from
    // the document while walking it.
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (tagIs(c, tag)) out.push_back(c);
    return out;
}

// Reads a document for an inject or include; the reason when it cannot be.
XmlElement readOther(const std::string& id, std::string& failure) {
    // Only a FlxException is turned into a reason; other exceptions pass through to the caller.
    // The failure text is written only when the result is null.
    try {
        XmlElement doc = U::xml(id, "xml", false);
        if (!doc) failure = "cannot be read";
        return doc;
    } catch (const FlxException& e) {
        failure = std::string("cannot be read: ") + e.what();
        return {};
    }
}

}  // namespace

// Warns that part of a layout is left out, while the load goes on. The shared set lets each
// distinct line through once per root load, nested layouts included; without shared state each
// call warns.
void FlxUI::skip(std::string_view docId, const std::string& reason) {
    const std::string id = docId.empty() ? std::string("(unnamed)") : std::string(docId);
    const std::string line = "layout '" + id + "' skipped: " + reason;
    if (!_shared || _shared->logged.insert(line).second) engineWarning(line);
}

// Gives the documents that led to a top-level element, outermost first. Only injected elements
// have an entry of their own; the rest belong to the loaded document's base chain. The key is the
// address of the node, so an entry is good only while that node is in the tree.
const FlxUI::Chain& FlxUI::chainOf(const pugi::xml_node& topLevel) const {
    const auto it = _provenance.find(topLevel.internal_object());
    return it == _provenance.end() ? _baseChain : it->second;
}

// Replaces each inject element with copies of the other document's elements, at the same position.
// That document is expanded first, by recursion, so the copies contain no top-level injects. The
// provenance map records for each copy the chain of documents it came through, for later cycle
// checks and warnings.
void FlxUI::expandInjects(pugi::xml_node root, const Chain& chain,
                          std::unordered_map<const void*, Chain>& provenance) {
    const std::string_view docId = chain.empty() ? std::string_view() : std::string_view(chain.back());
    for (pugi::xml_node c = root.first_child(); c;) {
        // Read first because the inject element is removed below.
        pugi::xml_node next = c.next_sibling();
        if (!tagIs(c, "inject")) {
            c = next;
            continue;
        }
        const std::string id = U::xml_name(XmlElement({}, c));
        XmlElement other;
        // The chain holds only the documents on the way to this one. If A injects B and B injects
        // A, the chain is A, B and the second A is refused; a document injected twice side by side
        // is allowed.
        if (contains(chain, id)) {
            skip(docId, "inject '" + id + "' is already being loaded (a cycle)");
        } else if (chain.size() >= kMaxDocuments) {
            skip(docId, "inject '" + id + "' nests deeper than " + std::to_string(kMaxDocuments) + " documents");
        } else if (_shared->injections >= kMaxInjections) {
            skip(docId, "inject '" + id + "' goes past " + std::to_string(kMaxInjections) + " injected documents");
        } else {
            // Counted before reading, so a document that cannot be read uses up part of the limit
            // too.
            ++_shared->injections;
            std::string failure;
            other = readOther(id, failure);
            if (!other) skip(docId, "inject '" + id + "' " + failure);
        }
        if (other) {
            Chain inner = chain;
            inner.push_back(id);
            // The inner map is keyed by nodes of the other document. Copying creates new nodes, so
            // each entry has to be entered again under its copy; an element without an entry came
            // straight from that document and gets its chain.
            std::unordered_map<const void*, Chain> innerProvenance;
            expandInjects(other.node(), inner, innerProvenance);
            for (pugi::xml_node k = other->first_child(); k; k = k.next_sibling()) {
                // Only elements are carried over; text between them is dropped.
                if (k.type() != pugi::node_element) continue;
                pugi::xml_node copy = root.insert_copy_before(k, c);
                const auto from = innerProvenance.find(k.internal_object());
                provenance[copy.internal_object()] = from == innerProvenance.end() ? inner : from->second;
            }
        }
        // Read or not, the inject element goes: one that stayed would be
        // met again by every later pass.
        root.remove_child(c);
        c = next;
    }
}

// Takes definitions, the point size and defaults from other documents, and no widgets. Definitions
// are stored under "include:" plus their name, which keeps them apart from the layout's own.
// Injects and includes inside an included document are not followed.
void FlxUI::loadIncludes(const XmlElement& root) {
    for (const pugi::xml_node& inc : childrenNamed(root.node(), "include")) {
        // An include may itself have arrived through an inject, so cycles are checked against the
        // chain of that element and not just the loaded document's.
        const Chain& chain = chainOf(inc);
        const std::string_view docId = chain.empty() ? std::string_view() : std::string_view(chain.back());
        const std::string id = U::xml_name(root.at(inc));
        if (contains(chain, id)) {
            skip(docId, "include '" + id + "' is already being loaded (a cycle)");
            continue;
        }
        std::string failure;
        XmlElement other = readOther(id, failure);
        if (!other) {
            skip(docId, "include '" + id + "' " + failure);
            continue;
        }
        for (const pugi::xml_node& def : childrenNamed(other.node(), "definition")) {
            XmlElement stored = U::unparentXML(other.at(def));
            (*_definition_index)["include:" + U::xml_name(stored)] = stored;
        }
        if (xmlsupport::child(other.node(), "point_size")) _loadPointSize(other);
        for (const pugi::xml_node& d : childrenNamed(other.node(), "default")) {
            if (!_loadTest(other.at(d))) continue;
            XmlElement stored = U::unparentXML(other.at(d));
            (*_definition_index)["default:" + U::xml_name(stored)] = stored;
        }
    }
}

// Resets the indexes, merges in other documents, reads the declarations and then loads the
// elements in document order. The order of the passes is part of the behaviour: conditions on
// definitions and defaults are tested before this document's variables are read, those on modes,
// groups and widgets after.
void FlxUI::load(const XmlElement& data) {
    _group_index.emplace();
    _asset_index.emplace();
    _tag_index.emplace();
    _definition_index.emplace();
    _mode_index.emplace();
    _mode_order.clear();
    // Unlike the other indexes, this one is kept if it exists, so variables set before the load
    // can take part in its conditions.
    if (!_variable_index) _variable_index.emplace();
    if (!data) {
        // With no document the indexes are left empty and the owner is still told that loading has
        // finished.
        _onFinishLoad();
        return;
    }
    // Only a root layout starts new counters and a new chain. A nested one keeps what it was
    // given, so the limits and the cycle check cover the whole tree and not each layout
    // separately.
    if (!_nested) {
        _shared = std::make_shared<LoadShared>();
        _baseChain.clear();
        if (!data.sourceId().empty()) _baseChain.emplace_back(data.sourceId());
        _baseDepth = 0;
    }
    _provenance.clear();
    _currentChain = _baseChain;
    _currentDepth = _baseDepth;

    // Only a layout without a superior index adds the region.
    if (!_superIndexUI) {
        // The screen region: an invisible widget of the game area's size.
        auto region = make<FlxUIRegion>(0, 0, FlxG::width, FlxG::height);
        region->set_name("screen");
        addAsset(region.get(), "screen");
        // Looked up before injects are expanded, so an override counts only when it stands in the
        // document itself.
        const pugi::xml_node over = xmlsupport::child(data.node(), "screen_override");
        if (over && _loadTest(data.at(over))) {
            const XmlElement o = data.at(over);
            _loadPosition(o, region.get());
            region->set_width(_loadWidth(o, FlxG::width));
            region->set_height(_loadHeight(o, FlxG::height));
        }
    }
    _data = data;

    // Has to run before the passes below, which look only at direct children of the root and would
    // otherwise miss the injected ones.
    expandInjects(data.node(), _baseChain, _provenance);
    // Included values come first so that the document's own point size and its defaults of the
    // same name replace them.
    loadIncludes(data);
    if (xmlsupport::child(data.node(), "point_size")) _loadPointSize(data);

    for (const pugi::xml_node& def : childrenNamed(data.node(), "definition")) {
        const XmlElement e = data.at(def);
        const std::string name = U::xml_name(e);
        // These prefixes mark entries in the same index that come from defaults and includes, so a
        // plain definition may not carry them in its name.
        if (name.find("default:") != std::string::npos || name.find("include:") != std::string::npos) continue;
        if (!_loadTest(e)) continue;
        (*_definition_index)[name] = U::unparentXML(e);
    }
    for (const pugi::xml_node& d : childrenNamed(data.node(), "default")) {
        const XmlElement e = data.at(d);
        if (!_loadTest(e)) continue;
        (*_definition_index)["default:" + U::xml_name(e)] = U::unparentXML(e);
    }
    // Variables are stored one at a time, so the condition on a variable can use those before it.
    // A repeated name takes the last value that passes.
    for (const pugi::xml_node& v : childrenNamed(data.node(), "variable")) {
        const XmlElement e = data.at(v);
        const std::string name = U::xml_name(e);
        if (name.empty() || !_loadTest(e)) continue;
        (*_variable_index)[name] = U::xml_str(e, "value");
    }
    for (const pugi::xml_node& m : childrenNamed(data.node(), "mode")) {
        const XmlElement e = data.at(m);
        if (!_loadTest(e)) continue;
        const std::string name = U::xml_name(e);
        XmlElement mode = applyNodeConditionals(e);
        // The same node means there was nothing to apply, and the element itself is detached and
        // stored. Otherwise the stored mode is an edited copy, and the original has to be removed
        // separately.
        if (mode.node() == e.node()) {
            mode = U::unparentXML(e);
        } else {
            pugi::xml_node root = data.node();
            root.remove_child(m);
        }
        // A repeated mode replaces the earlier one but keeps its place in the order, and its name
        // is listed once.
        if (!_mode_index->count(name)) _mode_order.push_back(name);
        (*_mode_index)[name] = mode;
    }
    // Groups are made and added before any widget loads, so an element can name a group that
    // stands further down in the document.
    for (const pugi::xml_node& g : childrenNamed(data.node(), "group")) {
        const XmlElement e = data.at(g);
        if (!_loadTest(e)) continue;
        const std::string name = U::xml_name(e);
        const std::string custom = U::xml_str(e, "custom");
        Ref<FlxUIGroup> group;
        // A custom group is requested from the owner. If there is no owner, or the answer is not a
        // FlxUIGroup, a plain group takes its place.
        if (!custom.empty() && _ptr) {
            Ref<FlxBasic> answer = _ptr->getRequest("ui_get_group:", this, Dynamic(custom), Dynamic());
            if (auto* given = dynamic_cast<FlxUIGroup*>(answer.get())) group = Ref<FlxUIGroup>(given);
        }
        if (!group) group = make<FlxUIGroup>();
        group->set_name(name);
        (*_group_index)[name] = group;
        add(Ref<FlxSprite>(group.get()));
    }

    for (pugi::xml_node c = data->first_child(); c;) {
        // Loading may take the element out of the document (a failure
        // check keeps it for later), so the next one is read first.
        pugi::xml_node next = c.next_sibling();
        if (c.type() == pugi::node_element) {
            // Warnings raised while this element loads then name the document it came from, not
            // the one it was injected into.
            _currentChain = chainOf(c);
            _loadSub(data.at(c));
        }
        c = next;
    }
    _currentChain = _baseChain;
    _currentDepth = _baseDepth;
    // The keys are node addresses and would mean nothing once the document changes or is gone.
    _provenance.clear();
    _postLoad(data);
}

// Loads one element: builds it, sets the common properties, enters it in the indexes, adds it to
// its group or to the layout, and positions it last. A load_if block builds nothing itself; its
// children are loaded as if they stood in its place, one level deeper.
void FlxUI::_loadSub(const XmlElement& data, int iteration) {
    const std::string tag = lowerName(data.node());
    _currentDepth = _baseDepth + iteration;
    // In a root layout, whose base depth is 0, iteration 31 is the last to load and 32 is refused.
    // A nested layout starts from a higher base, so both kinds of nesting use up the same limit.
    if (_currentDepth >= kMaxDepth) {
        const std::string_view docId =
            _currentChain.empty() ? std::string_view() : std::string_view(_currentChain.back());
        skip(docId, "'" + tag + "' nests deeper than " + std::to_string(kMaxDepth) + " levels");
        return;
    }
    if (tag == "load_if") {
        if (!_loadTest(data)) return;
        for (pugi::xml_node c = data->first_child(); c;) {
            // Read first, since loading a child may detach it from the block.
            pugi::xml_node next = c.next_sibling();
            if (c.type() == pugi::node_element) _loadSub(data.at(c), iteration + 1);
            c = next;
        }
        return;
    }
    const std::string name = U::xml_name(data);
    FlxUIGroup* target = U::hasAttribute(data, "group") ? getGroup(U::xml_str(data, "group")) : nullptr;
    Ref<FlxSprite> widget = _loadThing(tag, data);
    // Set again in case building the widget changed it.
    _currentDepth = _baseDepth + iteration;
    // No widget is a normal outcome: align, change, position and the declarations do their work
    // elsewhere or are ignored.
    if (!widget) return;
    _loadGlobals(data, widget.get());
    // An unnamed widget is still added and shown, but it gets no index entry, and its tags are
    // ignored. A repeated name makes the index point to the later widget.
    if (!name.empty()) {
        (*_asset_index)[name] = widget;
        if (auto* w = dynamic_cast<IFlxUIWidget*>(widget.get())) w->set_name(name);
        const std::string tags = U::xml_str(data, "tags");
        if (!tags.empty()) {
            std::vector<std::string> list;
            std::string::size_type start = 0;
            // Splits at commas without trimming, so "a, b" gives the tags "a" and " b".
            while (true) {
                const auto end = tags.find(',', start);
                list.push_back(tags.substr(start, end == std::string::npos ? std::string::npos : end - start));
                if (end == std::string::npos) break;
                start = end + 1;
            }
            _addTags(list, name);
        }
    }
    _loadTooltip(widget.get(), data);
    if (target)
        target->add(widget);
    else
        add(widget);
    // A nested layout was placed at its "x" and "y" when it was built; it
    // is positioned from its own place as the post-load pass does, so the
    // offsets count once.
    if (dynamic_cast<FlxUI*>(widget.get())) {
        widget->set_x(0);
        widget->set_y(0);
    }
    _loadPosition(data, widget.get());
}

// Enters the name under each tag, creating the tag on first use. A name already listed is not
// added twice, so loading a second widget of that name leaves one entry.
void FlxUI::_addTags(const std::vector<std::string>& tags, const std::string& name) {
    for (const std::string& tag : tags) {
        std::vector<std::string>& names = (*_tag_index)[tag];
        if (!contains(names, name)) names.push_back(name);
    }
}

// Merges an element with the default for its tag and then with its use_def definition. The
// element's own attributes win, then the default's, then the definition's: with width 50 on a
// button, width 80 and height 20 in the default and height 30 in the definition, the result is 50
// by 20. The load test runs on the merged result, so a condition may come from any of the three;
// null means it failed.
XmlElement FlxUI::_loadThingGetInfo(const XmlElement& data) {
    const XmlElement byTag = getDefinition("default:" + lowerName(data.node()));
    const XmlElement merged = byTag ? consolidateData(data, byTag, true) : data;
    // Read from the merged element, so a default can supply the definition for all elements of its
    // tag.
    const std::string useDef = U::xml_str(merged, "use_def", true);
    const XmlElement definition = useDef.empty() ? XmlElement() : getDefinition(useDef);
    XmlElement info = applyNodeConditionals(consolidateData(merged, definition));
    return _loadTest(info) ? info : XmlElement();
}

// Dispatches on the tag, working from the merged element. Null means there is no widget to add:
// the tag was an action or a declaration, its load test failed, or nothing could be built.
Ref<FlxSprite> FlxUI::_loadThing(const std::string& tag, const XmlElement& data) {
    const XmlElement info = _loadThingGetInfo(data);
    if (!info) return nullptr;
    if (tag == "align") {
        _alignThing(info);
        return nullptr;
    }
    if (tag == "change") {
        _changeThing(info);
        return nullptr;
    }
    if (tag == "failure") {
        // Failure checks are only collected here. Detaching the element keeps it available after
        // this pass.
        if (!_failure_checks) _failure_checks.emplace();
        _failure_checks->push_back(U::unparentXML(info));
        return nullptr;
    }
    // These tags are dealt with in load and _loadSub. Without this line they would fall through to
    // the end and be requested from the owner as unknown widgets.
    if (tag == "default" || tag == "group" || tag == "include" || tag == "inject" || tag == "load_if" ||
        tag == "mode")
        return nullptr;
    if (tag == "position") {
        if (IFlxUIWidget* w = getAsset(U::xml_name(info))) _loadPosition(info, w->widgetSprite());
        return nullptr;
    }
    if (tag == "layout" || tag == "ui") return _loadLayout(info);
    if (tag == "box") return _loadBox(info);
    if (tag == "button") return _loadButton(info);
    if (tag == "button_toggle") return _loadButton(info, true, true);
    if (tag == "input_text") return _loadInputText(info);
    if (tag == "chrome" || tag == "nine_slice" || tag == "nine_slice_sprite" || tag == "nineslice" ||
        tag == "nineslicesprite")
        return _load9SliceSprite(info);
    if (tag == "sprite") return _loadSprite(info);
    if (tag == "text") return _loadText(info);
    if (tag == "bar") return _loadBar(info);
    if (tag == "checkbox") return _loadCheckBox(info);
    if (tag == "line") return _loadLine(info);
    if (tag == "num_stepper" || tag == "numeric_stepper" || tag == "numstepper") return _loadNumericStepper(info);
    if (tag == "dropdown" || tag == "dropdown_menu" || tag == "pulldown" || tag == "pulldown_menu")
        return _loadDropDownMenu(info);
    if (tag == "radio_group") return _loadRadioGroup(info);
    if (tag == "region") return _loadRegion(info);
    if (tag == "tab_menu") return _loadTabMenu(info);
    if (tag == "tile_test") return _loadTileTest(info);
    // Every other tag is the owner's to build.
    if (!_ptr) return nullptr;
    // The owner gets the merged element as XML text, with the element as written in the layout as
    // the single parameter. An answer that is not a FlxSprite counts as none.
    Ref<FlxBasic> answer = _ptr->getRequest("ui_get:" + tag, this, Dynamic(U::printXml(info)),
                                            Dynamic(Dynamic::Array{Dynamic(U::printXml(data))}));
    auto* sprite = dynamic_cast<FlxSprite*>(answer.get());
    return sprite ? Ref<FlxSprite>(sprite) : nullptr;
}

// Lays an element over a definition: the result starts as a copy of the definition, and the
// element's attributes replace or extend it. When either side is null the other is returned
// itself, not a copy, so a caller must not edit the result without copying it.
XmlElement FlxUI::consolidateData(const XmlElement& data, const XmlElement& definition, bool combineUnique) {
    if (!data) return definition;
    if (!definition) return data;
    XmlElement result = U::copyXml(definition);
    pugi::xml_node out = result.node();
    for (pugi::xml_attribute a = data->first_attribute(); a; a = a.next_attribute()) {
        pugi::xml_attribute target = xmlsupport::attribute(out, a.name());
        if (!target) target = out.append_attribute(a.name());
        target.set_value(a.value());
    }
    out.set_name(data->name());
    // The definition's name must not survive, or each unnamed element using it would be indexed
    // under that name. An element without a name or id therefore ends up with an empty one.
    const bool named = U::hasAttribute(data, "name") || U::hasAttribute(data, "id");
    pugi::xml_attribute nameAtt = xmlsupport::attribute(out, "name");
    if (!nameAtt) nameAtt = out.append_attribute("name");
    nameAtt.set_value(named ? U::xml_name(data).c_str() : "");

    // How many element children of each (lower-case) name either side has.
    auto countNames = [](const pugi::xml_node& parent) {
        std::map<std::string, int> counts;
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) ++counts[lowerName(c)];
        return counts;
    };
    std::map<std::string, int> dataCounts, outCounts;
    if (combineUnique) {
        dataCounts = countNames(data.node());
        outCounts = countNames(out);
    }
    for (pugi::xml_node c = data->first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (combineUnique) {
            const std::string n = lowerName(c);
            const auto inOut = outCounts.find(n);
            // A child that occurs exactly once on both sides is merged attribute by attribute.
            // With two of that name on either side there is no telling which belongs to which, so
            // the element's are added next to the definition's.
            if (dataCounts[n] == 1 && inOut != outCounts.end() && inOut->second == 1) {
                pugi::xml_node target = xmlsupport::child(out, n);
                for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
                    pugi::xml_attribute t = xmlsupport::attribute(target, a.name());
                    if (!t) t = target.append_attribute(a.name());
                    t.set_value(a.value());
                }
                continue;
            }
        }
        // Each copy goes to the front, so the element's children come before the definition's and
        // in reverse order: a, b ends up as b, a.
        out.prepend_copy(c);
    }
    return result;
}

// Collects the param children as a sorted array of typed values, or null when there are none. A
// param lacking type or value is left out entirely, so the ones after it move up.
Dynamic FlxUI::getParams(const XmlElement& data) {
    if (!data || !xmlsupport::child(data.node(), "param")) return nullptr;
    std::vector<std::pair<int, Dynamic>> list;
    for (pugi::xml_node p = data->first_child(); p; p = p.next_sibling()) {
        if (!tagIs(p, "param")) continue;
        const XmlElement e = data.at(p);
        if (!U::hasAttribute(e, "type") || !U::hasAttribute(e, "value")) continue;
        const std::string type = U::xml_str(e, "type", true);
        const std::string text = U::xml_str(e, "value");
        const int sort = U::xml_i(e, "sort", -1);
        Dynamic value;
        if (type == "bool" || type == "boolean") {
            value = U::boolify(text);
        } else if (type == "color" || type == "hex") {
            const std::optional<FlxColor> c = FlxColor::fromString(text);
            // An unreadable colour throws, whereas an unreadable int below leaves a null value
            // that still holds its position.
            if (!c) throw FlxException("U.parseHex() unable to parse hex String " + text);
            value = static_cast<std::int64_t>(c->value);
        } else if (type == "float") {
            value = readReal(text);
        } else if (type == "int") {
            if (const std::optional<int> i = readInteger(text)) value = *i;
        } else {
            value = text;
        }
        list.emplace_back(sort, std::move(value));
    }
    // The sort is stable, so params whose sort numbers rank equal, including those that give none,
    // stay in document order.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return sortParams(a.first, b.first) < 0; });
    Dynamic::Array values;
    values.reserve(list.size());
    for (auto& [sort, value] : list) values.push_back(std::move(value));
    return Dynamic(std::move(values));
}

// Applies the properties that widgets share. An element that does not mention visible or active
// gets both as true; alpha exists only on sprites, hence the cast.
void FlxUI::_loadGlobals(const XmlElement& data, FlxBasic* widget) {
    if (!widget) return;
    widget->set_visible(U::xml_bool(data, "visible", true));
    widget->set_active(U::xml_bool(data, "active", true));
    widget->ID = U::xml_i(data, "num_id");
    if (auto* sprite = dynamic_cast<FlxSprite*>(widget)) {
        // An unreadable alpha ("" reads as NaN) keeps the default.
        const double alpha = U::xml_f(data, "alpha", 1);
        sprite->set_alpha(std::isnan(alpha) ? 1 : alpha);
    }
}

// Reads the point size per axis. If neither x nor y is at least 1, the single "value" serves for
// both, so value="16" gives 16 by 16. A side that is not positive leaves the current size alone:
// x="2" by itself changes only the x axis.
void FlxUI::_loadPointSize(const XmlElement& data) {
    const pugi::xml_node ps = xmlsupport::child(data.node(), "point_size");
    if (!ps) return;
    const XmlElement e = data.at(ps);
    double x = _loadWidth(e, -1, "x");
    double y = _loadHeight(e, -1, "y");
    if (x < 1 && y < 1) {
        y = _loadHeight(e, -1, "value");
        x = y;
    }
    if (x > 0) _pointX = x;
    if (y > 0) _pointY = y;
}

// Creates the nested layout and puts it at its x and y. When _loadSub is the caller it sets this
// place back to 0 before applying the position, so the offset is not added twice.
Ref<FlxUI> FlxUI::_loadLayout(const XmlElement& data) {
    const std::string name = U::xml_str(data, "name", true);
    const double x = _loadWidth(data, 0, "x");
    const double y = _loadHeight(data, 0, "y");
    Ref<FlxUI> ui = createUI(data);
    ui->set_x(x);
    ui->set_y(y);
    ui->set_name(name);
    return ui;
}

// Passes the attribute's text through getText with the element's context, "ui" unless given, and
// its code, so labels and texts take the same route.
std::string FlxUI::_loadString(const XmlElement& data, std::string_view att) const {
    return getText(U::xml_str(data, att), U::xml_str(data, "context", true, "ui"), true,
                   U::xml_str(data, "code", true));
}

// Tells the owner, if there is one, that the layout has finished loading.
void FlxUI::_onFinishLoad() {
    if (_ptr) _ptr->getEvent("finish_load", this, Dynamic(), Dynamic());
}

}  // namespace flx
