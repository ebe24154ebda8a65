#pragma once
// The judgement, combo and digit sprites a hit shows, kept for reuse. A hit
// takes sprites from here, puts them on the screen and hands each one's fade
// tween back; when the fade ends the sprite leaves the screen's member list
// and waits for the next hit. The member list therefore stays as long as the
// most popups ever shown at once, however many notes a song has.
//
// Tween callbacks refer to a sprite by handle (slot and generation), never
// by pointer: a handle whose sprite has been given back and taken again by
// a later hit no longer resolves, so a late callback cannot touch the new
// popup. Giving a sprite back cancels its fade.
//
// A sprite is made with one image. When a hit needs an image none of whose
// sprites is free, a free sprite of another image of the same look takes the
// wanted image's graphic (already loaded by a sprite showing it) instead of
// a new sprite being made; an image's last sprite is never taken, so its
// graphic stays in the cache. Combo digits change from hit to hit, and a
// warm pool then serves every hit without allocating.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FlxTypedGroup.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/render/FlxCamera.h"
#include "engine/tweens/FlxTween.h"
#include "engine/util/Ref.h"

namespace game {

class PopupPool {
public:
    // The images a hit can show, in a fixed order: the four judgements,
    // "combo", then the digits 0 to 9.
    enum Image : std::uint8_t { kSick, kGood, kBad, kShit, kCombo, kNum0, kImageCount = kNum0 + 10 };
    using Handle = std::uint64_t;
    static constexpr Handle kNone = ~Handle{0};

    // Makes the sprite of a new slot; the pool loads nothing itself.
    using Maker = flx::Ref<flx::FlxSprite> (*)(void* context, Image image, bool pixel);

    PopupPool() = default;
    PopupPool(const PopupPool&) = delete;
    PopupPool& operator=(const PopupPool&) = delete;
    ~PopupPool() { clear(); }

    // A free sprite of that image and look, reset to its loaded state (unit
    // scale, hitbox of the frame, no motion, alpha 1); a new one from the
    // maker when none is free. The sprite is not on any screen yet.
    Handle acquire(Image image, bool pixel, Maker make, void* context) {
        constexpr std::size_t kNoSlot = ~std::size_t{0};
        std::size_t spare = kNoSlot;
        flx::FlxGraphic* loaded = nullptr;
        for (std::size_t i = 0; i < _slots.size(); ++i) {
            Slot& s = _slots[i];
            if (s.pixel != pixel) continue;
            if (s.image == image) {
                if (!s.inUse) return take(i);
                if (!loaded && s.sprite->graphic && s.sprite->graphic->bitmap) loaded = s.sprite->graphic.get();
            } else if (!s.inUse && spare == kNoSlot && _made[countIndex(s.image, pixel)] > 1) {
                spare = i;
            }
        }
        if (loaded && spare != kNoSlot) {
            Slot& s = _slots[spare];
            --_made[countIndex(s.image, pixel)];
            ++_made[countIndex(image, pixel)];
            s.image = image;
            s.sprite->set_frames(loaded->get_imageFrame());
            return take(spare);
        }
        ++_made[countIndex(image, pixel)];
        Slot s;
        s.sprite = make(context, image, pixel);
        s.image = image;
        s.pixel = pixel;
        s.inUse = true;
        _slots.push_back(std::move(s));
        ++_inUse;
        return pack(_slots.size() - 1, _slots.back().generation);
    }

    // The sprite behind a handle, or null when the handle is stale.
    flx::FlxSprite* get(Handle h) const {
        const Slot* s = find(h);
        return s ? s->sprite.get() : nullptr;
    }

    // The fade tween of the sprite, cancelled when the sprite is given back.
    void setFade(Handle h, flx::Ref<flx::FlxTween> fade) {
        if (Slot* s = find(h)) s->fade = std::move(fade);
    }
    // Another handle whose sprite goes back with this one (the judgement
    // sprite rides on the combo sprite's fade).
    void setPartner(Handle h, Handle partner) {
        if (Slot* s = find(h)) s->partner = partner;
    }
    Handle partner(Handle h) const {
        const Slot* s = find(h);
        return s ? s->partner : kNone;
    }

    // Takes the sprite off the screen (when given) and frees its slot. A
    // stale handle is ignored, so a second release does nothing.
    void release(Handle h, flx::FlxGroupBase* screen) {
        Slot* s = find(h);
        if (!s) return;
        s->inUse = false;
        ++s->generation;
        s->partner = kNone;
        --_inUse;
        if (s->fade) {
            flx::Ref<flx::FlxTween> fade = std::move(s->fade);
            if (!fade->finished) fade->cancel();
        }
        if (screen && !screen->membersAbsent()) screen->removeBasic(s->sprite.get(), false);
    }

    // Cancels every fade and forgets every sprite.
    void clear() {
        for (Slot& s : _slots) {
            if (s.fade && !s.fade->finished) s.fade->cancel();
            s.fade = nullptr;
        }
        _slots.clear();
        _made.fill(0);
        _inUse = 0;
    }

    // Sprites made so far, and those shown now.
    std::size_t size() const { return _slots.size(); }
    std::size_t inUse() const { return _inUse; }

    // The cameras every popup draws to; rebuilt when the camera changes.
    flx::FlxCameraList* cameras(const flx::Ref<flx::FlxCamera>& camera) {
        if (!camera) return nullptr;
        if (!_cameras || _cameras->items.size() != 1 || _cameras->items[0] != camera) {
            _cameras = flx::make<flx::FlxCameraList>();
            _cameras->items.push_back(camera);
        }
        return _cameras.get();
    }

private:
    struct Slot {
        flx::Ref<flx::FlxSprite> sprite;
        flx::Ref<flx::FlxTween> fade;
        Handle partner = kNone;
        std::uint32_t generation = 0;
        Image image = kSick;
        bool pixel = false;
        bool inUse = false;
    };

    Handle take(std::size_t i) {
        Slot& s = _slots[i];
        s.inUse = true;
        ++s.generation;
        reset(*s.sprite);
        ++_inUse;
        return pack(i, s.generation);
    }
    static std::size_t countIndex(Image image, bool pixel) {
        return static_cast<std::size_t>(image) * 2 + (pixel ? 1 : 0);
    }

    static Handle pack(std::size_t index, std::uint32_t generation) {
        return (static_cast<Handle>(generation) << 32) | static_cast<Handle>(index);
    }
    const Slot* find(Handle h) const {
        const std::size_t index = static_cast<std::size_t>(h & 0xFFFFFFFFu);
        if (h == kNone || index >= _slots.size()) return nullptr;
        const Slot& s = _slots[index];
        return s.inUse && s.generation == static_cast<std::uint32_t>(h >> 32) ? &s : nullptr;
    }
    Slot* find(Handle h) { return const_cast<Slot*>(static_cast<const PopupPool*>(this)->find(h)); }

    static void reset(flx::FlxSprite& sprite) {
        sprite.scale->set(1, 1);
        sprite.updateHitbox();
        sprite.velocity->set(0, 0);
        sprite.acceleration->set(0, 0);
        sprite.antialiasing = false;
        sprite.set_alpha(1);
    }

    std::vector<Slot> _slots;
    // Sprites per image and look.
    std::array<std::uint32_t, kImageCount * 2> _made{};
    std::size_t _inUse = 0;
    flx::Ref<flx::FlxCameraList> _cameras;
};

}  // namespace game
