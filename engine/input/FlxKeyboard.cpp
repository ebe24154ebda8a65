/*
 * Gives the key manager its list of named keys, corrects the codes of some native events, and
 * copies key states out and back in. The base class handles the events; the resolver here looks
 * the (charCode, keyCode) pair up in a sorted constant table and falls back to the base resolver
 * when it is absent. record() and playback() work directly on the inputs in _keyListArray.
 */
#include "engine/input/FlxKeyboard.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/display/Event.h"

namespace flx {

namespace {

// Native events that some keyboards send with a code of the wrong key,
// keyed by (charCode << 16 | keyCode). The platform layer sends printable
// keys with their unshifted character, so none of the charCode-0 entries
// below catch a letter.
struct Correction {
    std::uint32_t key;
    int code;
};

// charCode fills the high half, so (48, 64) becomes 48 * 65536 + 64 = 3145792. Both values must
// fit 16 bits, or a large keyCode would spill into the charCode half.
constexpr std::uint32_t pairKey(std::uint32_t charCode, std::uint32_t keyCode) { return charCode << 16 | keyCode; }

// The size must equal the number of rows: with a larger one, the spare rows would be zero-filled
// and map the pair (0, 0) to code 0.
constexpr std::array<Correction, 45> kNativeCorrection = [] {
    std::array<Correction, 45> t = {{
        {pairKey(0, 64), FlxKey::INSERT},
        {pairKey(0, 65), FlxKey::END},
        {pairKey(0, 67), FlxKey::PAGEDOWN},
        {pairKey(0, 69), FlxKey::NONE},
        {pairKey(0, 73), FlxKey::PAGEUP},
        {pairKey(0, 266), FlxKey::DELETE},
        {pairKey(123, 222), FlxKey::LBRACKET},
        {pairKey(125, 187), FlxKey::RBRACKET},
        {pairKey(126, 233), FlxKey::GRAVEACCENT},
        {pairKey(0, 80), FlxKey::F1},
        {pairKey(0, 81), FlxKey::F2},
        {pairKey(0, 82), FlxKey::F3},
        {pairKey(0, 83), FlxKey::F4},
        {pairKey(0, 84), FlxKey::F5},
        {pairKey(0, 85), FlxKey::F6},
        {pairKey(0, 86), FlxKey::F7},
        {pairKey(0, 87), FlxKey::F8},
        {pairKey(0, 88), FlxKey::F9},
        {pairKey(0, 89), FlxKey::F10},
        {pairKey(0, 90), FlxKey::F11},
        {pairKey(48, 224), FlxKey::ZERO},
        {pairKey(49, 38), FlxKey::ONE},
        {pairKey(50, 233), FlxKey::TWO},
        {pairKey(51, 34), FlxKey::THREE},
        {pairKey(52, 222), FlxKey::FOUR},
        {pairKey(53, 40), FlxKey::FIVE},
        {pairKey(54, 189), FlxKey::SIX},
        {pairKey(55, 232), FlxKey::SEVEN},
        {pairKey(56, 95), FlxKey::EIGHT},
        {pairKey(57, 231), FlxKey::NINE},
        {pairKey(48, 64), FlxKey::NUMPADZERO},
        {pairKey(49, 65), FlxKey::NUMPADONE},
        {pairKey(50, 66), FlxKey::NUMPADTWO},
        {pairKey(51, 67), FlxKey::NUMPADTHREE},
        {pairKey(52, 68), FlxKey::NUMPADFOUR},
        {pairKey(53, 69), FlxKey::NUMPADFIVE},
        {pairKey(54, 70), FlxKey::NUMPADSIX},
        {pairKey(55, 71), FlxKey::NUMPADSEVEN},
        {pairKey(56, 72), FlxKey::NUMPADEIGHT},
        {pairKey(57, 73), FlxKey::NUMPADNINE},
        {pairKey(43, 75), FlxKey::NUMPADPLUS},
        {pairKey(45, 77), FlxKey::NUMPADMINUS},
        {pairKey(47, 79), FlxKey::SLASH},
        {pairKey(46, 78), FlxKey::NUMPADPERIOD},
        {pairKey(42, 74), FlxKey::NUMPADMULTIPLY},
    }};
    // Rows may be written in any order, but the binary search in resolveKeyCode needs them
    // ascending by key.
    std::sort(t.begin(), t.end(), [](const Correction& a, const Correction& b) { return a.key < b.key; });
    return t;
}();

}  // namespace

FlxKeyboard::FlxKeyboard() : FlxKeyManager() { trackNamedKeys(); }

FlxKeyboard::FlxKeyboard(platform::EventDispatcher* stage) : FlxKeyManager(stage) { trackNamedKeys(); }

// Table order becomes list order, which firstPressed(), getIsDown() and record() follow.
void FlxKeyboard::trackNamedKeys() {
    _keyListArray.reserve(FlxKey::keys.size());
    for (const FlxKey::Entry& e : FlxKey::keys) addKey(e.code);
}

void FlxKeyboard::onKeyUp(platform::KeyboardEvent& event) { FlxKeyManager::onKeyUp(event); }

void FlxKeyboard::onKeyDown(platform::KeyboardEvent& event) { FlxKeyManager::onKeyDown(event); }

// For example, (48, 64) gives NUMPADZERO, while (0, 69) gives NONE, a negative code that is never
// tracked, so that event changes no key.
int FlxKeyboard::resolveKeyCode(const platform::KeyboardEvent& event) const {
    // Every pair in the table fits 16 bits on both sides.
    if (event.charCode <= 0xffffu && event.keyCode <= 0xffffu) {
        std::uint32_t key = pairKey(event.charCode, event.keyCode);
        auto it = std::lower_bound(kNativeCorrection.begin(), kNativeCorrection.end(), key,
                                   [](const Correction& c, std::uint32_t k) { return c.key < k; });
        // lower_bound stops at the first key not below the wanted one, which may belong to another
        // pair, hence the equality test.
        if (it != kNativeCorrection.end() && it->key == key) return it->code;
    }
    return FlxKeyManager::resolveKeyCode(event);
}

std::optional<std::vector<CodeValuePair>> FlxKeyboard::record() const {
    std::optional<std::vector<CodeValuePair>> result;
    for (std::size_t i = 0; i < _keyListArray.size(); ++i) {
        const FlxInput* key = _keyListArray[i].get();
        if (!key || key->current == FlxInputState::RELEASED || key->current == FlxInputState::JUST_RELEASED) continue;
        // The vector is created at the first held key, so "nothing held" stays distinct from a
        // list.
        if (!result) result.emplace();
        result->emplace_back(key->ID, key->current);
    }
    return result;
}

// Writes the states past the event path. Codes without an input are skipped, keys not listed keep
// their state, and the last of several pairs for one key wins.
void FlxKeyboard::playback(const std::vector<CodeValuePair>& pairs) {
    for (const CodeValuePair& p : pairs)
        if (FlxInput* key = getKey(p.code)) key->current = p.value;
}

}  // namespace flx
