/*
 * Wraps functions and objects from game code as interpreter values and passes them to ConsoleUtil,
 * which decides whether to store them.
 */
#include "engine/debug/ConsoleFrontEnd.h"

#include "engine/debug/ConsoleUtil.h"

namespace flx {

void ConsoleFrontEnd::registerFunction(std::string_view alias, const Function& function) {
    ConsoleUtil::registerFunction(alias, Interp::Value(Interp::Function(function)));
}

void ConsoleFrontEnd::registerObject(std::string_view alias, ObjectRef object) {
    ConsoleUtil::registerObject(alias, Interp::fromObject(object));
}

}  // namespace flx
