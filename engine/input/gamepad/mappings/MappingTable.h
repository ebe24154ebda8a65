#pragma once
// A gamepad model's tables as compile-time data: logical input -> raw id,
// raw id -> logical input (the pairs that read back), and the model's own
// labels. Built once by makeTable from the rows of the model's raw-id class;
// a lookup is one array read.
#include <array>
#include <initializer_list>

#include "engine/input/gamepad/FlxGamepadInputID.h"

namespace flx::gamepadtable {

// Logical inputs with a table entry: 0..41 (ANY and NONE have none).
inline constexpr int kLogicalCount = FlxGamepadInputID::RIGHT_STICK_DIGITAL_LEFT + 1;
// Raw ids read back through the array; others (OUYA's 16777234, Logitech's
// -5) through a short list.
inline constexpr int kRawCount = 64;

struct Pair {
    int logical;
    int raw;  // -1: the model has the input but does not report it
    // Stick directions and tilt or pointer axes are named by getRawID only
    // (stick directions read back through the current sticks instead).
    bool readBack = true;
};

struct Label {
    int logical;
    const char* text;
};

struct Table {
    std::array<int, kLogicalCount> rawOf{};
    std::array<int, kRawCount> idOf{};
    std::array<Pair, 2> farPairs{};
    int farCount = 0;
    std::array<const char*, kLogicalCount> own{};
    // getID falls back on the current sticks' direction ids.
    bool matchSticks = true;

    constexpr int raw(int logical) const {
        return logical >= 0 && logical < kLogicalCount ? rawOf[static_cast<std::size_t>(logical)] : -1;
    }
    // The fixed table only; NONE where it has no entry.
    constexpr int id(int rawID) const {
        if (rawID >= 0 && rawID < kRawCount) return idOf[static_cast<std::size_t>(rawID)];
        for (int i = 0; i < farCount; ++i)
            if (farPairs[static_cast<std::size_t>(i)].raw == rawID) return farPairs[static_cast<std::size_t>(i)].logical;
        return FlxGamepadInputID::NONE;
    }
    // The model's own label, returned whatever getRawID says; null for none.
    constexpr const char* ownLabel(int logical) const {
        return logical >= 0 && logical < kLogicalCount ? own[static_cast<std::size_t>(logical)] : nullptr;
    }
};

// A row that breaks these rules is a compile error where the table is made.
constexpr Table makeTable(std::initializer_list<Pair> pairs, std::initializer_list<Label> labels = {},
                          bool matchSticks = true) {
    Table t;
    t.matchSticks = matchSticks;
    t.rawOf.fill(-1);
    t.idOf.fill(FlxGamepadInputID::NONE);
    for (const Pair& p : pairs) {
        if (p.logical < 0 || p.logical >= kLogicalCount) throw "logical input out of range";
        if (t.rawOf[static_cast<std::size_t>(p.logical)] != -1) throw "logical input listed twice";
        t.rawOf[static_cast<std::size_t>(p.logical)] = p.raw;
        if (!p.readBack || p.raw == -1) continue;
        if (p.raw >= 0 && p.raw < kRawCount) {
            if (t.idOf[static_cast<std::size_t>(p.raw)] != FlxGamepadInputID::NONE) throw "raw id read back twice";
            t.idOf[static_cast<std::size_t>(p.raw)] = p.logical;
        } else {
            if (t.farCount == static_cast<int>(t.farPairs.size())) throw "too many far raw ids";
            t.farPairs[static_cast<std::size_t>(t.farCount++)] = p;
        }
    }
    for (const Label& l : labels) {
        if (l.logical < 0 || l.logical >= kLogicalCount) throw "label out of range";
        t.own[static_cast<std::size_t>(l.logical)] = l.text;
    }
    return t;
}

// The four direction pairs of a stick, in the order up, right, down, left.
#define FLX_STICK_DIRECTIONS(SIDE, STICK)                                      \
    {FlxGamepadInputID::SIDE##_STICK_DIGITAL_UP, (STICK).rawUp, false},       \
    {FlxGamepadInputID::SIDE##_STICK_DIGITAL_RIGHT, (STICK).rawRight, false}, \
    {FlxGamepadInputID::SIDE##_STICK_DIGITAL_DOWN, (STICK).rawDown, false},   \
    {FlxGamepadInputID::SIDE##_STICK_DIGITAL_LEFT, (STICK).rawLeft, false}

}  // namespace flx::gamepadtable
