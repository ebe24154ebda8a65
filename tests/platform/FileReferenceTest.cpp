/*
 * Checks that FileReference passes a save to its dialog at once but dispatches the dialog's answer
 * only at the next enter-frame broadcast of a stage. A stub dialog gives a fixed answer and keeps
 * what it was asked to save, while a string log collects the events the reference dispatches. The
 * test broadcasts the frames itself, so the moments before, at and after the answer can be checked
 * apart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/FileReference.h"
#include "platform/display/Stage.h"

namespace {

using platform::FileReference;
using platform::SaveAnswer;

class FixedDialog : public platform::SaveDialog {
public:
    explicit FixedDialog(SaveAnswer a) : answer(std::move(a)) {}
    // The bytes are copied into a string because a view does not keep them alive after the call.
    SaveAnswer save(std::string_view data, const std::string& name) override {
        saved.emplace_back(data);
        names.push_back(name);
        return answer;
    }
    SaveAnswer answer;
    std::vector<std::string> saved, names;
};

// Every event a reference dispatched, as "type" or "ioError: text".
std::vector<std::string>* listen(FileReference& file) {
    // The caller owns the log. The listeners keep a bare pointer to it, so it has to outlive the
    // last event dispatched.
    auto* heard = new std::vector<std::string>();
    for (const char* type : {FileReference::COMPLETE, FileReference::CANCEL, FileReference::IO_ERROR})
        file.addEventListener(type, [heard](platform::Event& e) {
            // The cast gives null for complete and cancel, which are logged by type alone; an I/O
            // error also logs its text.
            auto* io = dynamic_cast<platform::IOErrorEvent*>(&e);
            heard->push_back(io ? e.type + ": " + io->text : e.type);
        });
    return heard;
}

TEST(FileReferenceTest, TheDialogsAnswerArrivesAtTheNextFrameOfTheStage) {
    struct Row {
        SaveAnswer answer;
        std::string heard;
    };
    const Row rows[] = {
        {SaveAnswer::complete(), "complete"},
        {SaveAnswer::cancel(), "cancel"},
        {SaveAnswer::ioError("Is a directory"), "ioError: Is a directory"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.heard);
        auto stage = platform::Ref<platform::Stage>(new platform::Stage(100, 100));
        auto dialog = std::make_shared<FixedDialog>(r.answer);
        platform::Ref<FileReference> file(new FileReference(dialog));
        std::unique_ptr<std::vector<std::string>> heard(listen(*file));
        // Saved from inside a frame, as a screen's update does.
        bool saved = false;
        const int id = stage->addEventListener(platform::Event::ENTER_FRAME, [&](platform::Event&) {
            if (!saved) saved = file->save("{\"song\":{}}", "test.json");
        });
        stage->broadcastEnterFrame();
        ASSERT_TRUE(saved);
        EXPECT_EQ(dialog->saved, std::vector<std::string>{"{\"song\":{}}"});
        EXPECT_EQ(dialog->names, std::vector<std::string>{"test.json"});
        EXPECT_TRUE(heard->empty()) << "answered within the frame of the save";
        EXPECT_TRUE(file->pending());
        EXPECT_FALSE(file->save("again", "test.json")) << "a second save before the answer";
        // With the test's own listener gone, a count of 0 after the answer shows that the
        // reference left no listener on the stage.
        stage->removeEventListener(platform::Event::ENTER_FRAME, id);

        // The reference holds itself until it has answered.
        std::vector<std::string>* log = heard.get();
        // Gives up the test's pointer while the answer is still due. The log stays with its
        // unique_ptr, so the late event has somewhere to go.
        file = nullptr;
        stage->broadcastEnterFrame();
        EXPECT_EQ(*log, std::vector<std::string>{r.heard});
        EXPECT_EQ(stage->listenerCount(platform::Event::ENTER_FRAME), 0);
        stage->broadcastEnterFrame();
        EXPECT_EQ(log->size(), 1u) << "answered once";
    }
}

}  // namespace
