#pragma once
// String-typed display-list events. One event object may be reused for many
// dispatches (the frame loop does so to stay allocation-free): every dispatch
// starts with the propagation and default-prevented flags clear.
#include <cstdint>
#include <string>

namespace platform {

class EventDispatcher;

class Event {
public:
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* FULLSCREEN = "fullScreen";
    // Loading: a preloader screen gets "progress" per library and a
    // cancelable "complete" at the end; it answers with "unload" once done.
    static constexpr const char* PROGRESS = "progress";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* UNLOAD = "unload";

    explicit Event(std::string type_, bool bubbles_ = false, bool cancelable_ = false)
        : type(std::move(type_)), bubbles(bubbles_), cancelable(cancelable_) {}
    virtual ~Event() = default;

    std::string type;
    // Recorded for listeners; dispatchEvent delivers to the target only,
    // DisplayObject::dispatchBubbling (the stage's mouse events) up the tree.
    bool bubbles = false;
    // Whether preventDefault can cancel the dispatcher's default action.
    bool cancelable = false;
    // The object the event was dispatched on, and the one whose listener
    // runs now (an ancestor of the target while the event bubbles).
    EventDispatcher* target = nullptr;
    EventDispatcher* currentTarget = nullptr;

    // The listeners after the current one are skipped. Every dispatch starts
    // with both flags clear, since one event object may be dispatched again.
    void stopImmediatePropagation() {
        _stopImmediate = true;
        _stopped = true;
    }
    // A bubbling event goes no further up than the current object.
    void stopPropagation() { _stopped = true; }
    bool isImmediatePropagationStopped() const { return _stopImmediate; }
    bool isPropagationStopped() const { return _stopped; }

    // Cancels the default action of a cancelable event (dispatchEvent then
    // answers false); does nothing to an event that is not cancelable.
    void preventDefault() {
        if (cancelable) _defaultPrevented = true;
    }
    bool isDefaultPrevented() const { return _defaultPrevented; }

private:
    friend class EventDispatcher;
    bool _stopImmediate = false;
    bool _stopped = false;
    bool _defaultPrevented = false;
};

// "progress" while something loads: bytes so far and of the whole load.
class ProgressEvent : public Event {
public:
    explicit ProgressEvent(std::string type_, bool bubbles_ = false, bool cancelable_ = false,
                           double bytesLoaded_ = 0, double bytesTotal_ = 0)
        : Event(std::move(type_), bubbles_, cancelable_), bytesLoaded(bytesLoaded_), bytesTotal(bytesTotal_) {}

    double bytesLoaded = 0;
    double bytesTotal = 0;
};

// "keyDown" / "keyUp". keyCode uses the classic display-list codes
// (letters 65-90, digits 48-57, arrows 37-40, F1-F12 112-123, ...).
class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    explicit KeyboardEvent(std::string type_, std::uint32_t keyCode_ = 0, std::uint32_t charCode_ = 0)
        : Event(std::move(type_)), keyCode(keyCode_), charCode(charCode_) {}

    std::uint32_t keyCode = 0;
    // The character the key produces (0 when none).
    std::uint32_t charCode = 0;
    // 0 standard, 1 left, 2 right, 3 numeric pad.
    int keyLocation = 0;
    bool shiftKey = false;
    bool ctrlKey = false;
    bool altKey = false;
    // "keyDown" sent again by the window's auto-repeat while the key stays
    // held. The key manager ignores these; text input may use them.
    bool repeat = false;
    // The character the press typed, shifted and as the keyboard layout
    // makes it (a code point; 0 for keys that type nothing, such as
    // Backspace, Delete, the arrows, Home, End and Enter). `charCode` stays
    // the unshifted character the key manager reads.
    std::uint32_t typedChar = 0;
    // A further character of one typing report (an input method may type
    // several at once) or one typed without a key of its own: no key went
    // down for it, so the key manager ignores it, as it ignores repeats.
    bool typedOnly = false;
};

// "mouseDown" / "mouseUp" / "mouseMove" / "mouseWheel", in stage
// coordinates. The stage sends them at the topmost object under the pointer
// (Stage::dispatchMouseEvent), bubbling up to itself, and "mouseOver" /
// "mouseOut" to each object the pointer enters or leaves.
class MouseEvent : public Event {
public:
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
    // A press and release on the same spot; only simulated input sends it.
    static constexpr const char* CLICK = "click";
    // Other buttons than the left one.
    static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
    static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
    static constexpr const char* MIDDLE_MOUSE_DOWN = "middleMouseDown";
    static constexpr const char* MIDDLE_MOUSE_UP = "middleMouseUp";
    // The pointer left the window.
    static constexpr const char* MOUSE_LEAVE = "mouseLeave";

    explicit MouseEvent(std::string type_) : Event(std::move(type_)) {}

    double stageX = 0;
    double stageY = 0;
    // Wheel steps (positive away from the user).
    int delta = 0;
    bool buttonDown = false;
    // Modifier keys held when the event was made.
    bool ctrlKey = false;
    bool altKey = false;
    bool shiftKey = false;
};

// "touchBegin" / "touchMove" / "touchEnd" of one finger, in stage
// coordinates. touchPointID names the finger from its begin to its end.
class TouchEvent : public Event {
public:
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_END = "touchEnd";

    explicit TouchEvent(std::string type_) : Event(std::move(type_)) {}

    double stageX = 0;
    double stageY = 0;
    int touchPointID = 0;
};

}  // namespace platform
