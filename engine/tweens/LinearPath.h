#pragma once
// Moves an object along straight segments through a list of points; each
// segment takes a share of the run in proportion to its length. The path
// owns pooled copies of its points (given back on destroy, or by the
// destructor when a failed set-up dropped it).
//
// A path of total length 0 gives every point the share 0 except the last,
// which gets 1, and a segment of share span 0 is entered at its start: no
// NaN reaches the object.
#include <vector>

#include "engine/math/FlxPoint.h"
#include "engine/tweens/Motion.h"
#include "engine/tweens/TweenPool.h"

namespace flx {

class LinearPath : public Motion {
public:
    FLX_TWEEN_POOLED(LinearPath)

    LinearPath(TweenOptions* options, FlxTweenManager* manager);
    ~LinearPath() override;

    double distance = 0;
    std::vector<FlxPoint*> points;

    LinearPath* addPoint(double x = 0, double y = 0);
    // Index modulo the number of points; null for a negative remainder.
    // Throws on a path without points.
    FlxPoint* getPoint(int index = 0) const;
    // Throws when the path has fewer than 2 points; nothing changes then.
    LinearPath* setMotion(double durationOrSpeed, bool useDuration = true);
    void updatePath();

    FlxTween* start() override;
    void update(double elapsed) override;
    void destroy() override;

    double speed() const { return _speed; }
    const std::vector<double>& pointT() const { return _pointT; }
    int index() const { return _index; }

private:
    void putPoints();

    std::vector<double> _pointD;  // starts as {0}
    std::vector<double> _pointT;  // starts as {0}
    double _speed = 0;
    int _index = 0;
    FlxPoint* _last = nullptr;  // the last of `points`
    FlxPoint* _prevPoint = nullptr;
    FlxPoint* _nextPoint = nullptr;
};

}  // namespace flx
