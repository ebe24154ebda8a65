/*
 * Runs console commands as text and compares the result, or the error message, with what is
 * expected. The fixture resets the interpreter and registers a reflected probe object, so a
 * command such as "probe.count = 5" travels through the parser, the evaluator and the property
 * table into a C++ field. The tests cover the language, member access, error texts, size and
 * nesting limits, integer conversion, registration and the listing of fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/FlxBasic.h"
#include "engine/debug/ConsoleUtil.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/util/FlxException.h"

using namespace flx;

namespace {

// A small reflected class: a plain int, a setter that doubles what it is
// given, a read-only field and the accessor-named entries that the member
// listing folds.
struct Probe {
    int count = 0;
    // The narrow type lets one written value overflow here while it still fits into count.
    std::int8_t small = 0;
    double level = 0;
    int hidden = 7;
    void set_level(double v) { level = v * 2; }

    // Built once, on the first call. Several names point at count because the listing test cares
    // only about names: get_x, set_x and x must fold into one x, and get_y alone must still yield
    // y.
    static const PropertyTable& propertyTable() {
        static const PropertyTable t("Probe", nullptr,
                                     {field<&Probe::count>("count"), field<&Probe::small>("small"),
                                      fieldViaSetter<&Probe::level, &Probe::set_level>("level"),
                                      field<&Probe::hidden>("hidden", Access::ReadOnly),
                                      field<&Probe::count>("get_x"), field<&Probe::count>("set_x"),
                                      field<&Probe::count>("x"), field<&Probe::count>("get_y")});
        return t;
    }
};

class Console : public ::testing::Test {
protected:
    Probe probe;
    void SetUp() override {
        // init has to come first, because it clears the registered names and would drop the probe
        // again.
        ConsoleUtil::init();
        ConsoleUtil::registerObject("probe", Interp::fromObject(ObjectRef(&probe)));
    }
    // The names outlive the test otherwise (the probe among them).
    void TearDown() override { ConsoleUtil::init(); }
    std::string run(const std::string& command) { return scriptValueText(ConsoleUtil::runCommand(command)); }
    // Catches FlxException alone, so an exception of another type still fails the test instead of
    // passing for an expected message.
    std::string error(const std::string& command) {
        try {
            ConsoleUtil::runCommand(command);
        } catch (const FlxException& e) {
            return e.what();
        }
        return "(no error)";
    }
};

TEST_F(Console, EvaluatesTheLanguage) {
    struct Row {
        const char* command;
        const char* result;
    };
    // The rows share one interpreter and variables outlive their command, so names used again are
    // declared again with var. Some values worth tracing: 7 % 3 - -1 is 1 + 1, 0x10 + 1e1 is 16 +
    // 10, and b[0] + b.length is 4 + 2. Writing l[2] on a two-item list appends. The length of
    // "héllo" counts letters, not its six bytes.
    const Row rows[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 / 2", "3.5"},
        {"7 % 3 - -1", "2"},
        {"0x10 + 1e1", "26"},
        {"\"a\" + 1 + true", "a1true"},
        {"'it''s'", "(error)"},
        {"1 < 2 && !(2 <= 1) || false", "true"},
        {"null == null", "true"},
        {"1 == 1.0", "true"},
        {"\"b\" > \"a\"", "true"},
        {"var a:Int = 4; var b:Array<Map<String, Int>> = [a, 2]; b[0] + b.length", "6"},
        {"var o = {\"k\": [1, {\"z\": null}], w: \"v\"}; o", R"({"k":[1,{"z":null}],"w":"v"})"},
        {"var o = {k: 1}; o.k += 4; o.k", "5"},
        {"var l = [1, 2]; l[2] = 3; l[0] *= 10; l", "[10,2,3]"},
        {"1 + 1;;", "2"},  // one ";" stripped, the other ends the statement
        {"1;;;", "(error)"},
        {"var n; n", "null"},
        {"\"héllo\".length", "5"},
        {"", "null"},
    };
    for (const Row& r : rows) {
        std::string got;
        try {
            got = run(r.command);
        } catch (const FlxException&) {
            got = "(error)";
        }
        EXPECT_EQ(got, r.result) << r.command;
    }
}

TEST_F(Console, ReadsAndWritesMembersThroughTheTables) {
    // An assignment is itself an expression and yields the assigned value.
    EXPECT_EQ(run("probe.count = 5"), "5");
    EXPECT_EQ(probe.count, 5);
    EXPECT_EQ(run("probe.level = 1.5; probe.level"), "3");  // the setter ran
    // A read-only field can still be read: 5 + 7 gives 12.
    EXPECT_EQ(run("probe.count += probe.hidden; probe.count"), "12");
    EXPECT_EQ(run("probe[\"count\"]"), "12");

    // A sprite: its own table, its parents' names and a sub-object.
    Ref<FlxSprite> sprite = make<FlxSprite>();
    FlxBasic* asBasic = sprite.get();  // held as the base, like a selection
    ConsoleUtil::registerObject("s", Interp::fromObject(ObjectRef(asBasic)));
    // Each assignment goes through a different kind of member: plain, nested in scale, clamped by
    // a setter, and inherited.
    EXPECT_EQ(run("s.x = 100; s.scale.x = 2; s.alpha = 5; s.visible = false; s.x"), "100");
    EXPECT_EQ(sprite->x, 100);
    EXPECT_EQ(sprite->scale->x, 2);
    EXPECT_EQ(sprite->alpha, 1);  // set_alpha clamps
    EXPECT_FALSE(sprite->visible);
    // The object is kept alive while a name holds it.
    sprite = nullptr;
    EXPECT_EQ(run("s.x"), "100");
}

TEST_F(Console, ErrorsCarryTheirMessagesAndChangeNothing) {
    Ref<FlxSprite> sprite = make<FlxSprite>();
    ConsoleUtil::registerObject("selected", Interp::fromObject(ObjectRef(sprite.get())));
    // Registered as null, so the name resolves and the error arises at the field instead.
    ConsoleUtil::registerObject("nothing", Dynamic());
    struct Row {
        const char* command;
        const char* message;
    };
    // Positions count from 1 and in letters. "selected.x =" is 12 long, so its end is reported at
    // 13. In "é + @" the first bad character is reported and the later one is never reached.
    const Row rows[] = {
        {"selected.x =", "Unexpected end of line at 13"},
        {"selected.x = )", "Unexpected ) at 14"},
        {"1 +* 2", "Unexpected * at 4"},
        {"\"open", "Unexpected end of line at 6"},
        {"a # b", "Unexpected # at 3"},
        {"3 = 4", "Unexpected = at 3"},
        {"é + @", "Unexpected é at 1"},
        {"nosuch", "Unknown variable nosuch"},
        {"nothing.x", "Invalid access to field x"},
        {"nothing.x = 1", "Invalid access to field x"},
        {"selected.frameWidth = 1", "Property \"frameWidth\" of FlxSprite is read-only"},
        {"selected.scale = 1", "Property \"scale\" of FlxSprite is read-only"},
        {"selected.nosuch", "No property \"nosuch\" on FlxSprite"},
        {"selected.nosuch = 1", "No property \"nosuch\" on FlxSprite"},
        {"probe.hidden = 1", "Property \"hidden\" of Probe is read-only"},
        {"selected.x = [1]", "Array cannot be written into a property"},
        {"probe(1)", "Cannot call a Probe"},
        {"\"a\" * 2", "Cannot apply * to String and Int"},
    };
    for (const Row& r : rows) EXPECT_EQ(error(r.command), r.message) << r.command;
    // None of the failed assignments may have left a partial write behind.
    EXPECT_EQ(sprite->x, 0);
    EXPECT_EQ(probe.hidden, 7);
}

TEST_F(Console, LimitsEndInTheirErrorAndLeaveTheInterpreterUsable) {
    // The limit is 64 open brackets, so the 65th is refused at its own position, 65.
    const std::string deep = std::string(65, '(') + "1" + std::string(65, ')');
    EXPECT_NE(error(deep).find("Too many nested brackets at 65"), std::string::npos);
    EXPECT_EQ(run(std::string(64, '[') + "1" + std::string(64, ']')), std::string(64, '[') + "1" + std::string(64, ']'));

    std::string longCommand = "1";
    while (longCommand.size() < 1023) longCommand += "+1";
    ASSERT_EQ(longCommand.size(), 1023u);  // 512 ones
    // The added 0 turns the last 1 into 10, so the sum is 511 + 10 = 521. A second 0 makes 1,025
    // characters, one over the limit.
    EXPECT_EQ(run(longCommand + "0"), "521");  // 1,024 characters
    EXPECT_NE(error(longCommand + "00").find("Command too long"), std::string::npos);
    // Counted in code points, not bytes: 1,024 two-byte letters fit.
    std::string wide = "\"";
    for (int i = 0; i < 1022; ++i) wide += "é";
    wide += "\"";
    // The quotes take two of the 1,024 places and are not part of the result, which leaves 1,022
    // letters of two bytes each.
    EXPECT_EQ(run(wide).size(), 2044u);
    // Chains without brackets nest the parser and the evaluator as deep as
    // the command is long: the longest ones run (or fail) in one piece.
    struct Chain {
        std::string command;
        const char* result;
    };
    auto repeat = [](const std::string& piece, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += piece;
        return out;
    };
    // An odd number of signs leaves -1, and an odd number of negations turns the true 1 into
    // false. The last two chains are expected to fail when evaluated, after the parser has taken
    // their full length.
    const Chain chains[] = {
        {repeat("-", 1023) + "1", "-1"},
        {repeat("!", 1023) + "1", "false"},
        {"var c = 0; " + repeat("c=", 505) + "3", "3"},
        {"probe" + repeat(".x", 509), "(error)"},
        {"probe.count" + repeat("()", 506), "(error)"},
    };
    for (const Chain& c : chains) {
        // Guards the expected errors: a chain over the length limit would also give "(error)", but
        // for the wrong reason.
        ASSERT_LE(c.command.size(), 1024u);
        std::string got;
        try {
            got = run(c.command);
        } catch (const FlxException&) {
            got = "(error)";
        }
        EXPECT_EQ(got, c.result) << c.command.substr(0, 20);
    }

    std::string doubling = "var s = \"0123456789abcdef\"";
    for (int i = 0; i < 17; ++i) doubling += "; s += s";  // 16 << 16 = 1 MiB, one more is past it
    EXPECT_NE(error(doubling).find("String too long"), std::string::npos);
    // The first 16 doublings stand although the command failed, so s keeps its last good value of
    // 16 × 65,536 bytes.
    EXPECT_EQ(run("s.length"), "1048576");
    EXPECT_EQ(run("1 + 1"), "2");

    // Lists and objects are bounded the same way: a list doubled in every
    // statement, text gathered into a list or an object past 1 MiB, and
    // nesting grown by one level per command each stop at their limit, the
    // last good value kept.
    std::string listDoubling = "var l = [0]";
    for (int i = 0; i < 17; ++i) listDoubling += "; l = [l, l]";  // 2^12 - 1 values fit, 2^13 - 1 do not
    EXPECT_NE(error(listDoubling).find("Too many values in a list or object (at most 4096)"), std::string::npos);
    EXPECT_EQ(run("l.length"), "2");
    // Both places that hold l count in full, so an object holding this large list twice goes over
    // the limit.
    EXPECT_NE(error("var m = {}; m.a = l; m.b = l").find("Too many values"), std::string::npos);
    run("var half = \"0123456789abcdef\"");
    for (int i = 0; i < 15; ++i) run("half += half");  // 512 KiB
    // Two halves make exactly 1 MiB, which is still allowed.
    EXPECT_EQ(run("[half, half].length"), "2");
    struct Row {
        const char* command;
        const char* message;
    };
    // Each row goes just past that total by another way: a list literal, object fields plus their
    // keys, and an append to a text already inside a list.
    const Row texts[] = {
        {"[half, half, \"!\"]", "String too long"},
        {"var o = {a: half, b: half}", "String too long"},
        {"var k = [half]; k[1] = half; k[0] += \"!\"", "String too long"},
    };
    for (const Row& r : texts) EXPECT_NE(error(r.command).find(r.message), std::string::npos) << r.command;
    for (const char* wrap : {"n = [n]", "n = {k: n}"}) {
        run("var n = []");
        // The empty list is level 1, so 63 wraps reach level 64 and the next one must fail. The
        // loop asserts each step so that the failure can't come early.
        for (int level = 2; level <= 64; ++level) ASSERT_EQ(error(wrap), "(no error)") << wrap << " " << level;
        EXPECT_NE(error(wrap).find("nested too deeply (at most 64 levels)"), std::string::npos) << wrap;
    }
    EXPECT_EQ(run("1 + 1"), "2");
}

TEST_F(Console, IntegerWritesSaturate) {
    struct Row {
        const char* value;
        int count;
        int small;
    };
    // Fractions are cut toward zero, NaN becomes 0, and values out of range stop at the nearest
    // end of the type. A plain C++ cast of such values would be undefined. 2147483647.5 loses its
    // half and just fits an int, while the 8-bit field stops at 127.
    const Row rows[] = {
        {"0 / 0", 0, 0},
        {"1e300", std::numeric_limits<int>::max(), 127},
        {"-1e300", std::numeric_limits<int>::min(), -128},
        {"-2.9", -2, -2},
        {"2147483647.5", std::numeric_limits<int>::max(), 127},
    };
    for (const Row& r : rows) {
        run(std::string("probe.count = ") + r.value + "; probe.small = " + r.value);
        EXPECT_EQ(probe.count, r.count) << r.value;
        EXPECT_EQ(probe.small, r.small) << r.value;
    }
}

TEST_F(Console, RegistrationKeepsOnlyTheRightKinds) {
    int calls = 0;
    // Holds calls by reference, so it must not run after this test's body has ended. TearDown
    // drops the name.
    ConsoleUtil::registerFunction("twice", Interp::Function([&](const Dynamic::Array& args) {
        ++calls;
        return Dynamic(args.empty() ? 0.0 : args[0].asFloat() * 2);
    }));
    EXPECT_EQ(run("twice(21)"), "42");
    EXPECT_EQ(calls, 1);
    // A value of the wrong kind is dropped without an error, and the name stays unknown.
    // registerObject likewise refuses a bool but accepts text and null.
    ConsoleUtil::registerFunction("number", Dynamic(3));
    EXPECT_EQ(error("number"), "Unknown variable number");
    ConsoleUtil::registerObject("flag", Dynamic(true));
    EXPECT_EQ(error("flag"), "Unknown variable flag");
    ConsoleUtil::registerObject("text", Dynamic("hi"));
    EXPECT_EQ(run("text"), "hi");
    ConsoleUtil::registerObject("text", Dynamic());  // replaced by null
    EXPECT_EQ(run("text"), "null");

    run("var local = 1");
    const std::vector<std::string> names = ConsoleUtil::interp().getGlobals();
    // Script variables come first, then the registered names in order of registration. Registering
    // text twice leaves a single entry.
    EXPECT_EQ(names, (std::vector<std::string>{"local", "probe", "twice", "text"}));
}

TEST_F(Console, FieldListsFoldAccessorsAndSortUnderscoresLast) {
    // Case is ignored, so "a" precedes "B", where plain byte order would put the capital first.
    EXPECT_EQ(ConsoleUtil::sortFields({"_b", "B", "a", "_A"}), (std::vector<std::string>{"a", "B", "_A", "_b"}));
    EXPECT_EQ(ConsoleUtil::getFields(Interp::fromObject(ObjectRef(&probe))),
              (std::vector<std::string>{"count", "hidden", "level", "small", "x", "y"}));
    EXPECT_TRUE(ConsoleUtil::getFields(Dynamic(4)).empty());

    Ref<FlxSprite> sprite = make<FlxSprite>();
    FlxBasic* asBasic = sprite.get();
    // The pointer has the base type, yet the sprite's own names must be listed too.
    const std::vector<std::string> fields = ConsoleUtil::getFields(Interp::fromObject(ObjectRef(asBasic)));
    for (const char* name : {"x", "alpha", "scale", "visible", "frameWidth"})
        EXPECT_NE(std::find(fields.begin(), fields.end(), name), fields.end()) << name;

    // Completion's path lookup reads members and never calls.
    ConsoleUtil::registerObject("s", Interp::fromObject(ObjectRef(sprite.get())));
    ConsoleUtil::registerFunction("f", Interp::Function([](const Dynamic::Array&) { return Dynamic(1); }));
    EXPECT_TRUE(ConsoleUtil::interp().resolvePath("s.scale").has_value());
    // An empty result stands for both a path that would need a call and an unknown member, so a
    // caller needs no exception handling for either.
    EXPECT_FALSE(ConsoleUtil::interp().resolvePath("f().x").has_value());
    EXPECT_FALSE(ConsoleUtil::interp().resolvePath("s.nosuch").has_value());
}

}  // namespace
