#pragma once
// One connected game controller. It wraps one game-input device (platform/
// gameinput/GameInput.h) whose controls, buttons and axes alike, are
// numbered from 0: that number is the control's raw id. Once per frame the
// pad reads every control and turns it into a digital button through the
// dead zone, and turns the axes of the model's sticks into emulated
// digital directions. Queries name an input by its logical id (through the
// mapping of the pad's model) or by the raw id itself.
//
// [SECTION] identity and model   [SECTION] buttons by logical id
// [SECTION] buttons by raw id    [SECTION] axes and sticks
// [SECTION] frame and lifetime
//
// Raw ids: any negative id and any id above 63 name no button. No list is
// ever indexed or grown by a raw id, so a mapping's far ids (OUYA's HOME,
// 16777234; Logitech's logo, -5) are answered as missing.
//
// The manager holds pads by Ref and destroys a pad when its device goes.
// A destroyed pad reads `connected` false and answers every query as a pad
// without buttons or device (false, -1, 0 or null); holders check
// `connected` (or listen to the manager's deviceDisconnected) and let go.
// Main thread only.
#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/input/FlxInputState.h"
#include "engine/input/gamepad/FlxGamepadAnalogStick.h"
#include "engine/input/gamepad/FlxGamepadAttachment.h"
#include "engine/input/gamepad/FlxGamepadButton.h"
#include "engine/input/gamepad/FlxGamepadDeadZoneMode.h"
#include "engine/input/gamepad/FlxGamepadInputID.h"
#include "engine/input/gamepad/FlxGamepadModel.h"
#include "engine/input/gamepad/lists/FlxGamepadButtonList.h"
#include "engine/input/gamepad/lists/FlxGamepadValueLists.h"
#include "engine/input/gamepad/mappings/FlxGamepadMapping.h"
#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"
#include "platform/gameinput/GameInput.h"

namespace flx {

class FlxGamepadManager;
class FlxPoint;

class FlxGamepad : public RefCounted, public IFlxDestroyable {
public:
    // Raw ids 0..63 have buttons; the emulated stick directions use ids up
    // to 35, so they fit.
    static constexpr int kMaxButtons = 64;
    using Buttons = std::array<Ref<FlxGamepadButton>, kMaxButtons>;

    // The buttons made so far, in raw-id order (no allocation).
    class ButtonRange {
    public:
        class Iterator {
        public:
            Iterator(const Buttons* b, std::uint64_t m) : _b(b), _m(m) {}
            FlxGamepadButton* operator*() const { return (*_b)[static_cast<std::size_t>(std::countr_zero(_m))].get(); }
            Iterator& operator++() {
                _m &= _m - 1;
                return *this;
            }
            bool operator!=(const Iterator& o) const { return _m != o._m; }

        private:
            const Buttons* _b;
            std::uint64_t _m;
        };
        ButtonRange(const Buttons* b, std::uint64_t m) : _b(b), _m(m) {}
        Iterator begin() const { return {_b, _m}; }
        Iterator end() const { return {_b, 0}; }

    private:
        const Buttons* _b;
        std::uint64_t _m;
    };

    // [SECTION] identity and model
    // `id` is the device's index in the device list (and in the manager's
    // table). A missing model is XINPUT, a missing attachment NONE.
    FlxGamepad(int id, FlxGamepadManager* manager, std::optional<FlxGamepadModel> model = std::nullopt,
               std::optional<FlxGamepadAttachment> attachment = std::nullopt);
    ~FlxGamepad() override;

    int id = 0;
    // The model given at construction; never changed afterwards.
    const FlxGamepadModel detectedModel;
    // Translates ids for the current model and attachment; replaced by
    // set_model.
    Ref<FlxGamepadMapping> mapping;
    // True from construction; false once destroyed.
    bool connected = true;
    FlxGamepadDeadZoneMode deadZoneMode = FlxGamepadDeadZoneMode::INDEPENDENT_AXES;

    FlxGamepadButtonList pressed;
    FlxGamepadButtonList released;
    FlxGamepadButtonList justPressed;
    FlxGamepadButtonList justReleased;
    FlxGamepadAnalogList analog;
    FlxGamepadMotionValueList motion;
    FlxGamepadPointerValueList pointer;

    // Six zeros that reset clears and anyInput reads; no engine code
    // writes other values.
    std::array<double, 6> axis{};
    // Never read or changed by the engine.
    bool axisActive = false;
    // The owner; null after destroy.
    FlxGamepadManager* manager = nullptr;

    FlxGamepadModel get_model() const { return _model; }
    // Stores the model and replaces the mapping with one for it.
    FlxGamepadModel set_model(FlxGamepadModel model);
    // A new mapping of the model's class (UNKNOWN and any value outside the
    // list: XInput), made with the pad's current attachment.
    Ref<FlxGamepadMapping> createMappingForModel(FlxGamepadModel model) const;
    FlxGamepadAttachment get_attachment() const { return _attachment; }
    // Stores the attachment and passes it to the mapping.
    FlxGamepadAttachment set_attachment(FlxGamepadAttachment attachment);
    const char* getInputLabel(int logicalID) const { return mapping->getInputLabel(logicalID); }

    // The manager's globalDeadZone when set, else the pad's own (0.15).
    double get_deadZone() const;
    // Sets the pad's own only; returns the value written.
    double set_deadZone(double value) { return _deadZone = value; }

    platform::GameInputDevice* get_device() const { return _device.get(); }
    // Set by the manager right after construction.
    void set_device(const Ref<platform::GameInputDevice>& device) { _device = device; }
    // The device's name; nullopt without a device.
    std::optional<std::string_view> get_name() const;

    // "(id: 0 | model: XINPUT | deadZone: 0.15)"
    std::string toString() const;

    // [SECTION] buttons by logical id
    // ANY: some button has the state; NONE: no button has it; otherwise the
    // state test of the button behind the id (false without one).
    bool checkStatus(int logicalID, std::int32_t state) const;
    // Some id of the list passes checkStatus; false for an empty list.
    bool checkButtonArrayState(std::span<const int> logicalIDs, std::int32_t state) const;
    bool checkButtonArrayState(std::initializer_list<int> logicalIDs, std::int32_t state) const {
        return checkButtonArrayState(std::span<const int>(logicalIDs.begin(), logicalIDs.size()), state);
    }
    bool anyPressed(std::span<const int> ids) const { return checkButtonArrayState(ids, FlxInputState::PRESSED); }
    bool anyJustPressed(std::span<const int> ids) const {
        return checkButtonArrayState(ids, FlxInputState::JUST_PRESSED);
    }
    bool anyJustReleased(std::span<const int> ids) const {
        return checkButtonArrayState(ids, FlxInputState::JUST_RELEASED);
    }
    // The mapping's logical id of the raw versions below.
    int firstPressedID() const { return mapping->getID(firstPressedRawID()); }
    int firstJustPressedID() const { return mapping->getID(firstJustPressedRawID()); }
    int firstJustReleasedID() const { return mapping->getID(firstJustReleasedRawID()); }

    // [SECTION] buttons by raw id (no ANY or NONE handling)
    // The button of that raw id, made on first use; null for a negative id,
    // an id above 63, and on a destroyed pad.
    FlxGamepadButton* getButton(int rawID);
    // The button if it was made; never makes one.
    FlxGamepadButton* buttonAt(int rawID) const;
    ButtonRange existingButtons() const { return {&_buttons, _present}; }
    const Buttons& get_buttons() const { return _buttons; }
    bool checkStatusRaw(int rawID, std::int32_t state) const;
    bool checkButtonArrayStateRaw(std::span<const int> rawIDs, std::int32_t state) const;
    bool anyPressedRaw(std::span<const int> ids) const { return checkButtonArrayStateRaw(ids, FlxInputState::PRESSED); }
    bool anyJustPressedRaw(std::span<const int> ids) const {
        return checkButtonArrayStateRaw(ids, FlxInputState::JUST_PRESSED);
    }
    bool anyJustReleasedRaw(std::span<const int> ids) const {
        return checkButtonArrayStateRaw(ids, FlxInputState::JUST_RELEASED);
    }
    // The first made button (raw-id order) that is released or just
    // released (a released one, not a pressed one); -1 for none.
    int firstPressedRawID() const;
    int firstJustPressedRawID() const;
    int firstJustReleasedRawID() const;

    bool anyButton(std::int32_t state = FlxInputState::PRESSED) const;
    // Some button pressed, or some `axis` entry not 0 (NaN counts).
    bool anyInput() const;

    // [SECTION] axes and sticks
    // The live value of a control: 0 for a negative id, without an enabled
    // device, and for an id past its controls; negated for a stick axis
    // the mapping flips.
    double getAxisValue(int rawAxis) const;
    double applyAxisFlip(double value, int rawAxis) const;
    bool isAxisForAnalogStick(int rawAxis) const;
    const FlxGamepadAnalogStick* getAnalogStickByAxis(int rawAxis) const;
    // The axis behind the logical id, 0 while its magnitude is not above
    // the dead zone.
    double getAxis(int logicalID) const;
    double getAxisRaw(int rawAxis) const { return getAnalogAxisValueIndependent(rawAxis); }
    // The stick the logical id names, through the dead-zone mode; 0 when
    // it names none.
    double getXAxis(int logicalID) const;
    double getYAxis(int logicalID) const;
    double getXAxisRaw(const FlxGamepadAnalogStick* stick) const { return getAnalogXAxisValue(stick); }
    double getYAxisRaw(const FlxGamepadAnalogStick* stick) const { return getAnalogYAxisValue(stick); }
    // A pooled point with getXAxis and getYAxis; the caller puts it back.
    FlxPoint* getAnalogAxes(int logicalID) const;

    // Neither dead zone rescales: a value outside it is returned as read.
    double getAnalogXAxisValue(const FlxGamepadAnalogStick* stick) const;
    double getAnalogYAxisValue(const FlxGamepadAnalogStick* stick) const;
    double getAnalogAxisValueIndependent(int rawAxis) const;
    // The axis when the stick's whole deflection is outside the dead zone.
    double getAnalogAxisValueCircular(const FlxGamepadAnalogStick* stick, int rawAxis) const;
    // The digital directions of the stick that owns the axis, from its
    // value and the value of the previous frame (both unflipped).
    void handleAxisMove(int rawAxis, double value, double oldValue);
    void handleAxisMoveSub(const FlxGamepadAnalogStick* stick, int rawAxis, double value, double oldValue,
                           double sign = 1.0);

    // [SECTION] frame and lifetime
    // Reads every control once and rolls every button; nothing without a
    // device (states are not rolled either). Allocates only the first time
    // a control is seen.
    void update();
    // Every button released, every axis entry 0.
    void reset();
    // connected = false; the buttons, axis and manager go. The device is
    // not touched.
    void destroy() override;

private:
    FlxGamepadModel _model = FlxGamepadModel::XINPUT;
    FlxGamepadAttachment _attachment = FlxGamepadAttachment::NONE;
    double _deadZone = 0.15;
    Ref<platform::GameInputDevice> _device;
    Buttons _buttons;
    // Bit i: _buttons[i] exists.
    std::uint64_t _present = 0;
};

}  // namespace flx
