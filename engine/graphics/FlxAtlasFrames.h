#pragma once
// The named, possibly trimmed, turned or mirrored frames of one graphic, read
// from a sprite-sheet description (five formats). A description is read
// only the first time: a graphic keeps at most one atlas collection per
// border, and every later request for that graphic returns it, whatever
// description or format is named.
//
// A description is the text of the text asset with that id when one exists,
// else the string itself. Descriptions are outside input (mods replace
// asset files): one that does not parse throws FlxAssetLoadError naming the
// asset and the reader's message, and the collection begun for it is
// destroyed, so nothing half-filled stays registered.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/graphics/FlxFramesCollection.h"
#include "engine/graphics/FlxGraphicAsset.h"

namespace flx {

class FlxAtlasFrames : public FlxFramesCollection {
public:
    using Description = std::optional<std::string>;

    explicit FlxAtlasFrames(const Ref<FlxGraphic>& parent, FlxPoint* border = nullptr);

    // Sparrow XML: <root><SubTexture name x y width height [frameX frameY
    // frameWidth frameHeight] [rotated flipX flipY]/>…</root>.
    static Ref<FlxAtlasFrames> fromSparrow(const FlxGraphicAsset& source, const Description& description);
    // TexturePacker JSON, array or object form of "frames".
    static Ref<FlxAtlasFrames> fromTexturePackerJson(const FlxGraphicAsset& source, const Description& description);
    static Ref<FlxAtlasFrames> fromTexturePackerJson(const FlxGraphicAsset& source,
                                                     const nlohmann::ordered_json& description);
    // TexturePacker XML: every child of the root is a region (n x y w h oX oY oW oH r).
    static Ref<FlxAtlasFrames> fromTexturePackerXml(const FlxGraphicAsset& source, const Description& description);
    // LibGDX text: a 4- or 5-line header, then 7 lines per region.
    static Ref<FlxAtlasFrames> fromLibGdx(const FlxGraphicAsset& source, const Description& description);
    // "name = x y w h", one region per line.
    static Ref<FlxAtlasFrames> fromSpriteSheetPacker(const FlxGraphicAsset& source, const Description& description);

    // The first atlas collection of the graphic whose border equals the given
    // one (none: (0, 0)), or null.
    static FlxAtlasFrames* findFrame(FlxGraphic* graphic, const FlxPoint* border = nullptr);
    static void texturePackerHelper(const std::optional<std::string>& name, const nlohmann::ordered_json& record,
                                    FlxAtlasFrames& target);

    struct Dimensions {
        std::optional<int> x;
        std::optional<int> y;
    };
    // Two integers of a LibGDX line: between the first ":" and the first ",",
    // and after that ",".
    static Dimensions getDimensions(const std::string& line);

    Ref<FlxFramesCollection> addBorder(FlxPoint* border) override;
};

}  // namespace flx
