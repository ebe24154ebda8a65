#pragma once
// By-name access to display-list objects (the splash fades its logo and title
// with field tweens). The platform layer knows nothing of the engine's
// reflection, so the engine keeps their table.
#include "engine/util/Reflect.h"
#include "platform/display/DisplayObject.h"

namespace flx {

// "alpha" of any platform::DisplayObject.
const PropertyTable& displayObjectProperties();

// A reflected reference that keeps the object alive while held (a tween's).
inline ObjectRef displayObjectRef(platform::DisplayObject* object) {
    return object ? ObjectRef(&displayObjectProperties(), object, object) : ObjectRef();
}

}  // namespace flx
