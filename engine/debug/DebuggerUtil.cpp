/*
 * Builds and styles text fields in place, so that the factory and the header's initTextField()
 * template both end in the same initField().
 */
#include "engine/debug/DebuggerUtil.h"

#include "engine/system/FlxAssets.h"
#include "platform/display/TextFormat.h"

namespace flx {

Ref<platform::TextField> DebuggerUtil::createTextField(double x, double y, std::uint32_t color, int size) {
    Ref<platform::TextField> field = make<platform::TextField>();
    initField(*field, x, y, color, size);
    return field;
}

void DebuggerUtil::initField(platform::TextField& field, double x, double y, std::uint32_t color, int size) {
    field.x = x;
    field.y = y;
    field.setMultiline(false);
    field.setWordWrap(false);
    field.setEmbedFonts(true);
    field.setSelectable(false);
    platform::TextFormat format;
    format.font = FlxAssets::FONT_DEBUGGER;
    format.size = size;
    // The ARGB value is split because the format takes only RGB: 0x80FF0000 gives text colour
    // 0xFF0000 and field alpha 128 / 255, about 0.5.
    format.color = color & 0xFFFFFF;
    field.setDefaultTextFormat(format);
    field.alpha = static_cast<double>((color >> 24) & 0xFF) / 255.0;
    field.setAutoSize(platform::TextFieldAutoSize::LEFT);
}

}  // namespace flx
