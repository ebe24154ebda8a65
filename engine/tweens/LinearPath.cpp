/*
 * Turns eased progress into a point on a chain of straight segments. addPoint() collects pooled
 * points and their running distances, which updatePath() divides by the total to get each point's
 * share of the run. The points must be added before setMotion(), which computes the shares, then
 * the duration, then starts. After that, update() moves _index to the segment that holds the
 * progress and interpolates between its two ends.
 */
#include "engine/tweens/LinearPath.h"

#include <cmath>

#include "engine/tweens/VectorRecycler.h"
#include "engine/util/FlxException.h"

namespace flx {

LinearPath::LinearPath(TweenOptions* options, FlxTweenManager* manager)
    : Motion(options, manager),
      points(VectorRecycler<FlxPoint*>::take()),
      _pointD(VectorRecycler<double>::take()),
      _pointT(VectorRecycler<double>::take()) {
    _pointD.push_back(0.0);
    _pointT.push_back(0.0);
}

LinearPath::~LinearPath() {
    // putPoints() empties the list, so no point is given back twice after destroy(), and the
    // vector reaches the recycler without pointers in it.
    putPoints();
    VectorRecycler<FlxPoint*>::give(points);
    VectorRecycler<double>::give(_pointD);
    VectorRecycler<double>::give(_pointT);
}

void LinearPath::putPoints() {
    for (FlxPoint* p : points)
        if (p) p->put();
    points.clear();
    // _last, _prevPoint and _nextPoint are points of the list.
    _last = _prevPoint = _nextPoint = nullptr;
}

LinearPath* LinearPath::addPoint(double x_, double y_) {
    if (_last) {
        distance += std::sqrt((x_ - _last->x) * (x_ - _last->x) + (y_ - _last->y) * (y_ - _last->y));
        const std::size_t i = points.size();
        if (_pointD.size() <= i) _pointD.resize(i + 1, 0.0);
        _pointD[i] = distance;
    }
    _last = FlxPoint::get(x_, y_);
    points.push_back(_last);
    return this;
}

FlxPoint* LinearPath::getPoint(int index) const {
    if (points.empty()) throw FlxException("No points have been added to the path yet.");
    const int i = index % static_cast<int>(points.size());
    return i < 0 ? nullptr : points[static_cast<std::size_t>(i)];
}

LinearPath* LinearPath::setMotion(double durationOrSpeed, bool useDuration) {
    // Goes first so that its exception comes before duration or _speed change, and so that the
    // shares exist before update() reads them.
    updatePath();
    if (useDuration) {
        duration = durationOrSpeed;
        _speed = distance / durationOrSpeed;
    } else {
        _speed = durationOrSpeed;
        duration = distance / durationOrSpeed;
    }
    start();
    return this;
}

void LinearPath::updatePath() {
    if (points.size() < 2) throw FlxException("A LinearPath must have at least 2 points to operate.");
    // addPoint() lengthens _pointD alone, so differing sizes mark shares still to be computed.
    if (_pointD.size() == _pointT.size()) return;
    _pointT.resize(_pointD.size());
    const std::size_t n = points.size();
    // Points (0,0), (30,0), (30,10) have distances 0, 30, 40 and get shares 0, 0.75, 1.
    for (std::size_t i = 0; i < n && i < _pointD.size(); ++i)
        _pointT[i] = distance > 0 ? _pointD[i] / distance : (i + 1 == n ? 1.0 : 0.0);
}

FlxTween* LinearPath::start() {
    _index = backward ? static_cast<int>(points.size()) - 1 : 0;
    return Motion::start();
}

void LinearPath::update(double elapsed) {
    Motion::update(elapsed);
    const int n = static_cast<int>(points.size());
    if (n < 2 || static_cast<int>(_pointT.size()) < n) return;
    double f = 0;
    auto share = [this](int i) { return _pointT[static_cast<std::size_t>(i)]; };
    if (!backward) {
        if (_index < n - 1) {
            // With shares 0, 0.75, 1, progress 0.9 selects _index 1 and f = 0.15 / 0.25 = 0.6.
            // Progress beyond the last share steps _index back so that _index + 1 stays valid; f
            // then exceeds 1 and the object overshoots along the last segment.
            while (scale > share(_index + 1)) {
                ++_index;
                if (_index == n - 1) {
                    --_index;
                    break;
                }
            }
        }
        _prevPoint = points[static_cast<std::size_t>(_index)];
        _nextPoint = points[static_cast<std::size_t>(_index + 1)];
        const double span = share(_index + 1) - share(_index);
        f = span != 0 ? (scale - share(_index)) / span : 0;
    } else {
        if (_index > 0) {
            // Backward, _index is the end at which the segment is entered, so it must stay at 1 or
            // more; f still grows from 0 to 1 as scale falls.
            while (scale < share(_index - 1)) {
                --_index;
                if (_index == 0) {
                    ++_index;
                    break;
                }
            }
        }
        _prevPoint = points[static_cast<std::size_t>(_index)];
        _nextPoint = points[static_cast<std::size_t>(_index - 1)];
        const double span = share(_index - 1) - share(_index);
        f = span != 0 ? (scale - share(_index)) / span : 0;
    }
    x = _prevPoint->x + (_nextPoint->x - _prevPoint->x) * f;
    y = _prevPoint->y + (_nextPoint->y - _prevPoint->y) * f;
    // Runs on each update that gets here, so the object reaches the new point without waiting for
    // the next one.
    postUpdate();
}

void LinearPath::destroy() {
    Motion::destroy();
    putPoints();
}

}  // namespace flx
