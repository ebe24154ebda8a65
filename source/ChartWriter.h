#pragma once
// Turns a chart back into the JSON text of a chart file: {"song": {...}},
// compact, as the editor saves and autosaves it. The record starts as a copy
// of the file the chart was read from (Song::document), so keys this system
// does not know, in the song record and in each section (matched by index),
// are written back unchanged; the typed fields are then written over it.
// A chart made in memory has no document and gets only the typed fields.
//
// Whole numbers are written without a fraction ("bpm": 150, [450, 5, 0]);
// every other number with the digits that read back to the same double.
#include <string>

#include <nlohmann/json.hpp>

#include "source/Song.h"

namespace game {

class ChartWriter {
public:
    ChartWriter() = delete;

    // The chart record (the value of "song").
    static nlohmann::ordered_json record(const Song& song);
    // {"song": record}, compact. Text that is not UTF-8 in a string field is
    // written with U+FFFD in its place.
    static std::string text(const Song& song);
};

}  // namespace game
