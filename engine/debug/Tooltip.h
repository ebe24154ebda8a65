#pragma once
// The debugger's help texts and live readouts: a dark box with a shadow and
// a text that shows next to the pointer when it enters its owner, hides when
// it leaves, and keeps itself on the stage. `Tooltip` is the registry of the
// container they show in and of the tooltips made so far.
#include <string>
#include <vector>

#include "engine/util/Ref.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

namespace flx {

class TooltipOverlay : public platform::Sprite {
public:
    static constexpr std::uint32_t BG_COLOR = 0xFF3A3A3A;
    static constexpr double TEXT_ALPHA = 0.8;
    // The box sits this far right of and below the pointer.
    static constexpr double MARGIN_X = 10;
    static constexpr double MARGIN_Y = 10;

    // A size of 0 or less fits the box to the text in that direction. A
    // null owner makes a tooltip its creator shows and moves.
    TooltipOverlay(platform::Sprite* owner, const std::string& text, double width = 0, double height = 0);
    ~TooltipOverlay() override;

    Ref<platform::TextField> textField;
    platform::Sprite* owner() const { return _owner.get(); }
    int boxWidth() const { return _width; }
    int boxHeight() const { return _height; }

    void setVisible(bool value);
    void toggleVisible();
    void putOnTop();
    void reposition(double x, double y);
    void resize(double width, double height);
    void setText(const std::string& text);
    void updateSize();
    void ensureOnScreen();
    void destroy();

private:
    int _width = 0;
    int _height = 0;
    Ref<platform::Bitmap> _background;
    Ref<platform::Bitmap> _shadow;
    // Held until destroy takes the tooltip's listeners off it.
    Ref<platform::Sprite> _owner;
    double _maxX = 0, _maxY = 0;
    int _overListener = 0;
    int _outListener = 0;
};

class Tooltip {
public:
    Tooltip() = delete;

    static void init(platform::Sprite* container);
    // A tooltip for the target, added to the container (kept, hidden, when
    // init has not given one yet).
    static Ref<TooltipOverlay> add(platform::Sprite* target, const std::string& text);
    // Destroys the first tooltip of the target; false when it has none.
    static bool remove(platform::Sprite* target);
    static const std::vector<Ref<TooltipOverlay>>& tooltips() { return _tooltips; }
    // Destroys every tooltip and forgets the container (the overlay going).
    static void reset();

private:
    static inline std::vector<Ref<TooltipOverlay>> _tooltips;
    static inline platform::Sprite* _container = nullptr;
};

}  // namespace flx
