#pragma once
// Decides when a screen's tooltip is shown. Every toolkit screen owns one
// (its `tooltips`), and all its registrations share one tooltip widget, so
// at most one tooltip is up at a time. Each registration pairs a hover
// target (a toolkit button) with what to show; `update` shows an entry's
// tooltip once the pointer has been over its button for longer than
// `delay`, moves it with the button when the data says `moving`, and hides
// it when the pointer leaves (unless the entry is sticky).
//
// Objects that are not toolkit buttons are hovered through an invisible
// button laid over them (`makeHoverButton`), which follows the object's
// position, size and visibility every frame and is a member of the owner
// from registration on.
//
// A tooltip that sticks out of the game area is laid out again against a
// flipped copy of its anchor: the anchor the data or `defaultAnchor` holds
// is never changed, so one tooltip near an edge does not turn every later
// one around.
//
// The manager owns its entries and the tooltip widget. The widget is a
// member of the owner only while shown; `destroy` destroys it when it is not
// (when it is, it goes with the owner's members).
//
// Main thread only.
#include <vector>

#include "engine/math/FlxPoint.h"
#include "engine/ui/layout/Anchor.h"
#include "engine/ui/widgets/FlxUITooltip.h"
#include "engine/ui/FlxUITooltipEntry.h"
#include "engine/ui/TooltipData.h"
#include "engine/ui/TooltipStyle.h"
#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxCameraList;
class FlxObject;
class FlxSprite;
class FlxState;
class FlxUIState;
class FlxUISubState;

class FlxUITooltipManager : public RefCounted, public IFlxDestroyable {
public:
    struct FixedPosition {
        Ref<FlxObject> object;
        Ref<Anchor> anchor;
    };

    // A state given makes the sub-state argument ignored. The owners are
    // back-pointers: the owner destroys the manager before it goes.
    FlxUITooltipManager(FlxUIState* state, FlxUISubState* subState);
    ~FlxUITooltipManager() override;

    bool autoFlipAnchor = true;
    Ref<Anchor> defaultAnchor;
    // Write through set_fixedPosition.
    std::optional<FixedPosition> fixedPosition;
    Ref<TooltipStyle> defaultStyle;
    double delay = 0.1;
    // Write through set_showTooltipArrow.
    bool showTooltipArrow = false;
    // Write through set_cameras.
    FlxCameraList* cameras = nullptr;
    bool _init = false;
    std::vector<Ref<FlxUITooltipEntry>> list;
    Ref<FlxUITooltip> tooltip;
    int current = -1;
    FlxPoint* lastPosition = nullptr;
    FlxUIState* state = nullptr;
    FlxUISubState* subState = nullptr;

    // The invisible hover button for an object that is not a toolkit
    // button: at (0, 0), no label, no skin, no click callback; an FlxSprite
    // that implements IFlxUIButton.
    static Ref<FlxSprite> makeHoverButton(double width, double height);

    void init();
    void add(FlxObject* thing, const Ref<TooltipData>& data);
    void remove(FlxObject* thing);
    void clear();
    int findObj(const FlxObject* object) const;
    int findBtn(const FlxObject* button) const;
    int findThing(const FlxObject* thing) const;
    void show(int index);
    void hide(int index);
    void hideCurrent() { hide(current); }
    bool isVisible() const { return current >= 0; }
    void showTooltipFor(FlxObject* thing, bool show = true);
    bool enableTooltipFor(FlxObject* thing, bool enabled = false);
    void stickyTooltipFor(FlxObject* thing, bool sticky = true);
    bool doesCurrentTooltipBelongTo(FlxObject* thing, bool recursive = true) const;
    // True when the tooltip sticks out of the game area; the anchor (the
    // tooltip's own when null) is then flipped into a copy on the offending
    // axes, which `flippedAnchor` returns. The given anchor is unchanged.
    bool checkAutoFlip(FlxUITooltip* tip, Anchor* anchor);
    Anchor* flippedAnchor() const { return _flipped.get(); }
    void update(double elapsed);

    FlxCameraList* set_cameras(FlxCameraList* value);
    const std::optional<FixedPosition>& set_fixedPosition(const std::optional<FixedPosition>& value);
    bool set_showTooltipArrow(bool value);

    void destroy() override;

private:
    FlxState* owner() const;
    // The copy a flip writes into; made once, reused.
    Ref<Anchor> _flipped;
};

}  // namespace flx
