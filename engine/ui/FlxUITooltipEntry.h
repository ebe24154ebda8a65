#pragma once
// One tooltip registration: the hover target (a toolkit button), the object
// the tooltip belongs to (null for a registered button), the time the
// pointer has been over the button, and what to show.
//
// The entry holds its object and button by reference, so a widget that is
// destroyed while registered stays valid (inert) memory for the manager.
#include "engine/core/FlxObject.h"
#include "engine/ui/TooltipData.h"
#include "engine/ui/interfaces/IFlxUIButton.h"
#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxUITooltipEntry : public RefCounted, public IFlxDestroyable {
public:
    // `button` must be an FlxObject that implements IFlxUIButton. With data,
    // a missing delay becomes -1 and a missing `moving` false.
    FlxUITooltipEntry(FlxObject* button, const Ref<TooltipData>& data, FlxObject* object);

    Ref<FlxObject> obj;
    // The hover target as an object (position, size, visibility) and as a
    // button (pointer flags); both point at the same widget.
    Ref<FlxObject> btnObject;
    IFlxUIButton* btn = nullptr;
    double count = 0;
    Ref<TooltipData> data;
    bool enabled = true;
    bool sticky = false;

    void destroy() override;
};

}  // namespace flx
