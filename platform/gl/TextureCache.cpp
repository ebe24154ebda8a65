#include "platform/gl/TextureCache.h"

#include <algorithm>

#include <epoxy/gl.h>

namespace platform::gl {

TextureCache::~TextureCache() { clear(); }

void TextureCache::clear() {
    for (auto& [key, e] : _entries) glDeleteTextures(1, &e.id);
    _entries.clear();
}

unsigned int TextureCache::texture(BitmapData& bitmap) {
    unsigned int unknown = 0;
    return texture(bitmap, unknown);
}

unsigned int TextureCache::texture(BitmapData& bitmap, unsigned int& bound) {
    const int w = bitmap.width(), h = bitmap.height();
    auto it = _entries.find(&bitmap);
    if (w <= 0 || h <= 0 || bitmap.disposed()) {
        if (it != _entries.end()) {
            // Deleting a bound texture leaves the unit with none.
            if (bound == it->second.id) bound = 0;
            glDeleteTextures(1, &it->second.id);
            _entries.erase(it);
        }
        return 0;
    }
    if (it == _entries.end()) {
        Entry e;
        e.bitmap = Ref<BitmapData>(&bitmap);
        glGenTextures(1, &e.id);
        glBindTexture(GL_TEXTURE_2D, e.id);
        bound = e.id;
        // Samplers carry filter and wrap; these are only the fallback.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        it = _entries.emplace(&bitmap, std::move(e)).first;
        upload(it->second, false);
        return it->second.id;
    }
    Entry& e = it->second;
    if (bound != e.id) {
        glBindTexture(GL_TEXTURE_2D, e.id);
        bound = e.id;
    }
    if (e.width != w || e.height != h)
        upload(e, false);
    else if (e.version != bitmap.version())
        upload(e, true);
    return e.id;
}

void TextureCache::upload(Entry& e, bool sameSize) {
    const BitmapData& b = *e.bitmap;
    const int w = b.width(), h = b.height();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (sameSize) {
        ++updates;
    } else {
        // The storage first, then the rows band by band: the premultiplied
        // copy stays one band big however large the sheet is.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        ++uploads;
    }
    const int bandRows = std::max(1, std::min(h, static_cast<int>(kBandPixels / static_cast<std::size_t>(std::max(w, 1)))));
    _scratch.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(bandRows));
    for (int y0 = 0; y0 < h; y0 += bandRows) {
        const int rows = std::min(bandRows, h - y0);
        const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(rows);
        const std::uint32_t* src = b.data() + static_cast<std::size_t>(y0) * static_cast<std::size_t>(w);
        // 0xAARRGGBB words, premultiplied, uploaded as BGRA with the
        // reversed packing so no byte shuffle is needed.
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t p = src[i];
            const std::uint32_t a = p >> 24;
            if (a == 255) {
                _scratch[i] = p;
            } else if (a == 0) {
                _scratch[i] = 0;
            } else {
                const std::uint32_t r = (((p >> 16) & 0xFF) * a + 127) / 255;
                const std::uint32_t g = (((p >> 8) & 0xFF) * a + 127) / 255;
                const std::uint32_t bl = ((p & 0xFF) * a + 127) / 255;
                _scratch[i] = (a << 24) | (r << 16) | (g << 8) | bl;
            }
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, w, rows, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, _scratch.data());
    }
    e.version = b.version();
    e.width = w;
    e.height = h;
}

std::size_t TextureCache::sweep() {
    std::size_t freed = 0;
    for (auto it = _entries.begin(); it != _entries.end();) {
        const BitmapData& b = *it->second.bitmap;
        if (b.refCount() == 1 || b.disposed()) {
            glDeleteTextures(1, &it->second.id);
            it = _entries.erase(it);
            ++freed;
        } else {
            ++it;
        }
    }
    return freed;
}

}  // namespace platform::gl
