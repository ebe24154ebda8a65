#include "source/Replay.h"

#include <ctime>

namespace game {

namespace {

std::string localTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace

Replay::Replay(std::string path_) : path(std::move(path_)) {
    replay.replayGameVer = version;
    replay.timestamp = localTimestamp();
}

}  // namespace game
