#include "platform/audio/OggDecoder.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Whether every page belongs to a stream of the link it is in: each link's
// streams begin (a page marked as the first of its stream) before any other
// page of theirs, and the pages of a link come before the next link begins,
// as chaining requires. A page of a stream that has ended, or of one that
// never began, is refused before libvorbisfile sees the file: its seek
// takes such a page into a stream state and libogg then moves a negative
// length of it, writing over the heap. Pages are found as libogg finds them
// (a page whose checksum fails is no page). `read` fills a buffer and
// answers the bytes it gave, 0 at the end.
template <typename Read>
bool linksInOrder(Read read) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    std::vector<long> current;
    bool lastBegan = false, ordered = true;
    for (;;) {
        ogg_page page;
        const int got = ogg_sync_pageout(&sync, &page);
        if (got < 0) continue;  // bytes skipped to the next page
        if (got == 0) {
            char* into = ogg_sync_buffer(&sync, 4096);
            const std::size_t n = into ? read(into, 4096) : 0;
            if (n == 0) break;
            ogg_sync_wrote(&sync, static_cast<long>(n));
            continue;
        }
        const long serial = ogg_page_serialno(&page);
        const bool begins = ogg_page_bos(&page) != 0;
        if (begins) {
            // A first page after other pages starts the next link.
            if (!lastBegan) current.clear();
            current.push_back(serial);
        } else if (std::find(current.begin(), current.end(), serial) == current.end()) {
            ordered = false;
            break;
        }
        lastBegan = begins;
    }
    ogg_sync_clear(&sync);
    return ordered;
}

}  // namespace

struct OggDecoder::Impl {
    OggVorbis_File vf{};
    bool open = false;
    std::FILE* file = nullptr;
    AudioBytes bytes;
    std::size_t memPos = 0;
    int rate = 0;
    int channels = 0;
    std::int64_t total = -1;

    ~Impl() {
        if (open) ov_clear(&vf);
        if (file) std::fclose(file);
    }

    static std::size_t read(void* ptr, std::size_t size, std::size_t n, void* src) {
        auto* self = static_cast<Impl*>(src);
        if (self->file) return std::fread(ptr, size, n, self->file);
        const std::size_t want = size * n;
        const std::size_t left = self->bytes->size() - self->memPos;
        const std::size_t got = std::min(want, left);
        // An empty buffer's data() may be null, which memcpy must not get.
        if (got > 0) std::memcpy(ptr, self->bytes->data() + self->memPos, got);
        self->memPos += got;
        return size ? got / size : 0;
    }
    static int seek(void* src, ogg_int64_t off, int whence) {
        auto* self = static_cast<Impl*>(src);
        if (self->file) return fseeko(self->file, static_cast<off_t>(off), whence);
        const auto size = static_cast<ogg_int64_t>(self->bytes->size());
        ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(self->memPos) : size;
        const ogg_int64_t p = base + off;
        if (p < 0 || p > size) return -1;
        self->memPos = static_cast<std::size_t>(p);
        return 0;
    }
    static long tell(void* src) {
        auto* self = static_cast<Impl*>(src);
        if (self->file) return static_cast<long>(ftello(self->file));
        return static_cast<long>(self->memPos);
    }

    bool start() {
        const bool ordered = linksInOrder([this](char* into, std::size_t n) { return read(into, 1, n, this); });
        if (seek(this, 0, SEEK_SET) != 0 || !ordered) return false;
        ov_callbacks cb{};
        cb.read_func = &Impl::read;
        cb.seek_func = &Impl::seek;
        cb.close_func = nullptr;
        cb.tell_func = &Impl::tell;
        if (ov_open_callbacks(this, &vf, nullptr, 0, cb) != 0) return false;
        open = true;
        const vorbis_info* info = ov_info(&vf, -1);
        if (!info) return false;
        rate = static_cast<int>(info->rate);
        channels = info->channels;
        const ogg_int64_t t = ov_pcm_total(&vf, -1);
        total = t >= 0 ? static_cast<std::int64_t>(t) : -1;
        return rate > 0 && channels > 0;
    }
};

OggDecoder::OggDecoder(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
OggDecoder::~OggDecoder() = default;

std::unique_ptr<OggDecoder> OggDecoder::openFile(const std::string& path) {
    auto impl = std::make_unique<Impl>();
    impl->file = std::fopen(path.c_str(), "rb");
    if (!impl->file || !impl->start()) return nullptr;
    return std::unique_ptr<OggDecoder>(new OggDecoder(std::move(impl)));
}

std::unique_ptr<OggDecoder> OggDecoder::openMemory(AudioBytes bytes) {
    if (!bytes) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    if (!impl->start()) return nullptr;
    return std::unique_ptr<OggDecoder>(new OggDecoder(std::move(impl)));
}

int OggDecoder::rate() const { return _impl->rate; }
int OggDecoder::channels() const { return _impl->channels; }
std::int64_t OggDecoder::totalFrames() const { return _impl->total; }

std::size_t OggDecoder::readStereo(float* out, std::size_t maxFrames) {
    if (_impl->channels < 1 || _impl->channels > 2) return 0;
    std::size_t done = 0;
    while (done < maxFrames) {
        float** pcm = nullptr;
        int section = 0;
        const int want = static_cast<int>(std::min<std::size_t>(maxFrames - done, 4096));
        const long got = ov_read_float(&_impl->vf, &pcm, want, &section);
        if (got == OV_HOLE) continue;  // a gap in the data: keep going
        if (got <= 0) break;
        const float* l = pcm[0];
        const float* r = _impl->channels == 2 ? pcm[1] : pcm[0];
        for (long i = 0; i < got; ++i) {
            out[2 * (done + static_cast<std::size_t>(i))] = l[i];
            out[2 * (done + static_cast<std::size_t>(i)) + 1] = r[i];
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool OggDecoder::seekFrame(std::int64_t frame) {
    if (frame < 0) frame = 0;
    if (_impl->total >= 0 && frame >= _impl->total) {
        // At or past the end: position at the end so the next read ends.
        return ov_pcm_seek(&_impl->vf, _impl->total) == 0;
    }
    return ov_pcm_seek(&_impl->vf, frame) == 0;
}

}  // namespace platform
