#pragma once
// A choice of one among several options. Each option is a check box drawn
// with round radio images, with an id (what the owner is told) and a label
// (what is shown; "<id>" when it has none). The radios live in a widget
// list, so a group of fixed size pages through more options than fit.
//
// A click (while clickable) checks that radio and unchecks the others,
// then calls `callback` with its id and sends "click_radio_group" with it;
// the radio's own button still sends "click_button". Until a radio is
// checked, `selectedIndex` reads -1 and `selectedId` none. The selection
// setters call nothing back and send nothing.
//
// Radios are made as the id list needs them; a shorter id list removes and
// destroys the radios past its end. Options can be made inactive one by
// one (they ignore clicks); the active and inactive check styles are applied
// to the radios of each kind.
//
// Without `fixedSize` the radios stand `_y_space` apart from the group's
// position and the list grows to hold them; with it, the size set through
// set_width and set_height is the list's page.
//
// Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/FlxUIGroup.h"
#include "engine/ui/interfaces/IFlxUIClickable.h"
#include "engine/ui/interfaces/IHasParams.h"
#include "engine/ui/layout/CheckStyle.h"
#include "engine/ui/widgets/FlxUICheckBox.h"
#include "engine/ui/widgets/FlxUIList.h"
#include "engine/util/Dynamic.h"

namespace flx {

class FlxPoint;

class FlxUIRadioGroup : public FlxUIGroup, public IFlxUIClickable, public IHasParams {
public:
    static inline const std::string CLICK_EVENT = "click_radio_group";

    // Called with the selected id; none when the selection lies outside the ids.
    using Callback = std::function<void(const std::optional<std::string>& id)>;

    explicit FlxUIRadioGroup(double X = 0, double Y = 0, const std::vector<std::string>& ids = {},
                             const std::vector<std::string>& labels = {}, Callback callback = nullptr,
                             double y_space = 25, int width = 100, int height = 20, int label_width = 100,
                             const std::string& MoreString = FlxUIList::DEFAULT_MORE_STRING,
                             const FlxPoint* PrevButtonOffset = nullptr, const FlxPoint* NextButtonOffset = nullptr,
                             const Ref<FlxSprite>& PrevButton = nullptr, const Ref<FlxSprite>& NextButton = nullptr);

    Ref<CheckStyle> activeStyle;    // write through set_activeStyle
    Ref<CheckStyle> inactiveStyle;  // write through set_inactiveStyle
    bool skipButtonUpdate = false;  // write through set_skipButtonUpdate
    Callback callback;
    Dynamic params;  // write through set_params
    bool fixedSize = false;

    std::vector<bool> _list_active;
    Ref<FlxUIList> _list;
    // Image keys of each radio's box and mark; empty: the check box's own.
    std::string _box_asset;
    std::string _dot_asset;
    std::vector<std::string> _labels;
    std::vector<std::string> _ids;
    int _label_width = 100;
    int _width = 100;
    int _height = 20;
    double _y_space = 25;
    std::vector<Ref<FlxUICheckBox>> _list_radios;

    bool get_clickable() const { return _clickable; }
    // Every radio's active flag follows (until the next updateActives).
    bool set_clickable(bool value);
    std::optional<std::string> get_selectedId() const;
    std::optional<std::string> set_selectedId(const std::optional<std::string>& id);
    std::optional<std::string> get_selectedLabel() const;
    std::optional<std::string> set_selectedLabel(const std::optional<std::string>& label);
    int get_selectedIndex() const { return _selected; }
    // -1 (and nothing checked) for an index outside the radios.
    int set_selectedIndex(int i);
    int get_numRadios() const { return static_cast<int>(_list_radios.size()); }
    const Ref<CheckStyle>& set_activeStyle(const Ref<CheckStyle>& style);
    const Ref<CheckStyle>& set_inactiveStyle(const Ref<CheckStyle>& style);
    bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
    bool set_skipButtonUpdate(bool value) override;
    const Dynamic& get_params() const override { return params; }
    const Dynamic& set_params(const Dynamic& value) override { return params = value; }

    // Replaces ids and labels and rebuilds.
    void updateRadios(const std::vector<std::string>& ids, const std::vector<std::string>& labels);
    // Box and mark images (a sprite stands for its graphic's key); null: the
    // radio images. Rebuilds.
    void loadGraphics(const FlxUICheckBox::Art& box, const FlxUICheckBox::Art& dot);
    // False (and no change) for an index outside the radios.
    bool updateId(int i, const std::string& id);
    bool updateLabel(int i, const std::string& label);
    std::optional<std::string> getId(int i) const;
    std::optional<std::string> getLabel(int i) const;
    bool getIsVisible(int i) const;
    const std::vector<Ref<FlxUICheckBox>>& getRadios() const { return _list_radios; }
    // Out of range only applies the styles again.
    void setRadioActive(int i, bool active);
    void updateActives();
    // The first radio's label look, with a white check colour; null
    // without radios.
    Ref<CheckStyle> makeActiveStyle() const;
    // Scrolls the list to `line`; with `lines` (and a vertical list) the
    // height becomes lines x _y_space + 1. Returns a new pooled point of
    // the counts before and after the page.
    FlxPoint* setLineScroll(int line, std::optional<double> lines = std::nullopt);
    // Every member of the list, without a refresh.
    void show(bool visible);

    bool _onCheckBoxEvent(FlxUICheckBox* box) { return _onClick(box, true); }
    bool _onClick(FlxUICheckBox* box, bool doCallback);

    // The members' span (the list's page when fixedSize).
    double get_width() const override;
    double get_height() const override;
    // Only with fixedSize: the list's page size.
    double set_width(double value) override;
    double set_height(double value) override;
    void destroy() override;

    static const PropertyTable& propertyTable();
    const PropertyTable& properties() const override { return propertyTable(); }

private:
    void _refreshRadios();
    void uncheckAll();

    int _selected = -1;
    bool _clickable = true;
};

}  // namespace flx
