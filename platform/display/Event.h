#pragma once
// String-typed display-list events. One event object may be reused for many
// dispatches (the frame loop does so to stay allocation-free).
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

    explicit Event(std::string type_) : type(std::move(type_)) {}
    virtual ~Event() = default;

    std::string type;
    // The object the event was dispatched on, and the one whose listener
    // runs now (the same here: events do not bubble).
    EventDispatcher* target = nullptr;
    EventDispatcher* currentTarget = nullptr;

    // The listeners after the current one are skipped. Every dispatch starts
    // with both flags clear, since one event object may be dispatched again.
    void stopImmediatePropagation() {
        _stopImmediate = true;
        _stopped = true;
    }
    // Events do not bubble, so this only marks the event.
    void stopPropagation() { _stopped = true; }
    bool isImmediatePropagationStopped() const { return _stopImmediate; }
    bool isPropagationStopped() const { return _stopped; }

private:
    friend class EventDispatcher;
    bool _stopImmediate = false;
    bool _stopped = false;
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
};

// "mouseDown" / "mouseUp" / "mouseMove" / "mouseWheel", in stage
// coordinates.
class MouseEvent : public Event {
public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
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
};

}  // namespace platform
