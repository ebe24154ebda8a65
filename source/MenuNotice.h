#pragma once
// The line at the bottom of a menu that tells the player why something did
// not happen: a chart that does not load, a song without its instrumental,
// a save that could not be read. Messages name files and can be long, so
// the line wraps and grows upwards from the bottom edge: every wrapped line
// stays on the screen.
//
// A play screen that cannot start leaves its reason here before it switches
// back; the menu it returns to takes the message when it is created and
// shows it on its own line.
#include <string>

#include "engine/graphics/text/FlxText.h"
#include "engine/util/Ref.h"

namespace game {

class MenuNotice {
public:
    MenuNotice() = delete;

    // A new, empty line across the screen's width (not yet added).
    static flx::Ref<flx::FlxText> makeLine();
    // Shows `message` on `line` (empty hides it) and keeps the whole text
    // above the bottom edge, or `above` pixels higher (a screen with a line
    // of its own at the bottom).
    static void show(flx::FlxText& line, const std::string& message, double above = 0);

    // Leaves `message` for the next menu. The file it is about was named on
    // stderr where the fault was found.
    static void leave(const std::string& message);
    // The message left for this menu, once; empty when there is none.
    static std::string take();

private:
    static inline std::string _pending;
};

}  // namespace game
