#include "platform/FileReference.h"

#include <utility>

#include "platform/display/Stage.h"

namespace platform {

FileReference::FileReference(std::shared_ptr<SaveDialog> dialog) : _dialog(std::move(dialog)) {}

FileReference::~FileReference() = default;

bool FileReference::save(std::string_view data, const std::string& defaultFileName) {
    if (_pending) return false;
    _answer = _dialog ? _dialog->save(data, defaultFileName) : SaveAnswer::ioError("no save dialog");
    _pending = true;
    Stage* stage = Stage::current();
    if (!stage) {
        deliver();
        return true;
    }
    // The stage hears "enterFrame" before anything on it, so a save made
    // during a frame is answered first thing in the next one. The listener
    // holds this reference until then.
    Ref<FileReference> self(this);
    _frameListener = stage->addEventListener(Event::ENTER_FRAME, [self, stage](Event&) {
        Ref<FileReference> me = self;
        const int id = me->_frameListener;
        me->_frameListener = 0;
        stage->removeEventListener(Event::ENTER_FRAME, id);
        me->deliver();
    });
    return true;
}

void FileReference::deliver() {
    if (!_pending) return;
    _pending = false;
    Ref<FileReference> keep(this);
    switch (_answer.kind) {
        case SaveAnswer::Kind::Complete: {
            Event e(COMPLETE);
            dispatchEvent(e);
            break;
        }
        case SaveAnswer::Kind::Cancel: {
            Event e(CANCEL);
            dispatchEvent(e);
            break;
        }
        case SaveAnswer::Kind::IoError: {
            IOErrorEvent e(_answer.error);
            dispatchEvent(e);
            break;
        }
    }
}

}  // namespace platform
