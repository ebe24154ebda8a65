/*
 * Out of line because they need the complete FlxGraphic: the constructors store it as its
 * RefCounted base, graphic() casts it back.
 */
#include "engine/graphics/FlxGraphicAsset.h"

#include "engine/graphics/FlxGraphic.h"

namespace flx {

FlxGraphicAsset::FlxGraphicAsset(const Ref<FlxGraphic>& g) : FlxGraphicAsset(g.get()) {}

FlxGraphicAsset::FlxGraphicAsset(FlxGraphic* g) : _kind(g ? Kind::GRAPHIC : Kind::NONE), _graphic(g) {}

FlxGraphic* FlxGraphicAsset::graphic() const { return static_cast<FlxGraphic*>(_graphic.get()); }

}  // namespace flx
