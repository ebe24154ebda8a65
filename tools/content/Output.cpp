#include "tools/content/Content.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

namespace content {

void Registry::add(Record r) {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.push_back(std::move(r));
}

void Registry::addSheet(SheetEntry e) {
    std::lock_guard<std::mutex> lock(mutex_);
    sheets_.push_back(std::move(e));
}

std::vector<Record> Registry::records() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
}

std::vector<SheetEntry> Registry::sheets() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sheets_;
}

Context& ctx() {
    static Context c;
    return c;
}

std::uint32_t hash32(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 16777619u;
    }
    return h;
}

std::string libraryPath(const std::string& library, const std::string& rel) {
    if (library == "default") return "assets/" + rel;
    return "assets/" + library + "/" + rel;
}

bool writeIfChanged(const fs::path& path, const std::string& bytes) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return true;
        }
    }
    fs::create_directories(path.parent_path());
    // Write beside the target and rename, so a reader never sees half a file.
    fs::path tmp = path;
    tmp += ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

static void writeRecorded(const std::string& library, const std::string& id, const std::string& path,
                          const std::string& bytes, const std::string& type) {
    if (!writeIfChanged(ctx().root / path, bytes)) throw std::runtime_error("cannot write " + path);
    Record r;
    r.library = library;
    r.id = id;
    r.path = path;
    r.type = type;
    r.size = bytes.size();
    r.preload = true;
    ctx().registry.add(std::move(r));
}

void writeAsset(const std::string& library, const std::string& rel, const std::string& bytes,
                const std::string& type) {
    const std::string path = libraryPath(library, rel);
    writeRecorded(library, path, path, bytes, type);
}

void writeEngineAsset(const std::string& id, const std::string& bytes, const std::string& type) {
    writeRecorded("default", id, "assets/" + id, bytes, type);
}

static cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string pngBytes(cairo_surface_t* surface) {
    std::string out;
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png_stream(surface, appendPng, &out) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("PNG encoding failed");
    return out;
}

void writePng(const std::string& library, const std::string& rel, cairo_surface_t* surface) {
    writeAsset(library, rel, pngBytes(surface), "IMAGE");
    ctx().registry.addSheet(SheetEntry{libraryPath(library, rel), {}});
}

std::string oggBytes(const std::vector<float>& samples, int rate, const std::string& assetId, float quality) {
    std::string out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, quality) != 0) throw std::runtime_error("vorbis init failed");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(hash32(assetId) & 0x7fffffff));

    ogg_page og;
    ogg_packet op;
    auto appendPage = [&out](const ogg_page& page) {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    };
    {
        ogg_packet h, hc, hcode;
        vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
        ogg_stream_packetin(&os, &h);
        ogg_stream_packetin(&os, &hc);
        ogg_stream_packetin(&os, &hcode);
        while (ogg_stream_flush(&os, &og) != 0) appendPage(og);
    }
    auto drain = [&]() {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) appendPage(og);
            }
        }
    };
    const size_t chunk = 4096;
    for (size_t pos = 0; pos < samples.size(); pos += chunk) {
        const size_t n = std::min(chunk, samples.size() - pos);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) {
            float s = samples[pos + i];
            buffer[0][i] = s > 1.f ? 1.f : (s < -1.f ? -1.f : s);
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
    }
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og) != 0) appendPage(og);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

void writeOgg(const std::string& library, const std::string& rel, const std::vector<float>& samples,
              const std::string& type) {
    const std::string path = libraryPath(library, rel);
    writeAsset(library, rel, oggBytes(samples, 44100, path), type);
}

}  // namespace content
