// [SECTION] editing: focus, keys, filters
#include <cctype>

#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/ui/widgets/FlxInputText.h"
#include "engine/util/FlxException.h"
#include "engine/util/FlxUnicodeUtil.h"
#include "platform/display/Event.h"

namespace flx {

namespace {

// Of the fields under one press, the one drawn last takes the focus: fields
// update in drawing order, so each later one under the same press takes it
// from the one before.
struct PressClaim {
    // A plain pointer that keeps nothing alive: releaseFocusClaim has to clear it before the field
    // goes, or update would pin a dead object.
    FlxInputText* field = nullptr;
    std::int64_t press = -1;
};
PressClaim gClaim;

// Each pattern matches runs of characters the mode does not allow, so replacing the matches with
// nothing keeps the rest: numeric turns "a1b2" into "12". Any mode but the first two gets the
// alphanumeric pattern, so applyFilter deals with the other modes first.
const FlxRegex& builtInPattern(int mode) {
    static const FlxRegex alpha("[^a-zA-Z]*");
    static const FlxRegex numeric("[^0-9]*");
    static const FlxRegex alphanumeric("[^a-zA-Z0-9]*");
    return mode == FlxInputText::ONLY_ALPHA ? alpha : mode == FlxInputText::ONLY_NUMERIC ? numeric : alphanumeric;
}

}  // namespace

void FlxInputText::releaseFocusClaim() {
    if (gClaim.field == this) gClaim = {};
}

void FlxInputText::update(double elapsed) {
    FlxText::update(elapsed);
    FlxMouse* mouse = FlxG::mouse;
    if (!mouse || !mouse->get_justPressed()) return;
    // Pinned: a focus callback may destroy the field.
    Ref<FlxInputText> pin(this);
    // Read before set_hasFocus changes it, so that the callbacks run only when the focus really
    // moves.
    const bool hadFocus = hasFocus;
    if (mouse->overlaps(this)) {
        const std::int64_t press = mouse->get_justPressedTimeInTicks();
        // Both fields lie under this press and the earlier one has already taken the focus, so it
        // is told of the loss here. A claim from an older press is passed over: that field meets
        // the new press in its own update.
        if (gClaim.field && gClaim.field != this && gClaim.press == press) {
            Ref<FlxInputText> earlier(gClaim.field);
            earlier->set_hasFocus(false);
            if (earlier->focusLost) earlier->focusLost();
        }
        gClaim = {this, press};
        set_caretIndex(getCaretIndex());
        set_hasFocus(true);
        if (!hadFocus && focusGained) focusGained();
    } else {
        set_hasFocus(false);
        if (hadFocus && focusLost) focusLost();
    }
}

bool FlxInputText::set_hasFocus(bool focus) {
    if (focus && !hasFocus && caret && _caretTimer) {
        _caretTimer->cancel();
        // A loop count of 0 repeats without end, toggling the caret every half second. The lambda
        // holds a bare this, so the timer must be cancelled before the field is gone.
        _caretTimer->start(0.5, [this](FlxTimer* t) { toggleCaret(t); }, 0);
        caret->set_visible(true);
        if (textField) set_caretIndex(textField->length());
    } else if (!focus) {
        if (caret) caret->set_visible(false);
        if (_caretTimer) _caretTimer->cancel();
    }
    if (focus != hasFocus) calcFrame();
    hasFocus = focus;
    return hasFocus;
}

void FlxInputText::toggleCaret(FlxTimer*) {
    if (caret) caret->set_visible(!caret->visible);
}

// Codes for moving and deleting are handled first and return; the rest counts as typing only if it
// carries a character. n and k are taken before any edit, so the code below works from the old
// length and caret.
void FlxInputText::onKeyDown(platform::Event& event) {
    if (!hasFocus || !textField) return;
    const auto& e = static_cast<const platform::KeyboardEvent&>(event);
    Ref<FlxInputText> pin(this);
    const int n = textField->length();
    const int k = caretIndex;
    switch (e.keyCode) {
        case 16:
        case 17:
        case 220:
        case 27: return;
        case 37:
        case 39:
        case 35:
        case 36:
            if (e.keyCode == 37 && k > 0) set_caretIndex(k - 1);
            if (e.keyCode == 39 && k < n) set_caretIndex(k + 1);
            if (e.keyCode == 35) set_caretIndex(n);
            if (e.keyCode == 36) set_caretIndex(0);
            // Measured again: the scroll follows the caret.
            set_text(text);
            return;
        case 8:
            if (k > 0) {
                // With "abcd" and k = 2, "a" and "cd" join to "acd" and the caret goes to 1. It
                // moves before the text shrinks, so it does not point past the end in between.
                set_caretIndex(k - 1);
                set_text(FlxUnicodeUtil::uSub(text, 0, k - 1) + FlxUnicodeUtil::uSub(text, k, n - k));
                onChange(BACKSPACE_ACTION);
            }
            return;
        case 46:
            // The caret stays and the character after it goes: "abcd" with k = 1 gives "acd". At
            // the end nothing is removed and no callback runs.
            if (n > 0 && k >= 0 && k < n) {
                set_text(FlxUnicodeUtil::uSub(text, 0, k) + FlxUnicodeUtil::uSub(text, k + 1, n - k - 1));
                onChange(DELETE_ACTION);
            }
            return;
        case 13: onChange(ENTER_ACTION); return;
        default: break;
    }
    if (e.typedChar == 0) return;
    std::string typed;
    FlxUnicodeUtil::appendCodePoint(typed, e.typedChar);
    std::string newText;
    try {
        newText = filter(typed);
    } catch (const FlxException& error) {
        // An unknown mode set earlier: the key changes nothing (the stage's
        // dispatch is no place for the error to end up).
        engineWarning(error.what());
        return;
    }
    if (newText.empty()) return;
    // Checks the length after insertion: with maxLength 5, one character is taken at n = 4 and
    // refused at n = 5.
    if (maxLength != 0 && n + FlxUnicodeUtil::uLength(newText) > maxLength) return;
    set_text(insertSubstring(text, newText, k < 0 ? n : k));
    // A negative index counts as the end. The caret moves after the text has grown, because typing
    // at the end needs index n + 1.
    set_caretIndex((k < 0 ? n : k) + 1);
    onChange(INPUT_ACTION);
}

// Returns false only when the custom pattern hits its limit; out is then not filtered and callers
// must not use it. Case is changed first, so the pattern sees the changed letters: with
// UPPER_CASE, a pattern of [a-z] removes nothing from "abc".
bool FlxInputText::applyFilter(const std::string& input, std::string& out) {
    out = input;
    if (forceCase == UPPER_CASE)
        for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (forceCase == LOWER_CASE)
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (filterMode == NO_FILTER) return true;
    if (filterMode < 0 || filterMode > CUSTOM_FILTER)
        throw FlxException("FlxInputText: Unknown filterMode (" + std::to_string(filterMode) + ")");
    if (filterMode == CUSTOM_FILTER) {
        // Mode 4 set without a pattern has nothing to remove.
        if (!customFilterPattern) return true;
        std::string replaced;
        if (customFilterPattern->replaceChecked(out, "", true, replaced) == FlxRegex::Outcome::LimitHit) return false;
        out = std::move(replaced);
        return true;
    }
    out = builtInPattern(filterMode).replace(out, "", true);
    return true;
}

std::string FlxInputText::filter(const std::string& input) {
    std::string out;
    if (!applyFilter(input, out)) return "";
    return out;
}

// Unlike filter, which answers a hit limit with an empty string, this leaves the text as it is.
void FlxInputText::refilterText() {
    std::string out;
    if (applyFilter(text, out)) set_text(out);
}

std::string FlxInputText::insertSubstring(const std::string& original, const std::string& insert, int index) const {
    const int length = FlxUnicodeUtil::uLength(original);
    if (index >= length) return original + insert;
    if (index < 0) index = 0;
    return FlxUnicodeUtil::uSub(original, 0, index) + insert + FlxUnicodeUtil::uSub(original, index, length - index);
}

void FlxInputText::onChange(const std::string& action) {
    if (callback) callback(text, action);
}

// The mode is stored first, so an unknown one throws out of refilterText and still stays set.
int FlxInputText::set_filterMode(int value) {
    filterMode = value;
    refilterText();
    return value;
}

int FlxInputText::set_forceCase(int value) {
    forceCase = value;
    refilterText();
    return value;
}

// Compiles into a local first, so a refused pattern leaves the old pattern, mode and text in
// place.
void FlxInputText::set_customFilterPattern(const std::string& pattern) {
    std::shared_ptr<const FlxRegex> compiled;
    try {
        compiled = std::make_shared<const FlxRegex>(pattern, FlxRegex::None, FILTER_LIMITS);
    } catch (const FlxException& error) {
        engineWarning(std::string("the input field's filter pattern is refused: ") + error.what());
        return;
    }
    customFilterPattern = std::move(compiled);
    filterMode = CUSTOM_FILTER;
    refilterText();
}

int FlxInputText::set_maxLength(int value) {
    maxLength = value;
    // 0 is no limit here as for typing: the text stays.
    if (value > 0 && value < FlxUnicodeUtil::uLength(text)) set_text(FlxUnicodeUtil::uSub(text, 0, value));
    return value;
}

bool FlxInputText::get_passwordMode() const { return textField && textField->displayAsPassword(); }

bool FlxInputText::set_passwordMode(bool value) {
    if (!textField) return value;
    textField->setDisplayAsPassword(value);
    _regen = true;
    // The boxes follow the shown characters.
    set_text(text);
    calcFrame();
    return value;
}

std::string FlxInputText::publicText() const { return get_passwordMode() ? std::string() : text; }

// A value that is no array is replaced by an empty one. The record holds the text as of this call;
// later typing does not update it.
const Dynamic& FlxInputText::set_params(const Dynamic& value) {
    params = value.isArray() ? value : Dynamic::array();
    Dynamic record = Dynamic::map();
    record.set("name", "value");
    record.set("value", publicText());
    params.push(std::move(record));
    return params;
}

}  // namespace flx
