// PNG decoding into BitmapData. Images come from asset folders that mods can
// replace, so the header is checked (signature, size limits) before any pixel
// memory is allocated, and every failure names the source.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/display/BitmapData.h"

// Only the PNG decoder is compiled in (less code facing outside input), with
// internal linkage so that no other stb user in the program can clash with it.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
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
        auto be32 = [&](std::size_t at) {
            return (std::uint64_t(data[at]) << 24) | (std::uint64_t(data[at + 1]) << 16) |
                   (std::uint64_t(data[at + 2]) << 8) | std::uint64_t(data[at + 3]);
        };
        checkSize(be32(16), be32(20));
    }

    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &channels))
        fail(sourceName, std::string("unreadable header (") + stbi_failure_reason() + ")");
    checkSize(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h));

    stbi_uc* rgba = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
    if (!rgba) fail(sourceName, stbi_failure_reason());

    Ref<BitmapData> bmp;
    try {
        bmp = make<BitmapData>(w, h, true, 0);
    } catch (...) {
        stbi_image_free(rgba);
        throw;
    }
    std::uint32_t* out = bmp->mutableData();
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    for (std::size_t i = 0; i < count; ++i) {
        const stbi_uc* p = rgba + i * 4;
        out[i] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }
    stbi_image_free(rgba);
    return bmp;
}

Ref<BitmapData> BitmapData::fromPngFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path, "cannot open file");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) fail(path, "read error");
    return fromPngMemory(bytes, path);
}

}  // namespace platform
