#pragma once
// The tile map's readers of outside data: CSV text, rows of numbers and map
// images (a PNG file's bytes). Each returns the grid it read or the reason
// it read none, and throws for no input at all, so a fuzz target can call
// them directly; the map's loaders (FlxBaseTilemap::loadMapFrom...) are
// built on them and commit a grid only when it was read whole.
#include <string>
#include <string_view>
#include <vector>

#include "engine/util/FlxColor.h"

namespace flx {

struct FlxTilemapGrid {
    std::vector<int> data;  // row by row
    int widthInTiles = 0;
    int heightInTiles = 0;
    // Empty when the grid was read; else the message the loaders throw.
    std::string error;

    bool ok() const { return error.empty(); }
};

struct FlxTilemapReader {
    FlxTilemapReader() = delete;

    // Lines split at CR LF, CR or LF together with the blanks beside them;
    // empty lines dropped; one final comma of a line ignored; cells split at
    // ",". The first line sets the width, extra cells are ignored. A cell is
    // hexadecimal after "0x"/"0X", else decimal after optional blanks and a
    // sign; trailing text is ignored; values outside 32 bits saturate. A
    // cell without digits, or missing from a short line, fails with
    // `String in row R, column C is not a valid integer: "cell"` ("null" for
    // a missing cell).
    static FlxTilemapGrid readCSV(std::string_view text);
    // The first row's length is the width; no rows fail with "map has no rows".
    static FlxTilemapGrid read2DArray(const std::vector<std::vector<int>>& rows);
    // A PNG's pixels through FlxStringUtil::bitmapToCSV, then readCSV. A file
    // that does not decode, or a scale past the bitmap size limit, fails.
    static FlxTilemapGrid readPng(std::string_view pngBytes, bool invert = false, int scale = 1,
                                  std::vector<FlxColor>* colorMap = nullptr);
};

}  // namespace flx
