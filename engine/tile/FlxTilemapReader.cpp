/*
 * Turns CSV text, nested rows or PNG bytes into a flat row-by-row grid with its size. Text is cut
 * into lines, then into cells, and each cell is parsed to an int; an image is first converted to
 * CSV and then takes the same path. Bad input is reported in the grid's error field with the size
 * left at zero. A caller must check ok() first, because data may still hold the cells read before
 * the failing one.
 */
#include "engine/tile/FlxTilemapReader.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/util/FlxArrayUtil.h"
#include "engine/util/FlxStringUtil.h"
#include "engine/util/Ref.h"
#include "platform/display/BitmapData.h"

namespace flx {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accumulates in 64 bits and stops growing past 32, so a long run of digits
// saturates instead of wrapping.
std::optional<int> parseCell(std::string_view cell) {
    // One past the largest int, which is also the magnitude of the smallest one. A value below it
    // times 16 plus a digit fits easily in 64 bits, so the accumulation cannot overflow.
    constexpr std::int64_t kCap = static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1;
    std::size_t i = 0;
    int base = 10;
    bool negative = false;
    // The prefix counts only at the very start of the cell. After a blank or a sign the decimal
    // branch runs and stops at the x, so "-0x10" reads as 0.
    if (cell.size() >= 2 && cell[0] == '0' && (cell[1] == 'x' || cell[1] == 'X')) {
        base = 16;
        i = 2;
    } else {
        while (i < cell.size() && isBlank(cell[i])) ++i;
        if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) negative = cell[i++] == '-';
    }
    std::int64_t value = 0;
    bool digits = false;
    for (; i < cell.size(); ++i) {
        const int d = base == 16 ? hexDigit(cell[i]) : (cell[i] >= '0' && cell[i] <= '9' ? cell[i] - '0' : -1);
        if (d < 0) break;
        digits = true;
        // Once the cap is reached further digits are still consumed but no longer added.
        // "0xFFFFFFFF" therefore ends at the largest int and does not become -1.
        if (value < kCap) value = value * base + d;
    }
    if (!digits) return std::nullopt;
    // The cap itself maps to the smallest int, so "-2147483648" is read exactly although its
    // magnitude does not fit in an int.
    if (negative) return value >= kCap ? std::numeric_limits<int>::min() : static_cast<int>(-value);
    return value >= kCap ? std::numeric_limits<int>::max() : static_cast<int>(value);
}

// The text's lines, without the spaces and tabs beside each line break (CR
// LF, CR or LF). One pass over the text: a pattern split would scan the
// rest of it again at every break, quadratic in a map of many rows.
std::vector<std::string_view> splitLines(std::string_view text) {
    auto spaceOrTab = [](char c) { return c == ' ' || c == '\t'; };
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t lineBreak = text.find_first_of("\r\n", start);
        // Text that ends in a line break yields one last empty line here, which readCSV drops.
        if (lineBreak == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        // Trimming stops at the line's own start, so a line of blanks before a break becomes empty
        // and does not run back into the previous line.
        std::size_t end = lineBreak;
        while (end > start && spaceOrTab(text[end - 1])) --end;
        lines.push_back(text.substr(start, end - start));
        // CR LF is taken as one break. A lone CR at the end of the text is fine too, because
        // compare shortens its range to what is left.
        start = lineBreak + (text.compare(lineBreak, 2, "\r\n") == 0 ? 2 : 1);
        while (start < text.size() && spaceOrTab(text[start])) ++start;
    }
}

std::string cellError(std::size_t row, std::size_t column, std::string_view cell) {
    std::string message = "String in row " + std::to_string(row) + ", column " + std::to_string(column) +
                          " is not a valid integer: \"";
    message += cell;
    message += '"';
    return message;
}

}  // namespace

FlxTilemapGrid FlxTilemapReader::readCSV(std::string_view text) {
    FlxTilemapGrid grid;
    std::vector<std::string_view> lines = splitLines(text);
    // Rows are numbered after this step, from 0, so the row in an error message does not count
    // empty lines. Text with no other lines gives a grid of 0 by 0 without an error.
    std::erase_if(lines, [](std::string_view line) { return line.empty(); });
    std::size_t width = 0;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        std::string_view line = lines[row];
        // Only one comma goes: "1,2," has two cells, while "1,2,," keeps an empty third one, which
        // fails to parse if the width reaches it.
        if (line.ends_with(',')) line.remove_suffix(1);
        std::vector<std::string_view> cells;
        for (std::size_t from = 0;;) {
            const std::size_t comma = line.find(',', from);
            cells.push_back(line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
            if (comma == std::string_view::npos) break;
            from = comma + 1;
        }
        // The split yields at least one cell even for an empty line, so width is nonzero after the
        // first row and later rows cannot change it.
        if (width == 0) width = cells.size();
        for (std::size_t column = 0; column < width; ++column) {
            if (column >= cells.size()) {
                grid.error = cellError(row, column, "null");
                return grid;
            }
            const std::optional<int> value = parseCell(cells[column]);
            if (!value) {
                grid.error = cellError(row, column, cells[column]);
                return grid;
            }
            grid.data.push_back(*value);
        }
    }
    // A line is at least one cell, and each cell a byte of text, so the
    // counts fit once the text does.
    grid.widthInTiles = static_cast<int>(std::min<std::size_t>(width, std::numeric_limits<int>::max()));
    grid.heightInTiles = static_cast<int>(std::min<std::size_t>(lines.size(), std::numeric_limits<int>::max()));
    return grid;
}

FlxTilemapGrid FlxTilemapReader::read2DArray(const std::vector<std::vector<int>>& rows) {
    FlxTilemapGrid grid;
    if (rows.empty()) {
        grid.error = "map has no rows";
        return grid;
    }
    grid.data = FlxArrayUtil::flatten2DArray(rows);
    // front() needs the check for empty rows above.
    grid.widthInTiles = static_cast<int>(std::min<std::size_t>(rows.front().size(), std::numeric_limits<int>::max()));
    grid.heightInTiles = static_cast<int>(std::min<std::size_t>(rows.size(), std::numeric_limits<int>::max()));
    return grid;
}

FlxTilemapGrid FlxTilemapReader::readPng(std::string_view pngBytes, bool invert, int scale,
                                         std::vector<FlxColor>* colorMap) {
    std::string csv;
    try {
        Ref<platform::BitmapData> bitmap = platform::BitmapData::fromPngMemory(pngBytes.data(), pngBytes.size(), "map image");
        csv = FlxStringUtil::bitmapToCSV(*bitmap, invert, scale, colorMap);
    } catch (const std::exception& e) {
        FlxTilemapGrid grid;
        grid.error = e.what();
        return grid;
    }
    // Parsing stays outside the try block because readCSV reports bad cells through the grid; the
    // handler is for failures in decoding and conversion.
    return readCSV(csv);
}

}  // namespace flx
