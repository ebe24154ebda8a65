#pragma once
// Pausing and single-stepping the loop.
namespace flx {

class VCRFrontEnd {
public:
    bool paused = false;
    bool stepRequested = false;
};

}  // namespace flx
