#pragma once
// A widget group that shows a run of widgets one after another (vertically
// or horizontally) within its own width or height, and pages through them
// with a previous and a next arrow button. Each arrow tells how many
// widgets lie before or after the shown run ("<X> more..." by default).
//
// Width and height are the list's own stored values, the page size of the
// run; 0 or less leaves the run unlimited in that direction. Every change
// of contents, size, page position, direction, spacing, template or
// visibility lays the list out again (refreshList): members before
// `scrollIndex` or past the page are hidden, inactive and moved to (0, 0);
// the shown ones stand one after another from the list's origin. A member
// too large for the room left is skipped and a later, smaller one may still
// fit.
//
// The arrows are members only while there is something to page to. A
// given arrow is used as it is, except that a text or sprite button's click
// is made to page the list (and is cleared again when the list is
// destroyed); only a text button shows the count.
//
// Main thread only. Refreshing builds the count texts; nothing here runs
// per frame.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/FlxUIGroup.h"

namespace flx {

class FlxPoint;
class IFlxUIButton;

class FlxUIList : public FlxUIGroup {
public:
    static constexpr int STACK_HORIZONTAL = 0;
    static constexpr int STACK_VERTICAL = 1;
    static inline const std::string DEFAULT_MORE_STRING = "<X> more...";

    // Ways a layout may name for ordering a list's widgets (by id or by
    // position); nothing sorts by them. Not the cursor's order of the same
    // name, whose values differ.
    enum class SortMethod { ID = 0, XY = 1 };
    // From the constructor name, exact case; any other name is refused.
    static SortMethod sortMethodFromName(std::string_view name);

    // The arrow buttons are sprites that are toolkit buttons (IFlxUIButton);
    // null makes a default arrow. The offsets are copied.
    explicit FlxUIList(double X = 0, double Y = 0, const std::vector<Ref<FlxSprite>>& Widgets = {}, double W = 0,
                       double H = 0, const std::string& MoreString = DEFAULT_MORE_STRING,
                       int Stacking = STACK_VERTICAL, double Spacing = 0, const FlxPoint* PrevButtonOffset = nullptr,
                       const FlxPoint* NextButtonOffset = nullptr, const Ref<FlxSprite>& PrevButton = nullptr,
                       const Ref<FlxSprite>& NextButton = nullptr);
    ~FlxUIList() override;

    int scrollIndex = 0;    // write through set_scrollIndex
    int stacking = STACK_VERTICAL;  // write through set_stacking
    double spacing = 0;     // write through set_spacing
    // Pooled, the list's own: the previous arrow's place relative to the
    // list's origin, the next arrow's relative to its far edge.
    FlxPoint* prevButtonOffset = nullptr;
    FlxPoint* nextButtonOffset = nullptr;
    Ref<FlxSprite> prevButton;
    Ref<FlxSprite> nextButton;
    std::string moreString = DEFAULT_MORE_STRING;  // write through set_moreString
    int amountPrevious = 0;
    int amountNext = 0;
    bool _skipRefresh = true;

    void refreshList();
    // None of these clamps.
    int set_scrollIndex(int i);
    int set_stacking(int i);
    double set_spacing(double s);
    const std::string& set_moreString(const std::string& s);
    // Pages by i members.
    void onClick(int i);
    // The template with every "<X>" replaced by n.
    std::string getMoreString(int n) const;

    // The group's add, then a refresh.
    FlxSprite* add(const Ref<FlxSprite>& sprite) override;
    // The group's add only.
    FlxSprite* safeAdd(const Ref<FlxSprite>& sprite);
    // Both sides, one refresh.
    void setSize(double W, double H);
    double set_width(double value) override;
    double set_height(double value) override;
    // Every member, then a refresh (which hides again what lies off the page).
    bool set_visible(bool value) override;
    void destroy() override;

    static const PropertyTable& propertyTable();
    const PropertyTable& properties() const override { return propertyTable(); }

private:
    Ref<FlxSprite> makeArrow(bool next);
    // A given text or sprite button is made to page by `step`.
    void takeOver(FlxSprite* button, int step);
    void placeArrows();

    // The given buttons whose clicks now page this list.
    FlxSprite* _tookPrev = nullptr;
    FlxSprite* _tookNext = nullptr;
};

}  // namespace flx
