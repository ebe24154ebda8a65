#pragma once
// The base of every toolkit button: the engine's button with a skin strip
// that is rebuilt at any size (three frames: normal, highlight, pressed; six
// for a toggle button, the same three again while toggled), a toggle state
// that a click flips, per-status label visibility and colour (untoggled and
// toggled), an optional second label shown while toggled, a hover state,
// label centring, and the four UI events "click_button", "down_button",
// "over_button" and "out_button".
//
// [SECTION] state, handlers and label (FlxUITypedButton.cpp)
// [SECTION] skins: loaders and building blocks (FlxUITypedButtonSkins.cpp)
//
// Skins live in the bitmap cache under keys holding every input that shapes
// them (assets, slices, source frame size, target size, frame indices), so
// buttons of one style and size share one graphic; the single frames cut on
// the way leave the cache once the strip is loaded.
//
// The label is any sprite (a text widget for the text button). A button
// owns its label; `toggle_label` is held, not destroyed.
//
// Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/FlxInput.h"
#include "engine/ui/FlxTypedButton.h"
#include "engine/ui/interfaces/ICursorPointable.h"
#include "engine/ui/interfaces/IFlxUIButton.h"
#include "engine/ui/interfaces/IFlxUIClickable.h"
#include "engine/ui/interfaces/IFlxUIWidget.h"
#include "engine/ui/interfaces/IHasParams.h"
#include "engine/ui/interfaces/IResizable.h"
#include "engine/util/Dynamic.h"
#include "engine/util/Reflect.h"

namespace flx {

class FlxUITypedButton : public FlxTypedButton<FlxSprite>,
                         public IFlxUIWidget,
                         public IResizable,
                         public IHasParams,
                         public IFlxUIClickable,
                         public ICursorPointable,
                         public IFlxUIButton {
public:
    static inline const std::string CLICK_EVENT = "click_button";
    static inline const std::string OVER_EVENT = "over_button";
    static inline const std::string DOWN_EVENT = "down_button";
    static inline const std::string OUT_EVENT = "out_button";
    // The default skin: one stacked image of 3 (toggle: 6) frames.
    static inline const std::string DEFAULT_SKIN = "flx/flx-ui/img/button.png";
    static inline const std::string DEFAULT_TOGGLE_SKIN = "flx/flx-ui/img/button_toggle.png";
    static inline const std::vector<int> DEFAULT_SLICE = {6, 6, 11, 11};
    static inline const std::string AMBIGUOUS_MESSAGE =
        "Ambiguous situation! If you only provide one asset, you MUST provide src_w and src_h. Otherwise I can't "
        "tell if it's a stacked set of frames or a single frame.";

    explicit FlxUITypedButton(double X = 0, double Y = 0, Callback onClick = nullptr);
    ~FlxUITypedButton() override;

    std::string name;
    int resize_ratio_axis = 1;  // FlxUISprite::RESIZE_RATIO_Y
    int tile = 0;               // FlxUI9SliceSprite::TILE_NONE
    bool toggled = false;       // write through set_toggled
    bool broadcastToFlxUI = true;
    // Pressed while the pointer is over the button.
    Ref<FlxInput> inputOver;
    bool round_labels = true;
    bool skipButtonUpdate = false;  // write through set_skipButtonUpdate
    Dynamic params;                 // write through set_params
    bool _autoCleanup = true;
    std::optional<std::vector<std::string>> _assetsToCleanup;
    bool _no_graphic = false;
    int _src_w = 0;
    int _src_h = 0;
    std::optional<std::vector<int>> _frame_indeces;
    std::optional<std::vector<SliceRect>> _slice9_arrays;
    std::optional<std::vector<FlxGraphicAsset>> _slice9_assets;
    // Pooled, the button's own.
    FlxPoint* _centerLabelOffset = nullptr;

    // ---- state ----
    bool get_toggled() const override { return toggled; }
    bool set_toggled(bool value) override;
    FlxSprite* get_toggle_label() const override { return _toggleLabel.get(); }
    // Without a label nothing is stored and null returned.
    FlxSprite* set_toggle_label(FlxSprite* value) override;
    bool get_justMousedOver() const override { return inputOver && inputOver->get_justPressed(); }
    bool get_mouseIsOver() const override { return inputOver && (inputOver->get_pressed()); }
    bool get_mouseIsOut() const override { return !inputOver || inputOver->get_released(); }
    bool get_justMousedOut() const override { return inputOver && inputOver->get_justReleased(); }
    int get_status() const override { return FlxTypedButtonBase::get_status(); }
    int set_status(int value) override { return FlxTypedButtonBase::set_status(value); }
    const Dynamic& get_params() const override { return params; }
    const Dynamic& set_params(const Dynamic& value) override { return params = value; }
    bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
    bool set_skipButtonUpdate(bool value) override { return skipButtonUpdate = value; }

    // ---- sizing and label ----
    void resize(double W, double H) override { doResize(W, H, true); }
    // Rebuilds the skin at the new size (W or H of 0 or below: 80 x 20),
    // resizes and centres the label, keeps resize_point in place.
    virtual void doResize(double W, double H, bool redrawGraphic = true);
    void autoCenterLabel() override;
    void setAllLabelOffsets(double X, double Y);
    void setCenterLabelOffset(double X, double Y);
    // A new pooled point; the caller's.
    FlxPoint* getCenterLabelOffset() const;
    // The label to place and show: the toggle label while toggled (the
    // label hidden), else the label.
    FlxSprite* fetchAndShowCorrectLabel();

    virtual void copyStyle(FlxUITypedButton* source);
    void copyGraphic(FlxUITypedButton* source);
    void forceStateHandler(std::string_view event) override;

    // ---- skins (FlxUITypedButtonSkins.cpp) ----
    void loadGraphicSlice9(std::vector<FlxGraphicAsset>* assets = nullptr, int width = 80, int height = 20,
                           std::vector<SliceRect>* slices = nullptr, int tile = 0, double resizeRatio = -1,
                           bool isToggle = false, int srcW = 0, int srcH = 0,
                           std::vector<int>* frameIndices = nullptr) override;
    void loadGraphicsUpOverDown(const FlxGraphicAsset& asset, bool forToggle = false,
                                const std::optional<std::string>& key = std::nullopt) override;
    void loadGraphicsMultiple(std::vector<std::optional<std::string>>& assets, const std::string& key = "") override;
    // One frame of a stacked image (cached under a frame key and marked for
    // cleanup when a key is given).
    Ref<platform::BitmapData> grabButtonFrame(const platform::BitmapData& allFrames, int buttonState,
                                              bool forToggle = false, int width = 0, int height = 0,
                                              const std::optional<std::string>& key = std::nullopt);
    // up, then over and down below it (a missing over ends the strip after
    // up; a missing down after over). Null without up.
    static Ref<platform::BitmapData> assembleButtonFrames(const platform::BitmapData* up,
                                                          const platform::BitmapData* over,
                                                          const platform::BitmapData* down);
    static Ref<platform::BitmapData> combineToggleBitmaps(const platform::BitmapData* normal,
                                                          const platform::BitmapData* toggle);
    static Ref<platform::BitmapData> getBmp(const FlxGraphicAsset& asset);

    void addToCleanup(const std::string& key);
    // Removes the intermediate frames from the bitmap cache.
    void cleanup();

    // ---- engine overrides ----
    void onUpHandler() override;
    void onDownHandler() override;
    void onOverHandler() override;
    void onOutHandler() override;
    void updateStatusAnimation() override;
    void updateButton() override;
    void graphicLoaded() override;
    void update(double elapsed) override;
    void draw() override;
    bool set_visible(bool value) override;
    double set_x(double value) override;
    double set_y(double value) override;
    void destroy() override;

    double get_width() const override { return FlxSprite::get_width(); }
    double set_width(double value) override { return FlxSprite::set_width(value); }
    double get_height() const override { return FlxSprite::get_height(); }
    double set_height(double value) override { return FlxSprite::set_height(value); }
    FlxSprite* widgetSprite() override { return this; }
    const std::string& get_name() const override { return name; }
    void set_name(const std::string& value) override { name = value; }
    bool get_broadcastToFlxUI() const override { return broadcastToFlxUI; }
    void set_broadcastToFlxUI(bool value) override { broadcastToFlxUI = value; }

    static const PropertyTable& propertyTable();
    const PropertyTable& properties() const override { return propertyTable(); }

protected:
    // Visibility and colour of the handler's row on the label to show.
    void styleLabel(bool visible, bool toggledVisible, const std::optional<FlxColor>& color,
                    const std::optional<FlxColor>& toggledColor);
    void sendEvent(const std::string& name);
    double labelCoordinate(double value) const;
    // The label (and the toggle label) at the centring and status offsets.
    void placeLabel();

    Ref<FlxSprite> _toggleLabel;
};

}  // namespace flx
