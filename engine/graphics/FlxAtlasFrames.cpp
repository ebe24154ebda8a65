/*
 * Turns sheet descriptions into frames by one shared path: each reader hands readAtlas a function
 * for its own format, and readAtlas finds the graphic, returns a collection already made for it,
 * or fetches the text and runs that function on a new one. The format functions reduce their
 * regions to the same addAtlasFrame call: rectangle on the sheet, untrimmed size, offset of the
 * trimmed picture within it, name and angle. Syntax errors and missing required attributes throw
 * and discard the collection, while optional numbers fall back to 0. addBorder derives a further
 * collection from a finished one.
 */
#include "engine/graphics/FlxAtlasFrames.h"

#include <cmath>
#include <exception>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxAssetLoadError.h"
#include "engine/graphics/FlxNumberReading.h"
#include "engine/math/FlxMath.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/system/FlxAssets.h"
#include "engine/util/FlxException.h"
#include "platform/Assets.h"
#include "platform/JsonNesting.h"

namespace flx {

using Json = nlohmann::ordered_json;

namespace {

// Deeper JSON than any sheet needs is refused before parsing, so a hostile
// file cannot exhaust the stack of the recursive parser.
constexpr int kMaxJsonDepth = 64;

void checkJsonDepth(std::string_view text) {
    if (!platform::jsonNestingWithin(text, kMaxJsonDepth))
        throw FlxException("JSON nested deeper than " + std::to_string(kMaxJsonDepth));
}

// The parts are views into the text and last only as long as it does. There is one part more than
// there are separators, so the result is never empty: "a==b" split on '=' gives "a", "" and "b".
std::vector<std::string_view> splitOn(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Substring between two indices as the description languages take it:
// negative indices count as 0, indices past the end as the end, and
// reversed indices are exchanged.
std::string_view between(std::string_view s, long long a, long long b) {
    // Signed values let callers pass -1 for a mark that was not found. Clamping before the
    // exchange leaves 0 <= a <= b <= len, so substr stays in range: for 8 characters, 3 and -1
    // select the first three.
    const long long len = static_cast<long long>(s.size());
    a = std::clamp(a, 0LL, len);
    b = std::clamp(b, 0LL, len);
    if (a > b) std::swap(a, b);
    return s.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
}

struct Description {
    std::string text;
    std::string assetName;  // what an error names
};

// Steps shared by every reader: the graphic, the cached collection, the
// description text. `read` fills the new collection; any failure destroys it
// and becomes an asset-load error.
template <class Read>
Ref<FlxAtlasFrames> readAtlas(const FlxGraphicAsset& source, const std::optional<std::string>& description,
                              bool resolveAsset, Read read) {
    Ref<FlxGraphic> graphic = FlxG::bitmap->add(source, false);
    if (!graphic) return nullptr;
    // Comes before the description test, so a graphic already read yields its collection even when
    // no description is given.
    if (FlxAtlasFrames* found = FlxAtlasFrames::findFrame(graphic.get(), nullptr)) return Ref<FlxAtlasFrames>(found);
    if (!description) return nullptr;
    auto frames = make<FlxAtlasFrames>(graphic);
    Description d;
    d.assetName = graphic->assetsKey ? *graphic->assetsKey + " (description)"
                                     : (graphic->key ? *graphic->key + " (description)" : "(description)");
    try {
        if (resolveAsset && platform::Assets::exists(*description)) {
            // Set before the text is fetched, so that a failing fetch is reported under this id.
            d.assetName = *description;
            d.text = FlxAssets::getText(*description);
        } else {
            d.text = *description;
        }
        read(d.text, *frames);
    } catch (const FlxAssetLoadError&) {
        // An error that already names its asset passes through as it is; the general handler below
        // would wrap it a second time.
        frames->destroy();
        throw;
    } catch (const std::exception& e) {
        frames->destroy();
        throw FlxAssetLoadError(d.assetName, e.what());
    }
    return frames;
}

// Parsing in place rewrites the text, and the nodes point into it, so both doc and text must
// outlive the returned root, and the text cannot be parsed again afterwards.
pugi::xml_node parseXmlRoot(pugi::xml_document& doc, std::string& text) {
    const pugi::xml_parse_result result =
        doc.load_buffer_inplace(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        throw FlxException(std::string("XML error: ") + result.description() + " at offset " +
                           std::to_string(result.offset));
    pugi::xml_node root = doc.document_element();
    if (!root) throw FlxException("XML error: no root element");
    return root;
}

// Tests presence, not content: an empty value passes, while a missing attribute throws and so ends
// the whole read.
pugi::xml_attribute required(const pugi::xml_node& element, const char* name) {
    pugi::xml_attribute a = element.attribute(name);
    if (!a) throw FlxException(std::string(element.name()) + " is missing attribute " + name);
    return a;
}

int intAttribute(const pugi::xml_attribute& a) { return a ? readInteger(a.value()).value_or(0) : 0; }

// Numbers written as strings are not converted: "12" in quotes counts as 0, like a missing field.
double jsonNumber(const Json& object, const char* name) {
    if (!object.is_object()) return 0;
    auto it = object.find(name);
    if (it == object.end() || !it->is_number()) return 0;
    return it->get<double>();
}

// Returns a shared null value instead of failing, so lookups can be nested without checks. The
// result may refer into the given object, which must outlive it.
const Json& jsonField(const Json& object, const char* name) {
    static const Json none;
    if (!object.is_object()) return none;
    auto it = object.find(name);
    return it == object.end() ? none : *it;
}

// Array records carry their name in "filename", object records in their key. Any other kind of
// "frames", or none, adds nothing and raises no error.
void readTexturePackerJson(const Json& root, FlxAtlasFrames& frames) {
    const Json& list = jsonField(root, "frames");
    if (list.is_array()) {
        for (const Json& record : list) {
            const Json& filename = jsonField(record, "filename");
            std::optional<std::string> name;
            if (filename.is_string()) name = filename.get<std::string>();
            FlxAtlasFrames::texturePackerHelper(name, record, frames);
        }
    } else if (list.is_object()) {
        for (auto it = list.begin(); it != list.end(); ++it) FlxAtlasFrames::texturePackerHelper(it.key(), *it, frames);
    }
}

}  // namespace

FlxAtlasFrames::FlxAtlasFrames(const Ref<FlxGraphic>& parent, FlxPoint* border)
    : FlxFramesCollection(parent, FlxFrameCollectionType::ATLAS, border) {}

// A null border stands for (0, 0). The cast relies on the list holding ATLAS collections, the type
// this class's constructor passes to its base.
FlxAtlasFrames* FlxAtlasFrames::findFrame(FlxGraphic* graphic, const FlxPoint* border) {
    if (!graphic) return nullptr;
    const double bx = border ? border->x : 0, by = border ? border->y : 0;
    for (const auto& c : graphic->getFramesCollections(FlxFrameCollectionType::ATLAS)) {
        if (c->border && FlxMath::equal(c->border->x, bx) && FlxMath::equal(c->border->y, by))
            return static_cast<FlxAtlasFrames*>(c.get());
    }
    return nullptr;
}

Ref<FlxAtlasFrames> FlxAtlasFrames::fromSparrow(const FlxGraphicAsset& source, const Description& description) {
    return readAtlas(source, description, true, [](std::string& text, FlxAtlasFrames& frames) {
        pugi::xml_document doc;
        const pugi::xml_node root = parseXmlRoot(doc, text);
        for (const pugi::xml_node& st : root.children("SubTexture")) {
            const std::string name = required(st, "name").value();
            // frameX alone marks a region as trimmed; the other three frame attributes are then
            // required and their absence throws.
            const bool trimmed = static_cast<bool>(st.attribute("frameX"));
            const bool rotated = std::string_view(st.attribute("rotated").value()) == "true";
            const bool flipX = std::string_view(st.attribute("flipX").value()) == "true";
            const bool flipY = std::string_view(st.attribute("flipY").value()) == "true";
            const double x = readReal(required(st, "x").value());
            const double y = readReal(required(st, "y").value());
            const double w = readReal(required(st, "width").value());
            const double h = readReal(required(st, "height").value());
            double ux = 0, uy = 0, uw = w, uh = h;
            if (trimmed) {
                ux = intAttribute(st.attribute("frameX"));
                uy = intAttribute(required(st, "frameY"));
                uw = intAttribute(required(st, "frameWidth"));
                uh = intAttribute(required(st, "frameHeight"));
            }
            const int angle = rotated ? -90 : 0;
            // Sparrow gives the offset as a negative number, so it is negated: frameX -4 places
            // the picture 4 pixels from the left.
            FlxPoint* offset = FlxPoint::get(-ux, -uy);
            // An untrimmed turned region has only its sheet size, so the sides are exchanged: 20
            // by 50 on the sheet is 50 by 20 upright. Trimmed regions take frameWidth and
            // frameHeight as they stand.
            FlxPoint* size = rotated && !trimmed ? FlxPoint::get(uh, uw) : FlxPoint::get(uw, uh);
            frames.addAtlasFrame(FlxRect::get(x, y, w, h), size, offset, name, angle, flipX, flipY);
        }
    });
}

Ref<FlxAtlasFrames> FlxAtlasFrames::fromTexturePackerJson(const FlxGraphicAsset& source,
                                                          const Description& description) {
    return readAtlas(source, description, true, [](std::string& text, FlxAtlasFrames& frames) {
        checkJsonDepth(text);
        readTexturePackerJson(Json::parse(text), frames);
    });
}

// Needs no depth test, as the value is already parsed. The optional passed on must hold a string,
// since readAtlas returns null for one without a value.
Ref<FlxAtlasFrames> FlxAtlasFrames::fromTexturePackerJson(const FlxGraphicAsset& source, const Json& description) {
    // An already parsed value is never an asset id; the text slot is unused.
    return readAtlas(source, std::string(), false,
                     [&](std::string&, FlxAtlasFrames& frames) { readTexturePackerJson(description, frames); });
}

// Unlike in Sparrow, the frame's w and h describe the upright picture, so a rotated record
// exchanges them for the sheet: w 30 and h 10 become a rectangle 10 wide and 30 high. The offset
// keeps its sign.
void FlxAtlasFrames::texturePackerHelper(const std::optional<std::string>& name, const Json& record,
                                         FlxAtlasFrames& target) {
    // The flag may be a boolean or a number; numbers are cut to whole ones, so 1 means rotated and
    // 0.5 does not.
    const Json& r = jsonField(record, "rotated");
    bool rotated = false;
    if (r.is_boolean())
        rotated = r.get<bool>();
    else if (r.is_number())
        rotated = std::trunc(r.get<double>()) != 0;
    const Json& frame = jsonField(record, "frame");
    const Json& sourceSize = jsonField(record, "sourceSize");
    const Json& spriteSourceSize = jsonField(record, "spriteSourceSize");
    FlxPoint* size = FlxPoint::get(jsonNumber(sourceSize, "w"), jsonNumber(sourceSize, "h"));
    FlxPoint* offset = FlxPoint::get(jsonNumber(spriteSourceSize, "x"), jsonNumber(spriteSourceSize, "y"));
    const double x = jsonNumber(frame, "x"), y = jsonNumber(frame, "y");
    const double w = jsonNumber(frame, "w"), h = jsonNumber(frame, "h");
    FlxRect* rect = rotated ? FlxRect::get(x, y, h, w) : FlxRect::get(x, y, w, h);
    target.addAtlasFrame(rect, size, offset, name, rotated ? -90 : 0);
}

Ref<FlxAtlasFrames> FlxAtlasFrames::fromTexturePackerXml(const FlxGraphicAsset& source,
                                                         const Description& description) {
    return readAtlas(source, description, true, [](std::string& text, FlxAtlasFrames& frames) {
        pugi::xml_document doc;
        const pugi::xml_node root = parseXmlRoot(doc, text);
        for (const pugi::xml_node& e : root.children()) {
            // Text between elements also appears as child nodes and must not become a frame.
            if (e.type() != pugi::node_element) continue;
            // Either offset marks the region as trimmed; whichever of oX, oY, oW and oH is missing
            // then reads as 0.
            const bool trimmed = e.attribute("oX") || e.attribute("oY");
            const bool rotated = std::string_view(e.attribute("r").value()) == "y";
            std::optional<std::string> name;
            if (pugi::xml_attribute n = e.attribute("n")) name = n.value();
            const int x = intAttribute(e.attribute("x")), y = intAttribute(e.attribute("y"));
            const int w = intAttribute(e.attribute("w")), h = intAttribute(e.attribute("h"));
            FlxPoint* offset = FlxPoint::get(0, 0);
            FlxPoint* size = FlxPoint::get(w, h);
            if (trimmed) {
                offset->set(intAttribute(e.attribute("oX")), intAttribute(e.attribute("oY")));
                size->set(intAttribute(e.attribute("oW")), intAttribute(e.attribute("oH")));
            }
            frames.addAtlasFrame(FlxRect::get(x, y, w, h), size, offset, name, rotated ? -90 : 0);
        }
    });
}

// In "xy: 2, 4" the colon is at 2 and the comma at 5, so x comes from " 2" and y from " 4".
// Without a comma, comma + 1 is 0 and y is read from the whole line.
FlxAtlasFrames::Dimensions FlxAtlasFrames::getDimensions(const std::string& line) {
    const std::size_t colonAt = line.find(':');
    const std::size_t commaAt = line.find(',');
    const long long colon = colonAt == std::string::npos ? -1 : static_cast<long long>(colonAt);
    const long long comma = commaAt == std::string::npos ? -1 : static_cast<long long>(commaAt);
    Dimensions d;
    d.x = readInteger(between(line, colon + 1, comma));
    d.y = readInteger(std::string_view(line).substr(static_cast<std::size_t>(comma + 1)));
    return d;
}

Ref<FlxAtlasFrames> FlxAtlasFrames::fromLibGdx(const FlxGraphicAsset& source, const Description& description) {
    return readAtlas(source, description, true, [](std::string& text, FlxAtlasFrames& frames) {
        const std::vector<std::string_view> lines = splitOn(stripBlank(text), '\n');
        std::size_t header = 5;
        // The header is taken as five lines unless the fourth already holds "repeat:".
        if (lines.size() >= 4 && lines[3].find("repeat:") != std::string_view::npos) header = 4;
        if (lines.size() <= header) return;
        // Whole division drops an incomplete last region: 22 lines with a 5-line header give 17 /
        // 7 = 2 regions. The test above keeps the unsigned subtraction from wrapping.
        const std::size_t regions = (lines.size() - header) / 7;
        for (std::size_t i = 0; i < regions; ++i) {
            const std::size_t at = header + 7 * i;
            std::string name(lines[at]);
            const bool rotated = lines[at + 1].find("true") != std::string_view::npos;
            const Dimensions xy = getDimensions(std::string(lines[at + 2]));
            const Dimensions size = getDimensions(std::string(lines[at + 3]));
            const Dimensions orig = getDimensions(std::string(lines[at + 4]));
            const Dimensions off = getDimensions(std::string(lines[at + 5]));
            const std::vector<std::string_view> indexParts = splitOn(lines[at + 6], ':');
            std::optional<int> index;
            if (indexParts.size() > 1) index = readInteger(indexParts[1]);
            // An index of -1 means none; any other joins the name, so "run" with index 3 becomes
            // "run_3".
            if (index && *index != -1) name += "_" + std::to_string(*index);
            const double sx = size.x.value_or(0), sy = size.y.value_or(0);
            const double oy = orig.y.value_or(0);
            // The file measures the y offset from the bottom, so it is converted to one from the
            // top: original height 64, offset 10 and region height 40 give 14. Rotated regions get
            // 90 here, against -90 in the other readers that handle rotation.
            frames.addAtlasFrame(FlxRect::get(xy.x.value_or(0), xy.y.value_or(0), sx, sy),
                                 FlxPoint::get(orig.x.value_or(0), oy),
                                 FlxPoint::get(off.x.value_or(0), oy - off.y.value_or(0) - sy), name,
                                 rotated ? 90 : 0);
        }
    });
}

Ref<FlxAtlasFrames> FlxAtlasFrames::fromSpriteSheetPacker(const FlxGraphicAsset& source,
                                                          const Description& description) {
    return readAtlas(source, description, true, [](std::string& text, FlxAtlasFrames& frames) {
        for (std::string_view line : splitOn(stripBlank(text), '\n')) {
            const std::vector<std::string_view> parts = splitOn(line, '=');
            const std::string name(stripBlank(parts[0]));
            int v[4] = {0, 0, 0, 0};
            if (parts.size() > 1) {
                // The numbers need single spaces between them, as a double space yields an empty
                // item that takes up a slot. Items beyond four are ignored and absent ones stay 0,
                // so "0 0 32" has height 0.
                const std::vector<std::string_view> items = splitOn(stripBlank(parts[1]), ' ');
                for (std::size_t k = 0; k < 4 && k < items.size(); ++k) v[k] = readInteger(items[k]).value_or(0);
            }
            frames.addAtlasFrame(FlxRect::get(v[0], v[1], v[2], v[3]), FlxPoint::get(v[2], v[3]), FlxPoint::get(0, 0),
                                 name);
        }
    });
}

// Reuses a collection whose border equals the sum, giving the spare point back with put. Otherwise
// the new collection is built with summed as its border, while its frames are made from the
// present ones with add alone: (2, 2) plus (1, 1) is filed under (3, 3).
Ref<FlxFramesCollection> FlxAtlasFrames::addBorder(FlxPoint* add) {
    FlxPoint* summed = FlxPoint::get(border->x + add->x, border->y + add->y);
    if (FlxAtlasFrames* found = findFrame(parent.get(), summed)) {
        summed->put();
        return Ref<FlxFramesCollection>(found);
    }
    auto result = make<FlxAtlasFrames>(parent, summed);
    for (const auto& frame : frames) result->pushFrame(frame->setBorderTo(add));
    return result;
}

}  // namespace flx
