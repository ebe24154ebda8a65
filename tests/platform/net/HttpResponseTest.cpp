/*
 * Feeds raw byte strings to the response parser, with a flag saying whether the connection has
 * ended, and checks the verdict that comes back. A table covers bodies framed by length, by chunks
 * and by the end of the connection, together with broken input. A second test covers a header
 * block that grows too large. Each case is one independent parse call on the whole text received
 * so far, so no state carries over between rows.
 */
#include "platform/net/HttpResponse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::HttpResponse;
using State = HttpResponse::State;

TEST(HttpResponse, FramingStatusAndBody) {
    struct Row {
        const char* name;
        std::string raw;
        // True when no more bytes will come. It decides how a short message is judged: 3 body
        // bytes of a declared 10 are INCOMPLETE while this is false and MALFORMED once it is true.
        bool atEnd;
        State state;
        // Not compared for MALFORMED rows, whose 0 is only a filler. An INCOMPLETE row expects the
        // real code once its headers have ended, and 0 before that.
        int status;
        // Compared for COMPLETE rows only, so the empty string in an INCOMPLETE row makes no claim
        // about partial bodies.
        std::string body;
    };
    const Row rows[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n0.2.7.1", false, State::COMPLETE, 200, "0.2.7.1"},
        {"length, extra bytes ignored", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", false, State::COMPLETE,
         200, "abc"},
        {"length, body still coming", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", false, State::INCOMPLETE,
         200, ""},
        {"length, closed early", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true, State::MALFORMED, 0, ""},
        {"empty body", "HTTP/1.1 200 OK\r\ncontent-length: 0\r\n\r\n", false, State::COMPLETE, 200, ""},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n0.2.\r\n3;ext=1\r\n7.1\r\n0\r\n\r\n",
         false, State::COMPLETE, 200, "0.2.7.1"},
        {"chunked with a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nA\r\n0123456789\r\n0\r\nX: y\r\n\r\n", false,
         State::COMPLETE, 200, "0123456789"},
        {"chunked, last chunk missing", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n", false,
         State::INCOMPLETE, 200, ""},
        {"chunked, closed early", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nab", true,
         State::MALFORMED, 0, ""},
        {"chunked, bad size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n", false,
         State::MALFORMED, 0, ""},
        {"no framing: to the end", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nv1\n", true, State::COMPLETE, 200, "v1\n"},
        {"no framing, open", "HTTP/1.0 200 OK\r\n\r\nv1", false, State::INCOMPLETE, 200, ""},
        {"status without reason", "HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n", false, State::COMPLETE, 404, ""},
        {"redirect", "HTTP/1.1 301 Moved\r\nLocation: https://x/\r\nContent-Length: 0\r\n\r\n", false,
         State::COMPLETE, 301, ""},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, State::COMPLETE, 204, ""},
        {"headers still coming", "HTTP/1.1 200 OK\r\nContent-Le", false, State::INCOMPLETE, 0, ""},
        {"closed inside the headers", "HTTP/1.1 200 OK\r\nContent-Le", true, State::MALFORMED, 0, ""},
        {"nothing at all", "", true, State::MALFORMED, 0, ""},
        {"not http", "SSH-2.0-OpenSSH\r\n\r\n", false, State::MALFORMED, 0, ""},
        {"bad status code", "HTTP/1.1 2x0 OK\r\n\r\n", false, State::MALFORMED, 0, ""},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", false,
         State::MALFORMED, 0, ""},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, State::MALFORMED, 0, ""},
        {"unknown coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nxx", true, State::MALFORMED, 0, ""},
        {"header without colon", "HTTP/1.1 200 OK\r\nBroken\r\n\r\n", true, State::MALFORMED, 0, ""},
    };
    for (const Row& r : rows) {
        const HttpResponse got = HttpResponse::parse(r.raw, r.atEnd);
        EXPECT_EQ(got.state, r.state) << r.name << " (" << got.error << ")";
        // A refusal must carry a message; its status and body are left unchecked.
        if (r.state == State::MALFORMED) {
            EXPECT_FALSE(got.error.empty()) << r.name;
            continue;
        }
        EXPECT_EQ(got.status, r.status) << r.name;
        if (r.state == State::COMPLETE) {
            EXPECT_EQ(got.body, r.body) << r.name;
        }
    }
}

TEST(HttpResponse, OversizedHeadersAreRefused) {
    // The X header alone holds 71680 bytes, and no line end or blank line follows it yet.
    std::string raw = "HTTP/1.1 200 OK\r\nX: " + std::string(70 * 1024, 'a');
    // Unfinished headers on an open connection would otherwise be INCOMPLETE, so this shows that
    // the size limit applies before the headers end and a caller need not buffer without bound.
    EXPECT_EQ(HttpResponse::parse(raw, false).state, State::MALFORMED);
    raw += "\r\n\r\nbody";
    // Now the headers are finished and the body runs to the end, a form accepted at normal size,
    // so size alone causes this refusal.
    EXPECT_EQ(HttpResponse::parse(raw, true).state, State::MALFORMED);
}

}  // namespace
