/*
 * Reads assets from disk under a root fixed at compile time and turns them into plain values a
 * test can compare. Manifests and atlas descriptions go through the one text reader, while pixels
 * come from cairo and sound from vorbisfile. The manifest, frame and Ogg loaders put the data root
 * in front of their path; the text and JSON readers and the image constructor open the path as
 * given. A file that cannot be opened shows up in the result, as an empty container, a null value,
 * a cleared ok flag or -1.
 */
#include "tests/tools/ContentTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include <vorbis/vorbisfile.h>

namespace contenttest {

fs::path dataRoot() { return fs::path(TORV_DATA_ROOT); }

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Malformed text gives a discarded value instead of an exception. Like the null for empty text it
// is not an object, so records() turns both away with one check.
nlohmann::json readJson(const fs::path& path) {
    const std::string text = readText(path);
    if (text.empty()) return nullptr;
    return nlohmann::json::parse(text, nullptr, false);
}

std::map<std::string, ManifestRecord> records(const std::string& library) {
    std::map<std::string, ManifestRecord> out;
    const auto m = readJson(dataRoot() / "manifest" / (library + ".json"));
    if (!m.is_object() || m["assets"] == "ah") return out;
    // The "assets" value is itself a string of JSON, hence the second parse, which throws on bad
    // text. If a path occurs twice, the later record wins.
    for (const auto& r : nlohmann::json::parse(m["assets"].get<std::string>())) {
        ManifestRecord rec;
        rec.id = r["id"];
        rec.type = r["type"];
        rec.size = r["size"];
        out[r["path"].get<std::string>()] = rec;
    }
    return out;
}

namespace {

std::string attr(const std::string& tag, const std::string& name) {
    // The leading space makes the whole attribute name match, not just the end of a longer one.
    const std::string key = " " + name + "=\"";
    const size_t p = tag.find(key);
    if (p == std::string::npos) return {};
    const size_t s = p + key.size();
    const size_t e = tag.find('"', s);
    std::string v = tag.substr(s, e - s);
    // Only the entities the writer produces.
    const std::pair<const char*, const char*> ents[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    // The ampersand comes last, so "&amp;lt;" ends as "&lt;" and is not decoded again to "<".
    for (auto& [from, to] : ents)
        for (size_t q; (q = v.find(from)) != std::string::npos;) v.replace(q, std::strlen(from), to);
    return v;
}

int num(const std::string& s) { return s.empty() ? 0 : std::stoi(s); }

}  // namespace

std::vector<Frame> loadFrames(const std::string& path) {
    std::vector<Frame> out;
    const std::string text = readText(dataRoot() / path);
    if (path.size() > 4 && path.substr(path.size() - 4) == ".txt") {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            const size_t eq = line.find(" = ");
            if (eq == std::string::npos) continue;
            Frame f;
            f.name = line.substr(0, eq);
            std::istringstream nums(line.substr(eq + 3));
            nums >> f.x >> f.y >> f.w >> f.h;
            out.push_back(f);
        }
        return out;
    }
    size_t pos = 0;
    while ((pos = text.find("<SubTexture", pos)) != std::string::npos) {
        const size_t end = text.find("/>", pos);
        const std::string tag = text.substr(pos, end - pos);
        Frame f;
        f.name = attr(tag, "name");
        f.x = num(attr(tag, "x"));
        f.y = num(attr(tag, "y"));
        f.w = num(attr(tag, "width"));
        f.h = num(attr(tag, "height"));
        // The test is for presence, not value: frameX="0" still fills the untrimmed box.
        if (!attr(tag, "frameX").empty()) {
            f.frameX = num(attr(tag, "frameX"));
            f.frameY = num(attr(tag, "frameY"));
            f.frameW = num(attr(tag, "frameWidth"));
            f.frameH = num(attr(tag, "frameHeight"));
        }
        out.push_back(f);
        pos = end;
    }
    return out;
}

// The pointers lead into the caller's vector, which must outlive them and not be resized.
std::vector<const Frame*> byPrefix(const std::vector<Frame>& frames, const std::string& prefix) {
    std::vector<const Frame*> out;
    for (const auto& f : frames)
        if (f.name.rfind(prefix, 0) == 0) out.push_back(&f);
    return out;
}

// Returns the position in the vector, not the frame number. With prefix "idle" and index 3,
// "idle0003" matches, while "idle left0003" is skipped because its rest is not all digits.
int byIndex(const std::vector<Frame>& frames, const std::string& prefix, int index) {
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto& n = frames[i].name;
        if (n.rfind(prefix, 0) != 0) continue;
        const std::string rest = n.substr(prefix.size());
        if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos) continue;
        if (std::stoi(rest) == index) return static_cast<int>(i);
    }
    return -1;
}

Image::Image(const std::string& path) {
    s_ = cairo_image_surface_create_from_png(path.c_str());
    // On failure cairo still returns a surface object, carrying an error status, so the destructor
    // can destroy it either way.
    ok_ = cairo_surface_status(s_) == CAIRO_STATUS_SUCCESS;
    if (ok_) {
        cairo_surface_flush(s_);
        w_ = cairo_image_surface_get_width(s_);
        h_ = cairo_image_surface_get_height(s_);
        stride_ = cairo_image_surface_get_stride(s_);
        data_ = cairo_image_surface_get_data(s_);
        ok_ = w_ > 0 && h_ > 0 && data_;
    }
}

Image::~Image() { cairo_surface_destroy(s_); }

int Image::alpha(int x, int y) const {
    if (!ok_ || x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    // The stride counts bytes, so the row offset is added before the cast to 32-bit pixels.
    const std::uint32_t px = reinterpret_cast<const std::uint32_t*>(data_ + y * stride_)[x];
    return static_cast<int>(px >> 24);
}

int Image::darkestChannel(int x, int y) const {
    // A zero from alpha() also covers a failed load and coordinates outside the picture, so this
    // guards both the read below and the division.
    const int a = alpha(x, y);
    if (a == 0) return -1;
    const std::uint32_t px = reinterpret_cast<const std::uint32_t*>(data_ + y * stride_)[x];
    int darkest = 255;
    // Cairo stores colours multiplied by alpha: a stored 64 at alpha 128 gives 64 * 255 / 128 =
    // 127.
    for (int shift : {16, 8, 0}) darkest = std::min(darkest, static_cast<int>((px >> shift) & 0xff) * 255 / a);
    return darkest;
}

// Covers samples from t0 up to but not including t1, so 0.5 to 1.0 s at 44100 Hz is 22050 to
// 44099. The mean is over samples that exist; without kept samples the result is 0. t1 must not be
// negative.
double Audio::rms(double t0, double t1) const {
    const size_t a = static_cast<size_t>(std::max(0.0, t0) * rate), b = static_cast<size_t>(t1 * rate);
    double sum = 0;
    size_t n = 0;
    for (size_t i = a; i < b && i < samples.size(); ++i, ++n) sum += double(samples[i]) * samples[i];
    return n ? std::sqrt(sum / n) : 0;
}

Audio loadOgg(const std::string& path, bool keepSamples) {
    Audio a;
    OggVorbis_File vf;
    const std::string full = (dataRoot() / path).string();
    if (ov_fopen(full.c_str(), &vf) != 0) return a;
    const vorbis_info* vi = ov_info(&vf, -1);
    a.rate = static_cast<int>(vi->rate);
    const int channels = vi->channels;
    a.seconds = double(ov_pcm_total(&vf, -1)) / a.rate;
    float** pcm;
    int section = 0;
    for (;;) {
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n <= 0) {
            // Zero is the end of the stream and a negative value an error, so ok means the decode
            // reached the end.
            a.ok = n == 0;
            break;
        }
        for (long i = 0; i < n; ++i) {
            float v = 0;
            for (int c = 0; c < channels; ++c) v += pcm[c][i];
            // The peak is taken from this mix, so channels at 0.5 and -0.5 cancel to 0.
            v /= channels;
            a.peak = std::max(a.peak, double(std::fabs(v)));
            if (keepSamples) a.samples.push_back(v);
        }
    }
    ov_clear(&vf);
    return a;
}

long oggSerial(const std::string& path) {
    OggVorbis_File vf;
    const std::string full = (dataRoot() / path).string();
    if (ov_fopen(full.c_str(), &vf) != 0) return -1;
    const long s = ov_serialnumber(&vf, -1);
    ov_clear(&vf);
    return s;
}

}  // namespace contenttest
