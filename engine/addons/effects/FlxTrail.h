#pragma once
// A sprite group of fading copies of one target sprite. Every `delay`
// updates it samples the target's position, angle, scale and animation
// frame and lays the samples out over its copies, newest (and most opaque)
// first; between samples the copies hold still.
//
// Ownership: the trail holds its target by Ref. The copies show the
// target's own animation objects without owning them: a copy takes the
// recorded animation as its current one without playing, stopping or
// advancing it (a controller leaves an animation it did not make alone), so the target's animation
// runs exactly as it would without the trail, and destroying a copy or the
// trail never destroys an animation of the target.
//
// Per frame: the sample records are fixed-capacity lists, newest first,
// whose points are reused in place; an update allocates nothing once the
// trail has filled.
//
// Main thread only.
#include <vector>

#include "engine/core/FlxTypedSpriteGroup.h"
#include "engine/graphics/FlxGraphicAsset.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimation.h"

namespace flx {

class FlxTrail : public FlxTypedSpriteGroup<FlxSprite> {
public:
    FlxTrail(const Ref<FlxSprite>& target, const FlxGraphicAsset& graphic = {}, int length = 10, int delay = 3,
             double alpha = 0.4, double diff = 0.05);
    ~FlxTrail() override;

    Ref<FlxSprite> target;
    int delay = 3;  // updates between two samples
    bool xEnabled = true;
    bool yEnabled = true;
    bool rotationsEnabled = true;  // angle and origin
    bool scalesEnabled = true;
    bool framesEnabled = true;  // frame, flips and animation (only without a graphic of its own)

    void update(double elapsed) override;
    void destroy() override;

    void increaseLength(int amount);
    void resetTrail();
    void changeGraphic(const FlxGraphicAsset& graphic);
    void changeValuesEnabled(bool angle, bool x = true, bool y = true, bool scale = true);

    // Read-only views of the records (tests, debugger); entry i belongs to
    // member i.
    int trailLength() const { return _trailLength; }
    int counter() const { return _counter; }
    const std::vector<FlxPoint*>& recentPositions() const { return _recentPositions; }
    const std::vector<double>& recentAngles() const { return _recentAngles; }
    const std::vector<FlxPoint*>& recentScales() const { return _recentScales; }
    const std::vector<int>& recentFrames() const { return _recentFrames; }
    const std::vector<Ref<FlxAnimation>>& recentAnimations() const { return _recentAnimations; }
    double nextAlpha() const { return _transp; }

private:
    // Puts the value first and keeps at most _trailLength entries.
    template <class T>
    void cacheValue(std::vector<T>& list, T value);
    // A pooled point put first: the oldest one is reused once the list is full.
    void cachePoint(std::vector<FlxPoint*>& list, double x, double y);
    void reserveRecords();

    int _counter = 0;
    int _trailLength = 0;
    FlxGraphicAsset _graphic;
    double _transp = 0.4;
    double _difference = 0.05;
    std::vector<FlxPoint*> _recentPositions;
    std::vector<double> _recentAngles;
    std::vector<FlxPoint*> _recentScales;
    std::vector<int> _recentFrames;
    std::vector<char> _recentFlipX;
    std::vector<char> _recentFlipY;
    // The target's own animations: counted, so a record outlives an
    // animation the target drops, but never destroyed from here.
    std::vector<Ref<FlxAnimation>> _recentAnimations;
    FlxPoint* _spriteOrigin = nullptr;
};

}  // namespace flx
