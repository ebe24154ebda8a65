/*
 * Starts plays of a loaded sound. Each play takes a mixer slot and a generation, puts its audio
 * source in the slot, either a decoder stream of its own or shared PCM, and posts a Start command
 * carrying raw pointers to it. The slot is what keeps those sources alive.
 */
#include "platform/audio/Sound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/MixerImpl.h"
#include "platform/audio/SoundChannel.h"

namespace platform {

Sound::Sound(Mixer* mixer, std::shared_ptr<SoundData> data) : _mixer(mixer), _data(std::move(data)) {
    if (_mixer) _mixer->_impl->sounds.push_back(this);
}

Sound::~Sound() {
    if (!_mixer) return;
    // The mixer's list holds plain pointers, so a sound must leave it before its memory goes.
    auto& list = _mixer->_impl->sounds;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

double Sound::length() const { return _data->lengthMs; }
bool Sound::streamed() const { return _data->streamed; }
bool Sound::silent() const { return _data->silent; }
int Sound::sourceRate() const { return _data->sourceRate; }
int Sound::sourceChannels() const { return _data->sourceChannels; }
const std::string& Sound::name() const { return _data->name; }

Ref<SoundChannel> Sound::play(double startMs, int loops, SoundTransform t) {
    if (!_mixer) return nullptr;
    Mixer::Impl& m = *_mixer->_impl;
    if (!std::isfinite(t.volume)) t.volume = 0.0;
    if (!std::isfinite(t.pan)) t.pan = 0.0;
    if (!std::isfinite(startMs) || startMs < 0.0) startMs = 0.0;
    const int slot = m.allocSlot();
    if (slot < 0) return nullptr;
    const std::uint32_t gen = m.nextGen();
    // The channel reports its start position until the voice's record carries this generation, so
    // an earlier play's record in the slot isn't taken for this one's.
    Ref<SoundChannel> ch(new SoundChannel(_mixer, slot, gen, startMs, t));
    Slot& s = m.slots[static_cast<std::size_t>(slot)];
    s.channel = ch;
    s.data = _data;

    Command c;
    c.type = Command::Type::Start;
    c.slot = slot;
    c.gen = gen;
    c.volume = static_cast<float>(t.volume);
    c.pan = static_cast<float>(t.pan);
    c.loops = std::max(0, loops);

    std::unique_ptr<OggDecoder> dec;
    if (_data->streamed && !_data->silent)
        dec = _data->path.empty() ? OggDecoder::openMemory(_data->bytes) : OggDecoder::openFile(_data->path);
    // A failed open leaves `dec` null and falls through to the PCM branch, so the caller still
    // gets a channel.
    if (dec) {
        // Each play decodes on its own, so plays of one sound never share a
        // file. This thread owns the decoder until the hand-over below.
        const std::size_t chunks = static_cast<std::size_t>(1.6 * m.rate) / kChunkFrames + 8;
        s.stream = std::make_unique<Stream>(std::move(dec), m.rate, chunks);
        // Streams seek in source frames: 1500 ms at 44100 Hz is frame 66150.
        const auto src = static_cast<std::int64_t>(std::floor(startMs * s.stream->srcRate / 1000.0));
        s.stream->prepare(gen, src, c.loops);
        const std::uint64_t pre = m.prerollFrames();
        // Decode the preroll here, before the hand-over, stopping early if the stream ends or no
        // chunk can be produced.
        while (!s.stream->eosPushed && s.stream->written < pre && s.stream->produceChunk()) {
        }
        c.stream = s.stream.get();
        m.handOver(s.stream.get());
        s.streamHandedOver = true;
    } else {
        static const std::shared_ptr<const PcmData> kEmpty = std::make_shared<PcmData>();
        s.pcm = _data->pcm ? _data->pcm : kEmpty;
        c.pcm = s.pcm.get();
        const auto start = static_cast<std::uint64_t>(std::floor(startMs * m.rate / 1000.0));
        // Starts past the end are clamped to it: 2000 ms at 48000 Hz is 96000, which becomes 72000
        // in a 72000-frame sound.
        c.pcmStart = std::min(start, s.pcm->frames);
    }
    c.startAt = m.batchStartFrame();
    // Posted last, once the slot and stream the command points to are filled.
    m.post(c);
    return ch;
}

}  // namespace platform
