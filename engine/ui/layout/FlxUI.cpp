/*
 * Keeps a layout's widgets, groups, modes, variables and definitions in name indexes and looks
 * them up, going on to the parent layout when a search is recursive. A widget sits both in the
 * asset index and in a display group, so adding, replacing and removing change the two together.
 * Widget events enter through the static senders, which reach the innermost screen, while a
 * layout's own getEvent passes them to its owner. Focus on a drop-down list silences the other
 * clickable members until that focus is lost.
 */
#include "engine/ui/layout/FlxUI.h"

#include <cctype>

#include "engine/core/FlxG.h"
#include "engine/core/FlxState.h"
#include "engine/core/FlxSubState.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/interfaces/IFireTongue.h"
#include "engine/ui/interfaces/IFlxUIClickable.h"
#include "engine/ui/interfaces/IFlxUIState.h"
#include "engine/ui/interfaces/IFlxUIWidget.h"
#include "engine/ui/widgets/FlxUIDropDownMenu.h"

namespace flx {

namespace {

FlxSprite* spriteOf(IFlxUIWidget* w) { return w ? w->widgetSprite() : nullptr; }
// A cast across to the interface, so it gives null for a null sprite as well as for one that is no
// widget.
IFlxUIWidget* widgetOf(FlxSprite* s) { return dynamic_cast<IFlxUIWidget*>(s); }

// Only an open drop-down list takes the layout's pointer from the others.
bool isDropDownMenu(const IFlxUIWidget* w) { return dynamic_cast<const FlxUIDropDownMenu*>(w) != nullptr; }

// Pieces are neither trimmed nor dropped: "a,,b" gives "a", "" and "b", and "a, b" gives a second
// name that starts with a space. Text without a comma comes back as one piece.
std::vector<std::string> splitComma(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find(',', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

}  // namespace

FlxUI::FlxUI(const XmlElement& data, IEventGetter* owner, FlxUI* superIndex, IFireTongue* tongue,
             const std::string& /*liveFilePath*/, const Variables* variables)
    : FlxUIGroup(0, 0) {
    // Both lists exist from construction until cleanup or destroy; once they are gone, adding a
    // key does nothing.
    _assetsToCleanUp.emplace();
    _scaledAssets.emplace();
    _ptr_tongue = tongue;
    _ptr = owner;
    if (superIndex) _superIndexUI = superIndex;
    if (variables) _variable_index = *variables;
    // Loading comes last because it may need the owner, parent, tongue and variables set above.
    if (data) load(data);
}

FlxUI::~FlxUI() = default;

bool FlxUI::get_isRoot() const {
    if (!_ptr) return false;
    IFlxUIState* leaf = getLeafUIState();
    // Both sides are compared as IEventGetter pointers, since a screen's IFlxUIState base need not
    // share an address with the object that was passed as owner. A nested layout is owned by its
    // parent layout and so is not root.
    return leaf && static_cast<IEventGetter*>(leaf) == _ptr;
}

IFireTongue* FlxUI::set_tongue(IFireTongue* value) {
    _ptr_tongue = value;
    if (group) {
        for (int i = 0; i < group->length; ++i) passTongue(group->member(i), value);
    }
    return value;
}

// A layout is also a group, so it has to be tested first: it stores the tongue and hands it on
// through set_tongue, while a plain group is just walked. Together the two methods reach layouts
// nested at any depth of groups.
void FlxUI::passTongue(FlxBasic* member, IFireTongue* tongue) {
    if (auto* ui = dynamic_cast<FlxUI*>(member)) {
        ui->set_tongue(tongue);
    } else if (auto* g = dynamic_cast<FlxUIGroup*>(member)) {
        if (!g->group) return;
        for (int i = 0; i < g->group->length; ++i) passTongue(g->group->member(i), tongue);
    }
}

// The old focus is released before the new one takes effect. Moving from one drop-down list to
// another therefore lifts the suppression and then sets it again with the new list exempt; in the
// reverse order the new suppression would be wiped out.
IFlxUIWidget* FlxUI::set_focus(IFlxUIWidget* widget) {
    if (_focus) onFocusLost(_focus);
    _focus = widget;
    _focusHold = spriteOf(widget);
    if (widget) onFocus(widget);
    return widget;
}

Ref<FlxUI> FlxUI::createUI(const XmlElement& data) { return nestedUI(data, this); }

Ref<FlxUI> FlxUI::nestedUI(const XmlElement& data, IEventGetter* owner) {
    // Built with an empty document so that the constructor does not load. The shared load state,
    // document chain and depth have to be in place before load runs below.
    Ref<FlxUI> ui = make<FlxUI>(XmlElement(), owner, this, _ptr_tongue, liveFilePath, nullptr);
    ui->liveFilePath = liveFilePath;
    // A layout built while this one loads is part of the same load: it
    // sees the same chain of documents and the same limits.
    ui->_nested = true;
    // Uses this layout's load state when there is one; otherwise the nested layout starts a fresh
    // one.
    ui->_shared = _shared ? _shared : std::make_shared<LoadShared>();
    ui->_baseChain = _currentChain;
    ui->_baseDepth = _currentDepth + 1;
    if (data) ui->load(data);
    return ui;
}

IFlxUIWidget* FlxUI::getAsset(const std::string& key, bool recursive) const {
    if (_asset_index) {
        auto it = _asset_index->find(key);
        // A key found here ends the search, even if its sprite is no widget and the answer is
        // null. The parent is asked just for keys this index lacks.
        if (it != _asset_index->end()) return widgetOf(it->second.get());
    }
    if (recursive && _superIndexUI) return _superIndexUI->getAsset(key, recursive);
    return nullptr;
}

FlxUIGroup* FlxUI::getGroup(const std::string& key, bool recursive) const {
    if (_group_index) {
        auto it = _group_index->find(key);
        if (it != _group_index->end()) return it->second.get();
    }
    if (recursive && _superIndexUI) return _superIndexUI->getGroup(key, recursive);
    return nullptr;
}

XmlElement FlxUI::getMode(const std::string& key, bool recursive) const {
    if (_mode_index) {
        auto it = _mode_index->find(key);
        if (it != _mode_index->end()) return it->second;
    }
    if (recursive && _superIndexUI) return _superIndexUI->getMode(key, recursive);
    return {};
}

// The nearest layout wins, so a variable set here hides one of the same name in a parent.
std::optional<std::string> FlxUI::getVariable(const std::string& key, bool recursive) const {
    if (_variable_index) {
        auto it = _variable_index->find(key);
        if (it != _variable_index->end()) return it->second;
    }
    if (recursive && _superIndexUI) return _superIndexUI->getVariable(key, recursive);
    return std::nullopt;
}

XmlElement FlxUI::getDefinition(const std::string& key, bool recursive) const {
    const FlxUI* ui = this;
    while (ui) {
        if (ui->_definition_index) {
            auto it = ui->_definition_index->find(key);
            if (it != ui->_definition_index->end()) return it->second;
        }
        ui = recursive ? ui->_superIndexUI : nullptr;
    }
    // The whole chain is searched for the plain name before the prefixed one is tried. For
    // "panel", a parent's "panel" is thus found ahead of this layout's "include:panel". The second
    // pass already carries the prefix, so it ends with an empty element instead of recursing
    // again.
    if (key.find("include:") == std::string::npos) return getDefinition("include:" + key, recursive);
    return {};
}

std::vector<std::string> FlxUI::getAssetKeys() const {
    std::vector<std::string> keys;
    if (_asset_index)
        for (const auto& [k, v] : *_asset_index) keys.push_back(k);
    return keys;
}

std::vector<IFlxUIWidget*> FlxUI::getAllAssets() const {
    std::vector<IFlxUIWidget*> all;
    for (const std::string& k : getAssetKeys()) all.push_back(getAsset(k));
    return all;
}

// A given widget takes precedence over the key. The answer is the first group in index order that
// contains it, or null when it sits directly in the layout.
FlxUIGroup* FlxUI::getAssetGroup(const std::optional<std::string>& key, IFlxUIWidget* thing) const {
    if (!thing && key) thing = getAsset(*key);
    FlxSprite* sprite = spriteOf(thing);
    if (!sprite || !_group_index) return nullptr;
    for (const auto& [name, g] : *_group_index)
        if (g && g->hasThis(sprite)) return g.get();
    return nullptr;
}

std::vector<IFlxUIWidget*> FlxUI::getAssetsWithTag(const std::string& tag) const {
    std::vector<IFlxUIWidget*> found;
    if (!_tag_index) return found;
    auto it = _tag_index->find(tag);
    if (it == _tag_index->end()) return found;
    // Tags store names, not widgets, so a name whose asset has since been removed is skipped here.
    for (const std::string& name : it->second)
        if (IFlxUIWidget* w = getAsset(name)) found.push_back(w);
    return found;
}

std::string FlxUI::formatFromCode(const std::string& text, const std::string& code) {
    auto upperFirst = [](std::string s) {
        // The cast to unsigned char is required: toupper is undefined for negative values, which
        // bytes above 127 can be in a plain char.
        if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
        return s;
    };
    std::string out = text;
    if (code == "fu") return upperFirst(out);
    // Capitalises each space-separated word and keeps the spaces: "new game" becomes "New Game".
    // Two spaces in a row yield an empty piece, which upperFirst passes through.
    if (code == "fu_") {
        std::string joined;
        std::string::size_type start = 0;
        while (true) {
            const auto end = out.find(' ', start);
            joined += upperFirst(out.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            joined += ' ';
            start = end + 1;
        }
        return joined;
    }
    if (code == "l") {
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    }
    if (code == "u") {
        for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return out;
    }
    return out;
}

// Asks the tongue first, then the fallback function. With neither, the flag comes back as written
// and the format code is not applied.
std::string FlxUI::getText(const std::string& flag, const std::string& context, bool safe,
                           const std::string& code) const {
    if (_ptr_tongue) return formatFromCode(_ptr_tongue->get(flag, context, safe), code);
    if (getTextFallback) return formatFromCode(getTextFallback(flag, context, safe), code);
    return flag;
}

bool FlxUI::addAsset(IFlxUIWidget* widget, const std::string& key, const std::string& groupName, bool recursive) {
    FlxSprite* sprite = spriteOf(widget);
    if (!sprite) return false;
    if (!_asset_index) _asset_index.emplace();
    // A taken key is refused before anything is added, so a failed call leaves both the groups and
    // the index unchanged.
    if (_asset_index->count(key)) return false;
    Ref<FlxSprite> hold(sprite);
    // An unknown group name is no error: the widget then goes directly into the layout.
    if (FlxUIGroup* g = getGroup(groupName, recursive))
        g->add(hold);
    else
        add(hold);
    (*_asset_index)[key] = hold;
    return true;
}

Ref<FlxSprite> FlxUI::removeAsset(const std::string& key, bool destroy_) {
    IFlxUIWidget* w = getAsset(key, false);
    if (!w) return nullptr;
    // This reference is taken before the group and the index let go of theirs, so the sprite is
    // still alive to be destroyed or returned. Null is returned both for an unknown key and after
    // destroying.
    Ref<FlxSprite> sprite(spriteOf(w));
    replaceInGroup(sprite.get(), nullptr, true);
    _asset_index->erase(key);
    if (destroy_) {
        sprite->destroy();
        return nullptr;
    }
    return sprite;
}

Ref<FlxSprite> FlxUI::replaceAsset(const std::string& key, IFlxUIWidget* replacement, bool centerX, bool centerY,
                                   bool destroyOld) {
    IFlxUIWidget* oldWidget = getAsset(key, false);
    FlxSprite* newSprite = spriteOf(replacement);
    if (!oldWidget || !newSprite) return nullptr;
    Ref<FlxSprite> old(spriteOf(oldWidget));
    Ref<FlxSprite> hold(newSprite);
    // Centring splits the difference in size: an old widget at x 10, 100 wide, replaced by one 60
    // wide puts the new one at 10 + 40 * 0.5 = 30. Without centring it takes the old position.
    newSprite->set_x(centerX ? old->x + (oldWidget->get_width() - replacement->get_width()) * 0.5 : old->x);
    newSprite->set_y(centerY ? old->y + (oldWidget->get_height() - replacement->get_height()) * 0.5 : old->y);
    replaceInGroup(old.get(), newSprite);
    _asset_index->erase(key);
    (*_asset_index)[key] = hold;
    if (destroyOld) {
        old->destroy();
        return nullptr;
    }
    return old;
}

// Looks through the indexed groups first and then the layout's own members, and stops at the first
// one that holds the target. `splice` matters just for removal; a replacement ignores it.
void FlxUI::replaceInGroup(FlxSprite* target, FlxSprite* replacement, bool splice) {
    if (!target) return;
    auto replaceIn = [&](FlxTypedGroup<FlxSprite>* members) {
        if (!members) return false;
        for (int i = 0; i < members->length; ++i) {
            if (members->member(i) != target) continue;
            if (replacement)
                members->replace(target, Ref<FlxSprite>(replacement));
            else
                members->remove(target, splice);
            return true;
        }
        return false;
    };
    if (_group_index) {
        for (const auto& [name, g] : *_group_index)
            if (g && replaceIn(g->group.get())) return;
    }
    replaceIn(group.get());
}

void FlxUI::setVariable(const std::string& key, const std::string& value) {
    if (!_variable_index) _variable_index.emplace();
    (*_variable_index)[key] = value;
}

void FlxUI::addToCleanup(const std::string& key) {
    if (!_assetsToCleanUp) return;
    // Keeps the list free of duplicates, so cleanup asks for a key's removal once.
    for (const std::string& k : *_assetsToCleanUp)
        if (k == key) return;
    _assetsToCleanUp->push_back(key);
}

void FlxUI::addToScaledAssets(const std::string& key) {
    if (!_scaledAssets) return;
    for (const std::string& k : *_scaledAssets)
        if (k == key) return;
    _scaledAssets->push_back(key);
}

void FlxUI::cleanup() {
    if (_assetsToCleanUp && FlxG::bitmap) {
        for (const std::string& key : *_assetsToCleanUp) FlxG::bitmap->removeByKey(key);
    }
    // The lists are dropped even when there is no bitmap cache, which makes a second call do
    // nothing.
    _assetsToCleanUp.reset();
    _scaledAssets.reset();
}

void FlxUI::setShown(FlxSprite* sprite, bool visible_, std::optional<bool> active_) {
    if (!sprite) return;
    sprite->set_visible(visible_);
    if (active_) sprite->set_active(*active_);
}

// Accepts a comma list, "*" for this layout's own assets, or one name, with an asset preferred to
// a group of the same name. An absent active value leaves the sprite's active flag alone, unlike
// showAsset and showGroup. Inside a comma list "*" is an ordinary name.
void FlxUI::showThing(const std::string& key, bool visible_, std::optional<bool> active_) {
    if (key.find(',') != std::string::npos) {
        for (const std::string& name : splitComma(key)) {
            if (IFlxUIWidget* w = getAsset(name))
                setShown(spriteOf(w), visible_, active_);
            else if (FlxUIGroup* g = getGroup(name))
                setShown(g, visible_, active_);
        }
        return;
    }
    if (key == "*") {
        // An asset that is itself named "*" must be skipped, or the call would repeat without end.
        for (const std::string& name : getAssetKeys())
            if (name != "*") showThing(name, visible_, active_);
        return;
    }
    if (IFlxUIWidget* w = getAsset(key))
        setShown(spriteOf(w), visible_, active_);
    else if (FlxUIGroup* g = getGroup(key))
        setShown(g, visible_, active_);
}

void FlxUI::showAsset(const std::string& key, bool visible_, std::optional<bool> active_) {
    if (!_asset_index) return;
    auto it = _asset_index->find(key);
    if (it == _asset_index->end()) return;
    // Without an explicit value, active follows visibility, so a hidden asset is deactivated too.
    setShown(it->second.get(), visible_, active_ ? active_ : std::optional<bool>(visible_));
}

void FlxUI::showGroup(const std::string& key, bool visible_, std::optional<bool> active_) {
    if (FlxUIGroup* g = getGroup(key, false))
        setShown(g, visible_, active_ ? active_ : std::optional<bool>(visible_));
}

// Returns the new visibility; false can also mean that this layout has neither an asset nor a
// group of that name.
bool FlxUI::toggleShow(const std::string& key) {
    FlxSprite* target = nullptr;
    if (_asset_index) {
        auto it = _asset_index->find(key);
        if (it != _asset_index->end()) target = it->second.get();
    }
    if (!target) target = getGroup(key, false);
    if (!target) return false;
    target->set_visible(!target->visible);
    return target->visible;
}

void FlxUI::getEvent(std::string_view name, FlxBasic* sender, const Dynamic& data, const Dynamic& params) {
    const bool postLoad = name == "post_load";
    // A nested layout's owner is its parent, so "post_load" handed down
    // comes straight back up; the second arrival is dropped.
    if (postLoad && _inPostLoad) return;
    // The owner hears the event before the nested layouts get their own "post_load" below.
    if (_ptr) _ptr->getEvent(name, sender, data, params);
    if (!postLoad || !_asset_index) return;
    _inPostLoad = true;
    // The nested layouts are gathered first because their handlers may add or remove assets, which
    // must not happen while the index is being walked. The references keep them alive until their
    // turn.
    std::vector<Ref<FlxSprite>> nested;
    for (const auto& [k, v] : *_asset_index)
        if (dynamic_cast<FlxUI*>(v.get())) nested.push_back(v);
    for (const Ref<FlxSprite>& n : nested) static_cast<FlxUI*>(n.get())->getEvent("post_load", sender, data, {});
    _inPostLoad = false;
}

Ref<FlxBasic> FlxUI::getRequest(std::string_view name, FlxBasic* sender, const Dynamic& data,
                                const Dynamic& params) {
    return _ptr ? _ptr->getRequest(name, sender, data, params) : nullptr;
}

// Follows the substates down to the innermost one. If that is no toolkit screen the result is
// null, even when a state above it is one, and static events, requests and focus changes then go
// nowhere.
IFlxUIState* FlxUI::getLeafUIState() {
    FlxState* s = FlxG::state();
    if (!s) return nullptr;
    while (s->subState) s = s->subState.get();
    return dynamic_cast<IFlxUIState*>(s);
}

void FlxUI::event(std::string_view name, FlxBasic* sender, const Dynamic& data, const Dynamic& params) {
    if (IFlxUIState* leaf = getLeafUIState()) leaf->getEvent(name, sender, data, params);
}

Ref<FlxBasic> FlxUI::request(std::string_view name, FlxBasic* sender, const Dynamic& data, const Dynamic& params) {
    IFlxUIState* leaf = getLeafUIState();
    return leaf ? leaf->getRequest(name, sender, data, params) : nullptr;
}

void FlxUI::forceFocus(bool on, IFlxUIWidget* widget) {
    if (IFlxUIState* leaf = getLeafUIState()) leaf->forceFocus(on, widget);
}

IFireTongue* FlxUI::__getTongue() {
    IFlxUIState* leaf = getLeafUIState();
    return leaf ? leaf->get__tongue() : nullptr;
}

void FlxUI::onFocus(IFlxUIWidget* widget) {
    if (!isDropDownMenu(widget) || !group) return;
    for (int i = 0; i < group->length; ++i) setWidgetSuppression(group->member(i), widget, true);
}

// No widget is exempt here, so the flag is cleared on the drop-down list as well as on the others.
void FlxUI::onFocusLost(IFlxUIWidget* widget) {
    if (!isDropDownMenu(widget) || !group) return;
    for (int i = 0; i < group->length; ++i) setWidgetSuppression(group->member(i), nullptr, false);
}

void FlxUI::setWidgetSuppression(FlxBasic* widget, IFlxUIWidget* exempt, bool suppressed) {
    if (!widget) return;
    // Clickable is tested before group: a composite widget that is both gets the flag itself and
    // its members are not walked. The exempt drop-down list is recognised at any depth of plain
    // groups.
    if (auto* clickable = dynamic_cast<IFlxUIClickable*>(widget)) {
        IFlxUIWidget* asWidget = dynamic_cast<IFlxUIWidget*>(widget);
        if (!(isDropDownMenu(asWidget) && asWidget == exempt)) clickable->set_skipButtonUpdate(suppressed);
    } else if (auto* g = dynamic_cast<FlxUIGroup*>(widget)) {
        if (!g->group) return;
        for (int i = 0; i < g->group->length; ++i) setWidgetSuppression(g->group->member(i), exempt, suppressed);
    }
}

void FlxUI::update(double elapsed) {
    if (do_safe_input_delay) {
        // Holds back the members until the delay has passed, counting the global frame time, not
        // the argument. The sum must exceed the limit: with a limit of 0.25 and frames of 0.1, two
        // frames are swallowed and the third, at 0.3, updates normally.
        _safe_input_delay_elapsed += FlxG::elapsed;
        if (_safe_input_delay_elapsed > safe_input_delay_time)
            do_safe_input_delay = false;
        else
            return;
    }
    FlxUIGroup::update(elapsed);
}

void FlxUI::destroy() {
    if (_tag_index)
        for (auto& [tag, names] : *_tag_index) names.clear();
    _group_index.reset();
    _asset_index.reset();
    _tag_index.reset();
    _definition_index.reset();
    _variable_index.reset();
    _mode_index.reset();
    // With the owner and parent cleared, later events and recursive lookups stop here instead of
    // following pointers to objects that may be gone.
    _ptr = nullptr;
    _superIndexUI = nullptr;
    _ptr_tongue = nullptr;
    // Focus is cleared directly, not through set_focus, so no suppression is lifted on members
    // about to be destroyed.
    _focus = nullptr;
    _focusHold = nullptr;
    if (cursorLists) {
        for (auto& l : *cursorLists) U::clearArraySoft(l);
        cursorLists.reset();
    }
    _failure_checks.reset();
    // Just the key lists go here. Removing the bitmaps is cleanup's work, and it needs these keys,
    // so it has to run before destroy.
    _assetsToCleanUp.reset();
    _scaledAssets.reset();
    FlxUIGroup::destroy();
}

}  // namespace flx
