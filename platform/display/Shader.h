#pragma once
// A GPU program described by its GLSL 330 sources, with named parameter
// objects and image inputs. Creating one needs no GL context: the renderer
// compiles the source pair on first draw (one program per distinct pair) and
// binds the parameters to it by name, adding any the sources declare that the
// class did not.
//
// Main thread only. Not copyable: parameters point back at their shader.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RefCounted.h"
#include "platform/display/ShaderInput.h"
#include "platform/display/ShaderParameter.h"

namespace platform {

class Shader : public RefCounted {
public:
    Shader(std::string glVertexSource, std::string glFragmentSource);
    ~Shader() override;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& glVertexSource() const { return _vertex; }
    const std::string& glFragmentSource() const { return _fragment; }
    // Always true: every shader here is built from GLSL sources.
    bool glslSource() const { return true; }

    // Declared parameters first, in declaration order, then those found in
    // the compiled program.
    const std::vector<ShaderParameterBase*>& parameters() const { return _parameters; }
    const std::vector<ShaderInput*>& inputs() const { return _inputs; }
    ShaderParameterBase* parameter(std::string_view name) const;
    ShaderInput* input(std::string_view name) const;

    // Layer use: adds a parameter or input the compiled program declares.
    ShaderParameterBase& addReflectedParameter(const std::string& name, ShaderParameterKind kind,
                                               ShaderParameterType type);
    ShaderInput& addReflectedInput(const std::string& name);

    // Layer use: which compiled program this shader is bound to. Opaque.
    struct GpuBinding {
        std::uint64_t owner = 0;
        const void* program = nullptr;
    };
    mutable GpuBinding gpuBinding;

private:
    friend class ShaderParameterBase;
    friend class ShaderInput;
    void add(ShaderParameterBase& p) { _parameters.push_back(&p); }
    int add(ShaderInput& i) {
        _inputs.push_back(&i);
        return static_cast<int>(_inputs.size()) - 1;
    }

    std::string _vertex;
    std::string _fragment;
    std::vector<ShaderParameterBase*> _parameters;
    std::vector<ShaderInput*> _inputs;
    std::vector<std::unique_ptr<ShaderParameterBase>> _reflected;
    std::vector<std::unique_ptr<ShaderInput>> _reflectedInputs;
};

}  // namespace platform
