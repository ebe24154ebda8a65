#pragma once
// An action that also carries an x / y value, filled by the analog inputs
// that fire during its evaluation.
#include <functional>
#include <string>

#include "engine/input/actions/FlxAction.h"

namespace flx {

class FlxActionAnalog : public FlxAction {
public:
    using Callback = std::function<void(FlxActionAnalog&)>;

    explicit FlxActionAnalog(std::string name_ = {}, Callback callback_ = {});

    Callback callback;

    // The last evaluation's value; 0 when no input delivered one.
    double x() const { return _x.value_or(0.0); }
    double y() const { return _y.value_or(0.0); }

    bool check() override;
    // Clears the value first, so a frame's update starts from none.
    void update() override;
    void destroy() override;

    FlxActionAnalog& add(const Ref<FlxActionInput>& input);

    // The base text, then " x/y:" and the two values ("null" when absent).
    std::string toString() const override;
};

}  // namespace flx
