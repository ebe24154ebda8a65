/*
 * Maps eased progress onto a chain of quadratic curves in which neighbours share an end point.
 * addPoint() only collects points and marks the curve data stale; setMotion() has updatePath()
 * rebuild lengths and shares, derives speed or duration from the total, and starts. From then on
 * update() picks the curve that holds the progress, converts it to a fraction f of that curve, and
 * evaluates the curve in travel order.
 */
#include "engine/tweens/QuadPath.h"

#include "engine/tweens/VectorRecycler.h"
#include "engine/util/FlxException.h"

namespace flx {

QuadPath::QuadPath(TweenOptions* options, FlxTweenManager* manager)
    : Motion(options, manager),
      _points(VectorRecycler<FlxPoint*>::take()),
      _curveT(VectorRecycler<double>::take()),
      _curveD(VectorRecycler<double>::take()) {}

QuadPath::~QuadPath() {
    putPoints();
    VectorRecycler<FlxPoint*>::give(_points);
    VectorRecycler<double>::give(_curveT);
    VectorRecycler<double>::give(_curveD);
}

void QuadPath::putPoints() {
    for (FlxPoint* p : _points)
        if (p) p->put();
    _points.clear();
    _a = _b = _c = nullptr;
}

QuadPath* QuadPath::addPoint(double x_, double y_) {
    // Only this marks the lengths and shares stale; moving a point obtained from getPoint() does
    // not.
    _updateCurve = true;
    _points.push_back(FlxPoint::get(x_, y_));
    return this;
}

FlxPoint* QuadPath::getPoint(int index) const {
    if (_points.empty()) throw FlxException("No points have been added to the path yet.");
    // With 3 points, index 5 gives the third and -3 the first, while -1 leaves a negative
    // remainder and gives null.
    const int i = index % static_cast<int>(_points.size());
    return i < 0 ? nullptr : _points[static_cast<std::size_t>(i)];
}

QuadPath* QuadPath::setMotion(double durationOrSpeed, bool useDuration) {
    // Must precede start(), which takes the backward _index from _numSegs, and throws before
    // duration or _speed change.
    updatePath();
    if (useDuration) {
        duration = durationOrSpeed;
        _speed = _distance / durationOrSpeed;
    } else {
        _speed = durationOrSpeed;
        duration = _distance / durationOrSpeed;
    }
    start();
    return this;
}

double QuadPath::getCurveLength(const FlxPoint* s, const FlxPoint* c, const FlxPoint* e) const {
    return quadraticCurveLength(s->x, s->y, c->x, c->y, e->x, e->y);
}

void QuadPath::updatePath() {
    if (_points.size() % 2 == 0 || _points.size() < 3)
        throw FlxException("A QuadPath must have at least 3 points to operate and number of points must be a odd.");
    if (!_updateCurve) return;
    _updateCurve = false;
    _distance = 0;
    _numSegs = static_cast<int>((_points.size() - 1) / 2);
    const auto segs = static_cast<std::size_t>(_numSegs);
    _curveD.assign(segs, 0.0);
    for (std::size_t j = 0; j < segs; ++j) {
        // Curve j uses points 2j to 2j + 2, so 5 points make 2 curves, with point 2 ending the
        // first and starting the second.
        _curveD[j] = getCurveLength(_points[2 * j], _points[2 * j + 1], _points[2 * j + 2]);
        _distance += _curveD[j];
    }
    _curveT.assign(segs + 1, 0.0);
    double sum = 0;
    for (std::size_t i = 0; i < segs; ++i) {
        sum += _curveD[i];
        // Lengths 30 and 10 give boundaries 0, 0.75 and 1.
        _curveT[i + 1] = _distance > 0 ? sum / _distance : 0.0;
    }
    // Set outright, since the summed quotient may round off 1 and a path of length 0 would leave 0
    // here.
    _curveT[segs] = 1;
}

FlxTween* QuadPath::start() {
    _index = backward ? _numSegs - 1 : 0;
    return Motion::start();
}

void QuadPath::update(double elapsed) {
    Motion::update(elapsed);
    // After putPoints() no points remain to index, so the last position is written again instead.
    if (_points.empty() || _numSegs < 1 || static_cast<int>(_curveT.size()) < _numSegs + 1) {
        postUpdate();
        return;
    }
    auto share = [this](int i) { return _curveT[static_cast<std::size_t>(i)]; };
    auto point = [this](int i) { return _points[static_cast<std::size_t>(i)]; };
    double f = 0;
    if (!backward) {
        if (_index < _numSegs - 1) {
            // _index numbers curves, not points, so it may stop on the last one. With boundaries
            // 0, 0.75, 1, progress 0.9 gives _index 1 and f = 0.6; progress above 1 stays on that
            // curve with f above 1.
            while (scale > share(_index + 1)) {
                ++_index;
                if (_index == _numSegs - 1) break;
            }
        }
        const double span = share(_index + 1) - share(_index);
        f = span != 0 ? (scale - share(_index)) / span : 0;
        _a = point(2 * _index);
        _b = point(2 * _index + 1);
        _c = point(2 * _index + 2);
    } else {
        if (_index > 0) {
            // Backward, a curve is entered at its upper boundary. Progress 0.6 gives _index 0 and
            // f = (0.6 - 0.75) / -0.75 = 0.2, and the end points swap roles below.
            while (scale < share(_index)) {
                --_index;
                if (_index == 0) break;
            }
        }
        const double span = share(_index) - share(_index + 1);
        f = span != 0 ? (scale - share(_index + 1)) / span : 0;
        _a = point(2 * _index + 2);
        _b = point(2 * _index + 1);
        _c = point(2 * _index);
    }
    const double u = 1 - f;
    x = 2 * _b->x * u * f + u * u * _a->x + f * f * _c->x;
    y = 2 * _b->y * u * f + u * u * _a->y + f * f * _c->y;
    // Writes the new position in this same update, replacing the old one that Motion::update()
    // wrote.
    postUpdate();
}

void QuadPath::destroy() {
    Motion::destroy();
    putPoints();
}

}  // namespace flx
