/*
 * Parses and runs the console's small script language. parse() has the Lexer cut the text into
 * tokens and the Parser turn them, by recursive descent, into a tree of Nodes; eval() then walks
 * that tree. A Value is plain data (Dynamic), a function or a script object reached through its
 * property table. Names live in two lists, `locals` for `var` declarations and `variables` for the
 * rest, and both outlast a single evaluation. Syntax and evaluation errors are thrown as
 * FlxException, and limits on length, nesting and size bound what a command can build.
 */
#include "engine/debug/Interp.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/FlxBasic.h"
#include "engine/util/FlxException.h"
#include "engine/util/FlxUnicodeUtil.h"
#include "engine/util/NumberText.h"

// [SECTION] tokens    [SECTION] parser    [SECTION] values    [SECTION] evaluation

namespace flx {

struct Interp::Node {
    enum class Kind { Literal, Ident, Field, Index, Call, Unary, Binary, Logical, Assign, Var, List, Object, Block };
    Kind kind = Kind::Literal;
    Dynamic literal;
    // The name (identifier, member, variable) or the operator.
    std::string text;
    // Order matters to eval(): Field holds the object; Index the object, then the key; Call the
    // callee, then its arguments; Assign the target, then the value; Var holds nothing or its
    // initial value.
    std::vector<Expr> kids;
    // An object literal's keys, one per kid.
    std::vector<std::string> keys;
};

namespace {

using Node = Interp::Node;
using Kind = Interp::Node::Kind;
using Value = Interp::Value;

// [SECTION] tokens

enum class Tok { End, Number, String, Name, Punct };

struct Token {
    Tok type = Tok::End;
    std::string text;  // as written (names and operators) or the decoded string
    std::string source;
    Dynamic number;
    // Counted from 1 in code points, not bytes, for the error messages.
    int column = 1;
};

// The message quotes the token as typed, so a string appears with its quotes and escapes; the end
// token has no source and needs its own wording.
[[noreturn]] void unexpected(const Token& t) {
    const std::string what = t.type == Tok::End ? "end of line" : t.source;
    throw FlxException("Unexpected " + what + " at " + std::to_string(t.column));
}

class Lexer {
public:
    explicit Lexer(std::string_view text) {
        // decode() returns how many bytes it used, so the loop advances by whole characters.
        // Positions and columns therefore count an accented letter as one.
        for (std::size_t i = 0; i < text.size();) {
            std::uint32_t cp = 0;
            i += FlxUnicodeUtil::decode(text, i, cp);
            _cps.push_back(cp);
        }
    }
    int length() const { return static_cast<int>(_cps.size()); }

    // The list always finishes with an End token whose column is one past the last character. The
    // parser relies on it: cur() needs no bounds check as long as End is never stepped over.
    std::vector<Token> run() {
        std::vector<Token> out;
        while (true) {
            skipSpace();
            Token t;
            t.column = _pos + 1;
            if (_pos >= length()) {
                out.push_back(t);
                return out;
            }
            const std::uint32_t c = _cps[static_cast<std::size_t>(_pos)];
            // The digit test after "." comes first so that ".5" is a number, while the "." in
            // "a.b" falls through to punct().
            if (isDigit(c) || (c == '.' && isDigit(peek(1)))) number(t);
            else if (isNameStart(c)) name(t);
            else if (c == '"' || c == '\'') string(t, c);
            else punct(t);
            out.push_back(std::move(t));
        }
    }

private:
    std::vector<std::uint32_t> _cps;
    int _pos = 0;

    static bool isDigit(std::uint32_t c) { return c >= '0' && c <= '9'; }
    static bool isNameStart(std::uint32_t c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
    }
    // Past the end this gives 0, which matches no digit, name character or operator, so callers
    // can look ahead freely.
    std::uint32_t peek(int ahead) const {
        const int i = _pos + ahead;
        return i < length() ? _cps[static_cast<std::size_t>(i)] : 0;
    }
    void skipSpace() {
        while (_pos < length()) {
            const std::uint32_t c = _cps[static_cast<std::size_t>(_pos)];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++_pos;
        }
    }
    std::string slice(int from, int to) const {
        std::string s;
        for (int i = from; i < to; ++i) FlxUnicodeUtil::appendCodePoint(s, _cps[static_cast<std::size_t>(i)]);
        return s;
    }

    void number(Token& t) {
        const int start = _pos;
        bool isFloat = false;
        // Each hexadecimal digit shifts the value left by four bits: 0xFF goes 15, then 15 * 16 +
        // 15 = 255. "0x" with no digit after it is an error.
        if (peek(0) == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
            _pos += 2;
            std::uint64_t v = 0;
            bool any = false, overflow = false;
            while (true) {
                const std::uint32_t c = peek(0);
                int d = -1;
                if (isDigit(c)) d = static_cast<int>(c - '0');
                else if (c >= 'a' && c <= 'f') d = static_cast<int>(c - 'a' + 10);
                else if (c >= 'A' && c <= 'F') d = static_cast<int>(c - 'A' + 10);
                if (d < 0) break;
                if (v > (std::numeric_limits<std::uint64_t>::max() >> 4)) overflow = true;
                v = (v << 4) | static_cast<std::uint64_t>(d);
                any = true;
                ++_pos;
            }
            t.type = Tok::Number;
            t.source = slice(start, _pos);
            if (!any) unexpected(t);
            if (overflow || v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                t.number = Dynamic(static_cast<double>(v));
            else t.number = Dynamic(static_cast<std::int64_t>(v));
            return;
        }
        while (isDigit(peek(0))) ++_pos;
        // Digits must follow the point here, so 1.5 is read whole while 1.x stops after the 1.
        if (peek(0) == '.' && isDigit(peek(1))) {
            isFloat = true;
            ++_pos;
            while (isDigit(peek(0))) ++_pos;
        } else if (peek(0) == '.' && !isNameStart(peek(1))) {
            // "1." is a float; "1.x" stays a member read of 1.
            isFloat = true;
            ++_pos;
        }
        // The exponent is taken only if a digit really follows, so in "2e" the "e" is left over as
        // a name. The step of two covers the "e" and its sign or first digit; the loop takes the
        // rest.
        if ((peek(0) == 'e' || peek(0) == 'E') &&
            (isDigit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && isDigit(peek(2))))) {
            isFloat = true;
            _pos += 2;
            while (isDigit(peek(0))) ++_pos;
        }
        t.type = Tok::Number;
        t.source = slice(start, _pos);
        const double d = std::strtod(t.source.c_str(), nullptr);
        // Whole numbers up to 9.0e18 stay integers, a bound just under the largest 64-bit value of
        // about 9.22e18. Beyond it, or with a point or an exponent, the number is a float.
        if (!isFloat && d <= 9.0e18) t.number = Dynamic(static_cast<std::int64_t>(std::strtoll(t.source.c_str(), nullptr, 10)));
        else t.number = Dynamic(d);
    }

    void name(Token& t) {
        const int start = _pos;
        while (_pos < length() && (isNameStart(peek(0)) || isDigit(peek(0)))) ++_pos;
        t.type = Tok::Name;
        t.text = t.source = slice(start, _pos);
    }

    void string(Token& t, std::uint32_t quote) {
        const int start = _pos;
        ++_pos;
        std::string value;
        while (true) {
            // Reached when the closing quote is missing, also after a lone backslash at the end,
            // which loops back to here. The error names the end of the line rather than the
            // opening quote.
            if (_pos >= length()) {
                Token end;
                end.column = length() + 1;
                unexpected(end);
            }
            std::uint32_t c = peek(0);
            ++_pos;
            if (c == quote) break;
            if (c == '\\') {
                if (_pos >= length()) continue;
                const std::uint32_t e = peek(0);
                ++_pos;
                switch (e) {
                    case 'n': c = '\n'; break;
                    case 't': c = '\t'; break;
                    case 'r': c = '\r'; break;
                    case '0': c = 0; break;
                    default: c = e; break;  // \\, \", \' and any other character as itself
                }
            }
            FlxUnicodeUtil::appendCodePoint(value, c);
        }
        t.type = Tok::String;
        t.text = std::move(value);
        t.source = slice(start, _pos);
    }

    // The first match wins, so two-character operators stand before their one-character prefixes:
    // with "<" ahead of "<=", "a <= b" would split wrongly. Characters outside the table, such as
    // a single "&", are refused by name and column.
    void punct(Token& t) {
        static constexpr const char* kOps[] = {"+=", "-=", "*=", "/=", "%=", "==", "!=", "<=", ">=", "&&", "||",
                                               "+",  "-",  "*",  "/",  "%",  "=",  "<",  ">",  "!",  "(",  ")",
                                               "[",  "]",  "{",  "}",  ".",  ",",  ";",  ":"};
        for (const char* op : kOps) {
            const std::string_view o(op);
            bool match = true;
            for (std::size_t k = 0; k < o.size(); ++k)
                if (peek(static_cast<int>(k)) != static_cast<unsigned char>(o[k])) match = false;
            if (match) {
                t.type = Tok::Punct;
                t.text = t.source = std::string(o);
                _pos += static_cast<int>(o.size());
                return;
            }
        }
        t.type = Tok::Punct;
        t.source = slice(_pos, _pos + 1);
        unexpected(t);
    }
};

// [SECTION] parser

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : _t(std::move(tokens)) {}

    // Reads statements up to the End token. A ";" must separate two of them and may close the
    // last, but an empty statement as in "a;;b" is an error. Empty text gives a block without
    // kids, which evaluates to null.
    Interp::Expr program() {
        auto block = std::make_shared<Node>();
        block->kind = Kind::Block;
        while (!at(Tok::End)) {
            block->kids.push_back(statement());
            if (isPunct(";")) {
                ++_i;
                continue;
            }
            if (!at(Tok::End)) unexpected(cur());
        }
        return block;
    }

private:
    std::vector<Token> _t;
    std::size_t _i = 0;
    int _depth = 0;

    const Token& cur() const { return _t[_i]; }
    bool at(Tok type) const { return cur().type == type; }
    bool isPunct(std::string_view p) const { return cur().type == Tok::Punct && cur().text == p; }
    bool isName(std::string_view n) const { return cur().type == Tok::Name && cur().text == n; }
    void expect(std::string_view p) {
        if (!isPunct(p)) unexpected(cur());
        ++_i;
    }
    // Steps over an opening bracket after counting it. The check comes before the recursive
    // descent into the contents, so deep input ends in an error instead of using up the call
    // stack. "((1))" reaches depth 2, and close() counts back down.
    void open() {
        if (++_depth > Interp::kMaxNesting)
            throw FlxException("Too many nested brackets at " + std::to_string(cur().column) + " (at most " +
                               std::to_string(Interp::kMaxNesting) + ")");
        ++_i;
    }
    void close(std::string_view p) {
        expect(p);
        --_depth;
    }
    static Interp::Expr make(Kind kind, std::string text = {}, std::vector<Interp::Expr> kids = {}) {
        auto n = std::make_shared<Node>();
        n->kind = kind;
        n->text = std::move(text);
        n->kids = std::move(kids);
        return n;
    }

    Interp::Expr statement() {
        if (isName("var")) {
            ++_i;
            if (!at(Tok::Name)) unexpected(cur());
            std::string name = cur().text;
            ++_i;
            if (isPunct(":")) {
                ++_i;
                type();
            }
            // Left empty without an "=", which eval() takes as a null initial value.
            std::vector<Interp::Expr> init;
            if (isPunct("=")) {
                ++_i;
                init.push_back(expression());
            }
            return make(Kind::Var, std::move(name), std::move(init));
        }
        return expression();
    }

    // A type annotation, read and dropped: Name(.Name)* with <params>.
    void type() {
        if (!at(Tok::Name)) unexpected(cur());
        ++_i;
        // Handles dotted names such as a.b.C. Nothing of the type is kept, so an annotation has no
        // effect on the value.
        while (isPunct(".")) {
            ++_i;
            if (!at(Tok::Name)) unexpected(cur());
            ++_i;
        }
        if (isPunct("<")) {
            open();
            type();
            while (isPunct(",")) {
                ++_i;
                type();
            }
            close(">");
        }
    }

    // Assignment binds loosest and groups to the right through the recursive call: "a = b = 2"
    // sets b, then a. The left side is parsed as an ordinary expression first and checked
    // afterwards; only a name, a member or an index can be a target, so "1 = 2" fails at the "=".
    Interp::Expr expression() {
        Interp::Expr left = logical("||");
        static constexpr const char* kAssign[] = {"=", "+=", "-=", "*=", "/=", "%="};
        for (const char* op : kAssign) {
            if (!isPunct(op)) continue;
            const Token& opToken = cur();
            if (left->kind != Kind::Ident && left->kind != Kind::Field && left->kind != Kind::Index)
                unexpected(opToken);
            ++_i;
            Interp::Expr right = expression();
            return make(Kind::Assign, op, {left, right});
        }
        return left;
    }

    // Serves both logical operators: the "||" level takes its operands from the "&&" level, and
    // that one from the comparisons. So "a || b && c" groups as a || (b && c).
    Interp::Expr logical(std::string_view op) {
        auto next = [&] { return op == "||" ? logical("&&") : binary(0); };
        Interp::Expr left = next();
        while (isPunct(op)) {
            ++_i;
            left = make(Kind::Logical, std::string(op), {left, next()});
        }
        return left;
    }

    // Precedence levels, loosest first.
    Interp::Expr binary(int level) {
        static const std::vector<std::vector<std::string_view>> kLevels = {
            {"==", "!="}, {"<", ">", "<=", ">="}, {"+", "-"}, {"*", "/", "%"}};
        if (level == static_cast<int>(kLevels.size())) return unary();
        Interp::Expr left = binary(level + 1);
        // The right operand is parsed one level tighter and the result becomes the new left side,
        // which groups to the left: 10 - 4 - 3 is (10 - 4) - 3 = 3. In 1 + 2 * 3 the right operand
        // of "+" already comes back as 2 * 3, giving 7.
        while (true) {
            bool matched = false;
            for (std::string_view op : kLevels[static_cast<std::size_t>(level)]) {
                if (!isPunct(op)) continue;
                ++_i;
                left = make(Kind::Binary, std::string(op), {left, binary(level + 1)});
                matched = true;
                break;
            }
            if (!matched) return left;
        }
    }

    // Prefix operators take a whole postfix chain as operand, so -a.b negates the member and not
    // a. The recursion allows stacks such as !!x.
    Interp::Expr unary() {
        if (isPunct("-") || isPunct("+") || isPunct("!")) {
            std::string op = cur().text;
            ++_i;
            return make(Kind::Unary, std::move(op), {unary()});
        }
        return postfix(primary());
    }

    // Wraps the expression once for each suffix, innermost first: a.b[0](1) becomes a Call of an
    // Index of a Field of a. Call arguments, unlike list elements, cannot end in a comma, because
    // an expression must follow each one.
    Interp::Expr postfix(Interp::Expr e) {
        while (true) {
            if (isPunct(".")) {
                ++_i;
                if (!at(Tok::Name)) unexpected(cur());
                e = make(Kind::Field, cur().text, {e});
                ++_i;
            } else if (isPunct("[")) {
                open();
                Interp::Expr index = expression();
                close("]");
                e = make(Kind::Index, {}, {e, index});
            } else if (isPunct("(")) {
                open();
                std::vector<Interp::Expr> kids{e};
                if (!isPunct(")")) {
                    kids.push_back(expression());
                    while (isPunct(",")) {
                        ++_i;
                        kids.push_back(expression());
                    }
                }
                close(")");
                e = make(Kind::Call, {}, std::move(kids));
            } else {
                return e;
            }
        }
    }

    Interp::Expr literal(Dynamic v) {
        auto n = std::make_shared<Node>();
        n->kind = Kind::Literal;
        n->literal = std::move(v);
        ++_i;
        return n;
    }

    Interp::Expr primary() {
        const Token& t = cur();
        switch (t.type) {
            case Tok::Number: return literal(t.number);
            case Tok::String: return literal(Dynamic(t.text));
            case Tok::Name:
                if (t.text == "true") return literal(Dynamic(true));
                if (t.text == "false") return literal(Dynamic(false));
                if (t.text == "null") return literal(Dynamic());
                // statement() accepts `var` only at its start, so here the word is inside an
                // expression and cannot serve as a name.
                if (t.text == "var") unexpected(t);
                ++_i;
                return make(Kind::Ident, t.text);
            case Tok::Punct:
                if (t.text == "(") {
                    open();
                    Interp::Expr e = expression();
                    close(")");
                    return e;
                }
                if (t.text == "[") return list();
                if (t.text == "{") return object();
                unexpected(t);
            case Tok::End: unexpected(t);
        }
        unexpected(t);
    }

    Interp::Expr list() {
        open();
        auto n = std::make_shared<Node>();
        n->kind = Kind::List;
        // The bracket is tested again after each comma, so [1, 2,] is accepted and holds two
        // elements; [] holds none.
        while (!isPunct("]")) {
            n->kids.push_back(expression());
            if (!isPunct(",")) break;
            ++_i;
        }
        close("]");
        return n;
    }

    // A JSON object literal; keys are strings or plain names.
    Interp::Expr object() {
        open();
        auto n = std::make_shared<Node>();
        n->kind = Kind::Object;
        while (!isPunct("}")) {
            // A quoted key and a bare name give the same key text. Keys and kids are pushed in
            // pairs, so equal indices belong together.
            if (!at(Tok::String) && !at(Tok::Name)) unexpected(cur());
            n->keys.push_back(cur().text);
            ++_i;
            expect(":");
            n->kids.push_back(expression());
            if (!isPunct(",")) break;
            ++_i;
        }
        close("}");
        return n;
    }
};

// [SECTION] values

const Dynamic* data(const Value& v) { return std::get_if<Dynamic>(&v); }
// data() gives a null pointer for script objects and functions, so this test and the ones below
// answer false for them.
bool isNull(const Value& v) {
    const Dynamic* d = data(v);
    return d && d->isNull();
}
bool isNumber(const Value& v) {
    const Dynamic* d = data(v);
    return d && d->isNumber();
}
bool isInt(const Value& v) {
    const Dynamic* d = data(v);
    return d && d->isInt();
}
bool isString(const Value& v) {
    const Dynamic* d = data(v);
    return d && d->isString();
}

std::string kindName(const Value& v) {
    if (std::holds_alternative<ScriptObject>(v)) {
        const ScriptObject& o = std::get<ScriptObject>(v);
        return o.ref.table ? std::string(o.ref.table->className()) : "Object";
    }
    if (std::holds_alternative<Interp::Function>(v)) return "Function";
    switch (std::get<Dynamic>(v).kind()) {
        case Dynamic::Kind::Null: return "null";
        case Dynamic::Kind::Bool: return "Bool";
        case Dynamic::Kind::Int: return "Int";
        case Dynamic::Kind::Float: return "Float";
        case Dynamic::Kind::String: return "String";
        case Dynamic::Kind::Array: return "Array";
        case Dynamic::Kind::Map: return "Object";
    }
    return "?";
}

// False for null, false, 0, NaN and the string without characters. Lists and objects count as true
// even with nothing in them, as do functions and script objects.
bool truthy(const Value& v) {
    if (!data(v)) return true;
    const Dynamic& d = *data(v);
    switch (d.kind()) {
        case Dynamic::Kind::Null: return false;
        case Dynamic::Kind::Bool: return d.asBool();
        case Dynamic::Kind::Int: return d.asInt() != 0;
        case Dynamic::Kind::Float: return d.asFloat() != 0 && !std::isnan(d.asFloat());
        case Dynamic::Kind::String: return !d.asString().empty();
        default: return true;
    }
}

// A value that can go into a list, an object literal or a call.
const Dynamic& plain(const Value& v, const char* where) {
    if (const Dynamic* d = data(v)) return *d;
    throw FlxException(kindName(v) + " cannot be " + where);
}

Dynamic fromProp(const PropValue& p, PropType type) {
    if (std::holds_alternative<bool>(p)) return Dynamic(std::get<bool>(p));
    if (std::holds_alternative<double>(p)) {
        const double d = std::get<double>(p);
        // Numeric properties arrive as doubles. Those typed Int go back to an integer, so 3.0 read
        // from one becomes 3 and takes part in integer arithmetic. The range test is needed
        // because casting NaN, an infinity or a value outside 64 bits is undefined.
        if (type == PropType::Int && std::isfinite(d) && std::fabs(d) < 9.0e18)
            return Dynamic(static_cast<std::int64_t>(d));
        return Dynamic(d);
    }
    if (std::holds_alternative<std::string>(p)) return Dynamic(std::get<std::string>(p));
    return Dynamic();
}

// What a list or an object the script builds holds in all.
struct Weight {
    std::size_t values = 0;
    std::size_t bytes = 0;
};

// Adds up the whole tree, counting containers as values too: [1, [2, 3]] weighs 5 values, two
// lists and three numbers. Map keys count towards the bytes together with the strings. Limits are
// tested during the walk, so an oversized value stops it early. The totals are shared by all
// branches, while depth grows only on the way down.
void weigh(const Dynamic& d, int depth, Weight& w) {
    if (++w.values > Interp::kMaxValues)
        throw FlxException("Too many values in a list or object (at most " + std::to_string(Interp::kMaxValues) +
                           ")");
    if (d.isString()) w.bytes += d.asString().size();
    if (d.isArray() || d.isMap()) {
        if (depth > Interp::kMaxNesting)
            throw FlxException("Lists and objects nested too deeply (at most " +
                               std::to_string(Interp::kMaxNesting) + " levels)");
        if (d.isArray())
            for (const Dynamic& e : d.elements()) weigh(e, depth + 1, w);
        else
            for (const auto& [key, e] : d.fields()) {
                w.bytes += key.size();
                weigh(e, depth + 1, w);
            }
    }
    if (w.bytes > Interp::kMaxString)
        throw FlxException("String too long (at most " + std::to_string(Interp::kMaxString) + " bytes)");
}

// A list or an object just built or changed, checked against the limits.
Dynamic built(Dynamic d) {
    // Callers store the result only after this returns, so a change that breaks a limit throws and
    // leaves the old value in place. Depth starts at 1 for the outermost container.
    Weight w;
    weigh(d, 1, w);
    return d;
}

std::string concatText(const Value& a, const Value& b) {
    std::string left = scriptValueText(a);
    const std::string right = scriptValueText(b);
    // Tested before joining, so the oversized string is never allocated.
    if (left.size() + right.size() > Interp::kMaxString)
        throw FlxException("String too long (at most " + std::to_string(Interp::kMaxString) + " bytes)");
    left += right;
    return left;
}

bool equalValues(const Value& a, const Value& b) {
    if (isNumber(a) && isNumber(b)) {
        const Dynamic &x = *data(a), &y = *data(b);
        if (x.isInt() && y.isInt()) return x.asInt() == y.asInt();
        return x.asFloat() == y.asFloat();
    }
    if (data(a) && data(b)) return *data(a) == *data(b);
    if (std::holds_alternative<ScriptObject>(a) && std::holds_alternative<ScriptObject>(b))
        return std::get<ScriptObject>(a).ref.self == std::get<ScriptObject>(b).ref.self;
    return false;
}

[[noreturn]] void badOperands(const std::string& op, const Value& a, const Value& b) {
    throw FlxException("Cannot apply " + op + " to " + kindName(a) + " and " + kindName(b));
}

Value arithmetic(const std::string& op, const Value& a, const Value& b) {
    // One string operand is enough to turn "+" into joining. Since sums group to the left, 1 + 2 +
    // "a" gives "3a" and "a" + 1 + 2 gives "a12".
    if (op == "+" && (isString(a) || isString(b))) return Dynamic(concatText(a, b));
    if (op == "==") return Dynamic(equalValues(a, b));
    if (op == "!=") return Dynamic(!equalValues(a, b));
    if (op == "<" || op == ">" || op == "<=" || op == ">=") {
        int order = 0;
        if (isNumber(a) && isNumber(b)) {
            const double x = data(a)->asFloat(), y = data(b)->asFloat();
            // NaN has no order; without this return the three-way result would be 0 and make "<="
            // and ">=" true.
            if (std::isnan(x) || std::isnan(y)) return Dynamic(false);
            order = x < y ? -1 : x > y ? 1 : 0;
        } else if (isString(a) && isString(b)) {
            const int c = data(a)->asString().compare(data(b)->asString());
            order = c < 0 ? -1 : c > 0 ? 1 : 0;
        } else {
            badOperands(op, a, b);
        }
        if (op == "<") return Dynamic(order < 0);
        if (op == ">") return Dynamic(order > 0);
        if (op == "<=") return Dynamic(order <= 0);
        return Dynamic(order >= 0);
    }
    if (!isNumber(a) || !isNumber(b)) badOperands(op, a, b);
    // Integers stay integers when the exact result fits. On overflow the builtin reports true, the
    // branch is skipped and the doubles below take over, so 0x7FFFFFFFFFFFFFFF + 1 becomes a float
    // of about 9.22e18 instead of wrapping. Division is left out, which makes 6 / 4 equal 1.5.
    if (isInt(a) && isInt(b) && op != "/") {
        const std::int64_t x = data(a)->asInt(), y = data(b)->asInt();
        std::int64_t r = 0;
        if (op == "+" && !__builtin_add_overflow(x, y, &r)) return Dynamic(r);
        if (op == "-" && !__builtin_sub_overflow(x, y, &r)) return Dynamic(r);
        if (op == "*" && !__builtin_mul_overflow(x, y, &r)) return Dynamic(r);
        // The smallest integer % -1 overflows in C++, and the remainder by -1 is 0 for every
        // integer, so it is answered directly. A zero divisor falls through to fmod(), which gives
        // NaN.
        if (op == "%" && y != 0) return Dynamic(y == -1 ? std::int64_t{0} : x % y);
    }
    const double x = data(a)->asFloat(), y = data(b)->asFloat();
    if (op == "+") return Dynamic(x + y);
    if (op == "-") return Dynamic(x - y);
    if (op == "*") return Dynamic(x * y);
    if (op == "/") return Dynamic(x / y);
    return Dynamic(std::fmod(x, y));
}

}  // namespace

std::string scriptValueText(const Value& value) {
    if (std::holds_alternative<Interp::Function>(value)) return "<function>";
    if (std::holds_alternative<ScriptObject>(value)) {
        const ScriptObject& o = std::get<ScriptObject>(value);
        // `keep` may hold the owner of a sub-object rather than the object itself. Comparing the
        // self pointers makes sure toString() is used only for the object referred to; a
        // sub-object prints its class name instead of its owner's text.
        if (auto* basic = dynamic_cast<FlxBasic*>(o.keep.get()); basic && o.ref.self == basic->reflectSelf())
            return basic->toString();
        return o.ref.table ? std::string(o.ref.table->className()) : "Object";
    }
    const Dynamic& d = std::get<Dynamic>(value);
    switch (d.kind()) {
        case Dynamic::Kind::Null: return "null";
        case Dynamic::Kind::Bool: return d.asBool() ? "true" : "false";
        case Dynamic::Kind::Int: return std::to_string(d.asInt());
        case Dynamic::Kind::Float: return numberToText(d.asFloat());
        case Dynamic::Kind::String: return d.asString();
        // Lists and maps print as compact JSON on one line. The replace handler substitutes
        // invalid UTF-8, where the library's default would throw while a result is being printed.
        default: return d.toJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
}

// [SECTION] evaluation

Interp::Expr Interp::parse(std::string_view text) {
    // The limit counts characters, not bytes, so the text is decoded first; it is still checked
    // before any token or node is made.
    Lexer lexer(text);
    if (lexer.length() > kMaxCommand)
        throw FlxException("Command too long (at most " + std::to_string(kMaxCommand) + " characters)");
    Parser parser(lexer.run());
    return parser.program();
}

Value Interp::expr(const Expr& e) { return e ? eval(*e) : Value(Dynamic()); }

Value Interp::fromObject(ObjectRef ref) {
    // A null reference becomes plain null, so scripts can compare it with null. Otherwise the
    // value holds a reference to the owner, which keeps the object alive while the script has it.
    if (!ref) return Dynamic();
    return ScriptObject{ref, Ref<platform::RefCounted>(ref.owner)};
}

void Interp::setVariable(std::string_view name, Value value) {
    for (auto& [n, v] : variables)
        if (n == name) {
            v = std::move(value);
            return;
        }
    variables.emplace_back(std::string(name), std::move(value));
}

// Locals are searched first and so hide a variable of the same name. The pointer leads into a
// vector: adding a name may move the entries, so copy the value before running more script.
const Value* Interp::findVariable(std::string_view name) const {
    for (const auto& [n, v] : locals)
        if (n == name) return &v;
    for (const auto& [n, v] : variables)
        if (n == name) return &v;
    return nullptr;
}

// Reuses the lookup above for writing; the cast is sound because this method is not const and the
// lists are members of the same object.
Value* Interp::findSlot(std::string_view name) { return const_cast<Value*>(findVariable(name)); }

// A name in both lists is returned twice, the local one first.
std::vector<std::string> Interp::getGlobals() const {
    std::vector<std::string> names;
    names.reserve(locals.size() + variables.size());
    for (const auto& [n, v] : locals) names.push_back(n);
    for (const auto& [n, v] : variables) names.push_back(n);
    return names;
}

// Reads a dotted path such as "state.x" without the parser, so brackets, calls and operators are
// refused and no script function is run. An empty part ("a..b", a trailing dot), a part starting
// with a digit, an unknown first name or a failed member read all give nullopt instead of an
// exception.
std::optional<Value> Interp::resolvePath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = path.find('.', start);
        std::string_view part = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty()) return std::nullopt;
        for (std::size_t i = 0; i < part.size(); ++i) {
            const char c = part[i];
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' ||
                            (i > 0 && c >= '0' && c <= '9');
            if (!ok) return std::nullopt;
        }
        parts.emplace_back(part);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    const Value* first = findVariable(parts[0]);
    if (!first) return std::nullopt;
    Value v = *first;
    try {
        for (std::size_t i = 1; i < parts.size(); ++i) v = readMember(v, parts[i]);
    } catch (const FlxException&) {
        return std::nullopt;
    }
    return v;
}

Value Interp::readMember(const Value& object, const std::string& name) {
    if (const auto* o = std::get_if<ScriptObject>(&object)) {
        const PropertyTable* table = o->ref.table;
        if (!table) throw FlxException("Invalid access to field " + name);
        // Plain properties are tried before sub-objects. The getter receives the raw self pointer,
        // which `keep` in the script object holds alive.
        if (const Property* p = table->find(name)) return fromProp(p->get(o->ref.self), p->type);
        if (table->findObject(name)) {
            ObjectRef sub = table->getObject(o->ref.self, name);
            if (!sub) return Dynamic();
            // A sub-object lives as long as the object that owns it.
            return ScriptObject{sub, sub.owner ? Ref<platform::RefCounted>(sub.owner) : o->keep};
        }
        table->get(o->ref.self, name);  // throws the table's own message
        return Dynamic();
    }
    if (std::holds_alternative<Function>(object)) throw FlxException("No property \"" + name + "\" on Function");
    const Dynamic& d = std::get<Dynamic>(object);
    if (d.isNull()) throw FlxException("Invalid access to field " + name);
    // Maps answer before the "length" case below, so a key named length in a map is an ordinary
    // entry.
    if (d.isMap()) return d.get(name);
    if (name == "length") {
        if (d.isArray()) return Dynamic(static_cast<std::int64_t>(d.size()));
        if (d.isString()) return Dynamic(static_cast<std::int64_t>(FlxUnicodeUtil::uLength(d.asString())));
    }
    throw FlxException("No property \"" + name + "\" on " + kindName(object));
}

Value Interp::writeMember(const Value& object, const std::string& name, const Value& value) {
    const auto* o = std::get_if<ScriptObject>(&object);
    if (!o || !o->ref.table) throw FlxException("Invalid access to field " + name);
    const PropertyTable& table = *o->ref.table;
    // A sub-object can be read and its own members written, but it cannot be replaced. Testing it
    // here gives a clear message; names unknown to the table go on to set().
    if (!table.find(name) && table.findObject(name))
        throw FlxException("Property \"" + name + "\" of " + std::string(table.className()) + " is read-only");
    const Dynamic& d = plain(value, "written into a property");
    // Null leaves this default-constructed. Integers are passed as doubles, and fromProp() turns
    // them back when an Int property is read.
    PropValue p;
    switch (d.kind()) {
        case Dynamic::Kind::Null: break;
        case Dynamic::Kind::Bool: p = d.asBool(); break;
        case Dynamic::Kind::Int:
        case Dynamic::Kind::Float: p = d.asFloat(); break;
        case Dynamic::Kind::String: p = d.asString(); break;
        default: throw FlxException(kindName(value) + " cannot be written into a property");
    }
    table.set(o->ref.self, name, p);
    // The result is the value as given and not read back, so a setter that adjusts it does not
    // change what the assignment yields.
    return value;
}

// Lists and maps are changed by copy: the changed copy is assigned to the expression it came from,
// level by level, until a variable takes it. For a = {b: [1, 2]}, the command a.b[0] = 5 makes [5,
// 2], assigns that to a.b, which makes {b: [5, 2]}, and assigns that to a. Script objects are
// written in place through writeMember() and end the chain. The result is the value assigned, here
// 5, not the changed container.
Value Interp::assign(const Node& target, const Value& value) {
    switch (target.kind) {
        case Kind::Ident:
            // An existing name is rewritten in the list where it is found, locals first; an
            // unknown one becomes a new entry in `variables`, not a local.
            if (Value* slot = findSlot(target.text)) *slot = value;
            else setVariable(target.text, value);
            return value;
        case Kind::Field: {
            Value object = eval(*target.kids[0]);
            if (const Dynamic* d = data(object); d && d->isMap()) {
                Dynamic copy = *d;
                copy.set(target.text, plain(value, "stored in an object"));
                copy = built(std::move(copy));
                const Node& holder = *target.kids[0];
                // Only these kinds can take the copy back. With any other holder, such as a call's
                // result, there is nowhere to store it and the copy is dropped.
                if (holder.kind == Kind::Ident || holder.kind == Kind::Field || holder.kind == Kind::Index)
                    assign(holder, copy);
                return value;
            }
            return writeMember(object, target.text, value);
        }
        case Kind::Index: {
            Value object = eval(*target.kids[0]);
            Value key = eval(*target.kids[1]);
            const Dynamic* d = data(object);
            Dynamic copy;
            if (d && d->isArray() && isNumber(key)) {
                Dynamic::Array elements = d->elements();
                const double i = data(key)->asFloat();
                // The index equal to the length is allowed and appends: on [1, 2], index 2 adds an
                // element and 3 is refused. Written as a negated range so that NaN fails too. A
                // fraction is cut off afterwards, so 1.5 writes element 1.
                if (!(i >= 0 && i <= static_cast<double>(elements.size())))
                    throw FlxException("Index " + scriptValueText(key) + " is out of range");
                const auto at = static_cast<std::size_t>(i);
                if (at == elements.size()) elements.push_back(plain(value, "stored in a list"));
                else elements[at] = plain(value, "stored in a list");
                copy = built(Dynamic(std::move(elements)));
            } else if (d && d->isMap() && isString(key)) {
                copy = *d;
                copy.set(data(key)->asString(), plain(value, "stored in an object"));
                copy = built(std::move(copy));
            } else if (isString(key)) {
                // obj["x"] = v on a script object is the same as obj.x = v; lists, strings and
                // null end in writeMember()'s error.
                return writeMember(object, data(key)->asString(), value);
            } else {
                throw FlxException("Invalid access to field " + scriptValueText(key));
            }
            const Node& holder = *target.kids[0];
            if (holder.kind == Kind::Ident || holder.kind == Kind::Field || holder.kind == Kind::Index)
                assign(holder, copy);
            return value;
        }
        default: throw FlxException("Cannot assign to this expression");
    }
}

// Evaluates by recursion, returning values by copy, so a result stays valid while later code
// changes the variables. Errors leave by exception from any depth, and assignments already made
// are kept.
Value Interp::eval(const Node& n) {
    switch (n.kind) {
        case Kind::Literal: return n.literal;
        case Kind::Ident:
            if (const Value* v = findVariable(n.text)) return *v;
            throw FlxException("Unknown variable " + n.text);
        case Kind::Field: return readMember(eval(*n.kids[0]), n.text);
        case Kind::Index: {
            Value object = eval(*n.kids[0]);
            Value key = eval(*n.kids[1]);
            const Dynamic* d = data(object);
            if (d && d->isArray() && isNumber(key)) {
                const double i = data(key)->asFloat();
                // Reading outside a list gives null, unlike writing, which throws. A fractional
                // index is cut off: 1.9 reads element 1.
                if (i >= 0 && i < static_cast<double>(d->size())) return d->at(static_cast<std::size_t>(i));
                return Dynamic();
            }
            // A string key works as a member name, so o["x"] and o.x read alike, and "length"
            // works on lists and strings.
            if (isString(key)) return readMember(object, data(key)->asString());
            if (isNull(object)) throw FlxException("Invalid access to field " + scriptValueText(key));
            throw FlxException("Cannot index a " + kindName(object) + " with a " + kindName(key));
        }
        case Kind::Call: {
            // The callee is evaluated first, then the arguments from left to right. plain()
            // refuses script objects and functions as arguments, since a function receives only
            // Dynamic values.
            Value callee = eval(*n.kids[0]);
            const auto* fn = std::get_if<Function>(&callee);
            if (!fn || !*fn) throw FlxException("Cannot call a " + kindName(callee));
            Dynamic::Array args;
            args.reserve(n.kids.size() - 1);
            for (std::size_t i = 1; i < n.kids.size(); ++i) args.push_back(plain(eval(*n.kids[i]), "passed to a function"));
            // A copy: the function may replace its own name while it runs.
            Function call = *fn;
            try {
                return call(args);
            } catch (const FlxException&) {
                // Script errors pass unchanged; other standard exceptions from a function are
                // turned into FlxException with the same text, so callers that catch only that
                // type, as resolvePath() does, see them too.
                throw;
            } catch (const std::exception& e) {
                throw FlxException(e.what());
            }
        }
        case Kind::Unary: {
            Value v = eval(*n.kids[0]);
            if (n.text == "!") return Dynamic(!truthy(v));
            if (!isNumber(v)) throw FlxException("Cannot apply " + n.text + " to " + kindName(v));
            if (n.text == "+") return v;
            const Dynamic& d = *data(v);
            // The smallest 64-bit integer has no positive counterpart, so its negation would
            // overflow; it is negated as a float instead.
            if (d.isInt() && d.asInt() != std::numeric_limits<std::int64_t>::min()) return Dynamic(-d.asInt());
            return Dynamic(-d.asFloat());
        }
        case Kind::Binary: {
            Value a = eval(*n.kids[0]);
            Value b = eval(*n.kids[1]);
            return arithmetic(n.text, a, b);
        }
        case Kind::Logical: {
            // The result is a Bool and not one of the operands: 0 || 5 gives true. The right side
            // is evaluated only if the left has not settled the answer, so in "a && f()" a false a
            // means f is not called.
            const bool left = truthy(eval(*n.kids[0]));
            if (n.text == "&&") return Dynamic(left && truthy(eval(*n.kids[1])));
            return Dynamic(left || truthy(eval(*n.kids[1])));
        }
        case Kind::Assign: {
            // The right side runs first, then a compound operator reads the target's current
            // value. The operator is the first character of the text: with x = 5, "x -= 2" takes
            // "-" from "-=", computes 5 - 2 and assigns 3.
            Value v = eval(*n.kids[1]);
            if (n.text != "=") v = arithmetic(n.text.substr(0, 1), eval(*n.kids[0]), v);
            return assign(*n.kids[0], v);
        }
        case Kind::Var: {
            // The initial value is computed before the name is declared, so with a variable x of
            // 4, "var x = x + 1" reads that 4 and creates a local x of 5. Declaring an existing
            // local again replaces its value.
            Value v = n.kids.empty() ? Value(Dynamic()) : eval(*n.kids[0]);
            for (auto& [name, slot] : locals)
                if (name == n.text) {
                    slot = v;
                    return v;
                }
            locals.emplace_back(n.text, v);
            return v;
        }
        case Kind::List: {
            Dynamic::Array elements;
            elements.reserve(n.kids.size());
            for (const Expr& k : n.kids) elements.push_back(plain(eval(*k), "stored in a list"));
            // Checked once all elements are in; a list inside it was already checked on its own,
            // and this pass counts the total.
            return built(Dynamic(std::move(elements)));
        }
        case Kind::Object: {
            Dynamic map = Dynamic::map();
            for (std::size_t i = 0; i < n.kids.size(); ++i) map.set(n.keys[i], plain(eval(*n.kids[i]), "stored in an object"));
            return built(std::move(map));
        }
        case Kind::Block: {
            // The block yields its last statement's value, or null when it has none. A statement
            // that throws ends the block, so those after it do not run.
            Value last = Dynamic();
            for (const Expr& k : n.kids) last = eval(*k);
            return last;
        }
    }
    return Dynamic();
}

}  // namespace flx
