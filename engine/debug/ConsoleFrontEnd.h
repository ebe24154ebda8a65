#pragma once
// The console front end (FlxG::console): the console's two settings, and
// the registration of functions and objects, which game code reaches by
// name from the console (ConsoleUtil). Classes and enumerations are not
// reachable from the console's language, so their entries keep nothing.
#include <functional>
#include <string_view>
#include <typeinfo>

#include "engine/util/Dynamic.h"
#include "engine/util/Reflect.h"

namespace flx {

class ConsoleFrontEnd {
public:
    ConsoleFrontEnd() = default;

    // The game pauses while the console is in use.
    bool autoPause = true;
    // The game advances one step after each command.
    bool stepAfterCommand = true;

    using Function = std::function<Dynamic(const Dynamic::Array& args)>;

    // An empty function is ignored; a null object is stored as null.
    void registerFunction(std::string_view alias, const Function& function);
    void registerObject(std::string_view alias, ObjectRef object);
    // A class or an enumeration is named by its type (null for none).
    void registerClass(const std::type_info* /*cls*/) {}
    void registerEnum(const std::type_info* /*enumeration*/) {}
};

}  // namespace flx
