#pragma once
// The kind of a frame collection. A graphic lists its collections by kind,
// and the searches that find an already-cut collection walk one list only.
// USER kinds carry a name; two USER kinds select the same list exactly when
// their names are equal.
#include <compare>
#include <string>

namespace flx {

class FlxFrameCollectionType {
public:
    enum class Kind { IMAGE = 0, TILES = 1, ATLAS = 2, FONT = 3, USER = 4, FILTER = 5 };

    static const FlxFrameCollectionType IMAGE;
    static const FlxFrameCollectionType TILES;
    static const FlxFrameCollectionType ATLAS;
    static const FlxFrameCollectionType FONT;
    static const FlxFrameCollectionType FILTER;
    static FlxFrameCollectionType USER(std::string name) { return FlxFrameCollectionType(Kind::USER, std::move(name)); }

    explicit FlxFrameCollectionType(Kind kind, std::string name = {})
        : _kind(kind), _name(kind == Kind::USER ? std::move(name) : std::string()) {}

    Kind kind() const { return _kind; }
    int index() const { return static_cast<int>(_kind); }
    // The USER name; empty for the other kinds.
    const std::string& name() const { return _name; }

    friend bool operator==(const FlxFrameCollectionType&, const FlxFrameCollectionType&) = default;
    friend auto operator<=>(const FlxFrameCollectionType&, const FlxFrameCollectionType&) = default;

private:
    Kind _kind;
    std::string _name;
};

inline const FlxFrameCollectionType FlxFrameCollectionType::IMAGE{Kind::IMAGE};
inline const FlxFrameCollectionType FlxFrameCollectionType::TILES{Kind::TILES};
inline const FlxFrameCollectionType FlxFrameCollectionType::ATLAS{Kind::ATLAS};
inline const FlxFrameCollectionType FlxFrameCollectionType::FONT{Kind::FONT};
inline const FlxFrameCollectionType FlxFrameCollectionType::FILTER{Kind::FILTER};

}  // namespace flx
