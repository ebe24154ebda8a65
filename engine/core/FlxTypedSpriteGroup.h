#pragma once
// A sprite that carries a group of sprites: it has no graphic of its own,
// updates and draws only its members, and passes whatever is set on it
// (position, angle, alpha, colour, flips, flags, cameras, clip rectangle,
// offset, origin, scale, scroll factor) on to every member, so the whole
// behaves like one composite sprite.
//
// Member positions stay world positions: a sprite that joins is moved by
// the group's position, one that leaves is moved back, and every later move
// of the group moves the members by the same amount. Width and height are
// the members' extent, recomputed at every reading; the `width`/`height`
// fields of the group itself stay 0.
//
// Every member change goes through the member's own setter, so a member
// that is itself a sprite group passes it on in turn. Passes walk the
// member list in place, re-reading its length at every step.
//
// The group's offset, origin, scale and scroll factor are callback points
// owned by the group (never pooled). The base constructors run before this
// class exists (C++ calls a base's own virtuals there), so the constructor
// replaces what FlxSprite made for itself: its animation controller is
// dropped and its pooled points go back to the pool.
//
// Main thread only.
#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <utility>

#include "engine/core/FlxTypedGroup.h"
#include "engine/core/IFlxSpriteGroup.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/math/FlxCallbackPoint.h"
#include "engine/render/FlxCamera.h"
#include "engine/util/FlxDestroyUtil.h"

namespace flx {

template <class T = FlxSprite>
class FlxTypedSpriteGroup : public FlxSprite, public IFlxSpriteGroup {
public:
    static_assert(std::is_base_of_v<FlxSprite, T>);

    explicit FlxTypedSpriteGroup(double x = 0, double y = 0, int maxSize = 0) : FlxSprite(x, y) {
        initVars();
        group = make<FlxTypedGroup<T>>(maxSize);
    }

    ~FlxTypedSpriteGroup() override {
        // The callback points die with this object, before the base
        // destructors, which must not hand them to the point pool.
        detachOwnPoints();
        _halfSize = FlxDestroyUtil::put(_halfSize);
    }

    // The member list that is updated and drawn. Empty only after destroy.
    Ref<FlxTypedGroup<T>> group;
    // When set, an alpha change assigns the new alpha to every member;
    // when clear, it scales the members' alphas.
    bool directAlpha = false;

    FlxGroupBase* innerGroup() const override { return group.get(); }

    std::vector<Ref<FlxBasic>>& get_members() const { return group->members; }
    int get_length() const { return group ? group->length : 0; }
    int get_maxSize() const { return group ? group->get_maxSize() : 0; }
    int set_maxSize(int value) { return group ? group->set_maxSize(value) : value; }
    // The member in slot i, or null.
    T* member(int index) const { return group ? group->member(index) : nullptr; }

    void initVars() override {
        flxType = 4;
        // What FlxSprite's own initialisation made and a sprite group has no
        // use for: the animation controller and the pooled points.
        if (animation) animation = FlxDestroyUtil::destroy(animation);
        replaceWithOwn(offset, _offset, &FlxTypedSpriteGroup::offsetCallback);
        replaceWithOwn(origin, _origin, &FlxTypedSpriteGroup::originCallback);
        replaceWithOwn(scale, _scale, &FlxTypedSpriteGroup::scaleCallback);
        replaceWithOwn(scrollFactor, _scrollFactor, &FlxTypedSpriteGroup::scrollFactorCallback);
        scale->set(1, 1);
        scrollFactor->set(1, 1);
        initMotionVars();
        pixelPerfectPosition = true;
    }

    void destroy() override {
        offset = FlxDestroyUtil::destroy(offset);
        origin = FlxDestroyUtil::destroy(origin);
        scale = FlxDestroyUtil::destroy(scale);
        scrollFactor = FlxDestroyUtil::destroy(scrollFactor);
        group = FlxDestroyUtil::destroy(group);
        FlxSprite::destroy();
    }

    // Membership. A null sprite is not added.
    virtual T* add(const Ref<T>& sprite) {
        if (!sprite) return nullptr;
        preAdd(sprite.get());
        return group->add(sprite);
    }
    T* insert(int position, const Ref<T>& sprite) {
        if (!sprite) return nullptr;
        preAdd(sprite.get());
        return group->insert(position, sprite);
    }
    // Moves the sprite back to its own coordinates and to the default
    // cameras; alpha, scroll factor and clip rectangle keep what add gave.
    virtual T* remove(T* sprite, bool splice = false) {
        if (!sprite) return nullptr;
        sprite->set_x(sprite->x - x);
        sprite->set_y(sprite->y - y);
        sprite->set_cameras(nullptr);
        return group->remove(sprite, splice);
    }
    // Passed on unchanged (no position, alpha or camera adjustment).
    template <class... A>
    Ref<T> recycle(A&&... args) {
        return group->recycle(std::forward<A>(args)...);
    }
    T* replace(T* oldObject, const Ref<T>& newObject) { return group->replace(oldObject, newObject); }
    template <class... A>
    auto getFirstAvailable(A&&... args) const {
        return group->getFirstAvailable(std::forward<A>(args)...);
    }
    int getFirstNull() const { return group->getFirstNull(); }
    T* getFirstExisting() const { return group->getFirstExisting(); }
    T* getFirstAlive() const { return group->getFirstAlive(); }
    T* getFirstDead() const { return group->getFirstDead(); }
    int countLiving() const { return group->countLiving(); }
    int countDead() const { return group->countDead(); }
    T* getRandom(int startIndex = 0, int endIndex = 0) const { return group->getRandom(startIndex, endIndex); }
    template <class... A>
    auto iterator(A&&... args) {
        return group->iterator(std::forward<A>(args)...);
    }
    template <class F>
    void forEach(F&& f, bool recurse = false) {
        group->forEach(std::forward<F>(f), recurse);
    }
    template <class F>
    void forEachAlive(F&& f, bool recurse = false) {
        group->forEachAlive(std::forward<F>(f), recurse);
    }
    template <class F>
    void forEachDead(F&& f, bool recurse = false) {
        group->forEachDead(std::forward<F>(f), recurse);
    }
    template <class F>
    void forEachExists(F&& f, bool recurse = false) {
        group->forEachExists(std::forward<F>(f), recurse);
    }
    template <class U, class F>
    void forEachOfType(FlxClassTag<U> objectClass, F&& f, bool recurse = false) {
        group->forEachOfType(objectClass, std::forward<F>(f), recurse);
    }
    void clear() { group->clear(); }
    // cmp(order, a, b); ascending is -1.
    template <class Cmp>
    void sort(Cmp&& cmp, int order = -1) {
        group->sort(std::forward<Cmp>(cmp), order);
    }

    // Life cycle and frame operations.
    // A destroyed group (no member list) is inert.
    void update(double elapsed) override {
        if (!group) return;
        group->update(elapsed);
        // Through set_x/set_y, so the members move along.
        if (moves) updateMotion(elapsed);
    }
    void draw() override {
        if (group) group->draw();
    }
    void kill() override {
        FlxBasic::kill();
        if (group) group->kill();
    }
    void revive() override {
        FlxBasic::revive();
        if (group) group->revive();
    }
    // Moves only the members that exist.
    void setPosition(double newX = 0, double newY = 0) override {
        const double dx = newX - x;
        const double dy = newY - y;
        if (group) {
            for (std::size_t i = 0; i < group->members.size(); ++i) {
                T* s = group->member(static_cast<int>(i));
                if (!s || !s->exists) continue;
                xTransform(s, dx);
                yTransform(s, dy);
            }
        }
        _skipTransformChildren = true;
        set_x(newX);
        set_y(newY);
        _skipTransformChildren = false;
    }
    void reset(double newX, double newY) override {
        revive();
        setPosition(newX, newY);
        if (!group) return;
        for (std::size_t i = 0; i < group->members.size(); ++i) {
            if (T* s = group->member(static_cast<int>(i))) s->reset(newX, newY);
        }
    }
    bool isOnScreen(FlxCamera* camera = nullptr) override {
        if (!group) return false;
        for (std::size_t i = 0; i < group->members.size(); ++i) {
            T* s = group->member(static_cast<int>(i));
            if (s && s->exists && s->visible && s->isOnScreen(camera)) return true;
        }
        return false;
    }
    // Consumes a weak point once, after every member has been asked (a
    // member consumes what it is given, so each gets a copy of its own).
    bool overlapsPoint(FlxPoint* point, bool inScreenSpace = false, FlxCamera* camera = nullptr) override {
        bool result = false;
        for (std::size_t i = 0; group && i < group->members.size() && !result; ++i) {
            T* s = group->member(static_cast<int>(i));
            if (!s || !s->exists || !s->visible) continue;
            FlxPoint* copy = FlxPoint::get(point->x, point->y);
            result = s->overlapsPoint(copy, inScreenSpace, camera);
            copy->put();
        }
        point->putWeak();
        return result;
    }
    // A new group of this very class with the clone of every member.
    Ref<FlxSprite> clone() override {
        auto copy = make<FlxTypedSpriteGroup<T>>(x, y, get_maxSize());
        for (std::size_t i = 0; group && i < group->members.size(); ++i) {
            T* s = group->member(static_cast<int>(i));
            if (!s) continue;
            Ref<FlxSprite> c = s->clone();
            if (T* typed = dynamic_cast<T*>(c.get())) copy->add(Ref<T>(typed));
        }
        return copy;
    }

    // A sprite group has no graphic: loading does nothing and returns it.
    FlxSprite* loadGraphicFromSprite(FlxSprite*) override { return this; }
    FlxSprite* loadGraphic(const FlxGraphicAsset&, bool = false, int = 0, int = 0, bool = false,
                           const Key& = std::nullopt) override {
        return this;
    }
    FlxSprite* makeGraphic(int, int, std::uint32_t = 0xFFFFFFFF, bool = false, const Key& = std::nullopt) override {
        return this;
    }
    platform::BitmapData* get_pixels() const override { return nullptr; }
    platform::BitmapData* set_pixels(const Ref<platform::BitmapData>& pixels) override { return pixels.get(); }
    FlxFrame* set_frame(FlxFrame* value) override { return value; }
    FlxFramesCollection* set_frames(const Ref<FlxFramesCollection>& value) override { return value.get(); }
    void resetHelpers() override {}
    void updateColorTransform() override {}
    void calcFrame(bool = false) override {}

    // Size: the members' extent (members that do not exist count too).
    double get_width() const override { return extent(&FlxObject::x, &FlxObject::get_width); }
    double get_height() const override { return extent(&FlxObject::y, &FlxObject::get_height); }
    double set_width(double value) override { return value; }
    double set_height(double value) override { return value; }

    // Setters that pass the change on to the members.
    double set_x(double value) override {
        if (!_skipTransformChildren && exists && x != value) transformChildren(&FlxTypedSpriteGroup::xTransform, value - x);
        return x = value;
    }
    double set_y(double value) override {
        if (!_skipTransformChildren && exists && y != value) transformChildren(&FlxTypedSpriteGroup::yTransform, value - y);
        return y = value;
    }
    double set_angle(double value) override {
        if (exists && angle != value) transformChildren(&FlxTypedSpriteGroup::angleTransform, value - angle);
        return angle = value;
    }
    // Clamped to 0..1. Members' alphas are scaled by new / old, except when
    // directAlpha is set or the old alpha is 0: then they are assigned.
    double set_alpha(double value) override {
        value = std::clamp(value, 0.0, 1.0);
        if (exists && alpha != value) {
            const double factor = alpha > 0 ? value / alpha : 0;
            if (!directAlpha && alpha != 0)
                transformChildren(&FlxTypedSpriteGroup::alphaTransform, factor);
            else
                transformChildren(&FlxTypedSpriteGroup::directAlphaTransform, value);
        }
        return alpha = value;
    }
    int set_facing(int value) override {
        if (exists && facing != value) transformChildren(&FlxTypedSpriteGroup::facingTransform, value);
        return facing = value;
    }
    bool set_flipX(bool value) override {
        if (exists && flipX != value) transformChildren(&FlxTypedSpriteGroup::flipXTransform, value);
        return flipX = value;
    }
    bool set_flipY(bool value) override {
        if (exists && flipY != value) transformChildren(&FlxTypedSpriteGroup::flipYTransform, value);
        return flipY = value;
    }
    bool set_moves(bool value) override {
        if (exists && moves != value) transformChildren(&FlxTypedSpriteGroup::movesTransform, value);
        return moves = value;
    }
    bool set_immovable(bool value) override {
        if (exists && immovable != value) transformChildren(&FlxTypedSpriteGroup::immovableTransform, value);
        return immovable = value;
    }
    bool set_solid(bool value) override {
        if (exists && get_solid() != value) transformChildren(&FlxTypedSpriteGroup::solidTransform, value);
        return FlxSprite::set_solid(value);
    }
    bool set_pixelPerfectRender(bool value) override {
        if (exists && pixelPerfectRender != value)
            transformChildren(&FlxTypedSpriteGroup::pixelPerfectTransform, value);
        return FlxSprite::set_pixelPerfectRender(value);
    }
    // The group keeps the value only; it has no colour transform of its own.
    FlxColor set_color(FlxColor value) override {
        if (exists && color != value) transformChildren(&FlxTypedSpriteGroup::gColorTransform, value);
        return color = value;
    }
    Blend set_blend(Blend value) override {
        if (exists && blend != value) transformChildren(&FlxTypedSpriteGroup::blendTransform, value);
        return blend = value;
    }
    bool set_visible(bool value) override {
        if (exists && visible != value) transformChildren(&FlxTypedSpriteGroup::visibleTransform, value);
        return FlxSprite::set_visible(value);
    }
    bool set_active(bool value) override {
        if (exists && active != value) transformChildren(&FlxTypedSpriteGroup::activeTransform, value);
        return active = value;
    }
    bool set_exists(bool value) override {
        if (exists != value) transformChildren(&FlxTypedSpriteGroup::existsTransform, value);
        return exists = value;
    }
    bool set_alive(bool value) override {
        if (alive != value) transformChildren(&FlxTypedSpriteGroup::aliveTransform, value);
        return alive = value;
    }
    FlxCamera* set_camera(FlxCamera* value) override {
        if (get_camera() != value) transformChildren(&FlxTypedSpriteGroup::cameraTransform, value);
        return FlxSprite::set_camera(value);
    }
    FlxCameraList* set_cameras(FlxCameraList* value) override {
        if (get_cameras() != value) transformChildren(&FlxTypedSpriteGroup::camerasTransform, value);
        return FlxSprite::set_cameras(value);
    }
    // Each member gets a rectangle of its own (from the rectangle pool),
    // shifted by its place in the group.
    FlxRect* set_clipRect(FlxRect* rect) override {
        if (exists) transformChildren(&FlxTypedSpriteGroup::clipRectTransform, rect);
        return FlxSprite::set_clipRect(rect);
    }

protected:
    // While set, x and y writes are not passed on.
    bool _skipTransformChildren = false;

    // What a sprite gets when it joins.
    void preAdd(T* sprite) {
        sprite->set_x(sprite->x + x);
        sprite->set_y(sprite->y + y);
        sprite->set_alpha(sprite->alpha * alpha);
        sprite->scrollFactor->copyFrom(scrollFactor);
        // The own list as stored: absent means the default cameras.
        sprite->set_cameras(_cameras.get());
        if (clipRect) clipRectTransform(sprite, clipRect);
    }

    template <class V>
    void transformChildren(void (FlxTypedSpriteGroup::*fn)(T*, V), V value) {
        if (!group) return;
        for (std::size_t i = 0; i < group->members.size(); ++i) {
            if (T* s = group->member(static_cast<int>(i))) (this->*fn)(s, value);
        }
    }

    void xTransform(T* s, double dx) { s->set_x(s->x + dx); }
    void yTransform(T* s, double dy) { s->set_y(s->y + dy); }
    void angleTransform(T* s, double d) { s->set_angle(s->angle + d); }
    void alphaTransform(T* s, double factor) {
        if (s->alpha != 0 || factor == 0)
            s->set_alpha(s->alpha * factor);
        else
            s->set_alpha(1 / factor);
    }
    void directAlphaTransform(T* s, double value) { s->set_alpha(value); }
    void facingTransform(T* s, int value) { s->set_facing(value); }
    void flipXTransform(T* s, bool value) { s->set_flipX(value); }
    void flipYTransform(T* s, bool value) { s->set_flipY(value); }
    void movesTransform(T* s, bool value) { s->set_moves(value); }
    void immovableTransform(T* s, bool value) { s->set_immovable(value); }
    void solidTransform(T* s, bool value) { s->set_solid(value); }
    void pixelPerfectTransform(T* s, bool value) { s->set_pixelPerfectRender(value); }
    void gColorTransform(T* s, FlxColor value) { s->set_color(value); }
    void blendTransform(T* s, Blend value) { s->set_blend(value); }
    void visibleTransform(T* s, bool value) { s->set_visible(value); }
    void activeTransform(T* s, bool value) { s->set_active(value); }
    void existsTransform(T* s, bool value) { s->set_exists(value); }
    void aliveTransform(T* s, bool value) { s->set_alive(value); }
    void cameraTransform(T* s, FlxCamera* value) { s->set_camera(value); }
    void camerasTransform(T* s, FlxCameraList* value) { s->set_cameras(value); }
    void clipRectTransform(T* s, FlxRect* rect) {
        if (!rect)
            s->set_clipRect(nullptr);
        else {
            // The member's copy is its own: it goes back to the pool when
            // the next rectangle replaces it, or with the member.
            s->set_clipRect(FlxRect::get(rect->x - s->x + x, rect->y - s->y + y, rect->width, rect->height));
            s->adoptClipRect();
        }
    }
    void offsetTransform(T* s, FlxPoint* p) { s->offset->copyFrom(p); }
    void originTransform(T* s, FlxPoint* p) { s->origin->copyFrom(p); }
    void scaleTransform(T* s, FlxPoint* p) { s->scale->copyFrom(p); }
    void scrollFactorTransform(T* s, FlxPoint* p) { s->scrollFactor->copyFrom(p); }

    void offsetCallback(FlxPoint* p) { transformChildren(&FlxTypedSpriteGroup::offsetTransform, p); }
    void originCallback(FlxPoint* p) { transformChildren(&FlxTypedSpriteGroup::originTransform, p); }
    void scaleCallback(FlxPoint* p) { transformChildren(&FlxTypedSpriteGroup::scaleTransform, p); }
    void scrollFactorCallback(FlxPoint* p) { transformChildren(&FlxTypedSpriteGroup::scrollFactorTransform, p); }

private:
    std::unique_ptr<FlxCallbackPoint> _offset;
    std::unique_ptr<FlxCallbackPoint> _origin;
    std::unique_ptr<FlxCallbackPoint> _scale;
    std::unique_ptr<FlxCallbackPoint> _scrollFactor;

    void replaceWithOwn(FlxPoint*& field, std::unique_ptr<FlxCallbackPoint>& own,
                        void (FlxTypedSpriteGroup::*callback)(FlxPoint*)) {
        if (own && field == own.get()) return;
        FlxDestroyUtil::put(field);
        own = std::make_unique<FlxCallbackPoint>([this, callback](FlxPoint* p) { (this->*callback)(p); });
        field = own.get();
    }
    void detachOwnPoints() {
        if (offset == _offset.get()) offset = nullptr;
        if (origin == _origin.get()) origin = nullptr;
        if (scale == _scale.get()) scale = nullptr;
        if (scrollFactor == _scrollFactor.get()) scrollFactor = nullptr;
    }

    // Largest position + size minus the smallest position over the members;
    // 0 when every slot is empty (not the -infinity of an empty range).
    double extent(double FlxObject::*pos, double (FlxObject::*size)() const) const {
        if (!group || group->length == 0) return 0;
        double lo = std::numeric_limits<double>::infinity();
        double hi = -std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < group->members.size(); ++i) {
            const T* s = group->member(static_cast<int>(i));
            if (!s) continue;
            const double p = s->*pos;
            lo = std::min(lo, p);
            hi = std::max(hi, p + (s->*size)());
        }
        return lo <= hi ? hi - lo : 0;
    }
};

}  // namespace flx
