#pragma once
// Size limits of a resizable widget: each one applies only when set.
#include <optional>

namespace flx {

struct MaxMinSize {
    std::optional<double> min_width;
    std::optional<double> min_height;
    std::optional<double> max_width;
    std::optional<double> max_height;
};

}  // namespace flx
