/*
 * Implements reads, edits and JSON conversion over one variant, whose active alternative decides
 * what a call does. Reads on the wrong kind fall back to an empty value, while push and operator[]
 * turn null into a container and throw on other mismatches. Maps are vectors searched from the
 * front, so lookups are linear and field order survives a round trip. fromJson and toJson recurse
 * through containers and must agree on the two tags.
 */
#include "engine/util/Dynamic.h"

#include <cmath>
#include <limits>

#include "engine/util/FlxException.h"

namespace flx {

namespace {
// One shared immutable null lets at() and get() return a reference even on a miss.
const Dynamic& nullValue() {
    static const Dynamic value;
    return value;
}
const std::string& emptyString() {
    static const std::string value;
    return value;
}

using Json = nlohmann::ordered_json;

// The single field of a one-field JSON object named `tag`, or null.
const Json* taggedValue(const Json& j, std::string_view tag) {
    // An object with extra fields stays ordinary data: {"$float": "NaN", "x": 1} is no tag.
    if (!j.is_object() || j.size() != 1) return nullptr;
    auto it = j.begin();
    return it.key() == tag ? &it.value() : nullptr;
}

// Takes the fields literally, without testing j itself for a tag, which is how an escaped {"$map":
// {"$float": "NaN"}} gets back its one string field. The values still go through fromJson, so tags
// nested deeper are decoded.
Dynamic mapFromJsonObject(const Json& j) {
    Dynamic::Map m;
    m.reserve(j.size());
    for (auto it = j.begin(); it != j.end(); ++it) m.emplace_back(it.key(), Dynamic::fromJson(it.value()));
    return Dynamic(std::move(m));
}
}  // namespace

// No truthiness: Int 1 and the string "true" both read as false.
bool Dynamic::asBool() const { return isBool() && std::get<bool>(_v); }

std::int64_t Dynamic::asInt() const {
    if (isInt()) return std::get<std::int64_t>(_v);
    if (isFloat()) {
        // The limit lies just under 2^63, about 9.223e18. The negated comparison also catches NaN,
        // since NaN < x is false.
        double d = std::get<double>(_v);
        // Out-of-range and NaN conversions are undefined in C++; they read as 0.
        if (!(std::fabs(d) < 9.2e18)) return 0;
        return static_cast<std::int64_t>(d);
    }
    return 0;
}

double Dynamic::asFloat() const {
    if (isFloat()) return std::get<double>(_v);
    if (isInt()) return static_cast<double>(std::get<std::int64_t>(_v));
    return 0.0;
}

const std::string& Dynamic::asString() const { return isString() ? std::get<std::string>(_v) : emptyString(); }

std::size_t Dynamic::size() const {
    if (isArray()) return std::get<Array>(_v).size();
    if (isMap()) return std::get<Map>(_v).size();
    return 0;
}

const Dynamic& Dynamic::at(std::size_t index) const {
    if (!isArray()) return nullValue();
    const Array& a = std::get<Array>(_v);
    return index < a.size() ? a[index] : nullValue();
}

Dynamic& Dynamic::push(Dynamic value) {
    if (isNull()) _v = Array{};
    if (!isArray()) throw FlxException("Dynamic: push on a value that is not an array");
    Array& a = std::get<Array>(_v);
    a.push_back(std::move(value));
    return a.back();
}

bool Dynamic::has(std::string_view field) const {
    if (!isMap()) return false;
    for (const auto& [k, v] : std::get<Map>(_v))
        if (k == field) return true;
    return false;
}

const Dynamic& Dynamic::get(std::string_view field) const {
    if (!isMap()) return nullValue();
    for (const auto& [k, v] : std::get<Map>(_v))
        if (k == field) return v;
    return nullValue();
}

Dynamic& Dynamic::operator[](std::string_view field) {
    if (isNull()) _v = Map{};
    if (!isMap()) throw FlxException("Dynamic: field access on a value that is not a map");
    Map& m = std::get<Map>(_v);
    for (auto& [k, v] : m)
        if (k == field) return v;
    // Appending may move the whole vector, so references from earlier calls can dangle once a new
    // field is added. The search above keeps names unique.
    m.emplace_back(std::string(field), Dynamic());
    return m.back().second;
}

Dynamic& Dynamic::set(std::string_view field, Dynamic value) {
    // The parameter already owns its value, so a reallocation during this lookup cannot disturb
    // it, even if it was copied from this same map.
    Dynamic& slot = (*this)[field];
    slot = std::move(value);
    return slot;
}

bool Dynamic::remove(std::string_view field) {
    if (!isMap()) return false;
    Map& m = std::get<Map>(_v);
    for (auto it = m.begin(); it != m.end(); ++it) {
        if (it->first == field) {
            // Later fields shift down and keep their order; the loop must end here because erase
            // invalidates the iterator.
            m.erase(it);
            return true;
        }
    }
    return false;
}

const Dynamic::Map& Dynamic::fields() const {
    static const Map empty;
    return isMap() ? std::get<Map>(_v) : empty;
}

const Dynamic::Array& Dynamic::elements() const {
    static const Array empty;
    return isArray() ? std::get<Array>(_v) : empty;
}

Dynamic Dynamic::fromJson(const nlohmann::ordered_json& j) {
    using T = nlohmann::ordered_json::value_t;
    switch (j.type()) {
        case T::boolean: return Dynamic(j.get<bool>());
        case T::number_integer: return Dynamic(j.get<std::int64_t>());
        // The parser stores non-negative integers as unsigned, so a plain 5 arrives here and
        // becomes Int 5. Above INT64_MAX a double is used instead of wrapping negative, so
        // 9223372036854775808 reads as a float of that size.
        case T::number_unsigned: {
            std::uint64_t u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT64_MAX)) return Dynamic(static_cast<double>(u));
            return Dynamic(static_cast<std::int64_t>(u));
        }
        case T::number_float: return Dynamic(j.get<double>());
        case T::string: return Dynamic(j.get<std::string>());
        case T::array: {
            Array a;
            a.reserve(j.size());
            for (const auto& e : j) a.push_back(fromJson(e));
            return Dynamic(std::move(a));
        }
        case T::object: {
            if (const Json* f = taggedValue(j, kFloatTag); f && f->is_string()) {
                const std::string& s = f->get_ref<const std::string&>();
                if (s == "NaN") return Dynamic(std::numeric_limits<double>::quiet_NaN());
                if (s == "Infinity") return Dynamic(std::numeric_limits<double>::infinity());
                if (s == "-Infinity") return Dynamic(-std::numeric_limits<double>::infinity());
            }
            if (const Json* m = taggedValue(j, kMapTag); m && m->is_object()) return mapFromJsonObject(*m);
            // Anything else, a malformed tag included, is an ordinary map.
            return mapFromJsonObject(j);
        }
        // JSON null lands here, as do binary and discarded values.
        default: return Dynamic();
    }
}

nlohmann::ordered_json Dynamic::toJson() const {
    switch (kind()) {
        case Kind::Null: return nullptr;
        case Kind::Bool: return std::get<bool>(_v);
        case Kind::Int: return std::get<std::int64_t>(_v);
        case Kind::Float: {
            double d = std::get<double>(_v);
            if (std::isfinite(d)) return d;
            Json tag = Json::object();
            tag[std::string(kFloatTag)] = std::isnan(d) ? "NaN" : (d > 0 ? "Infinity" : "-Infinity");
            return tag;
        }
        case Kind::String: return std::get<std::string>(_v);
        case Kind::Array: {
            nlohmann::ordered_json a = nlohmann::ordered_json::array();
            for (const Dynamic& e : std::get<Array>(_v)) a.push_back(e.toJson());
            return a;
        }
        case Kind::Map: {
            nlohmann::ordered_json o = nlohmann::ordered_json::object();
            const Map& m = std::get<Map>(_v);
            for (const auto& [k, v] : m) o[k] = v.toJson();
            // Escapes a map that would read back as a tag. One holding just "$map": 1 is written
            // as {"$map": {"$map": 1}}, and fromJson peels off the outer layer only.
            if (m.size() == 1 && (m[0].first == kFloatTag || m[0].first == kMapTag)) {
                Json wrapped = Json::object();
                wrapped[std::string(kMapTag)] = std::move(o);
                return wrapped;
            }
            return o;
        }
    }
    return nullptr;
}

}  // namespace flx
