// Readers for the generated tree: manifests, atlas descriptions, PNG pixels
// and Ogg Vorbis audio.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <cairo.h>
#include <nlohmann/json.hpp>

namespace contenttest {

namespace fs = std::filesystem;

fs::path dataRoot();
nlohmann::json readJson(const fs::path& path);
std::string readText(const fs::path& path);

struct ManifestRecord {
    std::string id, type;
    std::uint64_t size = 0;
};
std::map<std::string, ManifestRecord> records(const std::string& library);  // by path

struct Frame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    int frameX = 0, frameY = 0, frameW = 0, frameH = 0;  // untrimmed box; 0 size when untrimmed
};
std::vector<Frame> loadFrames(const std::string& path);  // .xml (Sparrow) or .txt (packer)
std::vector<const Frame*> byPrefix(const std::vector<Frame>& frames, const std::string& prefix);
int byIndex(const std::vector<Frame>& frames, const std::string& prefix, int index);  // -1 when missing

class Image {
public:
    explicit Image(const std::string& path);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    bool ok() const { return ok_; }
    int width() const { return w_; }
    int height() const { return h_; }
    int alpha(int x, int y) const;
    // Smallest of the un-premultiplied red, green and blue; -1 where clear.
    int darkestChannel(int x, int y) const;

private:
    cairo_surface_t* s_ = nullptr;
    bool ok_ = false;
    int w_ = 0, h_ = 0, stride_ = 0;
    const unsigned char* data_ = nullptr;
};
// Path relative to the data root.
inline Image loadPng(const std::string& path) { return Image((dataRoot() / path).string()); }

struct Audio {
    bool ok = false;
    double seconds = 0;
    double peak = 0;
    int rate = 0;
    std::vector<float> samples;  // mono mix, only when asked for
    double rms(double t0, double t1) const;
};
Audio loadOgg(const std::string& path, bool keepSamples = false);
long oggSerial(const std::string& path);

}  // namespace contenttest
