/*
 * Runs a command console that holds its input text and output lines itself and copies them into
 * text fields. Once attach has added the stage listeners, key presses reach onKey, which edits the
 * input and lets updateCompletion open, narrow or close the popup. Enter passes the line to run,
 * which appends the command and its result or error to the output. setFocus decides whether keys
 * are taken and also pauses and resumes the game. Output changes only set a dirty flag, and update
 * does the redraw.
 */
#include "engine/debug/ConsoleWindow.h"

#include <algorithm>

#include "engine/core/FlxG.h"
#include "engine/debug/ConsoleFrontEnd.h"
#include "engine/debug/ConsoleUtil.h"
#include "engine/debug/DebuggerImages.h"
#include "engine/debug/DebuggerUtil.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/system/VCRFrontEnd.h"
#include "engine/util/FlxException.h"
#include "engine/util/FlxUnicodeUtil.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/display/TextFormat.h"

namespace flx {

using platform::KeyboardEvent;
using platform::MouseEvent;

namespace {
constexpr double kPad = 2;
constexpr double kInputHeight = 16;
constexpr std::uint32_t kInputColor = 0xFFFFFFFF;

// The dot is included so that a path such as "state.pos" is found as one word, which
// updateCompletion then splits.
bool wordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '.';
}
}  // namespace

ConsoleWindow::ConsoleWindow(platform::Sprite* popupParent)
    : Window("Console", debugger_images::console(), 400, 150, true, std::nullopt, false, true),
      _popupParent(popupParent),
      _self(std::make_shared<ConsoleWindow*>(this)) {
    _output = DebuggerUtil::createTextField(kPad, HEADER_HEIGHT + kPad, 0xFFFFFFFF, 11);
    _output->setAutoSize(platform::TextFieldAutoSize::NONE);
    _output->setMultiline(true);
    _output->mouseEnabled = true;
    addChild(_output);
    _inputField = DebuggerUtil::createTextField(kPad, 0, kInputColor, 12);
    _inputField->setAutoSize(platform::TextFieldAutoSize::NONE);
    addChild(_inputField);
    // Not added as a child: it only measures text widths for the caret and the popup.
    _measure = DebuggerUtil::createTextField(0, 0, kInputColor, 12);
    _caret = make<platform::Bitmap>(make<platform::BitmapData>(1, 14, true, 0xFFFFFFFF));
    _caret->visible = false;
    addChild(_caret);
    // The handle stays above the text.
    if (_handle) addChild(_handle);
    layout();
}

// Clears the pointer the callbacks share, so one that outlives the window finds null and does
// nothing.
ConsoleWindow::~ConsoleWindow() { *_self = nullptr; }

void ConsoleWindow::attach(platform::Stage* stage) {
    _stage = stage;
    if (!stage) return;
    // The listeners hold this shared cell, not the window, so they do not keep the window alive.
    std::shared_ptr<ConsoleWindow*> self = _self;
    // Above the completion popup's listener: a key the popup takes (Enter,
    // Escape, Up, Down while it is shown) must be seen as the popup's before
    // the popup closes itself.
    _keyListener = stage->addEventListener(
        KeyboardEvent::KEY_DOWN,
        [self](platform::Event& e) {
            if (*self)
                if (auto* key = dynamic_cast<KeyboardEvent*>(&e)) (*self)->onKey(*key);
        },
        1);
    _downListener = stage->addEventListener(MouseEvent::MOUSE_DOWN, [self](platform::Event& e) {
        if (*self) (*self)->onStageMouseDown(dynamic_cast<platform::DisplayObject*>(e.target));
    });
    _completion = make<CompletionList>(kCompletionRows, stage);
    std::weak_ptr<ConsoleWindow*> weak = _self;
    _completion->completed = [weak](const std::optional<std::string>& item) {
        auto s = weak.lock();
        if (!s || !*s || !item) return;
        ConsoleWindow& w = **s;
        // The part of the word after its last "." is replaced.
        w.setInput(w._input.substr(0, w._wordStart) + *item);
    };
    if (_popupParent) _popupParent->addChild(_completion);
}

void ConsoleWindow::setFocus(bool value) {
    // A hidden console must not take focus, or the game's keys would be off with nothing on screen
    // to type into.
    if (value && (!visible || (parent() && !parent()->visible))) value = false;
    if (value == _focused) return;
    _focused = value;
    _caret->visible = value;
    if (FlxG::keys) FlxG::keys->enabled = !value;
    if (value) {
        if (FlxG::console && FlxG::console->autoPause && FlxG::vcr && !FlxG::vcr->paused) {
            FlxG::vcr->pause();
            if (FlxG::sound) FlxG::sound->pause();
            // Remembers that the pause was made here, so losing focus does not resume a game that
            // was already paused.
            _pausedGame = true;
        }
    } else {
        if (_completion && _completion->visible) _completion->close();
        if (_pausedGame) {
            _pausedGame = false;
            if (FlxG::vcr) FlxG::vcr->resume();
            if (FlxG::sound) FlxG::sound->resume();
        }
    }
}

void ConsoleWindow::onStageMouseDown(platform::DisplayObject* target) {
    if (!parent() || !parent()->visible) return;
    // A press inside the window gives it focus; one elsewhere, or with no display object as
    // target, takes it away.
    setFocus(target && contains(target));
}

void ConsoleWindow::addLine(const std::string& line, std::uint32_t color) {
    // One entry per line of the text.
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = line.find('\n', start);
        // The mask drops alpha, so that refreshOutput can compare with plain 0xFFFFFF. A text
        // ending in a newline adds an empty last entry.
        _lines.push_back({line.substr(start, nl == std::string::npos ? std::string::npos : nl - start), color & 0xFFFFFF});
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    while (_lines.size() > kMaxLines) _lines.pop_front();
    _outputDirty = true;
}

void ConsoleWindow::run(const std::string& line) {
    addLine("> " + line);
    // Errors from parsing and from evaluation both end up as an output line, so a bad command does
    // not leave this method as an exception.
    try {
        addLine(scriptValueText(ConsoleUtil::runCommand(line)));
    } catch (const std::exception& e) {
        addLine(e.what());
    }
    // Reached after a failed command as well, so that one also asks for a step.
    if (FlxG::console && FlxG::console->stepAfterCommand && FlxG::vcr) FlxG::vcr->stepRequested = true;
}

void ConsoleWindow::onKey(const KeyboardEvent& event) {
    if (!_focused) return;
    const bool popupShown = _completion && _completion->visible;
    switch (event.keyCode) {
        case 13:
            if (popupShown) return;
            if (!_input.empty()) {
                // A copy is needed because setInput empties _input before the command runs.
                const std::string line = _input;
                setInput("");
                run(line);
            }
            return;
        case 27:
            if (popupShown) return;
            setInput("");
            return;
        case 38:
        case 40:
            return;
        case 8:
            if (!_input.empty()) {
                // Back to the start of the last code point.
                std::size_t cut = _input.size() - 1;
                while (cut > 0 && (static_cast<unsigned char>(_input[cut]) & 0xC0) == 0x80) --cut;
                setInput(_input.substr(0, cut));
                updateCompletion();
            }
            return;
        default: break;
    }
    const std::uint32_t c = event.charCode;
    // Keys without a character (code 0), control characters and DEL add no text.
    if (c < 32 || c == 127) return;
    std::string text = _input;
    FlxUnicodeUtil::appendCodePoint(text, c);
    // The line never outgrows what a command may be.
    if (FlxUnicodeUtil::uLength(text) > Interp::kMaxCommand) return;
    setInput(std::move(text));
    updateCompletion();
}

void ConsoleWindow::setInput(std::string text) {
    _input = std::move(text);
    _inputField->setText(_input);
    // Restarts the blink so the caret is visible while typing.
    _caretBlink = 0;
    layout();
}

void ConsoleWindow::updateCompletion() {
    if (!_completion) return;
    std::size_t start = _input.size();
    while (start > 0 && wordChar(_input[start - 1])) --start;
    const std::string word = _input.substr(start);
    // A word that begins with a digit is taken as a number, so no names are offered.
    if (word.empty() || (word[0] >= '0' && word[0] <= '9')) {
        if (_completion->visible) _completion->close();
        return;
    }
    const std::size_t dot = word.rfind('.');
    const std::string base = dot == std::string::npos ? std::string() : word.substr(0, dot);
    const std::string filter = dot == std::string::npos ? word : word.substr(dot + 1);
    // For "a = state.po" the word starts at 4 and its dot is at 5 within it, so _wordStart is 10.
    // Accepting "pos" keeps those 10 bytes and gives "a = state.pos".
    _wordStart = start + (dot == std::string::npos ? 0 : dot + 1);
    // Identifies the candidate list by what precedes the part being typed. Going from "state.p" to
    // "state.po" leaves it unchanged, so only the filter is updated and the members are not looked
    // up again.
    const std::string key = _input.substr(0, start) + "|" + base;
    if (!_completion->visible || key != _completionBase) {
        std::vector<std::string> candidates;
        if (base.empty()) {
            candidates = ConsoleUtil::interp().getGlobals();
        } else if (auto value = ConsoleUtil::interp().resolvePath(base)) {
            candidates = ConsoleUtil::getFields(*value);
        }
        if (candidates.empty()) {
            if (_completion->visible) _completion->close();
            return;
        }
        _completionBase = key;
        // Closing resets the filter to null, so the empty filter in show counts as a change and
        // the new candidates replace the old items.
        if (_completion->visible) _completion->close();
        _measure->setText(_input.substr(0, _wordStart));
        const double wordX = x + _inputField->x + _measure->textWidth();
        _completion->show(wordX, candidates);
        _completion->setY(y + _inputField->y);
    }
    // If nothing matches, the list hides itself; the next edit then finds it hidden and gathers
    // the candidates afresh.
    _completion->set_filter(filter);
}

void ConsoleWindow::layout() {
    // update compares the window's size with these values to notice a resize.
    _laidOutWidth = _width;
    _laidOutHeight = _height;
    // The input line sits at the bottom: at a height of 150 it starts at 150 - 16 - 2 = 132. The
    // output gets what remains below the header, and the sizes stop at 0 when the window is very
    // small.
    const double inputY = _height - kInputHeight - kPad;
    _inputField->y = inputY;
    _inputField->setWidth(std::max(0.0, _width - 2 * kPad - 10));
    _inputField->setHeight(kInputHeight);
    _output->setWidth(std::max(0.0, _width - 2 * kPad));
    _output->setHeight(std::max(0.0, inputY - HEADER_HEIGHT - kPad));
    _measure->setText(_input);
    _caret->x = _inputField->x + 2 + _measure->textWidth();
    _caret->y = inputY + 1;
    _outputDirty = true;
}

void ConsoleWindow::refreshOutput() {
    _outputDirty = false;
    // As many of the newest lines as the field holds, newest at the bottom.
    const double lineHeight = 13;
    // A field 114 high holds 114 / 13, cut to 8 lines, so of 20 lines the first shown is number
    // 12, counting from 0. At least one line is shown, and the size is compared before subtracting
    // because the unsigned difference would wrap.
    const int fit = std::max(1, static_cast<int>(_output->height() / lineHeight));
    const std::size_t first = _lines.size() > static_cast<std::size_t>(fit) ? _lines.size() - fit : 0;
    std::string text;
    for (std::size_t i = first; i < _lines.size(); ++i) {
        if (i > first) text += '\n';
        text += _lines[i].text;
    }
    _output->setText(text);
    // Each line in its own colour (white lines keep the default format).
    int at = 0;
    for (std::size_t i = first; i < _lines.size(); ++i) {
        const int length = FlxUnicodeUtil::uLength(_lines[i].text);
        if (length > 0 && _lines[i].color != 0xFFFFFF) {
            platform::TextFormat format;
            format.color = _lines[i].color;
            _output->setTextFormat(format, at, at + length);
        }
        // Positions count code points, not bytes, and the extra 1 is the newline: after "ab" the
        // next line starts at 3.
        at += length + 1;
    }
}

void ConsoleWindow::update() {
    // Resized by its handle: the fields follow both edges.
    if (_width != _laidOutWidth || _height != _laidOutHeight) layout();
    if (_outputDirty) refreshOutput();
    // The caret shows while the count is below 30, hides from 30 to 59 and then returns, so its
    // pace follows how often update is called.
    if (_focused) _caret->visible = (++_caretBlink / 30) % 2 == 0;
}

void ConsoleWindow::toggleVisible() {
    // Must run first, since setFocus uses the visibility it leaves.
    Window::toggleVisible();
    setFocus(visible);
}

void ConsoleWindow::destroy() {
    // Done while the popup still exists, so that losing focus can close it, turn the game's keys
    // back on and undo a pause made here.
    setFocus(false);
    if (platform::Stage::isLive(_stage)) {
        if (_keyListener > 0) _stage->removeEventListener(KeyboardEvent::KEY_DOWN, _keyListener);
        if (_downListener > 0) _stage->removeEventListener(MouseEvent::MOUSE_DOWN, _downListener);
    }
    _keyListener = _downListener = 0;
    _stage = nullptr;
    if (_completion) {
        // Removes the popup's own stage listener before the popup is taken off its parent and
        // released.
        _completion->destroy();
        if (_completion->parent()) _completion->parent()->removeChild(_completion.get());
        _completion = nullptr;
    }
    Window::destroy();
}

}  // namespace flx
