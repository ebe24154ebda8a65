#pragma once
// Packs separate bitmaps into one growing bitmap at run time, so the sprites
// showing them share one graphic (cached under the atlas name) and batch
// together. A binary tree of FlxNode rectangles covers the atlas: each
// insertion takes the smallest free leaf that fits and splits it, or grows
// the atlas to the right or downwards (whichever gives the smaller area;
// right on a tie) within the maximum size. Options: power-of-two sizes, a
// transparent border right of and below every image, quarter turns.
//
// Insertions that cannot be placed give null and leave the atlas's size and
// content as they were (a root wrapped for growth that then failed stays, so
// the next insertion grows at once).
// The bitmap follows the tree lazily: it is grown just before an image is
// drawn, so growth after the last drawing shows at the next one.
//
// Nodes are kept in insertion order, which is the order of getAtlasFrames'
// frames and of getLibGdxData's regions. Batch insertion sorts stably.
//
// Limits: no bitmap side past platform::BitmapData::kMaxSide; growth that
// would need one (an atlas without a maximum size) throws FlxException
// before the tree changes.
//
// Lifetime: the atlas listens to FlxG::signals->preStateCreate. A
// non-persistent atlas destroys itself before the next state is created; a
// persistent one only when its graphic is no longer used. destroy() and the
// destructor both stop listening.
//
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/graphics/FlxGraphicAsset.h"
#include "engine/graphics/atlas/FlxNode.h"
#include "engine/math/FlxPoint.h"
#include "engine/util/Ref.h"
#include "platform/display/BitmapData.h"

namespace flx {

class FlxAtlasFrames;
class FlxGraphic;
class FlxRect;
class FlxState;
class FlxTileFrames;

class FlxAtlas : public RefCounted {
public:
    struct AtlasQueueEntry {
        Ref<platform::BitmapData> bmd;
        std::string keyStr;
    };

    // Sizes of atlases made without minimum or maximum; unpooled.
    static FlxPoint defaultMinSize;
    static FlxPoint defaultMaxSize;

    Ref<FlxNode> root;
    std::string name;
    Ref<platform::BitmapData> bitmapData;  // write through set_bitmapData
    bool persist = false;                  // write through set_persist
    int border = 1;
    int minWidth = 128;   // write through set_minWidth
    int minHeight = 128;  // write through set_minHeight
    int maxWidth = 1024;  // write through set_maxWidth; 0 or less: no limit
    int maxHeight = 1024; // write through set_maxHeight; 0 or less: no limit
    bool allowRotation = false;
    bool powerOfTwo = false;  // write through set_powerOfTwo

    // Sizes are truncated; a maximum not above the minimum becomes the minimum.
    explicit FlxAtlas(std::string name, bool powerOfTwo = false, int border = 1, bool rotate = false,
                      const FlxPoint* minSize = nullptr, const FlxPoint* maxSize = nullptr);
    ~FlxAtlas() override;
    FlxAtlas(const FlxAtlas&) = delete;
    FlxAtlas& operator=(const FlxAtlas&) = delete;

    // The node of the image under the key (the source's own key without
    // one). A key already present returns its node, whatever the bitmap.
    // Null without a key, without a bitmap, or when it does not fit.
    Ref<FlxNode> addNode(const FlxGraphicAsset& graphic, const std::optional<std::string>& key = std::nullopt);
    // Packs a copy of the image with its tiles set apart and bordered, and
    // returns its tiles. With a border the caller's tileSize grows in place
    // by twice the border (the size of a bordered tile in the copy).
    Ref<FlxTileFrames> addNodeWithSpacesAndBorders(const FlxGraphicAsset& graphic,
                                                   const std::optional<std::string>& key, FlxPoint* tileSize,
                                                   const FlxPoint* tileSpacing, const FlxPoint* tileBorder = nullptr,
                                                   const FlxRect* region = nullptr);
    // Null, adding nothing, when the lists differ in length. Entries are
    // inserted in bitmapSorter's order; those that do not fit are skipped.
    FlxAtlas* addNodes(const std::vector<Ref<platform::BitmapData>>& bitmaps, const std::vector<std::string>& keys);
    FlxAtlas* createQueue();
    FlxAtlas* addToQueue(const Ref<platform::BitmapData>& data, const std::string& key);
    FlxAtlas* generateFromQueue();

    // The atlas graphic's frame collection with a frame per node; null while
    // the atlas holds no image.
    Ref<FlxAtlasFrames> getAtlasFrames();
    // The layout as LibGDX atlas text (a four-line header, seven lines per node).
    std::string getLibGdxData() const;
    FlxNode* getNode(std::string_view key) const;
    bool hasNodeWithName(std::string_view key) const { return getNode(key) != nullptr; }
    // The filled nodes in insertion order.
    const std::vector<Ref<FlxNode>>& get_nodes() const { return _nodes; }

    // Empties the atlas to its minimum size; it stays usable.
    void clear();
    void destroy();
    bool destroyed() const { return _destroyed; }

    // The cached graphic of the bitmap, made on first use.
    FlxGraphic* get_graphic();
    int get_width() const;
    int get_height() const;
    const Ref<platform::BitmapData>& set_bitmapData(const Ref<platform::BitmapData>& value);
    bool set_persist(bool value);
    // False, changing nothing, when the rounded size would pass the maximum.
    bool set_powerOfTwo(bool value);
    // Each returns the (rounded) value asked for, applied or not.
    int set_width(int value);
    int set_height(int value);
    int set_minWidth(int value);
    int set_minHeight(int value);
    int set_maxWidth(int value);
    int set_maxHeight(int value);

    // Negative when a goes first: larger area first with rotation allowed,
    // else wider, then taller, first.
    int bitmapSorter(const AtlasQueueEntry& a, const AtlasQueueEntry& b) const;
    // The smallest power of two not below the truncated number; 1 for 0 or less.
    static int getNextPowerOfTwo(double number);

    // The preStateCreate listener.
    void onClear(FlxState* state);

private:
    using Key = const std::string*;

    void initRoot();
    Ref<FlxNode> insertFirstNodeInRoot(const platform::BitmapData& data, const std::string& key);
    Ref<FlxNode> tryInsert(const platform::BitmapData& data, const std::string& key);
    FlxNode* findNodeToInsert(std::int64_t insertWidth, std::int64_t insertHeight);
    static bool needToDivideHorizontally(const FlxNode& node, std::int64_t insertWidth, std::int64_t insertHeight);
    Ref<FlxNode> divideNode(FlxNode* node, std::int64_t insertWidth, std::int64_t insertHeight,
                            bool divideHorizontally, const platform::BitmapData* data = nullptr, Key key = nullptr,
                            bool turned = false);
    Ref<FlxNode> expand(const platform::BitmapData& data, const std::string& key);
    void expandRoot(double newWidth, double newHeight, bool divideHorizontally, bool decideHowToDivide = false);
    void expandBitmapData();
    void wrapRoot();
    void addNodeToAtlasFrames(FlxNode* node);
    void addFromAtlasObjects();
    void deleteSubtree(const Ref<FlxNode>& node);
    void stopListening();
    Ref<FlxNode> newNode(double x, double y, double width, double height, Key key = nullptr, bool turned = false);

    Ref<FlxGraphic> _graphic;
    std::optional<std::vector<AtlasQueueEntry>> _tempStorage;
    std::vector<Ref<FlxNode>> _nodes;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, FlxNode*, KeyHash, std::equal_to<>> _nodeIndex;
    std::vector<FlxNode*> _searchStack;  // kept between searches
    bool _listening = false;
    bool _destroyed = false;
};

}  // namespace flx
