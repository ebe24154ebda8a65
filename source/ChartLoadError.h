#pragma once
// A chart that cannot be used: missing, not JSON, too deep, or holding values
// the song clock and the note builder cannot work with. Charts come from the
// menus, the editor, replays and mods, so this is an expected failure the
// menus catch and show; the message names the file.
#include <string>

#include "engine/util/FlxException.h"

namespace game {

class ChartLoadError : public flx::FlxException {
public:
    ChartLoadError(const std::string& file, const std::string& reason)
        : flx::FlxException("Could not load the chart \"" + file + "\": " + reason), _file(file), _reason(reason) {}

    // The asset path (or the source name given to the parser).
    const std::string& file() const { return _file; }
    const std::string& reason() const { return _reason; }

private:
    std::string _file;
    std::string _reason;
};

}  // namespace game
