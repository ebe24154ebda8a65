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
// Loading a document (`load`) runs its declarations in a fixed order
// (injected documents, included documents, point size, definitions,
// per-tag defaults, variables, modes, groups), then hands each element to
// the tag dispatcher, and ends with the post-load pass. Elements load only
// when their conditions hold (screen aspect and size, build flags, layout
// variables); modes show, hide, move and change loaded widgets at run time.
// Widget tags the layout does not build itself reach the owner as
// "ui_get:<tag>" requests (data: the element merged with its templates, as
// compact XML text; params: [the element as written]); an answered sprite is
// placed like a built widget.
//
// Documents are outside input (mods replace them): injections nest at most
// 16 documents deep and never re-enter a document already being loaded,
// includes never include such a document, elements nest at most 32 levels
// deep, and a load injects at most 256 documents. What is skipped is logged
// once, "[WARNING] layout '<id>' skipped: <reason>", and loading goes on.
//
// Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/FlxUIGroup.h"
#include "engine/ui/Rounding.h"
#include "engine/ui/layout/BorderDef.h"
#include "engine/ui/layout/ButtonLabelStyle.h"
#include "engine/ui/layout/FontDef.h"
#include "engine/ui/layout/MaxMinSize.h"
#include "engine/util/FlxColor.h"
#include "engine/ui/layout/XmlElement.h"
#include "engine/ui/interfaces/IEventGetter.h"
#include "engine/util/Dynamic.h"
#include "engine/util/Ref.h"

namespace platform {
class BitmapData;
}

namespace flx {

class Anchor;
class FlxPoint;
class FlxText;
class IFlxUIButton;
class IFireTongue;
class IFlxUIState;
class IFlxUIWidget;
class IResizable;
class TooltipData;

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

    // Fresh indexes (variables kept); a null document builds nothing. The
    // document is changed in place (declarations are taken out of it).
    void load(const XmlElement& data);

    // ---- loading ----
    // The element merged onto a copy of the template: the element's
    // attributes win, its tag and its own name (never the template's) are
    // kept, its children go first (in reverse order), or with combineUnique
    // a child that is the only one of its name on both sides lends its
    // attributes to the template's. Either one alone is returned as it is.
    static XmlElement consolidateData(const XmlElement& data, const XmlElement& definition,
                                      bool combineUnique = false);
    // The values of the element's "param" children that have a "type" and
    // a "value", ordered by "sort" (stable); null without any "param" child.
    // A "color"/"hex" value that is no colour throws FlxException.
    static Dynamic getParams(const XmlElement& data);
    static int sortParams(int sortA, int sortB) { return sortA < sortB ? -1 : sortB < sortA ? 1 : 0; }

    // ---- conditions, variables and modes ----
    struct VarValue {
        std::string variable;
        std::string op;
        std::string value;
    };
    // Whether an element may load: its own test when it is a "load_if",
    // then every childless "load_if" child's.
    bool _loadTest(const XmlElement& data) const;
    bool _loadTestSub(const XmlElement& data) const;
    // "name<op>value" with the first of "!==", "==", "!=", "<=", ">=", "=",
    // "<", ">" that splits it into exactly two pieces; none otherwise.
    static std::optional<VarValue> parseVarValue(std::string_view text);
    bool checkVariable(const std::string& variable, const std::string& value, const std::string& type = "string",
                       const std::string& op = "==", bool recursive = true) const;
    // A copy with the matching "locale", "flagdef" and "window" changes
    // written onto it; the element itself when it has none of those.
    XmlElement applyNodeConditionals(const XmlElement& data) const;
    void applyNodeChanges(const XmlElement& data, std::string_view kind) const;
    // Runs the mode's actions once per change of mode; with a target, the
    // nested layout of that name switches instead.
    void setMode(const std::string& id, const std::string& target = "");
    const std::string& set_currMode(const std::string& id) {
        setMode(id);
        return _curr_mode;
    }
    void _changeThing(const XmlElement& data);
    void _changeParamsThing(const XmlElement& data);
    // The stored modes' names in document order.
    const std::vector<std::string>& modeOrder() const { return _mode_order; }

    void update(double elapsed) override;
    void destroy() override;

    // Read-only views of the indexes (tests).
    bool indexesAbsent() const { return !_asset_index; }

protected:
    void _loadSub(const XmlElement& data, int iteration = 0);
    Ref<FlxSprite> _loadThing(const std::string& tag, const XmlElement& data);
    XmlElement _loadThingGetInfo(const XmlElement& data);
    void _loadGlobals(const XmlElement& data, FlxBasic* widget);
    void _loadPointSize(const XmlElement& data);
    Ref<FlxUI> _loadLayout(const XmlElement& data);
    std::string _loadString(const XmlElement& data, std::string_view att) const;
    void _addTags(const std::vector<std::string>& tags, const std::string& name);

public:
    // ---- sizes and positions ----
    // A size expression: a number, a percentage of the screen ("w"/"width"
    // and "h"/"height" targets; the bare fraction for "scale", "scale_x",
    // "scale_y"), a point size ("8pt"), a reference to another widget's
    // edge ("title.bottom", "asset:title") with at most one operation
    // ("a.right-4pt", "screen.width/2"), or a stretch between two edges
    // ("stretch:a.bottom,b.top"). Anything unreadable gives the default.
    double _getDataSize(std::string_view target, const std::string& text, double default_ = 0) const;
    // A reference with its optional operation; -1 for an unknown reference.
    double _getStretch(int index, std::string_view target, const std::string& text) const;
    struct Operation {
        std::string left;
        char op = 0;
        double operand = 0;
        bool points = false;
    };
    // "left op right" with the operator that comes first in the text.
    std::optional<Operation> _getOperation(const std::string& text) const;
    static double _doOperation(double value, char op, double operand);
    // A number from a widget's geometry ("name.property"); index 0 makes a
    // bare name its far edge, 1 its near edge. Without such a widget:
    // "bottom"/"down" and "right" are the screen's far edges, "left", "top"
    // and "up" 0, a number its value, anything else -1.
    double getAssetProperty(int index, std::string_view dimension, const std::string& key) const;
    double _loadWidth(const XmlElement& data, double default_ = 10, std::string_view att = "width",
                      const std::string& round = "") const;
    double _loadHeight(const XmlElement& data, double default_ = 10, std::string_view att = "height",
                       const std::string& round = "") const;
    double _loadX(const XmlElement& data, double default_ = 0) const { return _loadWidth(data, default_, "x"); }
    double _loadY(const XmlElement& data, double default_ = 0) const { return _loadHeight(data, default_, "y"); }
    double _loadScale(const XmlElement& data, double default_ = 1, std::string_view att = "scale") const {
        return _loadHeight(data, default_, att, "none");
    }
    double _loadScaleX(const XmlElement& data, double default_ = 1) const {
        return _loadWidth(data, default_, "scale_x", "none");
    }
    double _loadScaleY(const XmlElement& data, double default_ = 1) const {
        return _loadHeight(data, default_, "scale_y", "none");
    }
    // The element's "round" attribute (or the default) as a rounding.
    static Rounding getRound(const XmlElement& data, const std::string& default_ = "");
    // Whole numbers are 32-bit: out-of-range values saturate, NaN gives 0.
    static double doRound(double value, Rounding rounding);
    // The colour text (a "color" child's own "value" when the attribute is
    // empty); empty gives the default. Text that is no colour throws
    // FlxException "U.parseHex() unable to parse hex String <text>".
    FlxColor _loadColor(const XmlElement& data, std::string_view att = "color", FlxColor default_ = 0xFFFFFFFF) const;
    // A compass text as fractions (0, 0.5 or 1) in a new pooled point, the caller's.
    static FlxPoint* _loadCompass(const XmlElement& data, std::string_view att = "resize_point");
    struct ResizeRatio {
        double ratio = -1;
        int axis = 1;
    };
    static ResizeRatio getResizeRatio(const XmlElement& data, int defaultAxis = 1);
    // The "screen" widget's size when one is reachable, else the game's.
    int screenWidth() const;
    int screenHeight() const;
    // Anchors, centring, then the element's "x" and "y" added as offsets.
    void _loadPosition(const XmlElement& data, FlxSprite* widget) const;
    double _getAnchorPos(std::string_view axis, const std::string& text) const;

    // ---- alignment and the post-load pass ----
    // Throws FlxException for an element without "objects" or with an axis
    // other than "horizontal" or "vertical".
    void _alignThing(const XmlElement& data);
    // Spreads the named widgets from one bound to the other (a single name
    // without resize stands at the first bound), or resizes them to share it.
    void _doAlign(const std::vector<std::string>& names, const std::string& axis, double spacing, bool resize,
                  double boundFrom, double boundTo, bool grow = true, bool shrink = true);
    void _postLoad(const XmlElement& data);
    void _postLoadThing(const std::string& tag, const XmlElement& data);
    // The element's "exact_size", "min_size" or "max_size" limits; none
    // without any. Unset maxima are infinite.
    std::optional<MaxMinSize> calcMaxMinSize(const XmlElement& data, std::optional<double> width = std::nullopt,
                                             std::optional<double> height = std::nullopt) const;
    static void _resizeThing(IResizable* widget, const MaxMinSize& limits);
    // Moves the widget to the start (-1, drawn first) or the end (1) of the
    // member list that holds it.
    void _sendTo(FlxSprite* widget, int direction);
    void sendToBack(const std::string& name, bool recursive = true);
    void sendToFront(const std::string& name, bool recursive = true);
    // True when the check fails; sets failed_by.
    bool _checkFailure(const XmlElement& data);

    // ---- text styles ----
    Ref<ButtonLabelStyle> getLabelStyleFromData(const XmlElement& data) const;
    Ref<ButtonLabelStyle> getLabelStyleFromDefinition(const std::string& key, bool recursive = true) const;
    // The "font" and "style" attributes as a font path; none without a font.
    std::optional<std::string> _loadFontFace(const XmlElement& data) const;
    // FontDef::fromXML with the size read as a size expression.
    Ref<FontDef> _loadFontDef(const XmlElement& data) const;
    // BorderDef::fromXML with "border_size" read as a size expression.
    Ref<BorderDef> _loadBorder(const XmlElement& data) const;
    // Font paths and sizes through the deepest screen's localisation, when
    // it has one.
    static std::string font(const std::string& name, const std::string& style = "",
                            const std::string& extension = ".ttf");
    static int fontSize(const std::string& name, int size);
    static std::string fontStr(const std::string& name, const std::string& style = "");

    // ---- element builders ----
    // Each builds the widget of one element (already merged with its
    // templates) at (0, 0); the loader names, places and adds it. Colour
    // texts that are no colour, and the deprecated forms, throw FlxException
    // with their messages.
    //
    // Nothing when the width or the height is 0. With the load code
    // "tab_menu" a panel without "src" takes the flat chrome image.
    Ref<FlxSprite> _load9SliceSprite(const XmlElement& data, const std::string& loadCode = "");
    Ref<FlxSprite> _loadSprite(const XmlElement& data);
    // An outlined rectangle, shared through the graphics cache under
    // "<w>x<h>:<colour as a signed integer>:<thickness>".
    Ref<FlxSprite> _loadBox(const XmlElement& data);
    Ref<FlxSprite> _loadLine(const XmlElement& data);
    Ref<FlxSprite> _loadBar(const XmlElement& data);
    Ref<FlxSprite> _loadRegion(const XmlElement& data);
    Ref<FlxSprite> _loadTileTest(const XmlElement& data);
    // The "tile" attribute as a nine-slice tile mode.
    static int _loadTileRule(const XmlElement& data);
    // A copy of the "x,y,w,h" rectangle of an image; null for anything but
    // four parts or an image that does not exist.
    static Ref<platform::BitmapData> _loadBitmapRect(const std::string& source, const std::string& rect);
    // The image of the first scale child that fits the screen's aspect
    // ratio, scaled and cached (its key remembered as a scaled asset); the
    // plain image path without one. Empty when there is no source.
    std::string loadScaledSrc(const XmlElement& data, std::string_view srcAtt = "src",
                              std::string_view scaleAtt = "scale", int tilesW = 1, int tilesH = 1);
    // Slice coordinates moved to the scaled image's size.
    static std::optional<std::vector<int>> load9SliceSprite_scaleSub(const XmlElement& data,
                                                                     std::optional<std::vector<int>> slices,
                                                                     const std::string& scaledKey,
                                                                     std::string_view srcAtt = "src");
    static bool loadSmooth(const XmlElement& data, bool default_);
    Ref<FlxSprite> _loadButton(const XmlElement& data, bool setCallback = true, bool toggle = false,
                               const std::string& loadCode = "");
    // Styles a button's (or a check box's) label from the element's "text"
    // child; the label, or null when there is none.
    FlxText* formatButtonText(const XmlElement& data, FlxSprite* button);
    Ref<FlxSprite> _loadCheckBox(const XmlElement& data);
    Ref<FlxSprite> _loadRadioGroup(const XmlElement& data);
    Ref<FlxSprite> _loadText(const XmlElement& data);
    Ref<FlxSprite> _loadInputText(const XmlElement& data);
    Ref<FlxSprite> _loadNumericStepper(const XmlElement& data, bool setCallback = true);
    Ref<FlxSprite> _loadDropDownMenu(const XmlElement& data);
    Ref<FlxSprite> _loadTabMenu(const XmlElement& data);

    // ---- tooltips, cursor lists and anchors ----
    Ref<Anchor> _loadAnchor(const XmlElement& data) const;
    // Registers the element's "tooltip" child with the deepest screen's
    // tooltip manager (a check box's on its button).
    void _loadTooltip(FlxSprite* thing, const XmlElement& data);
    // The tooltip record of the element (none: the "default:tooltip"
    // definition alone).
    Ref<TooltipData> _loadTooltipData(const XmlElement& data) const;
    void _loadTooltipText(const XmlElement& data, std::string_view att, TooltipData& tt) const;
    void _loadTooltipStyle(const XmlElement& data, TooltipData& tt) const;
    void _loadCursor(const XmlElement& data);

protected:
    void _onFinishLoad();

private:
    // A layout nested in this one's load (its limits and document chain
    // carry on) whose events go to `owner`.
    Ref<FlxUI> nestedUI(const XmlElement& data, IEventGetter* owner);
    void loadButtonSkin(IFlxUIButton& button, const XmlElement& data, int W, int H, double resizeRatio, bool toggle,
                        const std::string& loadCode);
    // Width and height held inside the limits (the integer part of a limit).
    static void boundClamp(const std::optional<MaxMinSize>& bounds, int& w, int& h);

    // What every layout of one load shares: the skips already logged and
    // the count of injected documents.
    struct LoadShared {
        std::set<std::string> logged;
        int injections = 0;
    };
    using Chain = std::vector<std::string>;

    void expandInjects(pugi::xml_node root, const Chain& chain,
                       std::unordered_map<const void*, Chain>& provenance);
    void loadIncludes(const XmlElement& root);
    void skip(std::string_view docId, const std::string& reason);
    const Chain& chainOf(const pugi::xml_node& topLevel) const;

    void setShown(FlxSprite* sprite, bool visible, std::optional<bool> active);
    static void passTongue(FlxBasic* member, IFireTongue* tongue);

    IFireTongue* _ptr_tongue = nullptr;
    IFlxUIWidget* _focus = nullptr;
    Ref<FlxSprite> _focusHold;
    IEventGetter* _ptr = nullptr;
    FlxUI* _superIndexUI = nullptr;
    bool _inPostLoad = false;
    std::vector<std::string> _mode_order;
    // Set by createUI for a layout nested in another's load.
    bool _nested = false;
    Chain _baseChain;
    int _baseDepth = 0;
    std::shared_ptr<LoadShared> _shared;
    // While loading: the documents the top-level element being loaded came
    // through, and its nesting depth.
    std::unordered_map<const void*, Chain> _provenance;
    Chain _currentChain;
    int _currentDepth = 0;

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
