#pragma once
// The screen base of the UI toolkit, and so of every game screen. Its
// create builds the screen's tooltip manager and its layout group (empty,
// or filled from the layout document named by `_xml_id`, looked up under
// "assets/xml/" and then as the id itself) before the in-transition
// starts; every widget event of the layout reaches `getEvent`, the one
// place a screen reacts to its widgets. With `reload_ui_on_resize` the
// layout is rebuilt in the first update after a window resize.
//
// A layout document that cannot be read or parsed leaves the screen with
// an empty layout, and one whose load stops on an element keeps what was
// built before it; either failure is logged as a warning naming the id. A
// document that simply does not exist is not reported.
//
// The state owns `_ui`, `tooltips` and, when `_makeCursor` is set before
// create, the focus `cursor`; `_ui` and `cursor` are also members (the
// cursor after the layout, so it draws above it). A rebuilt layout hands
// its widgets to the cursor. With `hideCursorOnSubstate` the cursor is
// hidden while a sub-state is open.
//
// Main thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/addons/transition/FlxTransitionableState.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/FlxUICursor.h"
#include "engine/ui/widgets/FlxUITooltipManager.h"
#include "engine/ui/layout/XmlElement.h"
#include "engine/ui/interfaces/IFlxUIState.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxUICursor;
class IFireTongue;
class IFlxUIWidget;

// Shared by FlxUIState and FlxUISubState: the screen's layout document
// (under "assets/xml/", else the id itself) loaded into `ui`. A document
// that cannot be read, and an element that stops the load, are logged as
// "[WARNING] Cannot read the layout "<id>": ..." and "[WARNING] Cannot load
// the layout "<id>": <error>"; the widgets built before the error stay.
// An empty id loads nothing.
void loadLayoutInto(FlxUI* ui, const std::string& id);

// Shared by FlxUIState and FlxUISubState: after a layout rebuild.
void handCursorTheNewLayout(FlxState& screen, FlxUICursor* cursor, FlxUI* ui);

class FlxUIState : public FlxTransitionableState, public IFlxUIState {
public:
    using TextFallback = FlxUI::TextFallback;

    // Taken as `_tongue` by every toolkit screen at the start of its create.
    static inline IFireTongue* static_tongue = nullptr;

    explicit FlxUIState(const Ref<TransitionData>& transIn = nullptr, const Ref<TransitionData>& transOut = nullptr);
    ~FlxUIState() override;

    bool destroyed = false;
    Ref<FlxUICursor> cursor;
    bool hideCursorOnSubstate = false;
    bool _cursorHidden = false;
    Ref<FlxUITooltipManager> tooltips;
    std::string _xml_id;
    bool _makeCursor = false;
    std::optional<FlxUI::Variables> _ui_vars;
    Ref<FlxUI> _ui;
    IFireTongue* _tongue = nullptr;
    bool reload_ui_on_resize = false;
    bool _reload = false;
    int _reload_countdown = 0;
    TextFallback getTextFallback;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    void onResize(int width, int height) override;
    void openSubState(const Ref<FlxSubState>& subState) override;
    void closeSubState() override;

    // The cursor's callback: every cursor event goes to getEvent.
    void onCursorEvent(std::string_view code, FlxSprite* target);
    // A cursor with the default keys whose events reach onCursorEvent.
    Ref<FlxUICursor> createCursor();

    // Screens override this to react to their widgets.
    void getEvent(std::string_view name, FlxBasic* sender, const Dynamic& data, const Dynamic& params) override;
    Ref<FlxBasic> getRequest(std::string_view name, FlxBasic* sender, const Dynamic& data,
                             const Dynamic& params) override;
    void forceFocus(bool on, IFlxUIWidget* thing) override;
    FlxUITooltipManager* get_tooltips() const override { return tooltips.get(); }
    FlxUICursor* get_cursor() const override { return cursor.get(); }
    IFireTongue* get__tongue() const override { return _tongue; }

    virtual void onShowTooltip(FlxUITooltip*) {}
    std::string getText(const std::string& flag, const std::string& context = "ui", bool safe = true) const;
    // Hands the variables stored so far to the new group and forgets them.
    Ref<FlxUI> createUI(const XmlElement& data, IEventGetter* receiver, FlxUI* parent, IFireTongue* tongue,
                        const std::string& liveFilePath = "");
    void setUIVariable(const std::string& key, const std::string& value);
    void loadUIFromData(const XmlElement& data);
    void cleanup();
    void reloadUI();
    void resizeScreen(double, double) {}
};

}  // namespace flx
