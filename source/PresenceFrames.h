#pragma once
// The wire format of the chat client's local presence socket. A frame is
// the opcode (uint32, little-endian), the payload's length (uint32,
// little-endian) and the payload, UTF-8 JSON. Everything here is plain
// functions over bytes: no socket, no state, so the reader can be fed any
// bytes a peer might send.
//
// The peer is outside input: a payload above kMaxPayloadBytes, JSON that does
// not parse, is not an object or nests deeper than kMaxJsonDepth, and an
// unknown opcode refuse the whole stream (the connection is closed).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "source/PresenceSink.h"

namespace game {

enum class PresenceOpcode : std::uint32_t { Handshake = 0, Frame = 1, Close = 2, Ping = 3, Pong = 4 };

inline constexpr std::size_t kPresenceHeaderBytes = 8;
inline constexpr std::size_t kMaxPayloadBytes = 64 * 1024;
inline constexpr int kMaxJsonDepth = 32;

// What one frame from the peer asks of the game.
struct PeerFrame {
    enum class Kind {
        Ready,    // opcode 1, "evt": "READY"
        Error,    // opcode 1, "evt": "ERROR": code and message from "data"
        Close,    // opcode 2: code and message
        Ping,     // opcode 3: answer with a pong carrying `payload`
        Ignored,  // anything else the peer may say (its replies to activities)
    };
    Kind kind = Kind::Ignored;
    int code = 0;
    std::string message;
    // Ping: the payload to send back; a view into the bytes read.
    std::string_view payload;
};

enum class PeerReadStatus {
    Frame,       // `frame` filled; `consumed` bytes make it up
    Incomplete,  // no whole frame yet: read more
    Refused,     // the stream is not acceptable; `refusal` says why
};

// Reads the first frame of `bytes` (what arrived and was not yet consumed).
PeerReadStatus readPeerFrame(std::string_view bytes, PeerFrame& frame, std::size_t& consumed, std::string& refusal);

// These write a whole frame (header and payload) over `out`, reusing its
// storage, so that it goes out in one write.
void writeFrame(std::string& out, PresenceOpcode opcode, std::string_view payload);
// {"v":1,"client_id":"<applicationId>"}
void writeHandshakeFrame(std::string& out, std::string_view applicationId);
// {"cmd":"SET_ACTIVITY","nonce":"<nonce>","args":{"pid":<pid>,"activity":{...}}}.
// Empty texts and timestamps of 0 or less are left out of the activity, and
// so are "timestamps" and "assets" when nothing is left in them. Malformed
// UTF-8 in a text is sent as U+FFFD.
void writeActivityFrame(std::string& out, const DiscordPresence& presence, std::uint64_t nonce, std::int64_t pid);

}  // namespace game
