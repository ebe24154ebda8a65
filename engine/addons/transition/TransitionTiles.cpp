/*
 * Lays a grid of animated tiles over a region and gives each one a start delay that grows along
 * the direction. Starting or setting a status is passed on to each tile, and update then polls
 * them until none is still on its way to the end status. Only then does the base's delayed finish
 * begin. After destroy the grid reference is null, and the methods that walk the tiles check for
 * that.
 */
#include "engine/addons/transition/TransitionTiles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {
constexpr double kDefaultFrameRate = 40;  // tile animations, frames per second
int truncated(double v) { return saturatingToInt32(v); }
}  // namespace

TransitionTiles::TransitionTiles(const Ref<TransitionData>& data) : TransitionEffect(data) {
    _grpSprites = make<FlxTypedSpriteGroup<FlxTransitionSprite>>(0, 0, 0);
    if (data && !data->tileData) data->tileData = TileData{};  // the shared record keeps it
    const TileData tile = data && data->tileData ? *data->tileData : TileData{};

    FlxRect gameArea(0, 0, FlxG::width, FlxG::height);
    const FlxRect& region = data && data->region ? *data->region : gameArea;
    const double dirX = data && data->direction ? data->direction->x : 0;
    const double dirY = data && data->direction ? data->direction->y : 0;
    const double duration = data ? data->duration : 1;
    const std::uint32_t color = data ? data->color : 0xFFFFFFFFu;

    // Rounded up so that the grid reaches the far edge: a 1280x720 region with 100x100 tiles gets
    // 13 columns and 8 rows. A tile size of zero or less gives no tiles at all.
    const int cols = tile.width > 0 ? truncated(std::ceil(region.width / tile.width)) : 0;
    const int rows = tile.height > 0 ? truncated(std::ceil(region.height / tile.height)) : 0;
    // One step is the duration split over the longer side, here 1 / 13 of a second for one second.
    // The tile at column c and row r waits c * stepX + r * stepY. On a full diagonal (1, 1) the
    // last tile therefore starts after 19 / 13, about 1.46 seconds, later than the duration
    // itself.
    const double step = duration / std::max(cols, rows);
    const double stepX = step * std::fabs(dirX);
    const double stepY = step * std::fabs(dirY);
    int dx = truncated(tile.width);
    int dy = truncated(tile.height);
    int x0 = truncated(region.x);
    int y0 = truncated(region.y);
    if (dirX < 0) {
        dx = -dx;
        // Going left, the first tile sits flush with the right edge, at 1280 - 100 = 1180, and any
        // overhang falls on the left: the 13th column starts at -20.
        x0 += truncated(region.width + dx);
    }
    if (dirY < 0) {
        dy = -dy;
        y0 += truncated(region.height + dy);
    }
    const double frameRate = tile.frameRate ? *tile.frameRate : kDefaultFrameRate;

    // Frame lists for the first tile's strip, shared by the whole grid.
    std::optional<FlxTransitionSprite::Frames> frames;
    double y = y0;
    double delay = 0;
    for (int r = 0; r < rows; ++r) {
        double x = x0;
        for (int c = 0; c < cols; ++c) {
            Ref<FlxTransitionSprite> t =
                make<FlxTransitionSprite>(x, y, delay, tile.asset, truncated(tile.width), truncated(tile.height),
                                          frameRate, frames ? &*frames : nullptr);
            // The frame count is known only once a tile exists, so the first is built without
            // lists and the rest receive the ones made from it.
            if (!frames) frames = FlxTransitionSprite::Frames::forCount(t->numFrames);
            t->set_color(color);
            t->scrollFactor->set(0, 0);
            _grpSprites->add(t);
            x += dx;
            delay += stepX;
        }
        y += dy;
        // Each row restarts from its own multiple of stepY, dropping what the columns added.
        delay = (r + 1) * stepY;
    }
    // The whole grid enters as a single member; _grpSprites refers to that same object for typed
    // access to the tiles.
    add(Ref<FlxSprite>(_grpSprites.get()));
}

TransitionTiles::~TransitionTiles() = default;

void TransitionTiles::destroy() {
    TransitionEffect::destroy();
    _grpSprites = nullptr;
}

void TransitionTiles::setStatus(TransitionStatus status) {
    TransitionEffect::setStatus(status);
    if (!_grpSprites) return;
    for (int i = 0; i < _grpSprites->get_length(); ++i)
        if (FlxTransitionSprite* t = _grpSprites->member(i)) t->setStatus(status);
}

void TransitionTiles::start(TransitionStatus status) {
    TransitionEffect::start(status);
    if (!_grpSprites) return;
    for (int i = 0; i < _grpSprites->get_length(); ++i)
        if (FlxTransitionSprite* t = _grpSprites->member(i)) t->start(status);
}

void TransitionTiles::update(double elapsed) {
    TransitionEffect::update(elapsed);
    if (!_started) return;
    if (_grpSprites) {
        for (int i = 0; i < _grpSprites->get_length(); ++i) {
            const FlxTransitionSprite* t = _grpSprites->member(i);
            // One tile still under way is enough to wait another update. NONE does not hold up the
            // finish.
            if (t && t->status != TransitionStatus::NONE && t->status != _endStatus) return;
        }
    }
    // Cleared first so that the next update returns early instead of beginning the finish delay
    // again.
    _started = false;
    delayThenFinish();
}

}  // namespace flx
