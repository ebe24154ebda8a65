#pragma once
// The debugger's text fields (window titles, tooltips, completion rows): the
// debugger font, one line, sized to the text, not selectable.
#include <cstdint>

#include "platform/display/BitmapData.h"
#include "platform/display/TextField.h"
#include "engine/util/Ref.h"

namespace flx {

class DebuggerUtil {
public:
    DebuggerUtil() = delete;

    // `color` is ARGB: the low 24 bits colour the text, the top byte is the
    // field's alpha (0xFF opaque).
    static Ref<platform::TextField> createTextField(double x = 0, double y = 0, std::uint32_t color = 0xFFFFFFFF,
                                                    int size = 12);
    template <class T>
    static T& initTextField(T& field, double x = 0, double y = 0, std::uint32_t color = 0xFFFFFFFF, int size = 12) {
        initField(field, x, y, color, size);
        return field;
    }
    // The debugger's images are used at their own size.
    static const Ref<platform::BitmapData>& fixSize(const Ref<platform::BitmapData>& bitmapData) { return bitmapData; }

private:
    static void initField(platform::TextField& field, double x, double y, std::uint32_t color, int size);
};

}  // namespace flx
