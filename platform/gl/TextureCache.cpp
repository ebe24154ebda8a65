#include "platform/gl/TextureCache.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "platform/gl/CommandList.h"

namespace platform::gl {

namespace {

// The straight channel value whose premultiplied value at alpha a is q:
// [a][q], rounded to nearest. For the alphas and channels that survive the
// trip, this undoes the upload's premultiplication exactly.
struct Unpremultiply {
    std::uint8_t value[256][256];
};

const Unpremultiply& unpremultiply() {
    static const Unpremultiply table = [] {
        Unpremultiply t{};
        for (std::uint32_t a = 1; a < 256; ++a)
            for (std::uint32_t q = 0; q < 256; ++q)
                t.value[a][q] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (q * 255 + a / 2) / a));
        return t;
    }();
    return table;
}

}  // namespace

TextureCache::~TextureCache() { clear(); }

void TextureCache::clear() {
    for (auto& [key, e] : _entries) dropTexture(e);
    _entries.clear();
}

void TextureCache::deleteTexture(unsigned int id) {
    if (_list)
        _list->deleteTextureAfterRun(id);
    else
        glDeleteTextures(1, &id);
}

void TextureCache::dropTexture(Entry& e) {
    // A bitmap only the cache holds goes with its entry; any other that
    // lent its pixels to the texture needs them back first.
    if (e.bitmap->pixelsAway() && e.bitmap->refCount() > 1) e.bitmap->takePixelsBack();
    deleteTexture(e.id);
}

unsigned int TextureCache::texture(BitmapData& bitmap) {
    const int w = bitmap.width(), h = bitmap.height();
    auto it = _entries.find(&bitmap);
    if (w <= 0 || h <= 0 || bitmap.disposed()) {
        if (it != _entries.end()) {
            dropTexture(it->second);
            _entries.erase(it);
        }
        return 0;
    }
    if (it == _entries.end()) {
        Entry e;
        e.bitmap = Ref<BitmapData>(&bitmap);
        it = _entries.emplace(&bitmap, std::move(e)).first;
        Entry& made = it->second;
        withContext(_owner, [&] {
            glGenTextures(1, &made.id);
            GLint active = 0;
            glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
            glActiveTexture(GL_TEXTURE0 + CommandList::kUploadUnit);
            glBindTexture(GL_TEXTURE_2D, made.id);
            // Samplers carry filter and wrap; these are only the fallback.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            upload(made, false, false);
            glActiveTexture(static_cast<GLenum>(active));
        });
        return made.id;
    }
    Entry& e = it->second;
    // The texture may be drawn by what is recorded already: its new pixels
    // go up in order with those draws.
    if (e.width != w || e.height != h)
        upload(e, false, _list != nullptr);
    else if (e.version != bitmap.version())
        upload(e, true, _list != nullptr);
    return e.id;
}

void TextureCache::upload(Entry& e, bool sameSize, bool recorded) {
    BitmapData& b = *e.bitmap;
    const Unpremultiply& back = unpremultiply();
    bool exact = true;
    const int w = b.width(), h = b.height();
    if (!recorded) {
        glBindTexture(GL_TEXTURE_2D, e.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    if (sameSize) {
        ++updates;
    } else {
        // The storage first, then the rows band by band: the premultiplied
        // copy stays one band big however large the sheet is.
        if (recorded)
            _list->texImage2D(e.id, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        ++uploads;
    }
    const int bandRows = std::max(1, std::min(h, static_cast<int>(kBandPixels / static_cast<std::size_t>(std::max(w, 1)))));
    if (!recorded) _scratch.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(bandRows));
    for (int y0 = 0; y0 < h; y0 += bandRows) {
        const int rows = std::min(bandRows, h - y0);
        const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(rows);
        const std::uint32_t* src = b.data() + static_cast<std::size_t>(y0) * static_cast<std::size_t>(w);
        std::uint32_t* out = recorded
                                 ? _list->texSubImage2D(e.id, y0, w, rows, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV)
                                 : _scratch.data();
        // 0xAARRGGBB words, premultiplied, uploaded as BGRA with the
        // reversed packing so no byte shuffle is needed.
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t p = src[i];
            const std::uint32_t a = p >> 24;
            if (a == 255) {
                out[i] = p;
            } else if (a == 0) {
                out[i] = 0;
                exact = exact && p == 0;
            } else {
                const std::uint32_t r = (((p >> 16) & 0xFF) * a + 127) / 255;
                const std::uint32_t g = (((p >> 8) & 0xFF) * a + 127) / 255;
                const std::uint32_t bl = ((p & 0xFF) * a + 127) / 255;
                out[i] = (a << 24) | (r << 16) | (g << 8) | bl;
                exact = exact && back.value[a][r] == ((p >> 16) & 0xFF) && back.value[a][g] == ((p >> 8) & 0xFF) &&
                        back.value[a][bl] == (p & 0xFF);
            }
        }
        if (!recorded)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, w, rows, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, _scratch.data());
    }
    e.version = b.version();
    e.width = w;
    e.height = h;
    // The texture gives these pixels back as they are: one copy is enough.
    if (exact) b.releasePixelsTo(*this);
}

void TextureCache::restorePixels(const BitmapData& bitmap, std::uint32_t* out) {
    const std::size_t n = static_cast<std::size_t>(bitmap.width()) * static_cast<std::size_t>(bitmap.height());
    auto it = _entries.find(&bitmap);
    if (it == _entries.end()) {
        std::fill(out, out + n, 0u);  // not one of ours: never handed over here
        return;
    }
    // Uploads still recorded run first. The caller may be in the middle of
    // a frame: the active unit stays.
    withContext(_owner, [&] {
        if (_list) _list->run();
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        glActiveTexture(GL_TEXTURE0 + CommandList::kUploadUnit);
        glBindTexture(GL_TEXTURE_2D, it->second.id);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out);
        glActiveTexture(static_cast<GLenum>(active));
    });
    const Unpremultiply& back = unpremultiply();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t p = out[i];
        const std::uint32_t a = p >> 24;
        if (a == 255 || a == 0) continue;  // a clear texel is 0 already
        out[i] = (a << 24) | (std::uint32_t{back.value[a][(p >> 16) & 0xFF]} << 16) |
                 (std::uint32_t{back.value[a][(p >> 8) & 0xFF]} << 8) | back.value[a][p & 0xFF];
    }
}

std::size_t TextureCache::sweep() {
    std::size_t freed = 0;
    for (auto it = _entries.begin(); it != _entries.end();) {
        const BitmapData& b = *it->second.bitmap;
        if (b.refCount() == 1 || b.disposed()) {
            dropTexture(it->second);
            it = _entries.erase(it);
            ++freed;
        } else {
            ++it;
        }
    }
    return freed;
}

}  // namespace platform::gl
