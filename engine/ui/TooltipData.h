#pragma once
// What one tooltip registration shows, as an open record (the layout loader
// fills it; a screen may build one itself). A missing `delay` is -1 once an
// entry holds the record and a missing `moving` false.
#include <optional>
#include <string>

#include "engine/ui/layout/Anchor.h"
#include "engine/ui/TooltipStyle.h"
#include "engine/util/Dynamic.h"
#include "engine/util/Ref.h"

namespace flx {

class TooltipData : public RefCounted {
public:
    std::optional<std::string> title;
    std::optional<std::string> body;
    Ref<Anchor> anchor;
    Ref<TooltipStyle> style;
    // Seconds; only a value of 0 or more counts.
    std::optional<double> delay;
    // Any value: an integer, a float (truncated) or a flag; non-zero follows
    // the button every frame.
    Dynamic moving;
    // Set once the style has been completed.
    std::optional<bool> init;
};

}  // namespace flx
