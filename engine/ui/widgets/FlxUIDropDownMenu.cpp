/*
 * Builds a pick list from a header, a panel and one button per item. A click on the header's
 * button runs onDropdown, which flips showList; a click on an item runs onClickItem with the
 * item's index, which selects, closes the list and then reports. The panel's visible flag is the
 * only record of whether the list is open. The index in `list` ties a button to its click, so
 * items are changed in place and trimmed from the end. Sizes and positions come from the header's
 * background, so they are worked out again whenever the number of items changes.
 */
#include "engine/ui/widgets/FlxUIDropDownMenu.h"

#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/math/FlxPoint.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/FlxUIAssets.h"
#include "engine/util/FlxStringUtil.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {

// Drops the fraction, so 119.9 becomes 119. NaN is caught first and gives 0, as it has no integer
// to convert to.
int whole(double v) { return std::isnan(v) ? 0 : saturatingToInt32(std::trunc(v)); }

const std::vector<int> kBoxSlice = {1, 1, 14, 14};
const std::vector<int> kItemSlice = {1, 1, 3, 3};

}  // namespace

// ---- header ----

FlxUIDropDownHeader::FlxUIDropDownHeader(int Width, const Ref<FlxSprite>& Background, const Ref<FlxUIText>& Text,
                                         const Ref<FlxUISpriteButton>& Button)
    : FlxUIGroup(0, 0), background(Background), text(Text), button(Button) {
    if (!background)
        background = make<FlxUI9SliceSprite>(0, 0, FlxGraphicAsset(FlxUIAssets::IMG_BOX),
                                             platform::Rectangle(0, 0, Width, 20), kBoxSlice);
    if (!button) {
        button = make<FlxUISpriteButton>(0, 0, make<FlxSprite>(0, 0, FlxGraphicAsset(FlxUIAssets::IMG_DROPDOWN)));
        std::vector<FlxGraphicAsset> assets = {FlxUIAssets::IMG_BUTTON_THIN};
        std::vector<IFlxUIButton::SliceRect> slices = {FlxStringUtil::toIntArray(FlxUIAssets::SLICE9_BUTTON)};
        button->loadGraphicSlice9(&assets, 80, 20, &slices, 0, -1, false, FlxUIAssets::IMG_BUTTON_SIZE,
                                  FlxUIAssets::IMG_BUTTON_SIZE);
    }
    // A square as tall as the box at its right end; the hit area spans the
    // whole header while the picture (and the arrow on it) stays drawn there.
    button->resize(background->get_height(), background->get_height());
    button->set_x(background->x + background->get_width() - button->get_width());
    // Only the hit width grows here; the frame keeps its own width. Flixel subtracts the offset
    // when drawing, so a smaller offset moves the picture right: with Width 120 and a frame 20
    // wide the offset falls by 100, and the picture appears 100 pixels right of the button's x.
    button->set_width(Width);
    button->offset->x -= Width - button->frameWidth;
    button->set_x(offset->x);
    // The arrow is a sprite of its own, so it needs the same shift to stay on the frame.
    if (FlxSprite* label = button->get_label()) label->offset->x += button->offset->x;

    if (!text) text = make<FlxUIText>(0, 0, whole(background->get_width()), std::string(), 8);
    text->set_x(2);
    text->set_y(4);
    text->set_color(0xFF000000);

    // Members draw in the order they are added: the box first, the text last and on top.
    add(background);
    add(button);
    add(text);
}

// Parts handed to the constructor are destroyed here just like those it made, so whoever gave them
// must not go on using them. The references are tested and then dropped, so a second call finds no
// parts left.
void FlxUIDropDownHeader::destroy() {
    FlxUIGroup::destroy();
    if (background) background->destroy();
    if (text) text->destroy();
    if (button) button->destroy();
    background = nullptr;
    text = nullptr;
    button = nullptr;
}

// ---- menu ----

FlxUIDropDownMenu::FlxUIDropDownMenu(double X, double Y, const std::optional<std::vector<StrNameLabel>>& DataList,
                                     ItemCallback Callback, const Ref<FlxUIDropDownHeader>& Header,
                                     const Ref<FlxUI9SliceSprite>& DropPanel,
                                     const std::optional<std::vector<Ref<FlxUIButton>>>& ButtonList,
                                     std::function<void()> /*UIControlCallback*/)
    : FlxUIGroup(X, Y), header(Header), dropPanel(DropPanel), callback(std::move(Callback)) {
    // The header has to exist before anything else is built: slotWidth and slotHeight read its
    // background, and the panel and the items are sized from them.
    if (!header) header = make<FlxUIDropDownHeader>();
    if (!dropPanel)
        dropPanel = make<FlxUI9SliceSprite>(0, 0, FlxGraphicAsset(FlxUIAssets::IMG_BOX),
                                            platform::Rectangle(0, 0, slotWidth(), slotHeight()), kBoxSlice);

    // A DataList that is present but empty still wins, and ButtonList is then ignored. The buttons
    // are made before the first record is selected, because the selection setters search `list`.
    if (DataList) {
        list.reserve(DataList->size());
        for (std::size_t i = 0; i < DataList->size(); ++i)
            list.push_back(makeListButton(static_cast<int>(i), (*DataList)[i].label, (*DataList)[i].name));
        // With no records the selection and header text stay as they are.
        if (!DataList->empty()) selectSomething(DataList->front().name, DataList->front().label);
    } else if (ButtonList) {
        for (const Ref<FlxUIButton>& b : *ButtonList) {
            // Null entries are left out instead of being kept as gaps, so an index in `list` can
            // be lower than the place in ButtonList: from {null, A}, A gets index 0.
            if (!b) continue;
            list.push_back(b);
            b->resize(slotWidth(), slotHeight());
            b->set_x(1);
        }
    }
    updateButtonPositions();

    dropPanel->resize(slotWidth(), getPanelHeight());
    dropPanel->set_visible(false);
    // The panel goes in first so that the items draw over it; the header follows last.
    add(dropPanel);
    for (const Ref<FlxUIButton>& b : list) {
        add(b);
        b->set_visible(false);
    }
    // Replaces whatever click callback a header passed in by the owner had before.
    if (header->button && header->button->onUp) header->button->onUp->callback = [this] { onDropdown(); };
    add(header);
}

FlxUIDropDownMenu::~FlxUIDropDownMenu() {
    // Buttons kept alive elsewhere must not call back into a menu that is gone.
    if (header && header->button && header->button->onUp) header->button->onUp->callback = nullptr;
    // This also clears the callbacks that buttons from ButtonList brought with them.
    for (const Ref<FlxUIButton>& b : list)
        if (b && b->onUp) b->onUp->callback = nullptr;
}

// Gives 0 without a header or background, which is also the case once the header has been
// destroyed.
double FlxUIDropDownMenu::slotWidth() const {
    return header && header->background ? header->background->get_width() : 0;
}

double FlxUIDropDownMenu::slotHeight() const {
    return header && header->background ? header->background->get_height() : 0;
}

// The click captures the index, not the button or its name, so a button must keep its place in
// `list` for as long as it is used. The caller adds the button to the group and hides it.
Ref<FlxUIButton> FlxUIDropDownMenu::makeListButton(int i, const std::string& Label, const std::string& Name) {
    Ref<FlxUIButton> t = make<FlxUIButton>(0, 0, Label);
    // The item's own UI event is switched off, since onClickItem reports the choice for the whole
    // menu.
    t->broadcastToFlxUI = false;
    if (t->onUp) t->onUp->callback = [this, i] { onClickItem(i); };
    t->name = Name;

    std::vector<FlxGraphicAsset> assets = {FlxUIAssets::IMG_INVIS, FlxUIAssets::IMG_HILIGHT,
                                           FlxUIAssets::IMG_HILIGHT};
    std::vector<IFlxUIButton::SliceRect> slices(3, kItemSlice);
    t->loadGraphicSlice9(&assets, whole(slotWidth()), whole(slotHeight()), &slices, 0);
    // Index 2 is the pressed state, for which flixel sets the label one pixel lower. Taking that
    // pixel off keeps the text still during a press.
    if (t->labelOffsets.size() > 2 && t->labelOffsets[2]) t->labelOffsets[2]->y -= 1;
    t->up_color = FlxColor(0xFF000000);
    t->over_color = FlxColor(0xFFFFFFFF);
    t->down_color = FlxColor(0xFFFFFFFF);
    // Leaves the panel's edge visible: in a 120 x 20 slot the button is 118 x 19 and sits at x 1,
    // so one pixel stays free on the left and right, and one row between neighbours.
    t->resize(slotWidth() - 2, slotHeight() - 1);
    if (FlxUIText* label = t->getLabel()) label->set_alignment(std::string("left"));
    t->autoCenterLabel();
    t->set_x(1);
    // Moves the label two pixels right in every state, off the left edge of the highlight.
    for (FlxPoint* p : t->labelOffsets)
        if (p) p->x += 2;
    return t;
}

// Overwrites the buttons there are, makes those still needed, then trims the surplus. Going from 3
// items to 5 relabels three and makes two; going from 3 to 2 relabels two and removes the last.
void FlxUIDropDownMenu::setData(const std::vector<StrNameLabel>& DataList) {
    for (std::size_t i = 0; i < DataList.size(); ++i) {
        const StrNameLabel& record = DataList[i];
        if (i < list.size() && list[i]) {
            // Reused: its click still reports index i.
            if (FlxUIText* label = list[i]->getLabel()) label->set_text(record.label);
            list[i]->name = record.name;
        } else {
            // Index i is the place the button is about to take, whether that is an empty slot or
            // the new end of the list, so its click reports the right item.
            Ref<FlxUIButton> b = makeListButton(static_cast<int>(i), record.label, record.name);
            if (i < list.size())
                list[i] = b;
            else
                list.push_back(b);
            add(b);
            b->set_visible(false);
        }
    }
    // Trimming from the back leaves the remaining buttons at the indices their clicks report.
    while (list.size() > DataList.size()) {
        Ref<FlxUIButton> b = list.back();
        list.pop_back();
        if (!b) continue;
        b->set_visible(false);
        b->set_active(false);
        // Taken out of the group, without leaving a gap, before it is destroyed, so the group
        // never holds a destroyed member.
        remove(b.get(), true);
        b->destroy();
    }
    if (!DataList.empty()) selectSomething(DataList.front().name, DataList.front().label);
    // The number of items decides the panel's height and, for a list that drops up, its top edge
    // too.
    dropPanel->resize(slotWidth(), getPanelHeight());
    updateButtonPositions();
}

// The id is applied first and brings its button's label with it, so the label step then usually
// finds nothing to change. If the two disagree, a label that some item has wins: with items (a,
// "One") and (b, "Two"), the call ("a", "Two") ends with b selected.
void FlxUIDropDownMenu::selectSomething(const std::optional<std::string>& name, const std::string& label) {
    if (header && header->text) header->text->set_text(label);
    set_selectedId(name);
    set_selectedLabel(label);
}

// The first button with this name is selected, and the label and header text are taken from it. No
// callback or event is sent. The result is the id asked for, even when no item has it;
// get_selectedId tells what is really selected. An empty optional matches no button, so it cannot
// clear a selection.
std::optional<std::string> FlxUIDropDownMenu::set_selectedId(const std::optional<std::string>& id) {
    if (_selectedId == id) return id;
    for (const Ref<FlxUIButton>& b : list) {
        if (!b || !id || b->name != *id) continue;
        _selectedId = id;
        if (FlxUIText* label = b->getLabel()) {
            _selectedLabel = label->text;
            if (header && header->text) header->text->set_text(label->text);
        } else {
            // An item without a label object still counts as selected, with an empty label instead
            // of none.
            _selectedLabel = std::string();
            if (header && header->text) header->text->set_text(std::string());
        }
        break;
    }
    return id;
}

// The counterpart of set_selectedId, searching by exact text. When several items share a label,
// the first one gives the id.
std::optional<std::string> FlxUIDropDownMenu::set_selectedLabel(const std::optional<std::string>& label) {
    if (_selectedLabel == label) return label;
    // The loop below dereferences the label, so an absent one has to leave here.
    if (!label) return label;
    for (const Ref<FlxUIButton>& b : list) {
        // Empty entries and buttons without a label are passed over.
        FlxUIText* text = b ? b->getLabel() : nullptr;
        if (!text || text->text != *label) continue;
        _selectedId = b->name;
        _selectedLabel = label;
        if (header && header->text) header->text->set_text(*label);
        break;
    }
    return label;
}

// Items are switched off as well as hidden, so a closed list does not react to the mouse. Setting
// the panel's flag is what makes isOpen change its answer.
void FlxUIDropDownMenu::showList(bool b) {
    for (const Ref<FlxUIButton>& item : list) {
        if (!item) continue;
        item->set_visible(b);
        item->set_active(b);
    }
    if (dropPanel) dropPanel->set_visible(b);
    FlxUI::forceFocus(b, this);
}

void FlxUIDropDownMenu::onDropdown() { showList(!isOpen()); }

void FlxUIDropDownMenu::onClickItem(int i) {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (i < 0 || static_cast<std::size_t>(i) >= list.size() || !list[static_cast<std::size_t>(i)]) return;
    // The callback and the event's receiver may drop the menu or its items.
    Ref<FlxUIDropDownMenu> pin(this);
    Ref<FlxUIButton> item = list[static_cast<std::size_t>(i)];
    // A copy, because the callback may rename the item before the event below is sent.
    const std::string id = item->name;
    FlxUIText* label = item->getLabel();
    selectSomething(id, label ? label->text : std::string());
    // The list closes before anyone is told, so a callback that opens it again is not undone
    // afterwards.
    showList(false);
    if (callback) callback(id);
    if (broadcastToFlxUI) FlxUI::event(CLICK_EVENT, this, Dynamic(id), params);
}

// The pointer is borrowed from `list`; with equal names the first button is returned, with no
// match null.
FlxUIButton* FlxUIDropDownMenu::getBtnById(const std::string& name) const {
    for (const Ref<FlxUIButton>& b : list)
        if (b && b->name == name) return b.get();
    return nullptr;
}

FlxUIButton* FlxUIDropDownMenu::getBtnByIndex(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)].get() : nullptr;
}

// Only the button's text changes: its id, the header text and the stored selection stay as they
// are.
void FlxUIDropDownMenu::changeLabelById(const std::string& name, const std::string& newLabel) {
    if (FlxUIButton* b = getBtnById(name))
        if (FlxUIText* label = b->getLabel()) label->set_text(newLabel);
}

void FlxUIDropDownMenu::changeLabelByIndex(int i, const std::string& newLabel) {
    if (FlxUIButton* b = getBtnByIndex(i))
        if (FlxUIText* label = b->getLabel()) label->set_text(newLabel);
}

double FlxUIDropDownMenu::getPanelHeight() const { return static_cast<double>(list.size()) * slotHeight(); }

// Automatic is decided afresh on each call from the menu's current y and item count;
// updateButtonPositions turns the answer into coordinates.
bool FlxUIDropDownMenu::dropsUp() const {
    switch (dropDirection) {
        case FlxUIDropDownMenuDropDirection::Up: return true;
        case FlxUIDropDownMenuDropDirection::Automatic: return exceedsHeight();
        default: return false;
    }
}

bool FlxUIDropDownMenu::exceedsHeight() const {
    // The added one is the header's own slot. With y 650, slots of 20 and 3 items the list would
    // end at 730, too low for a game height of 720; ending at exactly 720 still fits.
    return y + slotHeight() * static_cast<double>(list.size() + 1) > FlxG::height;
}

void FlxUIDropDownMenu::updateButtonPositions() {
    if (!dropPanel || !header || !header->background) return;
    const double h = slotHeight();
    const double top = header->background->y;
    // With the header at y 100, slots of 20 and 3 items, the panel goes to 120 when dropping down
    // and to 40 when dropping up, where it ends at the header's top. Item 0 is the topmost either
    // way.
    dropPanel->set_y(dropsUp() ? top - h * static_cast<double>(list.size()) : top + h);
    for (std::size_t k = 0; k < list.size(); ++k)
        if (list[k]) list[k]->set_y(dropPanel->y + static_cast<double>(k) * h);
}

FlxUIDropDownMenuDropDirection FlxUIDropDownMenu::set_dropDirection(FlxUIDropDownMenuDropDirection d) {
    dropDirection = d;
    updateButtonPositions();
    return d;
}

bool FlxUIDropDownMenu::set_skipButtonUpdate(bool b) {
    skipButtonUpdate = b;
    if (header && header->button) header->button->set_skipButtonUpdate(b);
    return b;
}

bool FlxUIDropDownMenu::set_visible(bool v) {
    // The group passes its flag on to its members, so the list's own flags are saved first and put
    // back afterwards. Otherwise showing the menu would also open the list.
    const bool panelVisible = dropPanel && dropPanel->visible;
    std::vector<bool> itemVisible(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) itemVisible[i] = list[i] && list[i]->visible;
    FlxUIGroup::set_visible(v);
    if (dropPanel) dropPanel->set_visible(panelVisible);
    for (std::size_t i = 0; i < list.size() && i < itemVisible.size(); ++i)
        if (list[i]) list[i]->set_visible(itemVisible[i]);
    return v;
}

void FlxUIDropDownMenu::update(double elapsed) {
    // Members go first, so the test below sees the list as their clicks have left it.
    FlxUIGroup::update(elapsed);
    // A press on the header or an item is theirs to handle; anywhere else closes the list.
    if (isOpen() && FlxG::mouse && FlxG::mouse->get_justPressed() && !FlxG::mouse->overlaps(this)) showList(false);
}

// A panel or buttons given by the owner are destroyed with the menu. Afterwards isOpen is false
// and the lookups find no item.
void FlxUIDropDownMenu::destroy() {
    FlxUIGroup::destroy();
    if (dropPanel) dropPanel->destroy();
    dropPanel = nullptr;
    for (const Ref<FlxUIButton>& b : list)
        if (b) b->destroy();
    list.clear();
    callback = nullptr;
}

// {"Red", "Blue"} gives ("0", "Red") and ("1", "Blue") with UseIndexID, else ("Red", "Red") and
// ("Blue", "Blue"). Without it, repeated strings share one id, and a lookup finds only the first.
std::vector<StrNameLabel> FlxUIDropDownMenu::makeStrIdLabelArray(const std::vector<std::string>& StringArray,
                                                                 bool UseIndexID) {
    std::vector<StrNameLabel> out;
    out.reserve(StringArray.size());
    for (std::size_t i = 0; i < StringArray.size(); ++i)
        out.emplace_back(UseIndexID ? std::to_string(i) : StringArray[i], StringArray[i]);
    return out;
}

const PropertyTable& FlxUIDropDownMenu::propertyTable() {
    // Built once, on first use. `self` must be the address of the FlxUIDropDownMenu itself: the
    // class has several bases, and the cast from void* cannot adjust a pointer to one of them.
    // Writes go through the setters, so the header text follows.
    static const PropertyTable table(
        "FlxUIDropDownMenu", &FlxUIGroup::propertyTable(),
        {Property{"selectedId", PropType::String, Access::ReadWrite,
                  [](const void* self) {
                      const auto& id = static_cast<const FlxUIDropDownMenu*>(self)->_selectedId;
                      return id ? PropValue(*id) : PropValue();
                  },
                  [](void* self, const PropValue& v) {
                      static_cast<FlxUIDropDownMenu*>(self)->set_selectedId(propToString(v));
                  }},
         Property{"selectedLabel", PropType::String, Access::ReadWrite,
                  [](const void* self) {
                      const auto& label = static_cast<const FlxUIDropDownMenu*>(self)->_selectedLabel;
                      return label ? PropValue(*label) : PropValue();
                  },
                  [](void* self, const PropValue& v) {
                      static_cast<FlxUIDropDownMenu*>(self)->set_selectedLabel(propToString(v));
                  }},
         Property{"skipButtonUpdate", PropType::Bool, Access::ReadWrite,
                  [](const void* self) {
                      return PropValue(static_cast<const FlxUIDropDownMenu*>(self)->skipButtonUpdate);
                  },
                  [](void* self, const PropValue& v) {
                      static_cast<FlxUIDropDownMenu*>(self)->set_skipButtonUpdate(propToBool(v));
                  }}});
    return table;
}

}  // namespace flx
