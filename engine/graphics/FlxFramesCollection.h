#pragma once
// The frames cut from one graphic, in order (animation frame numbers index
// them) and by name. A collection with a type registers itself with its
// graphic when constructed, so the factories find it again instead of
// cutting the graphic twice; its destroy unlists it.
//
// Ownership: a collection owns its frames and the pooled border point. A
// region rectangle handed to an adding operation becomes the frame's own
// (pooled) object, and the source-size and offset points handed to
// addAtlasFrame go back to the pool.
//
// Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxFrameCollectionType.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxPoint;
class FlxRect;

class FlxFramesCollection : public RefCounted {
public:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using FrameMap = std::unordered_map<std::string, Ref<FlxFrame>, NameHash, std::equal_to<>>;

    std::vector<Ref<FlxFrame>> frames;
    FrameMap framesHash;
    Ref<FlxGraphic> parent;
    std::optional<FlxFrameCollectionType> type;
    FlxPoint* border = nullptr;

    // Takes ownership of border (a pooled point); none means (0, 0).
    explicit FlxFramesCollection(const Ref<FlxGraphic>& parent,
                                 std::optional<FlxFrameCollectionType> type = std::nullopt, FlxPoint* border = nullptr);
    ~FlxFramesCollection() override;
    FlxFramesCollection(const FlxFramesCollection&) = delete;
    FlxFramesCollection& operator=(const FlxFramesCollection&) = delete;

    int get_numFrames() const { return static_cast<int>(frames.size()); }

    FlxFrame* getByName(std::string_view name) const;
    FlxFrame* getByIndex(int index) const;
    // Two absent names count as equal.
    int getIndexByName(const std::optional<std::string_view>& name) const;
    int getFrameIndex(const FlxFrame* frame) const;

    // A frame whose name is held already is not added; the held one returns.
    FlxFrame* pushFrame(const Ref<FlxFrame>& frame);
    FlxFrame* addEmptyFrame(const FlxRect* size);
    FlxFrame* addSpriteSheetFrame(FlxRect* region);
    // The source size and offset come from sprite-sheet files: each value
    // that is not a finite number reads as 0, and the rest is kept within
    // +-kMaxFrameMeasure, so the sprite's whole-pixel frame size is defined.
    FlxFrame* addAtlasFrame(FlxRect* region, FlxPoint* sourceSize, FlxPoint* offset,
                            std::optional<std::string> name = std::nullopt, int angle = 0, bool flipX = false,
                            bool flipY = false);
    // 64 times the largest bitmap side: no frame can mean more.
    static constexpr double kMaxFrameMeasure = 1 << 20;
    static double checkMeasure(double value);
    // Clamps the region to the graphic in place and returns it.
    FlxRect* checkFrame(FlxRect* region, const std::optional<std::string>& name = std::nullopt) const;

    virtual Ref<FlxFramesCollection> addBorder(FlxPoint* border);
    virtual void destroy();
    std::string toString() const;

    bool destroyed() const { return _destroyed; }

private:
    bool _destroyed = false;
};

}  // namespace flx
