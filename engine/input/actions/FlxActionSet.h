#pragma once
// A named group of digital and analog actions switched on or off as a whole.
// While active, update() evaluates every action once, which runs their
// callbacks. The set owns its actions; the lists handed to the constructor
// are shared with the caller, not copied.
#include <memory>
#include <string>
#include <vector>

#include "engine/input/actions/FlxActionAnalog.h"
#include "engine/input/actions/FlxActionDigital.h"
#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxActionSet : public RefCounted, public IFlxDestroyable {
public:
    using DigitalList = std::vector<Ref<FlxActionDigital>>;
    using AnalogList = std::vector<Ref<FlxActionAnalog>>;

    // Null lists become new empty ones.
    explicit FlxActionSet(std::string name_, std::shared_ptr<DigitalList> digitalActions_ = nullptr,
                          std::shared_ptr<AnalogList> analogActions_ = nullptr);

    std::string name;
    // Null (absent) after destroy.
    std::shared_ptr<DigitalList> digitalActions;
    std::shared_ptr<AnalogList> analogActions;
    bool active = true;

    // By the action's type, into the matching list. False for an action
    // held already, one whose class does not fit its type, or a null one.
    bool add(const Ref<FlxAction>& action);
    // Takes out the first occurrence; destroys it only when it was held.
    bool remove(const Ref<FlxAction>& action, bool destroy = true);
    // Digital actions first, then analog, each in list order. The length is
    // read again before every step, so an action added meanwhile is visited.
    virtual void update();
    // Destroys every action and drops both lists.
    void destroy() override;
};

}  // namespace flx
