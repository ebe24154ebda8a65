#pragma once
// One section of a chart: its notes, its length in steps, whose lanes 0-3
// are, and the tempo and animation switches the play screen reads by name.
// All seven keys live in one record.
#include <array>
#include <vector>

namespace game {

// [strum time ms, note data 0-7, sustain length ms], as the file has it;
// the note data stays a number (6.5 is lane 2, the builder truncates).
using SectionNote = std::array<double, 3>;

struct Section {
    Section() = default;
    explicit Section(int lengthInSteps) : lengthInSteps(lengthInSteps) {}

    std::vector<SectionNote> sectionNotes;
    int lengthInSteps = 16;
    int typeOfSection = 0;
    bool mustHitSection = true;
    // Used only while changeBPM is true.
    double bpm = 0;
    bool changeBPM = false;
    bool altAnim = false;
};

}  // namespace game
