/*
 * Packs many images into one growing bitmap and keeps a binary tree of rectangles that records
 * which parts are taken. An insertion resolves key and bitmap, then fills the empty root, divides
 * a free leaf or enlarges the root; all three end in divideNode, which splits the tree, draws the
 * pixels and registers the leaf under its key. The tree grows first and the bitmap follows when
 * the next image is drawn. Graphic and frames are made on demand over that bitmap, and later
 * insertions add their frames to them. Batches are sorted large to small before they take the same
 * path.
 */
#include "engine/graphics/atlas/FlxAtlas.h"

// [SECTION] construction and lifetime
// [SECTION] insertion
// [SECTION] the tree: search, division, growth
// [SECTION] frames and text
// [SECTION] batch insertion
// [SECTION] properties

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "engine/core/FlxG.h"
#include "engine/core/FlxState.h"
#include "engine/graphics/FlxAtlasFrames.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxTileFrames.h"
#include "engine/math/FlxRect.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/system/FlxAssets.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/util/FlxBitmapDataUtil.h"
#include "engine/util/FlxDestroyUtil.h"
#include "engine/util/SaturatingCast.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"

namespace flx {

using platform::BitmapData;

// Read when a constructor gets no size, so a change here reaches only atlases made afterwards.
FlxPoint FlxAtlas::defaultMinSize(128, 128);
FlxPoint FlxAtlas::defaultMaxSize(1024, 1024);

namespace {

// Scratch of the drawing step, reused from insertion to insertion.
platform::Point gPoint;
platform::Matrix gMatrix;

// A limit of 0 or less means no maximum. The value is 64-bit so that sums of sides can be compared
// before they are narrowed.
bool beyond(std::int64_t value, int limit) { return limit > 0 && value > limit; }

// Smallest power of two not below n: 128 stays 128, 129 gives 256, and zero or a negative number
// gives 1.
std::int64_t nextPowerOfTwo(std::int64_t n) {
    if (n <= 0) return 1;
    std::int64_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

}  // namespace

// [SECTION] construction and lifetime

FlxAtlas::FlxAtlas(std::string name_, bool powerOfTwo_, int border_, bool rotate, const FlxPoint* minSize,
                   const FlxPoint* maxSize)
    : name(std::move(name_)) {
    // The root is still null here, so this and the size setters below only store values; initRoot
    // then builds the root from them. The minimum has to come before the maximum, because
    // set_maxWidth refuses a value below minWidth.
    set_powerOfTwo(powerOfTwo_);
    border = border_;
    if (!minSize) minSize = &defaultMinSize;
    if (!maxSize) maxSize = &defaultMaxSize;
    set_minWidth(saturatingToInt32(minSize->x));
    set_minHeight(saturatingToInt32(minSize->y));
    // A maximum not above the requested minimum falls back to the stored minimum, which leaves the
    // atlas at a fixed width.
    set_maxWidth(maxSize->x > minSize->x ? saturatingToInt32(maxSize->x) : minWidth);
    set_maxHeight(maxSize->y > minSize->y ? saturatingToInt32(maxSize->y) : minHeight);
    allowRotation = rotate;
    initRoot();
    FlxG::signals->preStateCreate.add(this, &FlxAtlas::onClear);
    _listening = true;
}

FlxAtlas::~FlxAtlas() {
    // An atlas dropped without destroy() must leave no listener pointing at
    // freed memory, and no node pointing back at it.
    stopListening();
    deleteSubtree(root);
}

// The flag makes a second call harmless: destroy calls this, and the destructor calls it again.
void FlxAtlas::stopListening() {
    if (!_listening) return;
    _listening = false;
    if (FlxG::signals) FlxG::signals->preStateCreate.remove(this, &FlxAtlas::onClear);
}

// Runs before a new state is created. A persistent atlas survives unless it has a graphic that
// nobody uses; one whose graphic was never requested survives too.
void FlxAtlas::onClear(FlxState*) {
    if (!persist || (_graphic && _graphic->get_useCount() <= 0)) destroy();
}

// Empties the atlas but leaves it usable: a fresh root is in place and the state listener stays.
// After destroy, by contrast, addNode returns null for good.
void FlxAtlas::clear() {
    deleteSubtree(root);
    initRoot();
    // A bitmap no graphic was made from has no other holder to keep it.
    const bool shown = _graphic || (bitmapData && FlxG::bitmap->findKeyForBitmap(bitmapData.get()));
    // The lookup above has to come before this removal, since it asks whether the cache still
    // knows the bitmap.
    FlxG::bitmap->removeByKey(name);
    if (!shown) bitmapData = FlxDestroyUtil::dispose(bitmapData);
    bitmapData = nullptr;
    _nodes.clear();
    _nodeIndex.clear();
    _graphic = nullptr;
}

void FlxAtlas::destroy() {
    if (_destroyed) return;
    // Set before the teardown, so a nested or repeated call returns at once.
    _destroyed = true;
    _tempStorage.reset();
    deleteSubtree(root);
    root = nullptr;
    FlxG::bitmap->removeByKey(name);
    bitmapData = nullptr;
    _nodes.clear();
    _nodeIndex.clear();
    _graphic = nullptr;
    stopListening();
}

void FlxAtlas::deleteSubtree(const Ref<FlxNode>& node) {
    if (!node) return;
    // A walk with a stack: a tree grown by many insertions is deep. Every
    // node is held until all are destroyed, so no chain of last references
    // unwinds recursively either.
    std::vector<Ref<FlxNode>> all;
    all.push_back(node);
    // Indexed because push_back may move the vector's storage during the walk. Children are
    // appended after their parent, so the reverse loop below destroys every child before its
    // parent.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i]->left) all.push_back(all[i]->left);
        if (all[i]->right) all.push_back(all[i]->right);
    }
    for (auto it = all.rbegin(); it != all.rend(); ++it) (*it)->destroy();
}

void FlxAtlas::initRoot() {
    int w = minWidth, h = minHeight;
    if (powerOfTwo) {
        w = getNextPowerOfTwo(w);
        h = getNextPowerOfTwo(h);
    }
    root = newNode(0, 0, w, h);
}

// A null key makes a free node with an empty key string; a non-null key makes a filled one. The
// rectangle is taken from the FlxRect pool.
Ref<FlxNode> FlxAtlas::newNode(double x, double y, double width, double height, Key key, bool turned) {
    return make<FlxNode>(FlxRect::get(x, y, width, height), this, key != nullptr, key ? *key : std::string(), turned);
}

// [SECTION] insertion

Ref<FlxNode> FlxAtlas::addNode(const FlxGraphicAsset& graphic, const std::optional<std::string>& key_) {
    if (_destroyed || !root) return nullptr;
    const std::optional<std::string> key = FlxAssets::resolveKey(graphic, key_);
    if (!key) return nullptr;
    // The key alone decides: a second image under a key already held is not read, and the first
    // node is returned.
    if (FlxNode* held = getNode(*key)) return Ref<FlxNode>(held);
    Ref<BitmapData> data = FlxAssets::resolveBitmapData(graphic);
    if (!data) return nullptr;

    // The root's children tell the state. No left child means nothing was placed yet; no right
    // child is what expand requires; with both present the free leaves are searched first. If none
    // fits, wrapRoot restores the missing right child so that expand can run.
    if (!root->left) return insertFirstNodeInRoot(*data, *key);
    if (!root->right) return expand(*data, *key);
    if (Ref<FlxNode> node = tryInsert(*data, *key)) return node;
    wrapRoot();
    return expand(*data, *key);
}

Ref<FlxNode> FlxAtlas::insertFirstNodeInRoot(const BitmapData& data, const std::string& key) {
    if (root->left) return nullptr;
    // The border is added once per side length, so it lies to the right of and below the image.
    // The leaf keeps this larger size, and the border is subtracted again wherever frames are
    // described.
    const std::int64_t insertWidth = static_cast<std::int64_t>(data.width()) + border;
    const std::int64_t insertHeight = static_cast<std::int64_t>(data.height()) + border;
    std::int64_t rootWidth = insertWidth, rootHeight = insertHeight;
    if (powerOfTwo) {
        rootWidth = nextPowerOfTwo(rootWidth);
        rootHeight = nextPowerOfTwo(rootHeight);
    }
    rootWidth = std::max<std::int64_t>(rootWidth, minWidth);
    rootHeight = std::max<std::int64_t>(rootHeight, minHeight);
    // Rounded again because the minimum need not be a power of two: 51 rounds to 64, a minimum of
    // 100 lifts it to 100, and this step makes it 128.
    if (powerOfTwo) {
        rootWidth = nextPowerOfTwo(rootWidth);
        rootHeight = nextPowerOfTwo(rootHeight);
    }
    if (beyond(rootWidth, maxWidth) || beyond(rootHeight, maxHeight)) return nullptr;
    FlxBitmapDataUtil::checkBitmapSize("FlxAtlas.addNode", rootWidth, rootHeight);

    // The root can be resized in place only because it has no children yet. For a 101 by 61
    // insertion in a 128 by 128 root, 27 columns and 67 rows are left over, so the cut is
    // horizontal: a 128 by 61 top part holding the leaf, and a 128 by 67 bottom part.
    root->set_width(static_cast<double>(rootWidth));
    root->set_height(static_cast<double>(rootHeight));
    return divideNode(root.get(), insertWidth, insertHeight,
                      needToDivideHorizontally(*root, insertWidth, insertHeight), &data, &key, false);
}

Ref<FlxNode> FlxAtlas::tryInsert(const BitmapData& data, const std::string& key) {
    std::int64_t insertWidth = static_cast<std::int64_t>(data.width()) + border;
    std::int64_t insertHeight = static_cast<std::int64_t>(data.height()) + border;
    FlxNode* candidate = findNodeToInsert(insertWidth, insertHeight);
    bool turned = false;
    if (allowRotation) {
        // The same search with the sides exchanged. The turned place wins only if its leaf is
        // smaller, or if the image does not fit upright at all.
        FlxNode* turnedCandidate = findNodeToInsert(insertHeight, insertWidth);
        const auto area = [](const FlxNode* n) {
            return static_cast<std::int64_t>(n->get_width()) * n->get_height();
        };
        // Equal areas keep the upright placement.
        if (turnedCandidate && (!candidate || area(candidate) > area(turnedCandidate))) {
            candidate = turnedCandidate;
            turned = true;
            // From here on the sizes are those of the stored region, as divideNode expects.
            std::swap(insertWidth, insertHeight);
        }
    }
    if (!candidate) return nullptr;
    return divideNode(candidate, insertWidth, insertHeight,
                      needToDivideHorizontally(*candidate, insertWidth, insertHeight), &data, &key, turned);
}

// [SECTION] the tree: search, division, growth

FlxNode* FlxAtlas::findNodeToInsert(std::int64_t insertWidth, std::int64_t insertHeight) {
    // Every leaf lies within the root, which never passes the maximum size,
    // so no area bound is needed; an atlas without a maximum reuses its free
    // leaves like any other.
    FlxNode* best = nullptr;
    // Best fit: the free leaf with the smallest area wins, which keeps large leaves for large
    // images. Infinity lets the first fitting leaf through.
    double bestArea = std::numeric_limits<double>::infinity();
    const auto fits = [&](const FlxNode* n) {
        return n && n->rect && n->rect->width >= static_cast<double>(insertWidth) &&
               n->rect->height >= static_cast<double>(insertHeight);
    };
    _searchStack.clear();
    FlxNode* current = root.get();
    while (current) {
        if (current->get_isEmpty() && fits(current)) {
            const double area = static_cast<double>(current->get_width()) * current->get_height();
            // Strictly smaller: among equal areas the first met wins.
            if (area < bestArea) {
                best = current;
                bestArea = area;
            }
        }
        // A child lies within its parent, so a subtree whose top rectangle is too small can be
        // skipped whole. When both sides fit, the left is walked first and the right waits on the
        // stack.
        const bool placeRight = fits(current->right.get());
        const bool placeLeft = fits(current->left.get());
        if (placeLeft && placeRight) {
            _searchStack.push_back(current->right.get());
            current = current->left.get();
        } else if (placeLeft) {
            current = current->left.get();
        } else if (placeRight) {
            current = current->right.get();
        } else if (!_searchStack.empty()) {
            current = _searchStack.back();
            _searchStack.pop_back();
        } else {
            current = nullptr;
        }
    }
    return best;
}

// True asks for a vertical cut, giving left and right parts. It is chosen when more width than
// height is left over, so the bigger remainder stays in one piece: 50 by 80 in 200 by 100 leaves
// 150 against 20, and the whole 150 by 100 right part remains free.
bool FlxAtlas::needToDivideHorizontally(const FlxNode& node, std::int64_t insertWidth, std::int64_t insertHeight) {
    return (node.get_width() - insertWidth) > (node.get_height() - insertHeight);
}

// Splits a node twice: first into two parts across its full height or width, then the first part
// into the leaf of the requested size and the rest. Without data and key it only shapes the tree,
// and the returned leaf is a free placeholder; expandRoot and set_powerOfTwo use it that way and
// put the old tree in its place.
Ref<FlxNode> FlxAtlas::divideNode(FlxNode* node, std::int64_t insertWidth, std::int64_t insertHeight,
                                  bool divideHorizontally, const BitmapData* data, Key key, bool turned) {
    if (!node) return nullptr;
    const double x = node->get_x(), y = node->get_y();
    const double w = node->get_width(), h = node->get_height();
    const double iw = static_cast<double>(insertWidth), ih = static_cast<double>(insertHeight);

    Ref<FlxNode> firstChild, secondChild, firstGrandChild, secondGrandChild;
    if (divideHorizontally) {
        // A vertical cut: left and right parts.
        firstChild = newNode(x, y, iw, h);
        // A remainder under one pixel gets no node, so right may stay null. For the root, that is
        // the state addNode passes on to expand.
        if (w - iw >= 1) secondChild = newNode(x + iw, y, w - iw, h);
        firstGrandChild = newNode(x, y, iw, ih, key, turned);
        if (h - ih >= 1) secondGrandChild = newNode(x, y + ih, iw, h - ih);
    } else {
        // A horizontal cut: top and bottom parts.
        firstChild = newNode(x, y, w, ih);
        if (h - ih >= 1) secondChild = newNode(x, y + ih, w, h - ih);
        firstGrandChild = newNode(x, y, iw, ih, key, turned);
        if (w - iw >= 1) secondGrandChild = newNode(x + iw, y, w - iw, ih);
    }
    firstChild->left = firstGrandChild;
    firstChild->right = secondGrandChild;
    node->left = firstChild;
    node->right = secondChild;

    if (key && data) {
        // Must come before the drawing, because the root may have outgrown the bitmap and the leaf
        // could lie outside it.
        expandBitmapData();
        const FlxNode& leaf = *firstGrandChild;
        if (turned) {
            // A quarter turn clockwise on screen (y down): the image's left
            // column becomes the stored region's top row.
            gMatrix.identity();
            // The rotation maps a 30 by 10 image to x from -10 to 0 and y from 0 to 30. Shifting
            // by the image's height brings it back to x from 0 to 10, and the leaf's position is
            // added on top. The matrix is shared between calls, hence the reset first.
            gMatrix.rotate(std::numbers::pi / 2);
            gMatrix.translate(data->height() + leaf.get_x(), leaf.get_y());
            bitmapData->draw(*data, &gMatrix);
        } else {
            gPoint.setTo(leaf.get_x(), leaf.get_y());
            bitmapData->copyPixels(*data, data->rect(), gPoint);
        }
        addNodeToAtlasFrames(firstGrandChild.get());
        // _nodes keeps the leaf alive in insertion order, while the index holds a bare pointer to
        // it. The two must therefore be filled and cleared together.
        _nodes.push_back(firstGrandChild);
        _nodeIndex.insert_or_assign(*key, firstGrandChild.get());
    }
    return firstGrandChild;
}

// Brings the bitmap up to the root's size, and does nothing when they already match. Old pixels
// are copied to the origin, because the root grows only to the right and down and placed nodes
// keep their coordinates.
void FlxAtlas::expandBitmapData() {
    const int w = root->get_width(), h = root->get_height();
    if (bitmapData && bitmapData->width() == w && bitmapData->height() == h) return;
    FlxBitmapDataUtil::checkBitmapSize("FlxAtlas", w, h);
    auto grown = make<BitmapData>(w, h, true, 0u);
    if (bitmapData) {
        grown->copyPixels(*bitmapData, bitmapData->rect(), platform::Point(0, 0));
        FlxDestroyUtil::dispose(bitmapData);
    }
    // Goes through the setter so that an existing graphic switches to the new bitmap too; the old
    // one has just been disposed.
    set_bitmapData(grown);
}

// Replaces the root with a larger one and hangs the old tree two levels down, at left->left.
// Growing 128 by 128 to 192 by 128 with a vertical cut gives a left part with the old tree and a
// free 64 by 128 right part. With decideHowToDivide set, the passed direction is ignored and the
// leftover sizes choose it.
void FlxAtlas::expandRoot(double newWidth, double newHeight, bool divideHorizontally, bool decideHowToDivide) {
    if (newWidth <= root->get_width() && newHeight <= root->get_height()) return;
    Ref<FlxNode> old = root;
    root = newNode(0, 0, newWidth, newHeight);
    if (decideHowToDivide) divideHorizontally = needToDivideHorizontally(*root, old->get_width(), old->get_height());
    divideNode(root.get(), old->get_width(), old->get_height(), divideHorizontally);
    // The old tree takes the free grandchild's place; that leaf's rectangle
    // goes back to the pool with it.
    root->left->left = old;
}

// Adds a level of the same size above a root that has both children. The new root has no right
// child, which is what expand needs.
void FlxAtlas::wrapRoot() {
    Ref<FlxNode> old = root;
    root = newNode(0, 0, old->get_width(), old->get_height());
    root->left = old;
}

// Enlarges the root for an image that found no place. Four final sizes are compared: growth to the
// right or downwards, each upright or turned. The smallest permitted area wins; null means the
// maximum allows none of them.
Ref<FlxNode> FlxAtlas::expand(const BitmapData& data, const std::string& key) {
    if (root->right) return nullptr;
    const std::int64_t insertWidth = static_cast<std::int64_t>(data.width()) + border;
    const std::int64_t insertHeight = static_cast<std::int64_t>(data.height()) + border;
    const std::int64_t W = root->get_width(), H = root->get_height();

    struct Candidate {
        std::int64_t width, height;
        bool fits = false;
        double area() const { return static_cast<double>(width) * static_cast<double>(height); }
    };
    // Example with a 128 by 128 root and a 41 by 31 insertion: right needs 169 by 128, or 21632,
    // and bottom 128 by 159, or 20352, so bottom wins. With rotation allowed, turned right needs
    // 159 by 128, also 20352, and the tie goes to the right.
    Candidate right{W + insertWidth, std::max(H, insertHeight)};
    Candidate bottom{std::max(W, insertWidth), H + insertHeight};
    Candidate turnedRight = right, turnedBottom = bottom;
    if (allowRotation) {
        turnedRight = {W + insertHeight, std::max(H, insertWidth)};
        turnedBottom = {std::max(W, insertHeight), H + insertWidth};
    }
    Candidate* all[] = {&right, &bottom, &turnedRight, &turnedBottom};
    if (powerOfTwo) {
        for (Candidate* c : all) {
            c->width = nextPowerOfTwo(c->width);
            c->height = nextPowerOfTwo(c->height);
        }
    }
    // Within the maximum, and within the bitmap size cap. A candidate kept
    // out by the cap alone is remembered: an atlas without a maximum that
    // can grow no other way reports it rather than failing silently.
    const Candidate* capped = nullptr;
    for (std::size_t i = 0; i < 4; ++i) {
        Candidate* c = all[i];
        const bool inMaximum = !beyond(c->width, maxWidth) && !beyond(c->height, maxHeight);
        const bool inCap = c->width <= BitmapData::kMaxSide && c->height <= BitmapData::kMaxSide;
        // The first two entries are the upright ones. Without rotation the turned entries are mere
        // copies, and this keeps them from being chosen.
        c->fits = inMaximum && inCap && (i < 2 || allowRotation);
        if (inMaximum && !inCap && (i < 2 || allowRotation) && !capped) capped = c;
    }
    if (!right.fits && !bottom.fits && !turnedRight.fits && !turnedBottom.fits) {
        if (capped) FlxBitmapDataUtil::checkBitmapSize("FlxAtlas.addNode", capped->width, capped->height);
        return nullptr;
    }

    double rightArea = right.area(), bottomArea = bottom.area();
    bool turnRight = false, turnBottom = false;
    // The turned variant replaces the upright one if it is smaller or the only one that fits. The
    // flag remembers the choice, since the sides have to be exchanged again when the leaf is cut.
    if ((right.fits && turnedRight.fits && rightArea > turnedRight.area()) || (!right.fits && turnedRight.fits)) {
        right = turnedRight;
        rightArea = turnedRight.area();
        right.fits = true;
        turnRight = true;
    }
    if ((bottom.fits && turnedBottom.fits && bottomArea > turnedBottom.area()) ||
        (!bottom.fits && turnedBottom.fits)) {
        bottom = turnedBottom;
        bottomArea = turnedBottom.area();
        bottom.fits = true;
        turnBottom = true;
    }
    // If only one direction fits, the other's area is set one higher, so the single comparison
    // below cannot pick it.
    if (!right.fits && bottom.fits)
        rightArea = bottomArea + 1;
    else if (right.fits && !bottom.fits)
        bottomArea = rightArea + 1;

    Ref<FlxNode> leaf;
    if (bottomArea >= rightArea) {
        // Equal areas grow to the right.
        const std::int64_t w = turnRight ? insertHeight : insertWidth;
        const std::int64_t h = turnRight ? insertWidth : insertHeight;
        // Three steps: grow by exactly the strip the image needs, so that root->right is that
        // strip; place the image in it; then grow to the chosen candidate size. The last step does
        // nothing unless rounding to powers of two made the candidate larger.
        expandRoot(static_cast<double>(W + w), static_cast<double>(std::max(H, h)), true);
        leaf = divideNode(root->right.get(), w, h, true, &data, &key, turnRight);
        expandRoot(static_cast<double>(right.width), static_cast<double>(right.height), false, true);
    } else {
        const std::int64_t w = turnBottom ? insertHeight : insertWidth;
        const std::int64_t h = turnBottom ? insertWidth : insertHeight;
        expandRoot(static_cast<double>(std::max(W, w)), static_cast<double>(H + h), false);
        // The strip is exactly h high, so a vertical cut leaves the space beside the image as one
        // piece.
        leaf = divideNode(root->right.get(), w, h, true, &data, &key, turnBottom);
        expandRoot(static_cast<double>(bottom.width), static_cast<double>(bottom.height), false, true);
    }
    return leaf;
}

// [SECTION] frames and text

void FlxAtlas::addNodeToAtlasFrames(FlxNode* node) {
    // Without a live graphic there is nothing to update yet; getAtlasFrames adds the nodes later.
    if (!_graphic || _graphic->destroyed() || !node || !node->filled) return;
    FlxAtlasFrames* frames = _graphic->get_atlasFrames();
    // Skipping names already present lets getAtlasFrames pass over all nodes again and add only
    // the new ones.
    if (!frames || frames->getByName(node->key)) return;
    const double w = node->get_width() - border, h = node->get_height() - border;
    // The first rectangle is the region as stored, the size after it the upright image. A 30 by 10
    // image that was turned is stored as 10 by 30, so its sides are swapped back and the frame
    // carries an angle of -90.
    frames->addAtlasFrame(FlxRect::get(node->get_x(), node->get_y(), w, h),
                          node->rotated ? FlxPoint::get(h, w) : FlxPoint::get(w, h), FlxPoint::get(0, 0), node->key,
                          node->rotated ? -90 : 0);
}

Ref<FlxAtlasFrames> FlxAtlas::getAtlasFrames() {
    FlxGraphic* graphic = get_graphic();
    if (!graphic) return nullptr;
    Ref<FlxAtlasFrames> frames(graphic->get_atlasFrames());
    if (!frames) frames = make<FlxAtlasFrames>(Ref<FlxGraphic>(graphic));
    // The collection is not passed along: addNodeToAtlasFrames looks it up again through the
    // graphic.
    for (const auto& node : _nodes) addNodeToAtlasFrames(node.get());
    return frames;
}

FlxGraphic* FlxAtlas::get_graphic() {
    // A graphic that left the cache when its last user went (a
    // non-persistent atlas's) is made again over the same bitmap.
    if (_graphic && !_graphic->destroyed()) return _graphic.get();
    _graphic = nullptr;
    if (!bitmapData) return nullptr;
    // The cache key is the atlas name, the same one clear and destroy use to remove the entry.
    // Before the first insertion there is no bitmap, and the result is null.
    _graphic = FlxG::bitmap->add(bitmapData, false, name);
    if (_graphic) _graphic->persist = persist;
    return _graphic.get();
}

// Describes the nodes as text in insertion order, with the atlas name as the page name.
std::string FlxAtlas::getLibGdxData() const {
    std::string data = "\n" + name + "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (const auto& node : _nodes) {
        // Sizes without the border, so the reader cuts exactly the image. The
        // size line is the stored region (width first), which the reader
        // takes as the frame's rectangle; the orig line is the upright size,
        // height first for a turned node.
        const int w = node->get_width() - border, h = node->get_height() - border;
        const int ow = node->rotated ? h : w, oh = node->rotated ? w : h;
        data += node->key + "\n";
        data += std::string("  rotate: ") + (node->rotated ? "true" : "false") + "\n";
        data += "  xy: " + std::to_string(node->get_x()) + ", " + std::to_string(node->get_y()) + "\n";
        data += "size: " + std::to_string(w) + ", " + std::to_string(h) + "\n";
        data += "orig: " + std::to_string(ow) + ", " + std::to_string(oh) + "\n";
        data += "  offset: 0, 0\n";
        data += "  index: -1\n";
    }
    return data;
}

FlxNode* FlxAtlas::getNode(std::string_view key) const {
    auto it = _nodeIndex.find(key);
    return it == _nodeIndex.end() ? nullptr : it->second;
}

// On success the caller's tileSize is changed: 16 by 16 with a border of 1 becomes 18 by 18. On a
// null return from the checks here it keeps its value.
Ref<FlxTileFrames> FlxAtlas::addNodeWithSpacesAndBorders(const FlxGraphicAsset& graphic,
                                                         const std::optional<std::string>& key_, FlxPoint* tileSize,
                                                         const FlxPoint* tileSpacing, const FlxPoint* tileBorder,
                                                         const FlxRect* region) {
    if (!tileSize) return nullptr;
    std::optional<std::string> key = FlxAssets::resolveKey(graphic, key_);
    if (!key) return nullptr;
    // The key includes the tile layout, so one image cut in different ways gets separate nodes.
    key = BitmapFrontEnd::getKeyWithSpacesAndBorders(*key, tileSize, tileSpacing, tileBorder, region);
    // The tiles are cut from the bordered copy, whose tiles are the border
    // wider: the same size for a repeated call as for the first.
    const auto grow = [&] {
        if (tileBorder) tileSize->set(tileSize->x + 2 * tileBorder->x, tileSize->y + 2 * tileBorder->y);
    };
    if (FlxNode* held = getNode(*key)) {
        grow();
        return held->getTileFrames(tileSize, tileSpacing, tileBorder);
    }
    Ref<BitmapData> data = FlxAssets::resolveBitmapData(graphic);
    if (!data) return nullptr;
    // Needs the original tile size, so the size may grow only after this call and after the
    // insertion succeeded.
    Ref<BitmapData> spaced = FlxBitmapDataUtil::addSpacesAndBorders(*data, tileSize, tileSpacing, tileBorder, region);
    Ref<FlxNode> node = addNode(spaced, key);
    if (!node) return nullptr;
    grow();
    return node->getTileFrames(tileSize, tileSpacing, tileBorder);
}

// [SECTION] batch insertion

FlxAtlas* FlxAtlas::addNodes(const std::vector<Ref<BitmapData>>& bitmaps, const std::vector<std::string>& keys) {
    // Lists of different length are refused before anything is stored. Otherwise the new batch
    // replaces a queue still pending.
    if (bitmaps.size() != keys.size()) return nullptr;
    _tempStorage.emplace();
    _tempStorage->reserve(bitmaps.size());
    for (std::size_t i = 0; i < bitmaps.size(); ++i) _tempStorage->push_back({bitmaps[i], keys[i]});
    addFromAtlasObjects();
    return this;
}

// Starts an empty queue and drops entries not yet generated.
FlxAtlas* FlxAtlas::createQueue() {
    _tempStorage.emplace();
    return this;
}

FlxAtlas* FlxAtlas::addToQueue(const Ref<BitmapData>& data, const std::string& key) {
    if (!_tempStorage) _tempStorage.emplace();
    _tempStorage->push_back({data, key});
    return this;
}

FlxAtlas* FlxAtlas::generateFromQueue() {
    if (_tempStorage) addFromAtlasObjects();
    return this;
}

// Requires a queue to exist. It is moved out and reset before inserting, so the atlas holds no
// queue while nodes are added. Results of addNode are ignored: an image that found no place is
// simply absent, which getNode shows.
void FlxAtlas::addFromAtlasObjects() {
    std::vector<AtlasQueueEntry> entries = std::move(*_tempStorage);
    _tempStorage.reset();
    // Stable, so images that compare equal are placed in the order they were queued and the layout
    // is repeatable.
    std::stable_sort(entries.begin(), entries.end(),
                     [this](const AtlasQueueEntry& a, const AtlasQueueEntry& b) { return bitmapSorter(a, b) < 0; });
    for (const AtlasQueueEntry& entry : entries) addNode(entry.bmd, entry.keyStr);
}

// Negative puts a first. With rotation the larger area leads; without it the greater width, then
// the greater height. For a at 64 by 10 and b at 32 by 100, rotation puts b first (3200 against
// 640), and without rotation a leads. A missing bitmap counts as size 0.
int FlxAtlas::bitmapSorter(const AtlasQueueEntry& a, const AtlasQueueEntry& b) const {
    const std::int64_t aw = a.bmd ? a.bmd->width() : 0, ah = a.bmd ? a.bmd->height() : 0;
    const std::int64_t bw = b.bmd ? b.bmd->width() : 0, bh = b.bmd ? b.bmd->height() : 0;
    std::int64_t order;
    if (allowRotation)
        order = bw * bh - aw * ah;
    else
        order = aw == bw ? bh - ah : bw - aw;
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int FlxAtlas::getNextPowerOfTwo(double number) {
    const std::int64_t p = nextPowerOfTwo(saturatingToInt32(number));
    // The next power above the largest int is one too big for an int, so the result is capped
    // there.
    return p > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(p);
}

// [SECTION] properties

int FlxAtlas::get_width() const { return root ? root->get_width() : 0; }
int FlxAtlas::get_height() const { return root ? root->get_height() : 0; }

const Ref<BitmapData>& FlxAtlas::set_bitmapData(const Ref<BitmapData>& value) {
    // A null value clears only the atlas's own reference; an existing graphic keeps its bitmap.
    if (value && _graphic) _graphic->set_bitmap(value);
    bitmapData = value;
    return bitmapData;
}

bool FlxAtlas::set_persist(bool value) {
    persist = value;
    if (_graphic) _graphic->persist = value;
    return value;
}

// Turning it on rounds the root up at once; turning it off only changes the flag. If the rounded
// size passes the maximum, false is returned and the flag stays off.
bool FlxAtlas::set_powerOfTwo(bool value) {
    if (value && value != powerOfTwo && root) {
        const std::int64_t nw = nextPowerOfTwo(root->get_width()), nh = nextPowerOfTwo(root->get_height());
        if (nw != root->get_width() || nh != root->get_height()) {
            if (beyond(nw, maxWidth) || beyond(nh, maxHeight)) return false;
            FlxBitmapDataUtil::checkBitmapSize("FlxAtlas.set_powerOfTwo", nw, nh);
            Ref<FlxNode> old = root;
            root = newNode(0, 0, static_cast<double>(nw), static_cast<double>(nh));
            // An empty root is simply replaced. A used one is hung below the new root as in
            // expandRoot: 200 by 100 becomes 256 by 128, with the old tree in the top left corner.
            if (old->left) {
                divideNode(root.get(), old->get_width(), old->get_height(),
                           needToDivideHorizontally(*root, old->get_width(), old->get_height()));
                root->left->left = old;
            }
        }
    }
    powerOfTwo = value;
    return value;
}

// Only ever grows the root; a smaller value changes nothing. The return is the requested value,
// rounded if powerOfTwo is on, even when the maximum prevented the growth, so read get_width for
// the real size.
int FlxAtlas::set_width(int value) {
    if (value > get_width()) {
        if (powerOfTwo) value = getNextPowerOfTwo(value);
        if (value <= maxWidth && root && root->get_width() < value) {
            FlxBitmapDataUtil::checkBitmapSize("FlxAtlas.set_width", value, root->get_height());
            expandRoot(value, root->get_height(), false);
        }
    }
    return value;
}

int FlxAtlas::set_height(int value) {
    if (value > get_height()) {
        if (powerOfTwo) value = getNextPowerOfTwo(value);
        if (value <= maxHeight && root && root->get_height() < value) {
            FlxBitmapDataUtil::checkBitmapSize("FlxAtlas.set_height", root->get_width(), value);
            expandRoot(root->get_width(), value, false);
        }
    }
    return value;
}

// A value above the maximum is ignored and the old minimum returned. An accepted one also widens a
// root that is narrower.
int FlxAtlas::set_minWidth(int value) {
    if (value <= maxWidth) {
        minWidth = value;
        if (get_width() < value) set_width(value);
    }
    return minWidth;
}

int FlxAtlas::set_minHeight(int value) {
    if (value <= maxHeight) {
        minHeight = value;
        if (get_height() < value) set_height(value);
    }
    return minHeight;
}

// Accepted only if neither the minimum nor the present root is larger, so that the tree never
// exceeds its maximum. The return shows which value holds.
int FlxAtlas::set_maxWidth(int value) {
    if (value >= minWidth && (!root || value >= get_width())) maxWidth = value;
    return maxWidth;
}

int FlxAtlas::set_maxHeight(int value) {
    if (value >= minHeight && (!root || value >= get_height())) maxHeight = value;
    return maxHeight;
}

}  // namespace flx
