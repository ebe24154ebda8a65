#include "source/Song.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "engine/debug/EngineWarning.h"
#include "engine/util/NumberText.h"
#include "platform/Assets.h"
#include "platform/JsonNesting.h"
#include "source/ChartLoadError.h"
#include "source/ChartNotes.h"
#include "source/CoolUtil.h"
#include "source/Paths.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// Keys of the wrong type read as missing: 0, false or "".
double readNumber(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_number() ? it->get<double>() : 0.0;
}

bool readBool(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_boolean() && it->get<bool>();
}

std::string readString(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Integer fields: truncated toward zero, saturated at the int range (a
// conversion of a value outside it would be undefined).
int readInt(const Json& obj, const char* key) {
    double v = readNumber(obj, key);
    if (!std::isfinite(v)) return 0;
    v = std::trunc(v);
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// A tempo the clock can divide by: finite, integer part at least 1 and
// fitting an int.
bool usableTempo(double bpm) {
    return std::isfinite(bpm) && std::trunc(bpm) >= 1 &&
           std::trunc(bpm) <= static_cast<double>(std::numeric_limits<int>::max());
}

Section readSection(const Json& obj, std::size_t index, const std::string& source) {
    Section section;
    section.lengthInSteps = readInt(obj, "lengthInSteps");
    section.typeOfSection = readInt(obj, "typeOfSection");
    section.mustHitSection = readBool(obj, "mustHitSection");
    section.bpm = readNumber(obj, "bpm");
    section.changeBPM = readBool(obj, "changeBPM");
    section.altAnim = readBool(obj, "altAnim");
    if (section.changeBPM && !usableTempo(section.bpm))
        throw ChartLoadError(source, "section " + std::to_string(index) + " changes to the unusable tempo " +
                                         flx::numberToText(section.bpm));
    auto notes = obj.find("sectionNotes");
    if (notes == obj.end() || !notes->is_array()) return section;
    section.sectionNotes.reserve(notes->size());
    for (std::size_t n = 0; n < notes->size(); ++n) {
        const Json& entry = (*notes)[n];
        auto bad = [&](const std::string& what) {
            return ChartLoadError(source, "note " + std::to_string(n) + " of section " + std::to_string(index) +
                                              " " + what);
        };
        if (!entry.is_array()) throw bad("is not a list of numbers");
        SectionNote note{0, 0, 0};
        // Elements past the third are not read; missing ones read as 0.
        for (std::size_t k = 0; k < 3 && k < entry.size(); ++k) {
            if (!entry[k].is_number()) throw bad("is not a list of numbers");
            note[k] = entry[k].get<double>();
        }
        if (!std::isfinite(note[0])) throw bad("has a time that is not a finite number");
        if (!std::isfinite(note[1])) throw bad("has note data that is not a finite number");
        if (!std::isfinite(note[2])) throw bad("has a sustain length that is not a finite number");
        section.sectionNotes.push_back(note);
    }
    return section;
}

}  // namespace

Song::Song(std::string song_, std::vector<Section> notes_, int bpm_)
    : song(std::move(song_)), notes(std::move(notes_)), bpm(bpm_) {}

bool Song::nestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

Song Song::loadFromJson(const std::string& jsonInput, const std::string& folder) {
    std::string key = "data/" + CoolUtil::toLowerCase(folder) + "/" + CoolUtil::toLowerCase(jsonInput) + ".json";
    std::string path = Paths::getPath(key, platform::AssetType::TEXT);
    try {
        std::string text;
        try {
            if (!platform::Assets::exists(path, platform::AssetType::TEXT))
                throw ChartLoadError(path, "there is no such text asset");
            text = platform::Assets::getText(path);
        } catch (const platform::AssetLoadError& e) {
            throw ChartLoadError(path, e.what());
        }
        return fromFileText(text, path);
    } catch (const ChartLoadError& e) {
        // The menus show the reason on their message line; the file is
        // named on stderr as well.
        flx::fileWarning(e.file(), e.reason());
        throw;
    }
}

Song Song::fromFileText(const std::string& fileText, const std::string& source) {
    std::string text = CoolUtil::trimBlanks(fileText);
    // Trailing junk after the last closing brace is cut, one character at a
    // time; a text without any "}" ends empty instead of looping.
    while (!text.empty() && text.back() != '}') text.pop_back();
    if (text.empty()) throw ChartLoadError(source, "the text holds no closing brace");
    return parseJSONshit(text, source);
}

Song Song::parseJSONshit(const std::string& rawJson, const std::string& source) {
    if (!platform::jsonNestingWithin(rawJson, kMaxNesting))
        throw ChartLoadError(source, "nesting deeper than " + std::to_string(kMaxNesting) + " levels");
    Json doc;
    try {
        doc = Json::parse(rawJson);
    } catch (const Json::exception& e) {
        // The parser's message without its "[json.exception.…] " tag: the
        // player reads it on the menu.
        std::string_view why = e.what();
        if (why.starts_with("[json.exception.")) {
            const std::size_t end = why.find("] ");
            if (end != std::string_view::npos) why.remove_prefix(end + 2);
        }
        throw ChartLoadError(source, "not valid JSON: " + std::string(why));
    }
    if (!doc.is_object()) throw ChartLoadError(source, "the text is not a JSON object");
    auto songIt = doc.find("song");
    if (songIt == doc.end() || !songIt->is_object()) throw ChartLoadError(source, "there is no \"song\" record");
    const Json& rec = *songIt;

    Song result;
    result.song = readString(rec, "song");
    result.bpm = readNumber(rec, "bpm");
    if (!usableTempo(result.bpm))
        throw ChartLoadError(source, "the song's tempo " + flx::numberToText(result.bpm) + " is not usable");
    result.needsVoices = readBool(rec, "needsVoices");
    result.speed = readNumber(rec, "speed");
    result.player1 = readString(rec, "player1");
    result.player2 = readString(rec, "player2");
    auto notes = rec.find("notes");
    if (notes != rec.end() && notes->is_array()) {
        result.notes.reserve(notes->size());
        for (std::size_t i = 0; i < notes->size(); ++i) {
            static const Json kNoKeys = Json::object();
            const Json& s = (*notes)[i];
            // A section that is not a record has no keys: all read as missing.
            result.notes.push_back(readSection(s.is_object() ? s : kNoKeys, i, source));
        }
    }
    if (ChartNotes::countNotes(result) > kMaxChartNotes)
        throw ChartLoadError(source, "more than " + std::to_string(kMaxChartNotes) + " notes");
    // Whatever the file says: a chart that came through the loader may be
    // scored. The document keeps the file's value.
    result.validScore = true;
    result.document = std::move(doc);
    return result;
}

}  // namespace game
