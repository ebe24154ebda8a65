#pragma once
// A client connection to a Unix-domain stream socket on this machine, used
// by one thread at a time. Every call returns within its stated bound: a
// connect never waits for a busy listener, a read waits at most `wait` for
// the first byte, and a write gives up when the peer takes nothing for
// `stallLimit`. Writes never raise SIGPIPE.
//
// Only socket files owned by the current user are connected to: in a shared
// folder such as /tmp another user could otherwise listen under the name and
// receive what this program sends.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// What lstat says of a path, reduced to what the ownership rule needs.
struct SocketFileStatus {
    bool exists = false;
    bool isSocket = false;  // a socket itself, not a link to one
    std::uint32_t owner = 0;
};

SocketFileStatus socketFileStatus(const std::string& path);
// The user the program runs as (the effective user).
std::uint32_t currentUser();
// Empty when a connection to that file may be tried, else why not.
std::string socketFileRefusal(const SocketFileStatus& status, std::uint32_t user);

class LocalSocket {
public:
    enum class ReadStatus {
        Data,    // bytes were appended
        Idle,    // nothing arrived within the wait
        Closed,  // the peer closed its end
        Failed,  // the connection broke
    };

    LocalSocket() = default;
    ~LocalSocket();
    LocalSocket(LocalSocket&& other) noexcept;
    LocalSocket& operator=(LocalSocket&& other) noexcept;
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;

    // Connects to the socket file at `path` after the ownership check.
    // False, with the reason in `error`, when it is refused, missing or no
    // listener accepts at once.
    bool connect(const std::string& path, std::string& error);
    bool isOpen() const { return _fd >= 0; }
    void close();

    // Appends the bytes waiting, at most `maxBytes`, waiting up to `wait`
    // for the first of them.
    ReadStatus read(std::string& into, std::size_t maxBytes, std::chrono::milliseconds wait);
    // Sends all of `bytes` as one write when the socket takes it whole;
    // a short write is finished before returning. False when the
    // connection broke or the peer took nothing for `stallLimit`.
    bool writeAll(std::string_view bytes, std::chrono::milliseconds stallLimit);

private:
    int _fd = -1;
};

}  // namespace platform
