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
// With the renderer's command list set, the cache works for a frame that
// runs later: a new texture's name and first image are made at once
// (nothing recorded draws it yet), later uploads and every delete go into
// the list, in the order of the draws around them. A read of a texture's
// pixels first runs the list. GL work the cache does at once happens where
// the context owner keeps the context.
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
#include "platform/gl/ContextOwner.h"

namespace platform::gl {

class CommandList;

class TextureCache : private BitmapData::PixelKeeper {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture name of `bitmap`, current with its pixels once the list
    // has run, or 0 for an empty or disposed bitmap. Binds only on the
    // list's upload unit (the active unit stays).
    unsigned int texture(BitmapData& bitmap);

    // Where recorded uploads and deletes go; null does them at once.
    void setCommandList(CommandList* list) { _list = list; }
    // Where GL work done at once runs (null: on the caller's context).
    void setContextOwner(ContextOwner* owner) { _owner = owner; }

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
    void upload(Entry& e, bool sameSize, bool recorded);
    void deleteTexture(unsigned int id);
    void restorePixels(const BitmapData& bitmap, std::uint32_t* out) override;
    // Deletes the texture of an entry about to go, first giving the pixels
    // back to a bitmap that others still hold.
    void dropTexture(Entry& e);
    // Pixels premultiplied and sent per glTexSubImage2D call (1 MiB).
    static constexpr std::size_t kBandPixels = std::size_t(1) << 18;

    std::unordered_map<const BitmapData*, Entry> _entries;
    std::vector<std::uint32_t> _scratch;
    CommandList* _list = nullptr;
    ContextOwner* _owner = nullptr;
};

}  // namespace platform::gl
