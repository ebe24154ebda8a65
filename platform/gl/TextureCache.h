#pragma once
// GPU textures of bitmaps, keyed by the bitmap. A texture is uploaded on the
// first draw that needs it, premultiplied by alpha (bitmaps stay straight on
// the CPU), and uploaded again when the bitmap's version has moved:
// glTexSubImage2D when the size is unchanged, a new image otherwise.
//
// The cache holds each bitmap it has a texture for, so a key never dangles;
// `sweep` frees the textures of bitmaps that only the cache still holds and
// of disposed ones. Needs the renderer's GL context to be current.
//
// When an upload is exact (every pixel comes back as it went up: the
// premultiplied value divides back to the straight one, and a clear pixel is
// 0x00000000), the bitmap hands its CPU pixels over to the cache, which reads
// them back from the texture on the bitmap's first CPU use; so a sheet only
// drawn is held once. Bitmaps still held elsewhere get their pixels back
// before the cache lets their textures go (clear, and so the renderer's end).
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/RefCounted.h"
#include "platform/display/BitmapData.h"

namespace platform::gl {

class TextureCache : private BitmapData::PixelKeeper {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture name of `bitmap`, current with its pixels, or 0 for an
    // empty or disposed bitmap. Leaves the texture bound to the active unit.
    unsigned int texture(BitmapData& bitmap);
    // The same, where `bound` is the texture the caller knows to be bound to
    // the active unit: the bind is skipped when it already is, and `bound`
    // is kept true (0 after a texture was deleted here).
    unsigned int texture(BitmapData& bitmap, unsigned int& bound);

    // Frees what nobody but the cache holds any more. Returns how many went.
    std::size_t sweep();
    void clear();

    std::size_t size() const { return _entries.size(); }
    // Full uploads and same-size re-uploads since the counters were reset.
    int uploads = 0;
    int updates = 0;

private:
    struct Entry {
        Ref<BitmapData> bitmap;
        unsigned int id = 0;
        std::uint64_t version = 0;
        int width = 0, height = 0;
    };
    void upload(Entry& e, bool sameSize);
    void restorePixels(const BitmapData& bitmap, std::uint32_t* out) override;
    // Deletes the texture of an entry about to go, first giving the pixels
    // back to a bitmap that others still hold.
    void dropTexture(Entry& e);
    // Pixels premultiplied and sent per glTexSubImage2D call (1 MiB).
    static constexpr std::size_t kBandPixels = std::size_t(1) << 18;

    std::unordered_map<const BitmapData*, Entry> _entries;
    std::vector<std::uint32_t> _scratch;
};

}  // namespace platform::gl
