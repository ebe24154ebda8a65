/*
 * Shows one shared tooltip widget for whichever registered object the pointer has been over long
 * enough. Registration turns each object into a list entry with a button to watch: a toolkit
 * button watches itself, and anything else gets an invisible button laid over it. On each step
 * update() adds up hover time per entry and calls show() or hide() with the entry's index. The
 * index of the shown entry is kept in `current`, -1 when there is none, so code that reorders the
 * list must keep it in step. While shown, the widget is a member of the owning state or substate;
 * hide() takes it out again but keeps it for the next show.
 */
#include "engine/ui/widgets/FlxUITooltipManager.h"

#include <cstddef>

#include "engine/core/FlxG.h"
#include "engine/core/FlxState.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/FlxUIGroup.h"
#include "engine/ui/widgets/FlxUIButton.h"
#include "engine/ui/FlxUIState.h"
#include "engine/ui/FlxUISubState.h"
#include "engine/util/FlxDestroyUtil.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {

// Kinds other than bool, int and float count as false, so a string "true" does not switch anything
// on.
bool truthy(const Dynamic& v) {
    switch (v.kind()) {
        case Dynamic::Kind::Bool: return v.asBool();
        case Dynamic::Kind::Int: return v.asInt() != 0;
        case Dynamic::Kind::Float: return saturatingToInt32(v.asFloat()) != 0;
        default: return false;
    }
}

// Compares by identity. A null group gives false, so callers can test both possible owners
// although only one of them is set.
bool isMemberOf(FlxState* group, FlxBasic* thing) {
    if (!group || !thing) return false;
    for (const Ref<FlxBasic>& m : group->members)
        if (m.get() == thing) return true;
    return false;
}

}  // namespace

// At most one owner is kept: a given state wins and the substate is then ignored. The fallback
// anchor and style are copied from the fresh tooltip because show() later replaces the tooltip's
// own with those of each entry.
FlxUITooltipManager::FlxUITooltipManager(FlxUIState* state_, FlxUISubState* subState_) {
    if (state_)
        state = state_;
    else
        subState = subState_;
    tooltip = make<FlxUITooltip>(100, 50);
    defaultAnchor = tooltip->anchor ? tooltip->anchor->clone() : nullptr;
    defaultStyle = FlxUITooltip::cloneStyle(tooltip->style.get());
    lastPosition = FlxPoint::get(0, 0);
}

FlxUITooltipManager::~FlxUITooltipManager() { lastPosition = FlxDestroyUtil::put(lastPosition); }

FlxState* FlxUITooltipManager::owner() const {
    if (state) return state;
    return subState;
}

// The "default:tooltip" definition is only tested for presence here; the style comes from loading
// tooltip data with an empty element. The tooltip and `defaultStyle` then share one record, so a
// write through either is seen by both.
void FlxUITooltipManager::init() {
    FlxUI* ui = state ? state->_ui.get() : (subState ? subState->_ui.get() : nullptr);
    if (!ui) return;
    XmlElement definition = ui->getDefinition("default:tooltip", true);
    if (!definition) return;
    const Ref<TooltipData> data = ui->_loadTooltipData(XmlElement());
    defaultStyle = FlxUITooltip::cloneStyle(data->style.get());
    if (tooltip) tooltip->style = defaultStyle;
}

// Adding a thing again replaces its data and restarts its hover count, but keeps the entry with
// its enabled and sticky flags. If the style is not completed here, the first show() does it.
void FlxUITooltipManager::add(FlxObject* thing, const Ref<TooltipData>& data) {
    if (!thing) return;
    if (_init && data) data->style = FlxUITooltip::styleFix(data->style, defaultStyle.get());
    if (dynamic_cast<IFlxUIButton*>(thing)) {
        const int i = findBtn(thing);
        if (i >= 0) {
            list[static_cast<std::size_t>(i)]->data = data;
            list[static_cast<std::size_t>(i)]->count = 0;
            return;
        }
        list.push_back(make<FlxUITooltipEntry>(thing, data, nullptr));
        return;
    }
    // update() repeats the position and size on each step, but the scroll factor is copied only
    // here.
    auto layOver = [thing](FlxObject* b) {
        b->set_x(thing->x);
        b->set_y(thing->y);
        b->set_width(thing->get_width());
        b->set_height(thing->get_height());
        if (b->scrollFactor && thing->scrollFactor) b->scrollFactor->set(thing->scrollFactor->x, thing->scrollFactor->y);
    };
    const int i = findObj(thing);
    if (i >= 0) {
        FlxUITooltipEntry& e = *list[static_cast<std::size_t>(i)];
        e.data = data;
        e.count = 0;
        if (FlxObject* b = e.btnObject.get()) layOver(b);
        return;
    }
    Ref<FlxSprite> button = makeHoverButton(thing->get_width(), thing->get_height());
    layOver(button.get());
    if (FlxState* o = owner()) o->add(Ref<FlxBasic>(button.get()));
    list.push_back(make<FlxUITooltipEntry>(button.get(), data, thing));
}

Ref<FlxSprite> FlxUITooltipManager::makeHoverButton(double width, double height) {
    // A text button with an empty label and a blank skin: invisible, but it
    // answers every pointer question a toolkit button does.
    // Like any toolkit button it reports its pointer changes to the screen
    // ("over_button" ... "click_button", with no params).
    Ref<FlxUIButton> b = make<FlxUIButton>(0, 0, std::string(), nullptr, false, true);
    b->resize(width, height);
    return b;
}

// The entry must be hidden while its index still equals `current`. hide() sets that to -1, so the
// shift below is then skipped; with entry 3 shown and entry 1 removed, `current` becomes 2. The
// local reference keeps the entry alive until destroy(), after it has left the list.
void FlxUITooltipManager::remove(FlxObject* thing) {
    if (!thing) return;
    const int i = dynamic_cast<IFlxUIButton*>(thing) ? findBtn(thing) : findObj(thing);
    if (i < 0) return;
    if (i == current) hide(i);
    Ref<FlxUITooltipEntry> e = list[static_cast<std::size_t>(i)];
    list.erase(list.begin() + i);
    // The shown entry moves down with the others behind the removed one.
    if (current > i) --current;
    e->destroy();
}

void FlxUITooltipManager::clear() {
    // Walking from the back means an erase never shifts an entry still to be visited. The test
    // compares before it decrements, so the unsigned index stops cleanly at 0.
    for (std::size_t i = list.size(); i-- > 0;) {
        Ref<FlxUITooltipEntry> e = list[i];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        e->destroy();
    }
}

int FlxUITooltipManager::findObj(const FlxObject* object) const {
    // Entries for toolkit buttons have no `obj`, so a null argument would otherwise match the
    // first of them.
    if (!object) return -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->obj.get() == object) return static_cast<int>(i);
    return -1;
}

int FlxUITooltipManager::findBtn(const FlxObject* button) const {
    if (!button) return -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->btnObject.get() == button) return static_cast<int>(i);
    return -1;
}

int FlxUITooltipManager::findThing(const FlxObject* thing) const {
    if (!thing) return -1;
    const bool isButton = dynamic_cast<const IFlxUIButton*>(thing) != nullptr;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i]->obj.get() == thing) return static_cast<int>(i);
        if (isButton && list[i]->btnObject.get() == thing) return static_cast<int>(i);
    }
    return -1;
}

// Does a full layout for a newly shown entry, but only shifts the tooltip when the entry is
// already the current one. Callers that need a fresh layout must reset `current` first, as
// showTooltipFor() does.
void FlxUITooltipManager::show(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size() || !tooltip) return;
    Ref<FlxUITooltipEntry> e = list[static_cast<std::size_t>(index)];
    FlxObject* button = e->btnObject.get();
    if (!button || !button->visible) return;
    if (e->obj && !e->obj->visible) return;
    // An entry registered without data has nothing to show.
    if (!e->data) return;

    // Moves the tooltip by as much as the button moved since the last call. A button going from x
    // 100 to 104 shifts it by 4, which keeps any fixed or flipped placement without working it out
    // again.
    if (index == current) {
        const double dx = button->x - lastPosition->x;
        const double dy = button->y - lastPosition->y;
        lastPosition->set(button->x, button->y);
        tooltip->set_x(tooltip->x + dx);
        tooltip->set_y(tooltip->y + dy);
        return;
    }

    current = index;
    TooltipData& data = *e->data;
    // Runs once per data record, so a default style set later does not reach data already
    // completed.
    if (!data.init.value_or(false)) {
        data.style = FlxUITooltip::styleFix(data.style, defaultStyle.get());
        data.init = true;
    }

    bool autoSizeVertical = true;
    bool autoSizeHorizontal = true;
    // With no style both axes size themselves; with one, an unset flag counts as off.
    if (data.style) {
        tooltip->style = data.style;
        autoSizeVertical = data.style->autoSizeVertical.value_or(false);
        autoSizeHorizontal = data.style->autoSizeHorizontal.value_or(false);
    }

    tooltip->set_anchor(data.anchor ? data.anchor : defaultAnchor);

    Ref<FlxBasic> widget(tooltip.get());
    // The widget can still be a member when one entry takes over from another without a hide()
    // between, so it is added only if absent.
    if (state && !isMemberOf(state, tooltip.get())) state->add(widget);
    if (subState && !isMemberOf(subState, tooltip.get())) subState->add(widget);

    const std::string title = data.title.value_or("");
    const std::string body = data.body.value_or("");
    tooltip->show(button, title, body, autoSizeVertical, autoSizeHorizontal);

    // Must follow tooltip->show(), which places the box against the button and would undo this
    // placement.
    if (fixedPosition && fixedPosition->anchor)
        fixedPosition->anchor->anchorThing(tooltip.get(), fixedPosition->object.get());

    // The check measures the tooltip where it now stands, so it comes after all placement. With a
    // fixed position only the box is placed again; otherwise the tooltip is shown anew, because
    // its arrow depends on the anchor.
    if (autoFlipAnchor) {
        Anchor* held = fixedPosition ? fixedPosition->anchor.get() : nullptr;
        if (checkAutoFlip(tooltip.get(), held)) {
            if (fixedPosition) {
                _flipped->anchorThing(tooltip.get(), fixedPosition->object.get());
            } else {
                tooltip->set_anchor(_flipped);
                tooltip->show(button, title, body, autoSizeVertical, autoSizeHorizontal, showTooltipArrow);
            }
        }
    }

    lastPosition->set(button->x, button->y);
}

// Tests each axis on its own and leaves the mirrored anchor in `_flipped`, which callers read only
// after a true result. On a screen 800 wide, a tip at x 750 and 100 wide ends at 850 and flips
// horizontally; one ending exactly at 800 does not. Whether the flipped place fits is not tested.
bool FlxUITooltipManager::checkAutoFlip(FlxUITooltip* tip, Anchor* anchor) {
    if (!tip) return false;
    const double w = tip->get_width();
    const double h = tip->get_height();
    const bool flipX = tip->x < 0 || tip->x + w > FlxG::width;
    const bool flipY = tip->y < 0 || tip->y + h > FlxG::height;
    if (!flipX && !flipY) return false;
    if (!anchor) anchor = tip->anchor.get();
    if (!anchor) return false;
    if (!_flipped) _flipped = make<Anchor>(0, 0, Anchor::CENTER, Anchor::CENTER, Anchor::CENTER, Anchor::CENTER);
    // `anchor` may be the flip copy itself (a tooltip shown flipped once
    // before); getFlipped then flips in place, which is what a copy wants.
    anchor->getFlipped(flipX, flipY, _flipped.get());
    return true;
}

// Does nothing unless `index` is the shown entry, so update() can call it for every entry the
// pointer has left.
void FlxUITooltipManager::hide(int index) {
    if (index < 0 || index != current) return;
    if (tooltip) {
        tooltip->hide();
        if (state) state->remove(tooltip.get(), true);
        if (subState) subState->remove(tooltip.get(), true);
    }
    current = -1;
}

// Clearing `current` forces a full layout even if the entry is already shown. Unless the entry is
// sticky, the next update() hides it again when the pointer is not over its button.
void FlxUITooltipManager::showTooltipFor(FlxObject* thing, bool show_) {
    const int i = findThing(thing);
    if (i < 0) return;
    if (show_) {
        current = -1;
        show(i);
    } else if (i == current) {
        hide(i);
    }
}

// Returns false when the thing is not registered. Disabling takes effect in the next update(),
// which hides the tooltip and zeroes the hover count.
bool FlxUITooltipManager::enableTooltipFor(FlxObject* thing, bool enabled) {
    const int i = findThing(thing);
    if (i < 0) return false;
    list[static_cast<std::size_t>(i)]->enabled = enabled;
    return true;
}

// A sticky entry keeps its hover count when the pointer leaves or the button is hidden, so
// update() does not take its tooltip down.
void FlxUITooltipManager::stickyTooltipFor(FlxObject* thing, bool sticky) {
    const int i = findThing(thing);
    if (i >= 0) list[static_cast<std::size_t>(i)]->sticky = sticky;
}

// The first matching entry decides the answer. A group with an entry of its own is therefore
// judged by that entry alone, and its members are searched only when it has none and `recursive`
// is set. With nothing shown, `current` is -1 and matches no index.
bool FlxUITooltipManager::doesCurrentTooltipBelongTo(FlxObject* thing, bool recursive) const {
    if (!thing) return false;
    if (auto* group = dynamic_cast<FlxUIGroup*>(thing)) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->obj.get() == group) return static_cast<int>(i) == current;
        if (recursive && group->group) {
            // The copy holds references, so the members stay alive and in order during the search.
            const std::vector<Ref<FlxBasic>> members = group->group->members;
            for (const Ref<FlxBasic>& m : members) {
                auto* o = dynamic_cast<FlxObject*>(m.get());
                if (o && doesCurrentTooltipBelongTo(o, true)) return true;
            }
        }
        return false;
    }
    if (dynamic_cast<IFlxUIButton*>(thing)) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->btnObject.get() == thing) return static_cast<int>(i) == current;
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->obj.get() == thing) return static_cast<int>(i) == current;
    return false;
}

void FlxUITooltipManager::update(double elapsed) {
    const std::size_t n = list.size();
    // Entries added during the step wait for the next one, and the second bound stops the loop if
    // the list shrinks.
    for (std::size_t idx = 0; idx < n && idx < list.size(); ++idx) {
        const int i = static_cast<int>(idx);
        // Held for the step: a show may run screen code that changes the list.
        Ref<FlxUITooltipEntry> e = list[idx];
        if (!e->enabled) {
            if (i == current) hide(i);
            e->count = 0;
            continue;
        }
        FlxObject* button = e->btnObject.get();
        if (!button || !e->btn) continue;
        // Keeps the invisible button over its object as that moves, resizes or hides. Toolkit
        // buttons have no `obj` and need no syncing.
        if (e->obj) {
            button->set_x(e->obj->x);
            button->set_y(e->obj->y);
            button->set_width(e->obj->get_width());
            button->set_height(e->obj->get_height());
            button->set_visible(e->obj->visible);
        }
        const bool left = !button->visible || e->btn->get_justMousedOut() || e->btn->get_mouseIsOut();
        if (!e->sticky && left) {
            e->count = 0;
            hide(i);
        } else if (e->btn->get_mouseIsOver()) {
            e->count += elapsed;
        }
        // Passing either delay is enough, so an entry's own delay can only bring the tooltip
        // forward: with a shared 0.5, an own delay of 0.1 makes it due after 0.1, while 2 still
        // leaves it due after 0.5. A negative own delay is ignored.
        bool due = e->count > delay;
        if (e->data && e->data->delay && *e->data->delay >= 0 && e->count > *e->data->delay) due = true;
        if (!due) continue;
        // An entry already shown is passed to show() again only when its data says it moves, which
        // takes the shifting path there.
        if (i != current)
            show(i);
        else if (e->data && truthy(e->data->moving))
            show(i);
    }
}

FlxCameraList* FlxUITooltipManager::set_cameras(FlxCameraList* value) {
    if (tooltip) tooltip->set_cameras(value);
    cameras = value;
    return value;
}

const std::optional<FlxUITooltipManager::FixedPosition>& FlxUITooltipManager::set_fixedPosition(
    const std::optional<FixedPosition>& value) {
    fixedPosition = value;
    if (tooltip && tooltip->visible) show(current);
    return fixedPosition;
}

bool FlxUITooltipManager::set_showTooltipArrow(bool value) {
    showTooltipArrow = value;
    if (tooltip && tooltip->visible) {
        if (tooltip->arrowBkg()) tooltip->arrowBkg()->set_visible(value);
        if (tooltip->arrow()) tooltip->arrow()->set_visible(value);
    }
    return value;
}

// The owner pointers are cleared only after the membership test that needs them. With the list
// empty, later calls to update() and show() do nothing.
void FlxUITooltipManager::destroy() {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i]->destroy();
    list.clear();
    // The widget goes with the owner's members while it is shown; otherwise
    // nothing else would ever destroy it.
    if (tooltip && !isMemberOf(state, tooltip.get()) && !isMemberOf(subState, tooltip.get())) tooltip->destroy();
    tooltip = nullptr;
    lastPosition = FlxDestroyUtil::put(lastPosition);
    state = nullptr;
    subState = nullptr;
    defaultAnchor = nullptr;
    defaultStyle = nullptr;
    _flipped = nullptr;
}

}  // namespace flx
