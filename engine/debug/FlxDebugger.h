#pragma once
// The debugger overlay: the game sprite's last child, hidden until one of
// FlxG.debugger.toggleKeys is pressed (whatever has the focus). Its contents
// are built at the first show: a bar across the top with one toggle button
// per window, the "Tools" window (Interaction) and the console window. While
// shown it updates its windows on every frame (so they work while the game
// is paused), keeps the console's "selected" naming the first selected
// object, and the system pointer is shown over it; while hidden its frame
// listener returns at once.
#include <memory>
#include <vector>

#include "engine/debug/ConsoleWindow.h"
#include "engine/debug/FlxSystemButton.h"
#include "engine/debug/Window.h"
#include "engine/debug/interaction/Interaction.h"
#include "engine/util/FlxSignal.h"
#include "engine/util/Ref.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"

namespace platform {
class Stage;
class KeyboardEvent;
}

namespace flx {

class FlxDebugger : public platform::Sprite {
public:
    FlxDebugger();
    ~FlxDebugger() override;

    // Starts hearing the stage's keys and frames.
    void attach(platform::Stage* stage);
    // Stops hearing them and drops the contents (the game going).
    void detach();

    bool built() const { return _built; }
    platform::Bitmap* bar() const { return _bar.get(); }
    ConsoleWindow* console() const { return _console.get(); }
    Interaction* interaction() const { return _interaction.get(); }
    const std::vector<Ref<Window>>& windows() const { return _windows; }
    const std::vector<Ref<FlxSystemButton>>& barButtons() const { return _barButtons; }

    // One frame of the shown overlay (its stage listener calls it): the
    // windows' update, then "selected" follows the selection. Nothing while
    // hidden.
    void update();

    // Whether a display object is the overlay or lies inside one.
    static bool belongsToDebugger(const platform::DisplayObject* object);
    // The overlay attached to the running game's stage, or null.
    static FlxDebugger* instance() { return _instance; }

private:
    static inline FlxDebugger* _instance = nullptr;
    bool _built = false;
    Ref<platform::Bitmap> _bar;
    Ref<ConsoleWindow> _console;
    Ref<Interaction> _interaction;
    // What the console's "selected" names now.
    const FlxBasic* _selected = nullptr;
    std::vector<Ref<Window>> _windows;
    std::vector<Ref<FlxSystemButton>> _barButtons;

    std::shared_ptr<FlxDebugger*> _self;
    platform::Stage* _stage = nullptr;
    int _keyListener = 0;
    int _frameListener = 0;
    FlxSignalHandle _visibilityHandle;
    FlxSignalHandle _switchHandle;

    void onKeyDown(const platform::KeyboardEvent& event);
    void onVisibilityChanged();
    void build();
    void addWindow(const Ref<Window>& window, const Ref<platform::BitmapData>& icon);
    void registerState();
    void registerSelected();
};

}  // namespace flx
