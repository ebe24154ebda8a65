// A stand-in chat client for whole-program runs: listens at <socket path>,
// answers each handshake with READY and writes every frame it receives as
// one line "<ms since start> <opcode> <payload>" to <log>, until the time
// limit or SIGTERM.
//   torv_presence_peer <socket path> <log> <seconds>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/source/FakePresencePeer.h"

namespace {

volatile std::sig_atomic_t stopped = 0;

void onSignal(int) { stopped = 1; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <socket path> <log> <seconds>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path socket = argv[1];
    std::FILE* log = std::fopen(argv[2], "w");
    if (!log) {
        std::perror(argv[2]);
        return 1;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::seconds(std::atoi(argv[3]));

    game::testing::FakePresencePeer peer(socket.parent_path().string(), socket.filename().string());
    if (!peer.listening()) {
        std::fprintf(stderr, "cannot listen at %s\n", argv[1]);
        return 1;
    }
    while (!stopped && Clock::now() < end) {
        // A new connection (the game reconnecting) replaces the old one.
        if (peer.pending(std::chrono::milliseconds(peer.connected() ? 0 : 100))) peer.accept(std::chrono::milliseconds(0));
        if (!peer.connected()) continue;
        const auto frame = peer.readFrame(std::chrono::milliseconds(100));
        if (!frame) continue;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        std::fprintf(log, "%lld %u %s\n", static_cast<long long>(ms), frame->opcode, frame->payload.c_str());
        std::fflush(log);
        if (frame->opcode == 0) peer.sendReady();
    }
    std::fclose(log);
    return 0;
}
