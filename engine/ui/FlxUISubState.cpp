/*
 * Runs an overlay's layout group, tooltips and optional cursor from create through rebuild to
 * destroy. Loading a layout, with its logged failures, and handing the cursor over are done by the
 * functions shared with FlxUIState, whose static tongue is used too. Cursor events end in
 * getEvent, which is empty here. No layout variables are stored, so each group made by createUI
 * starts with none.
 */
#include "engine/ui/FlxUISubState.h"

#include "engine/core/FlxG.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "engine/ui/FlxUIState.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/interfaces/IFireTongue.h"

namespace flx {

FlxUISubState::FlxUISubState(std::uint32_t bgColor) : FlxSubState(bgColor) {}

FlxUISubState::~FlxUISubState() = default;

void FlxUISubState::create() {
    if (FlxUIState::static_tongue) _tongue = FlxUIState::static_tongue;
    if (_makeCursor) cursor = createCursor();
    // The owner goes in the second argument here; a full screen passes itself in the first and
    // null in the second.
    tooltips = make<FlxUITooltipManager>(nullptr, this);
    _ui = createUI(XmlElement(), this, nullptr, _tongue, "");
    add(Ref<FlxBasic>(_ui.get()));
    // Assigned even when empty, and before the load, so the fallback is in place while the layout
    // is built.
    _ui->getTextFallback = getTextFallback;

    loadLayoutInto(_ui.get(), _xml_id);

    if (cursor && _ui) {
        add(Ref<FlxBasic>(cursor.get()));
        cursor->addWidgetsFromUI(_ui.get());
        cursor->findVisibleLocation(0);
    }
    if (FlxG::mouse) FlxG::mouse->set_visible(true);
    if (tooltips) tooltips->init();
    FlxSubState::create();
    cleanup();
    // Read last, so a toolkit parent's setting replaces whatever this sub-state had; with another
    // kind of parent, or none, its own value stays.
    if (auto* parent = dynamic_cast<FlxUIState*>(get_parentState())) reload_ui_on_resize = parent->reload_ui_on_resize;
}

void FlxUISubState::update(double elapsed) {
    FlxSubState::update(elapsed);
    if (tooltips) tooltips->update(elapsed);
    if (_reload && _reload_countdown > 0) {
        --_reload_countdown;
        // Reached only on the step from 1 to 0, after the base update has finished with the
        // members.
        if (_reload_countdown == 0) reloadUI();
    }
}

void FlxUISubState::destroy() {
    destroyed = true;
    if (tooltips) {
        tooltips->destroy();
        tooltips = nullptr;
    }
    if (_ui) {
        // Keeps the group alive while it is destroyed and taken out of the member list.
        Ref<FlxUI> ui = _ui;
        ui->destroy();
        remove(ui.get(), true);
        _ui = nullptr;
    }
    FlxSubState::destroy();
    cursor = nullptr;
}

void FlxUISubState::onResize(int width, int height) {
    if (!reload_ui_on_resize) return;
    if (FlxG::scaleMode) FlxG::scaleMode->onMeasure(width, height);
    // The updates count 4, 3, 2, 1, 0 and the fifth rebuilds. Another resize in between starts
    // again from 5, so a run of resizes gives one rebuild after the last.
    _reload_countdown = 5;
    _reload = true;
}

void FlxUISubState::onCursorEvent(std::string_view code, FlxSprite* target) {
    getEvent(code, target, {}, {});
}

Ref<FlxUICursor> FlxUISubState::createCursor() {
    return make<FlxUICursor>([this](std::string_view code, FlxSprite* target) { onCursorEvent(code, target); });
}

void FlxUISubState::getEvent(std::string_view, FlxBasic*, const Dynamic&, const Dynamic&) {}

Ref<FlxBasic> FlxUISubState::getRequest(std::string_view, FlxBasic*, const Dynamic&, const Dynamic&) {
    return nullptr;
}

void FlxUISubState::forceFocus(bool on, IFlxUIWidget* thing) {
    if (_ui) _ui->set_focus(on ? thing : nullptr);
}

std::string FlxUISubState::getText(const std::string& flag, const std::string& context, bool safe) const {
    if (_tongue) return _tongue->get(flag, context, safe);
    if (getTextFallback) return getTextFallback(flag, context, safe);
    return flag;
}

Ref<FlxUI> FlxUISubState::createUI(const XmlElement& data, IEventGetter* receiver, FlxUI* parent,
                                   IFireTongue* tongue, const std::string& liveFilePath) {
    return make<FlxUI>(data, receiver, parent, tongue, liveFilePath, nullptr);
}

void FlxUISubState::forceScrollFactor(double x, double y) {
    if (!_ui) return;
    if (_ui->group) {
        // Sets the existing points of the group's direct members, skipping empty slots and members
        // without a scroll factor; the layout group's own factor follows.
        for (int i = 0; i < _ui->group->length; ++i)
            if (FlxSprite* m = _ui->group->member(i)) {
                if (m->scrollFactor) m->scrollFactor->set(x, y);
            }
    }
    if (_ui->scrollFactor) _ui->scrollFactor->set(x, y);
}

void FlxUISubState::cleanup() {
    if (_ui) _ui->cleanup();
}

void FlxUISubState::reloadUI() {
    if (_ui) {
        Ref<FlxUI> old = _ui;
        remove(old.get(), true);
        old->destroy();
        _ui = nullptr;
    }
    _ui = createUI(XmlElement(), this, nullptr, _tongue, "");
    add(Ref<FlxBasic>(_ui.get()));
    _ui->getTextFallback = getTextFallback;
    loadLayoutInto(_ui.get(), _xml_id);
    handCursorTheNewLayout(*this, cursor.get(), _ui.get());
    // Also drops a pending countdown when reloadUI was called directly.
    _reload = false;
    _reload_countdown = 0;
}

}  // namespace flx
