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
    return positionFrom(r.ticks, r.frames, r.count, r.lead);
}

double SoundChannel::positionFrom(std::uint64_t ticks, std::uint64_t frames, std::uint32_t count,
                                  std::uint32_t lead) const {
    const Mixer::Impl& m = *_mixer->_impl;
    const std::uint64_t now = _mixer->clockTicks();
    double elapsed = 0.0;
    if (now > ticks) elapsed = static_cast<double>(now - ticks) * m.rate / static_cast<double>(m.freq);
    const double within = std::clamp(elapsed - lead, 0.0, static_cast<double>(count));
    const double f = static_cast<double>(frames) + within;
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
