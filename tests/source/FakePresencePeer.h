#pragma once
// A stand-in for the chat client: a listening Unix socket at <folder>/<name>
// that the test drives from its own thread. It accepts one connection at a
// time, reads frames (opcode, length, payload) with a time limit and sends
// whatever the test asks, well-formed or not.
//
//   FakePresencePeer peer(folder);        // listens on folder/discord-ipc-0
//   ASSERT_TRUE(peer.accept());
//   auto hello = peer.readFrame();        // the handshake
//   peer.sendReady();
//   auto first = peer.readFrame();        // an activity
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::testing {

class FakePresencePeer {
public:
    struct Frame {
        std::uint32_t opcode = 0;
        std::string payload;
        nlohmann::json json() const { return nlohmann::json::parse(payload, nullptr, false); }
    };
    using Ms = std::chrono::milliseconds;

    explicit FakePresencePeer(const std::string& folder, const std::string& name = "discord-ipc-0")
        : path(folder + "/" + name) {
        listen();
    }
    ~FakePresencePeer() { stop(); }
    FakePresencePeer(const FakePresencePeer&) = delete;
    FakePresencePeer& operator=(const FakePresencePeer&) = delete;

    // Listens again at the same path (a restarted chat client).
    void listen() {
        stop();
        ::unlink(path.c_str());
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof(a.sun_path) - 1);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || ::listen(listener, 4) != 0) {
            ::close(listener);
            listener = -1;
        }
    }
    bool listening() const { return listener >= 0; }
    bool connected() const { return conn >= 0; }

    // Closes the listener but leaves its socket file: a chat client that
    // crashed.
    void abandon() {
        closeConnection();
        if (listener >= 0) ::close(listener);
        listener = -1;
    }

    // Stops listening and drops the connection; the socket file goes.
    void stop() {
        closeConnection();
        if (listener >= 0) {
            ::close(listener);
            ::unlink(path.c_str());
        }
        listener = -1;
    }

    bool accept(Ms wait = Ms(3000)) {
        closeConnection();
        if (listener < 0 || !readable(listener, wait)) return false;
        conn = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        return conn >= 0;
    }
    // A connection is waiting to be accepted.
    bool pending(Ms wait) const { return listener >= 0 && readable(listener, wait); }

    void closeConnection() {
        if (conn >= 0) ::close(conn);
        conn = -1;
        buffer.clear();
    }

    // The next whole frame, or nothing within `wait`.
    std::optional<Frame> readFrame(Ms wait = Ms(3000)) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (buffer.size() >= 8) {
                const std::uint32_t length = le32(4);
                if (buffer.size() >= 8 + static_cast<std::size_t>(length)) {
                    Frame f{le32(0), buffer.substr(8, length)};
                    buffer.erase(0, 8 + static_cast<std::size_t>(length));
                    return f;
                }
            }
            const auto left = std::chrono::duration_cast<Ms>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !receive(left)) return std::nullopt;
        }
    }

    // The bytes of the first read once data is there: a frame written in one
    // write arrives whole.
    std::string readOnce(Ms wait = Ms(3000)) {
        std::string bytes;
        if (conn >= 0 && readable(conn, wait)) {
            char chunk[65536];
            const ssize_t n = ::recv(conn, chunk, sizeof(chunk), 0);
            if (n > 0) bytes.assign(chunk, static_cast<std::size_t>(n));
        }
        return bytes;
    }

    // True once the other end has closed the connection (within `wait`).
    bool closedByClient(Ms wait = Ms(3000)) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (conn >= 0) {
            const auto left = std::chrono::duration_cast<Ms>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readable(conn, left)) return false;
            char chunk[4096];
            const ssize_t n = ::recv(conn, chunk, sizeof(chunk), 0);
            if (n <= 0) return true;
        }
        return true;
    }

    bool sendRaw(std::string_view bytes) {
        return conn >= 0 && ::send(conn, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    static std::string frame(std::uint32_t opcode, std::string_view payload) {
        std::string out(8, '\0');
        put32(out, 0, opcode);
        put32(out, 4, static_cast<std::uint32_t>(payload.size()));
        out.append(payload);
        return out;
    }
    bool send(std::uint32_t opcode, std::string_view payload) { return sendRaw(frame(opcode, payload)); }
    bool sendReady() { return send(1, R"({"cmd":"DISPATCH","evt":"READY","data":{"v":1}})"); }

    // Accepts, checks the handshake and answers READY.
    bool handshake(Ms wait = Ms(3000)) {
        if (!accept(wait)) return false;
        std::optional<Frame> hello = readFrame(wait);
        return hello && hello->opcode == 0 && sendReady();
    }

    const std::string path;

private:
    static bool readable(int fd, Ms wait) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(wait.count())) > 0;
    }
    bool receive(Ms wait) {
        if (conn < 0 || !readable(conn, wait)) return false;
        char chunk[65536];
        const ssize_t n = ::recv(conn, chunk, sizeof(chunk), 0);
        if (n <= 0) {
            closeConnection();  // the other end went away
            return false;
        }
        buffer.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    std::uint32_t le32(std::size_t at) const {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(buffer[at + static_cast<std::size_t>(i)]);
        return v;
    }
    static void put32(std::string& out, std::size_t at, std::uint32_t v) {
        for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }

    int listener = -1;
    int conn = -1;
    std::string buffer;
};

}  // namespace game::testing
