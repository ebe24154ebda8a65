#pragma once
// What a linear gradient fill needs besides its colours: the gradient box,
// and one stop position and one alpha per colour.
#include <vector>

#include "platform/geom/Matrix.h"

namespace flx {

struct GradientMatrix {
    platform::Matrix matrix;
    // 0..255 along the gradient.
    std::vector<int> ratio;
    // 0..1.
    std::vector<double> alpha;
};

}  // namespace flx
