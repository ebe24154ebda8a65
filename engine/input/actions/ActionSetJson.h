#pragma once
// The reading rules the action set and the action manager share for the
// action-set file: the caps on what one document may add, and the count of
// what was skipped, reported as one warning line per read.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/input/actions/FlxActionSet.h"

namespace flx::actionjson {

// A document adds at most this many sets, a set at most this many actions
// (digital and analog together), and a name is at most this many bytes.
inline constexpr std::size_t kMaxSets = 64;
inline constexpr std::size_t kMaxActionsPerSet = 256;
inline constexpr std::size_t kMaxNameBytes = 256;
// Deeper text is refused before it is read; the file needs four levels.
inline constexpr int kMaxDepth = 64;

struct Skipped {
    std::size_t sets = 0;
    std::size_t actions = 0;
    std::size_t names = 0;
    // Entries of the set list that are not objects with a "name".
    std::size_t unnamed = 0;
    // One "[WARNING] <source>: " line naming what was left out; nothing when
    // nothing was.
    void warn(std::string_view source) const;
};

// A string entry's text, or any other value's JSON text.
std::string textForm(const nlohmann::ordered_json& value);
Ref<FlxActionSet> readSet(const nlohmann::ordered_json& entry, const FlxActionDigital::Callback& digitalCallback,
                          const FlxActionAnalog::Callback& analogCallback, Skipped& skipped);

}  // namespace flx::actionjson
