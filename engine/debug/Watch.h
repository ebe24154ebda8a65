#pragma once
// The window classes that watched values and tracked objects show in; they
// lay out nothing of their own yet.
#include "engine/debug/Window.h"

namespace flx {

class Watch : public Window {
public:
    using Window::Window;
};

class Tracker : public Watch {
public:
    using Watch::Watch;
};

}  // namespace flx
