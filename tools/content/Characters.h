// The character table: atlas, frame groups with the offsets the game applies
// to them, and the figure's look.
#pragma once

#include <string>
#include <vector>

#include "tools/content/Figure.h"

namespace content {

enum class Kind { Idle, Sing, Miss, Hey, Dies, DeadLoop, DeadConfirm, Scared, Cheer, Sad, Dance, DanceWind,
                  HairBlow, HairFall, SpookyDance, Cool };

struct FrameGroup {
    std::string base;  // frame names are base + 4-digit index
    Kind kind;
    int dir;           // lane the pose points to in the sheet, or -1
    int frames;
    double offX, offY; // the drawing offset the game uses for these frames
    bool reference = false;
    int who = 0;
};

struct CharacterDef {
    std::string name;
    std::string key;
    std::string library;
    FigureStyle style;
    double facing;     // -1 looks left in the sheet
    double scale;      // 6 for pixel art
    bool mirrored;     // shown with flipX on stage
    bool packer;
    std::vector<FrameGroup> groups;
};

struct CharacterLayout {
    double feetX, feetY;
    int width, height;
};

const std::vector<CharacterDef>& characters();
// Every name the game's character roster knows, in table order; a few share
// another entry's atlas and so have no row of their own above.
std::vector<std::string> rosterNames();
std::vector<CharacterLayout> layoutCharacter(const CharacterDef& c);
std::string frameName(const std::string& base, int i);
FigureStyle styleFor(const std::string& who);

}  // namespace content
