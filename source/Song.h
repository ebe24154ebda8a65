#pragma once
// The chart record of one song at one difficulty, and its loader.
//
// A loaded chart keeps the parsed file (insertion-ordered) in `document`
// beside the typed fields: unknown keys survive for the editor, and the
// read defaults below (a missing key read as 0, false or "", the forced
// validScore) change only the typed fields, never the document.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "source/Section.h"

namespace game {

struct Song {
    Song() = default;
    // A chart made in memory: the other fields take the in-memory defaults.
    Song(std::string song, std::vector<Section> notes, int bpm);

    std::string song;
    std::vector<Section> notes;
    // Every reader takes the integer part; the loader has checked that it is
    // at least 1 and fits an int.
    double bpm = 0;
    bool needsVoices = true;
    double speed = 1.0;
    std::string player1 = "bf";
    std::string player2 = "dad";
    bool validScore = false;

    // The whole parsed file ({"song": {...}, ...}); null for a chart made in
    // memory.
    nlohmann::ordered_json document;

    // Reads "data/<folder>/<jsonInput>.json" (both lower-cased) through the
    // asset path rules. Throws ChartLoadError naming the resolved path, which
    // is also named on stderr with the reason.
    static Song loadFromJson(const std::string& jsonInput, const std::string& folder);
    // The text of a chart file as loadFromJson reads it: trimmed, anything
    // after the last "}" cut, then parsed. `source` names the file.
    static Song fromFileText(const std::string& fileText, const std::string& source);
    // Parses chart text (as the file or the editor's autosave holds it).
    // Throws ChartLoadError; `source` names the text in the message.
    static Song parseJSONshit(const std::string& rawJson, const std::string& source = "chart text");

    // Nesting deeper than this (objects and arrays, the outer object being
    // level 1) is refused before parsing.
    static constexpr int kMaxNesting = 64;
    // False when objects and arrays in `text` nest deeper than `limit`
    // (strings skipped). Run before a JSON parser on outside text, so that a
    // hostile file cannot make the parser or the document's destructor
    // recurse without bound.
    static bool nestingWithin(std::string_view text, int limit = kMaxNesting);
};

}  // namespace game
