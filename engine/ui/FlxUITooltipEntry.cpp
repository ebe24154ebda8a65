/*
 * Ties a hover target to its tooltip data, completes that data and releases everything on destroy.
 */
#include "engine/ui/FlxUITooltipEntry.h"

namespace flx {

FlxUITooltipEntry::FlxUITooltipEntry(FlxObject* button, const Ref<TooltipData>& data_, FlxObject* object)
    : obj(object), btnObject(button), btn(dynamic_cast<IFlxUIButton*>(button)), data(data_) {
    if (data) {
        // Written into the shared record itself, so its other holders see the defaults too.
        if (!data->delay) data->delay = -1.0;
        if (data->moving.isNull()) data->moving = false;
    }
}

void FlxUITooltipEntry::destroy() {
    obj = nullptr;
    btnObject = nullptr;
    btn = nullptr;
    count = 0;
    if (data) {
        // Other holders of the record lose these as well.
        data->anchor = nullptr;
        data->style = nullptr;
    }
    data = nullptr;
}

}  // namespace flx
