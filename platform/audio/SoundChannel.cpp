#include "platform/audio/SoundChannel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/MixerImpl.h"

namespace platform {

SoundChannel::SoundChannel(Mixer* mixer, int slot, std::uint32_t gen, double startMs, SoundTransform t)
    : _mixer(mixer), _slot(slot), _gen(gen), _startMs(startMs), _last(std::floor(startMs)), _transform(t) {}

SoundChannel::~SoundChannel() = default;

double SoundChannel::computePosition() const {
    const Mixer::Impl& m = *_mixer->_impl;
    const Voice& v = m.voices[static_cast<std::size_t>(_slot)];
    const PositionRecord r = Mixer::Impl::readRecord(v);
    if (r.gen != _gen) return std::floor(_startMs);
    return positionFrom(r);
}

double SoundChannel::positionFrom(const PositionRecord& r) const {
    const Mixer::Impl& m = *_mixer->_impl;
    const std::uint64_t now = _mixer->clockTicks();
    // A callback that ran early has moved the record to a block the device
    // has not reached: a voice that was already playing is then still in
    // the block before, one frame per mixer frame.
    const double before = std::min(static_cast<double>(r.frames), static_cast<double>(m.bufferFrames));
    const double count = static_cast<double>(r.count);
    // Frames the device has played of the record's block by now: from the
    // device's estimated pace and phase (PaceLine::framesInto: a late
    // callback is ridden out for half a buffer, a stall is not), else (the
    // manual and timer back ends, whose callbacks run on an exact clock)
    // from the time since the block's own callback, within the block.
    const PaceLine line = m.config.backend == AudioBackend::Device ? m.paceLine() : PaceLine{};
    double within = 0.0;
    if (line.valid) {
        within = line.framesInto(now, r.block + r.lead, before, count, !r.last, m.bufferFrames);
    } else {
        double elapsed = 0.0;
        if (now > r.ticks) elapsed = static_cast<double>(now - r.ticks) * m.rate / static_cast<double>(m.freq);
        within = std::clamp(elapsed - r.lead, -before, count);
    }
    const double f = static_cast<double>(r.frames) + within;
    // The tiny bias keeps exact values such as 1000.0 from flooring to 999.
    return std::floor(_startMs + 1000.0 * f / m.rate + 1e-7);
}

double SoundChannel::position() {
    if (_state == State::Playing) _last = std::max(_last, computePosition());
    return _last;
}

double SoundChannel::leftPeak() const {
    if (_state != State::Playing) return 0.0;
    return _mixer->_impl->voices[static_cast<std::size_t>(_slot)].peakL.load(std::memory_order_relaxed);
}

double SoundChannel::rightPeak() const {
    if (_state != State::Playing) return 0.0;
    return _mixer->_impl->voices[static_cast<std::size_t>(_slot)].peakR.load(std::memory_order_relaxed);
}

std::uint64_t SoundChannel::missingFrames() const {
    if (_state != State::Playing) return _missingFinal;
    return _mixer->_impl->voices[static_cast<std::size_t>(_slot)].missing.load(std::memory_order_relaxed);
}

bool SoundChannel::setSoundTransform(const SoundTransform& t) {
    if (!std::isfinite(t.volume) || !std::isfinite(t.pan)) return false;
    _transform = t;
    if (_state != State::Playing) return true;
    Command c;
    c.type = Command::Type::Transform;
    c.slot = _slot;
    c.volume = static_cast<float>(t.volume);
    c.pan = static_cast<float>(t.pan);
    _mixer->_impl->post(c);
    return true;
}

void SoundChannel::stop() {
    if (_state != State::Playing) return;
    _last = std::max(_last, computePosition());
    _missingFinal = missingFrames();
    _state = State::Stopped;
    Command c;
    c.type = Command::Type::Stop;
    c.slot = _slot;
    _mixer->_impl->post(c);
}

void SoundChannel::seek(double ms) {
    if (_state != State::Playing) return;
    if (!std::isfinite(ms) || ms < 0.0) ms = 0.0;
    Mixer::Impl& m = *_mixer->_impl;
    Slot& s = m.slots[static_cast<std::size_t>(_slot)];
    const std::uint32_t gen = m.nextGen();
    Command c;
    c.type = Command::Type::Seek;
    c.slot = _slot;
    c.gen = gen;
    if (s.stream) {
        // The decoder's owner seeks and decodes the first buffers before the
        // audio thread hears of the seek.
        const auto src = static_cast<std::int64_t>(std::floor(ms * s.stream->srcRate / 1000.0));
        m.requestSeek(s.stream.get(), gen, src);
    } else if (s.pcm) {
        const auto start = static_cast<std::uint64_t>(std::floor(ms * m.rate / 1000.0));
        c.pcmStart = std::min(start, s.pcm->frames);
    }
    _gen = gen;
    _startMs = ms;
    _last = std::floor(ms);
    m.post(c);
}

}  // namespace platform
