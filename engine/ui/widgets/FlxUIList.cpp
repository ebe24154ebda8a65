/*
 * Shows a run of widgets one page at a time. refreshList starts at scrollIndex, places the members
 * that fit the list's width or height, hides the others, and adds an arrow with a count on each
 * side where members remain. The setters, add and the arrow clicks all lead to it. The arrows
 * belong to the group only while they are shown and are taken out before each layout, so member
 * indices count widgets alone. _skipRefresh holds the layout back while several values change
 * together.
 */
#include "engine/ui/widgets/FlxUIList.h"

#include <cmath>

#include "engine/math/FlxPoint.h"
#include "engine/ui/interfaces/IFlxUIButton.h"
#include "engine/ui/layout/FlxUIAssets.h"
#include "engine/ui/widgets/FlxUIButton.h"
#include "engine/ui/widgets/FlxUISpriteButton.h"
#include "engine/util/FlxDestroyUtil.h"
#include "engine/util/FlxException.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {

// Rounds toward zero, so -3.7 becomes -3; the result is a double again for the position setters.
double cut(double v) { return saturatingToInt32(std::trunc(v)); }

// A member's size along the run: a widget's own size, else the sprite's.
double along(FlxSprite* s, bool vertical) {
    if (auto* widget = dynamic_cast<IFlxUIWidget*>(s)) return vertical ? widget->get_height() : widget->get_width();
    return vertical ? s->get_height() : s->get_width();
}

}  // namespace

FlxUIList::SortMethod FlxUIList::sortMethodFromName(std::string_view name) {
    if (name == "ID") return SortMethod::ID;
    if (name == "XY") return SortMethod::XY;
    throw FlxException("No such constructor " + std::string(name) + " in SortMethod");
}

FlxUIList::FlxUIList(double X, double Y, const std::vector<Ref<FlxSprite>>& Widgets, double W, double H,
                     const std::string& MoreString, int Stacking, double Spacing, const FlxPoint* PrevButtonOffset,
                     const FlxPoint* NextButtonOffset, const Ref<FlxSprite>& PrevButton,
                     const Ref<FlxSprite>& NextButton)
    : FlxUIGroup(X, Y) {
    scrollIndex = 0;
    // Held back until the arrows and offsets exist; otherwise the two setters and every add would
    // lay out an unfinished list.
    _skipRefresh = true;
    set_stacking(Stacking);
    set_spacing(Spacing);
    for (const Ref<FlxSprite>& w : Widgets) add(w);

    prevButton = PrevButton;
    nextButton = NextButton;
    // The values are copied into points of the list's own, so the caller keeps its points and the
    // list can return these to the pool.
    if (PrevButtonOffset) prevButtonOffset = FlxPoint::get(PrevButtonOffset->x, PrevButtonOffset->y);
    if (NextButtonOffset) nextButtonOffset = FlxPoint::get(NextButtonOffset->x, NextButtonOffset->y);
    // Set before makeArrow, which fills its label from this template; stacking is set earlier
    // because it picks the arrow's image.
    moreString = MoreString;

    if (!prevButton)
        prevButton = makeArrow(false);
    else
        takeOver(prevButton.get(), -1);
    if (!nextButton)
        nextButton = makeArrow(true);
    else
        takeOver(nextButton.get(), 1);

    if (!prevButtonOffset) prevButtonOffset = FlxPoint::get(0, 0);
    if (!nextButtonOffset) nextButtonOffset = FlxPoint::get(0, 0);

    _skipRefresh = false;
    // Does the constructor's only layout, now that refreshes are allowed again.
    setSize(W, H);
}

FlxUIList::~FlxUIList() {
    // put returns null, so after destroy has run there is nothing left to give back.
    prevButtonOffset = FlxDestroyUtil::put(prevButtonOffset);
    nextButtonOffset = FlxDestroyUtil::put(nextButtonOffset);
}

Ref<FlxSprite> FlxUIList::makeArrow(bool next) {
    const int step = next ? 1 : -1;
    auto button = make<FlxUIButton>(0, 0, std::string(" "), [this, step] { onClick(step); });
    const bool horizontal = stacking == STACK_HORIZONTAL;
    const std::string& image = horizontal ? (next ? FlxUIAssets::IMG_BUTTON_ARROW_RIGHT : FlxUIAssets::IMG_BUTTON_ARROW_LEFT)
                                          : (next ? FlxUIAssets::IMG_BUTTON_ARROW_DOWN : FlxUIAssets::IMG_BUTTON_ARROW_UP);
    button->loadGraphicsUpOverDown(FlxGraphicAsset(image));
    FlxUIText* label = button->getLabel();
    if (!label) return button;
    // A field width of 0 lets the text size itself to its content, so the label width read below
    // is that of the text.
    label->set_fieldWidth(0);
    label->set_width(0);
    label->set_text(getMoreString(0));
    const double bw = button->get_width(), bh = button->get_height();
    if (horizontal) {
        // The text sits under the arrow: it starts at the left edge of the next arrow and ends at
        // the right edge of the previous one. A 20 pixel button with a 50 pixel label gives the
        // previous arrow an offset of -30.
        button->setAllLabelOffsets(next ? 0 : bw - label->get_width(), bh + 2);
        label->set_alignment(std::string(next ? "left" : "right"));
    } else {
        button->setAllLabelOffsets(0, 0);
        button->setCenterLabelOffset(bw + 2, next ? 0 : bh - label->get_height());
        label->set_alignment(std::string("left"));
    }
    return button;
}

// Only the two button types named here are rewired. Any other sprite still serves as an arrow but
// keeps its own behaviour. A rewired button is remembered so that destroy can take the callback
// back.
void FlxUIList::takeOver(FlxSprite* button, int step) {
    auto* typed = dynamic_cast<FlxUITypedButton*>(button);
    if (!typed || !(dynamic_cast<FlxUIButton*>(button) || dynamic_cast<FlxUISpriteButton*>(button))) return;
    if (!typed->onUp) return;
    typed->onUp->callback = [this, step] { onClick(step); };
    (step < 0 ? _tookPrev : _tookNext) = button;
}

double FlxUIList::set_width(double value) {
    FlxUIGroup::set_width(value);
    refreshList();
    return value;
}

double FlxUIList::set_height(double value) {
    FlxUIGroup::set_height(value);
    refreshList();
    return value;
}

void FlxUIList::setSize(double W, double H) {
    const bool wasSkipping = _skipRefresh;
    _skipRefresh = true;
    set_width(W);
    set_height(H);
    // If the caller was already holding refreshes, the hold stays and the call below does nothing.
    if (!wasSkipping) _skipRefresh = false;
    refreshList();
}

int FlxUIList::set_scrollIndex(int i) {
    scrollIndex = i;
    refreshList();
    return i;
}

int FlxUIList::set_stacking(int i) {
    stacking = i;
    refreshList();
    return i;
}

double FlxUIList::set_spacing(double s) {
    spacing = s;
    refreshList();
    return s;
}

const std::string& FlxUIList::set_moreString(const std::string& s) {
    moreString = s;
    refreshList();
    return moreString;
}

// One click moves by one member, not by a page. The index is not clamped here; an arrow is shown
// only while members remain on its side.
void FlxUIList::onClick(int i) {
    scrollIndex += i;
    refreshList();
}

// The template "<X> more" with 3 gives "3 more"; one without the placeholder comes back unchanged.
std::string FlxUIList::getMoreString(int n) const {
    static const std::string placeholder = "<X>";
    const std::string count = std::to_string(n);
    std::string out = moreString;
    // One pass from left to right replaces every occurrence the template
    // holds (a count never contains the placeholder).
    for (std::size_t at = out.find(placeholder); at != std::string::npos; at = out.find(placeholder, at + count.size()))
        out.replace(at, placeholder.size(), count);
    return out;
}

FlxSprite* FlxUIList::add(const Ref<FlxSprite>& sprite) {
    FlxSprite* added = FlxUIGroup::add(sprite);
    refreshList();
    return added;
}

// Adds without a layout, which suits adding many members in a row; the new one is not placed until
// the next refreshList.
FlxSprite* FlxUIList::safeAdd(const Ref<FlxSprite>& sprite) { return FlxUIGroup::add(sprite); }

bool FlxUIList::set_visible(bool value) {
    // The group passes the flag to its members, including those off the page, so the page is
    // worked out again.
    FlxUIGroup::set_visible(value);
    refreshList();
    return value;
}

// Coordinates here are relative to the list's corner, so this must run while the arrows are out of
// the group: adding them shifts them by the group's position. In a horizontal list 200 wide with
// no offsets, a 20 wide previous arrow goes to x -22 and the next one to 202.
void FlxUIList::placeArrows() {
    FlxSprite* prev = prevButton.get();
    FlxSprite* next = nextButton.get();
    const double px = prevButtonOffset ? prevButtonOffset->x : 0, py = prevButtonOffset ? prevButtonOffset->y : 0;
    const double nx = nextButtonOffset ? nextButtonOffset->x : 0, ny = nextButtonOffset ? nextButtonOffset->y : 0;
    if (stacking == STACK_HORIZONTAL) {
        if (prev) {
            prev->set_x(px - prev->get_width() - 2);
            prev->set_y(py);
        }
        if (next) {
            next->set_x(get_width() + nx + 2);
            next->set_y(ny);
        }
    } else {
        if (prev) {
            prev->set_x(px);
            prev->set_y(py - prev->get_height() - 2);
        }
        if (next) {
            next->set_x(nx);
            next->set_y(get_height() + ny + 2);
        }
    }
    for (FlxSprite* b : {prev, next}) {
        if (!b) continue;
        b->set_x(cut(b->x));
        b->set_y(cut(b->y));
    }
}

void FlxUIList::refreshList() {
    if (_skipRefresh || !group) return;
    autoBounds = false;
    // Left in, an arrow would take up room in the run and be counted among the members still to
    // come.
    if (prevButton && hasThis(prevButton.get())) FlxUIGroup::remove(prevButton.get(), true);
    if (nextButton && hasThis(nextButton.get())) FlxUIGroup::remove(nextButton.get(), true);
    placeArrows();

    const bool vertical = stacking == STACK_VERTICAL;
    const double room = vertical ? get_height() : get_width();
    const int count = static_cast<int>(group->members.size());
    double offset = 0;
    int last = 0;
    for (int i = 0; i < count; ++i) {
        FlxSprite* s = member(i);
        if (!s) continue;
        const double size = i < scrollIndex ? 0 : along(s, vertical);
        // Spacing counts between members but not after the last. With room 100, spacing 5 and
        // three members of 40, the offsets are 0, 45 and 90; the third would end at 130 and is
        // hidden. A room of 0 or less means no limit.
        if (i >= scrollIndex && (offset + size <= room || room <= 0)) {
            s->set_active(true);
            s->set_visible(true);
            s->set_x(x + (vertical ? 0 : offset));
            s->set_y(y + (vertical ? offset : 0));
            last = i;
            offset += size + spacing;
        } else {
            s->set_y(0);
            s->set_x(0);
            s->set_active(false);
            s->set_visible(false);
        }
    }

    // With 6 members, scrollIndex 2 and a page ending at index 4, there are 2 before and 6 - 4 - 1
    // = 1 after. Empty slots are counted too.
    amountPrevious = scrollIndex;
    // Scrolled onto or past the last member, nothing lies after the page.
    amountNext = count > 0 && scrollIndex >= count - 1 ? 0 : count - last - 1;

    // Added after the layout, so the arrows come behind the widgets in the member order. An arrow
    // that is not a FlxUIButton is shown without a count.
    if (amountPrevious > 0 && prevButton) {
        FlxUIGroup::add(prevButton);
        if (auto* text = dynamic_cast<FlxUIButton*>(prevButton.get()))
            if (FlxUIText* label = text->getLabel()) label->set_text(getMoreString(amountPrevious));
    }
    if (amountNext > 0 && nextButton) {
        FlxUIGroup::add(nextButton);
        if (auto* text = dynamic_cast<FlxUIButton*>(nextButton.get()))
            if (FlxUIText* label = text->getLabel()) label->set_text(getMoreString(amountNext));
    }
}

void FlxUIList::destroy() {
    // A given button outlives the list: its click must not page a dead one.
    for (FlxSprite* took : {_tookPrev, _tookNext})
        if (auto* typed = dynamic_cast<FlxUITypedButton*>(took); typed && typed->onUp) typed->onUp->callback = nullptr;
    _tookPrev = _tookNext = nullptr;
    // Released only after the callbacks are cleared, since the remembered pointers do not keep the
    // buttons alive themselves.
    prevButton = nullptr;
    nextButton = nullptr;
    prevButtonOffset = FlxDestroyUtil::put(prevButtonOffset);
    nextButtonOffset = FlxDestroyUtil::put(nextButtonOffset);
    FlxUIGroup::destroy();
}

const PropertyTable& FlxUIList::propertyTable() {
    using L = FlxUIList;
    static const PropertyTable table(
        "FlxUIList", &FlxUIGroup::propertyTable(),
        {Property{"scrollIndex", PropType::Int, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<double>(static_cast<const L*>(self)->scrollIndex)); },
                  [](void* self, const PropValue& v) {
                      // Fractions are cut, so a tween passing 2.9 still shows the page from member
                      // 2.
                      static_cast<L*>(self)->set_scrollIndex(saturatingToInt32(std::trunc(propToNumber(v))));
                  }},
         Property{"spacing", PropType::Float, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const L*>(self)->spacing); },
                  [](void* self, const PropValue& v) { static_cast<L*>(self)->set_spacing(propToNumber(v)); }},
         field<&L::amountPrevious>("amountPrevious", Access::ReadOnly),
         field<&L::amountNext>("amountNext", Access::ReadOnly)});
    return table;
}

}  // namespace flx
