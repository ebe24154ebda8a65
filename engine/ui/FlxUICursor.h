#pragma once
// The keyboard and gamepad focus cursor: a pointing finger that lets keys
// or a pad operate a screen of widgets. It keeps the widgets it may point
// at in one or more widget lists (each sorted visible first, then top to
// bottom, then left to right), points at one widget at a time, moves to the
// nearest widget above, below, left or right (wrapping at the ends and
// across lists when `wrap` is on), and jumps to the widget under the real
// mouse whenever the mouse moves. A click input simulates the mouse on the
// stage at the widget's centre ("mouseDown", "mouseMove", "mouseUp",
// "click"), holding the UI mouse there meanwhile, so any widget that reacts
// to the engine mouse sees a press and a release on itself. Every move,
// press and click is reported through `callback` ("cursor_jump",
// "cursor_down", "cursor_click").
//
// [SECTION] construction and bindings   [SECTION] widget lists
// [SECTION] placement                   [SECTION] navigation
// [SECTION] frame update and the simulated mouse
//
// Only widgets that implement ICursorPointable enter a list; groups are
// searched for them. The lists hold their widgets by reference, so a widget
// destroyed elsewhere stays inert memory until the lists let it go; the
// cursor never destroys a widget.
//
// Gamepad: the pad is held by reference; once it reads `connected` false
// the cursor drops it and takes up another one at its next update.
//
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/gamepad/FlxGamepad.h"
#include "engine/ui/layout/Anchor.h"
#include "engine/ui/FlxBaseMultiInput.h"
#include "engine/ui/widgets/FlxUISprite.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxCamera;
class FlxUI;
class FlxUIMouse;

// Which gamepad the cursor takes up.
struct GamepadAutoConnectPreference {
    enum class Kind { Never, FirstActive, LastActive, GamepadID };
    Kind kind = Kind::FirstActive;
    int id = 0;  // GamepadID only: the slot in the manager's active pads

    static GamepadAutoConnectPreference Never() { return {Kind::Never, 0}; }
    static GamepadAutoConnectPreference FirstActive() { return {Kind::FirstActive, 0}; }
    static GamepadAutoConnectPreference LastActive() { return {Kind::LastActive, 0}; }
    static GamepadAutoConnectPreference GamepadID(int slot) { return {Kind::GamepadID, slot}; }
};

enum class SortMethod { XY = 0, ID = 1 };

class FlxUICursor : public FlxUISprite {
public:
    using Callback = std::function<void(std::string_view, FlxSprite*)>;
    using Widgets = std::vector<Ref<FlxSprite>>;
    using Inputs = std::vector<Ref<FlxBaseMultiInput>>;

    // Key and gamepad binding flags, or-ed together for setDefaultKeys.
    static constexpr int KEYS_TAB = 1;
    static constexpr int KEYS_WASD = 0x10;
    static constexpr int KEYS_ARROWS = 0x100;
    static constexpr int KEYS_NUMPAD = 0x1000;
    static constexpr int GAMEPAD_DPAD = 0x10000;
    static constexpr int GAMEPAD_LEFT_STICK = 0x100000;
    static constexpr int GAMEPAD_RIGHT_STICK = 0x1000000;
    static constexpr int GAMEPAD_SHOULDER_BUTTONS = 1 << 28;
    static constexpr int INPUT_NONE = 0;
    static constexpr int INPUT_KEYS = 1;
    static constexpr int INPUT_GAMEPAD = 0x10;

    static inline const std::string FINGER_BIG = "flx/flx-ui/img/finger_big.png";
    static inline const std::string FINGER_SMALL = "flx/flx-ui/img/finger_small.png";

    // The box around a list's widgets (not read by the cursor) and the
    // widgets themselves, in cursor order.
    struct WidgetList {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        Widgets widgets;
    };

    // A null asset is the big finger on a screen at least 400 pixels high,
    // else the small one. Installs a UI mouse as FlxG::mouse unless one is.
    explicit FlxUICursor(Callback callback_, int inputMethod_ = INPUT_KEYS, int defaultKeys = KEYS_TAB,
                         const FlxGraphicAsset& asset = {});
    ~FlxUICursor() override;

    Callback callback;
    bool wrap = true;
    bool ignoreNextInput = false;
    GamepadAutoConnectPreference gamepadAutoConnect;
    Inputs keysUp, keysDown, keysLeft, keysRight, keysClick;
    // Right edge 2 pixels left of the widget's left edge, centred vertically.
    // A check box is placed against its box alone.
    Ref<Anchor> anchor;
    // False: no simulated mouse events (the callback still runs).
    bool dispatchEvents = true;
    // Kept for the owner; the cursor does not read it.
    int inputMethod = INPUT_KEYS;

    std::vector<std::unique_ptr<WidgetList>> _lists;
    // The current list: the widgets of the list at listIndex after every refresh.
    Widgets* _widgets = nullptr;
    // Null when the global mouse is not a UI mouse. Reach the mouse itself
    // through FlxG::mouse: this only tells whether it is ours to steer.
    FlxUIMouse* _newMouse = nullptr;
    double lastMouseX = 0;
    double lastMouseY = 0;
    bool _clickPressed = false;
    int _defaultCode = 0;
    double _clickTime = 0;

    // [SECTION] construction and bindings
    void setDefaultKeys(int flags);
    void _clearKeys();
    void _newKeys();
    static void _addToKeys(Inputs& list, const Ref<FlxBaseMultiInput>& input);
    FlxGamepad* getGamepad(bool exhaustive = true) const;
    FlxGamepad* get_gamepad() const { return _gamepad.get(); }
    FlxGamepad* set_gamepad(FlxGamepad* g);

    // [SECTION] widget lists
    void addWidget(FlxSprite* widget);
    void addWidgetList(const Widgets& list);
    void addWidgetsFromUI(FlxUI* ui);
    bool removeWidget(FlxSprite* widget, Widgets* list = nullptr);
    void clearWidgets();
    // Empties every list and leaves one empty list, as a new cursor has.
    void resetWidgetLists();
    void sortWidgets(SortMethod method, Widgets* list = nullptr);
    FlxSprite* getCurrentWidget() const;

    int get_location() const { return _location; }
    int set_location(int value);
    int get_listIndex() const { return _listIndex; }
    int set_listIndex(int value);

    bool jumpTo(FlxSprite* widget);
    bool jumpToXY(double x, double y);
    void findVisibleLocation(int start, bool forwards = true, bool wrap = true);

    // [SECTION] placement
    void _updateCursor();
    void _flipAnchor(std::string_view side, FlxObject* thing);

    // [SECTION] navigation
    void _doInput(int dx, int dy, int depth = 0);
    // Without a pointed entry (the index outside the array) Down goes to
    // the first visible entry and Up to the last.
    static int searchYIn(int direction, int index, const Widgets* widgets,
                         const std::vector<std::unique_ptr<WidgetList>>* lists, bool wrap);
    int _findNextY(int direction, int index, const Widgets* widgets, const std::vector<std::unique_ptr<WidgetList>>* lists) const;
    int _wrapY(int direction, int index, const Widgets* widgets, const std::vector<std::unique_ptr<WidgetList>>* lists) const;
    static int _wrapX(int dx, int index, int length);
    static int _sortXYVisible(const FlxSprite* a, const FlxSprite* b);
    static int _sortIDVisible(const FlxSprite* a, const FlxSprite* b);
    static int _sortXYWidgetList(const WidgetList& a, const WidgetList& b);

    // [SECTION] frame update and the simulated mouse
    void update(double elapsed) override;
    void _checkKeys();
    bool _clickKeysJustPressed() const;
    bool _clickKeysPressed() const;
    // The widget's centre in window pixels; null without a widget. A new
    // pooled point the caller puts back.
    FlxPoint* _getWidgetPoint(FlxCamera* camera = nullptr) const;
    void _doMouseMove(FlxPoint* point = nullptr);
    void _doPress(FlxPoint* point = nullptr);
    void _doRelease(FlxPoint* point = nullptr);

    bool set_visible(bool value) override { return FlxUISprite::set_visible(value); }
    void destroy() override;

private:
    void sortList(Widgets& list, SortMethod method);
    void refreshTwice();
    void dispatchMouse(const char* type, double localX, double localY);

    int _location = -1;
    int _listIndex = 0;
    Ref<FlxGamepad> _gamepad;
    // Flipped copies of `anchor`, made on first need.
    Ref<Anchor> _rightAnchor, _topAnchor, _leftAnchor, _bottomAnchor;
};

}  // namespace flx
