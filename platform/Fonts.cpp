/*
 * Turns a family name or font path plus a style into a loaded FreeType face, and a face into
 * metrics, kerning and cached glyph bitmaps. select() tries registered variants, then the plain
 * family or path, then the system matcher for names that are not font files, and last the first
 * registered family that loads. It also reports which styles the chosen face lacks, as the bits
 * glyph() takes to slant or thicken what it renders. Registering a font drops the cached choices
 * but keeps loaded faces; clear() destroys the faces too. Nothing here takes a lock.
 */
#include "platform/Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#if TORV_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "platform/FileWarning.h"

namespace platform {

namespace {

FT_Library library() {
    // One FreeType instance for the run; faces are never released before
    // exit, so neither is the library.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        // A failed start is kept as null and not retried; loadFace() then returns null for every
        // font not already loaded.
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// Works on the text alone, so the file need not exist and symlinks are not followed:
// "fonts/../a.ttf" becomes "a.ttf". Registered and requested paths both pass through here, which
// makes them comparable.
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

    // A face has one active size, shared by metrics(), kerning() and glyph(), so each calls this
    // before reading scaled values. currentSize starts at 0 and px is at least 1, so the first
    // call always reaches FreeType.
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
    // FreeType gives these in 1/64 pixel, with the descender negative below the baseline: 832
    // becomes an ascent of 13, -192 a descent of 3.
    out.ascent = m.ascender / 64.0;
    out.descent = -m.descender / 64.0;
    out.lineHeight = m.height / 64.0;
    FT_Face f = _impl->face;
    if (FT_IS_SCALABLE(f) && f->units_per_EM > 0) {
        // Underline values are in font units, so they are scaled by pixels per em: at 20 pixels
        // and 1000 units per em, a position of -150 becomes 3 pixels below the baseline. Both
        // results are whole pixels and at least 1, so a small size still shows a line.
        const double scale = static_cast<double>(m.y_ppem) / f->units_per_EM;
        out.underlineThickness = std::max(1.0, std::round(f->underline_thickness * scale));
        out.underlinePosition = std::max(1.0, std::round(-f->underline_position * scale));
    } else {
        out.underlineThickness = 1;
        out.underlinePosition = std::max(1.0, std::round(out.descent / 2));
    }
    return out;
}

bool FontFace::isBold() const { return (_impl->face->style_flags & FT_STYLE_FLAG_BOLD) != 0; }
bool FontFace::isItalic() const { return (_impl->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0; }

// Renders the glyph if it is not cached yet, so the measured width is exactly the one that drawing
// uses.
double FontFace::advance(std::uint32_t codepoint, int pixelSize, unsigned synthesis) {
    return glyph(codepoint, pixelSize, synthesis).advance;
}

double FontFace::kerning(std::uint32_t left, std::uint32_t right, int pixelSize) {
    FT_Face f = _impl->face;
    if (!FT_HAS_KERNING(f)) return 0;
    // FT_KERNING_DEFAULT returns distances scaled to the active size, so the size must be set
    // first. If the lookup fails, k stays zero and the pair gets no kerning.
    _impl->size(pixelSize);
    FT_Vector k{};
    FT_Get_Kerning(f, FT_Get_Char_Index(f, left), FT_Get_Char_Index(f, right), FT_KERNING_DEFAULT, &k);
    return k.x / 64.0;
}

const GlyphImage& FontFace::glyph(std::uint32_t codepoint, int pixelSize, unsigned synthesis) {
    if (pixelSize < 1) pixelSize = 1;
    synthesis &= SYNTH_BOLD | SYNTH_ITALIC;
    // Code points use 21 bits; the style bits sit above them.
    std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | (static_cast<std::uint64_t>(synthesis) << 24) |
                        (codepoint & 0xFFFFFF);
    // A plain "A" at 16 pixels has the key 0x1000000041: the size above bit 32, the code point in
    // the low 24 bits.
    auto it = _impl->glyphs.find(key);
    if (it != _impl->glyphs.end()) return it->second;

    _impl->size(pixelSize);
    FT_Face f = _impl->face;
    GlyphImage img;
    // A character the font lacks gives index 0, the font's missing-glyph shape, which is then
    // rendered and cached like any other.
    FT_UInt index = FT_Get_Char_Index(f, codepoint);
    bool loaded = FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) == 0;
    // Slanting needs an outline, so embedded bitmaps stay upright. Both style changes must come
    // before FT_Render_Glyph, which replaces the outline with pixels.
    if (loaded && (synthesis & SYNTH_ITALIC) && f->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_GlyphSlot_Oblique(f->glyph);
    if (loaded && (synthesis & SYNTH_BOLD)) FT_GlyphSlot_Embolden(f->glyph);
    if (loaded && FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = f->glyph->bitmap;
        img.width = static_cast<int>(bm.width);
        img.height = static_cast<int>(bm.rows);
        img.left = f->glyph->bitmap_left;
        img.top = f->glyph->bitmap_top;
        // Read after the synthesis, so the extra width of an emboldened glyph is included.
        img.advance = f->glyph->advance.x / 64.0;
        img.coverage.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height));
        for (int row = 0; row < img.height; ++row) {
            // Rows in FreeType's buffer lie pitch bytes apart, which can exceed the width;
            // coverage is packed without that padding.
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
    // A glyph that failed to load or render is cached too, as an empty image with its default
    // advance, and is not tried again. The returned reference survives later insertions, since
    // unordered_map does not move its elements.
    return _impl->glyphs.emplace(key, std::move(img)).first->second;
}

FontRegistry& FontRegistry::instance() {
    static FontRegistry registry;
    return registry;
}

void FontRegistry::registerFont(const std::string& family, const std::string& filePath, bool bold, bool italic) {
    const unsigned style = (bold ? SYNTH_BOLD : 0u) | (italic ? SYNTH_ITALIC : 0u);
    if (style == 0)
        _families[family] = normalise(filePath);
    else
        _variants[{family, style}] = normalise(filePath);
    // A cached choice may name a fallback that this registration replaces. Loaded faces stay, so
    // pointers already handed out remain valid.
    _choices.clear();
    ++_generation;
}

// Every FontFace pointer and glyph reference handed out earlier is invalid after this. _choices
// holds such pointers and must be emptied along with _faces.
void FontRegistry::clear() {
    _warned.clear();
    _families.clear();
    _variants.clear();
    _choices.clear();
    _faces.clear();
    ++_generation;
}

// A registered name wins over a path, and its file is returned without checking that it exists;
// only an unregistered path is looked up on disk.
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
    return loadFace(*file, 0);
}

FontFace* FontRegistry::loadFace(const std::string& file, int index) {
    // Faces of a collection share one file, so a non-zero index joins the key: "x.ttc#2".
    const std::string key = index == 0 ? file : file + "#" + std::to_string(index);
    if (auto it = _faces.find(key); it != _faces.end()) return it->second.get();
    FT_Library lib = library();
    if (!lib) return nullptr;
    auto impl = std::make_unique<FontFace::Impl>();
    // A failure is not cached here, so a later call opens the file again.
    if (FT_New_Face(lib, file.c_str(), index, &impl->face) != 0) {
        impl->face = nullptr;
        return nullptr;
    }
    if (impl->face->family_name) impl->family = impl->face->family_name;
    std::unique_ptr<FontFace> face(new FontFace(file, std::move(impl)));
    FontFace* raw = face.get();
    _faces.emplace(key, std::move(face));
    return raw;
}

std::optional<std::pair<std::string, int>> FontRegistry::systemMatch(const std::string& family, bool bold,
                                                                     bool italic) {
#if TORV_HAVE_FONTCONFIG
    // The family goes in as a value, never parsed as a pattern string, so
    // no character of a name can add pattern elements.
    static const bool ready = [] {
        if (FcInit() != FcTrue) return false;
        // Hands fontconfig's caches back at exit, so leak checkers see none.
        std::atexit(FcFini);
        return true;
    }();
    if (!ready || family.empty()) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must run before FcFontMatch. The match is the closest installed font, so
    // its family may differ from the one asked for.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<std::pair<std::string, int>> out;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        // The string belongs to the match pattern, so it is copied before that pattern is
        // destroyed.
        out.emplace(reinterpret_cast<const char*>(file), index);
    }
    FcPatternDestroy(match);
    return out;
#else
    (void)family;
    (void)bold;
    (void)italic;
    return std::nullopt;
#endif
}

// Decides whether select() may ask the system matcher: "Title.TTF" counts as a file even when
// absent, while an unregistered "Sans" does not.
bool FontRegistry::namesFontFile(const std::string& nameOrPath) const {
    if (resolve(nameOrPath)) return true;
    // A path that is not there: a separator or a font file's extension.
    if (nameOrPath.find('/') != std::string::npos) return true;
    std::string ext = std::filesystem::path(nameOrPath).extension().string();
    for (char& ch : ext)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

FaceChoice FontRegistry::select(const std::string& nameOrPath, bool bold, bool italic) {
    const unsigned style = (bold ? SYNTH_BOLD : 0u) | (italic ? SYNTH_ITALIC : 0u);
    auto cached = _choices.find({nameOrPath, style});
    if (cached != _choices.end()) return cached->second;

    FontFace* chosen = nullptr;
    // A registered variant of exactly this style, else one with part of it.
    for (unsigned want : {style, style & SYNTH_BOLD, style & SYNTH_ITALIC}) {
        // Bold italic tries both, then bold, then italic. A plain request yields only zeros and
        // skips the variants. A variant that fails to load leaves chosen null, so the next one is
        // tried.
        if (want == 0 || chosen) continue;
        if (auto it = _variants.find({nameOrPath, want}); it != _variants.end()) chosen = loadFace(it->second, 0);
    }
    if (!chosen) chosen = face(nameOrPath);
    // A packaged font that cannot be read (damaged or missing) falls back to
    // another packaged font, never to whatever the system matcher offers for
    // a file name.
    const bool namesFile = !chosen && namesFontFile(nameOrPath);
    if (!chosen && !namesFile) {
        if (auto match = systemMatch(nameOrPath, bold, italic)) chosen = loadFace(match->first, match->second);
    }
    std::string fallbackFamily;
    if (!chosen) {
        // Also reached when the system matcher finds nothing; namesFile is false then, so that
        // fallback is silent.
        for (const auto& [family, file] : _families)
            if ((chosen = loadFace(file, 0))) {
                fallbackFamily = family;
                break;
            }
    }
    if (namesFile && _warned.insert(nameOrPath).second) {
        // A family is named by its file, so the player knows what to mend.
        const std::optional<std::string> file = resolve(nameOrPath);
        const bool family = file && *file != nameOrPath;
        std::string reason = family ? "the font \"" + nameOrPath + "\" could not be read; " : "could not be read; ";
        reason += chosen ? "\"" + fallbackFamily + "\" is used instead" : "no other font could be loaded";
        fileWarning(family ? *file : nameOrPath, reason);
    }
    FaceChoice choice;
    choice.face = chosen;
    if (chosen) {
        // Compares the request with the face's own flags, so only the missing part is synthesised:
        // a bold file chosen for bold italic is slanted but not thickened again.
        if (bold && !chosen->isBold()) choice.synthesis |= SYNTH_BOLD;
        if (italic && !chosen->isItalic()) choice.synthesis |= SYNTH_ITALIC;
    }
    // A null result is cached as well and stands until registerFont() or clear() empties _choices.
    _choices.emplace(std::make_pair(nameOrPath, style), choice);
    return choice;
}

// Lists plain registrations only; a family registered solely in bold or italic does not appear.
std::vector<std::string> FontRegistry::families() const {
    std::vector<std::string> out;
    for (const auto& [family, file] : _families) out.push_back(family);
    return out;
}

}  // namespace platform
