#pragma once
// The invisible button the tooltip manager lays over a registered object
// that is not a toolkit button: a generic button without skin, label or
// click callback that answers the toolkit button's pointer questions. It
// draws nothing; `resize` sets its size. Made through
// FlxUITooltipManager::makeHoverButton, the one place to change when the
// toolkit's own text button takes over.
//
// Main thread only.
#include "engine/ui/FlxTypedButton.h"
#include "engine/ui/interfaces/IFlxUIButton.h"

namespace flx {

class FlxUIHoverButton : public FlxTypedButton<FlxSprite>, public IFlxUIButton {
public:
    FlxUIHoverButton(double X = 0, double Y = 0);

    void resize(double w, double h);

    // Over: the status is highlight or pressed after the last update.
    bool get_justMousedOver() const override { return _over && !_wasOver; }
    bool get_mouseIsOver() const override { return _over; }
    bool get_mouseIsOut() const override { return !_over; }
    bool get_justMousedOut() const override { return !_over && _wasOver; }
    int get_status() const override { return FlxTypedButtonBase::get_status(); }
    int set_status(int value) override { return FlxTypedButtonBase::set_status(value); }

    bool get_toggled() const override { return false; }
    bool set_toggled(bool value) override { return value; }
    FlxSprite* get_toggle_label() const override { return nullptr; }
    FlxSprite* set_toggle_label(FlxSprite* value) override { return value; }
    void autoCenterLabel() override {}
    // It has no skin to load.
    void loadGraphicSlice9(std::vector<FlxGraphicAsset>*, int, int, std::vector<SliceRect>*, int, double, bool, int,
                           int, std::vector<int>*) override {}
    void loadGraphicsMultiple(std::vector<std::string>&, const std::string&) override {}
    void loadGraphicsUpOverDown(const FlxGraphicAsset&, bool, const std::optional<std::string>&) override {}
    void forceStateHandler(std::string_view event) override;

    void updateButton() override;
    void draw() override {}
    void destroy() override { FlxTypedButtonBase::destroy(); }

private:
    bool _over = false;
    bool _wasOver = false;
};

}  // namespace flx
