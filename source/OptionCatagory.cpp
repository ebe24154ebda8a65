/*
 * Removes an entry from a category by its address, not by its label or contents.
 */
#include "source/OptionCatagory.h"

#include <algorithm>

namespace game {

void OptionCatagory::removeOption(const Option* opt) {
    auto it = std::find_if(_options.begin(), _options.end(), [opt](const auto& o) { return o.get() == opt; });
    if (it != _options.end()) _options.erase(it);
}

}  // namespace game
