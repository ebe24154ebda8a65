/*
 * Polls a controller's controls into button states and answers queries from two sources: the
 * button table filled by update, and live reads of the device for axis values. Logical queries go
 * through the mapping to a raw id and then share the raw-id code. Within a frame, stick directions
 * are derived from the change between the stored and the new value, then the control's own button
 * is set, and all made buttons are rolled last. The button slots and the _present bit mask
 * describe the same set and must change together.
 */
#include "engine/input/gamepad/FlxGamepad.h"

#include <cmath>

#include "engine/input/gamepad/FlxGamepadManager.h"
#include "engine/input/gamepad/mappings/LogitechMapping.h"
#include "engine/input/gamepad/mappings/MFiMapping.h"
#include "engine/input/gamepad/mappings/MayflashWiiRemoteMapping.h"
#include "engine/input/gamepad/mappings/OUYAMapping.h"
#include "engine/input/gamepad/mappings/PS4Mapping.h"
#include "engine/input/gamepad/mappings/PSVitaMapping.h"
#include "engine/input/gamepad/mappings/SwitchJoyconLeftMapping.h"
#include "engine/input/gamepad/mappings/SwitchJoyconRightMapping.h"
#include "engine/input/gamepad/mappings/SwitchProMapping.h"
#include "engine/input/gamepad/mappings/WiiRemoteMapping.h"
#include "engine/input/gamepad/mappings/XInputMapping.h"
#include "engine/math/FlxPoint.h"
#include "engine/util/FlxStringUtil.h"

namespace flx {

using I = FlxGamepadInputID;
namespace S = FlxInputState;

// ---- identity and model -----------------------------------------------------

FlxGamepad::FlxGamepad(int id_, FlxGamepadManager* manager_, std::optional<FlxGamepadModel> model,
                       std::optional<FlxGamepadAttachment> attachment)
    : id(id_),
      detectedModel(model.value_or(FlxGamepadModel::XINPUT)),
      pressed(S::PRESSED, *this),
      released(S::RELEASED, *this),
      justPressed(S::JUST_PRESSED, *this),
      justReleased(S::JUST_RELEASED, *this),
      analog(*this),
      motion(*this),
      pointer(*this),
      manager(manager_),
      _attachment(attachment.value_or(FlxGamepadAttachment::NONE)) {
    // Runs in the body because createMappingForModel reads _attachment, which must be initialized
    // first; until this call mapping is null.
    set_model(detectedModel);
}

FlxGamepad::~FlxGamepad() = default;

// Buttons are stored by raw id and are kept, so after a model change the same logical id may be
// answered by a different button.
FlxGamepadModel FlxGamepad::set_model(FlxGamepadModel model) {
    _model = model;
    mapping = createMappingForModel(model);
    return model;
}

Ref<FlxGamepadMapping> FlxGamepad::createMappingForModel(FlxGamepadModel model) const {
    const FlxGamepadAttachment a = _attachment;
    switch (model) {
        case FlxGamepadModel::LOGITECH: return make<LogitechMapping>(a);
        case FlxGamepadModel::OUYA: return make<OUYAMapping>(a);
        case FlxGamepadModel::PS4: return make<PS4Mapping>(a);
        case FlxGamepadModel::PSVITA: return make<PSVitaMapping>(a);
        case FlxGamepadModel::XINPUT: return make<XInputMapping>(a);
        case FlxGamepadModel::MAYFLASH_WII_REMOTE: return make<MayflashWiiRemoteMapping>(a);
        case FlxGamepadModel::WII_REMOTE: return make<WiiRemoteMapping>(a);
        case FlxGamepadModel::MFI: return make<MFiMapping>(a);
        case FlxGamepadModel::SWITCH_PRO: return make<SwitchProMapping>(a);
        case FlxGamepadModel::SWITCH_JOYCON_LEFT: return make<SwitchJoyconLeftMapping>(a);
        case FlxGamepadModel::SWITCH_JOYCON_RIGHT: return make<SwitchJoyconRightMapping>(a);
        case FlxGamepadModel::UNKNOWN: break;
    }
    // Reached for UNKNOWN, so mapping is never left null and callers can use it unchecked.
    return make<XInputMapping>(a);
}

FlxGamepadAttachment FlxGamepad::set_attachment(FlxGamepadAttachment attachment) {
    _attachment = attachment;
    // The current mapping is updated in place; the stored copy is what a mapping made by a later
    // set_model starts with.
    mapping->set_attachment(attachment);
    return attachment;
}

// Looked up on each call, so a global value hides set_deadZone for as long as it is set. After
// destroy the manager is null and the pad's own value counts.
double FlxGamepad::get_deadZone() const {
    if (manager && manager->globalDeadZone) return *manager->globalDeadZone;
    return _deadZone;
}

std::optional<std::string_view> FlxGamepad::get_name() const {
    if (!_device) return std::nullopt;
    return std::string_view(_device->name());
}

std::string FlxGamepad::toString() const {
    return FlxStringUtil::getDebugString({
        LabelValuePair::weak("id", id),
        LabelValuePair::weak("model", flx::toString(_model)),
        LabelValuePair::weak("deadZone", get_deadZone()),
    });
}

// ---- buttons by logical id --------------------------------------------------

bool FlxGamepad::checkStatus(int logicalID, std::int32_t state) const {
    // ANY and NONE are settled before the mapping is asked, as they describe the whole pad. NONE
    // is the exact opposite of ANY, so it holds when no button has been made yet.
    if (logicalID == I::ANY) return anyButton(state);
    if (logicalID == I::NONE) return !anyButton(state);
    return checkStatusRaw(mapping->getRawID(logicalID), state);
}

// Each id goes through checkStatus, so ANY and NONE also work inside a list.
bool FlxGamepad::checkButtonArrayState(std::span<const int> logicalIDs, std::int32_t state) const {
    for (int id_ : logicalIDs)
        if (checkStatus(id_, state)) return true;
    return false;
}

// ---- buttons by raw id ------------------------------------------------------

FlxGamepadButton* FlxGamepad::buttonAt(int rawID) const {
    // The range test comes before the cast, which would turn a negative id into a huge index.
    if (rawID < 0 || rawID >= kMaxButtons) return nullptr;
    return _buttons[static_cast<std::size_t>(rawID)].get();
}

FlxGamepadButton* FlxGamepad::getButton(int rawID) {
    // Testing connected keeps a destroyed pad from growing buttons again.
    if (rawID < 0 || rawID >= kMaxButtons || !connected) return nullptr;
    Ref<FlxGamepadButton>& slot = _buttons[static_cast<std::size_t>(rawID)];
    if (!slot) {
        slot = make<FlxGamepadButton>(rawID);
        // The bit is set together with the slot because ButtonRange finds buttons by their bits
        // alone. The one must be 64 bits wide, since rawID can reach 63.
        _present |= std::uint64_t{1} << rawID;
    }
    return slot.get();
}

// A missing button fails every state, RELEASED included: raw id 70 is neither pressed nor
// released.
bool FlxGamepad::checkStatusRaw(int rawID, std::int32_t state) const {
    const FlxGamepadButton* b = buttonAt(rawID);
    return b && b->hasState(state);
}

bool FlxGamepad::checkButtonArrayStateRaw(std::span<const int> rawIDs, std::int32_t state) const {
    for (int raw : rawIDs)
        if (checkStatusRaw(raw, state)) return true;
    return false;
}

int FlxGamepad::firstPressedRawID() const {
    for (const FlxGamepadButton* b : existingButtons())
        if (b->hasState(S::RELEASED)) return b->ID;
    return -1;
}

// Lowest raw id wins: if 3 and 7 go down in the same frame, the answer is 3.
int FlxGamepad::firstJustPressedRawID() const {
    for (const FlxGamepadButton* b : existingButtons())
        if (b->hasState(S::JUST_PRESSED)) return b->ID;
    return -1;
}

int FlxGamepad::firstJustReleasedRawID() const {
    for (const FlxGamepadButton* b : existingButtons())
        if (b->hasState(S::JUST_RELEASED)) return b->ID;
    return -1;
}

// Covers every made button, so an axis beyond the dead zone and an emulated stick direction count
// as well as real buttons.
bool FlxGamepad::anyButton(std::int32_t state) const {
    for (const FlxGamepadButton* b : existingButtons())
        if (b->hasState(state)) return true;
    return false;
}

bool FlxGamepad::anyInput() const {
    if (anyButton(S::PRESSED)) return true;
    if (!connected) return false;
    for (double v : axis)
        if (v != 0) return true;  // NaN included
    return false;
}

// ---- axes and sticks ----------------------------------------------------------

double FlxGamepad::getAxisValue(int rawAxis) const {
    if (rawAxis < 0 || !connected || !_device || !_device->enabled) return 0;
    if (rawAxis >= _device->numControls()) return 0;
    const double v = _device->controlValue(rawAxis);
    // Only stick axes are flipped; a trigger, for instance, comes back as the device reports it.
    return isAxisForAnalogStick(rawAxis) ? applyAxisFlip(v, rawAxis) : v;
}

double FlxGamepad::applyAxisFlip(double value, int rawAxis) const {
    return mapping->isAxisFlipped(rawAxis) ? -value : value;
}

bool FlxGamepad::isAxisForAnalogStick(int rawAxis) const { return getAnalogStickByAxis(rawAxis) != nullptr; }

// The left stick is asked first and would win a shared axis. Either stick may be null when the
// model lacks it.
const FlxGamepadAnalogStick* FlxGamepad::getAnalogStickByAxis(int rawAxis) const {
    if (mapping->leftStick && mapping->leftStick->hasAxis(rawAxis)) return mapping->leftStick;
    if (mapping->rightStick && mapping->rightStick->hasAxis(rawAxis)) return mapping->rightStick;
    return nullptr;
}

double FlxGamepad::getAxis(int logicalID) const {
    const double v = getAxisValue(mapping->getRawID(logicalID));
    // The comparison is strict and ignores sign: with a dead zone of 0.15, 0.15 gives 0 and -0.4
    // gives -0.4. NaN fails the test and gives 0.
    return std::abs(v) > get_deadZone() ? v : 0;
}

double FlxGamepad::getXAxis(int logicalID) const { return getAnalogXAxisValue(mapping->getAnalogStick(logicalID)); }

double FlxGamepad::getYAxis(int logicalID) const { return getAnalogYAxisValue(mapping->getAnalogStick(logicalID)); }

FlxPoint* FlxGamepad::getAnalogAxes(int logicalID) const { return FlxPoint::get(getXAxis(logicalID), getYAxis(logicalID)); }

double FlxGamepad::getAnalogXAxisValue(const FlxGamepadAnalogStick* stick) const {
    if (!stick) return 0;
    // The circular test needs both axes and so gets the whole stick; the independent test needs
    // just the one axis.
    return deadZoneMode == FlxGamepadDeadZoneMode::CIRCULAR ? getAnalogAxisValueCircular(stick, stick->x)
                                                            : getAnalogAxisValueIndependent(stick->x);
}

double FlxGamepad::getAnalogYAxisValue(const FlxGamepadAnalogStick* stick) const {
    if (!stick) return 0;
    return deadZoneMode == FlxGamepadDeadZoneMode::CIRCULAR ? getAnalogAxisValueCircular(stick, stick->y)
                                                            : getAnalogAxisValueIndependent(stick->y);
}

double FlxGamepad::getAnalogAxisValueIndependent(int rawAxis) const {
    const double v = getAxisValue(rawAxis);
    return std::abs(v) > get_deadZone() ? v : 0;
}

double FlxGamepad::getAnalogAxisValueCircular(const FlxGamepadAnalogStick* stick, int rawAxis) const {
    if (!stick) return 0;
    const double x = getAxisValue(stick->x);
    const double y = getAxisValue(stick->y);
    // The pooled point the deflection could be measured with would be
    // borrowed and returned at once; the length needs no object.
    const double length = std::sqrt(x * x + y * y);
    // With a dead zone of 0.15, a stick at (0.12, 0.12) has length of about 0.17, so each axis
    // returns 0.12, where the independent mode would return 0 for both.
    return length > get_deadZone() ? getAxisValue(rawAxis) : 0;
}

void FlxGamepad::handleAxisMove(int rawAxis, double value, double oldValue) {
    // Both values are flipped alike, so that the crossing test compares them in the same sense.
    // Callers must pass unflipped values or the flip is undone.
    value = applyAxisFlip(value, rawAxis);
    oldValue = applyAxisFlip(oldValue, rawAxis);
    const FlxGamepadAnalogStick* stick = getAnalogStickByAxis(rawAxis);
    if (!stick || stick->mode == FlxAnalogToDigitalMode::ONLY_ANALOG) return;
    handleAxisMoveSub(stick, rawAxis, value, oldValue, 1.0);
    handleAxisMoveSub(stick, rawAxis, value, oldValue, -1.0);
}

void FlxGamepad::handleAxisMoveSub(const FlxGamepadAnalogStick* stick, int rawAxis, double value, double oldValue,
                                   double sign) {
    if (!stick) return;
    // Stays -1 when the axis is not the stick's; getButton answers null for it, as for a direction
    // the stick leaves unset, and nothing happens.
    int direction = -1;
    if (rawAxis == stick->x)
        direction = sign < 0 ? stick->rawLeft : stick->rawRight;
    else if (rawAxis == stick->y)
        direction = sign < 0 ? stick->rawUp : stick->rawDown;
    const double t = stick->digitalThreshold;
    // Multiplying by the sign lets one test against a positive threshold serve both directions.
    const double a = sign * value;
    const double o = sign * oldValue;
    // Acts only on a crossing. With threshold 0.5, a jump from 0.7 to -0.7 on x releases right in
    // the positive pass and presses left in the negative one; a move from 0.7 to 0.9 changes
    // nothing.
    if (a > t && o <= t) {
        if (FlxGamepadButton* b = getButton(direction)) b->press();
    } else if (a <= t && o > t) {
        if (FlxGamepadButton* b = getButton(direction)) b->release();
    }
}

// ---- frame and lifetime -----------------------------------------------------

void FlxGamepad::update() {
    if (!_device || !connected) return;
    // Controls past the first 64 get no button, though getAxisValue can still read them.
    const int n = std::min(_device->numControls(), kMaxButtons);
    const double d = get_deadZone();
    for (int i = 0; i < n; ++i) {
        const double v = _device->controlValue(i);
        // Cannot be null here: i is below kMaxButtons and the pad is connected.
        FlxGamepadButton* b = getButton(i);
        // Must come before the new value is stored, since b->value still holds the previous
        // frame's reading. A fresh button holds 0, so a stick first seen at 0.9 presses its
        // direction at once.
        if (isAxisForAnalogStick(i)) handleAxisMove(i, v, b->value);
        b->value = v;
        const double m = std::abs(v);
        // Equal (or NaN): neither, the button only rolls its state.
        if (d > m)
            b->release();
        else if (m > d)
            b->press();
    }
    // Rolled after the loop so that emulated directions, whose ids may lie past the device's
    // controls, are included.
    for (FlxGamepadButton* b : existingButtons()) b->update();
}

void FlxGamepad::reset() {
    // The button objects stay, so pointers to them remain valid, and so does their last value.
    for (FlxGamepadButton* b : existingButtons()) b->reset();
    axis.fill(0);
}

void FlxGamepad::destroy() {
    connected = false;
    for (Ref<FlxGamepadButton>& b : _buttons) b = nullptr;
    // Cleared with the slots, or existingButtons would hand out null pointers. The mapping is kept
    // because logical queries still go through it.
    _present = 0;
    axis.fill(0);
    manager = nullptr;
}

}  // namespace flx
