#pragma once
// A named group of digital and analog actions switched on or off as a whole.
// While active, update() evaluates every action once, which runs their
// callbacks. The set owns its actions; the lists handed to the constructor
// are shared with the caller, not copied.
//
// Two JSON forms: toJson writes the whole set (actions as objects, for a
// reader of the set's state); fromJson reads one entry of the action
// manager's file, whose actions are bare names. So toJson's text is not one
// fromJson reads. Neither throws, whatever the set or the document holds.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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

    // Binds (attach) or unbinds the actions that carry a Steam handle to one
    // Steam controller: each gets one Steam input for that controller, or
    // loses it (not destroyed). Actions with steamHandle -1 are left alone.
    void attachSteamController(std::int32_t handle, bool attach = true);
    // One kind: the digital list for DIGITAL, else the analog one.
    void attachSteamControllerSub(std::int32_t handle, bool attach, FlxInputType type, DigitalList* digital,
                                  AnalogList* analog);

    // {"name", "digitalActions", "analogActions", "active"}, each action as
    // {"steamHandle", "name", "type"}; one tab per level. Names that are not
    // UTF-8 are written with U+FFFD in place of the bad bytes.
    std::string toJson() const;
    // A new active set from one entry of the manager's file: "name" and the
    // arrays "digitalActions" and "analogActions" of names (an entry that is
    // not a string is named by its JSON text). No set without a document or
    // without "name". Nothing else of the entry is read. Entries past 256
    // actions and names longer than 256 bytes are skipped, with one warning.
    static Ref<FlxActionSet> fromJson(const nlohmann::ordered_json& document,
                                      const FlxActionDigital::Callback& digitalCallback = {},
                                      const FlxActionAnalog::Callback& analogCallback = {});
    static Ref<FlxActionSet> fromJson(const std::optional<nlohmann::ordered_json>& document,
                                      const FlxActionDigital::Callback& digitalCallback = {},
                                      const FlxActionAnalog::Callback& analogCallback = {});
};

}  // namespace flx
