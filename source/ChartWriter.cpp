#include "source/ChartWriter.h"

#include <cmath>
#include <cstdint>

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// Integers exactly representable in a double are written as integers.
Json number(double v) {
    constexpr double kExact = 9007199254740992.0;  // 2^53
    if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) <= kExact)
        return Json(static_cast<std::int64_t>(v));
    return Json(v);
}

// The object under `key` of `from` when there is one, else an empty object.
const Json& objectAt(const Json& from, const char* key) {
    static const Json kEmpty = Json::object();
    if (!from.is_object()) return kEmpty;
    auto it = from.find(key);
    return it != from.end() && it->is_object() ? *it : kEmpty;
}

// A copy of `original`'s keys (none when it is not an object), the list
// under `skip` left null in its place: it is written anew, so copying the
// old one would only be thrown away.
Json copyWithout(const Json* original, const char* skip) {
    Json rec = Json::object();
    if (!original || !original->is_object()) return rec;
    for (auto it = original->begin(); it != original->end(); ++it) {
        if (it.key() == skip)
            rec[it.key()] = nullptr;
        else
            rec[it.key()] = it.value();
    }
    return rec;
}

Json sectionRecord(const Section& section, const Json* original) {
    Json rec = copyWithout(original, "sectionNotes");
    rec["lengthInSteps"] = section.lengthInSteps;
    rec["bpm"] = number(section.bpm);
    rec["changeBPM"] = section.changeBPM;
    rec["altAnim"] = section.altAnim;
    rec["typeOfSection"] = section.typeOfSection;
    Json notes = Json::array();
    notes.get_ref<Json::array_t&>().reserve(section.sectionNotes.size());
    for (const SectionNote& n : section.sectionNotes) notes.push_back(Json::array({number(n[0]), number(n[1]), number(n[2])}));
    rec["sectionNotes"] = std::move(notes);
    rec["mustHitSection"] = section.mustHitSection;
    return rec;
}

}  // namespace

Json ChartWriter::record(const Song& song) {
    const Json& original = objectAt(song.document, "song");
    Json rec = copyWithout(&original, "notes");
    const Json* originalNotes = nullptr;
    if (auto it = original.find("notes"); it != original.end() && it->is_array()) originalNotes = &*it;

    rec["song"] = song.song;
    Json notes = Json::array();
    notes.get_ref<Json::array_t&>().reserve(song.notes.size());
    for (std::size_t i = 0; i < song.notes.size(); ++i) {
        const Json* before = originalNotes && i < originalNotes->size() ? &(*originalNotes)[i] : nullptr;
        notes.push_back(sectionRecord(song.notes[i], before));
    }
    rec["notes"] = std::move(notes);
    rec["bpm"] = number(song.bpm);
    rec["needsVoices"] = song.needsVoices;
    rec["speed"] = number(song.speed);
    rec["player1"] = song.player1;
    rec["player2"] = song.player2;
    rec["validScore"] = song.validScore;
    return rec;
}

std::string ChartWriter::text(const Song& song) {
    Json file = Json::object();
    file["song"] = record(song);
    return file.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace game
