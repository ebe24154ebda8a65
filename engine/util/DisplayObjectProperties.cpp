/*
 * Builds the by-name property table on first call and shares it afterwards.
 */
#include "engine/util/DisplayObjectProperties.h"

namespace flx {

const PropertyTable& displayObjectProperties() {
    static const PropertyTable table("DisplayObject", nullptr, {field<&platform::DisplayObject::alpha>("alpha")});
    return table;
}

}  // namespace flx
