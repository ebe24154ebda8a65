#pragma once
// One axis of an Anchor: which point of the destination ("left", "right",
// "center" on x; "top", "bottom", "center" on y) meets which edge of the
// placed object, plus an offset in pixels. Any other text acts like "left"
// (x) or "top" (y) when placing.
#include <string>

#include "engine/util/Ref.h"

namespace flx {

class AnchorPoint : public RefCounted {
public:
    explicit AnchorPoint(double offset = 0, std::string side = "center", std::string flush = "center")
        : offset(offset), side(std::move(side)), flush(std::move(flush)) {}

    double offset = 0;
    std::string side;
    std::string flush;
};

}  // namespace flx
