/*
 * Types a text out as frame time passes and can erase it again the same way. start() and erase()
 * choose the phase; update() turns elapsed time into a character count, rebuilds the shown string
 * from the prefix, that many characters and the cursor, and calls onComplete() or onErased() at
 * the end. With autoErase, completion leads into erasing, after a wait if waitTime is positive.
 * `_finalText` and `_charStarts` must stay in step, so new text goes through setFinalText(), while
 * insertBreakLines() may edit in place because it moves no byte.
 */
#include "engine/addons/text/FlxTypeText.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/math/FlxRandom.h"
#include "engine/system/FlxAssets.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxUnicodeUtil.h"

namespace flx {

namespace {
// The built-in typing sound (generated with the content).
constexpr const char* kTypeSound = "flx/sounds/type";
}  // namespace

std::string FlxTypeText::helperString;

FlxTypeText::FlxTypeText(double x, double y, double fieldWidth, const std::string& text, int size,
                         bool embeddedFont)
    : FlxText(x, y, fieldWidth, std::string(), size, embeddedFont) {
    // The base was built with an empty string, so nothing shows until update() puts characters
    // there.
    setFinalText(text);
}

// Records the byte offset of each character plus one closing entry for the end. "aé" gives 0, 1,
// 3: two characters, and byteAt(2) is the valid end offset 3. The closing entry is also why an
// empty text has a length of 0.
void FlxTypeText::setFinalText(const std::string& text) {
    _finalText = text;
    _charStarts.clear();
    std::uint32_t cp = 0;
    for (std::size_t i = 0; i < _finalText.size(); i += FlxUnicodeUtil::decode(_finalText, i, cp))
        _charStarts.push_back(i);
    _charStarts.push_back(_finalText.size());
}

void FlxTypeText::start(std::optional<double> delay_, bool forceRestart, bool autoErase_,
                        const std::optional<std::vector<int>>& skipKeys_, Callback callback) {
    if (delay_) delay = *delay_;
    _typing = true;
    _erasing = false;
    paused = false;
    _waiting = false;
    // Without a forced restart `_length` stays, so typing carries on from the characters already
    // shown.
    if (forceRestart) {
        set_text(std::string());
        _length = 0;
    }
    autoErase = autoErase_;
    if (skipKeys_) skipKeys = *skipKeys_;
    // The callback is replaced even when none is passed, unlike delay and skipKeys, which keep
    // their old values.
    completeCallback = std::move(callback);
    insertBreakLines();
    if (useDefaultSound) loadDefaultSound();
}

void FlxTypeText::erase(std::optional<double> delay_, bool forceRestart,
                        const std::optional<std::vector<int>>& skipKeys_, Callback callback) {
    _erasing = true;
    _typing = false;
    paused = false;
    _waiting = false;
    if (delay_) eraseDelay = *delay_;
    // A forced restart erases from the whole text; otherwise erasing begins at the current
    // `_length`.
    if (forceRestart) {
        _length = finalLength();
        set_text(_finalText);
    }
    if (skipKeys_) skipKeys = *skipKeys_;
    eraseCallback = std::move(callback);
    if (useDefaultSound) loadDefaultSound();
}

void FlxTypeText::resetText(const std::string& text_) {
    setFinalText(text_);
    set_text(std::string());
    _typing = false;
    _erasing = false;
    paused = false;
    _waiting = false;
    _length = 0;
}

void FlxTypeText::setTypingVariation(double maxFraction, bool on) {
    _typingVariation = on;
    _typeVarPercent = std::clamp(maxFraction, 0.0, 1.0);
}

// Only moves the character count. The shown text follows in update(), within the same frame when a
// skip key caused the call.
void FlxTypeText::skip() {
    if (_erasing || _waiting) {
        _length = 0;
        _waiting = false;
    } else if (_typing) {
        _length = finalLength();
    }
}

void FlxTypeText::loadDefaultSound() {
    FlxSoundAsset asset(FlxAssets::getSound(kTypeSound));
    _sound = FlxG::sound ? FlxG::sound->load(asset, 1.0, false, nullptr, false, false) : nullptr;
}

// Tries each space from the last to the first as a line feed and keeps it if the line count does
// not grow, which means the wrap already broke there. If "one two three" wraps before "three", it
// has 2 lines: replacing the last space still gives 2 and is kept, replacing the first gives 3 and
// is dropped.
void FlxTypeText::insertBreakLines() {
    if (!textField) return;
    // Measured on the field alone; the shown text is put back as it was, so
    // the sprite's graphic stays valid.
    const std::string saved = textField->text();
    std::string candidate;
    std::string probe;
    auto linesOf = [&](const std::string& body) {
        // The prefix takes up room on the first line, so it has to be part of what is measured.
        probe.assign(prefix);
        probe.append(body);
        textField->setText(probe);
        return textField->numLines();
    };
    std::size_t i = _finalText.rfind(' ');
    // A space at index 0 is not tried; the condition also keeps i - 1 below from wrapping around.
    while (i != std::string::npos && i > 0) {
        const int before = linesOf(_finalText);
        candidate.assign(_finalText, 0, i);
        candidate.push_back('\n');
        candidate.append(_finalText, i + 1, std::string::npos);
        // A line feed replaces a space byte for byte: the character offsets
        // stay as they are.
        if (linesOf(candidate) == before) _finalText.swap(candidate);
        i = _finalText.rfind(' ', i - 1);
        if (i == std::string::npos) break;
    }
    textField->setText(saved);
}

void FlxTypeText::stopSounds() {
    if (useDefaultSound) {
        if (_sound) _sound->stop();
    } else {
        for (const Ref<FlxSound>& s : sounds)
            if (s) s->stop();
    }
}

void FlxTypeText::playStepSound() {
    if (!sounds.empty() && !useDefaultSound) {
        if (!finishSounds)
            for (const Ref<FlxSound>& s : sounds)
                if (s) s->stop();
        // A single sound, or a missing random generator, gives index 0. The list is known not to
        // be empty here.
        const int n = static_cast<int>(sounds.size());
        const int pick = n > 1 && FlxG::random ? FlxG::random->int_(0, n - 1) : 0;
        if (FlxSound* s = sounds[static_cast<std::size_t>(pick)].get()) s->play(!finishSounds);
    } else if (useDefaultSound) {
        // Switched on after start()/erase(): nothing is loaded until the
        // next one of those, and the step stays silent.
        if (_sound) _sound->play(!finishSounds);
    }
}

void FlxTypeText::update(double elapsed) {
    // Runs before the clocks, so a skip reaches the shown text in this same pass.
    if (!skipKeys.empty() && FlxG::keys && FlxG::keys->anyJustPressed(skipKeys)) skip();

    bool clocks = true;
    if (_waiting) {
        if (paused) {
            clocks = false;
        } else {
            // The wait stands still while paused. In the frame where it runs out, the erase clock
            // below already counts that frame's elapsed time.
            _waitTimer -= elapsed;
            if (_waitTimer > 0) {
                clocks = false;
            } else {
                _erasing = true;
                _waiting = false;
            }
        }
    }

    if (clocks) {
        if (!paused) {
            const int length = _length;
            if (length < finalLength() && _typing) _timer += elapsed;
            if (length > 0 && _erasing) _timer += elapsed;
        }
        if (_typing && _timer >= delay) {
            // A long frame can type several characters: with a delay of 0.05 and 0.12 on the
            // timer, 2 are added and 0.02 is carried over. Such a step still plays one sound.
            _length += static_cast<int>(_timer / delay);
            // byteAt() does no range check, so this limit and the one at 0 below keep its index
            // valid.
            _length = std::min(_length, finalLength());
        }
        if (_erasing && _timer >= eraseDelay) {
            _length -= static_cast<int>(_timer / eraseDelay);
            _length = std::max(_length, 0);
        }
        if ((_typing && _timer >= delay) || (_erasing && _timer >= eraseDelay)) {
            const double d = _typing ? delay : eraseDelay;
            if (_typingVariation) {
                // The leftover time is replaced by a random offset. With a delay of 0.05 and a
                // fraction of 0.5, half is 0.0125, so the next step comes after 0.0375 to 0.0625
                // seconds.
                const double half = d * _typeVarPercent / 2;
                _timer = FlxG::random ? FlxG::random->float_(-half, half) : 0;
            } else {
                _timer = std::fmod(_timer, d);
            }
            playStepSound();
        }
    }

    helperString.assign(prefix);
    helperString.append(_finalText, 0, byteAt(_length));

    if (showCursor) {
        _cursorTimer += elapsed;
        // The next character to be typed: no cursor in front of a line
        // break, or it would stand alone at the end of the line.
        const bool beforeBreak = _length < finalLength() && _finalText[byteAt(_length)] == '\n';
        if (_cursorTimer > cursorBlinkSpeed / 2 && !beforeBreak && !cursorCharacter.empty()) {
            std::uint32_t cp = 0;
            // decode() returns the byte count of the first character, so a multi-byte cursor is
            // appended whole.
            const std::size_t n = FlxUnicodeUtil::decode(cursorCharacter, 0, cp);
            helperString.append(cursorCharacter, 0, n);
        }
        if (_cursorTimer > cursorBlinkSpeed) _cursorTimer = 0;
    }

    // The end of typing or erasing is tested only when the shown text changes, and after it is
    // set, so the callbacks already see the final state.
    if (helperString != text) {
        set_text(helperString);
        if (_length >= finalLength() && _typing && !_waiting && !_erasing) onComplete();
        if (_length == 0 && _erasing && !_typing && !_waiting) onErased();
    }

    FlxText::update(elapsed);
}

void FlxTypeText::onComplete() {
    _timer = 0;
    _typing = false;
    stopSounds();
    if (completeCallback) {
        // Run from a copy, because start() or destroy() called inside it replaces the member while
        // it is running.
        Callback call = completeCallback;
        call();
    }
    // Read after the callback, which can therefore still change autoErase and waitTime for this
    // run.
    if (autoErase) {
        if (waitTime <= 0) {
            _erasing = true;
        } else {
            _waitTimer = waitTime;
            _waiting = true;
        }
    }
}

void FlxTypeText::onErased() {
    _timer = 0;
    _erasing = false;
    if (eraseCallback) {
        Callback call = eraseCallback;
        call();
    }
}

FlxText* FlxTypeText::applyMarkup(const std::string& input, const std::vector<FlxTextFormatMarkerPair>& rules) {
    FlxText::applyMarkup(input, rules);
    const std::string plain = text;  // resetText empties `text` first
    // Whatever the base call left in `text` becomes the new final text. The reset also stops
    // typing, so start() is needed to show it.
    resetText(plain);
    return this;
}

void FlxTypeText::destroy() {
    sounds.clear();
    _sound = nullptr;
    completeCallback = nullptr;
    eraseCallback = nullptr;
    FlxText::destroy();
}

}  // namespace flx
