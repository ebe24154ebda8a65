#pragma once
// The engine's clickable sprite. It shows one of three frames for its
// status (normal, highlight, pressed), places, fades and draws an optional
// label sprite, and fires four events: up (the click), down, over and out.
// Its status follows the mouse buttons named in `mouseButtons` and every
// active touch, tested on each of its cameras; a release of the mouse
// anywhere on the stage also completes a press.
//
// [SECTION] FlxTypedButtonBase: status machine, label, events
// [SECTION] FlxTypedButton<T>: the label seen as its own type
//
// Every camera and every input is tested, with no early exit: a button
// seen by two cameras that both hold the pointer runs its status update
// twice in one update (a just-pressed input fires `onDown` twice).
//
// Construction: C++ runs a base constructor's virtual calls on the base, so
// the constructor loads the default image itself unless told not to. A
// class that replaces `loadDefaultGraphic` passes `DefaultGraphic::Skip` and
// calls its own from its constructor.
//
// Lifetime: the button listens to the stage's "mouseUp" through a hook that
// `destroy` and the destructor both clear, so a button freed without
// `destroy` never receives an event. It owns its label and its events; the
// input that pressed it is pinned by reference while it is current, so a
// replaced mouse (FlxG::set_mouse) or a retired touch never dangles here.
//
// The label follows the button's scroll factor: the button copies its own
// into the label whenever it places or draws it (the label keeps its own
// pooled point, so neither object ever puts back the other's).
//
// Main thread only. The per-frame tests allocate nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/FlxSprite.h"
#include "engine/input/FlxInput.h"
#include "engine/input/IFlxInput.h"
#include "engine/ui/FlxButtonEvent.h"
#include "engine/util/Ref.h"

namespace platform {
class Event;
class Stage;
}  // namespace platform

namespace flx {

class FlxAtlas;
class FlxCamera;
class FlxPointer;

class FlxTypedButtonBase : public FlxSprite, public IFlxInput {
public:
    static constexpr int NORMAL = 0;
    static constexpr int HIGHLIGHT = 1;
    static constexpr int PRESSED = 2;
    // The default skin: three 80 x 20 frames, top to bottom.
    static inline const std::string DEFAULT_GRAPHIC = "flx/images/ui/button.png";
    static constexpr int DEFAULT_FRAME_WIDTH = 80;
    static constexpr int DEFAULT_FRAME_HEIGHT = 20;

    enum class DefaultGraphic { Load, Skip };
    using Callback = std::function<void()>;

    FlxTypedButtonBase(double X = 0, double Y = 0, Callback onClick = nullptr,
                       DefaultGraphic graphic = DefaultGraphic::Load);
    ~FlxTypedButtonBase() override;
    FlxTypedButtonBase(const FlxTypedButtonBase&) = delete;
    FlxTypedButtonBase& operator=(const FlxTypedButtonBase&) = delete;

    // Label placing per status, relative to the button; pooled points owned
    // by the button. A status without an entry leaves the label where it is.
    std::vector<FlxPoint*> labelOffsets;
    // Label opacity per status, times the button's alpha.
    std::vector<double> labelAlphas{0.8, 1.0, 0.5};
    std::vector<std::string> statusAnimations{"normal", "highlight", "pressed"};
    // An input already held when it comes over a normal button presses it.
    bool allowSwiping = true;
    // Mouse-button ids that operate the button (-1 left, -2 middle, -3 right).
    std::vector<int> mouseButtons{-1};
    // Screen pixels the pressing input may move from where it was pressed
    // before the press is dropped; infinity: no limit.
    double maxInputMovement = std::numeric_limits<double>::infinity();

    Ref<FlxButtonEvent> onUp;
    Ref<FlxButtonEvent> onDown;
    Ref<FlxButtonEvent> onOver;
    Ref<FlxButtonEvent> onOut;

    // The button's own press state, source of the four input flags.
    Ref<FlxInput> input;
    // The mouse button or touch that pressed the button; null when none.
    IFlxInput* currentInput = nullptr;
    // Status the status animation was last started for.
    int lastStatus = -1;

    int get_status() const { return _status; }
    int set_status(int value);

    FlxSprite* get_spriteLabel() const { return _spriteLabel.get(); }

    // IFlxInput, read from `input`.
    bool get_justReleased() const override { return input && input->get_justReleased(); }
    bool get_released() const override { return !input || input->get_released(); }
    bool get_pressed() const override { return input && input->get_pressed(); }
    bool get_justPressed() const override { return input && input->get_justPressed(); }

    virtual void loadDefaultGraphic();
    virtual void updateStatusAnimation();
    virtual void updateButton();
    virtual void onUpHandler();
    virtual void onDownHandler();
    virtual void onOverHandler();
    virtual void onOutHandler();

    void graphicLoaded() override;
    void setupAnimation(const std::string& name, int frameIndex);
    void update(double elapsed) override;
    void draw() override;
    double set_x(double value) override;
    double set_y(double value) override;
    double set_alpha(double value) override;
    void destroy() override;

    bool checkMouseOverlap();
    bool checkTouchOverlap();
    bool checkInput(FlxPointer* pointer, IFlxInput* in, FlxPoint* justPressedPosition, FlxCamera* camera);
    void updateStatus(IFlxInput* in);
    void updateLabelAlpha();
    void updateLabelPosition();

    // Packs the state tiles (and the label's picture) into `atlas` and shows
    // them from there; false when the atlas has no room for one of them (the
    // button keeps what was stamped until then).
    bool stampOnAtlas(FlxAtlas* atlas);
    // The stage's release: completes a press wherever the pointer is.
    void onUpEventListener(platform::Event& event);

protected:
    // Through the typed wrapper's set_label.
    void setSpriteLabel(const Ref<FlxSprite>& value);
    void setCurrentInput(IFlxInput* in);

private:
    struct Hook {
        FlxTypedButtonBase* button = nullptr;
    };
    void listen();
    void unlisten();

    Ref<FlxSprite> _spriteLabel;
    Ref<RefCounted> _currentInputPin;
    int _status = NORMAL;
    std::shared_ptr<Hook> _hook;
    platform::Stage* _stage = nullptr;
    int _upListener = 0;
};

// The button over a label of type T (FlxSprite or a class derived from it).
template <class T>
class FlxTypedButton : public FlxTypedButtonBase {
public:
    using FlxTypedButtonBase::FlxTypedButtonBase;

    T* get_label() const { return static_cast<T*>(get_spriteLabel()); }
    // The button owns the label from now on; null removes it.
    T* set_label(const Ref<T>& value) {
        setSpriteLabel(value);
        return value.get();
    }
};

}  // namespace flx
