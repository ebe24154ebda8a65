/*
 * Turns bytes received from a presence peer into PeerFrame values and builds the frames to send. A
 * frame is a header, with the opcode at offset 0 and the payload length at offset 4, followed by
 * JSON. readPeerFrame checks the header, waits for the whole payload, limits its nesting and only
 * then parses it. The writers share one order: beginFrame lays down the header, the payload is
 * appended, and endFrame fills in the length. Nothing is kept between calls; the caller owns the
 * buffers.
 */
#include "source/PresenceFrames.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/Utf8.h"

namespace game {

namespace {

using Json = nlohmann::json;

// Works from the highest byte down, so bytes 01 02 00 00 give 0x0201, or 513. The unsigned cast
// keeps bytes above 0x7F from sign-extending. Bounds are not checked: four bytes must exist from
// `at`.
std::uint32_t readLe32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

// Overwrites in place, so the four bytes must already be in the string.
void putLe32(std::string& out, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Deepest nesting of objects and arrays, strings skipped. Runs before the
// parser so that a hostile payload cannot make it (or the document's
// destructor) recurse without bound.
bool nestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // The limit itself is allowed: with limit 1, "[" passes and "[[" fails at its second
            // bracket. Matching of brackets is left to the parser.
            if (++depth > limit) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

// Members of the wrong type read as 0 or "".
int intMember(const Json& obj, const char* key) {
    if (!obj.is_object()) return 0;
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    // Clamped before the cast, because converting an out-of-range double to int is undefined: 3e9
    // reads as 2147483647, while -2.7 truncates to -2.
    if (!(v > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (!(v < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

std::string stringMember(const Json& obj, const char* key) {
    if (!obj.is_object()) return {};
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Replaces whatever the buffer held with a zeroed header, so one string can be reused for many
// frames.
void beginFrame(std::string& out, PresenceOpcode opcode) {
    out.assign(kPresenceHeaderBytes, '\0');
    putLe32(out, 0, static_cast<std::uint32_t>(opcode));
}

// Must come last, since bytes appended afterwards would not be counted. A payload of "{}" stores
// 2.
void endFrame(std::string& out) {
    putLe32(out, 4, static_cast<std::uint32_t>(out.size() - kPresenceHeaderBytes));
}

void appendInt(std::string& out, std::int64_t v) {
    // The longest 64-bit value takes 20 characters with its sign, so the conversion always fits
    // and its error code needs no check.
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof(digits), v);
    out.append(digits, r.ptr);
}

// A JSON string literal; malformed UTF-8 becomes U+FFFD, so the peer always
// gets valid JSON.
void appendString(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (c < 0x20) {
                        out += "\\u00";
                        out += kHex[c >> 4];
                        out += kHex[c & 0xF];
                    } else {
                        out += static_cast<char>(c);
                    }
            }
            ++i;
            continue;
        }
        std::uint32_t codePoint = 0;
        const std::size_t used = platform::decodeUtf8(s, i, codePoint);
        // A genuine U+FFFD in the input decodes to the same code point as malformed bytes, so the
        // source bytes tell them apart. Well-formed text is copied unchanged.
        if (codePoint == platform::kReplacementCharacter && s.substr(i, used) != "\xEF\xBF\xBD")
            out += "\xEF\xBF\xBD";
        else
            out.append(s.substr(i, used));
        i += used;
    }
    out += '"';
}

// ,"key":"text" unless the text is empty; `first` tracks the comma.
void appendTextMember(std::string& out, bool& first, const char* key, std::string_view text) {
    if (text.empty()) return;
    if (!first) out += ',';
    first = false;
    appendString(out, key);
    out += ':';
    appendString(out, text);
}

// Zero and negative times count as unset and leave both the text and `first` untouched.
void appendTimeMember(std::string& out, bool& first, const char* key, std::int64_t seconds) {
    if (seconds <= 0) return;
    if (!first) out += ',';
    first = false;
    appendString(out, key);
    out += ':';
    appendInt(out, seconds);
}

}  // namespace

// On Frame, `consumed` is the offset where the next frame starts. Otherwise it stays 0 and `frame`
// is not modified: Incomplete means call again with more bytes, and Refused puts the reason in
// `refusal`.
PeerReadStatus readPeerFrame(std::string_view bytes, PeerFrame& frame, std::size_t& consumed, std::string& refusal) {
    consumed = 0;
    if (bytes.size() < kPresenceHeaderBytes) return PeerReadStatus::Incomplete;
    const std::uint32_t opcode = readLe32(bytes, 0);
    const std::uint32_t length = readLe32(bytes, 4);
    // Both are refused from the header alone: a peer announcing a huge
    // payload is not waited for.
    if (opcode > static_cast<std::uint32_t>(PresenceOpcode::Pong)) {
        refusal = "unknown opcode " + std::to_string(opcode);
        return PeerReadStatus::Refused;
    }
    if (length > kMaxPayloadBytes) {
        refusal = "payload of " + std::to_string(length) + " bytes (at most " + std::to_string(kMaxPayloadBytes) + ")";
        return PeerReadStatus::Refused;
    }
    // The size check above keeps this subtraction from wrapping below zero.
    if (bytes.size() - kPresenceHeaderBytes < length) return PeerReadStatus::Incomplete;
    const std::string_view payload = bytes.substr(kPresenceHeaderBytes, length);

    if (!nestingWithin(payload, kMaxJsonDepth)) {
        refusal = "JSON nested deeper than " + std::to_string(kMaxJsonDepth);
        return PeerReadStatus::Refused;
    }
    // The last argument turns exceptions off, so bad JSON, including an empty payload, comes back
    // as a discarded value.
    const Json doc = Json::parse(payload.begin(), payload.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        refusal = doc.is_discarded() ? "payload is not JSON" : "payload is not a JSON object";
        return PeerReadStatus::Refused;
    }

    // Starts from defaults so that no code or message survives from an earlier frame.
    frame = PeerFrame{};
    switch (static_cast<PresenceOpcode>(opcode)) {
        case PresenceOpcode::Frame: {
            const std::string event = stringMember(doc, "evt");
            if (event == "READY") {
                frame.kind = PeerFrame::Kind::Ready;
            } else if (event == "ERROR") {
                frame.kind = PeerFrame::Kind::Error;
                auto data = doc.find("data");
                if (data != doc.end()) {
                    // `data` may be any JSON value; if it is not an object, these read as 0 and
                    // "".
                    frame.code = intMember(*data, "code");
                    frame.message = stringMember(*data, "message");
                }
            }
            break;
        }
        case PresenceOpcode::Close:
            frame.kind = PeerFrame::Kind::Close;
            frame.code = intMember(doc, "code");
            frame.message = stringMember(doc, "message");
            break;
        case PresenceOpcode::Ping:
            frame.kind = PeerFrame::Kind::Ping;
            // Keeps the payload text as received, not the parsed document.
            frame.payload = payload;
            break;
        case PresenceOpcode::Handshake:
        // These leave the default PeerFrame but still count as consumed, as do events other than
        // READY and ERROR.
        case PresenceOpcode::Pong: break;
    }
    consumed = kPresenceHeaderBytes + length;
    return PeerReadStatus::Frame;
}

// The payload goes in unescaped and must not point into `out`, which beginFrame overwrites first.
void writeFrame(std::string& out, PresenceOpcode opcode, std::string_view payload) {
    beginFrame(out, opcode);
    out.append(payload);
    endFrame(out);
}

void writeHandshakeFrame(std::string& out, std::string_view applicationId) {
    beginFrame(out, PresenceOpcode::Handshake);
    out += "{\"v\":1,\"client_id\":";
    appendString(out, applicationId);
    out += '}';
    endFrame(out);
}

void writeActivityFrame(std::string& out, const DiscordPresence& presence, std::uint64_t nonce, std::int64_t pid) {
    beginFrame(out, PresenceOpcode::Frame);
    out += "{\"cmd\":\"SET_ACTIVITY\",\"nonce\":\"";
    appendInt(out, static_cast<std::int64_t>(nonce));
    out += "\",\"args\":{\"pid\":";
    appendInt(out, pid);
    out += ",\"activity\":{";
    // Each nested object has its own flag, because commas start afresh inside it. With only state
    // "Menu" and start 5, the activity is {"state":"Menu","timestamps":{"start":5}}.
    bool first = true;
    appendTextMember(out, first, "details", presence.details);
    appendTextMember(out, first, "state", presence.state);
    // Same test as appendTimeMember, so an empty timestamps object is never written.
    if (presence.startTimestamp > 0 || presence.endTimestamp > 0) {
        if (!first) out += ',';
        first = false;
        out += "\"timestamps\":{";
        bool firstTime = true;
        appendTimeMember(out, firstTime, "start", presence.startTimestamp);
        appendTimeMember(out, firstTime, "end", presence.endTimestamp);
        out += '}';
    }
    if (!presence.largeImageKey.empty() || !presence.largeImageText.empty() || !presence.smallImageKey.empty()) {
        if (!first) out += ',';
        first = false;
        out += "\"assets\":{";
        bool firstAsset = true;
        appendTextMember(out, firstAsset, "large_image", presence.largeImageKey);
        appendTextMember(out, firstAsset, "large_text", presence.largeImageText);
        appendTextMember(out, firstAsset, "small_image", presence.smallImageKey);
        out += '}';
    }
    // Closes activity, args and the outer object.
    out += "}}}";
    endFrame(out);
}

}  // namespace game
