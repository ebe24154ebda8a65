#pragma once
// An editable single- or multi-line text: a text sprite drawn over an
// optional solid background inside an optional border frame, with a caret
// that blinks while the field has focus.
//
// [SECTION] field: data, measuring, caret, drawing (FlxInputText.cpp)
// [SECTION] editing: focus, keys, filters (FlxInputTextEditing.cpp)
//
// Keys come from the stage's key-down events, not the key manager: every
// live field listens and only a focused one acts, reading the typed
// character the window layer puts on each key-down (shifted, as the
// keyboard layout makes it). Focus follows the engine's mouse: a left press
// inside a field focuses it (of overlapping fields, only the one drawn
// last), a press anywhere else takes the focus away.
//
// Text is UTF-8; positions, lengths and limits count code points. The
// field measures its text into one box per character from a single layout
// of the text field; only a field with word wrap measures prefix by prefix.
//
// Custom filter patterns come from layouts (outside data): they are
// compiled once with bounds on the work of a match, so a pathological
// pattern refuses the character instead of stalling every key press.
//
// Lifetime: destroy removes the stage listener and cancels the blink timer,
// so a destroyed field is never called back. The field owns its caret,
// background, border frame, timer and boxes.
//
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/text/FlxText.h"
#include "engine/util/Dynamic.h"
#include "engine/util/FlxRegex.h"
#include "engine/util/FlxTimer.h"

namespace platform {
class Event;
class Stage;
}  // namespace platform

namespace flx {

class FlxRect;

class FlxInputText : public FlxText {
public:
    static constexpr int NO_FILTER = 0;
    static constexpr int ONLY_ALPHA = 1;
    static constexpr int ONLY_NUMERIC = 2;
    static constexpr int ONLY_ALPHANUMERIC = 3;
    static constexpr int CUSTOM_FILTER = 4;
    static constexpr int ALL_CASES = 0;
    static constexpr int UPPER_CASE = 1;
    static constexpr int LOWER_CASE = 2;
    static inline const std::string BACKSPACE_ACTION = "backspace";
    static inline const std::string DELETE_ACTION = "delete";
    static inline const std::string ENTER_ACTION = "enter";
    static inline const std::string INPUT_ACTION = "input";
    // The work one match of a custom filter may do.
    static constexpr FlxRegex::Limits FILTER_LIMITS{100000, 2000};

    using Callback = std::function<void(const std::string& text, const std::string& action)>;

    FlxInputText(double X = 0, double Y = 0, int Width = 150, const OptString& Text = std::nullopt, int size = 8,
                 FlxColor TextColor = 0xFF000000, FlxColor BackgroundColor = 0xFFFFFFFF, bool EmbeddedFont = true);
    ~FlxInputText() override;

    std::shared_ptr<const FlxRegex> customFilterPattern;  // write through set_customFilterPattern
    Callback callback;
    bool background = false;
    FlxColor caretColor = 0;  // write through set_caretColor
    int caretWidth = 1;       // write through set_caretWidth
    Dynamic params;           // write through set_params
    bool hasFocus = false;    // write through set_hasFocus
    int caretIndex = 0;       // write through set_caretIndex; -1: not placed
    std::function<void()> focusGained;
    std::function<void()> focusLost;
    int forceCase = ALL_CASES;   // write through set_forceCase
    int maxLength = 0;           // write through set_maxLength; 0: no limit
    int lines = 0;               // write through set_lines
    int filterMode = NO_FILTER;  // write through set_filterMode
    FlxColor fieldBorderColor = 0xFF000000;
    int fieldBorderThickness = 1;
    FlxColor backgroundColor = 0xFFFFFFFF;
    Ref<FlxSprite> backgroundSprite;
    Ref<FlxTimer> _caretTimer;
    Ref<FlxSprite> caret;
    Ref<FlxSprite> fieldBorderSprite;
    // One pooled box per character, in the text field's coordinates.
    std::optional<std::vector<FlxRect*>> _charBoundaries;
    int lastScroll = 0;

    // ---- field (FlxInputText.cpp) ----
    const std::string& set_text(const std::string& value) override;
    int set_caretIndex(int index);
    // The character index under the mouse.
    int getCaretIndex();
    // The index at a point relative to the field (y is not used).
    int getCharIndexAtPoint(double X, double Y);
    // The box of one character (of the last for an index past the end);
    // none for a negative index or no boxes.
    std::optional<platform::Rectangle> getCharBoundaries(int index) const;
    void prepareCharBoundaries(int count);
    void onSetTextCheck();
    std::string getAlignStr() const;
    void calcFrame(bool runOnCpp = false) override;
    void draw() override;
    void drawSprite(FlxSprite* sprite);
    double set_x(double value) override;
    double set_y(double value) override;
    int set_size(int value) override;
    FlxColor set_backgroundColor(FlxColor value);
    FlxColor set_fieldBorderColor(FlxColor value);
    int set_fieldBorderThickness(int value);
    FlxColor set_caretColor(FlxColor value);
    int set_caretWidth(int value);
    int set_lines(int value);
    void destroy() override;

    // ---- editing (FlxInputTextEditing.cpp) ----
    void update(double elapsed) override;
    bool set_hasFocus(bool focus);
    void toggleCaret(FlxTimer* timer);
    // The stage's key-down listener.
    void onKeyDown(platform::Event& event);
    // Case forcing, then the mode's pattern removed. Throws FlxException
    // for an unknown mode. A custom pattern whose match runs into its
    // limits refuses the text (empty result).
    std::string filter(const std::string& text);
    std::string insertSubstring(const std::string& text, const std::string& insert, int index) const;
    virtual void onChange(const std::string& action);
    int set_filterMode(int value);
    int set_forceCase(int value);
    // Compiled once; a pattern that does not compile is refused with a
    // warning and the previous filter stays.
    void set_customFilterPattern(const std::string& pattern);
    int set_maxLength(int value);
    bool set_passwordMode(bool value);
    bool get_passwordMode() const;
    // The list (a new empty one for null) plus one {name: "value", value:
    // the text} record; in password mode the value is empty.
    const Dynamic& set_params(const Dynamic& value);

    // Read-only views (tests).
    bool listening() const { return _keyListener > 0; }

protected:
    // The text as events and parameters may carry it: empty in password mode.
    std::string publicText() const;

private:
    struct Hook {
        FlxInputText* field = nullptr;
    };
    void listen();
    void unlisten();
    // Refilters the whole text; a custom match past its limits leaves it.
    void refilterText();
    // False when a custom pattern's match ran into its limits.
    bool applyFilter(const std::string& text, std::string& out);
    void measureText();
    void solidGraphic(FlxSprite& sprite, int w, int h, FlxColor color);
    void releaseFocusClaim();

    std::shared_ptr<Hook> _hook;
    platform::Stage* _stage = nullptr;
    int _keyListener = 0;
    std::vector<double> _prefixWidths;  // scratch of measureText
    // The caret graphic's cache key, rebuilt in place: a field is measured
    // again at every draw, and an unchanged caret must cost no allocation.
    std::optional<std::string> _caretKey;
};

}  // namespace flx
