#pragma once
// Base of the frame animations: knows its controller, its name and the frame
// index it currently shows. An animation never touches the sprite: a frame
// change goes to the controller's frameIndex setter, and only while this
// animation is the controller's current one.
//
// Ownership: the controller owns its animations (by Ref) and destroys them;
// `parent` is a raw back-pointer, cleared by destroy.
//
// Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxAnimationController;

class FlxBaseAnimation : public RefCounted, public IFlxDestroyable {
public:
    FlxAnimationController* parent = nullptr;
    std::optional<std::string> name;  // none after destroy
    int curIndex = 0;                 // write through set_curIndex

    FlxBaseAnimation(FlxAnimationController* parent, std::string name);
    ~FlxBaseAnimation() override = default;
    FlxBaseAnimation(const FlxBaseAnimation&) = delete;
    FlxBaseAnimation& operator=(const FlxBaseAnimation&) = delete;

    virtual int set_curIndex(int value);
    void destroy() override;
    virtual void update(double elapsed);
    // The base has nothing to copy and returns null.
    virtual Ref<FlxBaseAnimation> clone(FlxAnimationController* parent);

    // The name as callbacks receive it: empty once destroyed.
    std::string_view nameView() const { return name ? std::string_view(*name) : std::string_view(); }
};

}  // namespace flx
