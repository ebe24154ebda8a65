#pragma once
// A named control ("accept", "up-press") that does not care which device
// drives it: it is triggered when at least one of its inputs fires. Game code
// may read an action many times per frame, so check() evaluates the inputs
// at most once per displayed frame and answers later checks in that frame
// from the stored result.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/actions/FlxActionInput.h"
#include "engine/input/actions/FlxInputType.h"
#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxAction : public RefCounted, public IFlxDestroyable {
public:
    using InputList = std::vector<Ref<FlxActionInput>>;

    FlxAction(FlxInputType type_, std::string name_);

    FlxInputType type;
    std::string name;
    // -1: no controller handle.
    std::int32_t steamHandle = -1;
    // The answer of the most recent check.
    bool triggered = false;
    // The bound inputs, owned by the action; absent after destroy.
    std::optional<InputList> inputs = InputList();
    // Analog value of the last evaluation; an analog input fills only an
    // absent one, so the input added last among those that fire wins.
    std::optional<double> _x;
    std::optional<double> _y;
    // Nothing tracks controller origins.
    bool steamOriginsChanged = false;

    // Evaluates once per frame (see the class note). Without a game object
    // there is no frame to key on, and every check evaluates.
    virtual bool check();
    // A check whose answer is dropped (action sets call it once per frame).
    virtual void update();
    // Destroys the inputs and drops the list.
    void destroy() override;

    // Appends the input unless this very object is held already; a null
    // input adds nothing. Creates the list when it is absent.
    FlxAction& addGenericInput(const Ref<FlxActionInput>& input);
    FlxAction& add(const Ref<FlxActionInput>& input) { return addGenericInput(input); }
    bool checkExists(const FlxActionInput* input) const;
    // Same name and controller handle; the type is not compared.
    bool match(const FlxAction& other) const;
    // Takes out the first occurrence; with destroy the input is destroyed
    // even when it was not held. Answers whether it was held.
    bool remove(const Ref<FlxActionInput>& input, bool destroy = false);
    // From the last input to the first.
    void removeAll(bool destroy = true);
    std::vector<int>& getSteamOrigins(std::vector<int>& origins) const { return origins; }
    int getFirstSteamOrigin() const { return 0; }

    // "FlxAction(DIGITAL) name:accept"
    virtual std::string toString() const;

private:
    // Frame of the last evaluation; -1 before the first.
    std::int64_t _timestamp = -1;
    bool _checked = false;
};

}  // namespace flx
