/*
 * Mixes sound voices into stereo float blocks, limits the sum and records when each block was
 * heard. The owner's thread posts commands to a queue; the audio thread (SDL's callback, the timer
 * thread or the caller of pull) drains them at the start of mix and renders. Streamed sounds are
 * decoded by another thread into a ring per stream, while short ones are read from memory. Voices
 * report back through atomics, and pump, called regularly by the owner, completes loads, ends
 * finished plays and frees a slot once the audio and decoder sides have both let go of it.
 */
#include "platform/audio/Mixer.h"

#include <SDL.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/FileWarning.h"
#include "platform/audio/MixerImpl.h"
#include "platform/audio/Sound.h"

namespace platform {

// ---------------------------------------------------------------- logging

namespace {
// A function-local static, so the sink exists whichever static initialiser logs or sets it first.
AudioLogSink& logSink() {
    static AudioLogSink sink;
    return sink;
}
Mixer* g_current = nullptr;

std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A thread that paces audio by sleeping (SDL's dummy driver sleeps a
// buffer's length after each callback; a sound server's client polls with
// a timeout; the timer back end sleeps to each block) wakes up to the
// kernel's default timer slack of 50 µs late, by a different amount each
// time. Every late wake delays every callback after it, so the audio taken
// wanders from a straight line by a random walk of those differences: over
// ten seconds of the dummy driver, typically 5–10 ms with the default slack
// and about 4 ms with a microsecond. (Under the dummy driver the callbacks
// also wait for their slots, see CallbackSlots; that wait is a sleep too.)
// Applies to the calling thread only.
void preciseSleeps() {
#if defined(__linux__)
    // The value is in nanoseconds, so 1000 asks for one microsecond.
    prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
#endif
}

// A balance rather than a constant-power pan: at the centre both sides get the full volume, and
// moving off it lowers the far side alone. Pan 0.5 gives l = 0.5 × volume and r = volume.
void voiceGains(float volume, float pan, float& l, float& r) {
    l = volume * std::min(1.0f, 1.0f - pan);
    r = volume * std::min(1.0f, 1.0f + pan);
}
}  // namespace

// An empty sink brings back the stderr output.
void setAudioLogSink(AudioLogSink sink) { logSink() = std::move(sink); }

void audioLog(const std::string& message) {
    if (logSink())
        logSink()(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

// ---------------------------------------------------------------- streams

Stream::Stream(std::unique_ptr<OggDecoder> d, int dst, std::size_t ringChunks)
    : decoder(std::move(d)), ring(ringChunks), scratch(2 * 1024) {
    // The decoder must not be null here. A negative total counts as an empty stream.
    srcRate = decoder->rate();
    dstRate = dst;
    srcTotal = std::max<std::int64_t>(0, decoder->totalFrames());
}

// Sets the stream up for a new generation that begins at a source frame. startSrc and srcTotal
// count source frames; written, passStart and passLen count output frames from the start of the
// generation. Chunks of older generations stay in the ring, where the audio thread drops them by
// their number.
void Stream::prepare(std::uint32_t g, std::int64_t start, int loops) {
    gen = g;
    startSrc = std::clamp<std::int64_t>(start, 0, srcTotal);
    loopsLeft = std::max(0, loops);
    written = 0;
    passStart = 0;
    // One pass runs from the start position to the end of the source, at the output rate: 600
    // remaining frames at 22050 Hz make about 1200 at 44100 Hz.
    passLen = Resampler::outputFrames(static_cast<std::uint64_t>(srcTotal - startSrc), srcRate, dstRate);
    // A pass without frames would spend its loops without yielding any sound, so the stream goes
    // straight to its end marker.
    if (passLen == 0) loopsLeft = 0;
    eosPushed = false;
    // A failed seek counts as the end of the input, so nothing is read from a wrong position.
    inputEnded = !decoder->seekFrame(startSrc);
    resampler.reset(srcRate, dstRate);
}

// Produces the next chunk, or returns false when the ring is full or the end marker is already in
// it. Chunks are full except the last, because a loop is joined inside the chunk and leaves no
// gap. When the sound ends exactly on a chunk boundary, one more chunk without frames carries the
// end marker.
bool Stream::produceChunk() {
    if (eosPushed) return false;
    StreamChunk* c = ring.writeSlot();
    if (!c) return false;
    std::size_t n = 0;
    bool eos = false;
    while (n < kChunkFrames) {
        // What the resampler can still give is taken before more is decoded; once the input has
        // ended, the flag lets it hand out its tail as well.
        n += resampler.pull(c->data + 2 * n, kChunkFrames - n, inputEnded);
        if (n == kChunkFrames) break;
        if (inputEnded) {
            if (loopsLeft > 0) {
                --loopsLeft;
                // passStart has to move with each loop, since skipTo measures its position inside
                // the pass from it.
                passStart += passLen;
                inputEnded = !decoder->seekFrame(startSrc);
                resampler.reset(srcRate, dstRate);
                continue;
            }
            eos = true;
            break;
        }
        const std::size_t got = decoder->readStereo(scratch.data(), scratch.size() / 2);
        if (got == 0)
            inputEnded = true;
        else
            resampler.push(scratch.data(), got);
    }
    c->gen = gen;
    c->frames = static_cast<std::uint32_t>(n);
    c->first = written;
    c->eos = eos;
    written += n;
    // The commit shows the chunk to the audio thread, so every field must be written before it.
    ring.commitWrite();
    if (eos) eosPushed = true;
    return true;
}

// Moves production to an output frame of the current generation. fill calls it with a frame beyond
// written; the frame must not lie before passStart, because the subtraction is unsigned.
void Stream::skipTo(std::uint64_t frame) {
    // The consumer ran dry and moved on: continue from where it is now, so
    // audio and clock stay together.
    std::uint64_t rel = frame - passStart;
    // Whole passes are skipped by count, without decoding them. With passLen 1000, passStart 2000
    // and frame 4300, rel falls from 2300 to 300, passStart becomes 4000 and two loops are used
    // up.
    while (passLen > 0 && rel >= passLen && loopsLeft > 0) {
        rel -= passLen;
        passStart += passLen;
        --loopsLeft;
    }
    written = frame;
    resampler.reset(srcRate, dstRate);
    if (rel >= passLen) {
        inputEnded = true;
        // Nothing left to decode: the next chunk is the end marker.
        passLen = rel;
        return;
    }
    // Converts the offset back to source frames, rounding down: output offset 300 at 44100 Hz is
    // source offset 150 at 22050 Hz.
    const std::int64_t src = startSrc + static_cast<std::int64_t>(
                                            rel * static_cast<std::uint64_t>(srcRate) /
                                            static_cast<std::uint64_t>(dstRate));
    inputEnded = !decoder->seekFrame(src);
}

// Keeps the ring filled to target frames ahead of the reader. The consumer word holds the low 24
// bits of the generation above 40 bits of frame position, so both arrive in one atomic load.
void Stream::fill(std::uint64_t target) {
    const std::uint64_t c = consumer.load(std::memory_order_acquire);
    std::uint64_t readAt = c & ((std::uint64_t{1} << 40) - 1);
    // The audio thread has not yet read from this generation, so its position belongs to an older
    // one and reading will begin at 0.
    if (static_cast<std::uint32_t>(c >> 40) != (gen & 0xFFFFFFu)) readAt = 0;
    if (!eosPushed && readAt > written) skipTo(readAt);
    while (!eosPushed && written < readAt + target) {
        if (!produceChunk()) break;
    }
}

// ---------------------------------------------------------------- impl

Mixer::Impl::Impl(Mixer* o, const MixerConfig& cfg)
    : owner(o), config(cfg), slots(kMaxVoices), voices(kMaxVoices) {}

// Three quarters of a second of output, 33075 frames at 44100 Hz. decoderLoop derives its polling
// interval from the same 750 ms.
std::uint64_t Mixer::Impl::streamTarget() const {
    return static_cast<std::uint64_t>(0.75 * rate);
}

std::uint64_t Mixer::Impl::prerollFrames() const {
    // At least two device buffers, in whole chunks.
    const std::uint64_t want = 2 * static_cast<std::uint64_t>(bufferFrames);
    // Rounds up to whole chunks: if a chunk held 1000 frames, a want of 1024 would give 2000.
    return (want + kChunkFrames - 1) / kChunkFrames * kChunkFrames;
}

// Takes the lowest free slot, or returns -1 when all are taken. Slot i and voice i belong
// together: the owner's thread keeps the slot, the audio thread plays the voice.
int Mixer::Impl::allocSlot() {
    for (int i = 0; i < kMaxVoices; ++i) {
        if (slots[static_cast<std::size_t>(i)].inUse) continue;
        Voice& v = voices[static_cast<std::size_t>(i)];
        // The audio thread left this voice for good; reset what it publishes.
        v.ended.store(false, std::memory_order_relaxed);
        // A flag left true from the previous play would make the next pump end the new one and
        // recycle its slot.
        v.released.store(false, std::memory_order_relaxed);
        v.starved.store(false, std::memory_order_relaxed);
        v.missing.store(0, std::memory_order_relaxed);
        v.peakL.store(0.0f, std::memory_order_relaxed);
        v.peakR.store(0.0f, std::memory_order_relaxed);
        slots[static_cast<std::size_t>(i)].inUse = true;
        return i;
    }
    return -1;
}

// Waits while the queue is full instead of dropping the command. With the manual back end no other
// thread would make room, so the caller drains the queue itself.
void Mixer::Impl::post(const Command& c) {
    while (!commands.push(c)) {
        if (config.backend == AudioBackend::Manual)
            drainCommands();  // the caller is the audio thread here
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Plays posted between two pumps share one start frame, so they sound together even if a callback
// runs between them. If the first play latches frame 10240 and the second is posted after 512 more
// frames, both get 10240, and mixBlock starts the second 512 frames in.
std::uint64_t Mixer::Impl::batchStartFrame() {
    if (!batchOpen) {
        batchOpen = true;
        batchFrame = framesMixed.load(std::memory_order_acquire);
    }
    return batchFrame;
}

// Passes the decoder a plain pointer; the slot still owns the stream and may destroy it only after
// decoderReleased is set. The separate pending list leaves decActive to the servicing thread,
// which walks it without the lock.
void Mixer::Impl::handOver(Stream* s) {
    std::lock_guard<std::mutex> lk(decMutex);
    decPending.push_back(s);
    decWork = true;
    decCv.notify_one();
}

// Asks for the stream to be refilled from a source frame under a new generation, and returns when
// enough is decoded to start without a gap. Without a decoder thread the work is done right here.
void Mixer::Impl::requestSeek(Stream* s, std::uint32_t g, std::int64_t src) {
    {
        std::lock_guard<std::mutex> lk(decMutex);
        s->seekPending = true;
        s->seekGen = g;
        s->seekSrc = src;
        decWork = true;
    }
    if (config.backend == AudioBackend::Manual || !decoderThread.joinable()) {
        serviceDecoder(false);
        return;
    }
    decCv.notify_one();
    std::unique_lock<std::mutex> lk(decMutex);
    // The predicate is tested before sleeping, so a preroll that finished first is not missed.
    // After two seconds the caller goes on regardless, and the voice is silent until chunks
    // arrive.
    prerollCv.wait_for(lk, std::chrono::seconds(2),
                       [&] { return s->prerolledGen.load(std::memory_order_acquire) == g; });
}

// One round of decoder work: adopt new streams, let go of removed ones and carry out seeks under
// the lock, then top up the rings if doFill is set.
void Mixer::Impl::serviceDecoder(bool doFill) {
    {
        std::lock_guard<std::mutex> lk(decMutex);
        for (Stream* s : decPending) decActive.push_back(s);
        decPending.clear();
        // Walks backwards so that erasing an entry does not shift one that is still to be visited.
        for (std::size_t i = decActive.size(); i-- > 0;) {
            Stream* s = decActive[i];
            if (s->removeRequested) {
                decActive.erase(decActive.begin() + static_cast<std::ptrdiff_t>(i));
                // From this store on pump may destroy the stream, so nothing here may touch s
                // afterwards.
                s->decoderReleased.store(true, std::memory_order_release);
                continue;
            }
            if (s->seekPending) {
                s->seekPending = false;
                s->prepare(s->seekGen, s->seekSrc, s->loopsLeft);
                const std::uint64_t pre = prerollFrames();
                // Stops at the end of the sound, at the preroll length or when the ring is full,
                // whichever comes first.
                while (!s->eosPushed && s->written < pre && s->produceChunk()) {
                }
                // Stored before the notify, because the waiter in requestSeek wakes up and tests
                // exactly this value.
                s->prerolledGen.store(s->seekGen, std::memory_order_release);
                prerollCv.notify_all();
            }
        }
        // Cleared under the lock that requests hold when they set it. A request made during the
        // filling below sets it again, and the decoder loop then does not sleep.
        decWork = false;
    }
    if (!doFill) return;
    // Filling runs without the lock, so decoding far ahead does not hold up an owner's thread that
    // wants to start, seek or remove a stream.
    const std::uint64_t target = streamTarget();
    for (Stream* s : decActive) s->fill(target);
}

void Mixer::Impl::decoderLoop() {
    // The loop wakes every tenth of the buffered time as it passes on the wall clock, kept between
    // 0.2 and 5 ms. Speed 1 gives 75 ms, cut to 5; speed 100 gives 0.75 ms; speed 1000 gives 0.075
    // ms, raised to 0.2.
    const double wallTargetMs = 750.0 / std::max(1.0, config.timerSpeed);
    const auto poll = std::chrono::microseconds(
        static_cast<std::int64_t>(std::clamp(wallTargetMs / 10.0, 0.2, 5.0) * 1000.0));
    for (;;) {
        serviceDecoder(true);
        std::unique_lock<std::mutex> lk(decMutex);
        if (decQuit) break;
        decCv.wait_for(lk, poll, [&] { return decQuit || decWork; });
        if (decQuit) break;
    }
}

// Applies the posted commands in order, on the thread that mixes. mix calls it before the first
// block, so a command takes effect at the start of a mix call, not in the middle of one.
void Mixer::Impl::drainCommands() {
    while (Command* c = commands.readSlot()) {
        Voice& v = voices[static_cast<std::size_t>(c->slot)];
        switch (c->type) {
            case Command::Type::Start:
                v.active = true;
                v.started = false;
                v.pcm = c->pcm;
                v.stream = c->stream;
                v.pcmStart = c->pcmStart;
                v.pcmPos = c->pcmStart;
                v.loopsLeft = c->loops;
                v.gen = c->gen;
                v.played = 0;
                v.startAt = c->startAt;
                voiceGains(c->volume, c->pan, v.tl, v.tr);
                // The current gains begin at their targets, so a new play does not fade in. A
                // later Transform moves the targets alone, and mixBlock ramps to them.
                v.gl = v.tl;
                v.gr = v.tr;
                break;
            case Command::Type::Stop:
                // A voice that has already ended has reported its release, so a late Stop does
                // nothing. A Stop sets released but not ended, which is how pump knows not to call
                // the completion listener.
                if (v.active) {
                    v.active = false;
                    v.peakL.store(0.0f, std::memory_order_relaxed);
                    v.peakR.store(0.0f, std::memory_order_relaxed);
                    v.released.store(true, std::memory_order_release);
                }
                break;
            case Command::Type::Seek:
                if (v.active) {
                    // The new generation makes renderVoice throw away chunks decoded before the
                    // seek. Played frames count from zero again, and the voice resumes with the
                    // next block mixed.
                    v.gen = c->gen;
                    v.played = 0;
                    v.started = false;
                    v.startAt = frame;
                    v.pcmStart = c->pcmStart;
                    v.pcmPos = c->pcmStart;
                }
                break;
            case Command::Type::Transform:
                // Refused when not finite: the previous gains stay.
                if (std::isfinite(c->volume) && std::isfinite(c->pan))
                    voiceGains(c->volume, c->pan, v.tl, v.tr);
                break;
        }
        // c points into the queue, so its place is given back after the last use.
        commands.commitRead();
    }
}

// Writes the record under a sequence count: odd while the fields change, even when they are whole,
// for example 4, 5, 6. The fence keeps the odd value ahead of the fields, and the closing release
// store keeps the fields ahead of the even one. This works for a single writer, the audio thread.
void Mixer::Impl::publish(Voice& v, const PositionRecord& r) {
    const std::uint32_t s = v.seq.load(std::memory_order_relaxed);
    v.seq.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    v.recTicks.store(r.ticks, std::memory_order_relaxed);
    v.recBlock.store(r.block, std::memory_order_relaxed);
    v.recFrames.store(r.frames, std::memory_order_relaxed);
    v.recCount.store(r.count, std::memory_order_relaxed);
    v.recLead.store(r.lead, std::memory_order_relaxed);
    v.recLast.store(r.last, std::memory_order_relaxed);
    v.recGen.store(r.gen, std::memory_order_relaxed);
    v.seq.store(s + 2, std::memory_order_release);
}

// Copies the record without blocking the audio thread. An odd count, or one that changed during
// the copy, means the fields may be mixed from two records, so the copy is taken again.
PositionRecord Mixer::Impl::readRecord(const Voice& v) {
    PositionRecord r;
    for (;;) {
        const std::uint32_t s0 = v.seq.load(std::memory_order_acquire);
        if (s0 & 1u) continue;
        r.ticks = v.recTicks.load(std::memory_order_relaxed);
        r.block = v.recBlock.load(std::memory_order_relaxed);
        r.frames = v.recFrames.load(std::memory_order_relaxed);
        r.count = v.recCount.load(std::memory_order_relaxed);
        r.lead = v.recLead.load(std::memory_order_relaxed);
        r.last = v.recLast.load(std::memory_order_relaxed);
        r.gen = v.recGen.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (v.seq.load(std::memory_order_relaxed) == s0) return r;
    }
}

// Feeds the pace estimate with the callback's time and the frames mixed before it, then publishes
// the fitted line with the same sequence count scheme as publish. It must run before the
// callback's own mixing advances frame.
void Mixer::Impl::noteCallback(std::uint64_t ticks) {
    pace.add(ticks, frame);
    const PaceLine& l = pace.line();
    const std::uint32_t s = paceSeq.load(std::memory_order_relaxed);
    paceSeq.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    paceTicks.store(l.ticks, std::memory_order_relaxed);
    paceFrame.store(l.frame, std::memory_order_relaxed);
    paceOffset.store(l.offset, std::memory_order_relaxed);
    paceSlope.store(l.slope, std::memory_order_relaxed);
    paceValid.store(l.valid, std::memory_order_relaxed);
    paceSeq.store(s + 2, std::memory_order_release);
}

PaceLine Mixer::Impl::paceLine() const {
    PaceLine l;
    for (;;) {
        const std::uint32_t s0 = paceSeq.load(std::memory_order_acquire);
        if (s0 & 1u) continue;
        l.ticks = paceTicks.load(std::memory_order_relaxed);
        l.frame = paceFrame.load(std::memory_order_relaxed);
        l.offset = paceOffset.load(std::memory_order_relaxed);
        l.slope = paceSlope.load(std::memory_order_relaxed);
        l.valid = paceValid.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (paceSeq.load(std::memory_order_relaxed) == s0) return l;
    }
}

// Moves a voice forward n frames without sound. In memory, with 1000 frames and a loop start of
// 200, skipping 1700 from the start gives 1900, which wraps by 800 twice to 300 and uses two
// loops. For a stream the higher played count is enough, since renderVoice discards chunks that
// lie before it.
void Mixer::Impl::skipVoice(Voice& v, std::uint64_t n, bool& ended) {
    v.played += n;
    if (v.stream) return;  // the ring consumer skips by frame index
    v.pcmPos += n;
    const std::uint64_t pass = v.pcm->frames > v.pcmStart ? v.pcm->frames - v.pcmStart : 0;
    while (v.pcmPos >= v.pcm->frames && v.loopsLeft > 0 && pass > 0) {
        v.pcmPos -= pass;
        --v.loopsLeft;
    }
    if (v.pcmPos >= v.pcm->frames) ended = true;
}

// Writes up to n stereo frames to buf and returns how many. Fewer than n come back only together
// with ended; a stream that lacks data is padded with silence instead.
std::size_t Mixer::Impl::renderVoice(Voice& v, float* buf, std::size_t n, bool& ended) {
    std::size_t got = 0;
    if (!v.stream) {
        const PcmData& p = *v.pcm;
        while (got < n) {
            if (v.pcmPos >= p.frames) {
                // A loop returns to the play's start position, not to the beginning of the sound.
                // The second test stops a start position at or past the end from looping over
                // nothing.
                if (v.loopsLeft > 0 && v.pcmStart < p.frames) {
                    --v.loopsLeft;
                    v.pcmPos = v.pcmStart;
                } else {
                    ended = true;
                    break;
                }
            }
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n - got, p.frames - v.pcmPos));
            std::memcpy(buf + 2 * got, p.samples.data() + 2 * v.pcmPos, take * 2 * sizeof(float));
            got += take;
            v.pcmPos += take;
        }
        return got;
    }

    Stream& s = *v.stream;
    std::uint64_t at = v.played;  // next frame wanted, within this generation
    while (got < n) {
        StreamChunk* c = s.ring.readSlot();
        if (!c) break;
        // The signed difference stays right when the generation number wraps: chunk 4294967295
        // against voice 0 gives -1, which is older.
        const auto age = static_cast<std::int32_t>(c->gen - v.gen);
        if (age < 0) {  // an older generation: never heard
            s.ring.commitRead();
            continue;
        }
        if (age > 0) break;  // a seek not yet applied here
        // The decoder skipped ahead and this chunk lies in the future, so silence fills the frames
        // up to it. At frame 1000 with a chunk starting at 1300, that is 300 silent frames, or
        // fewer if the buffer ends first.
        if (c->first > at) {
            const std::size_t gap = static_cast<std::size_t>(std::min<std::uint64_t>(n - got, c->first - at));
            std::memset(buf + 2 * got, 0, gap * 2 * sizeof(float));
            got += gap;
            at += gap;
            v.missing.fetch_add(gap, std::memory_order_relaxed);
            missingTotal.fetch_add(gap, std::memory_order_relaxed);
            continue;
        }
        const std::uint64_t off = at - c->first;
        // The chunk lies wholly behind the position, or it is an empty end marker.
        if (off >= c->frames) {
            // Read before the commit, after which the decoder may overwrite the chunk.
            const bool eos = c->eos;
            s.ring.commitRead();
            if (eos) {
                ended = true;
                break;
            }
            continue;
        }
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(c->frames - off, n - got));
        std::memcpy(buf + 2 * got, c->data + 2 * off, take * 2 * sizeof(float));
        got += take;
        at += take;
        if (off + take == c->frames) {
            const bool eos = c->eos;
            s.ring.commitRead();
            if (eos) {
                ended = true;
                break;
            }
        }
    }
    if (!ended && got < n) {
        // Starved: silence now, and the decoder catches up to the clock.
        const std::size_t gap = n - got;
        std::memset(buf + 2 * got, 0, gap * 2 * sizeof(float));
        // The silence counts as played time, so the position keeps pace with the output.
        got = n;
        at += gap;
        v.missing.fetch_add(gap, std::memory_order_relaxed);
        missingTotal.fetch_add(gap, std::memory_order_relaxed);
        v.starved.store(true, std::memory_order_relaxed);
    }
    // Publishes the next wanted frame, silence included. When it lies past what was written, fill
    // sees that and skips the decoder forward.
    s.consumer.store(packConsumer(v.gen & 0xFFFFFFu, at), std::memory_order_release);
    return got;
}

// Mixes one block of n frames, at most as many as sum and voiceBuf hold. Each active voice is
// rendered apart, scaled and added to the sum; the limiter then works on the total.
void Mixer::Impl::mixBlock(std::uint64_t ticks, float* out, std::size_t n) {
    std::fill(sum.begin(), sum.begin() + static_cast<std::ptrdiff_t>(2 * n), 0.0f);
    const std::uint64_t blockStart = frame;
    for (Voice& v : voices) {
        if (!v.active) continue;
        std::size_t lead = 0;
        bool ended = false;
        if (!v.started) {
            if (v.startAt >= blockStart + n) continue;
            if (v.startAt > blockStart) {
                // The voice begins inside this block: with startAt 10300 and a block start of
                // 10240, its first sample lands at frame 60.
                lead = static_cast<std::size_t>(v.startAt - blockStart);
            } else if (v.startAt < blockStart) {
                // Posted late in its batch: start where its batch mates are.
                skipVoice(v, blockStart - v.startAt, ended);
            }
            v.started = true;
        }
        std::size_t got = 0;
        float pl = 0.0f, pr = 0.0f;
        if (!ended) {
            got = renderVoice(v, voiceBuf.data(), n - lead, ended);
            float* dst = sum.data() + 2 * lead;
            const float* src = voiceBuf.data();
            if (v.gl == v.tl && v.gr == v.tr) {
                const float gl = v.gl, gr = v.gr;
                for (std::size_t i = 0; i < got; ++i) {
                    const float l = src[2 * i] * gl;
                    const float r = src[2 * i + 1] * gr;
                    pl = std::max(pl, std::fabs(l));
                    pr = std::max(pr, std::fabs(r));
                    dst[2 * i] += l;
                    dst[2 * i + 1] += r;
                }
            } else {
                // A gain change ramps across this buffer: no zipper clicks.
                const float span = static_cast<float>(n - lead);
                // The ramp reaches the target on the last frame of the block: from 1 to 0 over 512
                // frames each step is -1/512, and k = 512 gives 0. The targets are then assigned
                // outright, so rounding leaves no remainder.
                const float dl = (v.tl - v.gl) / span, dr = (v.tr - v.gr) / span;
                for (std::size_t i = 0; i < got; ++i) {
                    const float k = static_cast<float>(i + 1);
                    const float l = src[2 * i] * (v.gl + dl * k);
                    const float r = src[2 * i + 1] * (v.gr + dr * k);
                    pl = std::max(pl, std::fabs(l));
                    pr = std::max(pr, std::fabs(r));
                    dst[2 * i] += l;
                    dst[2 * i + 1] += r;
                }
                v.gl = v.tl;
                v.gr = v.tr;
            }
        }
        PositionRecord rec;
        rec.ticks = ticks;
        rec.block = blockStart;
        // Frames played before this block; played is advanced after the record is published. A
        // reader adds its progress within count to this number, and for an ended voice frames +
        // count is the full length.
        rec.frames = v.played;
        rec.count = static_cast<std::uint32_t>(got);
        rec.lead = static_cast<std::uint32_t>(lead);
        rec.gen = v.gen;
        rec.last = ended;
        publish(v, rec);
        v.played += got;
        v.peakL.store(pl, std::memory_order_relaxed);
        v.peakR.store(pr, std::memory_order_relaxed);
        if (ended) {
            v.active = false;
            v.ended.store(true, std::memory_order_relaxed);
            // The last touch of the voice. The release store lets pump, once it sees the flag,
            // also see ended and the final record; after that the slot may be given to another
            // play.
            v.released.store(true, std::memory_order_release);
        }
    }
    limiter.process(sum.data(), n);
    limiterGain.store(limiter.currentGain(), std::memory_order_relaxed);
    // Without an output buffer the block is mixed all the same, so positions, limiter and frame
    // count advance as usual.
    if (out) std::memcpy(out, sum.data(), n * 2 * sizeof(float));
    frame += n;
    framesMixed.store(frame, std::memory_order_release);
}

// ---------------------------------------------------------------- back ends

namespace {
void sdlCallback(void* user, Uint8* stream, int len) {
    auto* impl = static_cast<Mixer::Impl*>(user);
    if (!impl->audioThreadTuned) {  // SDL's audio thread, on its first call
        preciseSleeps();
        impl->audioThreadTuned = true;
    }
    if (impl->callbackPaced)
        std::this_thread::sleep_until(
            std::chrono::steady_clock::time_point(std::chrono::nanoseconds(impl->callbackSlots.next(steadyNs()))));
    // Read after the wait for the slot, so that the time belongs to the moment the block is really
    // taken.
    const std::uint64_t t = SDL_GetPerformanceCounter();
    impl->noteCallback(t);
    // A stereo frame is two 16-bit samples or two floats.
    const std::size_t frameBytes = impl->deviceS16 ? 4 : 8;
    const std::size_t frames = static_cast<std::size_t>(len) / frameBytes;
    if (!impl->deviceS16) {
        impl->owner->mix(t, reinterpret_cast<float*>(stream), frames);
        return;
    }
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    std::size_t done = 0;
    const std::size_t cap = impl->deviceScratch.size() / 2;
    while (done < frames) {
        const std::size_t b = std::min(cap, frames - done);
        // Each piece gets the time at which its first frame is due: 4410 frames in at 44100 Hz,
        // with a clock of 1000000000 ticks per second, adds 100000000 ticks.
        const std::uint64_t tb = t + static_cast<std::uint64_t>(
                                         static_cast<double>(done) * static_cast<double>(impl->freq) / impl->rate);
        impl->owner->mix(tb, impl->deviceScratch.data(), b);
        floatToInt16(impl->deviceScratch.data(), out + 2 * done, 2 * b);
        done += b;
    }
}
}  // namespace

Mixer::Mixer(const MixerConfig& config) : _impl(std::make_unique<Impl>(this, config)) {
    Impl& m = *_impl;
    m.rate = config.rate > 0 ? config.rate : 44100;
    m.bufferFrames = config.bufferFrames > 0 ? config.bufferFrames : 512;

    if (config.backend == AudioBackend::Device) {
        m.freq = SDL_GetPerformanceFrequency();
        m.pace.reset(static_cast<double>(m.rate) / static_cast<double>(m.freq), m.freq);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec want{};
            want.freq = m.rate;
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = static_cast<Uint16>(m.bufferFrames);
            want.callback = &sdlCallback;
            want.userdata = _impl.get();
            SDL_AudioSpec got{};
            int allowed = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE |
                          SDL_AUDIO_ALLOW_FORMAT_CHANGE;
            m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, allowed);
            // Float and 16-bit output are handled directly. For any other format the device is
            // opened again with the format fixed, and SDL then converts from float itself.
            if (m.device != 0 && got.format != AUDIO_F32SYS && got.format != AUDIO_S16SYS) {
                SDL_CloseAudioDevice(m.device);
                allowed &= ~SDL_AUDIO_ALLOW_FORMAT_CHANGE;
                m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, allowed);
            }
            if (m.device != 0) {
                m.open = true;
                // From here on the device's own rate and buffer size count, not the requested
                // ones; the pace, the limiter and decoded sounds all depend on them.
                m.rate = got.freq;
                m.bufferFrames = got.samples;
                m.pace.reset(static_cast<double>(m.rate) / static_cast<double>(m.freq), m.freq);
                // Two buffers late is no server's burst: the device lost time.
                m.pace.setStallFrames(2.0 * m.bufferFrames);
                m.deviceS16 = got.format == AUDIO_S16SYS;
                const char* d = SDL_GetCurrentAudioDriver();
                m.driver = d ? d : "";
                // SDL's dummy driver paces itself by whole-millisecond sleeps.
                m.callbackPaced = m.driver == "dummy";
                // The length of one buffer in nanoseconds: 512 frames at 44100 Hz are about
                // 11609977.
                m.callbackSlots = CallbackSlots(1e9 * m.bufferFrames / m.rate);
            } else {
                audioLog(std::string("Audio: no output device (") + SDL_GetError() + ")");
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        } else {
            audioLog(std::string("Audio: SDL audio unavailable (") + SDL_GetError() + ")");
        }
    } else if (config.backend == AudioBackend::Manual) {
        m.freq = static_cast<std::uint64_t>(m.rate);  // one tick per frame: exact
        m.open = true;
        m.driver = "manual";
    } else {
        m.freq = 1000000000ull;
        m.open = true;
        m.driver = "timer";
    }

    // mix hands out blocks of up to kMaxBlock frames whatever the device buffer is, so the scratch
    // buffers may not be smaller than that.
    const std::size_t block = std::max<std::size_t>(kMaxBlock, static_cast<std::size_t>(m.bufferFrames));
    m.sum.assign(2 * block, 0.0f);
    m.voiceBuf.assign(2 * block, 0.0f);
    m.deviceScratch.assign(2 * block, 0.0f);
    m.limiter.setRate(m.rate);
    g_current = this;

    if (config.backend != AudioBackend::Manual && m.open)
        m.decoderThread = std::thread([this] { _impl->decoderLoop(); });
    // The device was opened paused. It starts after the buffers and the limiter are set up,
    // because its callback uses them at once.
    if (config.backend == AudioBackend::Device && m.open) SDL_PauseAudioDevice(m.device, 0);
    if (config.backend == AudioBackend::Timer) {
        // Set before the thread starts, as both its deadlines and clockTicks count from here.
        m.timerEpochNs = steadyNs();
        m.timerThread = std::thread([this] {
            Impl& t = *_impl;
            preciseSleeps();
            // 512 frames at 44100 Hz last about 11.6 ms; at timerSpeed 10 a block is due about
            // every 1.16 ms.
            const double periodNs = 1e9 * t.bufferFrames / t.rate / std::max(1e-3, t.config.timerSpeed);
            std::vector<float> out(2 * static_cast<std::size_t>(t.bufferFrames));
            auto next = std::chrono::steady_clock::now();
            std::uint64_t k = 0;
            while (!t.timerQuit.load(std::memory_order_relaxed)) {
                ++k;
                // Each deadline is computed from the epoch, not from the last wake-up, so delays
                // do not add up. After a late block the sleeps return at once until the thread has
                // caught up.
                next = std::chrono::steady_clock::time_point(
                    std::chrono::nanoseconds(t.timerEpochNs + static_cast<std::int64_t>(periodNs * static_cast<double>(k))));
                std::this_thread::sleep_until(next);
                mix(clockTicks(), out.data(), static_cast<std::size_t>(t.bufferFrames));
            }
        });
    }
}

// Stops the audio side first, then the decoder, and only then drops streams and channels, which
// those threads use without owning.
Mixer::~Mixer() {
    Impl& m = *_impl;
    if (m.device != 0) {
        SDL_CloseAudioDevice(m.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (m.timerThread.joinable()) {
        m.timerQuit = true;
        m.timerThread.join();
    }
    if (m.decoderThread.joinable()) {
        {
            std::lock_guard<std::mutex> lk(m.decMutex);
            // Set under the lock, so that the decoder cannot test its condition and fall asleep
            // between the change and the notify.
            m.decQuit = true;
        }
        m.decCv.notify_all();
        m.decoderThread.join();
    }
    // Every thread is gone: what users still hold goes inert.
    for (Slot& s : m.slots) {
        if (s.channel) s.channel->_state = SoundChannel::State::Detached;
        s.channel.reset();
        s.stream.reset();
    }
    // Loads never completed: their listeners are not called.
    for (PendingLoad& load : m.pendingLoads) load.sound->_onLoad = nullptr;
    m.pendingLoads.clear();
    for (Sound* snd : m.sounds) snd->_mixer = nullptr;
    // A mixer made later may have taken this place already; it stays current.
    if (g_current == this) g_current = nullptr;
}

Mixer* Mixer::current() { return g_current; }
bool Mixer::isOpen() const { return _impl->open; }
AudioBackend Mixer::backend() const { return _impl->config.backend; }
int Mixer::rate() const { return _impl->rate; }
int Mixer::bufferFrames() const { return _impl->bufferFrames; }
std::string Mixer::driverName() const { return _impl->driver; }

std::uint64_t Mixer::clockTicks() const {
    switch (_impl->config.backend) {
        case AudioBackend::Device:
            return SDL_GetPerformanceCounter();
        case AudioBackend::Manual:
            return _impl->manualTicks;
        case AudioBackend::Timer:
            // Nanoseconds since the epoch, sped up like the callbacks: at timerSpeed 10, one real
            // second reads as ten.
            return static_cast<std::uint64_t>(static_cast<double>(steadyNs() - _impl->timerEpochNs) *
                                              _impl->config.timerSpeed);
    }
    return 0;
}
std::uint64_t Mixer::clockFrequency() const { return _impl->freq; }
std::uint64_t Mixer::framesMixed() const { return _impl->framesMixed.load(std::memory_order_acquire); }
std::uint64_t Mixer::missingFrames() const { return _impl->missingTotal.load(std::memory_order_relaxed); }
double Mixer::limiterGain() const { return _impl->limiterGain.load(std::memory_order_relaxed); }

// Counts slots, not sounding voices: a finished play is included until pump has freed its slot.
int Mixer::activeVoices() const {
    int n = 0;
    for (const Slot& s : _impl->slots) n += s.inUse ? 1 : 0;
    return n;
}

// The entry point of the audio side. Cuts the request into blocks the scratch buffers can hold and
// gives each the time of its own first frame.
void Mixer::mix(std::uint64_t hostTicks, float* out, std::size_t frames) {
    Impl& m = *_impl;
    m.drainCommands();
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t b = std::min(kMaxBlock, frames - done);
        const std::uint64_t t = hostTicks + static_cast<std::uint64_t>(
                                                static_cast<double>(done) * static_cast<double>(m.freq) / m.rate);
        m.mixBlock(t, out ? out + 2 * done : nullptr, b);
        done += b;
    }
}

void Mixer::pull(std::size_t frames, float* out) {
    Impl& m = *_impl;
    if (m.config.backend != AudioBackend::Manual) return;
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t b = std::min(static_cast<std::size_t>(m.bufferFrames), frames - done);
        // A held decoder still adopts streams and carries out seeks and removals; just the topping
        // up is left out, which lets a stream run dry on purpose.
        m.serviceDecoder(!m.decoderHeld);
        mix(m.manualTicks, out ? out + 2 * done : nullptr, b);
        // Advanced after the mixing, so the records carry the time at which their block begins.
        m.manualTicks += b;  // the clock counts frames at the output rate
        done += b;
    }
}

void Mixer::holdDecoder(bool held) { _impl->decoderHeld = held; }

// Tops up the rings even while the decoder is held, since that flag is read in pull alone.
void Mixer::fillStreams() {
    if (_impl->config.backend == AudioBackend::Manual) _impl->serviceDecoder(true);
}

// Lets time pass without mixing anything, as when a device is late with its next callback.
void Mixer::advanceClock(std::uint64_t ticks) {
    if (_impl->config.backend == AudioBackend::Manual) _impl->manualTicks += ticks;
}

// The owner's regular housekeeping. The first pass ends plays and asks the decoder to let go of
// their streams; the second frees slots nobody uses any more. With a decoder thread the two often
// fall in different pumps.
void Mixer::pump() {
    Impl& m = *_impl;
    // The next play opens a new batch with a fresh start frame.
    m.batchOpen = false;
    if (!m.pendingLoads.empty()) completeLoads();
    bool removals = false;
    for (std::size_t i = 0; i < m.slots.size(); ++i) {
        Slot& s = m.slots[i];
        if (!s.inUse) continue;
        Voice& v = m.voices[i];
        if (v.starved.load(std::memory_order_relaxed) && !s.starvationLogged) {
            s.starvationLogged = true;
            audioLog("Audio: stream \"" + (s.data ? s.data->name : std::string()) +
                     "\" ran dry; silence was played and the stream skipped ahead");
        }
        if (!v.released.load(std::memory_order_acquire)) continue;
        if (s.channel && s.channel->_state == SoundChannel::State::Playing) {
            Ref<SoundChannel> ch = s.channel;  // held across the listener
            // The maximum keeps the reported position from stepping back when the play ends.
            ch->_last = std::max(ch->_last, ch->computePosition());
            ch->_missingFinal = v.missing.load(std::memory_order_relaxed);
            // An ended play reads as its full length from now on.
            const PositionRecord r = Impl::readRecord(v);
            // A record from before a seek does not describe this play and is passed over. With
            // _startMs 0, 43988 frames played and 112 in the last block give 44100, or 1000 ms at
            // 44100 Hz; the small addition keeps floor from turning 999.9999999 into 999.
            if (r.gen == ch->_gen)
                ch->_last = std::max(ch->_last, std::floor(ch->_startMs + 1000.0 * static_cast<double>(r.frames + r.count) / m.rate + 1e-7));
            // Changed before the listener runs, so the listener already finds the play ended.
            ch->_state = SoundChannel::State::Ended;
            if (v.ended.load(std::memory_order_relaxed) && ch->_onComplete) ch->_onComplete();
        }
        if (s.stream && s.streamHandedOver && !s.removalRequested) {
            std::lock_guard<std::mutex> lk(m.decMutex);
            // The stream cannot be destroyed yet, as the decoder may be filling it. The request
            // goes under its lock, and decoderReleased is the answer.
            s.stream->removeRequested = true;
            s.removalRequested = true;
            m.decWork = true;
            removals = true;
        }
    }
    if (removals) {
        if (m.config.backend == AudioBackend::Manual)
            m.serviceDecoder(false);
        else
            m.decCv.notify_one();
    }
    for (Slot& s : m.slots) {
        if (!s.inUse) continue;
        const std::size_t i = static_cast<std::size_t>(&s - m.slots.data());
        if (!m.voices[i].released.load(std::memory_order_acquire)) continue;
        if (s.stream && s.streamHandedOver && !s.stream->decoderReleased.load(std::memory_order_acquire))
            continue;
        // The voice ended after the first pass had gone by. Its slot waits for the next pump,
        // which ends the channel properly and calls its listener.
        if (s.channel && s.channel->_state == SoundChannel::State::Playing) continue;
        s.stream.reset();
        s.pcm.reset();
        s.data.reset();
        s.channel.reset();
        s.streamHandedOver = s.removalRequested = s.starvationLogged = false;
        s.inUse = false;
    }
}

// ---------------------------------------------------------------- loading

namespace {
// A sound file the mixer plays as silence: the warning form of every refused
// file, once per run.
void fileLog(const std::string& name, const std::string& reason) {
    if (firstFileWarning(name, reason)) audioLog("[WARNING] " + name + ": " + reason);
}

// Fills in what is known of a sound before its samples are read. A refused file yields a silent
// description and leaves dec null, which the callers test before decoding.
std::shared_ptr<SoundData> describe(const std::string& name, std::unique_ptr<OggDecoder>& dec) {
    auto d = std::make_shared<SoundData>();
    d->name = name;
    if (!dec) {
        d->silent = true;
        fileLog(name, "not a readable Ogg Vorbis file; it plays as silence");
        return d;
    }
    d->sourceRate = dec->rate();
    d->sourceChannels = dec->channels();
    if (d->sourceChannels > 2) {
        d->silent = true;
        fileLog(name, std::to_string(d->sourceChannels) + " channels; only mono and stereo are played, so it is silent");
        dec.reset();
        return d;
    }
    d->sourceFrames = std::max<std::int64_t>(0, dec->totalFrames());
    // Whole milliseconds, rounded down: 44150 frames at 44100 Hz are 1001.1 ms and give 1001.
    d->lengthMs = std::floor(1000.0 * static_cast<double>(d->sourceFrames) / d->sourceRate);
    return d;
}

// Reads the whole sound and brings it to the mixer's rate, so that playing it is a plain copy. At
// equal rates the decoded buffer is moved, not resampled.
std::shared_ptr<const PcmData> decodeAll(OggDecoder& dec, int dstRate) {
    auto pcm = std::make_shared<PcmData>();
    std::vector<float> src;
    std::vector<float> block(2 * 4096);
    for (;;) {
        const std::size_t got = dec.readStereo(block.data(), 4096);
        if (got == 0) break;
        src.insert(src.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(2 * got));
    }
    const std::uint64_t inFrames = src.size() / 2;
    if (dec.rate() == dstRate) {
        pcm->samples = std::move(src);
        pcm->frames = inFrames;
        return pcm;
    }
    Resampler rs;
    rs.reset(dec.rate(), dstRate);
    rs.push(src.data(), inFrames);
    const std::uint64_t outFrames = Resampler::outputFrames(inFrames, dec.rate(), dstRate);
    pcm->samples.resize(2 * outFrames);
    // frames is what the resampler really gave and may be less than the space reserved, so the
    // length is read from it and not from the size of samples.
    pcm->frames = rs.pull(pcm->samples.data(), outFrames, true);
    return pcm;
}
}  // namespace

std::shared_ptr<SoundData> Mixer::Impl::readFile(const std::string& path, SoundLoadMode mode, const std::string& name) {
    auto dec = OggDecoder::openFile(path);
    auto d = describe(name.empty() ? path : name, dec);
    d->path = path;
    if (dec) {
        // In Auto mode a sound exactly as long as the threshold is still decoded. A streamed one
        // gets no pcm here.
        d->streamed = mode == SoundLoadMode::Stream ||
                      (mode == SoundLoadMode::Auto && d->lengthMs > kStreamThresholdMs);
        if (!d->streamed) d->pcm = decodeAll(*dec, rate);
    }
    return d;
}

Ref<Sound> Mixer::loadFile(const std::string& path, SoundLoadMode mode, const std::string& name) {
    Ref<Sound> s(new Sound(this, _impl->readFile(path, mode, name)));
    return s;
}

Ref<Sound> Mixer::loadFileLater(const std::string& path, SoundLoadMode mode, const std::string& name) {
    // Until the pump reads the file the sound is empty: length 0, and a play
    // ends at once without sound.
    auto empty = std::make_shared<SoundData>();
    empty->name = name.empty() ? path : name;
    empty->silent = true;
    Ref<Sound> s(new Sound(this, std::move(empty)));
    s->_loaded = false;
    _impl->pendingLoads.push_back({s, path, name, mode});
    return s;
}

void Mixer::completeLoads() {
    // Loads asked for by the listeners below wait for the next pump.
    std::vector<PendingLoad> due;
    // Swapped out first, because a listener may call loadFileLater and so change the list during
    // the loop.
    due.swap(_impl->pendingLoads);
    for (PendingLoad& load : due) {
        load.sound->_data = _impl->readFile(load.path, load.mode, load.name);
        load.sound->_loaded = true;
        // Taken out of the sound before the call, so it runs once and may set a new listener
        // itself.
        std::function<void()> listener = std::move(load.sound->_onLoad);
        load.sound->_onLoad = nullptr;
        if (listener) listener();
    }
}

Ref<Sound> Mixer::loadMemory(std::vector<std::uint8_t> bytes, SoundLoadMode mode, const std::string& name) {
    // The compressed bytes are shared between the decoder and the sound's data, so they outlive
    // this function's decoder without a second copy.
    auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    auto dec = OggDecoder::openMemory(shared);
    auto d = describe(name.empty() ? std::string("<memory>") : name, dec);
    d->bytes = shared;
    if (dec) {
        d->streamed = mode == SoundLoadMode::Stream ||
                      (mode == SoundLoadMode::Auto && d->lengthMs > kStreamThresholdMs);
        if (!d->streamed) d->pcm = decodeAll(*dec, _impl->rate);
    }
    Ref<Sound> s(new Sound(this, d));
    return s;
}

}  // namespace platform
