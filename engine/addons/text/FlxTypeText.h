#pragma once
// A text sprite that types a final text character by character at a fixed
// rate, with an optional blinking cursor, a typing sound per typing step,
// skip keys and erasing (on request, or automatically after a pause). All
// work happens in update(); there is no timer object.
//
// Characters are UTF-8 code points: `_length` counts them, and a partly
// typed text never ends inside one. Every start() writes the line breaks of
// the full text's word wrap into `_finalText`, so a partly typed text breaks
// where the whole one will, and words do not jump between lines as they
// are typed.
//
// Per frame: a step that changes nothing allocates nothing (the shown text
// is built in a reused buffer and compared before it is set).
//
// Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/text/FlxText.h"
#include "engine/system/FlxSound.h"

namespace flx {

class FlxTypeText : public FlxText {
public:
    using Callback = std::function<void()>;

    FlxTypeText(double x, double y, double fieldWidth, const std::string& text, int size = 8,
                bool embeddedFont = true);

    double delay = 0.05;       // seconds per typed character
    double eraseDelay = 0.02;  // seconds per erased character
    bool showCursor = false;
    std::string cursorCharacter = "|";  // only its first character is shown
    double cursorBlinkSpeed = 0.5;      // one blink cycle, visible in its second half
    std::string prefix;                 // always shown before the typed part
    bool autoErase = false;
    double waitTime = 1.0;  // seconds between completion and the automatic erase
    bool paused = false;
    // Typing sounds, one picked at random per step; empty for none.
    std::vector<Ref<FlxSound>> sounds;
    bool useDefaultSound = false;
    bool finishSounds = false;  // let a sound play out instead of restarting it
    std::vector<int> skipKeys;  // FlxKey codes; FlxKey::ANY matches any key
    Callback completeCallback;
    Callback eraseCallback;

    void start(std::optional<double> delay = std::nullopt, bool forceRestart = false, bool autoErase = false,
               const std::optional<std::vector<int>>& skipKeys = std::nullopt, Callback callback = nullptr);
    void erase(std::optional<double> delay = std::nullopt, bool forceRestart = false,
               const std::optional<std::vector<int>>& skipKeys = std::nullopt, Callback callback = nullptr);
    void resetText(const std::string& text);
    void setTypingVariation(double maxFraction = 0.5, bool on = true);
    void skip();
    void loadDefaultSound();
    void update(double elapsed) override;
    FlxText* applyMarkup(const std::string& input, const std::vector<FlxTextFormatMarkerPair>& rules) override;
    void destroy() override;

    // Writes the word wrap's line breaks of the full text into it (run by
    // start()).
    void insertBreakLines();

    // Read-only views of the state (tests, the dialogue box).
    const std::string& finalText() const { return _finalText; }
    int length() const { return _length; }
    bool typing() const { return _typing; }
    bool erasing() const { return _erasing; }
    bool waiting() const { return _waiting; }
    double timer() const { return _timer; }
    bool typingVariation() const { return _typingVariation; }
    double typeVarPercent() const { return _typeVarPercent; }
    FlxSound* defaultSound() const { return _sound.get(); }
    // Characters (code points) of the final text.
    int finalLength() const { return static_cast<int>(_charStarts.size()) - 1; }

private:
    void onComplete();
    void onErased();
    void stopSounds();
    void setFinalText(const std::string& text);
    void playStepSound();
    // Byte offset where character i of the final text starts (i may be the
    // character count: the end).
    std::size_t byteAt(int i) const { return _charStarts[static_cast<std::size_t>(i)]; }

    std::string _finalText;
    std::vector<std::size_t> _charStarts{0};
    double _timer = 0;
    double _waitTimer = 0;
    int _length = 0;
    bool _typing = false;
    bool _erasing = false;
    bool _waiting = false;
    double _cursorTimer = 0;
    bool _typingVariation = false;
    double _typeVarPercent = 0.5;
    Ref<FlxSound> _sound;

    // Scratch for the shown text, shared by every instance (one frame step
    // runs at a time).
    static std::string helperString;
};

}  // namespace flx
