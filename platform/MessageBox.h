#pragma once
#include <string>

namespace platform {

// Shows a modal error box when a display is available; without one (or when
// the box cannot be shown) prints "title: message" to stderr instead.
void showErrorBox(const std::string& title, const std::string& message);

}  // namespace platform
