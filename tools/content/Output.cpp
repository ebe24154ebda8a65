/*
 * Encodes drawings as PNG and sound samples as Ogg Vorbis in memory, writes the bytes below the
 * content root and records what was written. An encoder returns a byte string, writeAsset turns
 * library and relative path into a root-relative path, and writeRecorded puts the file on disk
 * before adding its Record to the shared Context's registry. The root in that Context has to be
 * set before the first write. One mutex guards both registry lists, so producers may run on
 * several threads.
 */
#include "tools/content/Content.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <zlib.h>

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

// The copy is made while the lock is held, so the caller can sort or walk its list while other
// threads still add records.
std::vector<Record> Registry::records() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
}

std::vector<SheetEntry> Registry::sheets() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sheets_;
}

// The static is built on the first call, and C++ makes that first call thread-safe. Later use of
// the members gets no such protection, apart from the registry's own lock.
Context& ctx() {
    static Context c;
    return c;
}

// FNV-1a, wrapping modulo 2^32: "a" gives 0xe40c292c and an empty text gives the start value.
// Reading bytes as unsigned char matters, because a sign-extended byte above 127 would flip the
// upper 24 bits too.
std::uint32_t hash32(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 16777619u;
    }
    return h;
}

// The default library has no folder of its own: "images/a.png" becomes "assets/images/a.png"
// there, but "assets/shared/images/a.png" in "shared".
std::string libraryPath(const std::string& library, const std::string& rel) {
    if (library == "default") return "assets/" + rel;
    return "assets/" + library + "/" + rel;
}

// True means the file holds these bytes, whether or not a write was needed; an equal file keeps
// its timestamp. Failure to open, write or rename gives false, while a directory that can't be
// created throws.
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
    // Appends to the file name, "a.png" to "a.png.part", so the rename stays within one directory
    // and file system.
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

// The record is added only once the write has succeeded. Unchanged files are recorded too, so the
// registry lists the full output even when nothing on disk changed.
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

// Here the id lacks the "assets/" prefix that the path has, whereas writeAsset uses the full path
// for both.
void writeEngineAsset(const std::string& id, const std::string& bytes, const std::string& type) {
    writeRecorded("default", id, "assets/" + id, bytes, type);
}

namespace {

void putBe32(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

void putChunk(std::string& out, const char* type, const std::string& body) {
    putBe32(out, static_cast<std::uint32_t>(body.size()));
    // The checksum starts here: it covers the type and the body but not the length, and the length
    // counts the body alone.
    const std::size_t start = out.size();
    out.append(type, 4);
    out += body;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(out.size() - start));
    putBe32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

// Our own writer rather than Cairo's: its adaptive row filters pick Paeth on
// most rows of these flat-coloured drawings, which makes the game's decoder
// about three times slower and the files larger than unfiltered rows with
// plain deflate. One IDAT chunk lets the reader size its buffer once.
std::string pngBytes(cairo_surface_t* surface) {
    // Finishes pending drawing before the pixels are read directly from memory.
    cairo_surface_flush(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        throw std::runtime_error("PNG encoding: unsupported surface format");
    const bool alpha = format == CAIRO_FORMAT_ARGB32;
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (w <= 0 || h <= 0 || !data) throw std::runtime_error("PNG encoding: empty surface");

    const std::size_t channels = alpha ? 4 : 3;
    // One filter byte precedes each row's pixels: 100 pixels take 401 bytes with alpha and 301
    // without.
    const std::size_t rowBytes = 1 + channels * static_cast<std::size_t>(w);
    std::string raw(rowBytes * static_cast<std::size_t>(h), '\0');
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by Cairo's stride, which may exceed the pixel data. Pixels are
        // native-endian words, so the shifts below work on either byte order.
        const auto* src = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        unsigned char* dst = reinterpret_cast<unsigned char*>(raw.data()) + rowBytes * static_cast<std::size_t>(y);
        *dst++ = 0;  // filter: none
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = src[x];
            std::uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            if (alpha) {
                // Cairo keeps premultiplied colour; PNG wants it straight,
                // rounded as Cairo's own writer rounds it.
                const std::uint32_t a = p >> 24;
                // Fully clear pixels carry no colour, and the division below would fail on zero.
                if (a == 0) {
                    r = g = b = 0;
                } else if (a != 255) {
                    // Adding a / 2 rounds to nearest: r 64 at alpha 128 gives (16320 + 64) / 128 =
                    // 128. A premultiplied channel is at most a, so the result stays within 255.
                    r = (r * 255 + a / 2) / a;
                    g = (g * 255 + a / 2) / a;
                    b = (b * 255 + a / 2) / a;
                }
                dst[3] = static_cast<unsigned char>(a);
            }
            dst[0] = static_cast<unsigned char>(r);
            dst[1] = static_cast<unsigned char>(g);
            dst[2] = static_cast<unsigned char>(b);
            dst += channels;
        }
    }

    // Sized up front so that one deflate call with Z_FINISH can complete; any result but
    // Z_STREAM_END is treated as failure.
    std::string idat(compressBound(static_cast<uLong>(raw.size())), '\0');
    z_stream zs{};
    if (deflateInit2(&zs, 6, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("PNG encoding: deflate init failed");
    zs.next_in = reinterpret_cast<Bytef*>(raw.data());
    zs.avail_in = static_cast<uInt>(raw.size());
    zs.next_out = reinterpret_cast<Bytef*>(idat.data());
    zs.avail_out = static_cast<uInt>(idat.size());
    const int rc = deflate(&zs, Z_FINISH);
    idat.resize(zs.total_out);
    // Released before the result is checked, so the throw doesn't leak zlib's state.
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("PNG encoding: deflate failed");

    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBe32(header, static_cast<std::uint32_t>(w));
    putBe32(header, static_cast<std::uint32_t>(h));
    header.push_back(8);  // bit depth
    header.push_back(static_cast<char>(alpha ? 6 : 2));  // RGBA or RGB
    header.append(3, '\0');  // deflate, the one filter method, no interlace
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", idat);
    putChunk(out, "IEND", "");
    return out;
}

// The empty frame list makes the contact sheet show the whole image as one cell.
void writePng(const std::string& library, const std::string& rel, cairo_surface_t* surface) {
    writeAsset(library, rel, pngBytes(surface), "IMAGE");
    ctx().registry.addSheet(SheetEntry{libraryPath(library, rel), {}});
}

// Encodes one channel. The stream serial comes from assetId rather than a random number, so equal
// input gives equal bytes and writeIfChanged can skip the file.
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
        // The three header packets are flushed onto their own pages because Vorbis requires audio
        // to begin on a fresh page.
        ogg_packet h, hc, hcode;
        vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
        ogg_stream_packetin(&os, &h);
        ogg_stream_packetin(&os, &hc);
        ogg_stream_packetin(&os, &hcode);
        while (ogg_stream_flush(&os, &og) != 0) appendPage(og);
    }
    // Moves every finished block through the bitrate manager into the Ogg stream, appending pages
    // as they fill. It must run after each vorbis_analysis_wrote.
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
        // The last chunk may be short: 10000 samples go in as 4096, 4096 and 1808.
        const size_t n = std::min(chunk, samples.size() - pos);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) {
            float s = samples[pos + i];
            buffer[0][i] = s > 1.f ? 1.f : (s < -1.f ? -1.f : s);
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
    }
    // Zero samples mark the end of input, which releases the tail still held by the encoder. Empty
    // input comes straight here.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og) != 0) appendPage(og);

    // Cleared in reverse order of setup, since the block refers to the DSP state and that to the
    // info.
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
