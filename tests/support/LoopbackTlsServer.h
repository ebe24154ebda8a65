#pragma once
// Test helpers for the HTTPS client: a certificate authority and server
// certificates made at run time with fresh keys (nothing is stored in the
// tree), and a TLS server on 127.0.0.1 at a port the system picks.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

struct KeyPair {
    std::string certPem;
    std::string keyPem;
};

// A throw-away certificate authority.
class TestAuthority {
public:
    // `name` is the authority's common name.
    explicit TestAuthority(const std::string& name);
    ~TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    const std::string& certPem() const { return _self.certPem; }
    // Writes the authority's certificate as a PEM trust store.
    void writeTrustStore(const std::filesystem::path& file) const;
    // A server certificate for the host name, signed by this authority.
    KeyPair issue(const std::string& hostName);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    KeyPair _self;
};

class LoopbackTlsServer {
public:
    enum class Mode {
        ANSWER,  // handshake, read the request, send `response`, close
        SILENT,  // accept and never send a byte
    };

    LoopbackTlsServer(KeyPair identity, Mode mode, std::string response = {});
    ~LoopbackTlsServer();
    LoopbackTlsServer(const LoopbackTlsServer&) = delete;
    LoopbackTlsServer& operator=(const LoopbackTlsServer&) = delete;

    std::uint16_t port() const { return _port; }
    int accepted() const { return _accepted.load(); }
    // The request head of the last answered connection.
    std::string lastRequest() const;

private:
    void serve();
    void answer(int fd);

    KeyPair _identity;
    Mode _mode;
    std::string _response;
    int _listenFd = -1;
    std::uint16_t _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _accepted{0};
    std::vector<int> _held;
    mutable std::mutex _mutex;
    std::string _lastRequest;
    std::thread _thread;
};

// A port on 127.0.0.1 with nothing listening (bound, then released).
std::uint16_t closedLoopbackPort();

}  // namespace nettest
