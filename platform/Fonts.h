#pragma once
// Font registry: family names mapped to font files, with FreeType faces
// loaded on first use and kept for the run. A font can be asked for by its
// family name or by its file path ("assets/fonts/vcr.ttf"). A name that is
// neither goes to the system's font matcher (fontconfig, where the build has
// it); the last resort is a registered family, so text never vanishes. A
// packaged font (a registered family or a font file) that FreeType cannot
// read, or whose file is gone, goes straight to that last resort, with one
// warning on stderr per name.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// One rendered glyph: an 8-bit coverage bitmap and its placement relative
// to the pen position on the baseline (y grows downwards).
struct GlyphImage {
    int width = 0;
    int height = 0;
    int left = 0;  // pen x to the bitmap's left edge
    int top = 0;   // baseline to the bitmap's top edge (positive = above)
    double advance = 0;
    std::vector<std::uint8_t> coverage;  // width * height
};

// Metrics of a face at one pixel size.
struct FontMetrics {
    double ascent = 0;   // above the baseline, positive
    double descent = 0;  // below the baseline, positive
    double lineHeight = 0;
    double underlinePosition = 0;   // centre of the underline below the baseline, positive
    double underlineThickness = 0;
};

// Styles drawn by FreeType's synthesis when the face has no such variant.
enum GlyphSynthesis : unsigned {
    SYNTH_NONE = 0,
    SYNTH_BOLD = 1,
    SYNTH_ITALIC = 2,
};

// A loaded face; its FreeType objects stay inside the platform library.
class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& path() const { return _path; }
    const std::string& familyName() const;
    FontMetrics metrics(int pixelSize);
    bool isBold() const;
    bool isItalic() const;
    // Advance of a code point (from the glyph cache).
    double advance(std::uint32_t codepoint, int pixelSize, unsigned synthesis = SYNTH_NONE);
    double kerning(std::uint32_t left, std::uint32_t right, int pixelSize);
    // Renders (and caches) the glyph of a code point with the given
    // synthetic styles (GlyphSynthesis bits); a missing glyph gives the
    // face's fallback glyph.
    const GlyphImage& glyph(std::uint32_t codepoint, int pixelSize, unsigned synthesis = SYNTH_NONE);

private:
    friend class FontRegistry;
    struct Impl;
    explicit FontFace(std::string path, std::unique_ptr<Impl> impl);
    std::string _path;
    std::unique_ptr<Impl> _impl;
};

// A face picked for a family and style, with the styles FreeType must
// synthesise because the face lacks them.
struct FaceChoice {
    FontFace* face = nullptr;
    unsigned synthesis = SYNTH_NONE;
};

class FontRegistry {
public:
    static FontRegistry& instance();

    // Later registrations of the same family and style replace the file. A
    // bold or italic registration is the variant picked by select() for that
    // style; face() and resolve() see only the regular one.
    void registerFont(const std::string& family, const std::string& filePath, bool bold = false,
                      bool italic = false);
    // Forgets every family and face (tests).
    void clear();

    // The file of a family name, of a registered path, or of an existing
    // font file given by path; nullopt otherwise.
    std::optional<std::string> resolve(const std::string& nameOrPath) const;
    bool exists(const std::string& nameOrPath) const { return resolve(nameOrPath).has_value(); }
    // The face for a family name or path, loaded on first use; nullptr when
    // it does not resolve or FreeType cannot read the file.
    FontFace* face(const std::string& nameOrPath);
    // The face to draw `nameOrPath` in the asked style: a registered variant,
    // else the registered regular face, else the system's match (fontconfig),
    // else the first registered family; styles the face lacks are
    // synthesised. Results are cached until the next registration or clear.
    FaceChoice select(const std::string& nameOrPath, bool bold, bool italic);
    // Registered families in name order.
    std::vector<std::string> families() const;
    // Changes on every registration or clear, so users can cache faces.
    std::uint64_t generation() const { return _generation; }

private:
    FontRegistry() = default;
    FontFace* loadFace(const std::string& file, int index);
    std::optional<std::pair<std::string, int>> systemMatch(const std::string& family, bool bold, bool italic);
    // A registered family, a registered or existing file, or a name that
    // reads as a font file's path: a packaged font, not a system family.
    bool namesFontFile(const std::string& nameOrPath) const;
    // Fonts already reported as unreadable, so each is reported once.
    std::set<std::string> _warned;
    std::uint64_t _generation = 1;
    std::map<std::string, std::string> _families;  // family -> file
    std::map<std::pair<std::string, unsigned>, std::string> _variants;  // (family, style bits) -> file
    std::map<std::string, std::unique_ptr<FontFace>> _faces;  // normalised file (#index) -> face
    std::map<std::pair<std::string, unsigned>, FaceChoice> _choices;
};

}  // namespace platform
