#pragma once
// A dynamic value: null, bool, integer, float, string, array or a
// string-keyed map (fields kept in insertion order). Save data is a map of
// these; it converts to and from nlohmann::ordered_json for the slot files,
// so an integer reads back as an integer and 3.0 as a float.
//
// JSON has no non-finite numbers, so NaN and the infinities are written as
// the tagged object {"$float": "NaN" | "Infinity" | "-Infinity"}. A map whose
// only field is named "$float" or "$map" is itself wrapped as {"$map": map},
// so that no stored map is ever mistaken for a tag. Files without tags read
// exactly as before.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace flx {

class Dynamic {
public:
    enum class Kind { Null, Bool, Int, Float, String, Array, Map };
    using Array = std::vector<Dynamic>;
    using Map = std::vector<std::pair<std::string, Dynamic>>;

    Dynamic() = default;
    Dynamic(std::nullptr_t) {}
    Dynamic(bool v) : _v(v) {}
    Dynamic(int v) : _v(static_cast<std::int64_t>(v)) {}
    Dynamic(std::int64_t v) : _v(v) {}
    Dynamic(double v) : _v(v) {}
    Dynamic(const char* v) : _v(std::string(v)) {}
    Dynamic(std::string v) : _v(std::move(v)) {}
    Dynamic(Array v) : _v(std::move(v)) {}
    Dynamic(Map v) : _v(std::move(v)) {}

    static Dynamic array() { return Dynamic(Array{}); }
    static Dynamic map() { return Dynamic(Map{}); }

    Kind kind() const { return static_cast<Kind>(_v.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInt() const { return kind() == Kind::Int; }
    bool isFloat() const { return kind() == Kind::Float; }
    bool isNumber() const { return isInt() || isFloat(); }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isMap() const { return kind() == Kind::Map; }

    // Reads that do not fit the kind give false, 0, 0.0 or "" (the way an
    // absent setting reads as its empty value).
    bool asBool() const;
    std::int64_t asInt() const;  // a float truncates toward zero
    double asFloat() const;
    const std::string& asString() const;

    // Arrays.
    std::size_t size() const;  // elements of an array, fields of a map, else 0
    const Dynamic& at(std::size_t index) const;  // null when out of range
    Dynamic& push(Dynamic value);                // a null becomes an array first

    // Maps.
    bool has(std::string_view field) const;
    const Dynamic& get(std::string_view field) const;  // null when absent
    // The field, created as null when absent; a null becomes a map first.
    Dynamic& operator[](std::string_view field);
    Dynamic& set(std::string_view field, Dynamic value);
    bool remove(std::string_view field);
    const Map& fields() const;
    const Array& elements() const;

    static Dynamic fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    static constexpr std::string_view kFloatTag = "$float";
    static constexpr std::string_view kMapTag = "$map";

    friend bool operator==(const Dynamic& a, const Dynamic& b) { return a._v == b._v; }

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Map> _v;
};

}  // namespace flx
