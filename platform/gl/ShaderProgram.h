#pragma once
// One linked GL program with the attributes and uniforms GL reports for it
// (glGetActiveAttrib / glGetActiveUniform) and its own vertex array object.
// Uniform uploads go through `setUniform`, which records them into a frame's
// command list and skips values already set there: the list runs every
// upload it records, in order, so the program holds what was set last.
// Compiling needs the renderer's GL context to be current.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/ShaderParameter.h"
#include "platform/gl/CommandList.h"

namespace platform::gl {

class ShaderProgram {
public:
    // Compiles and links; throws std::runtime_error with GL's log on failure.
    ShaderProgram(const std::string& vertexSource, const std::string& fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    struct Attribute {
        std::string name;
        int location = -1;
        ShaderParameterType type = ShaderParameterType::FLOAT;
        // The renderer's tag for inputs it feeds itself (0: a parameter).
        int role = 0;
    };
    struct Uniform {
        std::string name;  // without a trailing "[0]"
        int location = -1;
        ShaderParameterType type = ShaderParameterType::FLOAT;
        bool sampler = false;
        int arraySize = 1;
        int role = 0;
        // Last values uploaded (up to 16 numbers), to skip repeats.
        float last[16] = {};
        int lastCount = -1;
    };

    unsigned int id() const { return _id; }
    unsigned int vao() const { return _vao; }
    const std::vector<Attribute>& attributes() const { return _attributes; }
    std::vector<Attribute>& attributes() { return _attributes; }
    std::vector<Uniform>& uniforms() { return _uniforms; }
    const Attribute* attribute(std::string_view name) const;
    Uniform* uniform(std::string_view name);

    // Records the upload of `count` numbers (whole elements; bools and ints
    // are rounded) to a uniform of this program, which the list has put in
    // use by then.
    void setUniform(CommandList& out, Uniform& u, const float* values, int count);

private:
    unsigned int _id = 0;
    unsigned int _vao = 0;
    std::vector<Attribute> _attributes;
    std::vector<Uniform> _uniforms;
};

}  // namespace platform::gl
