/*
 * Turns interleaved float samples into an Ogg Vorbis file held in memory, and makes the test
 * signals that go into it. A signal usually starts as a sine tone, may get one-sample markers, and
 * is then encoded. The encoder pushes blocks of samples through libvorbis, hands the packets to
 * libogg and collects the finished pages in a byte vector, which can be written to disk.
 */
#include "tests/platform/audio/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace torvtest {

namespace {
// Copies the page at once, since its header and body point into the stream's own buffers, which
// later libogg calls reuse.
void appendPage(std::vector<std::uint8_t>& out, const ogg_page& pg) {
    out.insert(out.end(), pg.header, pg.header + pg.header_len);
    out.insert(out.end(), pg.body, pg.body + pg.body_len);
}
}  // namespace

std::vector<std::uint8_t> encodeOgg(const std::vector<float>& pcm, int channels, int rate, float quality) {
    std::vector<std::uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Settings the encoder refuses give an empty result; only `vi` exists by then, so only it is
    // cleared.
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // Every file gets the same serial number, so chaining two of them needs one renumbered first.
    ogg_stream_init(&os, 1234);

    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    // Flushing ends the header pages here, because Vorbis audio must begin on a fresh page.
    ogg_page pg;
    while (ogg_stream_flush(&os, &pg) != 0) appendPage(out, pg);

    const std::size_t frames = pcm.size() / static_cast<std::size_t>(channels);
    std::size_t pos = 0;
    bool eos = false;
    while (!eos) {
        const std::size_t n = std::min<std::size_t>(4096, frames - pos);
        // Writing zero samples marks the end of the input. With 66150 frames, 16 blocks of 4096
        // and one of 614 come first, then this call.
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = pcm[(pos + i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &pg) != 0) {
                    appendPage(out, pg);
                    if (ogg_page_eos(&pg)) eos = true;
                }
            }
        }
        // Ends the loop even if no page carried the end-of-stream flag.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &pg) != 0) appendPage(out, pg);
            eos = true;
        }
    }
    // Cleared in reverse order of setup, as the block and the analysis state refer to what was set
    // up before them.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

std::vector<float> tone(double seconds, int rate, int channels, double hz, double amp) {
    const auto frames = static_cast<std::size_t>(std::llround(seconds * rate));
    std::vector<float> pcm(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const float v = static_cast<float>(amp * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
        for (int c = 0; c < channels; ++c) pcm[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = v;
    }
    return pcm;
}

// The marker replaces the sample, so its height is exactly `amp` whatever lay beneath; one past
// the end is dropped.
void addImpulse(std::vector<float>& pcm, int rate, int channels, double at, double amp) {
    const auto i = static_cast<std::size_t>(std::llround(at * rate));
    for (int c = 0; c < channels; ++c) {
        const std::size_t k = i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c);
        if (k < pcm.size()) pcm[k] = static_cast<float>(amp);
    }
}

}  // namespace torvtest
