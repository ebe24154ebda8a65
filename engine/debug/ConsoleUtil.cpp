/*
 * Keeps a single interpreter and gives it commands to run and names to know. Command text passes
 * through parseCommand into the interpreter's expr, while registerFunction and registerObject
 * check a value's kind before making it a global. init discards those globals, so registration has
 * to follow it. getFields gathers the names that completion offers for a value.
 */
#include "engine/debug/ConsoleUtil.h"

#include <algorithm>

#include "engine/core/FlxG.h"
#include "engine/debug/LogFrontEnd.h"
#include "engine/debug/LogStyle.h"
#include "engine/util/FlxStringUtil.h"

namespace flx {

namespace {
// Built on first use, so a call made during static initialization still finds an interpreter.
Interp& theInterp() {
    static Interp interp;
    return interp;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
}  // namespace

// Assigns into the existing object, so references handed out by interp() stay valid.
void ConsoleUtil::init() { theInterp() = Interp(); }

Interp& ConsoleUtil::interp() { return theInterp(); }

Interp::Expr ConsoleUtil::parseCommand(std::string_view input) {
    if (!input.empty() && input.back() == ';') input.remove_suffix(1);
    return Interp::parse(input);
}

Interp::Value ConsoleUtil::runCommand(std::string_view input) { return theInterp().expr(parseCommand(input)); }

Interp::Value ConsoleUtil::runExpr(const Interp::Expr& expression) { return theInterp().expr(expression); }

void ConsoleUtil::registerFunction(std::string_view alias, const Interp::Value& function) {
    // The second test rejects an empty function, which holds the right type but has nothing to
    // call.
    if (const auto* fn = std::get_if<Interp::Function>(&function); fn && *fn) theInterp().setVariable(alias, function);
}

void ConsoleUtil::registerObject(std::string_view alias, const Interp::Value& object) {
    if (std::holds_alternative<ScriptObject>(object)) {
        theInterp().setVariable(alias, object);
        return;
    }
    const Dynamic* d = std::get_if<Dynamic>(&object);
    if (d && (d->isNull() || d->isString() || d->isArray() || d->isMap())) theInterp().setVariable(alias, object);
}

std::vector<std::string> ConsoleUtil::getFields(const Interp::Value& object) {
    std::vector<std::string> raw;
    if (const auto* o = std::get_if<ScriptObject>(&object)) {
        // Walks up the parent tables so that inherited members are listed too.
        for (const PropertyTable* t = o->ref.table; t; t = t->parent()) {
            for (const Property& p : t->ownProperties()) raw.emplace_back(p.name);
            for (const ObjectProperty& p : t->ownObjects()) raw.emplace_back(p.name);
        }
    } else if (const auto* d = std::get_if<Dynamic>(&object)) {
        if (d->isMap())
            for (const auto& [name, value] : d->fields()) raw.push_back(name);
        else if (d->isString() || d->isArray())
            raw.emplace_back("length");
    }
    if (auto it = std::find(raw.begin(), raw.end(), "__constructs__"); it != raw.end()) raw.erase(it);
    std::vector<std::string> result;
    result.reserve(raw.size());
    for (const std::string& name : raw) {
        // "get_x" and "set_x" both become "x". The search in raw drops it when the property is
        // listed itself, and the search in result drops it when the other accessor has already
        // added it.
        if (startsWith(name, "get_") || startsWith(name, "set_")) {
            std::string bare = name.substr(4);
            if (std::find(raw.begin(), raw.end(), bare) == raw.end() &&
                std::find(result.begin(), result.end(), bare) == result.end())
                result.push_back(std::move(bare));
        } else {
            result.push_back(name);
        }
    }
    return sortFields(std::move(result));
}

std::vector<std::string> ConsoleUtil::sortFields(std::vector<std::string> names) {
    std::vector<std::string> underscored, plainNames;
    // The two groups are sorted apart and then joined, so the place of "_" in the sort order does
    // not matter.
    for (std::string& n : names) (startsWith(n, "_") ? underscored : plainNames).push_back(std::move(n));
    FlxStringUtil::sortAlphabetically(plainNames);
    FlxStringUtil::sortAlphabetically(underscored);
    plainNames.insert(plainNames.end(), std::make_move_iterator(underscored.begin()),
                      std::make_move_iterator(underscored.end()));
    return plainNames;
}

void ConsoleUtil::log(const Dynamic& data) {
    // With no log front end the message is dropped.
    if (!FlxG::log) return;
    Dynamic list = Dynamic::array();
    list.push(data);
    FlxG::log->advanced(list, LogStyle::CONSOLE);
}

}  // namespace flx
