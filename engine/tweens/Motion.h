#pragma once
// Base of the tweens that move an FlxObject along a shape: the subclass
// turns the eased progress into a position (x, y), which reaches the object
// through setPosition (its top-left corner, not its centre). The object is
// immovable while the motion runs; onEnd gives it its old flag back.
//
// Every update first writes the position of the previous update, then the
// subclass computes the next one, so the object trails by one update and
// receives the exact end point on the update that finishes the tween.
#include "engine/core/FlxObject.h"
#include "engine/tweens/FlxTween.h"

namespace flx {

class Motion : public FlxTween {
public:
    Motion(TweenOptions* options, FlxTweenManager* manager);

    double x = 0;
    double y = 0;

    // The object must be present.
    Motion* setObject(FlxObject* object);
    FlxObject* object() const { return _object.get(); }

    void update(double elapsed) override;
    void onEnd() override;
    void destroy() override;
    bool isTweenOf(const void* object, std::optional<std::string_view> field = std::nullopt) const override;

protected:
    void postUpdate();

    Ref<FlxObject> _object;
    bool _wasObjectImmovable = false;
};

// The length of the quadratic curve P0 -> P1 (control) -> P2 in closed form.
// Where the closed form gives no number (a control point on the straight
// line's midpoint or at the start, or three equal points) the straight
// distance from P0 to P2 stands in.
double quadraticCurveLength(double x0, double y0, double x1, double y1, double x2, double y2);

}  // namespace flx
