/*
 * Keeps a chat client on this machine showing the latest activity record. update stores the record
 * and sends it at once when the connection is ready and the tick's one frame is unused; otherwise
 * it waits. runCallbacks starts a tick: it sends a record left waiting, connects if there is no
 * connection, then reads frames, and a READY among them releases the held record. Every failure on
 * an open connection goes through drop, which forgets the connection's state but keeps the record,
 * so the next runCallbacks starts over.
 */
#include "source/IpcPresence.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <utility>

namespace game {

namespace {

// Room for the longest texts the screens send, so that steady updates reuse
// the records' storage.
void reserveTexts(DiscordPresence& r) {
    r.details.reserve(256);
    r.state.reserve(256);
    r.largeImageKey.reserve(32);
    r.largeImageText.reserve(32);
    r.smallImageKey.reserve(64);
}

}  // namespace

IpcPresence::IpcPresence() : IpcPresence(socketFolderFromEnvironment()) {}

// Trailing slashes go because connect adds its own: "/run/x//" becomes "/run/x". A lone "/" stays.
IpcPresence::IpcPresence(std::string socketFolder) : _folder(std::move(socketFolder)) {
    while (_folder.size() > 1 && _folder.back() == '/') _folder.pop_back();
    reserveTexts(_held);
    reserveTexts(_lastSent);
    // An activity with the longest texts, escaped, and the header.
    _out.reserve(2048);
    _in.reserve(kPresenceHeaderBytes + 4096);
}

std::string IpcPresence::socketFolderFromEnvironment() {
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "/tmp";
}

void IpcPresence::init(const std::string& applicationId, PresenceHandlers handlers) {
    _socket.close();
    _applicationId = applicationId;
    _handlers = std::move(handlers);
    _pid = static_cast<std::int64_t>(::getpid());
    _in.clear();
    // _nonce is left running, so activity frames after a second init still carry new numbers.
    _hasHeld = _hasLastSent = _ready = _resendDue = _sentThisTick = _connectFailing = false;
}

void IpcPresence::update(const DiscordPresence& presence) {
    _held = presence;
    _hasHeld = true;
    if (!_socket.isOpen() || !_ready) return;  // sent after READY
    if (_hasLastSent && _held == _lastSent) {
        // The record may have gone A, B, A within a tick: A is already shown, so the waiting send
        // of B is called off.
        _resendDue = false;
        return;
    }
    if (_sentThisTick) {
        // Later records in this tick overwrite _held, so of several changes just the last goes out
        // at the next tick.
        _resendDue = true;
        return;
    }
    sendHeld();
}

void IpcPresence::runCallbacks() {
    _sentThisTick = false;
    if (_socket.isOpen() && _ready && _resendDue && !(_hasLastSent && _held == _lastSent)) sendHeld();
    // Cleared before the reading below, where handling a READY may set it again for the next tick.
    _resendDue = false;
    std::chrono::milliseconds wait{0};
    if (!_socket.isOpen()) {
        if (!connect()) return;
        // Give the peer a moment to answer the handshake, so the first
        // activity goes out in this tick rather than the next.
        wait = kReadWait;
    }
    readFrames(wait);
}

void IpcPresence::shutdown() {
    _socket.close();
    _in.clear();
    _handlers = {};
    _ready = _hasLastSent = _resendDue = false;
}

bool IpcPresence::connect() {
    std::string firstProblem;
    for (int i = 0; i < kSocketNames; ++i) {
        const std::string path = _folder + "/discord-ipc-" + std::to_string(i);
        std::string error;
        if (_socket.connect(path, error)) {
            _connectFailing = false;
            _in.clear();
            _ready = _hasLastSent = _resendDue = false;
            writeHandshakeFrame(_out, _applicationId);
            if (!_socket.writeAll(_out, kReadWait)) {
                drop(kConnectionLost, "could not send the handshake to the chat client");
                return false;
            }
            return true;
        }
        // A missing name is the usual case; anything else is worth naming.
        if (firstProblem.empty() && error != "no such socket") firstProblem = path + ": " + error;
    }
    if (!_connectFailing) {
        _connectFailing = true;
        log("Discord Client: no chat client at " + _folder + "/discord-ipc-0..9" +
            (firstProblem.empty() ? std::string() : " (" + firstProblem + ")"));
    }
    return false;
}

void IpcPresence::readFrames(std::chrono::milliseconds wait) {
    std::size_t total = 0;
    for (;;) {
        const std::size_t before = _in.size();
        // The limit shrinks by what this tick has read: after 1000 bytes, 1047576 are left.
        const platform::LocalSocket::ReadStatus status = _socket.read(_in, kReadLimitPerTick - total, wait);
        wait = std::chrono::milliseconds{0};
        total += _in.size() - before;

        // The frames that arrived come first: a close frame followed by the
        // end of the stream reports the peer's own code.
        std::size_t offset = 0;
        // handle can drop the connection, which empties _in while offset stays; testing the socket
        // each round keeps substr from throwing on an offset past the end.
        while (_socket.isOpen()) {
            PeerFrame frame;
            std::size_t consumed = 0;
            std::string refusal;
            const PeerReadStatus read =
                readPeerFrame(std::string_view(_in).substr(offset), frame, consumed, refusal);
            // The unfinished tail stays for a later read: of 100 bytes holding a 60-byte frame and
            // 40 of the next, erase leaves those 40.
            if (read == PeerReadStatus::Incomplete) break;
            if (read == PeerReadStatus::Refused) {
                drop(kFrameRefused, "refused a frame from the chat client: " + refusal);
                return;
            }
            offset += consumed;
            handle(frame);
        }
        if (!_socket.isOpen()) return;  // the peer closed, or a pong failed
        _in.erase(0, offset);

        using Status = platform::LocalSocket::ReadStatus;
        if (status == Status::Closed) {
            drop(kConnectionLost, "the chat client closed the connection");
            return;
        }
        if (status == Status::Failed) {
            drop(kConnectionLost, "the connection to the chat client failed");
            return;
        }
        if (status == Status::Idle || total >= kReadLimitPerTick) return;
    }
}

void IpcPresence::handle(const PeerFrame& frame) {
    switch (frame.kind) {
        case PeerFrame::Kind::Ready:
            // _ready is set before the handler runs, so an update made from inside it can be sent
            // at once, and the comparison below then keeps the same record from going out twice.
            _ready = true;
            if (_handlers.ready) _handlers.ready();
            // What the player was doing while there was no connection.
            if (_hasHeld && !(_hasLastSent && _held == _lastSent)) {
                if (_sentThisTick)
                    _resendDue = true;
                else
                    sendHeld();
            }
            break;
        case PeerFrame::Kind::Error:
            if (_handlers.errored) _handlers.errored(frame.code, frame.message);
            break;
        case PeerFrame::Kind::Close: drop(frame.code, frame.message); break;
        case PeerFrame::Kind::Ping:
            writeFrame(_out, PresenceOpcode::Pong, frame.payload);
            if (!_socket.writeAll(_out, kReadWait)) drop(kConnectionLost, "could not answer the chat client's ping");
            break;
        case PeerFrame::Kind::Ignored: break;
    }
}

bool IpcPresence::sendHeld() {
    writeActivityFrame(_out, _held, ++_nonce, _pid);
    if (!_socket.writeAll(_out, kReadWait)) {
        drop(kConnectionLost, "could not send the activity to the chat client");
        return false;
    }
    // Recorded after the write succeeded; after a failed one the record stays in _held and the
    // next READY sends it.
    _lastSent = _held;
    _hasLastSent = true;
    _resendDue = false;
    _sentThisTick = true;
    return true;
}

// The state is reset before the handler is called, so the handler sees a closed connection, and a
// call with the socket already closed reports nothing.
void IpcPresence::drop(int code, const std::string& message) {
    const bool wasOpen = _socket.isOpen();
    _socket.close();
    _in.clear();
    _ready = _hasLastSent = _resendDue = false;
    if (wasOpen && _handlers.disconnected) _handlers.disconnected(code, message);
}

void IpcPresence::log(const std::string& line) const {
    if (_handlers.log) _handlers.log(line);
}

}  // namespace game
