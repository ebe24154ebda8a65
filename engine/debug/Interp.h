#pragma once
// The console's own small script language: expressions and ";"-separated
// statements over the registered names. Literals (numbers, strings,
// true/false/null, JSON lists and objects), names (the registered globals and
// `var` locals, whose type annotations are read and ignored), member reads
// and writes, indexing, calls, assignment and compound assignment, unary and
// binary arithmetic, comparison and logic, parentheses. No loops and no
// function definitions; the value of the last statement is the result.
//
// Reach: members are read and written only through an object's reflection
// table (its allow-list, accessors included), registered functions are the
// only host code it can call, and it has no file, process, network or module
// access. A command is at most kMaxCommand code points with at most
// kMaxNesting open brackets, no string it builds exceeds kMaxString bytes,
// and a list or object it builds holds at most kMaxValues values and
// kMaxString bytes of text in all, nested at most kMaxNesting deep, so no
// command can exhaust the stack or memory (a list doubled in every statement
// stops at the limit like a string does). Values are copied whole wherever a
// name is read, so the value limit also bounds the time a line of names and
// brackets can take: a few thousand values are plenty at a console.
//
// Errors are FlxException: "Unexpected <token> at <column>" (columns in code
// points from 1), "Invalid access to field <name>" on null, "Unknown variable
// <name>", and the reflection table's own messages.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/util/Dynamic.h"
#include "engine/util/Reflect.h"
#include "engine/util/Ref.h"

namespace flx {

// A reflected object held by a script: the reference plus the count that
// keeps its owner alive while a name holds it.
struct ScriptObject {
    ObjectRef ref;
    Ref<platform::RefCounted> keep;
};

class Interp {
public:
    using Function = std::function<Dynamic(const Dynamic::Array& args)>;
    using Value = std::variant<Dynamic, ScriptObject, Function>;
    using Names = std::vector<std::pair<std::string, Value>>;

    static constexpr int kMaxCommand = 1024;
    static constexpr int kMaxNesting = 64;
    static constexpr std::size_t kMaxString = 1 << 20;
    static constexpr std::size_t kMaxValues = 1 << 12;

    struct Node;
    using Expr = std::shared_ptr<const Node>;

    // The global names, in the order they were first set.
    Names variables;
    // The `var` locals of the commands run so far.
    Names locals;

    // Parses a command (throws on a syntax error or a limit).
    static Expr parse(std::string_view text);
    Value expr(const Expr& e);

    // Sets (or replaces) a global.
    void setVariable(std::string_view name, Value value);
    const Value* findVariable(std::string_view name) const;
    // Local names first, then the globals.
    std::vector<std::string> getGlobals() const;

    // The value a chain of names and member reads ("a.b.c") names, without
    // calling anything; nullopt when the text is no such chain or a step
    // fails.
    std::optional<Value> resolvePath(std::string_view path);

    // The object a value holds, for listing its members.
    static Value fromObject(ObjectRef ref);

private:
    Value eval(const Node& n);
    Value readMember(const Value& object, const std::string& name);
    Value writeMember(const Value& object, const std::string& name, const Value& value);
    Value assign(const Node& target, const Value& value);
    Value* findSlot(std::string_view name);
};

// The text the console shows for a value: numbers as the engine prints
// them, strings as they are, "true" / "false" / "null", an engine object's
// toString, JSON for lists and maps.
std::string scriptValueText(const Interp::Value& value);

}  // namespace flx
