#pragma once
// A screen that shows only its name in the middle of a black page: what a
// screen that is not built yet stands on. Subclasses decide where their
// keys lead.
#include <string>

#include "engine/graphics/text/FlxText.h"
#include "engine/util/Ref.h"
#include "source/MusicBeatState.h"

namespace game {

class NameScreen : public MusicBeatState {
public:
    explicit NameScreen(std::string name) : _name(std::move(name)) {}

    flx::Ref<flx::FlxText> title;

    void create() override;

private:
    std::string _name;
};

}  // namespace game
