#pragma once
// A one-pixel white sprite stretched over the whole view of each camera it
// draws to: the background of a sub-state in the tile render path. Its
// graphic is unique, so two sub-states never share (and recolour) the pixel.
#include "engine/graphics/FlxSprite.h"

namespace flx {

class FlxBGSprite : public FlxSprite {
public:
    FlxBGSprite();

    void draw() override;
};

}  // namespace flx
