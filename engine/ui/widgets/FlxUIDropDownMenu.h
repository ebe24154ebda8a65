#pragma once
// The toolkit's pick list. Closed, it shows only its header: a box with the
// selected item's label and an arrow button at its right end, whose hit
// area covers the whole header. A click on the header opens the list (one
// button per item on a panel of the header's width) below the header, or
// above it when it would pass the bottom of the game area. A click on an
// item selects it, closes the list, shows its label in the header, calls
// the owner's callback with the item's id and reports "click_dropdown"; a
// press anywhere outside the menu closes the list without a selection.
// While the list is open the menu holds its layout's focus, which keeps the
// layout's other clickable widgets from reacting.
//
// An item is an id (its button's `name`) and a label (its text). Every size
// comes from the header's background: its width is the panel's and each
// item's width, its height the height of one item slot.
//
// Ownership: the header, the panel and the item buttons are members of the
// group; destroy releases them all.
//
// Main thread only. The frame's update allocates nothing.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/FlxUIGroup.h"
#include "engine/ui/StrNameLabel.h"
#include "engine/ui/interfaces/IFlxUIClickable.h"
#include "engine/ui/interfaces/IHasParams.h"
#include "engine/ui/widgets/FlxUI9SliceSprite.h"
#include "engine/ui/widgets/FlxUIButton.h"
#include "engine/ui/widgets/FlxUISpriteButton.h"
#include "engine/ui/widgets/FlxUIText.h"
#include "engine/util/Dynamic.h"

namespace flx {

enum class FlxUIDropDownMenuDropDirection { Automatic = 0, Down = 1, Up = 2 };

// The closed face of a drop-down: background box, selected label, arrow.
class FlxUIDropDownHeader : public FlxUIGroup {
public:
    // Missing parts are made: a Width x 20 box, an empty black text, and an
    // arrow button on the thin button skin.
    explicit FlxUIDropDownHeader(int Width = 120, const Ref<FlxSprite>& Background = nullptr,
                                 const Ref<FlxUIText>& Text = nullptr, const Ref<FlxUISpriteButton>& Button = nullptr);

    Ref<FlxSprite> background;
    Ref<FlxUIText> text;
    Ref<FlxUISpriteButton> button;

    void destroy() override;
};

class FlxUIDropDownMenu : public FlxUIGroup, public IFlxUIClickable, public IHasParams {
public:
    static inline const std::string CLICK_EVENT = "click_dropdown";

    using ItemCallback = std::function<void(const std::string&)>;

    // Items from DataList (the first one selected) or, without one, from
    // ButtonList (kept with their own callbacks and names; nothing selected).
    // The control callback is accepted and not used.
    explicit FlxUIDropDownMenu(double X = 0, double Y = 0,
                               const std::optional<std::vector<StrNameLabel>>& DataList = std::nullopt,
                               ItemCallback Callback = nullptr, const Ref<FlxUIDropDownHeader>& Header = nullptr,
                               const Ref<FlxUI9SliceSprite>& DropPanel = nullptr,
                               const std::optional<std::vector<Ref<FlxUIButton>>>& ButtonList = std::nullopt,
                               std::function<void()> UIControlCallback = nullptr);
    ~FlxUIDropDownMenu() override;

    bool skipButtonUpdate = false;  // write through set_skipButtonUpdate
    Ref<FlxUIDropDownHeader> header;
    std::vector<Ref<FlxUIButton>> list;
    Ref<FlxUI9SliceSprite> dropPanel;
    Dynamic params;  // write through set_params
    FlxUIDropDownMenuDropDirection dropDirection = FlxUIDropDownMenuDropDirection::Automatic;
    ItemCallback callback;

    // Replaces the items, reusing the buttons there are; an empty list
    // keeps the selection and the header text.
    void setData(const std::vector<StrNameLabel>& DataList);
    void selectSomething(const std::optional<std::string>& name, const std::string& label);

    const std::optional<std::string>& get_selectedId() const { return _selectedId; }
    const std::optional<std::string>& get_selectedLabel() const { return _selectedLabel; }
    // An id (label) no item has changes nothing.
    std::optional<std::string> set_selectedId(const std::optional<std::string>& id);
    std::optional<std::string> set_selectedLabel(const std::optional<std::string>& label);

    void showList(bool b);
    bool isOpen() const { return dropPanel && dropPanel->visible; }
    void onDropdown();
    void onClickItem(int i);
    Ref<FlxUIButton> makeListButton(int i, const std::string& Label, const std::string& Name);

    FlxUIButton* getBtnById(const std::string& name) const;
    FlxUIButton* getBtnByIndex(int i) const;
    void changeLabelById(const std::string& name, const std::string& newLabel);
    void changeLabelByIndex(int i, const std::string& newLabel);

    double getPanelHeight() const;
    bool dropsUp() const;
    // Whether the list opened downwards would end below the game area.
    bool exceedsHeight() const;
    void updateButtonPositions();
    FlxUIDropDownMenuDropDirection set_dropDirection(FlxUIDropDownMenuDropDirection d);

    bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
    // The header's button only; the items are left as they are.
    bool set_skipButtonUpdate(bool b) override;
    const Dynamic& get_params() const override { return params; }
    const Dynamic& set_params(const Dynamic& p) override { return params = p; }

    // Hiding and showing the menu leaves the list as open or closed as it was.
    bool set_visible(bool v) override;
    void update(double elapsed) override;
    void destroy() override;

    // Ids "0", "1", ... with UseIndexID, else the labels themselves.
    static std::vector<StrNameLabel> makeStrIdLabelArray(const std::vector<std::string>& StringArray,
                                                         bool UseIndexID = false);

    static const PropertyTable& propertyTable();
    const PropertyTable& properties() const override { return propertyTable(); }

private:
    // The header background's size: one item slot.
    double slotWidth() const;
    double slotHeight() const;

    std::optional<std::string> _selectedId;
    std::optional<std::string> _selectedLabel;
};

}  // namespace flx
