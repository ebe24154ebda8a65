#pragma once
// The toolkit screen as an overlay: the same layout group, tooltip manager
// and event routing as FlxUIState on a sub-state. It differs in that the
// layout reads let every error through, the mouse pointer is shown once
// the layout is built, a resize rebuilds the layout in the fifth update
// after it, and it takes `reload_ui_on_resize` from a toolkit parent.
//
// Main thread only.
#include <string>
#include <string_view>

#include "engine/core/FlxSubState.h"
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

class FlxUISubState : public FlxSubState, public IFlxUIState {
public:
    using TextFallback = FlxUI::TextFallback;

    explicit FlxUISubState(std::uint32_t bgColor = 0);
    ~FlxUISubState() override;

    bool destroyed = false;
    Ref<FlxUICursor> cursor;
    bool _makeCursor = false;
    Ref<FlxUITooltipManager> tooltips;
    std::string _xml_id;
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

    // The cursor's callback: every cursor event goes to getEvent.
    void onCursorEvent(std::string_view code, FlxSprite* target);
    Ref<FlxUICursor> createCursor();

    void getEvent(std::string_view name, FlxBasic* sender, const Dynamic& data, const Dynamic& params) override;
    Ref<FlxBasic> getRequest(std::string_view name, FlxBasic* sender, const Dynamic& data,
                             const Dynamic& params) override;
    void forceFocus(bool on, IFlxUIWidget* thing) override;
    FlxUITooltipManager* get_tooltips() const override { return tooltips.get(); }
    FlxUICursor* get_cursor() const override { return cursor.get(); }
    IFireTongue* get__tongue() const override { return _tongue; }

    virtual void onShowTooltip(FlxUITooltip*) {}
    std::string getText(const std::string& flag, const std::string& context = "ui", bool safe = true) const;
    Ref<FlxUI> createUI(const XmlElement& data, IEventGetter* receiver, FlxUI* parent, IFireTongue* tongue,
                        const std::string& liveFilePath = "");
    void forceScrollFactor(double x, double y);
    void cleanup();
    void reloadUI();
};

}  // namespace flx
