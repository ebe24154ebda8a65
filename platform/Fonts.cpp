#include "platform/Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <filesystem>
#include <unordered_map>

namespace platform {

namespace {

FT_Library library() {
    // One FreeType instance for the run; faces are never released before
    // exit, so neither is the library.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

std::string normalise(const std::string& path) {
    std::filesystem::path p(path);
    return p.lexically_normal().generic_string();
}

}  // namespace

struct FontFace::Impl {
    FT_Face face = nullptr;
    std::string family;
    int currentSize = 0;
    std::unordered_map<std::uint64_t, GlyphImage> glyphs;

    ~Impl() {
        if (face) FT_Done_Face(face);
    }

    void size(int px) {
        if (px < 1) px = 1;
        if (px == currentSize) return;
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
        currentSize = px;
    }
};

FontFace::FontFace(std::string path, std::unique_ptr<Impl> impl) : _path(std::move(path)), _impl(std::move(impl)) {}
FontFace::~FontFace() = default;

const std::string& FontFace::familyName() const { return _impl->family; }

FontMetrics FontFace::metrics(int pixelSize) {
    _impl->size(pixelSize);
    const FT_Size_Metrics& m = _impl->face->size->metrics;
    FontMetrics out;
    out.ascent = m.ascender / 64.0;
    out.descent = -m.descender / 64.0;
    out.lineHeight = m.height / 64.0;
    return out;
}

double FontFace::advance(std::uint32_t codepoint, int pixelSize) { return glyph(codepoint, pixelSize).advance; }

double FontFace::kerning(std::uint32_t left, std::uint32_t right, int pixelSize) {
    FT_Face f = _impl->face;
    if (!FT_HAS_KERNING(f)) return 0;
    _impl->size(pixelSize);
    FT_Vector k{};
    FT_Get_Kerning(f, FT_Get_Char_Index(f, left), FT_Get_Char_Index(f, right), FT_KERNING_DEFAULT, &k);
    return k.x / 64.0;
}

const GlyphImage& FontFace::glyph(std::uint32_t codepoint, int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
    auto it = _impl->glyphs.find(key);
    if (it != _impl->glyphs.end()) return it->second;

    _impl->size(pixelSize);
    FT_Face f = _impl->face;
    GlyphImage img;
    FT_UInt index = FT_Get_Char_Index(f, codepoint);
    if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) == 0 && FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = f->glyph->bitmap;
        img.width = static_cast<int>(bm.width);
        img.height = static_cast<int>(bm.rows);
        img.left = f->glyph->bitmap_left;
        img.top = f->glyph->bitmap_top;
        img.advance = f->glyph->advance.x / 64.0;
        img.coverage.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height));
        for (int row = 0; row < img.height; ++row) {
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
            for (int col = 0; col < img.width; ++col) {
                unsigned char v = src[col];
                // Monochrome bitmaps come as one bit per pixel.
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO) v = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
                img.coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(img.width) +
                             static_cast<std::size_t>(col)] = v;
            }
        }
    }
    return _impl->glyphs.emplace(key, std::move(img)).first->second;
}

FontRegistry& FontRegistry::instance() {
    static FontRegistry registry;
    return registry;
}

void FontRegistry::registerFont(const std::string& family, const std::string& filePath) {
    _families[family] = normalise(filePath);
    ++_generation;
}

void FontRegistry::clear() {
    _families.clear();
    _faces.clear();
    ++_generation;
}

std::optional<std::string> FontRegistry::resolve(const std::string& nameOrPath) const {
    if (nameOrPath.empty()) return std::nullopt;
    if (auto it = _families.find(nameOrPath); it != _families.end()) return it->second;
    std::string norm = normalise(nameOrPath);
    for (const auto& [family, file] : _families)
        if (file == norm) return file;
    std::error_code ec;
    if (std::filesystem::is_regular_file(norm, ec)) return norm;
    return std::nullopt;
}

FontFace* FontRegistry::face(const std::string& nameOrPath) {
    auto file = resolve(nameOrPath);
    if (!file) return nullptr;
    if (auto it = _faces.find(*file); it != _faces.end()) return it->second.get();
    FT_Library lib = library();
    if (!lib) return nullptr;
    auto impl = std::make_unique<FontFace::Impl>();
    if (FT_New_Face(lib, file->c_str(), 0, &impl->face) != 0) {
        impl->face = nullptr;
        return nullptr;
    }
    if (impl->face->family_name) impl->family = impl->face->family_name;
    std::unique_ptr<FontFace> face(new FontFace(*file, std::move(impl)));
    FontFace* raw = face.get();
    _faces.emplace(*file, std::move(face));
    return raw;
}

std::vector<std::string> FontRegistry::families() const {
    std::vector<std::string> out;
    for (const auto& [family, file] : _families) out.push_back(family);
    return out;
}

}  // namespace platform
