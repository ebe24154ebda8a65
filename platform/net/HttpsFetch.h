#pragma once
// One HTTPS GET, start to end, on the calling thread: name lookup, TCP
// connect, TLS handshake with the server's certificate checked against a
// trust store and the host name, the request, and the answer read whole.
// It is the body of a worker thread: the game never calls it on the frame
// loop. The time limit covers connect, handshake and read together (the
// system's name lookup counts against it but cannot be cut short); a cancel
// flag, checked while waiting on the socket, ends it early.
// Redirects are not followed: a 3xx answer is a failure like any non-2xx.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

namespace platform {

struct HttpsFetchOptions {
    // PEM file of the trusted certificate authorities.
    std::string trustStore = "/etc/ssl/certs/ca-certificates.crt";
    std::chrono::milliseconds timeout{5000};
    // Larger answers are refused.
    std::size_t maxResponseBytes = 1 << 20;
    const std::atomic<bool>* cancel = nullptr;
};

struct HttpsFetchResult {
    bool ok = false;     // a 2xx answer arrived whole
    int status = 0;      // the HTTP status, 0 when none arrived
    std::string body;    // when ok
    std::string error;   // when not ok: what went wrong, for the log
};

HttpsFetchResult httpsFetch(const std::string& url, const HttpsFetchOptions& options);

}  // namespace platform
