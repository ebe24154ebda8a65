#pragma once
// The save-file dialog as the display list offers it: create a reference,
// listen for "complete", "cancel" and "ioError", and save a text under a
// proposed file name. Where the text goes is the business of the reference's
// dialog (a `SaveDialog` back end); its answer is dispatched on the main
// thread at the start of the stage's next frame ("enterFrame" reaches the
// stage before the game), or at once when there is no stage.
//
// A reference holds itself until its answer is dispatched, so a listener may
// drop the last outside reference. Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "platform/RefCounted.h"
#include "platform/display/Event.h"
#include "platform/display/EventDispatcher.h"

namespace platform {

// "ioError": `text` says why the file could not be written.
class IOErrorEvent : public Event {
public:
    static constexpr const char* IO_ERROR = "ioError";
    explicit IOErrorEvent(std::string text_ = {}) : Event(IO_ERROR), text(std::move(text_)) {}
    std::string text;
};

// What a dialog answers to one save.
struct SaveAnswer {
    enum class Kind { Complete, Cancel, IoError };
    Kind kind = Kind::Cancel;
    std::string error;  // for IoError: the reason

    static SaveAnswer complete() { return {Kind::Complete, {}}; }
    static SaveAnswer cancel() { return {Kind::Cancel, {}}; }
    static SaveAnswer ioError(std::string why) { return {Kind::IoError, std::move(why)}; }
};

// Puts a saved text somewhere: a system dialog, a fixed folder, a test's
// recorder.
class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    virtual SaveAnswer save(std::string_view data, const std::string& defaultFileName) = 0;
};

class FileReference : public RefCounted, public EventDispatcher {
public:
    static constexpr const char* COMPLETE = Event::COMPLETE;
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* IO_ERROR = IOErrorEvent::IO_ERROR;

    explicit FileReference(std::shared_ptr<SaveDialog> dialog);
    ~FileReference() override;

    // Hands the text to the dialog; the answer arrives as one event, later.
    // A second save before the answer of the first is ignored (false).
    bool save(std::string_view data, const std::string& defaultFileName);
    // Whether an answer is waiting to be dispatched.
    bool pending() const { return _pending; }

private:
    void deliver();

    std::shared_ptr<SaveDialog> _dialog;
    SaveAnswer _answer;
    bool _pending = false;
    int _frameListener = 0;
};

}  // namespace platform
