/*
 * Runs a column of check boxes as a single choice inside a paging list. The ids, labels, radios
 * and active flags are matched by index, and `_selected` is an index into them, or -1 for no
 * choice. updateRadios stores new texts, and _refreshRadios then reuses, makes or removes radios
 * to fit the ids, places them and sizes the list. A click ends in _onClick, which moves the mark
 * and then tells the callback and the UI; the set_selected methods move the mark silently.
 */
#include "engine/ui/widgets/FlxUIRadioGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/FlxGraphic.h"
#include "engine/math/FlxPoint.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/FlxUIAssets.h"
#include "engine/ui/layout/FontDef.h"
#include "engine/ui/layout/U.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {

// Whole positions, kept as double because setPosition takes doubles: 22.5 gives 22.
double cut(double v) { return saturatingToInt32(std::trunc(v)); }

// Reduces art to the key it can be loaded by again, since the group remembers its art as strings.
// A sprite takes precedence, even one whose graphic has no key; that gives the fallback without a
// look at the asset.
std::string keyOf(const FlxUICheckBox::Art& art, const std::string& fallback) {
    if (art.sprite) {
        const FlxGraphic* g = art.sprite->graphic.get();
        return g && g->key ? *g->key : fallback;
    }
    switch (art.asset.kind()) {
        case FlxGraphicAsset::Kind::KEY: return art.asset.key().empty() ? fallback : art.asset.key();
        case FlxGraphicAsset::Kind::GRAPHIC:
            if (FlxGraphic* g = art.asset.graphic(); g && g->key) return *g->key;
            return fallback;
        default: return fallback;
    }
}

FlxUICheckBox::Art artOf(const std::string& key) {
    return key.empty() ? FlxUICheckBox::Art() : FlxUICheckBox::Art(key);
}

}  // namespace

FlxUIRadioGroup::FlxUIRadioGroup(double X, double Y, const std::vector<std::string>& ids,
                                 const std::vector<std::string>& labels, Callback callback_, double y_space,
                                 int width_, int height_, int label_width, const std::string& MoreString,
                                 const FlxPoint* PrevButtonOffset, const FlxPoint* NextButtonOffset,
                                 const Ref<FlxSprite>& PrevButton, const Ref<FlxSprite>& NextButton)
    : FlxUIGroup(0, 0) {
    _y_space = y_space;
    _width = width_;
    _height = height_;
    _label_width = label_width;
    callback = std::move(callback_);

    // Size 0 means an unlimited list. _refreshRadios widens it to hold the radios unless the size
    // is fixed.
    _list = make<FlxUIList>(0, 0, std::vector<Ref<FlxSprite>>{}, 0, 0, MoreString, FlxUIList::STACK_VERTICAL, 0,
                            PrevButtonOffset, NextButtonOffset, PrevButton, NextButton);
    add(_list);
    // The size is read from the members whenever it is asked for.
    autoBounds = false;

    // The radios are made first, then loadGraphics puts the default art on them and lays them out
    // again. The position comes last, so everything is built around the origin and moves along
    // with the group.
    updateRadios(ids, labels);
    loadGraphics(nullptr, nullptr);
    setPosition(X, Y);
}

// Radios are reused by position and the choice stays with the index, not the id: with index 0
// chosen, replacing "a", "b" by "b", "c" leaves "b" chosen.
void FlxUIRadioGroup::updateRadios(const std::vector<std::string>& ids, const std::vector<std::string>& labels) {
    _ids = ids;
    _labels = labels;
    // _refreshRadios shows the radios still in use again and removes the others.
    for (const Ref<FlxUICheckBox>& radio : _list_radios) radio->set_visible(false);
    _refreshRadios();
}

void FlxUIRadioGroup::_refreshRadios() {
    if (!_list) return;
    // Radios past the end of the ids leave the list for good.
    while (_list_radios.size() > _ids.size()) {
        // This reference keeps the radio alive after pop_back, until it has left the list and been
        // destroyed.
        Ref<FlxUICheckBox> surplus = _list_radios.back();
        _list_radios.pop_back();
        if (_list_active.size() > _list_radios.size()) _list_active.resize(_list_radios.size());
        _list->remove(surplus.get(), true);
        surplus->destroy();
    }
    // Cutting three radios to two while index 2 was chosen leaves no choice. Checked before new
    // radios are made, as the choice can only lie on one that was already there.
    if (_selected >= static_cast<int>(_list_radios.size())) _selected = -1;

    double px = x, py = y;
    double maxX = 0, maxY = 0;
    // Holds off the list's layout while radios are added and moved one by one. The earlier setting
    // is put back afterwards, not simply false, so a caller that had it on keeps it on.
    const bool wasSkipping = _list->_skipRefresh;
    _list->_skipRefresh = true;
    for (std::size_t i = 0; i < _ids.size(); ++i) {
        const std::string& id = _ids[i];
        // A radio without a label shows its id in angle brackets, "<easy>" for "easy".
        const std::string label = i < _labels.size() ? _labels[i] : "<" + id + ">";
        FlxUICheckBox* radio = nullptr;
        if (i < _list_radios.size()) {
            radio = _list_radios[i].get();
            radio->set_visible(true);
            radio->set_text(label);
            // An existing first radio stays put and the others line up below it. `py` keeps its
            // fraction and only the placed position is cut, so errors do not add up: from 10 with
            // a spacing of 12.5 the radios stand at 10, 22 and 35.
            if (i == 0) {
                px = radio->x;
                py = radio->y;
            } else {
                radio->setPosition(cut(px), cut(py));
            }
        } else {
            Dynamic radioParams = Dynamic::array();
            radioParams.push(id);
            radioParams.push(false);
            auto made = make<FlxUICheckBox>(0, 0, artOf(_box_asset), artOf(_dot_asset), label, _label_width,
                                            radioParams);
            radio = made.get();
            // The group sends the event for a click, so the radio must not send one too.
            made->broadcastToFlxUI = false;
            // Bare pointers on purpose: the radio holds this callback, and a Ref to itself would
            // never let it go.
            made->callback = [this, radio] { _onCheckBoxEvent(radio); };
            _list->add(made);
            made->setPosition(cut(px), cut(py));
            made->set_text(label);
            if (!_list_radios.empty()) {
                // A later radio takes its look, size and text offsets from the first one, so that
                // restyling the first carries over to radios added afterwards.
                FlxUICheckBox* first = _list_radios.front().get();
                if (made->button && first->button) {
                    made->button->copyStyle(first->button.get());
                    // Made once, from the first radio's label. The new radio is not in
                    // `_list_radios` yet, so it gets the style from updateActives at the end.
                    if (!activeStyle) set_activeStyle(makeActiveStyle());
                    made->button->set_width(first->button->get_width());
                    made->button->set_height(first->button->get_height());
                }
                made->set_textX(first->textX);
                made->set_textY(first->textY);
            }
            _list_radios.push_back(made);
            // Pushed together with the radio so both vectors stay the same length; a new radio
            // starts active.
            _list_active.push_back(true);
        }
        // Measured from the group's own origin, so a moved group does not
        // grow its list by its position.
        maxX = std::max(maxX, px - x + radio->get_width());
        maxY = std::max(maxY, py - y + radio->get_height());
        py += _y_space;
    }
    // The list only grows here. Three radios 20 high with a spacing of 25 reach 20, 45 and 70, so
    // the height becomes 75 with the margin, and a list already taller is left alone.
    if (!fixedSize) {
        maxX += 5;
        maxY += 5;
        if (maxX > _list->get_width()) _list->set_width(maxX);
        if (maxY > _list->get_height()) _list->set_height(maxY);
    }
    _list->_skipRefresh = wasSkipping;
    if (fixedSize) _list->refreshList();
    updateActives();
}

// The keys are kept so that radios made later get the same art; those already there are reloaded
// in place. The new art may differ in size, so the radios are measured again at the end.
void FlxUIRadioGroup::loadGraphics(const FlxUICheckBox::Art& box, const FlxUICheckBox::Art& dot) {
    _box_asset = keyOf(box, FlxUIAssets::IMG_RADIO);
    _dot_asset = keyOf(dot, FlxUIAssets::IMG_RADIO_DOT);
    for (const Ref<FlxUICheckBox>& radio : _list_radios) {
        if (radio->box) radio->box->loadGraphic(FlxGraphicAsset(_box_asset), true);
        if (radio->mark) radio->mark->loadGraphic(FlxGraphicAsset(_dot_asset));
    }
    _refreshRadios();
}

bool FlxUIRadioGroup::_onClick(FlxUICheckBox* box, bool doCallback) {
    // A group that is not clickable refuses the click: the mark stays where it is and nothing is
    // sent.
    if (!_clickable) return false;
    // The callback or the event's receiver may destroy the group.
    Ref<FlxUIRadioGroup> pin(this);
    for (std::size_t i = 0; i < _list_radios.size(); ++i) {
        FlxUICheckBox* radio = _list_radios[i].get();
        // The clicked radio is cleared as well and then marked again, so a click on the chosen
        // radio leaves it chosen instead of switching it off.
        radio->set_checked(false);
        if (radio == box) {
            radio->set_checked(true);
            _selected = static_cast<int>(i);
        }
    }
    if (!doCallback) return true;
    // Copied before the callback runs, so the event still carries the clicked id if the callback
    // replaces the radios.
    const std::optional<std::string> id = get_selectedId();
    if (callback) callback(id);
    if (broadcastToFlxUI) FlxUI::event(CLICK_EVENT, this, id ? Dynamic(*id) : Dynamic(), params);
    return true;
}

// Clears the marks but leaves `_selected` alone; the setters below write it themselves.
void FlxUIRadioGroup::uncheckAll() {
    for (const Ref<FlxUICheckBox>& radio : _list_radios) radio->set_checked(false);
}

// An index out of range clears the choice and returns -1. Neither the callback nor an event is
// sent.
int FlxUIRadioGroup::set_selectedIndex(int i) {
    _selected = i;
    uncheckAll();
    if (i >= 0 && i < get_numRadios()) {
        _list_radios[static_cast<std::size_t>(i)]->set_checked(true);
        return i;
    }
    _selected = -1;
    return -1;
}

std::optional<std::string> FlxUIRadioGroup::set_selectedId(const std::optional<std::string>& id) {
    _selected = -1;
    uncheckAll();
    // Ids are expected to be distinct. The loop goes on after a match, so of equal ids the last
    // becomes `_selected`. An unknown id leaves no choice and returns none.
    for (std::size_t i = 0; i < _list_radios.size(); ++i) {
        const std::optional<std::string> own = i < _ids.size() ? std::optional<std::string>(_ids[i]) : std::nullopt;
        if (own == id) {
            _list_radios[i]->set_checked(true);
            _selected = static_cast<int>(i);
        }
    }
    return get_selectedId();
}

std::optional<std::string> FlxUIRadioGroup::set_selectedLabel(const std::optional<std::string>& label) {
    _selected = -1;
    uncheckAll();
    // Searches the stored labels, not the shown texts: a radio that shows "<easy>" for want of a
    // label is not found by that text.
    for (std::size_t i = 0; i < _list_radios.size(); ++i) {
        const std::optional<std::string> own =
            i < _labels.size() ? std::optional<std::string>(_labels[i]) : std::nullopt;
        if (own == label) {
            _list_radios[i]->set_checked(true);
            _selected = static_cast<int>(i);
        }
    }
    return get_selectedLabel();
}

std::optional<std::string> FlxUIRadioGroup::get_selectedId() const { return getId(_selected); }

std::optional<std::string> FlxUIRadioGroup::get_selectedLabel() const { return getLabel(_selected); }

std::optional<std::string> FlxUIRadioGroup::getId(int i) const {
    // The negative test comes first because -1, no choice, would turn into a huge number in the
    // cast.
    if (i < 0 || static_cast<std::size_t>(i) >= _ids.size()) return std::nullopt;
    return _ids[static_cast<std::size_t>(i)];
}

std::optional<std::string> FlxUIRadioGroup::getLabel(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= _labels.size()) return std::nullopt;
    return _labels[static_cast<std::size_t>(i)];
}

// Also false for a radio on another page, since the list hides what lies off the shown run.
bool FlxUIRadioGroup::getIsVisible(int i) const {
    if (i < 0 || i >= get_numRadios()) return false;
    return _list_radios[static_cast<std::size_t>(i)]->visible;
}

void FlxUIRadioGroup::updateActives() {
    for (std::size_t i = 0; i < _list_radios.size(); ++i) {
        FlxUICheckBox* radio = _list_radios[i].get();
        const bool active = i < _list_active.size() && _list_active[i];
        radio->set_active(active);
        // Without a style for its state a radio keeps the look it has.
        const CheckStyle* style = active ? activeStyle.get() : inactiveStyle.get();
        if (style) style->applyToCheck(radio);
    }
}

// An index out of range changes no flag, but the flags and styles are still applied again.
void FlxUIRadioGroup::setRadioActive(int i, bool active) {
    if (i >= 0 && static_cast<std::size_t>(i) < _list_active.size()) _list_active[static_cast<std::size_t>(i)] = active;
    updateActives();
}

const Ref<CheckStyle>& FlxUIRadioGroup::set_activeStyle(const Ref<CheckStyle>& style) {
    activeStyle = style;
    updateActives();
    return activeStyle;
}

const Ref<CheckStyle>& FlxUIRadioGroup::set_inactiveStyle(const Ref<CheckStyle>& style) {
    inactiveStyle = style;
    updateActives();
    return inactiveStyle;
}

// Takes the current look of the first radio's label as the style for active radios. Null when
// there is no radio, button or label to copy from.
Ref<CheckStyle> FlxUIRadioGroup::makeActiveStyle() const {
    if (_list_radios.empty() || !_list_radios.front()->button) return nullptr;
    FlxUIText* label = _list_radios.front()->button->getLabel();
    if (!label) return nullptr;
    return make<CheckStyle>(FlxColor(0xFFFFFF), FontDef::copyFromFlxText(label), label->get_alignment(), label->color,
                            make<BorderDef>(label->borderStyle, label->borderColor, label->borderSize,
                                            label->borderQuality));
}

// The flag is what _onClick tests; the radios are switched along with it.
bool FlxUIRadioGroup::set_clickable(bool value) {
    _clickable = value;
    for (const Ref<FlxUICheckBox>& radio : _list_radios) radio->set_active(value);
    return value;
}

bool FlxUIRadioGroup::set_skipButtonUpdate(bool value) {
    skipButtonUpdate = value;
    for (const Ref<FlxUICheckBox>& radio : _list_radios) radio->set_skipButtonUpdate(value);
    return value;
}

// Clicks report from `_ids`, so a new id counts from the next click on. The radio and its mark are
// left as they are.
bool FlxUIRadioGroup::updateId(int i, const std::string& id) {
    if (i < 0 || i >= get_numRadios()) return false;
    if (_ids.size() <= static_cast<std::size_t>(i)) _ids.resize(static_cast<std::size_t>(i) + 1);
    _ids[static_cast<std::size_t>(i)] = id;
    return true;
}

bool FlxUIRadioGroup::updateLabel(int i, const std::string& label) {
    if (i < 0 || i >= get_numRadios()) return false;
    // Growing fills the places in between with empty texts: one label and an update of index 2
    // give three labels, the middle one empty.
    if (_labels.size() <= static_cast<std::size_t>(i)) _labels.resize(static_cast<std::size_t>(i) + 1);
    _labels[static_cast<std::size_t>(i)] = label;
    FlxUICheckBox* radio = _list_radios[static_cast<std::size_t>(i)].get();
    // The width may have been copied from the first radio, so it goes back to the label width
    // before the new text is set.
    if (radio->button) radio->button->set_width(_label_width);
    radio->set_text(label);
    return true;
}

// Scrolls to a line and can set the page height in lines: 4 lines with a spacing of 25 make 101.
// That height takes effect only with a fixed size. The amounts are read last because both steps
// may change them; x is the count before the page, y the count after it. The point comes from the
// pool.
FlxPoint* FlxUIRadioGroup::setLineScroll(int line, std::optional<double> lines) {
    if (!_list) return FlxPoint::get(0, 0);
    _list->set_scrollIndex(line);
    if (lines && _list->stacking == FlxUIList::STACK_VERTICAL) set_height(*lines * _y_space + 1);
    return FlxPoint::get(_list->amountPrevious, _list->amountNext);
}

void FlxUIRadioGroup::show(bool value) {
    if (!_list || !_list->group) return;
    // Goes through the list's members, so arrows that are present are switched too.
    for (std::size_t i = 0; i < _list->group->members.size(); ++i)
        if (FlxSprite* s = _list->member(static_cast<int>(i))) s->set_visible(value);
}

double FlxUIRadioGroup::get_width() const { return FlxSpriteGroup::get_width(); }

double FlxUIRadioGroup::get_height() const { return FlxSpriteGroup::get_height(); }

double FlxUIRadioGroup::set_width(double value) {
    // Without a fixed size the list follows its radios and the call changes nothing. The given
    // value is returned either way.
    if (fixedSize && _list) _list->set_width(value);
    return value;
}

double FlxUIRadioGroup::set_height(double value) {
    if (fixedSize && _list) _list->set_height(value);
    return value;
}

void FlxUIRadioGroup::destroy() {
    U::clearArray(_list_radios);
    _list_active.clear();
    // The base class still holds the list as a member and deals with it below. With `_list` null,
    // a late _refreshRadios, show or setLineScroll finds nothing to work on.
    _list = nullptr;
    _ids.clear();
    _labels.clear();
    FlxUIGroup::destroy();
}

const PropertyTable& FlxUIRadioGroup::propertyTable() {
    using R = FlxUIRadioGroup;
    static const PropertyTable table(
        "FlxUIRadioGroup", &FlxUIGroup::propertyTable(),
        {Property{"selectedIndex", PropType::Int, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<double>(static_cast<const R*>(self)->_selected)); },
                  [](void* self, const PropValue& v) {
                      // A number too large for an int stays out of range after the cast, so it
                      // clears the choice like any other bad index.
                      static_cast<R*>(self)->set_selectedIndex(saturatingToInt32(std::trunc(propToNumber(v))));
                  }},
         Property{"selectedId", PropType::String, Access::ReadWrite,
                  [](const void* self) {
                      const std::optional<std::string> id = static_cast<const R*>(self)->get_selectedId();
                      return id ? PropValue(*id) : PropValue();
                  },
                  [](void* self, const PropValue& v) {
                      // A null value means no id and is not turned into text first, so writing
                      // null clears the choice.
                      static_cast<R*>(self)->set_selectedId(std::holds_alternative<std::monostate>(v)
                                                                ? std::nullopt
                                                                : std::optional<std::string>(propToString(v)));
                  }},
         Property{"clickable", PropType::Bool, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const R*>(self)->_clickable); },
                  [](void* self, const PropValue& v) { static_cast<R*>(self)->set_clickable(propToBool(v)); }},
         field<&R::fixedSize>("fixedSize")});
    return table;
}

}  // namespace flx
