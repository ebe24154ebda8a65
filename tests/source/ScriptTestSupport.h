#pragma once
// What the per-song script tests share: the game's log captured line by
// line, and solid pictures for script sprites.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/debug/Trace.h"
#include "platform/FrameCapture.h"

namespace game::testing {

// The traced lines (the game's log) while alive.
class ScriptLog {
public:
    ScriptLog() : _old(flx::getTraceFunction()) { flx::setTraceFunction(flx::TraceFunction{&ScriptLog::record, this}); }
    ~ScriptLog() { flx::setTraceFunction(_old); }
    ScriptLog(const ScriptLog&) = delete;
    ScriptLog& operator=(const ScriptLog&) = delete;

    std::vector<std::string> lines;

    // Lines holding `text`.
    int count(std::string_view text) const {
        int n = 0;
        for (const std::string& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
    // The first line from `from` on holding `text`, or -1.
    int find(std::string_view text, int from = 0) const {
        for (int i = from; i < static_cast<int>(lines.size()); ++i)
            if (lines[static_cast<std::size_t>(i)].find(text) != std::string::npos) return i;
        return -1;
    }
    bool has(std::string_view text) const { return find(text) >= 0; }
    void clear() { lines.clear(); }
    std::string all() const {
        std::string out;
        for (const std::string& l : lines) out += l + "\n";
        return out;
    }

private:
    static void record(void* self, const flx::Dynamic& value, const flx::TracePosition&) {
        static_cast<ScriptLog*>(self)->lines.push_back(flx::traceText(value));
    }
    flx::TraceFunction _old;
};

// Writes a picture of one colour (0xAARRGGBB) as a PNG file.
inline bool writeSolidPng(const std::string& path, int width, int height, std::uint32_t argb) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int i = 0; i < width * height; ++i) {
        rgba.push_back(static_cast<std::uint8_t>(argb >> 16));
        rgba.push_back(static_cast<std::uint8_t>(argb >> 8));
        rgba.push_back(static_cast<std::uint8_t>(argb));
        rgba.push_back(static_cast<std::uint8_t>(argb >> 24));
    }
    return platform::FrameCapture::writePng(path, width, height, rgba.data());
}

}  // namespace game::testing
