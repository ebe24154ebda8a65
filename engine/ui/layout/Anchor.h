#pragma once
// Places one object against another: a side of the destination and the
// edge of the placed object that meets it, per axis, plus an offset. The
// tooltip box, the tooltip manager and the focus cursor share anchors by
// reference; `clone` gives an independent copy, and `getFlipped` with a
// rewrite target mirrors into it without allocating.
#include <string>

#include "engine/ui/layout/AnchorPoint.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxObject;

class Anchor : public RefCounted {
public:
    static constexpr const char* LEFT = "left";
    static constexpr const char* RIGHT = "right";
    static constexpr const char* TOP = "top";
    static constexpr const char* BOTTOM = "bottom";
    static constexpr const char* CENTER = "center";
    static constexpr const char* UNKNOWN = "unknown";

    Anchor(double xOffset, double yOffset, const std::string& xSide, const std::string& ySide,
           const std::string& xFlush, const std::string& yFlush);

    // Null after destroy.
    Ref<AnchorPoint> x;
    Ref<AnchorPoint> y;

    // Moves `thing` (through its position setters) against `destination`.
    // Does nothing when either is null or the anchor was destroyed.
    void anchorThing(FlxObject* thing, FlxObject* destination) const;

    // On each flipped axis the offset is negated and side and flush swap
    // ("left"/"right", "top"/"bottom"). Written into `rewrite` (and that
    // returned) when given, else into a new anchor. `rewrite` may be this.
    Ref<Anchor> getFlipped(bool flipX, bool flipY, Anchor* rewrite = nullptr) const;
    static std::string flipAnchorSide(const std::string& side);

    Ref<Anchor> clone() const;
    void destroy();
};

}  // namespace flx
