#pragma once
// The console's command runner: one interpreter whose globals are the names
// registered with it ("state", "selected" and whatever game code adds), and
// the member lists the completion popup offers.
#include <string>
#include <string_view>
#include <vector>

#include "engine/debug/Interp.h"

namespace flx {

class ConsoleUtil {
public:
    ConsoleUtil() = delete;

    // A fresh interpreter: no globals, no locals.
    static void init();
    static Interp& interp();

    // One trailing ";" is dropped (once) before parsing.
    static Interp::Expr parseCommand(std::string_view input);
    static Interp::Value runCommand(std::string_view input);
    static Interp::Value runExpr(const Interp::Expr& expression);

    // Only a function is stored; anything else is ignored.
    static void registerFunction(std::string_view alias, const Interp::Value& function);
    // Null and objects (reflected objects, strings, lists, maps) are stored;
    // numbers, Booleans and functions are ignored.
    static void registerObject(std::string_view alias, const Interp::Value& object);

    // An object's member names, an accessor pair listed once under the
    // property's own name, sorted by sortFields; empty for a non-object.
    static std::vector<std::string> getFields(const Interp::Value& object);
    // Case-blind alphabetical, names with a leading "_" after the others.
    static std::vector<std::string> sortFields(std::vector<std::string> names);

    static void log(const Dynamic& data);
};

}  // namespace flx
