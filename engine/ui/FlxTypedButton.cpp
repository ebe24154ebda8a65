/*
 * Turns pointer state into a three-value status during each visible update, and the status into a
 * frame, a label opacity and four events. The overlap checks pass pointers to checkInput, which
 * moves the status through updateStatus; updateButton then settles releases and departures from
 * what they report. The handlers share `_status`, `currentInput` and `input`, and change them
 * before they fire an event, because the callback behind it may destroy the button. A mouse
 * release can also arrive between updates through the stage listener, and whichever path sees it
 * first resets the state so that the other finds nothing to do.
 */
#include "engine/ui/FlxTypedButton.h"

#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxImageFrame.h"
#include "engine/graphics/FlxTileFrames.h"
#include "engine/graphics/atlas/FlxAtlas.h"
#include "engine/graphics/atlas/FlxNode.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/input/FlxPointer.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/input/mouse/FlxMouseButton.h"
#include "engine/input/touch/FlxTouch.h"
#include "engine/input/touch/FlxTouchManager.h"
#include "engine/render/FlxCamera.h"
#include "engine/util/FlxDestroyUtil.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

namespace flx {

FlxTypedButtonBase::FlxTypedButtonBase(double X, double Y, Callback onClick, DefaultGraphic graphic)
    : FlxSprite(X, Y), _hook(std::make_shared<Hook>()) {
    _hook->button = this;
    // Entries follow the status values NORMAL, HIGHLIGHT, PRESSED; the last one places the label a
    // pixel lower.
    labelOffsets = {FlxPoint::get(0, 0), FlxPoint::get(0, 0), FlxPoint::get(0, 1)};
    if (graphic == DefaultGraphic::Load) loadDefaultGraphic();
    onUp = make<FlxButtonEvent>(std::move(onClick));
    onDown = make<FlxButtonEvent>();
    onOver = make<FlxButtonEvent>();
    onOut = make<FlxButtonEvent>();
    set_status(NORMAL);
    // Fixed on the screen whatever the camera scroll.
    if (scrollFactor) scrollFactor->set(0, 0);
    listen();
    input = make<FlxInput>(0);
}

// After destroy() the offsets are empty and `_stage` is null, so no pooled point is put back twice
// and no listener is removed twice.
FlxTypedButtonBase::~FlxTypedButtonBase() {
    _hook->button = nullptr;
    unlisten();
    for (FlxPoint*& p : labelOffsets) p = FlxDestroyUtil::put(p);
}

void FlxTypedButtonBase::listen() {
    _stage = platform::Stage::current();
    if (!_stage) return;
    // The lambda holds the hook, not `this`: the closure can outlive the button, and once `button`
    // is null a late event does nothing.
    std::shared_ptr<Hook> hook = _hook;
    _upListener = _stage->addEventListener(platform::MouseEvent::MOUSE_UP, [hook](platform::Event& e) {
        if (FlxTypedButtonBase* b = hook->button) b->onUpEventListener(e);
    });
}

void FlxTypedButtonBase::unlisten() {
    // The stage pointer is raw, so isLive is asked before it is followed.
    if (_stage && _upListener > 0 && platform::Stage::isLive(_stage))
        _stage->removeEventListener(platform::MouseEvent::MOUSE_UP, _upListener);
    _upListener = 0;
    _stage = nullptr;
}

void FlxTypedButtonBase::loadDefaultGraphic() {
    loadGraphic(DEFAULT_GRAPHIC, true, DEFAULT_FRAME_WIDTH, DEFAULT_FRAME_HEIGHT);
}

// Runs for a loaded image and for frames set by stampOnAtlas alike, so the status animations are
// defined on whatever frames the sprite has now.
void FlxTypedButtonBase::graphicLoaded() {
    FlxSprite::graphicLoaded();
    setupAnimation("normal", NORMAL);
    setupAnimation("highlight", HIGHLIGHT);
    setupAnimation("pressed", PRESSED);
}

bool FlxTypedButtonBase::stampOnAtlas(FlxAtlas* atlas) {
    if (!atlas || !graphic || !graphic->bitmap) return false;
    Ref<FlxNode> node = atlas->addNode(graphic->bitmap, graphic->key);
    if (!node) return false;
    // The state tiles are cut again at their own size; frames that are not
    // tiles (a hand-set collection) are cut at the current frame's size.
    const auto* tiles = dynamic_cast<const FlxTileFrames*>(frames.get());
    FlxPoint* size = tiles && tiles->tileSize ? FlxPoint::get(tiles->tileSize->x, tiles->tileSize->y)
                                              : FlxPoint::get(frameWidth, frameHeight);
    // Setting the frames runs graphicLoaded, which defines the status
    // animations again on the new tiles.
    set_frames(node->getTileFrames(size));
    size->put();

    if (!_spriteLabel) return true;
    // A text label renders its text before packing it.
    if (auto* text = dynamic_cast<FlxText*>(_spriteLabel.get())) return text->stampOnAtlas(atlas);
    FlxSprite* label = _spriteLabel.get();
    if (!label->graphic || !label->graphic->bitmap) return false;
    Ref<FlxNode> labelNode = atlas->addNode(label->graphic->bitmap, label->graphic->key);
    if (!labelNode) return false;
    label->set_frames(labelNode->getImageFrame());
    return true;
}

void FlxTypedButtonBase::setupAnimation(const std::string& name, int frameIndex) {
    if (!animation) return;
    // An index past the end falls back to the last frame: with two frames PRESSED (2) uses frame
    // 1, with one frame the three statuses share frame 0. With no frames the index becomes -1 and
    // no animation is added.
    if (frameIndex > numFrames - 1) frameIndex = numFrames - 1;
    if (frameIndex < 0) return;
    animation->add(name, std::vector<int>{frameIndex});
}

// ---- per-frame ---------------------------------------------------------------

void FlxTypedButtonBase::update(double elapsed) {
    FlxSprite::update(elapsed);
    if (visible) {
        updateButton();
        // `lastStatus` starts at -1, so the first visible update starts an animation. A status
        // changed while hidden waits here until the button is visible again.
        if (_status != lastStatus) {
            updateStatusAnimation();
            lastStatus = _status;
        }
    }
    // Placed after updateButton and outside the visibility test, so the press state also advances
    // for a hidden button.
    if (input) input->update();
}

void FlxTypedButtonBase::updateStatusAnimation() {
    if (!animation) return;
    if (_status >= 0 && static_cast<std::size_t>(_status) < statusAnimations.size())
        animation->play(std::string_view(statusAnimations[static_cast<std::size_t>(_status)]));
    else
        animation->play(std::nullopt);
}

void FlxTypedButtonBase::updateButton() {
    bool overlap = checkMouseOverlap();
    if (!overlap) overlap = checkTouchOverlap();
    // A click needs the pressing input released over the button. onUpHandler leaves the status
    // NORMAL, so the next test does not also treat that release as a departure; a release outside
    // goes to onOutHandler alone.
    if (currentInput && currentInput->get_justReleased() && overlap) onUpHandler();
    if (_status != NORMAL && (!overlap || (currentInput && currentInput->get_justReleased()))) onOutHandler();
}

bool FlxTypedButtonBase::checkMouseOverlap() {
    FlxMouse* mouse = FlxG::mouse;
    if (!mouse) return false;
    FlxCameraList* cams = get_cameras();
    if (!cams) return false;
    bool overlap = false;
    for (const Ref<FlxCamera>& camera : cams->items) {
        for (const int id : mouseButtons) {
            FlxMouseButton* button = FlxMouseButton::getByID(id);
            if (button && checkInput(mouse, button, &button->justPressedPosition, camera.get())) overlap = true;
        }
    }
    return overlap;
}

bool FlxTypedButtonBase::checkTouchOverlap() {
    FlxTouchManager* touches = FlxG::touches;
    if (!touches) return false;
    FlxCameraList* cams = get_cameras();
    if (!cams) return false;
    bool overlap = false;
    for (const Ref<FlxCamera>& camera : cams->items) {
        for (const Ref<FlxTouch>& touch : touches->list) {
            if (touch && checkInput(touch.get(), touch.get(), &touch->justPressedPosition, camera.get())) overlap = true;
        }
    }
    return overlap;
}

// More than a query: an overlap feeds the status through updateStatus, so an extra call can fire
// events.
bool FlxTypedButtonBase::checkInput(FlxPointer* pointer, IFlxInput* in, FlxPoint* justPressedPosition,
                                    FlxCamera* camera) {
    if (!pointer) return false;
    // With a limit of 10, a pressing input now 12 pixels from its press point stops being current
    // and counts as no overlap in this test. The infinity check skips the measuring when there is
    // no limit.
    if (maxInputMovement != std::numeric_limits<double>::infinity() && justPressedPosition) {
        FlxPoint* at = pointer->getScreenPosition(FlxG::camera, FlxPoint::weak());
        const double moved = justPressedPosition->distanceTo(at);
        if (moved > maxInputMovement && in == currentInput) {
            setCurrentInput(nullptr);
            return false;
        }
    }
    pointer->getWorldPosition(camera, _point);
    if (overlapsPoint(_point, true, camera)) {
        updateStatus(in);
        return true;
    }
    return false;
}

void FlxTypedButtonBase::updateStatus(IFlxInput* in) {
    // A fresh press acts from any status and becomes the current input. Hovering and swiping act
    // from NORMAL alone, which keeps onOver and onDown from firing again on each frame the pointer
    // stays. A swipe does not set the current input, so the mouse release that ends it comes
    // through the stage listener.
    if (in->get_justPressed()) {
        setCurrentInput(in);
        onDownHandler();
    } else if (_status == NORMAL) {
        if (allowSwiping && in->get_pressed())
            onDownHandler();
        else
            onOverHandler();
    }
}

// Changes the raw pointer and its pin together; assigning `currentInput` directly would leave the
// pin on the former input.
void FlxTypedButtonBase::setCurrentInput(IFlxInput* in) {
    currentInput = in;
    // Mouse buttons and touches are both counted objects.
    _currentInputPin = Ref<RefCounted>(dynamic_cast<RefCounted*>(in));
}

// ---- handlers ----------------------------------------------------------------

void FlxTypedButtonBase::onUpHandler() {
    set_status(NORMAL);
    if (input) input->release();
    setCurrentInput(nullptr);
    // The local reference keeps the event alive while it fires, since a callback that destroys the
    // button clears the member.
    if (Ref<FlxButtonEvent> e = onUp) e->fire();
}

void FlxTypedButtonBase::onDownHandler() {
    set_status(PRESSED);
    if (input) input->press();
    if (Ref<FlxButtonEvent> e = onDown) e->fire();
}

void FlxTypedButtonBase::onOverHandler() {
    // Without an enabled mouse, as with touch alone, there is no hover: the status stays NORMAL
    // and onOver does not fire.
    if (!FlxG::mouse || !FlxG::mouse->enabled) {
        set_status(NORMAL);
        return;
    }
    set_status(HIGHLIGHT);
    if (Ref<FlxButtonEvent> e = onOver) e->fire();
}

// Leaves `currentInput` set, so an input dragged off and back still completes a click when it is
// released over the button.
void FlxTypedButtonBase::onOutHandler() {
    set_status(NORMAL);
    if (input) input->release();
    if (Ref<FlxButtonEvent> e = onOut) e->fire();
}

void FlxTypedButtonBase::onUpEventListener(platform::Event&) {
    if (visible && exists && active && _status == PRESSED) {
        // The click may destroy the button; it stays valid memory until the
        // handler returns.
        Ref<FlxTypedButtonBase> pin(this);
        onUpHandler();
    }
}

// ---- status and label --------------------------------------------------------

int FlxTypedButtonBase::set_status(int value) {
    _status = value;
    updateLabelAlpha();
    return _status;
}

void FlxTypedButtonBase::updateLabelAlpha() {
    // A button at alpha 0.5 in the PRESSED status gives its label 0.5 * 0.5 = 0.25. A status
    // without an entry leaves the label's alpha as it is.
    if (_spriteLabel && _status >= 0 && static_cast<std::size_t>(_status) < labelAlphas.size())
        _spriteLabel->set_alpha(alpha * labelAlphas[static_cast<std::size_t>(_status)]);
}

void FlxTypedButtonBase::setSpriteLabel(const Ref<FlxSprite>& value) {
    _spriteLabel = value;
    if (_spriteLabel && _spriteLabel->scrollFactor && scrollFactor)
        _spriteLabel->scrollFactor->set(scrollFactor->x, scrollFactor->y);
    updateLabelPosition();
}

void FlxTypedButtonBase::updateLabelPosition() {
    if (!_spriteLabel) return;
    if (_status < 0 || static_cast<std::size_t>(_status) >= labelOffsets.size()) return;
    const FlxPoint* offset = labelOffsets[static_cast<std::size_t>(_status)];
    if (!offset) return;
    // With pixel-perfect placing, a button at (10.7, 5.2) and offset (0, 1) puts its label at (10,
    // 6), not between pixels.
    const double bx = pixelPerfectPosition ? std::floor(x) : x;
    const double by = pixelPerfectPosition ? std::floor(y) : y;
    _spriteLabel->set_x(bx + offset->x);
    _spriteLabel->set_y(by + offset->y);
}

double FlxTypedButtonBase::set_x(double value) {
    FlxSprite::set_x(value);
    updateLabelPosition();
    return x;
}

double FlxTypedButtonBase::set_y(double value) {
    FlxSprite::set_y(value);
    updateLabelPosition();
    return y;
}

double FlxTypedButtonBase::set_alpha(double value) {
    FlxSprite::set_alpha(value);
    updateLabelAlpha();
    return alpha;
}

void FlxTypedButtonBase::draw() {
    FlxSprite::draw();
    if (_spriteLabel && _spriteLabel->visible) {
        if (_spriteLabel->scrollFactor && scrollFactor)
            _spriteLabel->scrollFactor->set(scrollFactor->x, scrollFactor->y);
        // The label is drawn from here, after the button and on top of it, so it takes over the
        // button's cameras first.
        _spriteLabel->set_cameras(_cameras.get());
        _spriteLabel->draw();
    }
}

void FlxTypedButtonBase::destroy() {
    if (_spriteLabel) _spriteLabel->destroy();
    _spriteLabel = nullptr;
    onUp = FlxDestroyUtil::destroy(onUp);
    onDown = FlxDestroyUtil::destroy(onDown);
    onOver = FlxDestroyUtil::destroy(onOver);
    onOut = FlxDestroyUtil::destroy(onOut);
    for (FlxPoint*& p : labelOffsets) p = FlxDestroyUtil::put(p);
    labelOffsets.clear();
    labelAlphas.clear();
    setCurrentInput(nullptr);
    input = nullptr;
    // Cleared before the listener is removed, so a release already being dispatched no longer
    // reaches the button.
    _hook->button = nullptr;
    unlisten();
    FlxSprite::destroy();
}

}  // namespace flx
