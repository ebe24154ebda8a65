#pragma once
// Root of every engine object that lives in a group or a state: identity,
// the four life flags the owning group consults, the cameras it draws to and
// the lifecycle operations. Held by flx::Ref; destroy() releases resources,
// the memory goes with the last reference.
#include <string>

#include "engine/util/Ref.h"
#include "engine/util/Reflect.h"

namespace flx {

class FlxCamera;
class FlxCameraList;

class FlxBasic : public RefCounted, public IReflectable {
public:
    // Every construction of any kind takes the next value. Plain int: the
    // counter is main-thread only.
    static int idEnumerator;

    FlxBasic();
    ~FlxBasic() override;
    FlxBasic(const FlxBasic&) = delete;
    FlxBasic& operator=(const FlxBasic&) = delete;

    // The flags sit together right after the ID so the group's
    // exists/active and exists/visible tests touch one cache line.
    int ID = 0;
    bool active = true;
    bool visible = true;
    bool alive = true;
    bool exists = true;
    // 0 basic, 1 object, 2 group, 3 tilemap, 4 sprite group.
    int flxType = 0;

private:
    friend class FlxGroupBase;
    // Group slots holding this object, over all groups. At 0 the object is
    // in no group, so adding it needs no duplicate scan.
    int _groupSlots = 0;

public:

    virtual void destroy();
    virtual void kill();
    virtual void revive();
    virtual void update(double elapsed);
    virtual void draw();
    // Asks the cache for what an update or a draw of this object reads that
    // lives apart from it (a sprite's animation controller and frame); a
    // group calls it a few members ahead of the one it works on. Nothing
    // observable happens.
    enum class Pass : unsigned char { Update, Draw };
    virtual void prefetchParts(Pass) const {}

    virtual bool set_visible(bool value);
    virtual bool set_active(bool value);
    virtual bool set_exists(bool value);
    virtual bool set_alive(bool value);
    virtual FlxCamera* set_camera(FlxCamera* value);
    // The own list becomes the given list itself (shared, not copied); null
    // makes the object follow the default cameras again.
    virtual FlxCameraList* set_cameras(FlxCameraList* value);

    FlxCamera* get_camera() const;
    FlxCameraList* get_cameras() const;

    virtual std::string toString() const;

    // The four flags by name (written through their setters, so a derived
    // kind that passes a flag on sees a write by name too); ID and flxType
    // are read-only bookkeeping.
    static const PropertyTable& propertyTable();
    // The most-derived table, so an object held as FlxBasic* (a selection,
    // the current screen) answers its own class's names. Every table of the
    // chain casts from the FlxBasic address: the chain is single
    // inheritance, with FlxBasic at the start of each object; a class whose
    // table needs another address overrides reflectSelf as well.
    const PropertyTable& properties() const override { return propertyTable(); }
    void* reflectSelf() override { return static_cast<FlxBasic*>(this); }

protected:
    Ref<FlxCameraList> _cameras;
};

}  // namespace flx
