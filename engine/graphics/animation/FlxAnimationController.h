#pragma once
// A sprite's animations by name, and the one path by which a frame choice
// reaches the sprite: every frame change goes through set_frameIndex, which
// shows the frame and fires `callback`. Animations are defined once after a
// sheet is loaded (from indices, frame names or name prefixes), then played
// by name; update advances the current one, or turns the prerotated
// animation to the sprite's angle.
//
// Ownership: the controller owns its animations and the prerotated one and
// destroys them; `_sprite` is a raw back-pointer to the owner, cleared by
// destroy. Frame-index arrays are shared: `add` keeps the caller's array
// itself when nothing had to be filtered out of it.
//
// Per frame: update, play(name) of a defined name and set_frameIndex
// allocate nothing (names are looked up as string_view).
//
// Main thread only. Callbacks run inside the call that changed the frame and
// may call back into the controller. The name they receive is a view of the
// animation's own name: copy it to keep it past that animation's removal.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxPrerotatedAnimation.h"
#include "engine/graphics/animation/IFlxAnimationTarget.h"
#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxFrame;

class FlxAnimationController : public RefCounted, public IFlxDestroyable {
public:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using AnimationMap = std::unordered_map<std::string, Ref<FlxAnimation>, NameHash, std::equal_to<>>;
    using FrameList = FlxAnimation::FrameList;
    // (current animation's name or none, its curFrame or the frame index, frame index)
    using FrameCallback = std::function<void(std::optional<std::string_view> name, int frameNumber, int frameIndex)>;
    using FinishCallback = std::function<void(std::string_view name)>;

    // Where warnings go; the default writes to the engine log. Tests replace it.
    static void (*logWarning)(std::string_view message);

    int frameIndex = -1;  // write through set_frameIndex
    FrameCallback callback;
    FinishCallback finishCallback;

    IFlxAnimationTarget* _sprite = nullptr;
    Ref<FlxAnimation> _curAnim;
    // Null only while a caller holds the map aside (the sprite's setFrames
    // keeps its animations so): then clearAnimations destroys nothing.
    std::unique_ptr<AnimationMap> _animations;
    Ref<FlxPrerotatedAnimation> _prerotated;

    explicit FlxAnimationController(IFlxAnimationTarget* sprite);
    ~FlxAnimationController() override;
    FlxAnimationController(const FlxAnimationController&) = delete;
    FlxAnimationController& operator=(const FlxAnimationController&) = delete;

    // Properties.
    FlxAnimation* get_curAnim() const { return _curAnim.get(); }
    FlxAnimation* set_curAnim(FlxAnimation* value);
    std::optional<std::string_view> get_name() const;
    // Plays that animation with the defaults.
    std::string_view set_name(std::string_view value);
    std::optional<std::string_view> get_frameName() const;
    std::string_view set_frameName(std::string_view value);
    bool get_paused() const;
    bool set_paused(bool value);
    bool get_finished() const;
    bool set_finished(bool value);
    // The sprite's number of frames.
    int get_frames() const;
    int set_frameIndex(int value);

    // Definitions: each stores a new animation under `name`, replacing (not
    // destroying) one stored there; nothing is stored for an empty frame list.
    // Frames at or past the sprite's numFrames are left out without touching
    // the caller's array.
    void add(std::string_view name, const FrameList& frames, double frameRate = 30, bool looped = true,
             bool flipX = false, bool flipY = false);
    void add(std::string_view name, std::vector<int> frames, double frameRate = 30, bool looped = true,
             bool flipX = false, bool flipY = false);
    void addByNames(std::string_view name, const std::vector<std::string>& frameNames, int frameRate = 30,
                    bool looped = true, bool flipX = false, bool flipY = false);
    void addByIndices(std::string_view name, std::string_view prefix, const std::vector<int>& indices,
                      std::string_view postfix, int frameRate = 30, bool looped = true, bool flipX = false,
                      bool flipY = false);
    void addByStringIndices(std::string_view name, std::string_view prefix, const std::vector<std::string>& indices,
                            std::string_view postfix, int frameRate = 30, bool looped = true, bool flipX = false,
                            bool flipY = false);
    void addByPrefix(std::string_view name, std::string_view prefix, int frameRate = 30, bool looped = true,
                     bool flipX = false, bool flipY = false);

    // Extensions of the animation stored under `name` (nothing without one).
    void append(std::string_view name, const std::vector<int>& frames);
    void appendByNames(std::string_view name, const std::vector<std::string>& frameNames);
    void appendByIndices(std::string_view name, std::string_view prefix, const std::vector<int>& indices,
                         std::string_view postfix);
    void appendByStringIndices(std::string_view name, std::string_view prefix,
                               const std::vector<std::string>& indices, std::string_view postfix);
    void appendByPrefix(std::string_view name, std::string_view prefix);

    // Frame lookups over the sprite's frame collection.
    void findByPrefix(std::vector<FlxFrame*>& animFrames, std::string_view prefix) const;
    int findSpriteFrame(std::string_view prefix, int index, std::string_view postfix) const;
    void byNamesHelper(std::vector<int>& addTo, const std::vector<std::string>& frameNames) const;
    void byIndicesHelper(std::vector<int>& addTo, std::string_view prefix, const std::vector<int>& indices,
                         std::string_view postfix) const;
    void byStringIndicesHelper(std::vector<int>& addTo, std::string_view prefix,
                               const std::vector<std::string>& indices, std::string_view postfix) const;
    void byPrefixHelper(std::vector<int>& addTo, std::vector<FlxFrame*>& animFrames, std::string_view prefix) const;
    int getFrameIndex(const FlxFrame* frame) const;
    FlxAnimation* getByName(std::string_view name) const;

    // Playing. No name (std::nullopt) stops the current animation; a name
    // that is not defined changes nothing.
    void play(std::optional<std::string_view> animName, bool force = false, bool backward = false,
              int startFrame = 0);
    void pause();
    void resume();
    void stop();
    void finish();
    void reset();
    void reverse();
    void randomFrame();
    void update(double elapsed);
    void fireCallback();
    void fireFinishCallback(std::string_view name);

    // Life cycle.
    void remove(std::string_view name);
    void clearAnimations();
    void clearPrerotated();
    void destroyAnimations();
    void destroy() override;
    FlxAnimationController* copyFrom(FlxAnimationController* controller);
    // Throws FlxException("Mod by 0 Error.") when the sprite's baked step
    // gives no rotation frames.
    void createPrerotated(FlxAnimationController* controller = nullptr);

    // Logs the refused NaN angle once for this controller's sprite.
    void warnNaNAngle();

private:
    FlxFramesCollection* collection() const;
    void store(std::string_view name, FrameList frames, double frameRate, bool looped, bool flipX, bool flipY);
    bool _warnedNaNAngle = false;
};

}  // namespace flx
