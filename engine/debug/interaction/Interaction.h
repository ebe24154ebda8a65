#pragma once
// The debugger's "Tools" window: one button per tool, and the brain the
// tools consult. It maps the stage pointer to a game-world point, records
// the mouse button and the keys from the stage's events, holds the
// selection, switches the active tool (whose cursor it shows in place of the
// system cursor while the pointer is over the game) and, after each draw of
// the game, lets the tools draw and outlines the selected objects.
//
// Drawing goes to the debugger's vector surface: under blitting the engine's
// shared surface, drawn into the main camera's buffer after each drawing;
// under tile rendering a DebugSurface of the overlay, in the main camera's
// view space, put on the stage through the camera's own placement.
//
// The window is active while the debugger and the window are both shown;
// its per-frame work is skipped otherwise, while its stage listeners keep
// recording. Showing the debugger saves the game mouse's cursor settings and
// hiding it restores them (and gives the game its mouse back).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FlxTypedGroup.h"
#include "engine/debug/DebugSurface.h"
#include "engine/debug/Window.h"
#include "engine/debug/interaction/Tool.h"
#include "engine/input/FlxPointer.h"
#include "engine/util/FlxSignal.h"
#include "engine/util/Ref.h"
#include "platform/geom/Matrix.h"

namespace platform {
class Graphics;
class Stage;
}

namespace flx {

class FlxPoint;
class FlxRect;
class FlxState;

class Interaction : public Window {
public:
    // Keys the tools read (display-list key codes).
    static constexpr int KEY_SHIFT = 16;
    static constexpr int KEY_CONTROL = 17;
    static constexpr int KEY_DELETE = 46;

    // `container` is the debugger overlay: the tools' cursor and the tile
    // surface live in it, and the pointer's entry and exit are watched on it.
    explicit Interaction(platform::Sprite* container);
    ~Interaction() override;

    Tool* activeTool = nullptr;
    Ref<FlxTypedGroup<FlxBasic>> selectedItems;
    // The pointer in game-world coordinates, shifted by half the active
    // tool's cursor size (the cursor's top left with the game unscaled).
    FlxPoint* flxPointer = nullptr;
    bool pointerJustPressed = false;
    bool pointerJustReleased = false;
    bool pointerPressed = false;
    bool shouldDrawItemsSelection = true;

    void addTool(const Ref<Tool>& tool);
    // The first tool of that class, or null.
    template <class T>
    T* getTool() const {
        for (const Ref<Tool>& t : _tools)
            if (auto* found = dynamic_cast<T*>(t.get())) return found;
        return nullptr;
    }
    const std::vector<Ref<Tool>>& tools() const { return _tools; }
    int countToolsWithUIButton() const;
    // Passing the active tool again (or null) switches it off.
    void setActiveTool(Tool* tool);

    bool isActive() const;
    bool isInUse() const { return isActive() && activeTool; }
    bool keyPressed(int key) const;
    // True during the one update after the one during which the key came up.
    bool keyJustPressed(int key) const;

    void clearSelection();
    // Appends the visible, existing sprites of the state (then of its open
    // sub-states) whose hitbox strictly overlaps the area, topmost first.
    void findItemsWithinState(std::vector<Ref<FlxBasic>>& items, FlxState* state, const FlxRect& area);
    void findItemsWithinArea(std::vector<Ref<FlxBasic>>& items, const std::vector<Ref<FlxBasic>>& members,
                             const FlxRect& area);

    // The surface to draw on this frame, in the main camera's view space:
    // under blitting the engine's shared surface, cleared; under tile
    // rendering the overlay's surface (cleared once per frame); null when
    // there is none.
    platform::Graphics* getDebugGraphics();
    // Under blitting, draws the shared surface into the main camera's buffer.
    void flushDebugGraphics();
    // The main camera's view space (world minus scroll) onto the stage:
    // the camera's own placement under tile rendering, none under blitting.
    platform::Matrix viewToStage() const;
    void drawItemsSelection();

    // A hidden cursor sprite named `name` holding the icon; null is ignored.
    void registerCustomCursor(const std::string& name, const Ref<platform::BitmapData>& icon);
    void updateCustomCursors();
    void setToolsCursorVisibility(bool status);
    void setSystemCursorVisibility(bool status);
    void saveSystemCursorInfo();
    void restoreSystemCursor();
    void handleDebuggerVisibilityChanged();

    static bool belongsToDebugger(const platform::DisplayObject* object);

    // Once per frame from the overlay.
    void update() override;
    void toggleVisible() override;
    void destroy() override;

    // After each draw of the game (the post-draw signal).
    void postDraw();

    platform::Sprite* customCursor() const { return _customCursor.get(); }
    DebugSurface* surface() const { return _surface.get(); }
    bool overDebugger() const { return _debuggerInteraction; }

private:
    static constexpr int kKeys = 256;

    platform::Sprite* _container = nullptr;
    Ref<platform::Sprite> _customCursor;
    std::vector<Ref<Tool>> _tools;
    int _turn = 2;
    std::array<bool, kKeys> _keysDown{};
    std::array<int, kKeys> _keysUp{};
    bool _wasMouseVisible = false;
    bool _wasUsingSystemCursor = false;
    bool _debuggerInteraction = false;
    FlxPointer _flxPointer;
    std::unique_ptr<DebugSurface> _surface;

    std::shared_ptr<Interaction*> _self;
    platform::Stage* _stage = nullptr;
    int _stageListeners[5] = {};
    int _containerListeners[2] = {};
    FlxSignalHandle _postDrawHandle;
    FlxSignalHandle _visibilityHandle;

    void updateMouse(double stageX, double stageY);
    void handleMouseClick(bool down, const platform::DisplayObject* target);
    void handleKeyEvent(bool down, std::uint32_t keyCode);
    void handleMouseInDebugger(bool over);
    // Sets the game mouse's system-cursor setting only when it changes.
    static void useSystemCursor(bool value);
    // The game mouse takes clicks exactly when no tool is in use.
    void updateGameMouse();
    void removeListeners();
};

}  // namespace flx
