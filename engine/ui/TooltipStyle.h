#pragma once
// The look of a tooltip as an open record: every field may be missing, and
// FlxUITooltip::styleFix completes a record before the box is laid out from
// it (a negative number counts as missing where the field is a size).
// Records share the objects they point to: a font definition, border or
// offset taken from a default style is the same object in both records;
// FlxUITooltip::cloneStyle copies them.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/graphics/FlxGraphicAsset.h"
#include "engine/math/FlxPoint.h"
#include "engine/ui/layout/BorderDef.h"
#include "engine/ui/layout/FontDef.h"
#include "engine/util/Ref.h"

namespace flx {

class TooltipStyle : public RefCounted {
public:
    Ref<FontDef> titleFormat;
    Ref<FontDef> bodyFormat;
    Ref<BorderDef> titleBorder;
    Ref<BorderDef> bodyBorder;
    // Plain (never pooled) points shared by reference between records.
    std::shared_ptr<FlxPoint> titleOffset;
    std::shared_ptr<FlxPoint> bodyOffset;
    std::optional<std::uint32_t> background;
    std::optional<std::uint32_t> borderColor;
    // An asset id or a graphic; looked up only through the asset libraries.
    std::optional<FlxGraphicAsset> arrow;
    std::optional<int> borderSize;
    std::optional<int> titleWidth;
    std::optional<int> bodyWidth;
    std::optional<bool> autoSizeHorizontal;
    std::optional<bool> autoSizeVertical;
    std::optional<int> leftPadding;
    std::optional<int> rightPadding;
    std::optional<int> topPadding;
    std::optional<int> bottomPadding;
};

}  // namespace flx
