#pragma once
// How the game fits the window. Stand-in until the scale modes are built:
// the game is shown 1:1, so measuring changes nothing yet.
namespace flx {

class BaseScaleMode {
public:
    virtual ~BaseScaleMode() = default;
    virtual void onMeasure(int, int) {}
};

}  // namespace flx
