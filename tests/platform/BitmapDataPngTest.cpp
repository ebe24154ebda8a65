// PNG decoding: exact straight values, refused sizes with clear errors, and
// a bounded random-mutation run over the decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/BitmapData.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

using platform::BitmapData;
using platform::Ref;

namespace {

// Pixel bytes (`channels` per pixel: grey, grey+alpha, RGB or RGBA) → PNG bytes.
std::vector<std::uint8_t> encodePng(int w, int h, const std::vector<std::uint8_t>& pixels, int channels = 4) {
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, w, h, channels, pixels.data(), w * channels);
    return out;
}

// A 3 x 2 image with half-transparent, nearly invisible and invisible pixels.
const std::vector<std::uint8_t> kRgba = {
    255, 0,   0,   128, /**/ 0,  255, 0,  255, /**/ 10, 20, 30, 0,
    200, 100, 50,  1,   /**/ 77, 66,  55, 127, /**/ 0,  0,  0,  255,
};
const std::uint32_t kArgb[6] = {0x80FF0000, 0xFF00FF00, 0x000A141E, 0x01C86432, 0x7F4D4237, 0xFF000000};

void setBe32(std::vector<std::uint8_t>& png, std::size_t at, std::uint32_t v) {
    png[at] = std::uint8_t(v >> 24);
    png[at + 1] = std::uint8_t(v >> 16);
    png[at + 2] = std::uint8_t(v >> 8);
    png[at + 3] = std::uint8_t(v);
}

std::string errorOf(const std::vector<std::uint8_t>& bytes, const char* name) {
    try {
        BitmapData::fromPngMemory(bytes, name);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(BitmapDataPng, DecodesToExactStraightValues) {
    const auto png = encodePng(3, 2, kRgba);
    auto bmp = BitmapData::fromPngMemory(png, "test.png");
    ASSERT_EQ(bmp->width(), 3);
    ASSERT_EQ(bmp->height(), 2);
    EXPECT_TRUE(bmp->transparent());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bmp->getPixel32(i % 3, i / 3), kArgb[i]) << i;

    const std::string path = testing::TempDir() + "bitmapdata_png_test.png";
    {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    auto fromFile = BitmapData::fromPngFile(path);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(fromFile->getPixel32(i % 3, i / 3), kArgb[i]);
    std::remove(path.c_str());
}

TEST(BitmapDataPng, BadInputGivesAClearErrorNamingTheSource) {
    const auto good = encodePng(3, 2, kRgba);
    auto withSize = [&](std::uint32_t w, std::uint32_t h) {
        auto png = good;
        setBe32(png, 16, w);
        setBe32(png, 20, h);
        return png;
    };
    // The length of the chunk after IHDR (the first IDAT).
    auto withChunkLength = [&](std::uint32_t length) {
        auto png = good;
        setBe32(png, 33, length);
        return png;
    };
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* expected;
    } cases[] = {
        {"empty", {}, "not a PNG file"},
        {"not a png", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "not a PNG file"},
        {"zero width", withSize(0, 2), "zero image size"},
        {"zero height", withSize(3, 0), "zero image size"},
        {"too wide", withSize(16385, 2), "image size 16385x2 exceeds 16384x16384"},
        {"absurd", withSize(0xFFFFFFFF, 0xFFFFFFFF), "exceeds 16384x16384"},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2), "cannot decode"},
        // Three pixels' worth of data cannot inflate to 16384 x 16384: refused
        // before a 1 GiB bitmap is taken.
        {"data too short for the size", withSize(16384, 16384),
         "the image data is too short for its size of 16384x16384"},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 8), "cannot decode"},
        // The decoder would size its buffer from the claim (1 GiB) before
        // finding the file ends.
        {"a chunk longer than the file", withChunkLength(0x41000026),
         "a chunk claims 1090519078 bytes, more than the rest of the file holds"},
    };
    for (const auto& c : cases) {
        const std::string err = errorOf(c.bytes, "images/broken.png");
        EXPECT_NE(err.find("images/broken.png"), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.what << ": " << err;
    }
    try {
        BitmapData::fromPngFile("/nonexistent/dir/missing.png");
        FAIL() << "a missing file must throw";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/missing.png"), std::string::npos) << e.what();
    }
}

// The data check leaves room for the best any deflate stream packs (1032 to
// 1): a large picture of one colour, packed about 150 to 1 here, decodes.
TEST(BitmapDataPng, AFlatLargePictureIsNotTooShortForItsSize) {
    const int side = 2048;
    const std::vector<std::uint8_t> flat(static_cast<std::size_t>(side) * side * 4, 0);
    const auto png = encodePng(side, side, flat);
    ASSERT_LT(png.size(), flat.size() / 100) << "the picture compresses well";
    auto bmp = BitmapData::fromPngMemory(png, "flat.png");
    EXPECT_EQ(bmp->width(), side);
    EXPECT_EQ(bmp->getPixel32(side - 1, side - 1), 0u);
}

// A chunk of image data may be empty; one before the first chunk with data
// once made the decoder copy to a null pointer. Such a file decodes as if
// the empty chunks were not there, and one with no data at all is refused.
TEST(BitmapDataPng, EmptyImageDataChunksCarryNothing) {
    const auto good = encodePng(3, 2, kRgba);
    ASSERT_EQ(std::string(good.begin() + 37, good.begin() + 41), "IDAT");
    const std::vector<std::uint8_t> emptyIdat = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    const std::vector<std::uint8_t> iend = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    // The chunk after IHDR is the one with data, so 33 is before it and
    // the size less IEND after it.
    auto withEmptyAt = [&](std::vector<std::size_t> offsets) {
        auto png = good;
        std::sort(offsets.rbegin(), offsets.rend());
        for (std::size_t at : offsets) png.insert(png.begin() + long(at), emptyIdat.begin(), emptyIdat.end());
        return png;
    };
    const std::size_t before = 33, after = good.size() - iend.size();
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } decoded[] = {
        {"one before the data", withEmptyAt({before})},
        {"two before the data", withEmptyAt({before, before})},
        {"before and after the data", withEmptyAt({before, after})},
    };
    for (const auto& c : decoded) {
        Ref<BitmapData> bmp;
        ASSERT_NO_THROW(bmp = BitmapData::fromPngMemory(c.bytes, "empty-idat.png")) << c.what;
        ASSERT_EQ(bmp->width(), 3) << c.what;
        for (int i = 0; i < 6; ++i) EXPECT_EQ(bmp->getPixel32(i % 3, i / 3), kArgb[i]) << c.what << " pixel " << i;
    }

    std::vector<std::uint8_t> noData(good.begin(), good.begin() + long(before));
    noData.insert(noData.end(), emptyIdat.begin(), emptyIdat.end());
    noData.insert(noData.end(), iend.begin(), iend.end());
    const std::string err = errorOf(noData, "images/nodata.png");
    EXPECT_NE(err.find("images/nodata.png"), std::string::npos) << err;
    EXPECT_NE(err.find("IDAT"), std::string::npos) << err;
}

// Random byte flips, truncations and insertions on a valid image. Every
// result is either a bitmap within the limits or the decoder's clear error;
// under the sanitizer build this also catches any out-of-bounds access.
TEST(BitmapDataPng, SurvivesRandomMutations) {
    std::vector<std::uint8_t> rgba(16 * 12 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = std::uint8_t(i * 37 + 11);
    const auto seed = encodePng(16, 12, rgba);
    std::mt19937 rng(20240607);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int decoded = 0, refused = 0;
    for (int iter = 0; iter < 20000 && std::chrono::steady_clock::now() < deadline; ++iter) {
        auto bytes = seed;
        const int edits = 1 + int(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = rng() % bytes.size();
            switch (rng() % 4) {
                case 0: bytes[at] = std::uint8_t(rng()); break;
                case 1: bytes[at] ^= std::uint8_t(1u << (rng() % 8)); break;
                case 2: bytes.resize(std::max<std::size_t>(1, at)); break;
                case 3: bytes.insert(bytes.begin() + long(at), std::uint8_t(rng())); break;
            }
            if (bytes.empty()) break;
        }
        try {
            auto bmp = BitmapData::fromPngMemory(bytes, "fuzz.png");
            ASSERT_GT(bmp->width(), 0);
            ASSERT_LE(bmp->width(), BitmapData::kMaxSide);
            ASSERT_LE(bmp->height(), BitmapData::kMaxSide);
            ++decoded;
        } catch (const std::runtime_error& e) {
            ASSERT_NE(std::string(e.what()).find("fuzz.png"), std::string::npos) << e.what();
            ++refused;
        }
    }
    EXPECT_GT(decoded + refused, 100);
    EXPECT_GT(refused, 0);
}

// The decoder keeps its buffers from one image to the next and writes into
// the bitmap's own pixels where it can. Images of every channel layout and of
// growing and shrinking sizes, decoded one after the other (with refused ones
// in between, and the kept buffers given back before every second decode),
// must each come out exactly, on this thread and on another.
TEST(BitmapDataPng, BackToBackDecodesOfMixedLayoutsAreExact) {
    struct Case {
        const char* what;
        int w, h, channels;
    };
    const Case cases[] = {
        {"large RGBA", 700, 500, 4},
        {"small RGBA after a large one", 5, 3, 4},
        {"RGB", 300, 200, 3},
        // One pixel wide: the inflated rows are exactly as large as the
        // output image.
        {"RGB one pixel wide", 1, 64, 3},
        // An RGBA row is one filter byte longer than its pixels.
        {"RGBA one pixel wide", 1, 64, 4},
        {"RGBA one row", 300, 1, 4},
        {"grey", 123, 45, 1},
        {"grey and alpha", 64, 64, 2},
        {"larger RGBA than before", 900, 700, 4},
        {"one pixel", 1, 1, 4},
    };
    auto pixelsOf = [](const Case& c) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(c.w) * c.h * c.channels);
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = std::uint8_t((i * 131 + i / 7 + c.w) & 0xFF);
        return px;
    };
    // What a straight ARGB word of pixel i should be.
    auto expected = [](const Case& c, const std::vector<std::uint8_t>& px, std::size_t i) {
        const std::uint8_t* p = px.data() + i * c.channels;
        std::uint32_t a = 255, r, g, b;
        switch (c.channels) {
            case 1: r = g = b = p[0]; break;
            case 2: r = g = b = p[0]; a = p[1]; break;
            case 3: r = p[0]; g = p[1]; b = p[2]; break;
            default: r = p[0]; g = p[1]; b = p[2]; a = p[3]; break;
        }
        return (a << 24) | (r << 16) | (g << 8) | b;
    };
    auto runAll = [&](std::vector<std::string>& faults) {
        const auto good = encodePng(3, 2, kRgba);
        const std::vector<std::uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
        for (const Case& c : cases) {
            const auto px = pixelsOf(c);
            const auto png = encodePng(c.w, c.h, px, c.channels);
            // A refused image first: it must leave nothing behind that the
            // next decode reads.
            if (errorOf(truncated, "broken.png").empty()) faults.push_back(std::string(c.what) + ": truncated decoded");
            for (int round = 0; round < 2; ++round) {
                if (round == 1) BitmapData::releaseDecodeScratch();
                auto bmp = BitmapData::fromPngMemory(png, c.what);
                if (bmp->width() != c.w || bmp->height() != c.h) {
                    faults.push_back(std::string(c.what) + ": wrong size");
                    continue;
                }
                int wrong = 0;
                for (std::size_t i = 0; i < static_cast<std::size_t>(c.w) * c.h; ++i)
                    if (bmp->data()[i] != expected(c, px, i)) ++wrong;
                if (wrong) faults.push_back(std::string(c.what) + ": " + std::to_string(wrong) + " wrong pixels");
            }
        }
    };
    std::vector<std::string> here, there;
    runAll(here);
    std::thread other([&] { runAll(there); });
    other.join();
    for (const auto& f : here) ADD_FAILURE() << f;
    for (const auto& f : there) ADD_FAILURE() << "other thread: " << f;
}

namespace {

// A PNG put together chunk by chunk (CRCs left 0: no reader here checks
// them): the IHDR of an 8-bit picture of the colour type, the given filtered
// rows (a filter byte, then the row) deflated and split into `pieces` IDAT
// chunks with a text chunk between the first two, then `extra` chunks before
// IEND. `spoilAdler` changes the stream's checksum.
struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
};
std::vector<std::uint8_t> assemble(int w, int h, int colourType, const std::vector<std::uint8_t>& rows, int pieces,
                                   const std::vector<Chunk>& before, bool spoilAdler = false) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const std::string& type, const std::vector<std::uint8_t>& data) {
        const std::size_t at = out.size();
        out.resize(at + 4);
        setBe32(out, at, static_cast<std::uint32_t>(data.size()));
        out.insert(out.end(), type.begin(), type.end());
        out.insert(out.end(), data.begin(), data.end());
        out.insert(out.end(), 4, 0);
    };
    std::vector<std::uint8_t> ihdr(13, 0);
    setBe32(ihdr, 0, static_cast<std::uint32_t>(w));
    setBe32(ihdr, 4, static_cast<std::uint32_t>(h));
    ihdr[8] = 8;
    ihdr[9] = static_cast<std::uint8_t>(colourType);
    chunk("IHDR", ihdr);
    for (const Chunk& c : before) chunk(c.type, c.data);
    int zlen = 0;
    unsigned char* z = stbi_zlib_compress(const_cast<unsigned char*>(rows.data()), static_cast<int>(rows.size()), &zlen, 8);
    std::vector<std::uint8_t> stream(z, z + zlen);
    STBIW_FREE(z);
    if (spoilAdler) stream.back() ^= 0xFF;
    const std::size_t step = stream.size() / static_cast<std::size_t>(pieces) + 1;
    for (std::size_t at = 0, n = 0; at < stream.size(); at += step, ++n) {
        chunk("IDAT", std::vector<std::uint8_t>(stream.begin() + static_cast<long>(at),
                                                stream.begin() + static_cast<long>(std::min(stream.size(), at + step))));
        if (n == 0) chunk("tEXt", {'k', 0, 'v'});
    }
    chunk("IEND", {});
    return out;
}

}  // namespace

// The sheets' own layout (8-bit RGB or RGBA, no interlace) is read by a path
// of its own; files at its edges must decode as they always did: joined data
// chunks, every row filter (the left and upper neighbours of the first row
// and column are zeros), a checksum nobody verified, rows longer than the
// picture, and the layouts it leaves to the general decoder (a palette, a
// colour key).
TEST(BitmapDataPng, TheSheetLayoutsEdgesDecodeAsBefore) {
    constexpr int w = 5, h = 5;
    // Straight RGBA values of the picture, and its rows filtered with the
    // filter of each row (row y uses filter y: none, sub, up, average, Paeth).
    std::vector<std::uint8_t> rgba(w * h * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = std::uint8_t((i * 97 + i / 5 * 31 + 11) & 0xFF);
    auto filtered = [&](int channels) {
        std::vector<std::uint8_t> plain(static_cast<std::size_t>(w) * h * channels);
        for (int p = 0; p < w * h; ++p)
            for (int c = 0; c < channels; ++c) plain[p * channels + c] = rgba[p * 4 + c];
        const std::size_t stride = static_cast<std::size_t>(w) * channels;
        std::vector<std::uint8_t> rows;
        for (int y = 0; y < h; ++y) {
            rows.push_back(static_cast<std::uint8_t>(y));
            for (std::size_t i = 0; i < stride; ++i) {
                auto at = [&](int yy, long ii) -> int {
                    return yy < 0 || ii < 0 ? 0 : plain[static_cast<std::size_t>(yy) * stride + static_cast<std::size_t>(ii)];
                };
                const long ii = static_cast<long>(i);
                const int x = at(y, ii), a = at(y, ii - channels), b = at(y - 1, ii), c = at(y - 1, ii - channels);
                int pred = 0;
                switch (y) {
                    case 1: pred = a; break;
                    case 2: pred = b; break;
                    case 3: pred = (a + b) / 2; break;
                    case 4: {
                        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                        pred = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
                        break;
                    }
                }
                rows.push_back(static_cast<std::uint8_t>(x - pred));
            }
        }
        return rows;
    };
    auto argb = [&](int channels) {
        std::vector<std::uint32_t> px;
        for (int p = 0; p < w * h; ++p) {
            const std::uint8_t* s = &rgba[p * 4];
            const std::uint32_t a = channels == 4 ? s[3] : 255;
            px.push_back((a << 24) | (std::uint32_t(s[0]) << 16) | (std::uint32_t(s[1]) << 8) | s[2]);
        }
        return px;
    };
    std::vector<std::uint8_t> longer = filtered(4);
    longer.insert(longer.end(), 1 + w * 4, 0);  // one row too many
    // A palette picture of one row: indices 0..4 into a palette of five.
    std::vector<std::uint8_t> palette;
    for (int i = 0; i < 5; ++i) palette.insert(palette.end(), {std::uint8_t(i * 50), std::uint8_t(i), std::uint8_t(255 - i)});
    std::vector<std::uint8_t> indexRow = {0, 0, 1, 2, 3, 4};
    std::vector<std::uint32_t> paletteArgb;
    for (int i = 0; i < 5; ++i) paletteArgb.push_back(0xFF000000u | (std::uint32_t(i * 50) << 16) | (std::uint32_t(i) << 8) | std::uint32_t(255 - i));
    // RGB with a colour key: the first pixel's colour becomes transparent.
    std::vector<std::uint32_t> keyed = argb(3);
    const std::vector<std::uint8_t> key = {0, rgba[0], 0, rgba[1], 0, rgba[2]};
    for (std::uint32_t& p : keyed)
        if ((p & 0xFFFFFF) == (keyed[0] & 0xFFFFFF)) p &= 0x00FFFFFF;

    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int w, h;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"RGBA, every filter", assemble(w, h, 6, filtered(4), 1, {}), w, h, argb(4)},
        {"RGB, every filter", assemble(w, h, 2, filtered(3), 1, {}), w, h, argb(3)},
        {"data in three chunks", assemble(w, h, 6, filtered(4), 3, {}), w, h, argb(4)},
        {"checksum spoilt", assemble(w, h, 6, filtered(4), 1, {}, true), w, h, argb(4)},
        {"one row too many", assemble(w, h, 6, longer, 1, {}), w, h, argb(4)},
        {"palette", assemble(5, 1, 3, indexRow, 1, {{"PLTE", palette}}), 5, 1, paletteArgb},
        {"colour key", assemble(w, h, 2, filtered(3), 1, {{"tRNS", key}}), w, h, keyed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Ref<BitmapData> bmp;
        ASSERT_NO_THROW(bmp = BitmapData::fromPngMemory(c.bytes, c.what));
        ASSERT_EQ(bmp->width(), c.w);
        ASSERT_EQ(bmp->height(), c.h);
        EXPECT_EQ(std::vector<std::uint32_t>(bmp->data(), bmp->data() + c.w * c.h), c.expected);
    }

    // Refused as before: rows cut short, and a filter type that does not exist.
    std::vector<std::uint8_t> shorter = filtered(4);
    shorter.resize(shorter.size() - 3);
    std::vector<std::uint8_t> badFilter = filtered(4);
    badFilter[static_cast<std::size_t>(2) * (1 + w * 4)] = 5;
    for (const auto& bytes : {assemble(w, h, 6, shorter, 1, {}), assemble(w, h, 6, badFilter, 1, {})}) {
        const std::string err = errorOf(bytes, "images/odd.png");
        EXPECT_NE(err.find("cannot decode image \"images/odd.png\""), std::string::npos) << err;
    }
}
