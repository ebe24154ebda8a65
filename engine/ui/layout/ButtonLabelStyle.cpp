/*
 * Lays a label style over a text; parts that are not set leave the text as it was.
 */
#include "engine/ui/layout/ButtonLabelStyle.h"

#include "engine/graphics/text/FlxText.h"

namespace flx {

void ButtonLabelStyle::apply(FlxText* text) const {
    if (!text) return;
    if (font) font->apply(nullptr, text);
    if (border) border->apply(text);
    if (color) text->set_color(*color);
    if (align) text->set_alignment(align);
}

}  // namespace flx
