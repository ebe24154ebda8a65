/*
 * Builds a menu's message line and carries one message between screens in a static string.
 * makeLine sends its new line through show, so hiding and placing are done in one spot.
 */
#include "source/MenuNotice.h"

#include <utility>

#include "engine/core/FlxG.h"
#include "source/Paths.h"

namespace game {

namespace {

constexpr int kSize = 20;
constexpr double kMargin = 6;

}  // namespace

flx::Ref<flx::FlxText> MenuNotice::makeLine() {
    auto line = flx::make<flx::FlxText>(0, flx::FlxG::height - kMargin, flx::FlxG::width, std::string(), kSize);
    line->setFormat(Paths::font("vcr.ttf"), kSize, 0xFFFFFFFF, std::string("center"),
                    flx::FlxTextBorderStyle::OUTLINE, 0xFF000000);
    line->scrollFactor->set(0, 0);
    show(*line, std::string());
    return line;
}

void MenuNotice::show(flx::FlxText& line, const std::string& message, double above) {
    line.set_text(message);
    // With a height of 40 on a 720 screen and above at 0, y becomes 674.
    line.visible = !message.empty();
    // Reading the height renders the wrapped text.
    line.set_y(flx::FlxG::height - line.get_height() - kMargin - above);
}

// A message not yet taken is replaced.
void MenuNotice::leave(const std::string& message) { _pending = message; }

std::string MenuNotice::take() { return std::exchange(_pending, std::string()); }

}  // namespace game
