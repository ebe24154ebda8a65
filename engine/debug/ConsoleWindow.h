#pragma once
// The debugger's console: an output of the last lines (newest at the
// bottom) over a one-line input with a caret. With the keyboard focus it
// takes the stage's key-downs: characters are appended, Backspace removes
// the last one, Escape clears the line and Enter runs it (ConsoleUtil),
// showing "> <line>" and then the result or the error. While it has the
// focus the game's keys are off, and with FlxG.console.autoPause the game
// and its sounds pause. A completion popup follows the word being typed.
#include <deque>
#include <memory>
#include <string>

#include "engine/debug/CompletionList.h"
#include "engine/debug/Window.h"
#include "engine/util/Ref.h"
#include "platform/display/Bitmap.h"
#include "platform/display/TextField.h"

namespace platform {
class KeyboardEvent;
class Stage;
}

namespace flx {

class ConsoleWindow : public Window {
public:
    // Lines the output keeps.
    static constexpr std::size_t kMaxLines = 200;
    static constexpr int kCompletionRows = 10;

    // `popupParent` holds the completion popup (the overlay, so it can
    // open above the window).
    explicit ConsoleWindow(platform::Sprite* popupParent);
    ~ConsoleWindow() override;

    // Key and pointer listeners on the stage (the overlay calls it once).
    void attach(platform::Stage* stage);

    bool focused() const { return _focused; }
    void setFocus(bool value);
    const std::string& inputText() const { return _input; }
    struct Line {
        std::string text;
        std::uint32_t color;  // 0xRRGGBB
    };
    const std::deque<Line>& lines() const { return _lines; }
    // The text of the line `fromEnd` places before the newest (0: newest).
    const std::string& lineFromEnd(std::size_t fromEnd) const { return _lines[_lines.size() - 1 - fromEnd].text; }
    CompletionList* completion() const { return _completion.get(); }
    platform::TextField* outputField() const { return _output.get(); }
    platform::TextField* inputField() const { return _inputField.get(); }

    void addLine(const std::string& line, std::uint32_t color = 0xFFFFFF);
    // Runs a line as if typed and entered.
    void run(const std::string& line);

    void update() override;
    void toggleVisible() override;
    void destroy() override;

private:
    std::deque<Line> _lines;
    std::string _input;
    bool _focused = false;
    bool _outputDirty = true;
    bool _pausedGame = false;
    Ref<platform::TextField> _output;
    Ref<platform::TextField> _inputField;
    Ref<platform::TextField> _measure;
    Ref<platform::Bitmap> _caret;
    Ref<CompletionList> _completion;
    platform::Sprite* _popupParent = nullptr;
    // The text before the word the popup completes, and the part of the word
    // before its last ".", as last offered.
    std::string _completionBase;
    std::size_t _wordStart = 0;
    int _caretBlink = 0;
    // The window size the fields were last laid out for.
    int _laidOutWidth = -1;
    int _laidOutHeight = -1;

    std::shared_ptr<ConsoleWindow*> _self;
    platform::Stage* _stage = nullptr;
    int _keyListener = 0;
    int _downListener = 0;

    void onKey(const platform::KeyboardEvent& event);
    void onStageMouseDown(platform::DisplayObject* target);
    void setInput(std::string text);
    void updateCompletion();
    void layout();
    void refreshOutput();
};

}  // namespace flx
