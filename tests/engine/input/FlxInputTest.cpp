/*
 * Checks the four-state input on its own, then the list that passes calls on to input managers. An
 * event saves the old state as the previous one and sets a new one; a later roll settles a "just"
 * state once an earlier roll has seen it. Sequence tests therefore send events first and call
 * update before they read. The manager tests use stubs that write to a shared log, so the order of
 * calls, and a call that must not happen, can both be compared.
 */
#include <gtest/gtest.h>

#include "engine/input/FlxInput.h"
#include "engine/input/InputFrontEnd.h"

using namespace flx;

namespace {

constexpr int JR = FlxInputState::JUST_RELEASED;
constexpr int R = FlxInputState::RELEASED;
constexpr int P = FlxInputState::PRESSED;
constexpr int JP = FlxInputState::JUST_PRESSED;

enum class Op { Press, Release, Update, Reset };

const char* opName(Op op) {
    switch (op) {
        case Op::Press: return "press";
        case Op::Release: return "release";
        case Op::Update: return "update";
        case Op::Reset: return "reset";
    }
    return "?";
}

void apply(FlxInput& in, Op op) {
    switch (op) {
        case Op::Press: in.press(); break;
        case Op::Release: in.release(); break;
        case Op::Update: in.update(); break;
        case Op::Reset: in.reset(); break;
    }
}

// Each row sets the current and previous state by hand, makes one call and compares both. Press
// from JP/R gives P/JP: the input already counts as down, so a second press loses the "just".
TEST(FlxInputTest, TransitionTable) {
    struct Row {
        int current, last;
        Op op;
        int wantCurrent, wantLast;
    };
    const Row rows[] = {
        // press: last = old current
        {JR, P, Op::Press, JP, JR},
        {R, R, Op::Press, JP, R},
        {P, P, Op::Press, P, P},
        {JP, R, Op::Press, P, JP},
        // release
        {JR, P, Op::Release, R, JR},
        {R, R, Op::Release, R, R},
        {P, P, Op::Release, JR, P},
        {JP, R, Op::Release, JR, JP},
        // update: only a "just" state seen by the previous roll settles
        {JR, JR, Op::Update, R, R},
        {JR, P, Op::Update, JR, JR},
        {R, JR, Op::Update, R, R},
        {P, JP, Op::Update, P, P},
        {JP, JP, Op::Update, P, P},
        {JP, R, Op::Update, JP, JP},
        // reset
        {JP, P, Op::Reset, R, R},
        {JR, JR, Op::Reset, R, R},
    };
    for (const Row& r : rows) {
        FlxInput in(7);
        in.current = r.current;
        in.last = r.last;
        apply(in, r.op);
        EXPECT_EQ(in.current, r.wantCurrent) << opName(r.op) << " from " << r.current << "/" << r.last;
        EXPECT_EQ(in.last, r.wantLast) << opName(r.op) << " from " << r.current << "/" << r.last;
        EXPECT_EQ(in.ID, 7);
    }
}

// Events arriving between update steps, then the step's roll: what game code
// sees in that step.
TEST(FlxInputTest, EventSequencesBetweenSteps) {
    struct Row {
        const char* name;
        std::vector<Op> before;  // events before the measured step (each followed by one roll)
        std::vector<Op> gap;     // events in the measured gap
        bool justPressed, pressed, justReleased, released;
    };
    const std::vector<Row> rows = {
        {"down", {}, {Op::Press}, true, true, false, false},
        {"held one step later", {Op::Press}, {}, false, true, false, false},
        {"up", {Op::Press, Op::Update}, {Op::Release}, false, false, true, true},
        {"up one step later", {Op::Press, Op::Update, Op::Release}, {}, false, false, false, true},
        {"down and up in one gap", {}, {Op::Press, Op::Release}, false, false, true, true},
        {"up and down again while held", {Op::Press, Op::Update}, {Op::Release, Op::Press}, true, true, false, false},
        {"two downs in one gap", {}, {Op::Press, Op::Press}, false, true, false, false},
    };
    for (const Row& r : rows) {
        FlxInput in(1);
        // Each earlier event gets its own roll, so an Update entry here means two rolls. In "up",
        // Press then Update takes the input from JP/R through JP/JP to P/P before the release
        // arrives.
        for (Op op : r.before) {
            apply(in, op);
            in.update();
        }
        // Events in the gap share the single roll below. Release then press on a held input goes
        // P/P, JR/P, JP/JR, and the roll keeps JP because the previous state wasn't JP.
        for (Op op : r.gap) apply(in, op);
        in.update();
        EXPECT_EQ(in.get_justPressed(), r.justPressed) << r.name;
        EXPECT_EQ(in.get_pressed(), r.pressed) << r.name;
        EXPECT_EQ(in.get_justReleased(), r.justReleased) << r.name;
        EXPECT_EQ(in.get_released(), r.released) << r.name;
    }
}

TEST(FlxInputTest, HeldKeyIsJustPressedInTheFirstStepOnly) {
    FlxInput in(1);
    in.press();
    int justSteps = 0, pressedSteps = 0;
    for (int step = 0; step < 10; ++step) {
        in.update();
        // A true flag adds one. The first roll finds JP/R and keeps it, the second finds JP/JP and
        // settles it to P.
        justSteps += in.get_justPressed();
        pressedSteps += in.get_pressed();
    }
    EXPECT_EQ(justSteps, 1);
    EXPECT_EQ(pressedSteps, 10);
}

// PRESSED and RELEASED are the wide questions: each also accepts its "just" form, while a "just"
// state matches itself alone. Values outside the four match nothing.
TEST(FlxInputTest, HasStateTable) {
    struct Row {
        int state;
        bool whenJR, whenR, whenP, whenJP;
    };
    const Row rows[] = {
        {JR, true, false, false, false}, {R, true, true, false, false}, {P, false, false, true, true},
        {JP, false, false, false, true}, {3, false, false, false, false}, {-2, false, false, false, false},
    };
    for (const Row& r : rows) {
        const bool want[] = {r.whenJR, r.whenR, r.whenP, r.whenJP};
        const int currents[] = {JR, R, P, JP};
        for (int i = 0; i < 4; ++i) {
            FlxInput in(0);
            in.current = currents[i];
            EXPECT_EQ(in.hasState(r.state), want[i]) << "state " << r.state << " current " << currents[i];
        }
    }
}

// Managers that log their calls.
struct Log {
    std::vector<std::string> calls;
};

// The number makes each instantiation a class of its own, which is what add compares, and it ends
// each log entry, so "update2" came from LoggingManager<2>.
template <int N>
class LoggingManager : public IFlxInputManager {
public:
    explicit LoggingManager(Log* log_) : log(log_) {}
    // Not owned: each test declares its Log before the front end, so it outlives the managers
    // listed there.
    Log* log;
    void note(const char* what) { log->calls.push_back(std::string(what) + std::to_string(N)); }
    void destroy() override { note("destroy"); }
    void reset() override { note("reset"); }
    void update() override { note("update"); }
    void onFocus() override { note("focus"); }
    void onFocusLost() override { note("lost"); }
};

TEST(InputFrontEndTest, AddKeepsTheFirstManagerOfAClass) {
    Log log;
    InputFrontEnd inputs;
    auto first = make<LoggingManager<1>>(&log);
    auto second = make<LoggingManager<1>>(&log);
    auto other = make<LoggingManager<2>>(&log);
    EXPECT_EQ(inputs.add(first), first.get());
    EXPECT_EQ(inputs.add(second), second.get());  // returned, not added
    EXPECT_EQ(inputs.add(other), other.get());
    // second has the class of first, so it isn't listed and gets none of the calls below; the log
    // shows one "update1".
    ASSERT_EQ(inputs.list.size(), 2u);
    EXPECT_EQ(inputs.list[0].get(), first.get());
    EXPECT_EQ(inputs.list[1].get(), other.get());
    inputs.update();
    inputs.onFocusLost();
    inputs.onFocus();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"update1", "update2", "lost1", "lost2", "focus1", "focus2"}));
}

TEST(InputFrontEndTest, ReplaceKeepsTheIndex) {
    Log log;
    InputFrontEnd inputs;
    auto a = make<LoggingManager<1>>(&log);
    auto b = make<LoggingManager<2>>(&log);
    auto c = make<LoggingManager<3>>(&log);
    auto d = make<LoggingManager<4>>(&log);
    inputs.add(a);
    inputs.add(b);
    inputs.add(c);
    // The new manager takes index 1, so it is updated between its neighbours. The log at the end
    // has no "destroy2": this call leaves the replaced manager undestroyed.
    EXPECT_EQ(inputs.replace(b.get(), d), d.get());
    ASSERT_EQ(inputs.list.size(), 3u);
    EXPECT_EQ(inputs.list[1].get(), d.get());
    // Not listed: no change, null.
    EXPECT_EQ(inputs.replace(b.get(), make<LoggingManager<5>>(&log)), nullptr);
    EXPECT_EQ(inputs.list.size(), 3u);
    inputs.update();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"update1", "update4", "update3"}));
}

TEST(InputFrontEndTest, StateSwitchResetsOnlyWhenAsked) {
    Log log;
    InputFrontEnd inputs;
    inputs.add(make<LoggingManager<1>>(&log));
    inputs.resetOnStateSwitch = false;
    // With the flag off the switch reaches no manager; the single "reset1" below comes from the
    // second switch.
    inputs.onStateSwitch();
    EXPECT_TRUE(log.calls.empty());
    inputs.resetOnStateSwitch = true;
    inputs.onStateSwitch();
    inputs.destroy();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"reset1", "destroy1"}));
    EXPECT_EQ(inputs.list.size(), 1u);  // destroyed managers stay listed
}

}  // namespace
