#pragma once
// Moves an object along a chain of quadratic curves: start point, then a
// control point and an end point per curve. Each curve takes a share of the
// run in proportion to its length (within a curve the speed is not
// constant). The path owns pooled copies of its points.
//
// A path of total length 0 gives every curve boundary the share 0 except
// the last, and a curve of share span 0 is entered at its start.
#include <vector>

#include "engine/math/FlxPoint.h"
#include "engine/tweens/Motion.h"
#include "engine/tweens/TweenPool.h"

namespace flx {

class QuadPath : public Motion {
public:
    FLX_TWEEN_POOLED(QuadPath)

    QuadPath(TweenOptions* options, FlxTweenManager* manager);
    ~QuadPath() override;

    QuadPath* addPoint(double x = 0, double y = 0);
    FlxPoint* getPoint(int index = 0) const;
    // Throws for an even number of points or fewer than 3; nothing changes
    // then.
    QuadPath* setMotion(double durationOrSpeed, bool useDuration = true);
    void updatePath();
    double getCurveLength(const FlxPoint* start, const FlxPoint* control, const FlxPoint* end) const;

    FlxTween* start() override;
    void update(double elapsed) override;
    void destroy() override;

    double distance() const { return _distance; }
    double speed() const { return _speed; }
    int numSegs() const { return _numSegs; }
    const std::vector<double>& curveT() const { return _curveT; }
    const std::vector<double>& curveD() const { return _curveD; }

private:
    void putPoints();

    std::vector<FlxPoint*> _points;
    double _distance = 0;
    double _speed = 0;
    int _index = 0;
    int _numSegs = 0;
    bool _updateCurve = true;
    std::vector<double> _curveT;
    std::vector<double> _curveD;
    // The current curve in travel order; points of `_points`.
    FlxPoint* _a = nullptr;
    FlxPoint* _b = nullptr;
    FlxPoint* _c = nullptr;
};

}  // namespace flx
