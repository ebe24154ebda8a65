/*
 * Samples a target sprite at intervals and shows the samples on a row of ever fainter copies. Each
 * sampling update pushes the target's state onto the front of parallel lists, then writes entry i
 * to member i, so the newest sample lands on the first copy. A disabled property is not recorded,
 * so the lists can differ in length. The recorded points are pooled and belong to the trail, which
 * must give them back on reset, destroy and destruction.
 */
#include "engine/addons/effects/FlxTrail.h"

#include <algorithm>

#include "engine/util/FlxDestroyUtil.h"

namespace flx {

namespace {
void putAll(std::vector<FlxPoint*>& points) {
    for (FlxPoint* p : points)
        if (p) p->put();
    points.clear();
}
}  // namespace

// The origin is read once here, so a later change to the target's origin does not reach the
// copies. The graphic and both alpha values must be set before increaseLength, which reads them
// for each copy.
FlxTrail::FlxTrail(const Ref<FlxSprite>& target_, const FlxGraphicAsset& graphic, int length, int delay_,
                   double alpha_, double diff)
    : FlxTypedSpriteGroup<FlxSprite>(0, 0, 0) {
    _spriteOrigin = FlxPoint::get(target_ && target_->origin ? target_->origin->x : 0,
                                  target_ && target_->origin ? target_->origin->y : 0);
    target = target_;
    delay = delay_;
    _graphic = graphic;
    _transp = alpha_;
    _difference = diff;
    increaseLength(length);
    set_solid(false);
}

FlxTrail::~FlxTrail() {
    putAll(_recentPositions);
    putAll(_recentScales);
    _spriteOrigin = FlxDestroyUtil::put(_spriteOrigin);
}

void FlxTrail::destroy() {
    putAll(_recentPositions);
    putAll(_recentScales);
    _recentAngles.clear();
    _recentFrames.clear();
    _recentFlipX.clear();
    _recentFlipY.clear();
    _recentAnimations.clear();
    _spriteOrigin = FlxDestroyUtil::put(_spriteOrigin);
    target = nullptr;
    _graphic = {};
    FlxTypedSpriteGroup<FlxSprite>::destroy();
}

void FlxTrail::reserveRecords() {
    const auto n = static_cast<std::size_t>(_trailLength);
    _recentPositions.reserve(n);
    _recentAngles.reserve(n);
    _recentScales.reserve(n);
    _recentFrames.reserve(n);
    _recentFlipX.reserve(n);
    _recentFlipY.reserve(n);
    _recentAnimations.reserve(n);
}

// Adds copies behind the present ones. The next alpha is kept between calls, so the fade carries
// on where it stopped: starting at 0.4 with a step of 0.05, the copies get 0.4, 0.35, 0.3 and so
// on. A new copy stays hidden until a sample exists for it.
void FlxTrail::increaseLength(int amount) {
    if (amount <= 0) return;
    _trailLength += amount;
    reserveRecords();
    for (int i = 0; i < amount; ++i) {
        Ref<FlxSprite> copy = make<FlxSprite>(0, 0);
        if (_graphic.kind() == FlxGraphicAsset::Kind::NONE)
            copy->loadGraphicFromSprite(target.get());
        else
            copy->loadGraphic(_graphic);
        copy->set_exists(false);
        add(copy);
        copy->set_alpha(_transp);
        _transp -= _difference;
        copy->set_solid(get_solid());
        if (copy->alpha <= 0) copy->kill();
    }
}

// Moves the last slot to the front and overwrites it, which drops the oldest value once the list
// is full. With a length of 3, putting 6 into 5, 4, 3 rotates to 3, 5, 4 and ends as 6, 5, 4. The
// length must be at least 1, which update checks first.
template <class T>
void FlxTrail::cacheValue(std::vector<T>& list, T value) {
    // Newest first: the list is at most a few entries long, so a rotation
    // is cheaper than any ring bookkeeping and keeps index i = member i.
    if (static_cast<int>(list.size()) < _trailLength) list.emplace_back();
    std::rotate(list.rbegin(), list.rbegin() + 1, list.rend());
    list.front() = std::move(value);
    if (static_cast<int>(list.size()) > _trailLength) list.resize(static_cast<std::size_t>(_trailLength));
}

// The last pointer is taken before the rotation moves it to the front; its old coordinates are
// then overwritten, so a full list needs no new point from the pool.
void FlxTrail::cachePoint(std::vector<FlxPoint*>& list, double x_, double y_) {
    FlxPoint* p;
    if (static_cast<int>(list.size()) >= _trailLength && !list.empty()) {
        p = list.back();
        std::rotate(list.rbegin(), list.rbegin() + 1, list.rend());
    } else {
        p = FlxPoint::get();
        list.insert(list.begin(), p);
    }
    p->set(x_, y_);
}

void FlxTrail::resetTrail() {
    // The points go back to the pool: nothing else holds them.
    putAll(_recentPositions);
    _recentAngles.clear();
    putAll(_recentScales);
    _recentFrames.clear();
    _recentFlipX.clear();
    _recentFlipY.clear();
    _recentAnimations.clear();
    // The copies stay in the group, only hidden; each returns when a new sample reaches its index.
    // The counter is left alone, so the next sample comes at its usual time.
    for (int i = 0; i < get_length(); ++i)
        if (FlxSprite* m = member(i)) m->set_exists(false);
}

// The graphic is also stored for copies added later. While it is set, update stops recording
// frames, flips and animations, since the target's frame numbers apply only to copies made from
// the target.
void FlxTrail::changeGraphic(const FlxGraphicAsset& graphic) {
    _graphic = graphic;
    for (int i = 0; i < _trailLength; ++i)
        if (FlxSprite* m = member(i)) m->loadGraphic(graphic);
}

void FlxTrail::changeValuesEnabled(bool angle_, bool x_, bool y_, bool scale_) {
    rotationsEnabled = angle_;
    xEnabled = x_;
    yEnabled = y_;
    scalesEnabled = scale_;
}

void FlxTrail::update(double elapsed) {
    ++_counter;
    if (_counter >= delay && _trailLength >= 1 && target) {
        _counter = 0;
        const bool ownFrames = framesEnabled && _graphic.kind() == FlxGraphicAsset::Kind::NONE;
        // The target's offset is folded into the position, because nothing here sets the offset of
        // the copies.
        cachePoint(_recentPositions, target->x - target->offset->x, target->y - target->offset->y);
        if (rotationsEnabled) cacheValue(_recentAngles, target->angle);
        if (scalesEnabled) cachePoint(_recentScales, target->scale->x, target->scale->y);
        if (ownFrames) {
            FlxAnimationController* anim = target->animation.get();
            cacheValue(_recentFrames, anim ? anim->frameIndex : -1);
            cacheValue(_recentFlipX, static_cast<char>(target->flipX));
            cacheValue(_recentFlipY, static_cast<char>(target->flipY));
            cacheValue(_recentAnimations, anim ? anim->_curAnim : Ref<FlxAnimation>());
        }

        const std::size_t count = _recentPositions.size();
        for (std::size_t i = 0; i < count; ++i) {
            FlxSprite* copy = member(static_cast<int>(i));
            if (!copy) continue;
            const FlxPoint* pos = _recentPositions[i];
            if (xEnabled) copy->set_x(pos->x);
            if (yEnabled) copy->set_y(pos->y);
            // The size check covers a property switched on after the trail began, whose list is
            // still shorter than the positions.
            if (rotationsEnabled && i < _recentAngles.size()) {
                copy->set_angle(_recentAngles[i]);
                copy->origin->set(_spriteOrigin->x, _spriteOrigin->y);
            }
            if (scalesEnabled && i < _recentScales.size())
                copy->scale->set(_recentScales[i]->x, _recentScales[i]->y);
            // One size check serves all four frame lists, as they are filled and cleared together.
            if (ownFrames && i < _recentFrames.size() && copy->animation) {
                FlxAnimationController* controller = copy->animation.get();
                controller->set_frameIndex(_recentFrames[i]);
                copy->set_flipX(_recentFlipX[i] != 0);
                copy->set_flipY(_recentFlipY[i] != 0);
                // Shown, not played: the target's animation keeps its own
                // course (the controller never plays, stops or advances an
                // animation it did not make).
                if (controller->_curAnim != _recentAnimations[i]) {
                    if (controller->_curAnim && controller->_curAnim->parent == controller) controller->_curAnim->stop();
                    controller->_curAnim = _recentAnimations[i];
                }
            }
            // Copies appear one by one as samples arrive: with a delay of 3 the first shows at
            // update 3, the second at 6.
            copy->set_exists(true);
        }
    }
    FlxTypedSpriteGroup<FlxSprite>::update(elapsed);
}

}  // namespace flx
