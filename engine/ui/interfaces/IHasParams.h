#pragma once
// A widget that carries a parameter list: the layout fills it from the
// widget's parameter elements and the widget hands it back, unread, as the
// last value of every event it sends. Null until set; an array once set.
#include "engine/util/Dynamic.h"

namespace flx {

class IHasParams {
public:
    virtual ~IHasParams() = default;

    virtual const Dynamic& get_params() const = 0;
    // Returns the stored list.
    virtual const Dynamic& set_params(const Dynamic& value) = 0;
};

}  // namespace flx
