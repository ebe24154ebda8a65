/*
 * Keeps a shader's parameters and inputs in two lists of raw pointers, filled by the constructors
 * of those objects as they register with their owner. Lookups by name scan these lists. Objects
 * added from a compiled program are also held in owning lists, while declared ones belong to
 * whoever constructed them.
 */
#include "platform/display/Shader.h"

namespace platform {

ShaderParameterBase::ShaderParameterBase(Shader& owner, std::string name, ShaderParameterKind kind,
                                         ShaderParameterType type)
    : _name(std::move(name)), _kind(kind), _type(type) {
    owner.add(*this);
}

// The index is the number of inputs registered before this one, so the third input gets 2.
ShaderInput::ShaderInput(Shader& owner, std::string name) : _name(std::move(name)) { _index = owner.add(*this); }

Shader::Shader(std::string glVertexSource, std::string glFragmentSource)
    : _vertex(std::move(glVertexSource)), _fragment(std::move(glFragmentSource)) {}

Shader::~Shader() = default;

// Linear scan in registration order; with duplicate names the first registered wins, and an
// unknown name gives nullptr.
ShaderParameterBase* Shader::parameter(std::string_view name) const {
    for (ShaderParameterBase* p : _parameters)
        if (p->name() == name) return p;
    return nullptr;
}

ShaderInput* Shader::input(std::string_view name) const {
    for (ShaderInput* i : _inputs)
        if (i->name() == name) return i;
    return nullptr;
}

// An existing parameter of that name is returned as it is, even if its kind or type differs from
// the one asked for.
ShaderParameterBase& Shader::addReflectedParameter(const std::string& name, ShaderParameterKind kind,
                                                   ShaderParameterType type) {
    if (ShaderParameterBase* p = parameter(name)) return *p;
    std::unique_ptr<ShaderParameterBase> p;
    // Matrices count as FLOAT, so a MATRIX3X3 becomes a parameter of doubles.
    switch (shaderParameterScalar(type)) {
        case ShaderScalar::BOOL: p = std::make_unique<ShaderParameter<bool>>(*this, name, kind, type); break;
        case ShaderScalar::INT: p = std::make_unique<ShaderParameter<int>>(*this, name, kind, type); break;
        case ShaderScalar::FLOAT: p = std::make_unique<ShaderParameter<double>>(*this, name, kind, type); break;
    }
    // The constructor has already put it in the lookup list; this takes ownership, and the
    // object's address stays fixed when the vector grows.
    _reflected.push_back(std::move(p));
    return *_reflected.back();
}

ShaderInput& Shader::addReflectedInput(const std::string& name) {
    if (ShaderInput* i = input(name)) return *i;
    _reflectedInputs.push_back(std::make_unique<ShaderInput>(*this, name));
    return *_reflectedInputs.back();
}

}  // namespace platform
