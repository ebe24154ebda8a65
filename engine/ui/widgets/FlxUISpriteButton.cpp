#include "engine/ui/widgets/FlxUISpriteButton.h"

#include "engine/core/FlxSpriteGroup.h"

namespace flx {

FlxUISpriteButton::FlxUISpriteButton(double X, double Y, const Ref<FlxSprite>& Asset, Callback Click)
    : FlxUITypedButton(X, Y, std::move(Click)) {
    up_color = over_color = down_color = FlxColor(0xFFFFFFFF);
    up_toggle_color = over_toggle_color = down_toggle_color = FlxColor(0xFFFFFFFF);
    if (Asset) set_label(Asset);
}

void FlxUISpriteButton::resize(double W, double H) {
    FlxUITypedButton::resize(W, H);
    autoCenterLabel();
}

void FlxUISpriteButton::autoCenterLabel() {
    if (auto* g = dynamic_cast<FlxSpriteGroup*>(get_label()); g && g->group) {
        // Every member centred on the group's origin first, so the group's
        // extent is that of the largest member; then each centred within
        // that extent. Members keep absolute coordinates, so both passes
        // measure from the group's own position: a label placed before keeps
        // following the button.
        std::vector<Ref<FlxBasic>>& members = g->group->members;
        for (std::size_t i = 0; i < members.size(); ++i) {
            FlxSprite* m = g->group->member(static_cast<int>(i));
            if (!m) continue;
            m->set_x(g->x - m->get_width() * 0.5);
            m->set_y(g->y - m->get_height() * 0.5);
        }
        const double W = g->get_width();
        const double H = g->get_height();
        for (std::size_t i = 0; i < members.size(); ++i) {
            FlxSprite* m = g->group->member(static_cast<int>(i));
            if (!m) continue;
            m->set_x(g->x + (W - m->get_width()) * 0.5);
            m->set_y(g->y + (H - m->get_height()) * 0.5);
        }
    }
    FlxUITypedButton::autoCenterLabel();
}

}  // namespace flx
