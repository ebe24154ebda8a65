#pragma once
// The presence back end that talks to a chat client running on this machine
// through its local socket (frames: source/PresenceFrames.h).
//
// The socket is "discord-ipc-0" to "discord-ipc-9" in the first of
// $XDG_RUNTIME_DIR, $TMPDIR, $TMP and $TEMP that is set (else /tmp), the
// first that accepts; a socket file another user owns is skipped. On
// connect the sink sends the handshake, and activities go out only once the
// peer has answered READY.
//
// Presence thread only: init, update, runCallbacks and shutdown run on one
// thread at a time (the presence thread, then the main thread for shutdown
// after the join), and the handlers are called from inside runCallbacks.
// No call waits longer than kReadWait on the socket, so a join after the
// stop flag never waits long.
//
// Rate: one activity frame at most per tick (a tick begins with each
// runCallbacks). A record equal to the one last sent on this connection is
// not sent again. The latest record is kept while there is no connection or
// no READY yet, and after a reconnect's READY it is sent again, so a chat
// client restarted mid-song shows the song. Frames are serialised into one
// reused buffer: steady updates allocate nothing.
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/net/LocalSocket.h"
#include "source/PresenceFrames.h"
#include "source/PresenceSink.h"

namespace game {

class IpcPresence : public PresenceSink {
public:
    static constexpr int kSocketNames = 10;  // discord-ipc-0 .. discord-ipc-9
    // The longest a call waits for the peer: the handshake's answer, or a
    // peer that stopped taking bytes mid-frame.
    static constexpr std::chrono::milliseconds kReadWait{100};
    // Bytes read in one runCallbacks at most, so a peer that never stops
    // sending cannot hold the thread.
    static constexpr std::size_t kReadLimitPerTick = 1 << 20;
    // Codes of the disconnections the sink itself notices (the peer's close
    // frame brings its own).
    static constexpr int kConnectionLost = 1;  // read or write failed, or end of stream
    static constexpr int kFrameRefused = 2;    // the peer sent a frame the sink refuses

    // The socket folder from the environment, read here (main thread).
    IpcPresence();
    explicit IpcPresence(std::string socketFolder);
    static std::string socketFolderFromEnvironment();
    const std::string& socketFolder() const { return _folder; }

    void init(const std::string& applicationId, PresenceHandlers handlers) override;
    void update(const DiscordPresence& presence) override;
    void runCallbacks() override;
    void shutdown() override;

private:
    bool connect();
    void readFrames(std::chrono::milliseconds wait);
    void handle(const PeerFrame& frame);
    bool sendHeld();
    // Closes the connection; `disconnected` is called once per connection.
    void drop(int code, const std::string& message);
    void log(const std::string& line) const;

    std::string _folder;
    std::string _applicationId;
    PresenceHandlers _handlers;
    std::int64_t _pid = 0;
    platform::LocalSocket _socket;
    std::string _in;   // bytes received and not yet read as frames
    std::string _out;  // the frame being sent
    DiscordPresence _held;      // the latest record update handed over
    DiscordPresence _lastSent;  // the last activity sent on this connection
    bool _hasHeld = false;
    bool _hasLastSent = false;
    bool _ready = false;
    bool _resendDue = false;  // _held waits for the next tick
    bool _sentThisTick = false;
    bool _connectFailing = false;  // the current series of failed connects was logged
    std::uint64_t _nonce = 0;
};

}  // namespace game
