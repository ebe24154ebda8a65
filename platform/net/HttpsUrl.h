#pragma once
// An https address taken apart for a GET: host, port and request target.
// Only https is accepted, so the request can never go out in the clear, and
// an address with user information, whitespace or control characters is
// refused rather than copied into the request line.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct HttpsUrl {
    std::string host;  // without the brackets of an IPv6 literal
    std::uint16_t port = 443;
    std::string target = "/";  // path and query; the fragment is dropped

    // The "Host" header's value: the host, and the port unless it is 443.
    std::string hostHeader() const;

    // Nullopt with `error` set when the address is not one this client
    // requests.
    static std::optional<HttpsUrl> parse(const std::string& url, std::string& error);
};

}  // namespace platform
