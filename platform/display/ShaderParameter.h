#pragma once
// A named attribute or uniform of a shader, with the values the next fill
// draws with. Float attributes take one value per vertex (four vertices per
// quad), vecN attributes N per vertex; uniforms take their components in
// order, a bool uniform being a one-element array. An empty `value` means
// "not set": attributes then read 0 (and 1 for a fourth component).
//
// Parameters belong to one Shader: declared ones are members of the shader
// class, constructed with their owner; the renderer adds those that only the
// compiled program reveals. Main thread only.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Shader;

enum class ShaderParameterKind { ATTRIBUTE, UNIFORM };

enum class ShaderParameterType {
    BOOL, BOOL2, BOOL3, BOOL4,
    INT, INT2, INT3, INT4,
    FLOAT, FLOAT2, FLOAT3, FLOAT4,
    MATRIX2X2, MATRIX3X3, MATRIX4X4,
};

enum class ShaderScalar { BOOL, INT, FLOAT };

constexpr int shaderParameterComponents(ShaderParameterType t) {
    switch (t) {
        case ShaderParameterType::BOOL: case ShaderParameterType::INT: case ShaderParameterType::FLOAT: return 1;
        case ShaderParameterType::BOOL2: case ShaderParameterType::INT2: case ShaderParameterType::FLOAT2: return 2;
        case ShaderParameterType::BOOL3: case ShaderParameterType::INT3: case ShaderParameterType::FLOAT3: return 3;
        case ShaderParameterType::BOOL4: case ShaderParameterType::INT4: case ShaderParameterType::FLOAT4: return 4;
        case ShaderParameterType::MATRIX2X2: return 4;
        case ShaderParameterType::MATRIX3X3: return 9;
        case ShaderParameterType::MATRIX4X4: return 16;
    }
    return 1;
}

constexpr ShaderScalar shaderParameterScalar(ShaderParameterType t) {
    switch (t) {
        case ShaderParameterType::BOOL: case ShaderParameterType::BOOL2:
        case ShaderParameterType::BOOL3: case ShaderParameterType::BOOL4: return ShaderScalar::BOOL;
        case ShaderParameterType::INT: case ShaderParameterType::INT2:
        case ShaderParameterType::INT3: case ShaderParameterType::INT4: return ShaderScalar::INT;
        default: return ShaderScalar::FLOAT;
    }
}

class ShaderParameterBase {
public:
    ShaderParameterBase(const ShaderParameterBase&) = delete;
    ShaderParameterBase& operator=(const ShaderParameterBase&) = delete;
    virtual ~ShaderParameterBase() = default;

    const std::string& name() const { return _name; }
    ShaderParameterKind kind() const { return _kind; }
    ShaderParameterType type() const { return _type; }
    ShaderScalar scalar() const { return shaderParameterScalar(_type); }
    int components() const { return shaderParameterComponents(_type); }
    bool isAttribute() const { return _kind == ShaderParameterKind::ATTRIBUTE; }

    // Number of entries in `value`, and entry i as a number (bools 0 or 1).
    virtual std::size_t size() const = 0;
    virtual double at(std::size_t i) const = 0;

protected:
    // Registers with `owner`, which lists its parameters in this order.
    ShaderParameterBase(Shader& owner, std::string name, ShaderParameterKind kind, ShaderParameterType type);

private:
    std::string _name;
    ShaderParameterKind _kind;
    ShaderParameterType _type;
};

// T is double for float types, int for int types, bool for bool types.
template <class T>
class ShaderParameter final : public ShaderParameterBase {
public:
    ShaderParameter(Shader& owner, std::string name, ShaderParameterKind kind, ShaderParameterType type)
        : ShaderParameterBase(owner, std::move(name), kind, type) {}

    std::vector<T> value;

    std::size_t size() const override { return value.size(); }
    double at(std::size_t i) const override { return static_cast<double>(value[i]); }
};

// The display list's one-element bool setter: an empty array gets one entry,
// an existing one keeps its storage and has its first entry set.
inline void setParameterValue(ShaderParameter<bool>& parameter, bool v) {
    if (parameter.value.empty())
        parameter.value.push_back(v);
    else
        parameter.value[0] = v;
}

}  // namespace platform
