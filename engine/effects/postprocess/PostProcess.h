#pragma once
// A full-screen shader pass over the rendered game. Post-processing is not
// performed here: a pass can be created (with any shader name, even one that
// names no file), configured, chained and registered with
// FlxG::addPostProcess, but every operation does nothing, it creates no
// display or GL objects, and the frame stays as it would be without it.
//
// Main thread only.
#include <string_view>

#include "platform/RefCounted.h"
#include "platform/geom/Rectangle.h"

namespace flx {

class PostProcess : public platform::RefCounted {
public:
    // The shader name is not used: nothing is loaded.
    explicit PostProcess(std::string_view shaderName = {});

    void setUniform(std::string_view uniform, double value);
    void capture();
    void rebuild();
    void enable(PostProcess* to = nullptr);
    void update(double elapsed);
    void render(const platform::Rectangle& rect);
    // The pass this one would feed; write-only, and storing nothing.
    PostProcess* set_to(PostProcess* value);
};

}  // namespace flx
