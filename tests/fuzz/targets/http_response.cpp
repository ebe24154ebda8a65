// The bytes of the version check's answer as the HTTPS client reads them:
// parsed again after each read as they arrive (here: the first and second
// half, then all of it), the last time with the connection closed. The
// client turns a MALFORMED answer or a status outside 2xx into a failed
// check; the body of a 2xx answer is the version text, and the title only
// asks whether one came.
#include <cstdlib>
#include <string_view>

#include "platform/net/HttpResponse.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(http_response) {
    using platform::HttpResponse;
    for (const std::size_t cut : {bytes.size() / 2, bytes.size()}) {
        const HttpResponse r = HttpResponse::parse(bytes.substr(0, cut), false);
        if (r.state == HttpResponse::State::COMPLETE && r.body.size() > cut) std::abort();
        if (r.state != HttpResponse::State::MALFORMED && !r.error.empty()) std::abort();
    }
    const HttpResponse r = HttpResponse::parse(bytes, true);
    if (r.state == HttpResponse::State::INCOMPLETE) std::abort();  // nothing more can come
    if (r.state == HttpResponse::State::COMPLETE && r.body.size() > bytes.size()) std::abort();
}
