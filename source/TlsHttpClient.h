#pragma once
// The game's network HttpClient: each GET runs on a worker thread of its
// own over TLS, with the server's certificate checked against a trust store
// and its host name. Finished requests wait in a queue until poll(), on the
// frame loop, hands them to their handlers, so the handlers never run on a
// worker and nothing on the main thread waits for the network.
//
// Destroying the client cancels the requests still running and joins their
// workers; their handlers are then never called.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "source/HttpClient.h"

namespace game {

class TlsHttpClient : public HttpClient {
public:
    struct Settings {
        // PEM file of the trusted certificate authorities.
        std::string trustStore = "/etc/ssl/certs/ca-certificates.crt";
        // For connect, handshake and read together.
        std::chrono::milliseconds timeout{5000};
    };

    TlsHttpClient();
    explicit TlsHttpClient(Settings settings);
    ~TlsHttpClient() override;
    TlsHttpClient(const TlsHttpClient&) = delete;
    TlsHttpClient& operator=(const TlsHttpClient&) = delete;

    const Settings& settings() const { return _settings; }

    void get(const std::string& url, OnData onData, OnError onError) override;
    void poll() override;

    // Requests started whose handlers have not run yet.
    std::size_t pendingCount() const { return _pending.size(); }

private:
    struct Pending {
        std::uint64_t id;
        std::thread worker;
        OnData onData;
        OnError onError;
    };
    struct Finished {
        std::uint64_t id;
        bool ok;
        std::string text;  // the body, or the error
    };

    Settings _settings;
    std::uint64_t _nextId = 1;
    // Main thread only.
    std::vector<Pending> _pending;
    // Shared with the workers.
    std::atomic<bool> _cancel{false};
    std::mutex _mutex;
    std::vector<Finished> _finished;
};

}  // namespace game
