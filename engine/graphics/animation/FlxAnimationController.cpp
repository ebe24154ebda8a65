/*
 * Builds named animations from a sprite's frames, plays one at a time and shows the frames it
 * picks. The definition calls turn names, prefixes or numbers into positions in the sprite's frame
 * collection and hand them to store; play then looks the result up by name and makes it current,
 * and update advances it. The frames must therefore be loaded before animations are defined.
 * Callbacks can re-enter the controller, so methods that may fire one hold their own reference to
 * the animation while it runs.
 */
#include "engine/graphics/animation/FlxAnimationController.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/debug/LogFrontEnd.h"
#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxFramesCollection.h"
#include "engine/graphics/FlxNumberReading.h"
#include "engine/math/FlxRandom.h"

namespace flx {

namespace {
// Whether the controller made the animation. `_curAnim` may hold one of
// another controller (a trail copy shows its target's current animation):
// such a borrowed one is shown but never played, stopped or advanced from
// here, and never destroyed (only the map's own animations are).
bool owns(const FlxAnimationController* controller, const FlxBaseAnimation* anim) {
    // A null animation counts as not owned, so callers need no null test of their own before using
    // the pointer.
    return anim && anim->parent == controller;
}

// Text between the prefix length and (length - postfix length), with the
// bounds clamped to the text and swapped when they cross, as the frame sort
// reads it.
std::string_view middlePart(std::string_view text, std::size_t prefixLength, std::size_t postfixLength) {
    // Signed arithmetic lets a postfix longer than the text go below zero and be clamped. For
    // "walk0012.png" with lengths 4 and 4 the bounds are 4 and 8, which gives "0012". For "ab"
    // with lengths 2 and 1 they cross as 2 and 1 and are swapped, which gives "b".
    const long long len = static_cast<long long>(text.size());
    long long a = std::clamp<long long>(static_cast<long long>(prefixLength), 0, len);
    long long b = std::clamp<long long>(len - static_cast<long long>(postfixLength), 0, len);
    if (a > b) std::swap(a, b);
    return text.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
}

// The result borrows the string's characters, so it is valid only while that string lives
// unchanged.
std::optional<std::string_view> view(const std::optional<std::string>& s) {
    if (!s) return std::nullopt;
    return std::string_view(*s);
}
}  // namespace

void (*FlxAnimationController::logWarning)(std::string_view) = &engineWarning;

FlxAnimationController::FlxAnimationController(IFlxAnimationTarget* sprite)
    : _sprite(sprite), _animations(std::make_unique<AnimationMap>()) {}

FlxAnimationController::~FlxAnimationController() = default;

FlxFramesCollection* FlxAnimationController::collection() const {
    return _sprite ? _sprite->get_frames() : nullptr;
}

// --- properties ---------------------------------------------------------

FlxAnimation* FlxAnimationController::set_curAnim(FlxAnimation* value) {
    // The reference is taken before anything is stopped or played, so the new animation outlives
    // whatever happens in between. Setting the animation that is already current does not restart
    // it, and setting null stops an owned one and leaves none.
    Ref<FlxAnimation> next(value);
    if (value != _curAnim.get()) {
        if (owns(this, _curAnim.get())) _curAnim->stop();
        // Played before it becomes current: its start frame does not reach
        // the sprite.
        if (owns(this, next.get())) next->play();
    }
    _curAnim = next;
    return value;
}

std::optional<std::string_view> FlxAnimationController::get_name() const {
    // There is no name when nothing is current, and also when the current animation has lost its
    // name through destroy.
    return _curAnim ? view(_curAnim->name) : std::nullopt;
}

std::string_view FlxAnimationController::set_name(std::string_view value) {
    play(value);
    return value;
}

std::optional<std::string_view> FlxAnimationController::get_frameName() const {
    const FlxFrame* frame = _sprite ? _sprite->get_frame() : nullptr;
    return frame ? view(frame->name) : std::nullopt;
}

std::string_view FlxAnimationController::set_frameName(std::string_view value) {
    FlxFramesCollection* frames = collection();
    if (!frames) return value;
    auto it = frames->framesHash.find(value);
    // An unknown frame name leaves both the current animation and the shown frame as they were.
    if (it == frames->framesHash.end()) return value;
    const FlxFrame* frame = it->second.get();
    if (owns(this, _curAnim.get())) _curAnim->stop();
    // Cleared before the frame is set, so the callback receives no animation name and later
    // updates do not move the sprite off the chosen frame.
    _curAnim = nullptr;
    set_frameIndex(getFrameIndex(frame));
    return value;
}

bool FlxAnimationController::get_paused() const { return _curAnim ? _curAnim->paused : false; }

bool FlxAnimationController::set_paused(bool value) {
    if (owns(this, _curAnim.get())) {
        if (value)
            _curAnim->pause();
        else
            _curAnim->resume();
    }
    return value;
}

// With nothing current the controller counts as finished but not as paused. A borrowed animation
// reports its own state here, even though the setters leave it alone.
bool FlxAnimationController::get_finished() const { return _curAnim ? _curAnim->finished : true; }

bool FlxAnimationController::set_finished(bool value) {
    // Only true has an effect; false does not restart a finished animation.
    if (value) finish();
    return value;
}

int FlxAnimationController::get_frames() const { return _sprite ? _sprite->get_numFrames() : 0; }

int FlxAnimationController::set_frameIndex(int value) {
    FlxFramesCollection* frames = collection();
    const int numFrames = _sprite ? _sprite->get_numFrames() : 0;
    // Without frames nothing changes and no callback fires; the old index is returned.
    if (!frames || numFrames <= 0) return frameIndex;

    // With 8 frames, 10 wraps to 2, while -1 stays -1 and is stored as such with a null frame
    // passed to the sprite.
    value %= numFrames;  // keeps the sign: a negative index names no frame
    FlxFrame* frame = value >= 0 && value < frames->get_numFrames()
                          ? frames->frames[static_cast<std::size_t>(value)].get()
                          : nullptr;
    // The sprite and frameIndex are both updated before the callback runs, so the callback sees
    // the new state. If it picks another frame itself, the index returned below is that later one.
    _sprite->set_frame(frame);
    frameIndex = value;
    fireCallback();
    return frameIndex;
}

// --- definitions --------------------------------------------------------

void FlxAnimationController::store(std::string_view name, FrameList frames, double frameRate, bool looped,
                                   bool flipX, bool flipY) {
    // An empty list also leaves an animation already stored under this name in place.
    if (!frames || frames->empty()) return;
    if (!_animations) _animations = std::make_unique<AnimationMap>();
    Ref<FlxAnimation> anim = make<FlxAnimation>(this, std::string(name), std::move(frames), frameRate, looped,
                                                flipX, flipY);
    // If the replaced animation is current, _curAnim still holds it and it keeps running until
    // something else is played, stopped or set.
    auto it = _animations->find(name);
    if (it != _animations->end())
        it->second = std::move(anim);  // the replaced one is not destroyed
    else
        _animations->emplace(std::string(name), std::move(anim));
}

void FlxAnimationController::add(std::string_view name, const FrameList& frames, double frameRate, bool looped,
                                 bool flipX, bool flipY) {
    if (!frames) return;
    const int numFrames = get_frames();
    // Copy on the first removal only, so the caller's array is never edited
    // and is shared as it is when every entry is valid.
    FrameList kept = frames;
    // Going backwards keeps the positions still to be visited unchanged by an erase, so i fits
    // both the original and the copy. With 4 sprite frames, {0, 5, 2, 9} loses 9, then 5, and
    // becomes {0, 2}. Negative entries pass this test.
    for (std::size_t i = frames->size(); i-- > 0;) {
        if ((*frames)[i] >= numFrames) {
            if (kept == frames) kept = std::make_shared<std::vector<int>>(*frames);
            kept->erase(kept->begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    store(name, std::move(kept), frameRate, looped, flipX, flipY);
}

void FlxAnimationController::add(std::string_view name, std::vector<int> frames, double frameRate, bool looped,
                                 bool flipX, bool flipY) {
    add(name, std::make_shared<std::vector<int>>(std::move(frames)), frameRate, looped, flipX, flipY);
}

void FlxAnimationController::addByNames(std::string_view name, const std::vector<std::string>& frameNames,
                                        int frameRate, bool looped, bool flipX, bool flipY) {
    if (!collection()) return;
    auto list = std::make_shared<std::vector<int>>();
    byNamesHelper(*list, frameNames);
    // Names that match nothing are skipped, so the list may be empty here; store then keeps the
    // earlier definition.
    store(name, std::move(list), frameRate, looped, flipX, flipY);
}

void FlxAnimationController::addByIndices(std::string_view name, std::string_view prefix,
                                          const std::vector<int>& indices, std::string_view postfix, int frameRate,
                                          bool looped, bool flipX, bool flipY) {
    if (!collection()) return;
    auto list = std::make_shared<std::vector<int>>();
    byIndicesHelper(*list, prefix, indices, postfix);
    store(name, std::move(list), frameRate, looped, flipX, flipY);
}

void FlxAnimationController::addByStringIndices(std::string_view name, std::string_view prefix,
                                                const std::vector<std::string>& indices, std::string_view postfix,
                                                int frameRate, bool looped, bool flipX, bool flipY) {
    if (!collection()) return;
    auto list = std::make_shared<std::vector<int>>();
    byStringIndicesHelper(*list, prefix, indices, postfix);
    store(name, std::move(list), frameRate, looped, flipX, flipY);
}

void FlxAnimationController::addByPrefix(std::string_view name, std::string_view prefix, int frameRate,
                                         bool looped, bool flipX, bool flipY) {
    if (!collection()) return;
    std::vector<FlxFrame*> animFrames;
    findByPrefix(animFrames, prefix);
    // The helper takes its postfix from the first match, so there must be one.
    if (animFrames.empty()) return;
    auto list = std::make_shared<std::vector<int>>();
    byPrefixHelper(*list, animFrames, prefix);
    store(name, std::move(list), frameRate, looped, flipX, flipY);
}

// --- extensions ---------------------------------------------------------

void FlxAnimationController::append(std::string_view name, const std::vector<int>& frames) {
    // Frames are added to the stored array in place. If add kept the caller's own array, that
    // array grows too. An animation that is playing picks up the new length without being
    // restarted.
    FlxAnimation* anim = getByName(name);
    if (!anim || !anim->frames) return;
    const int numFrames = get_frames();
    for (int f : frames)
        if (f < numFrames) anim->frames->push_back(f);
}

void FlxAnimationController::appendByNames(std::string_view name, const std::vector<std::string>& frameNames) {
    FlxAnimation* anim = getByName(name);
    if (!anim || !anim->frames || !collection()) return;
    byNamesHelper(*anim->frames, frameNames);
}

void FlxAnimationController::appendByIndices(std::string_view name, std::string_view prefix,
                                             const std::vector<int>& indices, std::string_view postfix) {
    FlxAnimation* anim = getByName(name);
    if (!anim || !anim->frames || !collection()) return;
    byIndicesHelper(*anim->frames, prefix, indices, postfix);
}

void FlxAnimationController::appendByStringIndices(std::string_view name, std::string_view prefix,
                                                   const std::vector<std::string>& indices,
                                                   std::string_view postfix) {
    FlxAnimation* anim = getByName(name);
    if (!anim || !anim->frames || !collection()) return;
    byStringIndicesHelper(*anim->frames, prefix, indices, postfix);
}

void FlxAnimationController::appendByPrefix(std::string_view name, std::string_view prefix) {
    FlxAnimation* anim = getByName(name);
    if (!anim || !anim->frames || !collection()) return;
    std::vector<FlxFrame*> animFrames;
    findByPrefix(animFrames, prefix);
    // The new frames are sorted among themselves and go after the existing ones; the list as a
    // whole is not sorted again.
    if (!animFrames.empty()) byPrefixHelper(*anim->frames, animFrames, prefix);
}

// --- frame lookups ------------------------------------------------------

void FlxAnimationController::findByPrefix(std::vector<FlxFrame*>& animFrames, std::string_view prefix) const {
    // Matches are appended in collection order without clearing animFrames. An empty prefix
    // matches every named frame. The pointers are borrowed from the collection and must not
    // outlive its frames.
    const FlxFramesCollection* frames = collection();
    if (!frames) return;
    for (const Ref<FlxFrame>& frame : frames->frames)
        if (frame && frame->name && std::string_view(*frame->name).starts_with(prefix))
            animFrames.push_back(frame.get());
}

int FlxAnimationController::findSpriteFrame(std::string_view prefix, int index, std::string_view postfix) const {
    const FlxFramesCollection* frames = collection();
    if (!frames) return -1;
    // The sprite's count and the collection's count are read separately; the smaller one keeps the
    // result valid for both.
    const int count = std::min(get_frames(), frames->get_numFrames());
    for (int i = 0; i < count; ++i) {
        const FlxFrame* frame = frames->frames[static_cast<std::size_t>(i)].get();
        if (!frame || !frame->name) continue;
        const std::string_view name(*frame->name);
        if (!name.starts_with(prefix) || !name.ends_with(postfix)) continue;
        // The text between prefix and postfix is compared as a number, not as text: for
        // "run12.png" with "run" and ".png" it is "12", which matches index 12. The first match in
        // collection order wins.
        if (readInteger(middlePart(name, prefix.size(), postfix.size())) == index) return i;
    }
    return -1;
}

void FlxAnimationController::byNamesHelper(std::vector<int>& addTo, const std::vector<std::string>& frameNames) const {
    const FlxFramesCollection* frames = collection();
    if (!frames) return;
    // The result follows the order of the names given, and a repeated name adds its frame again,
    // which holds that frame longer in playback. Unknown names are dropped, so the result can be
    // shorter than the input.
    for (const std::string& name : frameNames) {
        auto it = frames->framesHash.find(name);
        if (it == frames->framesHash.end()) continue;
        const int index = getFrameIndex(it->second.get());
        if (index >= 0) addTo.push_back(index);
    }
}

void FlxAnimationController::byIndicesHelper(std::vector<int>& addTo, std::string_view prefix,
                                             const std::vector<int>& indices, std::string_view postfix) const {
    // Each index is a number within a frame name, not a position, and each one scans the
    // collection from its start. Numbers without a matching frame are dropped.
    for (int i : indices) {
        const int index = findSpriteFrame(prefix, i, postfix);
        if (index != -1) addTo.push_back(index);
    }
}

void FlxAnimationController::byStringIndicesHelper(std::vector<int>& addTo, std::string_view prefix,
                                                   const std::vector<std::string>& indices,
                                                   std::string_view postfix) const {
    const FlxFramesCollection* frames = collection();
    if (!frames) return;
    std::string key;
    for (const std::string& s : indices) {
        // The pieces must spell the full frame name: "run", "03" and ".png" look up "run03.png",
        // and "3" would not find it. The one string is reused so its buffer can serve every
        // lookup.
        key.assign(prefix).append(s).append(postfix);
        auto it = frames->framesHash.find(key);
        if (it == frames->framesHash.end()) continue;
        const int index = getFrameIndex(it->second.get());
        if (index >= 0) addTo.push_back(index);
    }
}

void FlxAnimationController::byPrefixHelper(std::vector<int>& addTo, std::vector<FlxFrame*>& animFrames,
                                            std::string_view prefix) const {
    if (animFrames.empty()) return;
    // The first frame's postfix (from the first "." after the prefix) is
    // applied to every frame.
    std::size_t postfixLength = 0;
    if (animFrames.front() && animFrames.front()->name) {
        const std::string& first = *animFrames.front()->name;
        // The search starts after the prefix, so dots inside the prefix do not count. For prefix
        // "run" and "run01.png" the dot is at 5 of 9 characters, giving a postfix length of 4.
        // Without a dot the length stays 0.
        const std::size_t dot = first.find('.', prefix.size());
        if (dot != std::string::npos) postfixLength = first.size() - dot;
    }
    // sortByName takes int lengths, so both are capped at the largest int before narrowing.
    const int prefixLength = static_cast<int>(std::min<std::size_t>(prefix.size(), 2147483647u));
    const int postLength = static_cast<int>(std::min<std::size_t>(postfixLength, 2147483647u));
    // The caller's vector itself is reordered. The stable sort keeps frames that compare equal in
    // the order they came in, which is collection order when findByPrefix filled the vector.
    std::stable_sort(animFrames.begin(), animFrames.end(), [&](const FlxFrame* a, const FlxFrame* b) {
        return FlxFrame::sortByName(a, b, prefixLength, postLength) < 0;
    });

    // One pass over the collection finds every index, so a long prefix list
    // does not cost a scan per frame.
    const FlxFramesCollection* frames = collection();
    if (!frames) return;
    std::unordered_map<const FlxFrame*, int> positions;
    positions.reserve(animFrames.size());
    // The value -1 marks a frame not yet located, and emplace ignores a frame listed twice.
    for (const FlxFrame* f : animFrames) positions.emplace(f, -1);
    for (int i = 0; i < frames->get_numFrames(); ++i) {
        auto it = positions.find(frames->frames[static_cast<std::size_t>(i)].get());
        // Only the first position is kept when the collection holds the same frame more than once.
        if (it != positions.end() && it->second < 0) it->second = i;
    }
    // Indices go out in sorted order, not in the order the pass found them.
    for (const FlxFrame* f : animFrames) addTo.push_back(positions[f]);
}

int FlxAnimationController::getFrameIndex(const FlxFrame* frame) const {
    const FlxFramesCollection* frames = collection();
    // Without a collection the answer is -1, which the name lookups above filter out before adding
    // to a list.
    return frames ? frames->getFrameIndex(frame) : -1;
}

// The pointer is borrowed from the map. Take a Ref to keep the animation across a replacement or
// removal under this name.
FlxAnimation* FlxAnimationController::getByName(std::string_view name) const {
    if (!_animations) return nullptr;
    auto it = _animations->find(name);
    return it != _animations->end() ? it->second.get() : nullptr;
}

// --- playing ------------------------------------------------------------

void FlxAnimationController::play(std::optional<std::string_view> animName, bool force, bool backward,
                                  int startFrame) {
    // The sprite keeps showing its last frame, since no new frame index is set here.
    if (!animName) {
        if (owns(this, _curAnim.get())) _curAnim->stop();
        _curAnim = nullptr;
        return;
    }
    if (!_animations) return;
    auto it = _animations->find(*animName);
    if (it == _animations->end()) return;
    // Held here: a callback fired by play may replace or remove it.
    Ref<FlxAnimation> anim = it->second;

    bool oldFlipX = false;
    bool oldFlipY = false;
    // The old flips stay false when nothing was current or the same name is played again. Going
    // from one animation with flipX to another with flipX therefore compares equal, while
    // replaying a flipped one by name marks the sprite dirty again.
    if (_curAnim && (!_curAnim->name || *_curAnim->name != *animName)) {
        oldFlipX = _curAnim->flipX;
        oldFlipY = _curAnim->flipY;
        if (owns(this, _curAnim.get())) _curAnim->stop();
    }
    // Made current before it plays, so a callback fired for its start frame reports this
    // animation's name and position.
    _curAnim = anim;
    anim->play(force, backward, startFrame);
    // The sprite pointer is tested after play because a callback may have destroyed this
    // controller's state and cleared it.
    if ((anim->flipX != oldFlipX || anim->flipY != oldFlipY) && _sprite) _sprite->set_dirty(true);
}

// The operations on the current animation leave a borrowed one alone: it
// runs as its own controller drives it.
void FlxAnimationController::pause() {
    // Pausing, like resuming and stopping, only sets flags and fires no callback, so no extra
    // reference is held.
    if (owns(this, _curAnim.get())) _curAnim->pause();
}

void FlxAnimationController::resume() {
    if (owns(this, _curAnim.get())) _curAnim->resume();
}

void FlxAnimationController::stop() {
    if (owns(this, _curAnim.get())) _curAnim->stop();
}

void FlxAnimationController::finish() {
    if (!owns(this, _curAnim.get())) return;
    // Moving to the last frame can fire callbacks that clear _curAnim, so this reference keeps the
    // animation alive until its method returns. reset and reverse do the same.
    Ref<FlxAnimation> anim = _curAnim;
    anim->finish();
}

void FlxAnimationController::reset() {
    if (!owns(this, _curAnim.get())) return;
    Ref<FlxAnimation> anim = _curAnim;
    anim->reset();
}

void FlxAnimationController::reverse() {
    if (!owns(this, _curAnim.get())) return;
    Ref<FlxAnimation> anim = _curAnim;
    anim->reverse();
}

void FlxAnimationController::randomFrame() {
    // Stopped and cleared first so that update does not replace the random frame and the callback
    // gets no animation name.
    if (owns(this, _curAnim.get())) _curAnim->stop();
    _curAnim = nullptr;
    // Drawn even when there is nothing to show, so seeded runs draw alike.
    set_frameIndex(FlxG::random ? FlxG::random->int_(0, get_frames() - 1) : 0);
}

void FlxAnimationController::update(double elapsed) {
    if (_curAnim) {
        // A borrowed animation (a trail copy showing its target's) is
        // advanced by its own controller only.
        if (!owns(this, _curAnim.get())) return;
        Ref<FlxAnimation> anim = _curAnim;  // callbacks may drop it mid-update
        anim->update(elapsed);
    } else if (_prerotated) {
        // Reached only when no animation is current, so a playing animation takes precedence over
        // the rotation. Without a sprite the angle is 0.
        Ref<FlxPrerotatedAnimation> pre = _prerotated;
        pre->set_angle(_sprite ? _sprite->get_angle() : 0.0);
    }
}

void FlxAnimationController::fireCallback() {
    // An animation with frames {4, 5, 6} at position 1 reports its name, 1 and 5. With nothing
    // current there is no name, and both numbers are the frame index.
    if (!callback) return;
    std::optional<std::string_view> name;
    int frameNumber = frameIndex;
    if (_curAnim) {
        name = view(_curAnim->name);
        frameNumber = _curAnim->curFrame;
    }
    callback(name, frameNumber, frameIndex);
}

void FlxAnimationController::fireFinishCallback(std::string_view name) {
    if (finishCallback) finishCallback(name);
}

// --- life cycle ---------------------------------------------------------

void FlxAnimationController::remove(std::string_view name) {
    if (!_animations) return;
    auto it = _animations->find(name);
    if (it == _animations->end()) return;
    // Moved out and erased before it is destroyed, so the map never offers a destroyed animation.
    // The name is not read after the lookup, so it may be a view of the animation's own name,
    // which destroy resets.
    Ref<FlxAnimation> anim = std::move(it->second);
    _animations->erase(it);
    if (_curAnim == anim) _curAnim = nullptr;
    anim->destroy();
}

void FlxAnimationController::clearAnimations() {
    _curAnim = nullptr;
    // An empty map is kept: sprites that never had animations (or are given
    // new frames again and again) then clear theirs without allocating.
    if (_animations && _animations->empty()) return;
    // The new map is in place before any old animation is destroyed, so a lookup made meanwhile
    // finds nothing instead of a half-cleared entry. When the map was null, this only supplies an
    // empty one.
    std::unique_ptr<AnimationMap> old = std::move(_animations);
    _animations = std::make_unique<AnimationMap>();
    if (old)
        for (auto& entry : *old)
            if (entry.second) entry.second->destroy();
}

void FlxAnimationController::clearPrerotated() {
    // Destroyed explicitly because dropping the reference alone would not end it while something
    // else still holds one.
    if (_prerotated) _prerotated->destroy();
    _prerotated = nullptr;
}

void FlxAnimationController::destroyAnimations() {
    clearAnimations();
    clearPrerotated();
}

void FlxAnimationController::destroy() {
    // The map goes for good, so no empty one is made in its place (a note
    // destroyed in play would otherwise allocate one).
    std::unique_ptr<AnimationMap> old = std::move(_animations);
    // With the map and the current animation gone first, nothing can be looked up or advanced
    // while the old entries are destroyed. Afterwards play and set_frameIndex return early, and a
    // second destroy finds nothing left to do.
    _curAnim = nullptr;
    if (old)
        for (auto& entry : *old)
            if (entry.second) entry.second->destroy();
    clearPrerotated();
    callback = nullptr;
    _sprite = nullptr;
}

FlxAnimationController* FlxAnimationController::copyFrom(FlxAnimationController* controller) {
    if (!controller) return this;
    destroyAnimations();
    if (controller != this && controller->_animations) {
        // Going through add makes this controller the parent of each copy and checks the frames
        // against its own sprite: a smaller sheet drops the indices it lacks, and otherwise the
        // array is shared with the source.
        for (const auto& [name, anim] : *controller->_animations)
            if (anim) add(name, anim->frames, anim->frameRate, anim->looped, anim->flipX, anim->flipY);
    }
    if (controller->_prerotated) createPrerotated();
    if (controller->_curAnim && controller->_curAnim->name) play(std::string_view(*controller->_curAnim->name));
    // Set after play, which starts the animation from its beginning, so the sprite ends up showing
    // the source's current frame. The playback position itself is not copied.
    set_frameIndex(controller->frameIndex);
    return this;
}

void FlxAnimationController::createPrerotated(FlxAnimationController* controller) {
    destroyAnimations();
    if (!controller) controller = this;
    // The baked step comes from the given controller's sprite, while the starting angle below
    // comes from this controller's own. By default both are the same sprite.
    const double baked = controller->_sprite ? controller->_sprite->get_bakedRotationAngle() : 0.0;
    _prerotated = make<FlxPrerotatedAnimation>(controller, baked);
    _prerotated->set_angle(_sprite ? _sprite->get_angle() : 0.0);
}

void FlxAnimationController::warnNaNAngle() {
    if (_warnedNaNAngle) return;
    // Set before logging and not cleared again, not even by destroy, so repeated bad angles do not
    // flood the log.
    _warnedNaNAngle = true;
    logWarning("angle must not be NaN");
}

}  // namespace flx
