/*
 * Tests the writing and reading of presence frames purely on strings, with no connection involved.
 * A frame is an eight-byte header, holding the opcode and then the payload length as little-endian
 * 32-bit numbers, followed by a JSON object. The writing tests fill a string through the frame
 * writers and read it back with payloadOf, which also compares the header with one the fake peer
 * builds for the same payload. The reading test goes the other way: bytes from the fake peer, or
 * spelled out by hand, go to readPeerFrame, and its status, consumed count and decoded fields are
 * held against a table.
 */
#include "source/PresenceFrames.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "source/DiscordClient.h"
#include "tests/source/FakePresencePeer.h"

namespace game {
namespace {

using testing::FakePresencePeer;
using Json = nlohmann::json;

// The payload of a frame the writer made, checked against its header.
Json payloadOf(const std::string& frame, std::uint32_t opcode) {
    EXPECT_GE(frame.size(), kPresenceHeaderBytes);
    // The check above does not leave the function, and substr throws when its start lies past the
    // end, so a short frame has to be turned away here.
    if (frame.size() < kPresenceHeaderBytes) return {};
    // The expected header is built from this very payload, so a wrong opcode and a wrong length
    // both show up. Only the header is compared, because the payload halves are equal by
    // construction.
    EXPECT_EQ(frame.substr(0, kPresenceHeaderBytes),
              FakePresencePeer::frame(opcode, frame.substr(kPresenceHeaderBytes)).substr(0, kPresenceHeaderBytes));
    return Json::parse(frame.substr(kPresenceHeaderBytes));
}

TEST(PresenceFrames, HandshakeBytes) {
    // The writer must replace what the buffer holds. If it appended, this text would stand in
    // front of the header.
    std::string out = "left over from an earlier frame";
    writeHandshakeFrame(out, "123456789012345678");
    const std::string json = R"({"v":1,"client_id":"123456789012345678"})";
    // The explicit length keeps the zero bytes, at the first of which a C string would end. Opcode
    // 0 comes first, then 0x28, which is 40: 7 characters up to the comma, 32 for the client_id
    // member and 1 for the closing brace.
    const std::string header("\x00\x00\x00\x00\x28\x00\x00\x00", 8);
    EXPECT_EQ(out, header + json);
}

TEST(PresenceFrames, ActivityLeavesOutEmptyAndNonPositiveFields) {
    // The clock is in milliseconds and the timestamps are whole seconds. Adding 90000 gives
    // 1700000090123, which is written as 1700000090.
    const double now = 1700000000123.0;
    struct Row {
        const char* what;
        bool start;
        std::optional<double> end;
        Json timestamps;  // null: no "timestamps" member
    };
    // An end of zero or less is left out, not subtracted from the start, and when neither value
    // remains the whole "timestamps" member goes too.
    const Row rows[] = {
        {"start and 90 s", true, 90000, {{"start", 1700000000}, {"end", 1700000090}}},
        {"neither", false, std::nullopt, nullptr},
        {"start only", true, std::nullopt, {{"start", 1700000000}}},
        {"end 0", true, 0, {{"start", 1700000000}}},
        {"negative end with start", true, -2500, {{"start", 1700000000}}},
        {"negative end without start", false, -5000, nullptr},
        // The end without a start stays as computed: 90 s after the epoch.
        {"end without start", false, 90000, {{"end", 90}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const DiscordPresence p =
            DiscordClient::buildPresence("Freeplay Bopeebo", std::string("\nAcc: 0%"), std::string("dad"), r.start,
                                         r.end, now);
        std::string out;
        // The 7 comes back as the string "7" in the nonce, while the process id stays a number.
        writeActivityFrame(out, p, 7, 4242);
        const Json doc = payloadOf(out, 1);
        EXPECT_EQ(doc["cmd"], "SET_ACTIVITY");
        EXPECT_EQ(doc["nonce"], "7");
        EXPECT_EQ(doc["args"]["pid"], 4242);
        const Json& activity = doc["args"]["activity"];
        EXPECT_EQ(activity["details"], "Freeplay Bopeebo");
        EXPECT_EQ(activity["state"], "\nAcc: 0%");
        // A row without timestamps checks for the missing key by name, since a const JSON object
        // may only be indexed by keys it has.
        if (r.timestamps.is_null())
            EXPECT_FALSE(activity.contains("timestamps")) << activity.dump();
        else
            EXPECT_EQ(activity["timestamps"], r.timestamps);
        EXPECT_EQ(activity["assets"], (Json{{"large_image", "icon"}, {"large_text", "zandryvelngrooble"},
                                            {"small_image", "dad"}}));
    }

    // "In the Menus": details and the large image only.
    std::string out;
    // Absent texts must leave their members out, not write them as empty strings. The buffer still
    // holds the last row's frame here, so this write replaces a longer one.
    writeActivityFrame(out, DiscordClient::buildPresence("In the Menus", std::nullopt, std::nullopt, false,
                                                         std::nullopt, now),
                       1, 1);
    EXPECT_EQ(payloadOf(out, 1)["args"]["activity"],
              (Json{{"details", "In the Menus"},
                    {"assets", {{"large_image", "icon"}, {"large_text", "zandryvelngrooble"}}}}));
    // A presence with nothing set still sends an activity, as an empty object and not as null.
    writeActivityFrame(out, DiscordPresence{}, 2, 1);
    EXPECT_EQ(payloadOf(out, 1)["args"]["activity"], Json::object());
}

TEST(PresenceFrames, TextsAreEscapedAndMalformedUtf8Replaced) {
    DiscordPresence p;
    // The zero byte is added separately because a string made from a literal stops at the first
    // one. It must survive the round trip like the quote, backslash, tab and bell.
    p.details = std::string("quote \" back \\ tab \t bell \x07 nul ") + std::string(1, '\0') + "!";
    // 0xFF never occurs in UTF-8, and 0xC3 announces a second byte but is followed by a space, so
    // each becomes one replacement character. The last three bytes are already that character and
    // stay as they are.
    p.state = "caf\xC3\xA9 \xE2\x99\xAA bad \xFF\xC3 end \xEF\xBF\xBD";
    std::string out;
    writeActivityFrame(out, p, 1, 1);
    const Json activity = payloadOf(out, 1)["args"]["activity"];
    EXPECT_EQ(activity["details"], p.details);
    EXPECT_EQ(activity["state"], "caf\xC3\xA9 \xE2\x99\xAA bad \xEF\xBF\xBD\xEF\xBF\xBD end \xEF\xBF\xBD");
}

TEST(PresenceFrames, ReaderTakesFramesAndRefusesBadStreams) {
    using K = PeerFrame::Kind;
    // The rows put these arrays inside an object, which counts as a level too: 31 brackets make 32
    // levels, the deepest accepted, and 32 make 33.
    const std::string nested32 = std::string(31, '[') + std::string(31, ']');
    const std::string nested33 = std::string(32, '[') + std::string(32, ']');
    const std::string big(kMaxPayloadBytes - 10, 'x');  // with {"pad":""}: the limit
    struct Row {
        const char* what;
        std::string bytes;
        PeerReadStatus status;
        // Rows that name no kind, code or message expect these defaults, so a frame without such
        // data must decode to them.
        K kind = K::Ignored;
        int code = 0;
        std::string message = {};
    };
    // The header-only rows show that a bad header is refused at once, without waiting for its
    // payload: one announces 65537 bytes, the other opcode 5. The cut at 12 bytes leaves a whole
    // header and 4 payload bytes, which is merely incomplete. An error code of 1e300 is held to
    // the largest int.
    const std::vector<Row> rows = {
        {"empty", "", PeerReadStatus::Incomplete},
        {"half a header", std::string("\x01\x00\x00", 3), PeerReadStatus::Incomplete},
        {"payload lags", FakePresencePeer::frame(1, R"({"evt":"READY"})").substr(0, 12), PeerReadStatus::Incomplete},
        {"ready", FakePresencePeer::frame(1, R"({"cmd":"DISPATCH","evt":"READY","data":{"v":1}})"),
         PeerReadStatus::Frame, K::Ready},
        {"error", FakePresencePeer::frame(1, R"({"evt":"ERROR","data":{"code":4000,"message":"bad id"}})"),
         PeerReadStatus::Frame, K::Error, 4000, "bad id"},
        {"error without data", FakePresencePeer::frame(1, R"({"evt":"ERROR"})"), PeerReadStatus::Frame, K::Error},
        {"error code out of range", FakePresencePeer::frame(1, R"({"evt":"ERROR","data":{"code":1e300}})"),
         PeerReadStatus::Frame, K::Error, 2147483647},
        {"reply to an activity", FakePresencePeer::frame(1, R"({"cmd":"SET_ACTIVITY","nonce":"1"})"),
         PeerReadStatus::Frame, K::Ignored},
        {"close", FakePresencePeer::frame(2, R"({"code":4001,"message":"gone"})"), PeerReadStatus::Frame, K::Close,
         4001, "gone"},
        {"close with wrong types", FakePresencePeer::frame(2, R"({"code":"x","message":5})"), PeerReadStatus::Frame,
         K::Close},
        {"ping", FakePresencePeer::frame(3, R"({"n":1})"), PeerReadStatus::Frame, K::Ping},
        {"pong", FakePresencePeer::frame(4, "{}"), PeerReadStatus::Frame, K::Ignored},
        {"handshake", FakePresencePeer::frame(0, "{}"), PeerReadStatus::Frame, K::Ignored},
        {"32 levels", FakePresencePeer::frame(1, "{\"a\":" + nested32 + "}"), PeerReadStatus::Frame},
        {"largest payload", FakePresencePeer::frame(1, "{\"pad\":\"" + big + "\"}"), PeerReadStatus::Frame},
        {"one byte over", FakePresencePeer::frame(1, "{\"pad\":\"" + big + "x\"}"), PeerReadStatus::Refused},
        {"33 levels", FakePresencePeer::frame(1, "{\"a\":" + nested33 + "}"), PeerReadStatus::Refused},
        {"brackets in strings do not count", FakePresencePeer::frame(1, "{\"a\":\"" + nested33 + "\\\"[\"}"),
         PeerReadStatus::Frame},
        {"payload too large (header alone)", FakePresencePeer::frame(1, "").substr(0, 4) + std::string("\x01\x00\x01\x00", 4),
         PeerReadStatus::Refused},
        {"unknown opcode (header alone)", std::string("\x05\x00\x00\x00\x02\x00\x00\x00", 8), PeerReadStatus::Refused},
        {"huge opcode", FakePresencePeer::frame(0xFFFFFFFFu, "{}"), PeerReadStatus::Refused},
        {"not JSON", FakePresencePeer::frame(1, "{\"evt\":"), PeerReadStatus::Refused},
        {"not an object", FakePresencePeer::frame(1, "[1]"), PeerReadStatus::Refused},
        {"empty payload", FakePresencePeer::frame(3, ""), PeerReadStatus::Refused},
        {"malformed UTF-8", FakePresencePeer::frame(1, "{\"evt\":\"\xFF\"}"), PeerReadStatus::Refused},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PeerFrame frame;
        // Starts away from zero, so the check for incomplete input proves that the reader itself
        // set it to 0.
        std::size_t consumed = 99;
        std::string refusal;
        ASSERT_EQ(readPeerFrame(r.bytes, frame, consumed, refusal), r.status) << refusal;
        if (r.status == PeerReadStatus::Refused) {
            EXPECT_FALSE(refusal.empty());
            continue;
        }
        if (r.status == PeerReadStatus::Incomplete) {
            EXPECT_EQ(consumed, 0u);
            continue;
        }
        EXPECT_EQ(consumed, r.bytes.size());
        EXPECT_EQ(frame.kind, r.kind);
        EXPECT_EQ(frame.code, r.code);
        EXPECT_EQ(frame.message, r.message);
    }

    // Back-to-back frames are read one at a time; a ping's payload is the
    // bytes to echo.
    const std::string two = FakePresencePeer::frame(3, R"({"t":"x"})") + FakePresencePeer::frame(1, R"({"evt":"READY"})");
    PeerFrame frame;
    std::size_t consumed = 0;
    std::string refusal;
    ASSERT_EQ(readPeerFrame(two, frame, consumed, refusal), PeerReadStatus::Frame);
    EXPECT_EQ(frame.kind, PeerFrame::Kind::Ping);
    EXPECT_EQ(frame.payload, R"({"t":"x"})");
    // The count from the first read is where the second frame starts. The view is cut before the
    // call begins, so the same variable can also take the new count.
    ASSERT_EQ(readPeerFrame(std::string_view(two).substr(consumed), frame, consumed, refusal), PeerReadStatus::Frame);
    EXPECT_EQ(frame.kind, PeerFrame::Kind::Ready);
}

}  // namespace
}  // namespace game
