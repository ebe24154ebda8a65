#pragma once
// The toolkit's tabbed panel: a row of toggle buttons (the tabs) on top of
// a back panel, and content groups (tab groups) of which only the group
// named like the selected tab is active and visible. A tab's id is its
// button's `name`, its text the button's label. Clicking a tab selects it,
// shows its group, draws it in front of the back and reports
// "tab_menu_click" with the tab's id.
//
// Tabs are kept in ascending id order (a stable sort: tabs of equal id
// keep their order over every layout pass). Untoggled tabs are drawn
// behind the back, the selected tab in front of it; the tab groups come
// after everything else.
//
// Ownership: the back, the tabs and the tab groups are members of the
// group; destroy releases them all.
//
// Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/FlxUIGroup.h"
#include "engine/ui/StrNameLabel.h"
#include "engine/ui/interfaces/IEventGetter.h"
#include "engine/ui/interfaces/IFlxUIClickable.h"
#include "engine/ui/interfaces/IResizable.h"
#include "engine/ui/widgets/FlxUITypedButton.h"

namespace flx {

class FlxPoint;

class FlxUITabMenu : public FlxUIGroup, public IResizable, public IFlxUIClickable, public IEventGetter {
public:
    static inline const std::string CLICK_EVENT = "tab_menu_click";
    static inline const std::string STACK_FRONT = "front";
    static inline const std::string STACK_BACK = "back";

    using Tabs = std::vector<Ref<FlxUITypedButton>>;

    // Without a back, a 200 x 200 flat chrome panel. Without tab buttons,
    // one toggle text button per name and label record. A given offset is
    // copied (a weak point goes back to the pool).
    explicit FlxUITabMenu(const Ref<FlxSprite>& back_ = nullptr, const std::optional<Tabs>& tabs = std::nullopt,
                          const std::optional<std::vector<StrNameLabel>>& tabsList = std::nullopt,
                          FlxPoint* tabOffset = nullptr, std::optional<bool> stretch = std::nullopt,
                          std::optional<double> spacing = std::nullopt,
                          const std::optional<std::vector<std::string>>& stacking = std::nullopt);
    ~FlxUITabMenu() override;

    bool skipButtonUpdate = false;  // write through set_skipButtonUpdate

    // Adds a content group whose top lines up with the back's top; the first
    // one selects the first tab. A group already held, or the menu itself,
    // is not added again.
    void addGroup(const Ref<FlxUIGroup>& g);
    // Lays the tabs out along W (the back's width when W is -1), resizes the
    // back to W by H less the tabs' height.
    void resize(double W, double H) override;
    void distributeTabs(double W = -1);

    // An id no tab has selects nothing and shows only the groups of that id.
    void showTabId(const std::string& name);
    // Out of range: as showTabId of the empty id.
    void showTabInt(int i);
    int get_selected_tab() const { return _selected_tab; }
    int set_selected_tab(int i) {
        showTabInt(i);
        return _selected_tab;
    }
    const std::string& get_selected_tab_id() const { return _selected_tab_id; }
    const std::string& set_selected_tab_id(const std::string& name) {
        showTabId(name);
        return _selected_tab_id;
    }
    int get_numTabs() const { return static_cast<int>(_tabs.size()); }

    // The first tab (group) of that id, else the entry at index, else null.
    FlxUITypedButton* getTab(const std::optional<std::string>& name, std::optional<int> index = std::nullopt) const;
    FlxUIGroup* getTabGroup(const std::optional<std::string>& name, std::optional<int> index = std::nullopt) const;
    FlxUITypedButton* getFirstTab() const { return _tabs.empty() ? nullptr : _tabs.front().get(); }
    FlxSprite* getBack() const { return _back.get(); }
    const Tabs& tabs() const { return _tabs; }
    const std::vector<Ref<FlxUIGroup>>& tabGroups() const { return _tab_groups; }
    const std::vector<std::string>& tabStacking() const { return _tab_stacking; }

    // Puts a new back in the old one's drawing slot and place (resized to
    // its size when it can be) and destroys the old one.
    void replaceBack(const Ref<FlxSprite>& newBack);
    // Untoggled tabs behind the back, toggled ones in front, groups last.
    void stackTabs();
    // -1 when a's id orders before b's (by character code), 1 after; -1
    // when they are equal or either is null.
    static int sortTabs(const FlxUITypedButton* a, const FlxUITypedButton* b);

    bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
    bool set_skipButtonUpdate(bool b) override;

    void getEvent(std::string_view, FlxBasic*, const Dynamic&, const Dynamic&) override {}
    Ref<FlxBasic> getRequest(std::string_view, FlxBasic*, const Dynamic&, const Dynamic&) override {
        return nullptr;
    }

    // The back's width; the height from the tabs' top to the back's bottom.
    double get_width() const override;
    double get_height() const override;
    double set_width(double value) override { return FlxUIGroup::set_width(value); }
    double set_height(double value) override { return FlxUIGroup::set_height(value); }

    void destroy() override;

    static const PropertyTable& propertyTable();
    const PropertyTable& properties() const override { return propertyTable(); }

private:
    void _onTabEvent(const std::string& name);
    void _showOnlyGroup(const std::string& name);

    Ref<FlxSprite> _back;
    Tabs _tabs;
    std::vector<Ref<FlxUIGroup>> _tab_groups;
    bool _stretch_tabs = false;
    std::optional<double> _tab_spacing;
    std::vector<std::string> _tab_stacking;
    // Pooled, the menu's own; null when none.
    FlxPoint* _tab_offset = nullptr;
    std::string _selected_tab_id;
    int _selected_tab = -1;
};

}  // namespace flx
