/*
 * Composes each song from its table row and queues the jobs that write its charts and audio. A row
 * becomes a timing map, the timing map and the song's name become one list of melody notes, and
 * that list feeds both the chart JSON and the vocal track. The chart job and the audio job build
 * timing and melody separately, so both steps must depend on the row alone or the arrows would
 * drift from the singing. The instrumental takes its chords from the same name hash as the melody.
 */
#include "tools/content/Songs.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "tools/content/Content.h"
#include "tools/content/Synth.h"

namespace content {

// The cast to unsigned char matters because std::tolower is undefined for negative values other
// than EOF, which a plain char can hold. Folder and file names come from this, so "Satin-Panties"
// is written under "satin-panties".
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The table is a function-local static, so references to its rows stay valid until the program
// exits, and the queued jobs depend on that. Tempo changes name a section, not a beat: Zuvirod
// runs at 170, goes to 185 from section 64 and returns to 170 from section 120.
const std::vector<SongDef>& songs() {
    // Lengths leave at least eight beats after the last beat or step that the
    // game's per-song events name (Bopeebo 138, Fresh 120, Milf 207, Tutorial
    // 55 beats, Zuvirod step 2424).
    static const std::vector<SongDef> table = {
        {"Tutorial", 0, "bf", "gf", 100, 60, false, 1.0, 24, {}},
        {"Zuvirod", 1, "bf", "vantordead", 170, 62, true, 1.6, 153, {{64, 185}, {120, 170}}},
        {"Bopeebo", 1, "bf", "dad", 100, 62, false, 1.1, 36, {}},
        {"Fresh", 1, "bf", "dad", 120, 57, true, 1.2, 34, {}},
        {"Dadbattle", 1, "bf", "dad", 180, 55, true, 1.3, 48, {}},
        {"Spookeez", 2, "bf", "spooky", 150, 64, true, 1.4, 44, {}},
        {"South", 2, "bf", "spooky", 165, 62, true, 1.5, 48, {}},
        {"Monster", 2, "bf", "monster", 95, 58, true, 1.3, 28, {}},
        {"Pico", 3, "bf", "pico", 150, 61, true, 1.3, 44, {}},
        {"Philly", 3, "bf", "pico", 175, 63, true, 1.4, 52, {}},
        {"Blammed", 3, "bf", "pico", 165, 60, true, 1.5, 48, {{24, 180}}},
        {"Satin-Panties", 4, "bf-car", "mom-car", 110, 64, false, 1.3, 32, {}},
        {"High", 4, "bf-car", "mom-car", 125, 62, false, 1.4, 36, {}},
        {"Milf", 4, "bf-car", "mom-car", 180, 59, true, 1.6, 54, {}},
        {"Cocoa", 5, "bf-christmas", "parents-christmas", 100, 65, false, 1.3, 30, {}},
        {"Eggnog", 5, "bf-christmas", "parents-christmas", 150, 60, false, 1.5, 44, {}},
        {"Winter-Horrorland", 5, "bf-christmas", "monster-christmas", 159, 56, true, 1.6, 46, {}},
        {"Senpai", 6, "bf-pixel", "senpai", 144, 64, false, 1.1, 42, {}},
        {"Roses", 6, "bf-pixel", "senpai-angry", 120, 62, true, 1.3, 36, {}},
        {"Thorns", 6, "bf-pixel", "spirit", 190, 57, true, 1.4, 56, {}},
    };
    return table;
}

const SongDef& editorSong() {
    // Tempo and singers match the editor's default chart, so its audio and
    // its reloaded chart agree with what the editor shows before a reload.
    static const SongDef test{"Test", 0, "bf", "dad", 150, 60, false, 1.0, 16, {}};
    return test;
}

namespace {

// One sung note. Step and len count sixteenths within the section, and degree counts scale steps
// above the tonic from 0. The times are measured from the start of the song, so readers need no
// tempo map to place a note.
struct MelodyNote {
    int section, step, len, degree, lane;
    bool player;
    double timeMs, lenMs;
};

// The two vectors run in parallel, with one entry per section, and are indexed by section number
// throughout.
struct Timing {
    std::vector<double> startMs;  // per section, as the game's tempo map computes it
    std::vector<int> bpm;
    double endMs = 0;
};

// Walks the sections in order and carries the tempo forward. A change is applied before its
// section is recorded, so it takes effect on that section's first step and holds until the next
// change.
Timing timing(const SongDef& s) {
    Timing t;
    double pos = 0;
    int bpm = s.bpm;
    for (int i = 0; i < s.sections; ++i) {
        for (const auto& c : s.changes)
            if (c.section == i) bpm = c.bpm;
        t.startMs.push_back(pos);
        t.bpm.push_back(bpm);
        // A section is 16 steps of a quarter beat: at 100 bpm a step is 150 ms and the section
        // 2400 ms. This has to agree with stepMs, or notes late in a section would run past the
        // start of the next.
        pos += (60.0 / bpm * 1000.0 * 0.25) * 16;
    }
    t.endMs = pos;
    return t;
}

double stepMs(int bpm) { return 60.0 / bpm * 1000.0 / 4; }

// Turns a zero-based scale degree into semitones from the tonic. Negative degrees round down to
// the octave below, so the table index stays within 0 to 6: degree -1 in major gives octave -1 and
// index 6, which is -12 + 11 = -1. Degree 9 in minor gives 12 + 3 = 15.
int scaleSemitone(int degree, bool minor) {
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minr[7] = {0, 2, 3, 5, 7, 8, 10};
    const int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const int d = degree - oct * 7;
    return oct * 12 + (minor ? minr[d] : major[d]);
}

// Rhythms of one section: (step, length) pairs, monophonic.
const std::vector<std::vector<std::pair<int, int>>>& rhythms() {
    // Melody picks these by index and treats entries 2 and 6 as the busy ones, so reordering the
    // list changes which songs get them, and inserting a row changes the tunes of existing songs.
    static const std::vector<std::vector<std::pair<int, int>>> r = {
        {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}},
        {{0, 3}, {3, 1}, {4, 2}, {6, 2}, {8, 6}, {14, 2}},
        {{0, 2}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}, {14, 2}},
        {{0, 8}, {8, 4}, {12, 4}},
        {{0, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 2}, {14, 2}},
        {{2, 2}, {4, 2}, {6, 2}, {10, 2}, {12, 4}},
        {{0, 1}, {1, 1}, {2, 2}, {4, 2}, {8, 1}, {9, 1}, {10, 2}, {12, 4}},
        {{0, 4}, {4, 2}, {6, 2}, {8, 4}, {12, 4}},
    };
    return r;
}

// Chord roots as zero-based scale degrees, one per section, repeating every four. Melody and
// renderSong must pick the same row, or the singers would clash with the backing.
const int kProgressions[5][4] = {{0, 4, 5, 3}, {0, 5, 3, 4}, {0, 3, 4, 4}, {5, 3, 0, 4}, {0, 6, 5, 4}};

// Singers trade turns of two sections, with the opponent first: 1 and 2 are the opponent's, 3 and
// 4 the player's, 5 and 6 the opponent's again. The first and last sections hold no notes and
// count as the opponent's.
bool playerSection(int section, int sections) {
    if (section == 0 || section == sections - 1) return false;
    return ((section - 1) / 2) % 2 == 1;
}

bool hasMelody(int section, int sections) { return section > 0 && section < sections - 1; }

std::vector<MelodyNote> melody(const SongDef& s, const Timing& tm) {
    // Seeding from the name makes the tune repeatable from run to run and between the two jobs.
    // Any added, removed or reordered draw below changes every later note of the song.
    Rng rng(hash32(s.name) ^ 0xA5A5u);
    const int* prog = kProgressions[hash32(s.name) % 5];
    // Faster songs get fewer sixteenths so the player's density stays playable.
    std::vector<int> allowed;
    for (int i = 0; i < static_cast<int>(rhythms().size()); ++i) {
        const bool busy = i == 2 || i == 6;
        // Only the opening tempo counts here; later tempo changes do not bring the busy rhythms
        // back or remove them.
        if (busy && tm.bpm[0] > 160) continue;
        allowed.push_back(i);
    }
    std::vector<MelodyNote> out;
    std::vector<int> phraseRhythm(s.sections, 0);
    std::vector<std::vector<int>> phraseDegrees(s.sections);
    int degree = 4;
    int lane = 0;
    for (int sec = 0; sec < s.sections; ++sec) {
        if (!hasMelody(sec, s.sections)) continue;
        const bool player = playerSection(sec, s.sections);
        const int chord = prog[sec % 4];
        // The player answers the opponent's phrase of two sections before.
        const bool answer = player && sec >= 3 && !phraseDegrees[sec - 2].empty();
        // Reusing the rhythm gives the answer as many notes as the phrase it copies, so the two
        // line up by index. Section 3 answers 1, and section 4 answers 2.
        const int r = answer ? phraseRhythm[sec - 2] : allowed[rng.next() % allowed.size()];
        phraseRhythm[sec] = r;
        const auto& rhythm = rhythms()[r];
        int prevDegree = -100;
        for (size_t n = 0; n < rhythm.size(); ++n) {
            int target;
            // An answer repeats the earlier degrees but moves every third note up or down by one,
            // so it echoes the phrase without being an exact copy.
            if (answer && n < phraseDegrees[sec - 2].size()) {
                target = phraseDegrees[sec - 2][n] + ((n % 3 == 2) ? (rng.next() % 2 ? 1 : -1) : 0);
            } else if (rhythm[n].first % 4 == 0) {
                const int tones[3] = {chord, chord + 2, chord + 4};
                // On a beat, the note moves to a chord tone near the previous note, trying each
                // tone in three octaves. A closer candidate is taken about three times in four,
                // which keeps lines from always choosing the nearest tone. The random draw happens
                // only for closer candidates, so the order of the two conditions affects the whole
                // sequence.
                int best = tones[0];
                for (int tt : tones)
                    for (int o = -7; o <= 7; o += 7)
                        if (std::abs(tt + o - degree) < std::abs(best - degree) && rng.next() % 4) best = tt + o;
                target = best;
            } else {
                target = degree + static_cast<int>(rng.next() % 5) - 2;
            }
            // Clamping comes before the degree is stored, so answers start from the notes actually
            // sung. It also keeps the degree non-negative, which the lane's remainder below relies
            // on.
            target = std::clamp(target, 0, 10);
            phraseDegrees[sec].push_back(target);
            if (prevDegree == -100) {
                lane = target % 4;
            } else {
                // Lanes follow the direction of the tune: a step up is lane 2, a leap up 3, a step
                // down 1, a leap down 0, and a repeated note stays put. Degrees 4, 5, 3, 3 at the
                // start of a section give lanes 0, 2, 0, 0.
                const int d = target - prevDegree;
                if (d == 1) lane = 2;
                else if (d >= 2) lane = 3;
                else if (d == -1) lane = 1;
                else if (d <= -2) lane = 0;
            }
            prevDegree = target;
            degree = target;
            MelodyNote m;
            m.section = sec;
            m.step = rhythm[n].first;
            m.len = rhythm[n].second;
            m.degree = target;
            m.lane = lane;
            m.player = player;
            const double sm = stepMs(tm.bpm[sec]);
            m.timeMs = tm.startMs[sec] + m.step * sm;
            m.lenMs = m.len * sm;
            out.push_back(m);
        }
    }
    // Keep at most 16 player notes in any two seconds.
    std::vector<MelodyNote> kept;
    // Times of the player notes kept within the last 2000 ms, oldest first. This works because the
    // notes were produced in time order. A dropped note is not recorded here, and it disappears
    // from the vocals as well as from every chart.
    std::vector<double> recent;
    for (const auto& m : out) {
        if (m.player) {
            while (!recent.empty() && recent.front() <= m.timeMs - 2000.0) recent.erase(recent.begin());
            if (recent.size() >= 16) continue;
            recent.push_back(m.timeMs);
        }
        kept.push_back(m);
    }
    return kept;
}

// The pair of parents swap in blocks of four sections: the opponent's sections 1 and 2 use the
// normal voice, 5 and 6 the alternate one. The chart's altAnim flag and the voice choice both read
// this, so picture and sound switch together.
bool altSection(const SongDef& s, int sec) {
    return s.player2 == "parents-christmas" && !playerSection(sec, s.sections) && ((sec - 1) / 4) % 2 == 1;
}

std::string chartText(const SongDef& s, const Timing& tm, const std::vector<MelodyNote>& notes, int difficulty) {
    using nlohmann::ordered_json;
    ordered_json sections = ordered_json::array();
    for (int sec = 0; sec < s.sections; ++sec) {
        ordered_json sn = ordered_json::array();
        for (const auto& m : notes) {
            if (m.section != sec) continue;
            // Easy keeps notes that start on a beat, normal keeps those on even steps, and hard
            // keeps them all. The vocal track is never thinned, so on easier charts some sung
            // notes have no arrow.
            if (difficulty == 0 && m.step % 4 != 0) continue;
            if (difficulty == 1 && m.step % 2 != 0) continue;
            const double sm = stepMs(tm.bpm[sec]);
            // Notes of four steps or more become holds that are one step shorter than the sung
            // note, leaving room before the next arrow. At 150 bpm a four-step note holds for 300
            // ms.
            const double sustain = m.len >= 4 ? (m.len - 1) * sm : 0.0;
            sn.push_back(ordered_json::array({m.timeMs, m.lane, sustain}));
        }
        bool change = false;
        for (const auto& c : s.changes) change = change || c.section == sec;
        ordered_json o;
        o["sectionNotes"] = sn;
        o["lengthInSteps"] = 16;
        o["typeOfSection"] = 0;
        // Lanes are written as 0 to 3 for both singers, so this flag alone tells whose notes the
        // section contains. It must come from the same rule that assigned the notes in melody.
        o["mustHitSection"] = playerSection(sec, s.sections);
        o["bpm"] = tm.bpm[sec];
        o["changeBPM"] = change;
        o["altAnim"] = altSection(s, sec);
        sections.push_back(o);
    }
    ordered_json song;
    song["song"] = s.name;
    song["notes"] = sections;
    song["bpm"] = s.bpm;
    song["needsVoices"] = true;
    song["speed"] = s.speed;
    song["player1"] = s.player1;
    song["player2"] = s.player2;
    song["validScore"] = true;
    ordered_json root;
    root["song"] = song;
    return root.dump() + "\n";
}

Track::Voice voiceFor(const std::string& who, bool alt, int* transpose) {
    Track::Voice v;
    *transpose = 0;
    // The order of these tests matters. The "bf-pixel" prefix must be tried before plain "bf",
    // which would match it too, and the parents reach the lower voice further down only when alt
    // is false.
    if (who.rfind("bf-pixel", 0) == 0 || who.rfind("senpai", 0) == 0) {
        v.chip = true;
        *transpose = who.rfind("senpai", 0) == 0 ? -12 : 0;
    } else if (who.rfind("bf", 0) == 0) {
        v.f1 = 760; v.f2 = 1300;
    } else if (who == "gf" || who.rfind("mom", 0) == 0 || (who == "parents-christmas" && alt)) {
        v.f1 = 850; v.f2 = 1500; v.bright = 1.3; *transpose = 5;
    } else if (who == "dad" || who == "parents-christmas") {
        v.f1 = 560; v.f2 = 950; *transpose = -12;
    } else if (who == "spooky") {
        v.f1 = 900; v.f2 = 1700; v.bright = 1.5; *transpose = 7;
    } else if (who.rfind("monster", 0) == 0) {
        v.f1 = 480; v.f2 = 800; v.eerie = true; *transpose = -12;
    } else if (who == "pico") {
        v.f1 = 700; v.f2 = 1250; *transpose = -5;
    } else if (who == "spirit") {
        v.f1 = 500; v.f2 = 1000; v.eerie = true; v.vibrato = 0.02; *transpose = -12;
    } else {  // vantor and anyone else: a low, steady voice
        v.f1 = 620; v.f2 = 1000; v.vibrato = 0.01; *transpose = -7;
    }
    return v;
}

void renderSong(const SongDef& s, const Timing& tm, const std::vector<MelodyNote>& notes) {
    // The extra 1.5 seconds leave room for the final chord and drum to ring out. Both tracks are
    // created with this length.
    const double seconds = tm.endMs / 1000.0 + 1.5;
    const bool pixel = s.week == 6;
    const bool spooky = s.week == 2 || s.name == "Winter-Horrorland" || s.name == "Thorns";
    const int* prog = kProgressions[hash32(s.name) % 5];
    const std::uint32_t style = hash32(s.name + "#drums");
    {
        Track inst(seconds);
        for (int sec = 0; sec < s.sections; ++sec) {
            const double T = tm.startMs[sec] / 1000.0;
            const double st = stepMs(tm.bpm[sec]) / 1000.0;
            const int chord = prog[sec % 4];
            const bool last = sec == s.sections - 1;
            const int chordRoot = s.root - 24 + scaleSemitone(chord, s.minor);
            // The last section is a single hit and a held chord with no beat. It skips the step
            // loop, so it also ends the bass and the arpeggio.
            if (last) {
                inst.kick(T);
                inst.sweep(T, 1.2, 200, 60, 0.15, true, 77);
                for (int k = 0; k < 3; ++k) inst.pad(T, st * 14, s.root - 12 + scaleSemitone(chord + 2 * k, s.minor), 0.06);
                continue;
            }
            for (int step = 0; step < 16; ++step) {
                const double t = T + step * st;
                const bool intro = sec == 0;
                // Kicks fall on steps 0 and 8. The name's hash may add steps 6 and 14, giving
                // songs different grooves, and tempos below 130 get one on every beat so that slow
                // songs do not feel empty.
                const bool kickHit = step % 8 == 0 || ((style >> (step % 8)) & 1 && step % 2 == 0 && step % 8 == 6) ||
                                     (tm.bpm[sec] < 130 && step % 4 == 0);
                if (kickHit) inst.kick(t);
                if (!intro && step % 8 == 4) {
                    if (pixel) inst.clap(t, 0.3, sec * 16 + step);
                    else inst.snare(t, 0.45, sec * 16 + step);
                }
                if (step % 2 == 0) inst.hat(t, step % 4 == 2 ? 0.14 : 0.08, sec * 16 + step);
                else if (!intro && tm.bpm[sec] < 140) inst.hat(t, 0.04, sec * 16 + step, 120);
                if (!intro && step % 2 == 0) {
                    const int n = chordRoot + ((step % 8 == 6) ? 12 : 0);
                    inst.bass(t, st * 1.8, n, 0.26, pixel);
                }
                if (pixel && step % 2 == 1 && !intro) {
                    // Offsets in scale degrees, not semitones: root, third, fifth and octave. Odd
                    // steps 1, 3, 5 and 7 walk through them once, then 9 to 15 repeat them.
                    const int arp[4] = {0, 2, 4, 7};
                    inst.square(t, st * 0.9, s.root + scaleSemitone(chord + arp[(step / 2) % 4], s.minor), 0.035, 0.25);
                }
            }
            if (!pixel) {
                for (int k = 0; k < 3; ++k)
                    inst.pad(T, st * 16, s.root - 12 + scaleSemitone(chord + 2 * k, s.minor), 0.045);
            }
            if (spooky && sec % 2 == 0) inst.bell(T, st * 8, s.root + 12 + scaleSemitone(chord, s.minor), 0.08);
        }
        inst.finish(1.1);
        writeOgg("songs", lower(s.name) + "/Inst.ogg", inst.samples(), "MUSIC");
    }
    {
        Track voices(seconds);
        for (const auto& m : notes) {
            int tr = 0;
            const Track::Voice v = m.player ? voiceFor(s.player1, false, &tr)
                                            : voiceFor(s.player2, altSection(s, m.section), &tr);
            const int note = s.root + 12 + tr + scaleSemitone(m.degree, s.minor);
            // Singing 92 percent of the length separates neighbouring notes. The floor of 0.1 s
            // keeps very short ones audible: one step at 180 bpm would otherwise last about 77 ms.
            const double dur = std::max(0.1, m.lenMs / 1000.0 * 0.92);
            voices.sing(m.timeMs / 1000.0, dur, note, v, v.chip ? 0.12 : 0.25, static_cast<int>((m.step / 2 + m.degree) % 4));
        }
        voices.finish(1.2);
        writeOgg("songs", lower(s.name) + "/Voices.ogg", voices.samples(), "MUSIC");
    }
}

// The jobs hold the song by reference, so callers must pass one that outlives them, such as a
// table row or the editor's static song, never a temporary.
void addSongJobsFor(const SongDef& s, bool allDifficulties) {
    addJob("chart " + s.name, [&s, allDifficulties]() {
        const Timing tm = timing(s);
        const auto notes = melody(s, tm);
        const std::string folder = "data/" + lower(s.name) + "/";
        static const char* const suffix[3] = {"-easy", "", "-hard"};
        for (int d = 0; d < 3; ++d)
            if (allDifficulties || d == 1)
                writeAsset("default", folder + lower(s.name) + suffix[d] + ".json", chartText(s, tm, notes, d), "TEXT");
    });
    addJob("audio " + s.name, [&s]() {
        const Timing tm = timing(s);
        renderSong(s, tm, melody(s, tm));
    });
}

}  // namespace

void addSongJobs() {
    for (const SongDef& s : songs()) addSongJobsFor(s, true);
    // "Reload JSON" reads the chart named after the song itself.
    addSongJobsFor(editorSong(), false);
}

}  // namespace content
