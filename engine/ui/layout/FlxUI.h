#pragma once
// The toolkit's layout group: a widget group that a layout document fills
// with widgets and that afterwards answers every question about them by
// name, group or tag; shows, hides, replaces and removes them; looks up
// localised text; passes widget events and requests to its owner; and, for
// every widget, routes UI events to the deepest open toolkit screen.
//
// Every toolkit screen owns one. The indexes exist from the first `load` to
// `destroy` (lookups before and after answer nothing). A layout built
// inside another (`createUI`) sees its parents' names through recursive
// lookups, never the other way round.
//
// `update` holds the members still until `safe_input_delay_time` seconds of
// frame time have passed, so the press that opened a screen cannot also
// trigger a widget on it.
//
// Building widgets from a document's elements is the layout loader's job,
// which this engine does not have yet: `load` of a document records it
// (`_data`) and reports the load finished, building nothing.
//
// Main thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/FlxUIGroup.h"
#include "engine/ui/layout/XmlElement.h"
#include "engine/ui/interfaces/IEventGetter.h"
#include "engine/util/Dynamic.h"
#include "engine/util/Ref.h"

namespace flx {

class IFireTongue;
class IFlxUIState;
class IFlxUIWidget;

class FlxUI : public FlxUIGroup, public IEventGetter {
public:
    using TextFallback = std::function<std::string(const std::string& flag, const std::string& context, bool safe)>;
    using Variables = std::map<std::string, std::string>;

    // Variables given here are copied and survive later loads.
    explicit FlxUI(const XmlElement& data = {}, IEventGetter* owner = nullptr, FlxUI* superIndex = nullptr,
                   IFireTongue* tongue = nullptr, const std::string& liveFilePath = "",
                   const Variables* variables = nullptr);
    ~FlxUI() override;

    bool do_safe_input_delay = true;
    double safe_input_delay_time = 0.01;
    bool failed = false;
    double failed_by = 0;
    std::string liveFilePath;
    TextFallback getTextFallback;
    // Keyboard-cursor orders; filled by a layout's cursor element.
    std::optional<std::vector<std::vector<Ref<FlxSprite>>>> cursorLists;
    XmlElement _data;
    bool _postLoaded = false;
    double _pointX = 1;
    double _pointY = 1;
    std::string _curr_mode;
    double _safe_input_delay_elapsed = 0;
    std::optional<std::vector<XmlElement>> _failure_checks;
    std::optional<std::vector<std::string>> _assetsToCleanUp;
    std::optional<std::vector<std::string>> _scaledAssets;

    bool get_isRoot() const;
    IFireTongue* get_tongue() const { return _ptr_tongue; }
    IFireTongue* set_tongue(IFireTongue* value);
    IFlxUIWidget* get_focus() const { return _focus; }
    IFlxUIWidget* set_focus(IFlxUIWidget* widget);
    const std::string& get_currMode() const { return _curr_mode; }

    // A nested layout: this one is its owner and enclosing layout.
    Ref<FlxUI> createUI(const XmlElement& data);

    // Lookups; a recursive one asks the enclosing layouts when this one has
    // nothing under the key.
    IFlxUIWidget* getAsset(const std::string& key, bool recursive = true) const;
    bool hasAsset(const std::string& key, bool recursive = true) const { return getAsset(key, recursive) != nullptr; }
    FlxUIGroup* getGroup(const std::string& key, bool recursive = true) const;
    XmlElement getMode(const std::string& key, bool recursive = true) const;
    std::optional<std::string> getVariable(const std::string& key, bool recursive = true) const;
    // Falls back on "include:" + key when nothing (also recursively) holds key.
    XmlElement getDefinition(const std::string& key, bool recursive = true) const;
    std::vector<std::string> getAssetKeys() const;
    std::vector<IFlxUIWidget*> getAllAssets() const;
    // Only this layout's own groups are searched.
    FlxUIGroup* getAssetGroup(const std::optional<std::string>& key = std::nullopt,
                              IFlxUIWidget* thing = nullptr) const;
    // Empty when the tag is unknown or lists nothing that still exists.
    std::vector<IFlxUIWidget*> getAssetsWithTag(const std::string& tag) const;
    std::string getText(const std::string& flag, const std::string& context = "data", bool safe = true,
                        const std::string& code = "") const;
    // The letter-case codes "fu", "fu_", "l" and "u"; anything else leaves the text.
    static std::string formatFromCode(const std::string& text, const std::string& code);

    // Changes.
    bool addAsset(IFlxUIWidget* widget, const std::string& key, const std::string& groupName = "",
                  bool recursive = false);
    // With destroy the widget is destroyed and null returned; otherwise the
    // widget, which no group holds any more.
    Ref<FlxSprite> removeAsset(const std::string& key, bool destroy = true);
    Ref<FlxSprite> replaceAsset(const std::string& key, IFlxUIWidget* replacement, bool centerX = true,
                                bool centerY = true, bool destroyOld = true);
    void replaceInGroup(FlxSprite* target, FlxSprite* replacement, bool splice = false);
    void setVariable(const std::string& key, const std::string& value);
    void setSuperIndex(FlxUI* layout) { _superIndexUI = layout; }
    void addToCleanup(const std::string& key);
    void addToScaledAssets(const std::string& key);
    // Drops the layout's temporary bitmaps from the graphics cache.
    void cleanup();

    // Showing and hiding. A key with commas names several widgets or
    // groups; "*" every widget of this layout's own index.
    void showThing(const std::string& key, bool visible = true, std::optional<bool> active = std::nullopt);
    void showAsset(const std::string& key, bool visible, std::optional<bool> active = std::nullopt);
    void showGroup(const std::string& key, bool visible, std::optional<bool> active = std::nullopt);
    bool toggleShow(const std::string& key);

    // Events and requests go to the owner.
    void getEvent(std::string_view name, FlxBasic* sender, const Dynamic& data, const Dynamic& params) override;
    Ref<FlxBasic> getRequest(std::string_view name, FlxBasic* sender, const Dynamic& data,
                             const Dynamic& params) override;
    // The deepest open state (following sub-states from FlxG's current
    // state) when it is a toolkit screen, else null.
    static IFlxUIState* getLeafUIState();
    static void event(std::string_view name, FlxBasic* sender, const Dynamic& data, const Dynamic& params = {});
    static Ref<FlxBasic> request(std::string_view name, FlxBasic* sender, const Dynamic& data,
                                 const Dynamic& params = {});
    static void forceFocus(bool on, IFlxUIWidget* widget);
    static IFireTongue* __getTongue();

    void onFocus(IFlxUIWidget* widget);
    void onFocusLost(IFlxUIWidget* widget);
    // Clickable widgets get skipButtonUpdate = suppressed (the exempt
    // drop-down excepted); groups pass it on to their members.
    static void setWidgetSuppression(FlxBasic* widget, IFlxUIWidget* exempt, bool suppressed = true);

    // Fresh indexes (variables kept); a null document builds nothing.
    void load(const XmlElement& data);

    void update(double elapsed) override;
    void destroy() override;

    // Read-only views of the indexes (tests).
    bool indexesAbsent() const { return !_asset_index; }

private:
    void _onFinishLoad();
    void setShown(FlxSprite* sprite, bool visible, std::optional<bool> active);
    static void passTongue(FlxBasic* member, IFireTongue* tongue);

    IFireTongue* _ptr_tongue = nullptr;
    IFlxUIWidget* _focus = nullptr;
    Ref<FlxSprite> _focusHold;
    IEventGetter* _ptr = nullptr;
    FlxUI* _superIndexUI = nullptr;
    bool _inPostLoad = false;

protected:
    // Filled by `load` (and, for groups, by the loader's group elements).
    std::optional<std::map<std::string, Ref<FlxUIGroup>>> _group_index;
    std::optional<std::map<std::string, Ref<FlxSprite>>> _asset_index;
    std::optional<std::map<std::string, std::vector<std::string>>> _tag_index;
    std::optional<std::map<std::string, XmlElement>> _definition_index;
    std::optional<Variables> _variable_index;
    std::optional<std::map<std::string, XmlElement>> _mode_index;
};

}  // namespace flx
