#pragma once
// A key list with one accessor per named key: keys->justPressed.get_ENTER().
#include "engine/input/FlxBaseKeyList.h"
#include "engine/input/FlxKeyTable.h"

namespace flx {

class FlxKeyList : public FlxBaseKeyList {
public:
    using FlxBaseKeyList::FlxBaseKeyList;

#define FLX_KEY_GETTER(name, code) \
    bool get_##name() const { return check(code); }
    FLX_KEY_TABLE(FLX_KEY_GETTER)
#undef FLX_KEY_GETTER
};

}  // namespace flx
