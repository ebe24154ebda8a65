/*
 * Lays out a row of tab buttons over a back panel and shows the content group whose name equals
 * the selected tab's id. A click runs the callback set in the constructor, which goes through
 * `_onTabEvent` to `showTabId`; that toggles the tabs, switches the groups and restacks the
 * members, and only then is the click event sent. Tab indices refer to `_tabs` as sorted by
 * `distributeTabs`, not to the order in which the caller gave them. Tabs and groups are tied by
 * name alone.
 */
#include "engine/ui/widgets/FlxUITabMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/math/FlxPoint.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/FlxUIAssets.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/widgets/FlxUI9SliceSprite.h"
#include "engine/ui/widgets/FlxUIButton.h"
#include "engine/util/FlxDestroyUtil.h"
#include "engine/util/FlxStringUtil.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {

// Drops the fraction toward zero, so 66.67 gives 66; NaN gives 0 and values beyond the int range
// stop at its limits.
int whole(double v) { return std::isnan(v) ? 0 : saturatingToInt32(std::trunc(v)); }

Ref<FlxUITypedButton> makeTab(const StrNameLabel& record) {
    Ref<FlxUIButton> tab = make<FlxUIButton>(0, 0, record.label);
    const FlxColor white = 0xFFFFFF;
    tab->up_color = tab->down_color = tab->over_color = white;
    tab->up_toggle_color = tab->down_toggle_color = tab->over_toggle_color = white;
    if (FlxUIText* label = tab->getLabel()) {
        label->set_color(white);
        label->set_borderStyle(FlxTextBorderStyle::OUTLINE);
        label->set_borderColor(0x00000000);
        label->set_borderSize(1);
        label->set_borderQuality(1);
    }
    tab->name = record.name;
    std::vector<FlxGraphicAsset> assets = {FlxUIAssets::IMG_TAB_BACK, FlxUIAssets::IMG_TAB_BACK,
                                           FlxUIAssets::IMG_TAB_BACK, FlxUIAssets::IMG_TAB,
                                           FlxUIAssets::IMG_TAB,      FlxUIAssets::IMG_TAB};
    // The rectangle is parsed once and repeated, since each of the six images takes its own slice
    // entry.
    const std::optional<std::vector<int>> slice = FlxStringUtil::toIntArray(FlxUIAssets::SLICE9_TAB);
    std::vector<IFlxUIButton::SliceRect> slices(6, slice);
    tab->loadGraphicSlice9(&assets, 0, 0, &slices, 0, -1, true);
    return tab;
}

}  // namespace

// The back is added before the tabs so that it starts out beneath them, and the layout runs last
// because it measures both. When both `tabs` and `tabsList` are given, the ready buttons win and
// the records are ignored. The offset is copied, so the caller's point is not kept.
FlxUITabMenu::FlxUITabMenu(const Ref<FlxSprite>& back_, const std::optional<Tabs>& tabs,
                           const std::optional<std::vector<StrNameLabel>>& tabsList, FlxPoint* tabOffset,
                           std::optional<bool> stretch, std::optional<double> spacing,
                           const std::optional<std::vector<std::string>>& stacking)
    : FlxUIGroup(0, 0) {
    _back = back_;
    if (!_back)
        _back = make<FlxUI9SliceSprite>(0, 0, FlxGraphicAsset(FlxUIAssets::IMG_CHROME_FLAT),
                                        platform::Rectangle(0, 0, 200, 200));
    add(_back);

    // Neither buttons nor records: a menu without tabs.
    if (tabs) {
        _tabs = *tabs;
    } else if (tabsList) {
        _tabs.reserve(tabsList->size());
        for (const StrNameLabel& record : *tabsList) _tabs.push_back(makeTab(record));
    }
    _stretch_tabs = stretch.value_or(false);
    _tab_spacing = spacing;
    _tab_stacking = stacking ? *stacking : std::vector<std::string>{STACK_FRONT, STACK_BACK};
    if (tabOffset) {
        _tab_offset = FlxPoint::get(tabOffset->x, tabOffset->y);
        tabOffset->putWeak();
    }

    for (const Ref<FlxUITypedButton>& tab : _tabs) {
        if (!tab) continue;
        add(tab);
        // The id as it is now: renaming the button later changes nothing.
        if (tab->onUp) tab->onUp->callback = [this, id = tab->name] { _onTabEvent(id); };
    }
    distributeTabs();
}

FlxUITabMenu::~FlxUITabMenu() {
    // A tab kept alive elsewhere must not call back into a menu that is gone.
    for (const Ref<FlxUITypedButton>& tab : _tabs)
        if (tab && tab->onUp) tab->onUp->callback = nullptr;
    _tab_offset = FlxDestroyUtil::put(_tab_offset);
}

// Never returns 0: equal names, or a null on either side, give -1. The layout sorts with its own
// comparison instead.
int FlxUITabMenu::sortTabs(const FlxUITypedButton* a, const FlxUITypedButton* b) {
    if (!a || !b) return -1;
    return a->name.compare(b->name) > 0 ? 1 : -1;
}

// A W of -1 stands for the back's current width. When stretching, the pixels lost by rounding are
// handed out one by one from the left: for W 200 and 3 tabs, `whole` gives 66, 198 are used and 2
// are left over, so the steps are 67, 67 and 66 and the row ends at 200. A null entry still counts
// in the division.
void FlxUITabMenu::distributeTabs(double W) {
    if (W == -1) W = _back ? _back->get_width() : 0;
    const std::size_t n = _tabs.size();
    double tabWidth = 0;
    double leftover = 0;
    if (_stretch_tabs && n > 0) {
        tabWidth = W / static_cast<double>(n);
        const double used = static_cast<double>(whole(tabWidth)) * static_cast<double>(n);
        leftover = W > used ? W - used : 0;
    }

    // Ascending id; tabs of equal id keep their order.
    std::stable_sort(_tabs.begin(), _tabs.end(), [](const Ref<FlxUITypedButton>& a, const Ref<FlxUITypedButton>& b) {
        // Null entries sort behind the real tabs, so a null at the front means that there is no
        // tab at all. The test is false for two nulls, as a strict ordering requires.
        return a && (!b || a->name < b->name);
    });

    double xx = 0;
    double firstHeight = 0;
    for (std::size_t i = 0; i < n; ++i) {
        FlxUITypedButton* tab = _tabs[i].get();
        if (!tab) continue;
        double tx = x + xx;
        double ty = y;
        if (_tab_offset) {
            tx += _tab_offset->x;
            ty += _tab_offset->y;
        }
        tab->set_x(tx);
        tab->set_y(ty);

        double step;
        if (_stretch_tabs) {
            double h = tab->get_height();
            if (i > 0) {
                // Only the first tab may derive its height from a ratio. The ratio is switched off
                // on the others so that they can take the first one's height, whatever their
                // width.
                tab->resize_ratio = -1;
                h = firstHeight;
            }
            if (leftover > 0) {
                tab->resize(tabWidth + 1, h);
                leftover -= 1;
                step = whole(tabWidth) + 1;
            } else {
                tab->resize(tabWidth, h);
                step = whole(tabWidth);
            }
        } else if (_tab_spacing) {
            step = tab->get_width() + *_tab_spacing;
        } else {
            step = tab->get_width();
        }
        xx += step;
        // Measured after the resize above, because that is the height the following tabs must
        // match.
        if (i == 0) firstHeight = tab->get_height();
    }

    if (!_tabs.empty() && _tabs.front() && _back) {
        // The tabs overlap the back by two pixels; an offset moves the tabs only.
        const FlxUITypedButton* first = _tabs.front().get();
        // The first tab's y already includes the offset, so it is taken out again. With the menu
        // at y 10, an offset of 5 and a tab 20 high, the tab stands at 15 and the back at 15 + 20
        // - 2 - 5 = 28, the same as without an offset.
        double by = first->y + first->get_height() - 2;
        if (_tab_offset) by -= _tab_offset->y;
        _back->set_y(by);
    }
    calcBounds();
}

void FlxUITabMenu::resize(double W, double H) {
    if (auto* resizable = dynamic_cast<IResizable*>(_back.get())) {
        // The tabs are laid out first since stretching can change their height, which is then
        // taken from H: for H 200 and a first tab 20 high, the back is resized to 180.
        distributeTabs(W);
        if (FlxUITypedButton* first = getFirstTab()) H -= first->get_height();
        resizable->resize(W, H);
    } else {
        // A back that cannot be resized keeps its size; W and H are ignored and the tabs follow
        // the back's own width.
        distributeTabs();
    }
}

void FlxUITabMenu::showTabId(const std::string& name) {
    // The forced out handlers send events whose receivers may drop the menu.
    Ref<FlxUITabMenu> pin(this);
    // Cleared first, so a name that matches no tab leaves the index at -1. If several tabs share
    // the name, all of them are toggled and the index is that of the last.
    _selected_tab = -1;
    _selected_tab_id.clear();
    for (std::size_t i = 0; i < _tabs.size(); ++i) {
        // The handler forced below can run outside code, so the tab is held by a counted reference
        // and the loop reads the list's size anew on each pass.
        Ref<FlxUITypedButton> tab = _tabs[i];
        if (!tab) continue;
        tab->set_toggled(false);
        tab->forceStateHandler(FlxUITypedButton::OUT_EVENT);
        if (tab->name == name) {
            tab->set_toggled(true);
            _selected_tab_id = name;
            _selected_tab = static_cast<int>(i);
        }
    }
    _showOnlyGroup(name);
    stackTabs();
}

void FlxUITabMenu::showTabInt(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= _tabs.size() || !_tabs[static_cast<std::size_t>(i)])
        showTabId("");
    else
        showTabId(_tabs[static_cast<std::size_t>(i)]->name);
}

// Hidden groups are made inactive as well as invisible, so they stop updating too. Groups that
// share the name are shown together.
void FlxUITabMenu::_showOnlyGroup(const std::string& name) {
    for (const Ref<FlxUIGroup>& g : _tab_groups) {
        if (!g) continue;
        const bool show = g->name == name;
        g->set_active(show);
        g->set_visible(show);
    }
}

// The name is tried first; when it matches nothing, the search falls back to the index if one is
// given. Tabs with an empty name can be reached by index only. The result is a borrowed pointer,
// null when nothing fits.
FlxUITypedButton* FlxUITabMenu::getTab(const std::optional<std::string>& name, std::optional<int> index) const {
    if (name)
        for (const Ref<FlxUITypedButton>& tab : _tabs)
            if (tab && !tab->name.empty() && tab->name == *name) return tab.get();
    if (index && *index >= 0 && static_cast<std::size_t>(*index) < _tabs.size())
        return _tabs[static_cast<std::size_t>(*index)].get();
    return nullptr;
}

// Same lookup as `getTab`, but here the index follows the order in which the groups were added.
FlxUIGroup* FlxUITabMenu::getTabGroup(const std::optional<std::string>& name, std::optional<int> index) const {
    if (name)
        for (const Ref<FlxUIGroup>& g : _tab_groups)
            if (g && !g->name.empty() && g->name == *name) return g.get();
    if (index && *index >= 0 && static_cast<std::size_t>(*index) < _tab_groups.size())
        return _tab_groups[static_cast<std::size_t>(*index)].get();
    return nullptr;
}

// Later members are drawn on top, so the pieces are moved to the end in the order back, toggled
// tabs, groups. With members back, A, B, G and B toggled, the result is A, back, B, G: the back
// covers the lower edge of A, while B overlaps the back.
void FlxUITabMenu::stackTabs() {
    if (!group) return;
    // Only the order of the member list changes; nothing moves.
    std::vector<Ref<FlxBasic>>& members = group->members;
    std::vector<Ref<FlxBasic>> moved;
    moved.reserve(_tabs.size() + _tab_groups.size() + 1);
    auto takeOut = [&](FlxBasic* object) {
        if (!object) return;
        auto it = std::find_if(members.begin(), members.end(),
                               [object](const Ref<FlxBasic>& m) { return m.get() == object; });
        if (it == members.end()) return;
        // The reference is copied before the erase; otherwise the erase could release the last one
        // and free the object.
        moved.push_back(*it);
        members.erase(it);
    };
    takeOut(_back.get());
    for (const Ref<FlxUITypedButton>& tab : _tabs)
        if (tab && tab->toggled) takeOut(tab.get());
    for (const Ref<FlxUIGroup>& g : _tab_groups) takeOut(g.get());
    for (Ref<FlxBasic>& m : moved) members.push_back(std::move(m));
}

void FlxUITabMenu::_onTabEvent(const std::string& name) {
    Ref<FlxUITabMenu> pin(this);
    // The switch comes before the event, so receivers already see the new selection. The tab is
    // looked up again afterwards for its parameters, which are passed on only when they are an
    // array.
    showTabId(name);
    Dynamic params;
    if (FlxUITypedButton* tab = getTab(name); tab && tab->params.isArray()) params = tab->params;
    if (broadcastToFlxUI) FlxUI::event(CLICK_EVENT, this, Dynamic(name), params);
}

void FlxUITabMenu::addGroup(const Ref<FlxUIGroup>& g) {
    if (!g || g.get() == this) return;
    if (!hasThis(g.get())) {
        // Adding to the group shifts a member by the menu's position, so the y set here is
        // relative: with the menu at 50 and the back at 68 it is 18, and the group ends up at 68.
        // The x is left as the caller set it.
        g->set_y((_back ? _back->y : 0) - y);
        add(g);
        _tab_groups.push_back(g);
    }
    // Hides the newcomer with the rest, then shows the selected tab's group again, which also
    // restacks the members. While there is just one group, the first tab is selected, even if
    // another was before. With no selection, the groups stay hidden.
    _showOnlyGroup("");
    if (_tab_groups.size() == 1) showTabInt(0);
    if (_selected_tab != -1) showTabInt(_selected_tab);
}

bool FlxUITabMenu::set_skipButtonUpdate(bool b) {
    skipButtonUpdate = b;
    for (const Ref<FlxUITypedButton>& tab : _tabs)
        if (tab) tab->set_skipButtonUpdate(b);
    // Reaches the direct members of the groups present now; a group added later does not receive
    // the flag from `addGroup`.
    for (const Ref<FlxUIGroup>& g : _tab_groups) {
        if (!g || !g->group) continue;
        for (int i = 0; i < g->group->length; ++i)
            if (auto* clickable = dynamic_cast<IFlxUIClickable*>(g->group->member(i)))
                clickable->set_skipButtonUpdate(b);
    }
    return b;
}

void FlxUITabMenu::replaceBack(const Ref<FlxSprite>& newBack) {
    if (!newBack || !_back || !group || !hasThis(_back.get())) return;
    // This reference keeps the old back alive after `replace` drops it from the group, because its
    // position is still to be read.
    Ref<FlxSprite> old = _back;
    if (auto* resizable = dynamic_cast<IResizable*>(newBack.get()))
        resizable->resize(old->get_width(), old->get_height());
    group->replace(old.get(), newBack);
    newBack->set_x(old->x);
    newBack->set_y(old->y);
    old->destroy();
    _back = newBack;
}

double FlxUITabMenu::get_width() const { return _back ? _back->get_width() : 0; }

double FlxUITabMenu::get_height() const {
    if (!_back) return 0;
    // Spans from the top of the first tab to the bottom of the back: a tab at 10 and a back at 28
    // that is 180 high give 198.
    if (!_tabs.empty() && _tabs.front()) return _back->y + _back->get_height() - _tabs.front()->y;
    return _back->get_height();
}

void FlxUITabMenu::destroy() {
    // The base class goes first, while the lists still hold the tabs and groups. The tab offset is
    // left for the destructor to return.
    FlxUIGroup::destroy();
    U::clearArray(_tab_groups);
    U::clearArray(_tabs);
    _back = nullptr;
}

const PropertyTable& FlxUITabMenu::propertyTable() {
    static const PropertyTable table(
        "FlxUITabMenu", &FlxUIGroup::propertyTable(),
        {Property{"selected_tab", PropType::Int, Access::ReadWrite,
                  [](const void* self) {
                      return PropValue(static_cast<double>(static_cast<const FlxUITabMenu*>(self)->_selected_tab));
                  },
                  [](void* self, const PropValue& v) {
                      // Writes go through the setters rather than to the fields, and a number
                      // outside the int range is clamped first.
                      static_cast<FlxUITabMenu*>(self)->set_selected_tab(saturatingToInt32(propToNumber(v)));
                  }},
         Property{"selected_tab_id", PropType::String, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const FlxUITabMenu*>(self)->_selected_tab_id); },
                  [](void* self, const PropValue& v) {
                      static_cast<FlxUITabMenu*>(self)->set_selected_tab_id(propToString(v));
                  }},
         Property{"numTabs", PropType::Int, Access::ReadOnly,
                  [](const void* self) {
                      return PropValue(static_cast<double>(static_cast<const FlxUITabMenu*>(self)->get_numTabs()));
                  },
                  nullptr},
         Property{"skipButtonUpdate", PropType::Bool, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const FlxUITabMenu*>(self)->skipButtonUpdate); },
                  [](void* self, const PropValue& v) {
                      static_cast<FlxUITabMenu*>(self)->set_skipButtonUpdate(propToBool(v));
                  }}});
    return table;
}

}  // namespace flx
