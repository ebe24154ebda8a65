/*
 * Turns window events into the events the stage dispatches, and maps SDL key codes to numeric key
 * and character codes. dispatchInputToStage picks the event class by kind, copies the fields over
 * and dispatches before it returns; typed text takes a detour through a joiner whose key events
 * come back into the same function. The two mapping functions hold no state and answer 0 for a key
 * they do not know.
 */
#include "platform/WindowEvent.h"

#include <SDL.h>

#include <cstring>
#include <string_view>

#include "platform/Utf8.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

namespace platform {

// Stops at 32 code points, the size of `out`, and returns how many were stored; malformed bytes
// come out as U+FFFD. strnlen bounds the scan by the array, so text that fills it without a
// terminating NUL is not read past its end.
int typedCodePoints(const WindowEvent& text, std::uint32_t (&out)[32]) {
    const std::string_view bytes(text.text, strnlen(text.text, sizeof text.text));
    int n = 0;
    for (std::size_t i = 0; i < bytes.size() && n < 32;) {
        std::uint32_t cp = 0;
        i += decodeUtf8(bytes, i, cp);
        out[n++] = cp;
    }
    return n;
}

// The result tells whether the kind was handled here, not whether a listener reacted.
bool dispatchInputToStage(Stage& stage, const WindowEvent& we) {
    using K = WindowEvent::Kind;
    switch (we.kind) {
        case K::KeyDown:
        case K::KeyUp: {
            KeyboardEvent event(we.kind == K::KeyDown ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, we.keyCode,
                                we.charCode);
            event.keyLocation = we.keyLocation;
            event.shiftKey = we.shift;
            event.ctrlKey = we.ctrl;
            event.altKey = we.alt;
            event.repeat = we.repeat;
            if (we.kind == K::KeyDown) {
                event.typedChar = we.typedChar;
                event.typedOnly = we.typedOnly;
            }
            stage.dispatchEvent(event);
            return true;
        }
        case K::TextInput: {
            TypedTextJoiner joiner;
            // The joiner lives for this one report, so no earlier key press can be joined to the
            // text here.
            joiner.take(we, [&stage](const WindowEvent& key) { dispatchInputToStage(stage, key); });
            return true;
        }
        case K::MouseDown:
        case K::MouseUp:
        case K::MouseMove:
        case K::MouseWheel: {
            const char* type = MouseEvent::MOUSE_MOVE;
            // True for a press alone, so buttonDown stays false on moves and wheel turns even
            // while a button is held.
            bool down = we.kind == K::MouseDown;
            if (we.kind == K::MouseWheel) {
                type = MouseEvent::MOUSE_WHEEL;
            } else if (we.kind != K::MouseMove) {
                if (we.button == 0) type = down ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP;
                else if (we.button == 1) type = down ? MouseEvent::MIDDLE_MOUSE_DOWN : MouseEvent::MIDDLE_MOUSE_UP;
                else type = down ? MouseEvent::RIGHT_MOUSE_DOWN : MouseEvent::RIGHT_MOUSE_UP;
            }
            MouseEvent event(type);
            event.stageX = we.x;
            event.stageY = we.y;
            event.delta = we.wheel;
            event.buttonDown = down;
            stage.dispatchMouseEvent(event);
            return true;
        }
        case K::TouchBegin:
        case K::TouchMove:
        case K::TouchEnd: {
            TouchEvent event(we.kind == K::TouchBegin  ? TouchEvent::TOUCH_BEGIN
                             : we.kind == K::TouchMove ? TouchEvent::TOUCH_MOVE
                                                       : TouchEvent::TOUCH_END);
            event.stageX = we.x;
            event.stageY = we.y;
            event.touchPointID = we.touchPointID;
            stage.dispatchEvent(event);
            return true;
        }
        case K::MouseLeave: {
            // The last position stays: the pointer is simply no longer seen.
            MouseEvent event(MouseEvent::MOUSE_LEAVE);
            event.stageX = stage.mouseX();
            event.stageY = stage.mouseY();
            stage.dispatchMouseEvent(event);
            return true;
        }
        default:
            return false;
    }
}

// `location` may be null; otherwise it receives 0 for a standard key, 1 for left, 2 for right and
// 3 for the keypad. A key outside the table yields code 0 with location 0.
std::uint32_t keyCodeFromWindowKey(std::int32_t key, int* location) {
    int loc = 0;
    std::uint32_t code = 0;
    if (key >= SDLK_a && key <= SDLK_z) {
        // SDL letter codes are lower-case ASCII while the result is the upper-case one: 'c' is 99,
        // and 99 - 97 + 65 = 67.
        code = static_cast<std::uint32_t>(key - SDLK_a + 65);
    } else if (key >= SDLK_0 && key <= SDLK_9) {
        code = static_cast<std::uint32_t>(key - SDLK_0 + 48);
    } else if (key >= SDLK_F1 && key <= SDLK_F12) {
        // F1 to F12 give 112 to 123 and F13 to F15 go on with 124 to 126; SDL's own codes have a
        // gap after F12, hence two ranges.
        code = static_cast<std::uint32_t>(key - SDLK_F1 + 112);
    } else if (key >= SDLK_F13 && key <= SDLK_F15) {
        code = static_cast<std::uint32_t>(key - SDLK_F13 + 124);
    } else if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        // SDL places keypad 0 after 9, so 1 to 9 form the range (5 gives 101) and 0, which gives
        // 96, has its own case below.
        code = static_cast<std::uint32_t>(key - SDLK_KP_1 + 97);
        loc = 3;
    } else {
        switch (key) {
            case SDLK_SPACE: code = 32; break;
            case SDLK_RETURN: code = 13; break;
            case SDLK_ESCAPE: code = 27; break;
            case SDLK_BACKSPACE: code = 8; break;
            case SDLK_TAB: code = 9; break;
            case SDLK_DELETE: code = 46; break;
            case SDLK_INSERT: code = 45; break;
            case SDLK_HOME: code = 36; break;
            case SDLK_END: code = 35; break;
            case SDLK_PAGEUP: code = 33; break;
            case SDLK_PAGEDOWN: code = 34; break;
            case SDLK_LEFT: code = 37; break;
            case SDLK_UP: code = 38; break;
            case SDLK_RIGHT: code = 39; break;
            case SDLK_DOWN: code = 40; break;
            // Both shift keys share code 16, as the ctrl and alt pairs share theirs; only the
            // location tells left from right.
            case SDLK_LSHIFT: code = 16; loc = 1; break;
            case SDLK_RSHIFT: code = 16; loc = 2; break;
            case SDLK_LCTRL: code = 17; loc = 1; break;
            case SDLK_RCTRL: code = 17; loc = 2; break;
            case SDLK_LALT: code = 18; loc = 1; break;
            case SDLK_RALT: code = 18; loc = 2; break;
            case SDLK_PAUSE: code = 19; break;
            case SDLK_CAPSLOCK: code = 20; break;
            case SDLK_NUMLOCKCLEAR: code = 144; break;
            case SDLK_SCROLLLOCK: code = 145; break;
            case SDLK_PRINTSCREEN: code = 301; break;
            case SDLK_SEMICOLON: code = 186; break;
            case SDLK_EQUALS: code = 187; break;
            case SDLK_COMMA: code = 188; break;
            case SDLK_MINUS: code = 189; break;
            case SDLK_PERIOD: code = 190; break;
            case SDLK_SLASH: code = 191; break;
            case SDLK_BACKQUOTE: code = 192; break;
            case SDLK_LEFTBRACKET: code = 219; break;
            case SDLK_BACKSLASH: code = 220; break;
            case SDLK_RIGHTBRACKET: code = 221; break;
            case SDLK_QUOTE: code = 222; break;
            case SDLK_KP_0: code = 96; loc = 3; break;
            case SDLK_KP_MULTIPLY: code = 106; loc = 3; break;
            case SDLK_KP_PLUS: code = 107; loc = 3; break;
            case SDLK_KP_ENTER: code = 13; loc = 3; break;
            case SDLK_KP_MINUS: code = 109; loc = 3; break;
            case SDLK_KP_PERIOD: code = 110; loc = 3; break;
            case SDLK_KP_DIVIDE: code = 111; loc = 3; break;
            default: break;
        }
    }
    if (location) *location = loc;
    return code;
}

// Works from the key code alone, with no modifier state: SDLK_a gives 97 whether or not shift is
// held.
std::uint32_t charCodeFromWindowKey(std::int32_t key) {
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<std::uint32_t>('1' + (key - SDLK_KP_1));
    if (key == SDLK_KP_0) return '0';
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) return 13;
    if (key == SDLK_BACKSPACE || key == SDLK_TAB || key == SDLK_ESCAPE) return static_cast<std::uint32_t>(key);
    // These SDL key codes are ASCII values already; Delete, 127, falls outside and gives 0.
    if (key >= 32 && key < 127) return static_cast<std::uint32_t>(key);
    return 0;
}

}  // namespace platform
