// The display list's preloader: the loading screen joins the stage, gets one
// "progress" per library and a cancelable "complete", and the application
// starts exactly once, after loading has finished and the screen has
// unloaded, whichever comes first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/display/Event.h"
#include "platform/display/Preloader.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// What a screen saw, and how it answers "complete".
class RecordingScreen : public Sprite {
public:
    // Cancel prevents the default of "complete" and so keeps the screen up; Accept lets it pass;
    // UnloadOnArrival sends "unload" from inside the "added" listener, before any library has
    // loaded.
    enum class Answer { Cancel, Accept, UnloadOnArrival };
    // The listeners capture a plain this, not a Ref, so the screen holds no counted reference to
    // itself.
    explicit RecordingScreen(Answer answer_) : answer(answer_) {
        addEventListener(Event::ADDED_TO_STAGE, [this](Event&) {
            log.push_back("added");
            if (answer == Answer::UnloadOnArrival) unload();
        });
        addEventListener(Event::PROGRESS, [this](Event& e) {
            // The cast to a reference throws std::bad_cast if "progress" ever arrives as another
            // event class.
            const auto& p = dynamic_cast<const ProgressEvent&>(e);
            log.push_back("progress " + std::to_string(static_cast<long long>(p.bytesLoaded)) + "/" +
                          std::to_string(static_cast<long long>(p.bytesTotal)));
        });
        addEventListener(Event::COMPLETE, [this](Event& e) {
            log.push_back(e.cancelable ? "complete (cancelable)" : "complete");
            if (answer == Answer::Cancel) e.preventDefault();
        });
        addEventListener(Event::UNLOAD, [this](Event&) { log.push_back("unload"); });
    }
    // Dispatches "unload" on the screen itself, as a real screen does when it is finished. Nothing
    // guards against repeats: each call sends and logs another one, which the tests use to check
    // that a second unload starts nothing.
    void unload() {
        Event e(Event::UNLOAD);
        dispatchEvent(e);
    }
    Answer answer;
    std::vector<std::string> log;
};

class PreloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/torv-preloader-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        fs::create_directories(root / "assets");
        fs::create_directories(root / "manifest");
        // Assets is state shared by the whole process, so it is reset before and after each test
        // to keep one test's library paths out of the next.
        Assets::reset();
        Assets::setContentRoot(root.string());
        // Two libraries by name (30 and 12 bytes of records) after one in
        // memory (5 bytes).
        writeLibrary("first", {10, 20});
        writeLibrary("second", {12});
        stage = make<Stage>(64, 48);
    }
    void TearDown() override {
        Assets::reset();
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing out of TearDown.
        fs::remove_all(root, ec);
    }

    // Builds a manifest whose "assets" value is itself JSON held in a string. The raw literals
    // keep their backslashes, so the inner quotes arrive escaped. Sizes {10, 20} give records a0
    // and a1 with paths assets/a0.txt and assets/a1.txt. The fixture writes no such files: the
    // byte counts expected by the tests are sums of these size fields.
    static std::string manifest(const std::string& name, const std::vector<int>& sizes) {
        std::string records = "[";
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            if (i) records += ",";
            records += R"({\"id\":\"a)" + std::to_string(i) + R"(\",\"path\":\"assets/a)" + std::to_string(i) +
                       R"(.txt\",\"type\":\"TEXT\",\"size\":)" + std::to_string(sizes[i]) + R"(,\"preload\":true})";
        }
        records += "]";
        return R"({"name":")" + name + R"(","assets":")" + records +
               R"(","rootPath":"./","version":2,"libraryArgs":[],"libraryType":null})";
    }
    void writeLibrary(const std::string& name, const std::vector<int>& sizes) {
        // The temporary stream closes at the end of this statement, so the manifest is complete on
        // disk before its path is registered.
        std::ofstream(root / "manifest" / (name + ".json")) << manifest(name, sizes);
        Assets::setLibraryPath(name, (root / "manifest" / (name + ".json")).string());
    }
    // The order fixes the expected progress: 5, then 5 + 30 = 35, then 35 + 12 = 47. The first
    // library is handed over already parsed; the other two are only names here, and their
    // manifests are found through the paths set in SetUp.
    void addLibraries(AssetPreloader& p) {
        p.addLibrary(make<AssetLibrary>(AssetManifest::parse(manifest("memory", {5}), root.string(), root.string())));
        p.addLibraryName("first");
        p.addLibraryName("second");
    }

    fs::path root;
    Ref<Stage> stage;
};

}  // namespace

TEST_F(PreloaderTest, ScreenThatCancelsIsWaitedForAndOneThatDoesNotIsUnloaded) {
    struct Row {
        const char* name;
        RecordingScreen::Answer answer;
        bool startedByLoad;  // true: start during load(); false: when the screen unloads later
        std::vector<std::string> log;
    };
    const std::vector<std::string> progress = {"added", "progress 5/47", "progress 35/47", "progress 47/47",
                                               "complete (cancelable)"};
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = progress;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const Row rows[] = {
        {"cancels: waits for the screen", RecordingScreen::Answer::Cancel, false, with({})},
        {"accepts: the preloader unloads it", RecordingScreen::Answer::Accept, true, with({"unload"})},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto screen = make<RecordingScreen>(r.answer);
        int starts = 0;
        // Starts as true so that the check for false after the block also fails if onComplete
        // never ran.
        bool onStageAtStart = true;
        {
            Preloader pre(*stage, screen);
            // Set before load(), because with a screen that accepts, the start happens inside
            // load().
            pre.onComplete = [&] {
                ++starts;
                onStageAtStart = screen->stage() != nullptr;
            };
            addLibraries(pre);
            pre.load();
            EXPECT_TRUE(pre.loaded());
            EXPECT_EQ(screen->log, r.log);
            EXPECT_EQ(starts, r.startedByLoad ? 1 : 0);
            // A screen that cancelled is still on the stage after load(); one that accepted has
            // already been taken off.
            EXPECT_EQ(screen->stage() != nullptr, !r.startedByLoad);
            // Frames pass; then the screen is done. A second unload starts nothing.
            screen->unload();
            screen->unload();
            EXPECT_EQ(starts, 1);
            EXPECT_TRUE(pre.started());
        }
        EXPECT_FALSE(onStageAtStart);
        EXPECT_EQ(stage->numChildren(), 0);
    }
}

// The screen is done while loading has yet to finish, so the start has to wait for load() to get
// through the libraries.
TEST_F(PreloaderTest, ScreenThatUnloadsBeforeLoadingEndsStartsOnceAtTheEnd) {
    auto screen = make<RecordingScreen>(RecordingScreen::Answer::UnloadOnArrival);
    int starts = 0;
    Preloader pre(*stage, screen);
    pre.onComplete = [&] { ++starts; };
    addLibraries(pre);
    pre.load();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(screen->log.front(), "added");
    EXPECT_EQ(screen->log[1], "unload");
    // The preloader does not send a second "unload".
    EXPECT_EQ(std::count(screen->log.begin(), screen->log.end(), "unload"), 1);
    EXPECT_EQ(stage->numChildren(), 0);
}

// Unloaded from a frame's "enterFrame": that frame still has the screen and
// the application starts after it was shown, before the next one.
TEST_F(PreloaderTest, UnloadDuringAFrameStartsAtTheFrameEnd) {
    auto screen = make<RecordingScreen>(RecordingScreen::Answer::Cancel);
    int starts = 0;
    Preloader pre(*stage, screen);
    pre.onComplete = [&] { ++starts; };
    addLibraries(pre);
    pre.load();
    // The listener is added after load(), so the unload falls inside the frame broadcast below.
    // Unlike an unload outside a frame, which starts the application at once, this one leaves the
    // screen in place until runFrameEnd().
    screen->addEventListener(Event::ENTER_FRAME, [&](Event&) { screen->unload(); });
    stage->broadcastEnterFrame();
    EXPECT_TRUE(pre.unloaded());
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(screen->stage(), stage.get());
    stage->runFrameEnd();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(screen->stage(), nullptr);
    // The queued start is used up by the first frame end; another one must not repeat it.
    stage->runFrameEnd();
    EXPECT_EQ(starts, 1);
}

// A preloader gone before its frame ends starts nothing.
TEST_F(PreloaderTest, QueuedStartOfAPreloaderThatWentDoesNothing) {
    auto screen = make<RecordingScreen>(RecordingScreen::Answer::Cancel);
    int starts = 0;
    {
        // The block ends between the broadcast, which queues the start, and the frame end, which
        // would run it. The counter lives outside the block, so a start that still ran would be
        // counted.
        Preloader pre(*stage, screen);
        pre.onComplete = [&] { ++starts; };
        pre.load();
        screen->addEventListener(Event::ENTER_FRAME, [&](Event&) { screen->unload(); });
        stage->broadcastEnterFrame();
    }
    stage->runFrameEnd();
    EXPECT_EQ(starts, 0);
}

TEST_F(PreloaderTest, FailingLibraryThrowsWithTheScreenTakenOff) {
    // Overwrites the good manifest from SetUp; the path registered for "second" stays the same, so
    // the failure appears in load() and not while the libraries are added.
    std::ofstream(root / "manifest" / "second.json") << "{ broken";
    auto screen = make<RecordingScreen>(RecordingScreen::Answer::Accept);
    int starts = 0;
    Preloader pre(*stage, screen);
    pre.onComplete = [&] { ++starts; };
    addLibraries(pre);
    EXPECT_THROW(pre.load(), AssetLoadError);
    EXPECT_EQ(starts, 0);
    // No "progress" is logged even for the two libraries ahead of the broken one, and neither
    // "complete" nor "unload" is sent.
    EXPECT_EQ(screen->log, std::vector<std::string>{"added"});
    EXPECT_EQ(stage->numChildren(), 0);
    // A late unload from the screen starts nothing either.
    screen->unload();
    EXPECT_EQ(starts, 0);
}

// With a null screen there is nobody to wait for, so onComplete runs inside load(). The sizes are
// listed in the order of adding, with 30 being 10 + 20 for "first".
TEST_F(PreloaderTest, WithoutAScreenTheApplicationStartsWhenLoaded) {
    int starts = 0;
    Preloader pre(*stage, nullptr);
    pre.onComplete = [&] { ++starts; };
    addLibraries(pre);
    pre.load();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(pre.librarySizes(), (std::vector<std::uint64_t>{5, 30, 12}));
}
