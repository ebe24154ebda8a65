// Shared pieces of the content generator: the table of written files, the
// file writers and the encoders. Everything here is deterministic: no clock,
// no random seed, no folder walk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <cairo.h>

namespace content {

namespace fs = std::filesystem;

// One line of a manifest. The manifests are written from these records only.
struct Record {
    std::string library;  // "default", "shared", "songs"
    std::string id;
    std::string path;     // relative to the data root, always under assets/
    std::string type;     // BINARY FONT IMAGE MUSIC SOUND TEXT
    std::uint64_t size = 0;
    bool preload = true;
};

// A frame of an atlas as the contact sheet shows it.
struct SheetFrame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
};
struct SheetEntry {
    std::string path;  // the image, relative to the data root
    std::vector<SheetFrame> frames;  // empty for plain images
};

class Registry {
public:
    void add(Record r);
    void addSheet(SheetEntry e);
    std::vector<Record> records() const;
    std::vector<SheetEntry> sheets() const;

private:
    mutable std::mutex mutex_;
    std::vector<Record> records_;
    std::vector<SheetEntry> sheets_;
};

struct Context {
    fs::path root;
    Registry registry;
};

Context& ctx();

// Library-relative path ("images/x.png") to the data-root path and asset id.
std::string libraryPath(const std::string& library, const std::string& rel);

// Writes the bytes unless the file already holds them, and records the file.
void writeAsset(const std::string& library, const std::string& rel, const std::string& bytes,
                const std::string& type);
// Engine assets keep their short id ("flx/sounds/beep.ogg") under assets/flx/.
void writeEngineAsset(const std::string& id, const std::string& bytes, const std::string& type);
bool writeIfChanged(const fs::path& path, const std::string& bytes);

std::string pngBytes(cairo_surface_t* surface);
void writePng(const std::string& library, const std::string& rel, cairo_surface_t* surface);

// Ogg Vorbis, mono; the stream serial number comes from the asset id.
std::string oggBytes(const std::vector<float>& samples, int rate, const std::string& assetId,
                     float quality = 0.3f);
void writeOgg(const std::string& library, const std::string& rel, const std::vector<float>& samples,
              const std::string& type);

std::uint32_t hash32(const std::string& text);

// Small deterministic generator (xorshift) for texture noise and melodies.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    double uniform() { return (next() >> 8) * (1.0 / 16777216.0); }
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1)); }

private:
    std::uint32_t s_;
};

// Jobs run on a thread pool; each job writes its own files.
using Job = std::function<void()>;
void addJob(std::string name, Job job);

// Job groups, one per source file.
void addDataJobs();
void addSongJobs();
void addSoundJobs();
void addCharacterJobs();
void addMenuJobs();
void addNoteJobs();
void addStageJobs();
void addEngineJobs();
void addOverlayJobs();

}  // namespace content
