/*
 * Connects to a local stream socket and moves bytes over it without blocking in the socket calls;
 * poll does the waiting. connect checks the file before it creates a descriptor and stores that in
 * _fd only once connected, so read and writeAll can take a negative _fd as not connected and fail
 * at once. The destructor, move assignment and a new connect all release the descriptor through
 * close.
 */
#include "platform/net/LocalSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// Waits until the descriptor is ready for `events`, at most `wait`; an
// interrupted wait resumes with the time left.
bool waitFor(int fd, short events, std::chrono::milliseconds wait) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{fd, events, 0};
        // A negative timeout would make poll wait without end, so a deadline already passed is
        // turned into 0.
        const int n = ::poll(&p, 1, static_cast<int>(left.count() > 0 ? left.count() : 0));
        // An error or hang-up also counts as ready; the recv or send that follows reports it.
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) return true;  // let the next call report the error
    }
}

}  // namespace

SocketFileStatus socketFileStatus(const std::string& path) {
    SocketFileStatus status;
    struct stat st {};
    // Any lstat failure, such as a folder that may not be searched, reads as a file that does not
    // exist.
    if (::lstat(path.c_str(), &st) != 0) return status;
    status.exists = true;
    status.isSocket = S_ISSOCK(st.st_mode);
    status.owner = st.st_uid;
    return status;
}

std::uint32_t currentUser() { return ::geteuid(); }

std::string socketFileRefusal(const SocketFileStatus& status, std::uint32_t user) {
    if (!status.exists) return "no such socket";
    if (!status.isSocket) return "not a socket";
    if (status.owner != user) return "owned by user " + std::to_string(status.owner) + ", not by this user";
    return {};
}

LocalSocket::~LocalSocket() { close(); }

// Leaving -1 behind keeps the other object's destructor from closing the descriptor that moved
// here.
LocalSocket::LocalSocket(LocalSocket&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}

LocalSocket& LocalSocket::operator=(LocalSocket&& other) noexcept {
    // Without this test a self-assignment would close the connection it is meant to keep.
    if (this != &other) {
        close();
        _fd = std::exchange(other._fd, -1);
    }
    return *this;
}

bool LocalSocket::connect(const std::string& path, std::string& error) {
    // The old connection goes before any check, so a refused connect leaves the socket closed.
    close();
    error = socketFileRefusal(socketFileStatus(path), currentUser());
    if (!error.empty()) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The comparison keeps one byte for the terminating zero: where sun_path holds 108 bytes, the
    // longest path is 107.
    if (path.size() >= sizeof(address.sun_path)) {
        error = "path too long for a socket";
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Non-blocking: a listener whose queue is full answers EAGAIN at once
    // instead of holding the caller.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        // Read errno before closing, since close may overwrite it.
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    _fd = fd;
    return true;
}

void LocalSocket::close() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
}

LocalSocket::ReadStatus LocalSocket::read(std::string& into, std::size_t maxBytes, std::chrono::milliseconds wait) {
    if (_fd < 0) return ReadStatus::Failed;
    // A wait of zero skips the poll and only collects what has already arrived.
    if (wait.count() > 0 && !waitFor(_fd, POLLIN, wait)) return ReadStatus::Idle;
    char chunk[4096];
    std::size_t total = 0;
    while (total < maxBytes) {
        const std::size_t want = std::min(sizeof(chunk), maxBytes - total);
        const ssize_t n = ::recv(_fd, chunk, want, 0);
        if (n > 0) {
            into.append(chunk, static_cast<std::size_t>(n));
            total += static_cast<std::size_t>(n);
            continue;
        }
        // Bytes read before the end of the stream are delivered first as Data; the next call then
        // finds the end again and returns Closed.
        if (n == 0) return total > 0 ? ReadStatus::Data : ReadStatus::Closed;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        return total > 0 ? ReadStatus::Data : ReadStatus::Failed;
    }
    return total > 0 ? ReadStatus::Data : ReadStatus::Idle;
}

bool LocalSocket::writeAll(std::string_view bytes, std::chrono::milliseconds stallLimit) {
    if (_fd < 0) return false;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Each wait starts with the full limit, so it bounds one stall and not the whole
            // write.
            if (!waitFor(_fd, POLLOUT, stallLimit)) return false;
            continue;
        }
        // Part of the bytes may already be with the peer and the count is not returned, so a
        // caller cannot resume from here.
        return false;
    }
    return true;
}

}  // namespace platform
