#pragma once
// Receives the toolkit's named UI events and requests. The sender is
// non-owning (usually the widget itself; null is allowed) and valid only for
// the call. `data` is the event's value (null, a flag, a number or a text)
// and `params` the sender's parameter list (null or an array), passed by
// reference so the receiver sees the very list the widget holds.
//
// A request answers an object (a group or widget the layout should use) or
// null.
#include <string_view>

#include "engine/util/Dynamic.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxBasic;

class IEventGetter {
public:
    virtual ~IEventGetter() = default;

    virtual void getEvent(std::string_view name, FlxBasic* sender, const Dynamic& data,
                          const Dynamic& params) = 0;
    virtual Ref<FlxBasic> getRequest(std::string_view name, FlxBasic* sender, const Dynamic& data,
                                     const Dynamic& params) = 0;
};

}  // namespace flx
