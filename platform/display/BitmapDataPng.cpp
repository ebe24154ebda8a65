// PNG decoding into BitmapData. Images come from asset folders that mods can
// replace, so the header is checked (signature, size limits) before any pixel
// memory is allocated, and every failure names the source.
//
// A cold load is bound by first touches of fresh pages rather than by the
// inflate itself. The game's own sheets inflate into the new bitmap's buffer
// and are unfiltered and swizzled there (decodeCommon), so each sheet's
// bitmap is the only picture-sized memory it touches. Other images go
// through stb, whose buffers (the compressed data, the inflated rows and the
// unfiltered pixels) come from a per-thread scratch that keeps its blocks at
// their high-water size from one load to the next, and whose finished
// pixels land directly in the bitmap's buffer, which is then swizzled in
// place. Whoever knows a burst of loads is over (the game, after a state
// switch) gives the scratch back with releaseDecodeScratch.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <libdeflate.h>

#include "platform/display/BitmapData.h"

namespace {

// The decoder's allocator: blocks kept per thread between loads, plus the
// one buffer it should write the finished pixels into.
class DecodeScratch {
public:
    static DecodeScratch& forThread() {
        thread_local DecodeScratch scratch;
        return scratch;
    }
    ~DecodeScratch() {
        for (Block& b : blocks_) std::free(b.mem);
    }

    // The first request of exactly `size` bytes gets `target` instead of a
    // block; a request of that size is the decoder's output image.
    void arm(void* target, std::size_t size) {
        target_ = target;
        targetSize_ = size;
        targetGiven_ = false;
    }
    // Ends a decode: every block is free again, and memory beyond what one
    // very large image needs goes back to the system.
    void disarm() {
        target_ = nullptr;
        targetSize_ = 0;
        std::size_t kept = 0;
        for (Block& b : blocks_) {
            b.used = false;
            kept += b.capacity;
        }
        while (kept > kKeepBytes) {
            Block* largest = &blocks_[0];
            for (Block& b : blocks_)
                if (b.capacity > largest->capacity) largest = &b;
            kept -= largest->capacity;
            std::free(largest->mem);
            *largest = Block{};
        }
    }

    void* allocate(std::size_t size) {
        if (target_ && !targetGiven_ && size == targetSize_) {
            targetGiven_ = true;
            return target_;
        }
        Block* best = nullptr;  // smallest free block that fits
        Block* spare = nullptr; // else the largest free one, grown
        for (Block& b : blocks_) {
            if (b.used) continue;
            if (b.capacity >= size && (!best || b.capacity < best->capacity)) best = &b;
            if (!spare || b.capacity > spare->capacity) spare = &b;
        }
        if (!best && spare) {
            // Its contents are dead, so a fresh block is cheaper than a copy.
            std::free(spare->mem);
            *spare = Block{};
            spare->mem = static_cast<unsigned char*>(std::malloc(kHeader + size));
            if (!spare->mem) return nullptr;
            spare->capacity = size;
            best = spare;
        }
        if (!best) {
            // Every block is in use: an ordinary allocation, freed as such.
            auto* mem = static_cast<unsigned char*>(std::malloc(kHeader + size));
            if (!mem) return nullptr;
            tag(mem, kLoose);
            return mem + kHeader;
        }
        best->used = true;
        tag(best->mem, static_cast<std::uint32_t>(best - blocks_.data()));
        return best->mem + kHeader;
    }

    void* reallocate(void* p, std::size_t size) {
        if (!p) return allocate(size);
        if (p == target_) {
            // The output buffer is not the decoder's to grow; it moves into a
            // block and the bitmap gets a copy at the end.
            void* moved = allocate(size);
            if (moved) std::memcpy(moved, target_, std::min(size, targetSize_));
            return moved;
        }
        unsigned char* mem = static_cast<unsigned char*>(p) - kHeader;
        const std::uint32_t index = tagOf(mem);
        if (index == kLoose) {
            auto* grown = static_cast<unsigned char*>(std::realloc(mem, kHeader + size));
            return grown ? grown + kHeader : nullptr;
        }
        Block& b = blocks_[index];
        if (b.capacity >= size) return p;
        auto* grown = static_cast<unsigned char*>(std::realloc(b.mem, kHeader + size));
        if (!grown) return nullptr;
        b.mem = grown;
        b.capacity = size;
        return grown + kHeader;
    }

    void release(void* p) {
        if (!p || p == target_) return;
        unsigned char* mem = static_cast<unsigned char*>(p) - kHeader;
        const std::uint32_t index = tagOf(mem);
        if (index == kLoose)
            std::free(mem);
        else
            blocks_[index].used = false;
    }

    bool targetGiven() const { return targetGiven_; }

    // Frees every kept block; only between decodes.
    void releaseAll() {
        for (Block& b : blocks_) {
            std::free(b.mem);
            b = Block{};
        }
    }

private:
    // Keeps the header a multiple of malloc's alignment.
    static constexpr std::size_t kHeader = 16;
    static constexpr std::uint32_t kLoose = 0xFFFFFFFFu;
    // The inflated rows of a 4096 x 4096 sheet (64 MiB) with room to spare;
    // a thread that decoded something bigger gives the excess back.
    static constexpr std::size_t kKeepBytes = std::size_t(128) << 20;

    struct Block {
        unsigned char* mem = nullptr;
        std::size_t capacity = 0;
        bool used = false;
    };

    static void tag(unsigned char* mem, std::uint32_t index) { std::memcpy(mem, &index, sizeof index); }
    static std::uint32_t tagOf(const unsigned char* mem) {
        std::uint32_t index;
        std::memcpy(&index, mem, sizeof index);
        return index;
    }

    // Compressed data, inflated rows, unfiltered pixels and the conversion
    // steps of unusual formats.
    std::array<Block, 6> blocks_{};
    void* target_ = nullptr;
    std::size_t targetSize_ = 0;
    bool targetGiven_ = false;
};

void* scratchMalloc(std::size_t size) { return DecodeScratch::forThread().allocate(size); }
void* scratchRealloc(void* p, std::size_t size) { return DecodeScratch::forThread().reallocate(p, size); }
void scratchFree(void* p) { DecodeScratch::forThread().release(p); }

}  // namespace

// Only the PNG decoder is compiled in (less code facing outside input), with
// internal linkage so that no other stb user in the program can clash with it.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#define STBI_MALLOC(sz) scratchMalloc(sz)
#define STBI_REALLOC(p, newsz) scratchRealloc(p, newsz)
#define STBI_FREE(p) scratchFree(p)
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

static_assert(STBI_MAX_DIMENSIONS == platform::BitmapData::kMaxSide);

namespace platform {

namespace {

[[noreturn]] void fail(std::string_view source, const std::string& why) {
    throw std::runtime_error("cannot decode image \"" + std::string(source) + "\": " + why);
}

// Straight RGBA bytes to 0xAARRGGBB words; `from` may be `to` itself.
void rgbaToArgb(const stbi_uc* from, std::uint32_t* to, std::size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t v;
            std::memcpy(&v, from + i * 4, 4);  // 0xAABBGGRR
            v = (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu);
            std::memcpy(to + i, &v, 4);
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const stbi_uc* p = from + i * 4;
            const std::uint32_t v =
                (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
            std::memcpy(to + i, &v, 4);
        }
    }
}

// A big-endian 32-bit field of the file (chunk lengths, the header's sizes).
std::uint32_t be32(const stbi_uc* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// Whether the compressed pixel data (the IDAT chunks) can hold a w x h
// picture at all: deflate packs at most 1032 bytes into one, so a file
// claiming a large picture over a few bytes of data (a cut-off file, or a
// forged header) is refused before the bitmap's memory is taken. The rows'
// pixel bytes, without filter bytes or interlace padding, are the least any
// layout inflates to.
bool enoughImageData(const stbi_uc* data, std::size_t size, int w, int h) {
    constexpr std::uint64_t kMaxDeflateRatio = 1032;
    constexpr std::uint64_t kSlack = 1024;
    if (size < 29) return true;  // no full IHDR: the decoder says what is wrong
    const unsigned depth = data[24];
    unsigned channels = 0;
    switch (data[25]) {
        case 0: channels = 1; break;  // grey
        case 2: channels = 3; break;  // RGB
        case 3: channels = 1; break;  // palette
        case 4: channels = 2; break;  // grey and alpha
        case 6: channels = 4; break;  // RGBA
        default: return true;         // the decoder refuses the colour type
    }
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(w) * channels * depth + 7) / 8;
    const std::uint64_t least = rowBytes * static_cast<std::uint64_t>(h);
    std::uint64_t compressed = 0;
    for (std::size_t at = 8; at + 8 <= size;) {
        const std::uint64_t length = be32(data + at);
        const std::uint64_t present = std::min<std::uint64_t>(length, size - (at + 8));
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0) compressed += present;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) break;
        if (length > size) break;
        at += 12 + static_cast<std::size_t>(length);
    }
    return compressed * kMaxDeflateRatio + kSlack >= least;
}

// The decoder sizes its buffer for the compressed data from the length each
// chunk claims before it reads the chunk, so a few bytes claiming a chunk of
// 1 GiB would take that much memory only to find the file ends. Every chunk
// up to IEND must therefore lie within the file; the answer is the first
// length that does not, or 0.
std::uint64_t chunkPastTheEnd(const stbi_uc* data, std::size_t size) {
    for (std::size_t at = 8; at + 8 <= size;) {
        const std::uint64_t length = be32(data + at);
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return 0;
        if (length > size - (at + 8)) return length;
        at += 12 + static_cast<std::size_t>(length);
    }
    return 0;
}

// Undoes one row's filter in place; `prev` is the row above, already
// unfiltered (null for the first row, which sees zeros above it).
bool unfilterRow(unsigned filter, std::uint8_t* row, const std::uint8_t* prev, std::size_t bytes, unsigned bpp) {
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (std::size_t i = bpp; i < bytes; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
            return true;
        case 2:
            if (prev)
                for (std::size_t i = 0; i < bytes; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prev[i]);
            return true;
        case 3:
            for (std::size_t i = 0; i < bytes; ++i) {
                const unsigned left = i >= bpp ? row[i - bpp] : 0;
                const unsigned up = prev ? prev[i] : 0;
                row[i] = static_cast<std::uint8_t>(row[i] + ((left + up) >> 1));
            }
            return true;
        case 4:
            for (std::size_t i = 0; i < bytes; ++i) {
                const int a = i >= bpp ? row[i - bpp] : 0;
                const int b = prev ? prev[i] : 0;
                const int c = prev && i >= bpp ? prev[i - bpp] : 0;
                const int p = a + b - c;
                const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                const int pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                row[i] = static_cast<std::uint8_t>(row[i] + pred);
            }
            return true;
        default:
            return false;
    }
}

// The per-thread inflater of decodeCommon.
libdeflate_decompressor* inflater() {
    struct Owned {
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        ~Owned() {
            if (d) libdeflate_free_decompressor(d);
        }
    };
    thread_local Owned owned;
    return owned.d;
}

// The bytes a picture's bitmap buffer needs beyond its pixels so that
// decodeCommon can inflate the rows into it: an RGBA row is one filter byte
// longer than its pixels.
std::size_t inflateSlackBytes(int h) { return static_cast<std::size_t>(h); }

// The pictures the game's sheets are (8-bit RGBA or RGB, not interlaced,
// with no chunks but IHDR, IDAT, IEND and ancillary ones other than tRNS),
// read without stb: libdeflate inflates the rows (several times faster than
// stb's inflate), each row is unfiltered in place and written straight into
// the bitmap as ARGB. Anything else, and any doubt (a stream that does not
// inflate to exactly the rows, an unknown filter, a file without IEND),
// answers false, and the caller has stb decode the whole file: every other
// format and every error stays stb's. Runs after the header checks of
// fromPngMemory, with the scratch not armed.
//
// The rows inflate into the bitmap's own buffer (`out`, `outBytes` long:
// the pixels and inflateSlackBytes), at its end, so a decode needs no
// buffer the size of the picture besides it. Pixel row y ends at or before
// the start of inflated row y + 1 (4w(y + 1) <= outBytes - (h - y - 1) *
// stride, as stride <= 4w + 1 and outBytes >= (4w + 1) h), so writing a
// row's pixels never reaches a row still to be read; a row is unfiltered
// where it lies, against a copy of the row above, and converted from its
// own copy, since its pixels may overlap it.
bool decodeCommon(const stbi_uc* data, std::size_t size, int w, int h, std::uint32_t* out, std::size_t outBytes,
                  DecodeScratch& scratch) {
    constexpr std::size_t kAfterHeader = 8 + 8 + 13 + 4;
    if (size < kAfterHeader || std::memcmp(data + 12, "IHDR", 4) != 0 || be32(data + 8) != 13) return false;
    const unsigned depth = data[24], type = data[25];
    if (depth != 8 || (type != 2 && type != 6) || data[26] != 0 || data[27] != 0 || data[28] != 0) return false;
    const unsigned channels = type == 6 ? 4 : 3;

    // The compressed rows: one IDAT read in place, several joined.
    const stbi_uc* firstData = nullptr;
    std::size_t total = 0;
    int pieces = 0;
    bool ended = false;
    for (std::size_t at = kAfterHeader; at + 8 <= size;) {
        const std::size_t length = be32(data + at);
        const stbi_uc* kind = data + at + 4;
        if (std::memcmp(kind, "IEND", 4) == 0) {
            ended = true;
            break;
        }
        if (length > size - at - 8 || size - at - 8 - length < 4) return false;
        if (std::memcmp(kind, "IDAT", 4) == 0) {
            if (pieces++ == 0) firstData = data + at + 8;
            total += length;
        } else if (!(kind[0] & 0x20) || std::memcmp(kind, "tRNS", 4) == 0) {
            return false;  // critical chunks (PLTE, a second IHDR, ...) and transparency are stb's
        }
        at += 12 + length;
    }
    if (!ended || pieces == 0) return false;

    struct Block {
        DecodeScratch& s;
        void* p = nullptr;
        ~Block() { s.release(p); }
    };
    Block joined{scratch};
    const stbi_uc* compressed = firstData;
    if (pieces > 1) {
        joined.p = scratch.allocate(total);
        if (!joined.p) return false;
        auto* to = static_cast<stbi_uc*>(joined.p);
        for (std::size_t at = kAfterHeader; std::memcmp(data + at + 4, "IEND", 4) != 0;) {
            const std::size_t length = be32(data + at);
            if (std::memcmp(data + at + 4, "IDAT", 4) == 0) {
                std::memcpy(to, data + at + 8, length);
                to += length;
            }
            at += 12 + length;
        }
        compressed = static_cast<const stbi_uc*>(joined.p);
    }

    const std::size_t rowBytes = static_cast<std::size_t>(w) * channels;
    const std::size_t stride = rowBytes + 1;
    const std::size_t rawSize = stride * static_cast<std::size_t>(h);
    if (rawSize > outBytes) return false;
    Block line{scratch};
    line.p = scratch.allocate(rowBytes);
    libdeflate_decompressor* inflate = inflater();
    if (!line.p || !inflate) return false;
    auto* rows = reinterpret_cast<std::uint8_t*>(out) + (outBytes - rawSize);
    if (libdeflate_zlib_decompress(inflate, compressed, total, rows, rawSize, nullptr) != LIBDEFLATE_SUCCESS)
        return false;

    auto* above = static_cast<std::uint8_t*>(line.p);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = rows + static_cast<std::size_t>(y) * stride;
        if (!unfilterRow(row[0], row + 1, y > 0 ? above : nullptr, rowBytes, channels)) return false;
        std::memcpy(above, row + 1, rowBytes);
        std::uint32_t* to = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        if (channels == 4) {
            rgbaToArgb(above, to, static_cast<std::size_t>(w));
        } else {
            const std::uint8_t* p = above;
            for (int x = 0; x < w; ++x, p += 3)
                to[x] = 0xFF000000u | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
    }
    return true;
}

// An IDAT chunk may be empty, but the decoder copies each one into a buffer
// it makes only at the first chunk with data: an empty chunk before that one
// is copied to a null pointer, which memcpy does not allow (and which lets
// the compiler drop the decoder's later null checks). Such chunks carry
// nothing, so the picture is decoded without them; `out` gets that copy of
// the file and the answer is true when there was one to leave out. Chunks
// up to IEND lie within the file (chunkPastTheEnd).
bool withoutLeadingEmptyImageData(const stbi_uc* data, std::size_t size, std::vector<stbi_uc>& out) {
    auto lengthAt = [&](std::size_t at) { return std::size_t{be32(data + at)}; };
    // Chunk starts before the first IDAT with data, IEND or the end.
    std::size_t at = 8;
    bool found = false;
    for (; at + 8 <= size; at += 12 + lengthAt(at)) {
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) break;
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0) {
            if (lengthAt(at) > 0) break;
            found = true;
        }
    }
    if (!found) return false;
    const std::size_t stop = std::min(at, size);
    out.assign(data, data + 8);
    for (std::size_t c = 8; c < stop; c += 12 + lengthAt(c)) {
        const std::size_t end = std::min(c + 12 + lengthAt(c), size);
        if (std::memcmp(data + c + 4, "IDAT", 4) != 0) out.insert(out.end(), data + c, data + end);
    }
    out.insert(out.end(), data + stop, data + size);
    return true;
}

// The file's bytes, in a per-thread buffer kept between loads.
const std::vector<std::uint8_t>& readFile(const std::string& path) {
    thread_local std::vector<std::uint8_t> bytes;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) fail(path, "cannot open file");
    const std::streamoff size = in.tellg();
    if (size < 0) fail(path, "read error");
    if (static_cast<std::uint64_t>(size) > static_cast<std::uint64_t>(INT32_MAX)) fail(path, "file too large");
    // A huge file's buffer is not kept for the small ones that follow.
    constexpr std::size_t kKeep = std::size_t(32) << 20;
    if (bytes.capacity() > kKeep && static_cast<std::size_t>(size) <= kKeep) std::vector<std::uint8_t>().swap(bytes);
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) fail(path, "read error");
    return bytes;
}

}  // namespace

Ref<BitmapData> BitmapData::fromPngMemory(const void* bytes, std::size_t size, std::string_view sourceName) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!bytes || size < sizeof kSignature || std::memcmp(bytes, kSignature, sizeof kSignature) != 0)
        fail(sourceName, "not a PNG file");
    if (size > static_cast<std::size_t>(INT32_MAX)) fail(sourceName, "file too large");
    const auto* data = static_cast<const stbi_uc*>(bytes);
    const int len = static_cast<int>(size);

    // The size is judged from the header itself, so that the message says
    // what is wrong rather than how the decoder tripped over it.
    auto checkSize = [&](std::uint64_t w, std::uint64_t h) {
        if (w == 0 || h == 0) fail(sourceName, "zero image size");
        if (w > kMaxSide || h > kMaxSide)
            fail(sourceName, "image size " + std::to_string(w) + "x" + std::to_string(h) + " exceeds " +
                                 std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide));
    };
    if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        checkSize(be32(data + 16), be32(data + 20));
    }

    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &channels))
        fail(sourceName, std::string("unreadable header (") + stbi_failure_reason() + ")");
    checkSize(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h));
    if (!enoughImageData(data, size, w, h))
        fail(sourceName, "the image data is too short for its size of " + std::to_string(w) + "x" + std::to_string(h));
    if (const std::uint64_t claimed = chunkPastTheEnd(data, size))
        fail(sourceName, "a chunk claims " + std::to_string(claimed) + " bytes, more than the rest of the file holds");

    // The buffer is made with room to inflate the rows into (decodeCommon);
    // cut to the pixels afterwards, it stays where it is.
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    const std::size_t slackWords = (inflateSlackBytes(h) + 3) / 4;
    Ref<BitmapData> bmp = make<BitmapData>(0, 0, true, 0);
    bmp->_width = w;
    bmp->_height = h;
    bmp->_pixels.resize(count + slackWords);
    std::uint32_t* out = bmp->_pixels.data();
    struct Trim {
        std::vector<std::uint32_t>& pixels;
        std::size_t count;
        ~Trim() { pixels.resize(count); }
    } trim{bmp->_pixels, count};

    DecodeScratch& scratch = DecodeScratch::forThread();
    struct Disarm {
        DecodeScratch& s;
        ~Disarm() { s.disarm(); }
    } disarm{scratch};
    if (decodeCommon(data, size, w, h, out, (count + slackWords) * 4, scratch)) return bmp;
    scratch.arm(out, count * 4);
    std::vector<stbi_uc> trimmed;
    const bool useTrimmed = withoutLeadingEmptyImageData(data, size, trimmed);
    int gotW = 0, gotH = 0;
    stbi_uc* rgba = useTrimmed ? stbi_load_from_memory(trimmed.data(), static_cast<int>(trimmed.size()), &gotW, &gotH,
                                                       &channels, 4)
                               : stbi_load_from_memory(data, len, &gotW, &gotH, &channels, 4);
    if (!rgba) fail(sourceName, stbi_failure_reason());
    if (gotW != w || gotH != h) {
        stbi_image_free(rgba);
        fail(sourceName, "image size changed while decoding");
    }
    rgbaToArgb(rgba, out, count);
    stbi_image_free(rgba);
    return bmp;
}

Ref<BitmapData> BitmapData::fromPngFile(const std::string& path) { return fromPngMemory(readFile(path), path); }

void BitmapData::releaseDecodeScratch() { DecodeScratch::forThread().releaseAll(); }

}  // namespace platform
