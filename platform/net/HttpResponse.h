#pragma once
// Reads the bytes of an HTTP/1.x response as they arrive: the status, and
// the body framed by Content-Length, by chunks, or by the end of the
// connection. It tells whether more bytes are needed, so the reader can stop
// as soon as the answer is whole.
#include <string>
#include <string_view>

namespace platform {

struct HttpResponse {
    enum class State { INCOMPLETE, COMPLETE, MALFORMED };

    State state = State::INCOMPLETE;
    int status = 0;
    std::string body;   // set when COMPLETE
    std::string error;  // set when MALFORMED

    // `atEnd`: the peer has closed, no more bytes will come.
    static HttpResponse parse(std::string_view raw, bool atEnd);
};

}  // namespace platform
