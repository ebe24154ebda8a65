#pragma once
// One open Ogg Vorbis file (from disk or memory). Not thread-safe: exactly
// one thread owns a decoder at a time, and ownership moves only through the
// mixer's hand-over points.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using AudioBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

class OggDecoder {
public:
    // Null when the data is not a readable Ogg Vorbis stream.
    static std::unique_ptr<OggDecoder> openFile(const std::string& path);
    static std::unique_ptr<OggDecoder> openMemory(AudioBytes bytes);
    ~OggDecoder();

    int rate() const;
    int channels() const;
    std::int64_t totalFrames() const;  // source frames, -1 when unknown

    // Interleaved stereo; mono is copied to both sides. Returns 0 at the end.
    // Only valid for 1 or 2 channels.
    std::size_t readStereo(float* out, std::size_t maxFrames);
    bool seekFrame(std::int64_t frame);

private:
    struct Impl;
    explicit OggDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform
