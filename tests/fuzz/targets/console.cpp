// What a player types into the debugger's console: each line of the input is
// one command, run in turn on one interpreter that knows a sprite ("s"), a
// function that hands back its arguments ("f") and the locals earlier lines
// made. A command either gives a value or throws the engine's exception;
// after either, the interpreter still runs, and no value it gives is larger
// than its limits allow.
#include <cstdlib>
#include <string>

#include "engine/debug/ConsoleUtil.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/util/FlxException.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(console) {
    fuzz::bootQuietEngine();
    flx::ConsoleUtil::init();
    flx::Ref<flx::FlxSprite> sprite = flx::make<flx::FlxSprite>(10, 20);
    flx::ConsoleUtil::registerObject("s", flx::Interp::fromObject(flx::ObjectRef(sprite.get())));
    flx::ConsoleUtil::registerFunction(
        "f", flx::Interp::Function([](const flx::Dynamic::Array& args) { return flx::Dynamic(args); }));
    const std::string input = fuzz::text(bytes);
    std::size_t start = 0;
    for (int line = 0; line < 64 && start <= input.size(); ++line) {
        const std::size_t end = input.find('\n', start);
        const std::string command = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        try {
            const std::string shown = flx::scriptValueText(flx::ConsoleUtil::runCommand(command));
            // At most 1 MiB of text (up to six characters each once escaped
            // in a list's JSON) and the value limit's values of a few dozen
            // characters.
            if (shown.size() > 6 * (std::size_t{1} << 20) + flx::Interp::kMaxValues * 64) std::abort();
        } catch (const flx::FlxException&) {
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (flx::scriptValueText(flx::ConsoleUtil::runCommand("1 + 1")) != "2") std::abort();
    // The names and the sprite go with this input.
    flx::ConsoleUtil::init();
    sprite->destroy();
}
