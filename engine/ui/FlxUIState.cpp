/*
 * Builds a screen around one layout group and keeps the tooltip manager and the optional focus
 * cursor in step with it. On create the group is made empty, added, given the text fallback and
 * only then loaded from `_xml_id`; the cursor is added after it and takes its widgets. A resize
 * only arms a countdown, and a later update swaps in a fresh group. Cursor events end in getEvent,
 * which does nothing until a screen overrides it.
 */
#include "engine/ui/FlxUIState.h"

#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/interfaces/IFireTongue.h"
#include "engine/util/FlxException.h"

namespace flx {

namespace {

// A document that cannot be read or parsed counts as none; the warning says
// which id and why, so a broken layout does not pass for an empty screen.
XmlElement readLayout(const std::string& id, const std::string& folder) {
    try {
        return U::xml(id, "xml", true, folder);
    } catch (const FlxException& e) {
        engineWarning("Cannot read the layout \"" + id + "\": " + e.what());
        return {};
    }
}

}  // namespace

void loadLayoutInto(FlxUI* ui, const std::string& id) {
    if (!ui) return;
    if (id.empty()) {
        ui->load(XmlElement());
        return;
    }
    XmlElement data = readLayout(id, "assets/xml/");
    // An empty result, from a missing document or a failed read, leads to a second try without the
    // folder: "menu" is looked up as assets/xml/menu.xml, then as menu.xml.
    if (!data) data = readLayout(id, "");
    if (!data) return;
    // A builder stops the load on an element it cannot build (a colour that
    // is no colour, a deprecated form): what was built before stays and the
    // screen runs.
    try {
        ui->load(data);
    } catch (const std::exception& e) {
        engineWarning("Cannot load the layout \"" + id + "\": " + e.what());
    }
}

// The cursor must not keep pointing at the destroyed layout's widgets: it
// takes the new layout's, and moves back above it.
void handCursorTheNewLayout(FlxState& screen, FlxUICursor* cursor, FlxUI* ui) {
    if (!cursor || !ui) return;
    // Holds a reference across remove and add, so the cursor survives even if the caller's pointer
    // is not backed by another one.
    Ref<FlxBasic> pin(cursor);
    screen.remove(cursor, true);
    screen.add(pin);
    // The old lists must go before the new widgets come in, and the location is chosen last
    // because it depends on them.
    cursor->resetWidgetLists();
    cursor->addWidgetsFromUI(ui);
    cursor->findVisibleLocation(0);
}

FlxUIState::FlxUIState(const Ref<TransitionData>& transIn, const Ref<TransitionData>& transOut)
    : FlxTransitionableState(transIn, transOut) {}

FlxUIState::~FlxUIState() = default;

void FlxUIState::create() {
    // A null static leaves a `_tongue` that was set beforehand in place.
    if (static_tongue) _tongue = static_tongue;
    if (_makeCursor) cursor = createCursor();
    tooltips = make<FlxUITooltipManager>(this, nullptr);
    _ui = createUI(XmlElement(), this, nullptr, _tongue, "");
    add(Ref<FlxBasic>(_ui.get()));
    if (getTextFallback) _ui->getTextFallback = getTextFallback;

    loadLayoutInto(_ui.get(), _xml_id);

    if (cursor && _ui) {
        add(Ref<FlxBasic>(cursor.get()));
        cursor->addWidgetsFromUI(_ui.get());
        cursor->findVisibleLocation(0);
    }
    if (tooltips) tooltips->init();
    FlxTransitionableState::create();
    cleanup();
}

void FlxUIState::update(double elapsed) {
    FlxTransitionableState::update(elapsed);
    if (tooltips) tooltips->update(elapsed);
    // Runs after the base update, so the group is not replaced while the members are being
    // updated. reloadUI clears both fields again.
    if (_reload && _reload_countdown > 0) {
        --_reload_countdown;
        if (_reload_countdown == 0) reloadUI();
    }
}

void FlxUIState::destroy() {
    destroyed = true;
    if (_ui) {
        // The local reference keeps the group alive until it is out of the member list. Taking it
        // out here also means the base destroy no longer finds it there.
        Ref<FlxUI> ui = _ui;
        ui->destroy();
        remove(ui.get(), true);
        _ui = nullptr;
    }
    if (tooltips) {
        tooltips->destroy();
        tooltips = nullptr;
    }
    FlxTransitionableState::destroy();
    // Destroyed with the other members.
    cursor = nullptr;
}

void FlxUIState::onResize(int width, int height) {
    if (!reload_ui_on_resize) return;
    // Measured now, so the scale mode already knows the new size when the layout is rebuilt.
    // Several resizes before the next update set the same countdown of 1 and cause one rebuild.
    if (FlxG::scaleMode) FlxG::scaleMode->onMeasure(width, height);
    _reload_countdown = 1;
    _reload = true;
}

void FlxUIState::openSubState(const Ref<FlxSubState>& subState) {
    if (cursor && hideCursorOnSubstate && cursor->visible) {
        // Remembers that the hiding was done here, so closeSubState does not show a cursor that
        // was already invisible before the sub-state opened.
        _cursorHidden = true;
        cursor->set_visible(false);
    }
    FlxTransitionableState::openSubState(subState);
}

void FlxUIState::closeSubState() {
    if (cursor && hideCursorOnSubstate && _cursorHidden) {
        _cursorHidden = false;
        cursor->set_visible(true);
    }
    FlxTransitionableState::closeSubState();
}

void FlxUIState::onCursorEvent(std::string_view code, FlxSprite* target) { getEvent(code, target, {}, {}); }

Ref<FlxUICursor> FlxUIState::createCursor() {
    // The callback captures a bare `this`, so the cursor must not send events after the screen is
    // gone.
    return make<FlxUICursor>([this](std::string_view code, FlxSprite* target) { onCursorEvent(code, target); });
}

void FlxUIState::getEvent(std::string_view, FlxBasic*, const Dynamic&, const Dynamic&) {}

Ref<FlxBasic> FlxUIState::getRequest(std::string_view, FlxBasic*, const Dynamic&, const Dynamic&) {
    return nullptr;
}

void FlxUIState::forceFocus(bool on, IFlxUIWidget* thing) {
    if (_ui) _ui->set_focus(on ? thing : nullptr);
}

std::string FlxUIState::getText(const std::string& flag, const std::string& context, bool safe) const {
    // The tongue wins over the fallback; with neither, the flag itself is the text.
    if (_tongue) return _tongue->get(flag, context, safe);
    if (getTextFallback) return getTextFallback(flag, context, safe);
    return flag;
}

Ref<FlxUI> FlxUIState::createUI(const XmlElement& data, IEventGetter* receiver, FlxUI* parent, IFireTongue* tongue,
                                const std::string& liveFilePath) {
    Ref<FlxUI> ui = make<FlxUI>(data, receiver, parent, tongue, liveFilePath, _ui_vars ? &*_ui_vars : nullptr);
    // Stored variables go to one group only: the next call, such as the one from reloadUI, passes
    // null.
    _ui_vars.reset();
    return ui;
}

void FlxUIState::setUIVariable(const std::string& key, const std::string& value) {
    // Before create there is no group, so values wait in `_ui_vars` until createUI; a repeated key
    // keeps the last value.
    if (_ui) {
        _ui->setVariable(key, value);
        return;
    }
    if (!_ui_vars) _ui_vars.emplace();
    (*_ui_vars)[key] = value;
}

void FlxUIState::loadUIFromData(const XmlElement& data) {
    if (_ui) _ui->load(data);
}

void FlxUIState::cleanup() {
    if (_ui) _ui->cleanup();
}

void FlxUIState::reloadUI() {
    if (_ui) {
        Ref<FlxUI> old = _ui;
        remove(old.get(), true);
        old->destroy();
        _ui = nullptr;
    }
    _ui = createUI(XmlElement(), this, nullptr, _tongue, "");
    add(Ref<FlxBasic>(_ui.get()));
    // The rebuilt layout keeps the screen's text fallback, as the first one had.
    if (getTextFallback) _ui->getTextFallback = getTextFallback;
    loadLayoutInto(_ui.get(), _xml_id);
    handCursorTheNewLayout(*this, cursor.get(), _ui.get());
    // Cleared at the end, so calling reloadUI directly also cancels a rebuild that a resize had
    // armed.
    _reload = false;
    _reload_countdown = 0;
}

}  // namespace flx
