// Sound effects and the looping menu, pause and game-over music.
#include <cmath>

#include "tools/content/Content.h"
#include "tools/content/Synth.h"

namespace content {

namespace {

// Filled by position in the calls below, so the order of the fields matters. The progression holds
// zero-based scale degrees, one chord per bar, repeating every four bars. Swing is the part of a
// beat by which off-beats arrive late.
struct Tune {
    int bpm;
    int bars;
    int root;
    bool minor;
    int progression[4];
    int lead;       // 0 none, 1 bell, 2 square
    bool drums;
    double swing;
};

// Needs a degree of 0 or more, because a negative remainder would index before the table. Degree 8
// in major is one octave plus index 1, so 12 + 2 = 14 semitones.
int semis(int degree, bool minor) {
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minr[7] = {0, 2, 3, 5, 7, 8, 10};
    const int oct = degree / 7;
    return oct * 12 + (minor ? minr[degree % 7] : major[degree % 7]);
}

// Builds a loop bar by bar: a held chord, a bass note on each beat, then optional drums and lead.
// The random numbers shape only the lead, so with lead 0 the seed name has no effect on the
// result.
std::vector<float> tune(const Tune& t, const std::string& seedName, double tail = 0.0) {
    const double beat = 60.0 / t.bpm;
    // The length is a whole number of four-beat bars, so a repeat lands on a downbeat. Eight bars
    // at 102 bpm are 32 beats, about 18.8 s.
    const double length = t.bars * 4 * beat;
    Track tr(length + tail);
    Rng rng(hash32(seedName));
    int degree = 4;
    for (int bar = 0; bar < t.bars; ++bar) {
        const int chord = t.progression[bar % 4];
        const double T = bar * 4 * beat;
        for (int k = 0; k < 3; ++k) tr.pad(T, 4 * beat, t.root - 12 + semis(chord + 2 * k, t.minor), 0.05);
        for (int b = 0; b < 4; ++b) {
            const double tb = T + b * beat;
            if (t.drums) {
                tr.kick(tb, b % 2 == 0 ? 0.85 : 0.6);
                if (b % 2 == 1) tr.snare(tb, 0.35, bar * 4 + b);
                tr.hat(tb + beat * (0.5 + t.swing), 0.1, bar * 8 + b);
            } else if (b == 0) {
                // Without drums, a soft kick on the first beat still marks each bar.
                tr.kick(tb, 0.4);
            }
            tr.bass(tb, beat * 0.9, t.root - 24 + semis(chord, t.minor) + (b == 3 ? 12 : 0), 0.25);
            if (t.lead) {
                for (int half = 0; half < 2; ++half) {
                    // About a third of the off-beat lead notes are left out to let the tune
                    // breathe. The beat itself always gets a note, and a skipped one leaves the
                    // degree where it was.
                    if (half == 1 && rng.next() % 3 == 0) continue;
                    // The lead wanders by at most two scale steps at a time and stays within 0 to
                    // 11, which also meets the non-negative rule of semis.
                    degree = std::max(0, std::min(11, degree + static_cast<int>(rng.next() % 5) - 2));
                    if (b == 0 && half == 0) degree = chord + 7 * (degree / 7) % 7;
                    // With no swing, the second half falls midway through the beat. At 80 bpm and
                    // a swing of 0.08 it comes 0.58 of the way through, or 0.435 s instead of
                    // 0.375 s.
                    const double tn = tb + half * beat * (0.5 + t.swing);
                    const int note = t.root + 12 + semis(degree % 12, t.minor);
                    if (t.lead == 1) tr.bell(tn, beat * 0.9, note, 0.12);
                    else tr.square(tn, beat * 0.45, note, 0.06, 0.25);
                }
            }
        }
    }
    // Fade the very end so the loop point does not click.
    auto& s = tr.samples();
    const size_t fade = 300;
    const size_t end = static_cast<size_t>(length * kRate);
    // Works backwards from the loop end: the final sample is multiplied by 0, the one before it by
    // 1/300, and so on up to full level.
    for (size_t i = 0; i < fade && i < end; ++i) s[end - 1 - i] *= static_cast<float>(double(i) / fade);
    tr.finish(1.0);
    return s;
}

// A single short tone gliding from f0 to f1. Equal values give a flat pitch, as the pixelText
// sound uses.
std::vector<float> blip(double dur, double f0, double f1, double amp, bool square = false) {
    Track t(dur);
    if (square) {
        const size_t n = t.size();
        for (size_t i = 0; i < n; ++i) {
            const double x = double(i) / kRate;
            const double f = f0 + (f1 - f0) * x / dur;
            // The square wave has hard edges, so its last 10 ms ramp down to avoid a click at the
            // cut.
            t.add(i, amp * (std::fmod(x * f, 1.0) < 0.5 ? 1 : -1) * std::min(1.0, (dur - x) / 0.01));
        }
    } else {
        t.sweep(0, dur, f0, f1, amp);
    }
    t.finish(1.0);
    return t.samples();
}

std::vector<float> spoken(const std::string& word, bool pixel) {
    // Countdown voices: a short sung syllable per word, falling in pitch.
    Track t(0.7);
    // The digits step down from 67 to 64 to 62, then "go" jumps up to 72 and is held longer. A
    // word not listed here is sung with the starting vowel and note.
    Track::Voice v;
    v.f1 = 760;
    v.f2 = 1300;
    v.chip = pixel;
    int vowel = 0;
    double note = 64;
    if (word == "3") { vowel = 2; note = 67; }
    if (word == "2") { vowel = 1; note = 64; }
    if (word == "1") { vowel = 3; note = 62; }
    if (word == "go") { vowel = 1; note = 72; }
    t.sweep(0, 0.03, 3000, 2000, 0.15, true, hash32(word));
    // The syllable starts at 20 ms, while the 30 ms sweep is still sounding, so the two blend into
    // one spoken attack. Even the longest word ends by 0.52 s, inside the 0.7 s track.
    t.sing(0.02, word == "go" ? 0.5 : 0.32, note, v, 0.45, vowel);
    t.finish(1.2);
    return t.samples();
}

std::vector<float> noiseBurst(double dur, double amp, double decay, std::uint32_t seed, double lowpass = 0.3) {
    Track t(dur);
    Rng rng(seed);
    double y = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const double x = double(i) / kRate;
        // A one-pole low-pass over white noise: each sample moves part of the way towards a new
        // random value. Smaller factors give a darker, quieter rumble, which is why thunder pairs
        // 0.05 with a high amplitude. The filter carries its state in y, so the samples must be
        // made in order.
        y += lowpass * ((rng.uniform() * 2 - 1) - y);
        // The level rises over the first 3 ms to avoid a click and then decays exponentially. With
        // a decay of 2, about 14 percent is left after one second.
        t.add(i, amp * y * std::exp(-x * decay) * std::min(1.0, x / 0.003));
    }
    t.finish(1.0);
    return t.samples();
}

}  // namespace

// Sounds are grouped into a few jobs. Each one captures nothing and creates its own tracks and
// generators, so they share no state here and their order does not matter. The seeds are fixed, so
// every run asks for the same sounds.
void addSoundJobs() {
    addJob("menu sounds", []() {
        writeOgg("default", "sounds/scrollMenu.ogg", blip(0.06, 1500, 1100, 0.5), "SOUND");
        {
            // Three rising bells start 80 ms apart, each a little shorter than the last, so they
            // fade out nearly together by 0.96 s.
            Track t(1.0);
            t.bell(0, 0.9, 76, 0.35);
            t.bell(0.08, 0.85, 83, 0.3);
            t.bell(0.16, 0.8, 88, 0.25);
            t.finish(1.0);
            writeOgg("default", "sounds/confirmMenu.ogg", t.samples(), "SOUND");
        }
        writeOgg("default", "sounds/cancelMenu.ogg", blip(0.22, 700, 300, 0.45), "SOUND");
        // The pitch climbs with the number: the first falls from 620 to 520, the fourth from 980
        // to 820.
        for (int i = 1; i <= 4; ++i)
            writeOgg("default", "sounds/GF_" + std::to_string(i) + ".ogg", blip(0.05, 500 + 120 * i, 420 + 100 * i, 0.4, true),
                     "SOUND");
    });
    addJob("freakyMenu", []() {
        // 102 bpm, eight bars: the title's intro ends at beat 16, the loop at 32.
        writeOgg("default", "music/freakyMenu.ogg", tune({102, 8, 62, false, {0, 5, 3, 4}, 1, true, 0.0}, "freakyMenu"),
                 "MUSIC");
    });
    addJob("play sounds", []() {
        for (int i = 1; i <= 3; ++i) {
            Track t(0.45);
            t.sweep(0, 0.35, 330 - 40 * i, 120, 0.35);
            t.sweep(0, 0.08, 1200, 400, 0.1, true, i);
            t.finish(1.0);
            writeOgg("shared", "sounds/missnote" + std::to_string(i) + ".ogg", t.samples(), "SOUND");
        }
        // These two lists are paired by index. The words must match the ones spoken tests for,
        // while the names become the file names.
        const char* words[4] = {"3", "2", "1", "go"};
        const char* names[4] = {"intro3", "intro2", "intro1", "introGo"};
        for (int i = 0; i < 4; ++i) {
            writeOgg("shared", std::string("sounds/") + names[i] + ".ogg", spoken(words[i], false), "SOUND");
            writeOgg("shared", std::string("sounds/") + names[i] + "-pixel.ogg", spoken(words[i], true), "SOUND");
        }
        {
            Track t(1.0);
            t.sweep(0, 0.9, 90, 60, 0.5);
            t.sweep(0, 0.6, 400, 150, 0.2, true, 9);
            t.finish(1.3);
            writeOgg("shared", "sounds/ANGRY.ogg", t.samples(), "SOUND");
            writeOgg("shared", "sounds/ANGRY_TEXT_BOX.ogg", t.samples(), "SOUND");
        }
        {
            Track t(1.2);
            t.sweep(0, 0.05, 3000, 2000, 0.5, true, 4);
            t.sweep(0.05, 1.1, 55, 60, 0.25);
            t.finish(1.0);
            writeOgg("shared", "sounds/Lights_Turn_On.ogg", t.samples(), "SOUND");
            writeOgg("shared", "sounds/Lights_Shut_off.ogg", noiseBurst(0.6, 0.6, 9, 44, 0.6), "SOUND");
        }
        {
            // The train starts to move at 4.7 s of this sound: bells, then a rumble.
            Track t(8.0);
            for (int i = 0; i < 9; ++i) t.bell(i * 0.5, 0.45, 81, 0.18);
            Rng rng(31);
            double y = 0;
            // The rumble begins at 4.2 s, under the last bell, which started at 4.0 s.
            for (size_t i = static_cast<size_t>(4.2 * kRate); i < t.size(); ++i) {
                const double x = double(i) / kRate;
                y += 0.08 * ((rng.uniform() * 2 - 1) - y);
                // The rumble takes 0.5 s to swell, so it reaches full strength at 4.7 s, just as
                // the train moves, and it fades over the last 1.5 s.
                const double env = std::min(1.0, (x - 4.2) / 0.5) * std::min(1.0, (8.0 - x) / 1.5);
                // A sharp pulse that restarts every 0.18 s for the rail joints. It multiplies the
                // same noise, lifting its level from 0.9 to 1.9 at each joint.
                const double clack = std::exp(-std::fmod(x, 0.18) * 40);
                t.add(i, env * (0.9 * y + 0.25 * clack * y * 4));
            }
            t.finish(1.2);
            writeOgg("shared", "sounds/train_passes.ogg", t.samples(), "SOUND");
        }
        for (int i = 0; i < 2; ++i) {
            Track t(2.0);
            t.sweep(0, 1.9, 320 + 60 * i, 140, 0.3);
            Rng rng(50 + i);
            double y = 0;
            for (size_t k = 0; k < t.size(); ++k) {
                const double x = double(k) / kRate;
                y += 0.2 * ((rng.uniform() * 2 - 1) - y);
                // A bell-shaped swell of noise peaks at 0.8 s as the car goes by. At 0.4 s and 1.2
                // s it is down to about 37 percent.
                t.add(k, 0.4 * y * std::exp(-std::pow((x - 0.8) / 0.4, 2)));
            }
            t.finish(1.0);
            writeOgg("shared", "sounds/carPass" + std::to_string(i) + ".ogg", t.samples(), "SOUND");
        }
        for (int i = 1; i <= 2; ++i)
            writeOgg("shared", "sounds/thunder_" + std::to_string(i) + ".ogg", noiseBurst(3.0, 1.4, 1.6 + 0.4 * i, 60 + i, 0.05),
                     "SOUND");
        {
            // 5.5 s: the school intro's fade to white (from 3.2 s to 4.8 s
            // into the sound) has ended before the sound does, so the
            // camera comes back from white when the box appears.
            Track t(5.5);
            t.sweep(0, 2.5, 600, 80, 0.3);
            t.sweep(0.2, 2.6, 900, 40, 0.15, true, 12);
            t.sweep(2.4, 2.9, 260, 30, 0.22, true, 14);
            t.sweep(3.2, 2.2, 110, 45, 0.1);
            t.finish(1.0);
            writeOgg("shared", "sounds/Senpai_Dies.ogg", t.samples(), "SOUND");
        }
        for (int pixel = 0; pixel < 2; ++pixel) {
            Track t(2.1);
            t.kick(0, 1.0);
            // The square takes a note number, while the sweep takes a start and an end frequency,
            // so the two pitches here are not in the same unit.
            if (pixel) t.square(0.05, 1.6, 40, 0.2, 0.5);
            else t.sweep(0.05, 1.8, 220, 55, 0.35);
            t.sweep(0, 0.4, 2000, 300, 0.15, true, 13);
            t.finish(1.1);
            writeOgg("shared", pixel ? "sounds/zvg_loss_sfx-pixel.ogg" : "sounds/zvg_loss_sfx.ogg", t.samples(), "SOUND");
        }
        writeOgg("shared", "sounds/clickText.ogg", blip(0.08, 900, 600, 0.5, true), "SOUND");
        writeOgg("shared", "sounds/pixelText.ogg", blip(0.035, 1200, 1200, 0.3, true), "SOUND");
    });
    addJob("overlay music", []() {
        writeOgg("shared", "music/breakfast.ogg", tune({80, 16, 65, false, {0, 3, 4, 5}, 1, false, 0.08}, "breakfast"),
                 "MUSIC");
        // This version has no lead, while the pixel one adds a square lead over the same tempo,
        // key and chords.
        writeOgg("shared", "music/gameOver.ogg", tune({100, 8, 57, true, {0, 5, 3, 4}, 0, true, 0.0}, "gameOver"), "MUSIC");
        writeOgg("shared", "music/gameOver-pixel.ogg", tune({100, 8, 57, true, {0, 5, 3, 4}, 2, true, 0.0}, "gameOverPixel"),
                 "MUSIC");
        for (int pixel = 0; pixel < 2; ++pixel) {
            Track t(3.4);
            const int notes[4] = {69, 72, 76, 81};
            for (int i = 0; i < 4; ++i) {
                if (pixel) t.square(i * 0.18, 0.9, notes[i], 0.12, 0.25);
                else t.bell(i * 0.18, 1.2, notes[i], 0.22);
            }
            // The chord enters at 0.72 s, where a fifth note of the run would fall. Its notes 57,
            // 61 and 64 form a major triad on the root of the minor game-over loop, and they end
            // at 3.32 s, within the track.
            for (int k = 0; k < 3; ++k) t.pad(0.72, 2.6, 57 + (k == 0 ? 0 : k == 1 ? 4 : 7), 0.07);
            t.finish(1.0);
            writeOgg("shared", pixel ? "music/gameOverEnd-pixel.ogg" : "music/gameOverEnd.ogg", t.samples(), "MUSIC");
        }
        writeOgg("shared", "music/Vuvizore.ogg", tune({110, 8, 64, false, {0, 3, 4, 0}, 2, false, 0.0}, "Vuvizore"), "MUSIC");
        writeOgg("shared", "music/VuvizoreScary.ogg", tune({70, 8, 57, true, {0, 6, 5, 4}, 1, false, 0.0}, "VuvizoreScary"),
                 "MUSIC");
    });
}

void addEngineSoundJobs();

}  // namespace content
