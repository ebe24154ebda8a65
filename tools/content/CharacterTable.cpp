/*
 * Builds the constant table from which the character atlases are drawn. styleFor turns a name into
 * colours and proportions, the helpers below it list groups of animation frames, and characters()
 * joins the two, once, into one entry per sheet. The layout code then places the feet of each
 * group by the difference between its offset and that of the group flagged as reference, divided
 * by the entry's scale. rosterNames reads the same table and adds the names that have no sheet of
 * their own.
 */
#include "tools/content/Characters.h"

#include <utility>

namespace content {

// Fills in a complete default figure first, so a branch sets just what differs and an unknown name
// still gives a drawable style. Branches that test a prefix serve a whole family, while those
// using == take one exact name: "mom-car" gets the mom style, but a "pico-x" would fall through to
// the defaults.
FigureStyle styleFor(const std::string& who) {
    FigureStyle s;
    s.skin = hex(0xf5d0b0);
    s.hair = hex(0x3a7bd5);
    s.shirt = hex(0xf0f0f8);
    s.pants = hex(0x2858a8);
    s.shoes = hex(0xd02828);
    s.accent = hex(0xd02828);
    // rfind with start position 0 can match at the very beginning only, which makes it a
    // starts-with test. "bf-car" therefore lands here too.
    if (who.rfind("bf", 0) == 0) {
        s.height = 380;
        s.hairStyle = 0;
        s.hat = 1;
        s.accent = hex(0xe03030);
        s.shirt = hex(0xf4f4fa);
        // Has to come after the family's values, because it overwrites two of them: hat goes from
        // 1 to 3 and the shirt turns green, while height and hair stay shared.
        if (who == "bf-christmas") {
            s.hat = 3;
            s.shirt = hex(0x2f8f4f);
        }
    } else if (who.rfind("gf", 0) == 0) {
        s.height = 330;
        s.hairStyle = 1;
        s.hat = 4;
        s.hair = hex(0x8a2a3a);
        s.shirt = hex(0xe02b4a);
        s.pants = hex(0xe02b4a);
        s.shoes = hex(0x1a1a24);
        s.accent = hex(0x22aa66);
        s.mic = false;
        s.speaker = true;
        if (who == "gf-christmas") {
            s.hat = 3;
            s.shirt = hex(0xc01030);
        }
    } else if (who == "dad") {
        s.height = 560;
        s.width = 0.95;
        s.hairStyle = 1;
        s.hair = hex(0x101018);
        s.skin = hex(0xe8d4d8);
        s.shirt = hex(0x5a2a7a);
        s.pants = hex(0x2a1840);
        s.shoes = hex(0x101010);
        s.accent = hex(0xc02040);
    } else if (who.rfind("vantor", 0) == 0) {
        s.height = 540;
        // Within the family one exact name gets its own hair style and skin. "vantordead" takes
        // the second value of both choices, so it gets hair style 2.
        s.hairStyle = who == "vantorghosty" ? 6 : 2;
        s.hair = hex(0x1f6f6a);
        s.skin = who == "vantorghosty" ? hex(0xc8f0ec) : hex(0xd8c8b0);
        s.shirt = hex(0x14463f);
        s.pants = hex(0x18202a);
        s.shoes = hex(0x0a0a0a);
        s.accent = hex(0xf0c020);
        s.glasses = false;
    } else if (who.rfind("mom", 0) == 0) {
        s.height = 520;
        s.hairStyle = 1;
        s.hair = hex(0x2b1b3a);
        s.skin = hex(0xf0d6c8);
        s.shirt = hex(0xb0183a);
        s.pants = hex(0x3a1020);
        s.shoes = hex(0x101010);
        s.accent = hex(0xf2d04a);
    } else if (who.rfind("monster", 0) == 0) {
        s.height = 520;
        s.width = 1.15;
        s.hairStyle = 4;
        s.skin = hex(0x86b04a);
        s.shirt = hex(0x4a3a2a);
        s.pants = hex(0x2a2018);
        s.shoes = hex(0x1a1410);
        s.accent = hex(0xe8e020);
        s.monster = true;
        if (who == "monster-christmas") s.hat = 3;
    } else if (who == "parents-christmas") {
        // The six colours repeat those of "dad" and are not linked to them, so a recolouring there
        // has to be copied here to keep the two alike.
        s.height = 520;
        s.pair = true;
        s.skin = hex(0xe8d4d8);
        s.hair = hex(0x101018);
        s.shirt = hex(0x5a2a7a);
        s.pants = hex(0x2a1840);
        s.shoes = hex(0x101010);
        s.accent = hex(0xc02040);
    } else if (who == "pico") {
        s.height = 400;
        s.hairStyle = 2;
        s.hair = hex(0xe86a1a);
        s.skin = hex(0xf2c8a0);
        s.shirt = hex(0x3aa048);
        s.pants = hex(0x30303a);
        s.shoes = hex(0xeaeaea);
        s.accent = hex(0x2a2a2a);
    } else if (who == "spooky") {
        // Two side by side: kept a little shorter so the pair fits between
        // the stage's left edge and the girlfriend.
        s.height = 360;
        s.twins = true;
        s.hairStyle = 5;
        s.hat = 2;
        s.hair = hex(0xe8e8e8);
        s.skin = hex(0xf0e0c8);
        s.shirt = hex(0x6a4a8a);
        s.pants = hex(0x3a2a4a);
        s.shoes = hex(0x201a28);
        s.accent = hex(0xff8a1a);
        s.mic = false;
    } else if (who.rfind("senpai", 0) == 0) {
        // Heights of pixel figures are in small sheet pixels, to be read with the scale of the
        // table entry: 72 at scale 6 corresponds to 432, in the range of the full-size figures.
        s.height = 72;
        s.pixel = true;
        s.outline = 1;
        s.hairStyle = 2;
        s.hair = who == "senpai-angry" ? hex(0xe84020) : hex(0xf2c040);
        s.skin = hex(0xf8d8b8);
        s.shirt = hex(0xf8f8f8);
        s.pants = hex(0x3a4a9a);
        s.shoes = hex(0x2a2a2a);
        s.accent = hex(0x3a4a9a);
        s.mic = false;
    } else if (who == "spirit") {
        s.height = 80;
        s.pixel = true;
        s.outline = 1;
        s.hairStyle = 6;
        s.hair = hex(0xe02050);
        s.skin = hex(0xe0e8f0);
        s.shirt = hex(0x8a1030);
        s.pants = hex(0x3a0818);
        s.shoes = hex(0x200408);
        s.accent = hex(0xff2050);
        s.mic = false;
    }
    return s;
}

namespace {

// Starts from the full-size style so that colours and hat follow any change made to "bf", then
// replaces the size and line settings. The height of 52 at scale 6 corresponds to 312.
FigureStyle pixelBf() {
    FigureStyle s = styleFor("bf");
    s.height = 52;
    s.pixel = true;
    s.outline = 1;
    return s;
}

// Same approach for "gf": the speaker flag and colours carry over, and 48 at scale 6 corresponds
// to 288.
FigureStyle pixelGf() {
    FigureStyle s = styleFor("gf");
    s.height = 48;
    s.pixel = true;
    s.outline = 1;
    return s;
}

// Each row gives base name, kind, lane, frame count, x and y offset, and the reference flag. Lanes
// run 0 left, 1 down, 2 up, 3 right, with -1 where no direction applies. With the idle at (-5, 0)
// as reference, "BF NOTE UP" at (-29, 27) has its feet 24 pixels further left and 27 lower in its
// frame than the idle does.
std::vector<FrameGroup> bfGroups(bool hey, bool full) {
    std::vector<FrameGroup> g = {
        {"BF idle dance", Kind::Idle, -1, 12, -5, 0, true},
        {"BF NOTE UP", Kind::Sing, 2, 5, -29, 27},
        {"BF NOTE LEFT", Kind::Sing, 0, 5, 12, -6},
        {"BF NOTE RIGHT", Kind::Sing, 3, 5, -38, -7},
        {"BF NOTE DOWN", Kind::Sing, 1, 5, -10, -50},
        {"BF NOTE UP MISS", Kind::Miss, 2, 4, -29, 27},
        {"BF NOTE LEFT MISS", Kind::Miss, 0, 4, 12, 24},
        {"BF NOTE RIGHT MISS", Kind::Miss, 3, 4, -30, 21},
        {"BF NOTE DOWN MISS", Kind::Miss, 1, 4, -11, -19},
    };
    // frameName appends a four-digit index to the base, so this row yields "BF HEY0000" to "BF
    // HEY0004".
    if (hey) g.push_back({"BF HEY", Kind::Hey, -1, 5, 7, 4});
    // The dead loop does more than add frames: its drawn reach gives the layout the middle of the
    // lying body, by which all three death groups are sized.
    if (full) {
        g.push_back({"BF dies", Kind::Dies, -1, 14, 37, 11});
        g.push_back({"BF Dead Loop", Kind::DeadLoop, -1, 8, 37, 5});
        g.push_back({"BF Dead confirm", Kind::DeadConfirm, -1, 8, 37, 69});
        g.push_back({"BF idle shaking", Kind::Scared, -1, 4, -4, 0});
    }
    return g;
}

// The reference here is the dance at (0, -9), not the first row. "GF left note" at -19 thus has
// its feet 10 pixels higher than in the dance, and "GF Up Note" at 4 has them 13 lower.
std::vector<FrameGroup> gfGroups() {
    return {
        {"GF Cheer", Kind::Cheer, -1, 5, 0, 0},
        {"GF left note", Kind::Sing, 0, 5, 0, -19},
        {"GF Right Note", Kind::Sing, 3, 5, 0, -20},
        {"GF Up Note", Kind::Sing, 2, 5, 0, 4},
        {"GF Down Note", Kind::Sing, 1, 5, 0, -20},
        {"gf sad", Kind::Sad, -1, 13, -2, -2},
        // Written before the hair frames: index lookups take the first match.
        {"GF Dancing Beat", Kind::Dance, -1, 31, 0, -9, true},
        {"GF Dancing Beat Hair blowing", Kind::HairBlow, -1, 4, 45, -8},
        {"GF Dancing Beat Hair Landing", Kind::HairFall, -1, 12, 0, -9},
        {"GF FEAR", Kind::Scared, -1, 4, -2, -17},
    };
}

// who is the prefix written into the frame names, not the roster name. Both vantor sheets pass
// "vantor", and passing "vantordead" instead would rename their frames and drop the extra group
// below.
std::vector<FrameGroup> dadLike(const std::string& who) {
    std::vector<FrameGroup> g = {
        {who + " idle dance", Kind::Idle, -1, 12, 0, 0, true},
        {who + " Sing Note UP", Kind::Sing, 2, 5, -6, 50},
        {who + " Sing Note RIGHT", Kind::Sing, 3, 5, 0, 27},
        {who + " Sing Note DOWN", Kind::Sing, 1, 5, 0, -30},
        {who + " Sing Note LEFT", Kind::Sing, 0, 5, -10, 10},
    };
    // The pose of this kind does not depend on the frame number, so its four frames share a single
    // drawing in the atlas.
    if (who == "vantor") g.push_back({"vantor coolguy", Kind::Cool, -1, 4, 0, 0});
    return g;
}

// The lane number decides which way the figure sings, and the names mislead: "Mom Left Pose" is
// lane 0, yet "Mom Pose Left" is lane 3, the right. The down pose's -160 also affects the other
// groups, since all share one vertical margin: the idle gets 160 pixels more room above the head.
std::vector<FrameGroup> momGroups() {
    return {
        {"Mom Idle", Kind::Idle, -1, 12, 0, 0, true},
        {"Mom Up Pose", Kind::Sing, 2, 5, 14, 71},
        {"MOM DOWN POSE", Kind::Sing, 1, 5, 20, -160},
        {"Mom Left Pose", Kind::Sing, 0, 5, 250, -23},
        {"Mom Pose Left", Kind::Sing, 3, 5, 10, -60},
    };
}

// Only the down pose is placed differently on the two monster sheets, so its offset is passed in
// and the other rows are shared.
std::vector<FrameGroup> monsterGroups(double downX, double downY) {
    return {
        {"monster idle", Kind::Idle, -1, 12, 0, 0, true},
        {"monster up note", Kind::Sing, 2, 5, -20, 50},
        {"monster down", Kind::Sing, 1, 5, downX, downY},
        {"Monster left note", Kind::Sing, 0, 5, -30, 0},
        {"Monster Right note", Kind::Sing, 3, 5, -51, 0},
    };
}

// Puts the calm and the angry groups into one list for one sheet. At scale 6 the offsets shrink
// before use: the up note's (5, 37) becomes 1 and 6 sheet pixels, the left note's 40 becomes 7.
std::vector<FrameGroup> senpaiGroups() {
    std::vector<FrameGroup> g;
    for (const std::string pre : {"", "Angry "}) {
        // pre merely tells the two passes apart. The calm notes are spelled "SENPAI" but the calm
        // idle "Senpai", which is why the idle name is written out separately.
        const std::string up = pre.empty() ? "SENPAI " : "Angry Senpai ";
        // Just the calm idle is flagged as reference, so the angry groups are placed against it as
        // well and the feet stay put when the mood changes.
        g.push_back({pre.empty() ? "Senpai Idle" : "Angry Senpai Idle", Kind::Idle, -1, 12, 0, 0, pre.empty()});
        g.push_back({up + "UP NOTE", Kind::Sing, 2, 5, 5, 37});
        g.push_back({up + "LEFT NOTE", Kind::Sing, 0, 5, 40, 0});
        g.push_back({up + "RIGHT NOTE", Kind::Sing, 3, 5, 0, 0});
        g.push_back({up + "DOWN NOTE", Kind::Sing, 1, 5, 14, 0});
    }
    return g;
}

}  // namespace

// The table is built on the first call and then lives unchanged until the program ends. The
// drawing jobs keep references to its entries, so it must stay static and must not be handed out
// as a copy. Nothing called while it is being built may call characters() again, as re-entering
// the initialisation of a local static is undefined.
const std::vector<CharacterDef>& characters() {
    static const std::vector<CharacterDef> table = [] {
        std::vector<CharacterDef> t;
        // After the style come facing, scale, mirrored and packer, all by position. The layout
        // also looks up "bf", "gf" and "dad" by exact name to set them on a common floor, so
        // renaming one of these entries changes where figures stand.
        t.push_back({"bf", "BOYFRIEND", "shared", styleFor("bf"), -1, 1, false, false, bfGroups(true, true)});
        t.push_back({"bf-car", "bfCar", "shared", styleFor("bf"), -1, 1, false, false, bfGroups(false, false)});
        t.push_back({"bf-christmas", "christmas/bfChristmas", "shared", styleFor("bf-christmas"), -1, 1, false, false,
                     bfGroups(true, false)});
        // With equal offsets the feet stay at one spot in every frame. Scale 6 also keeps this
        // sheet out of the pixel measuring that the full-size "bf" sheets go through.
        t.push_back({"bf-pixel", "weeb/bfPixel", "shared", pixelBf(), -1, 6, false, false,
                     {{"BF IDLE", Kind::Idle, -1, 12, 0, 0, true},
                      {"BF UP NOTE", Kind::Sing, 2, 5, 0, 0},
                      {"BF LEFT NOTE", Kind::Sing, 0, 5, 0, 0},
                      {"BF RIGHT NOTE", Kind::Sing, 3, 5, 0, 0},
                      {"BF DOWN NOTE", Kind::Sing, 1, 5, 0, 0},
                      {"BF UP MISS", Kind::Miss, 2, 4, 0, 0},
                      {"BF LEFT MISS", Kind::Miss, 0, 4, 0, 0},
                      {"BF RIGHT MISS", Kind::Miss, 3, 4, 0, 0},
                      {"BF DOWN MISS", Kind::Miss, 1, 4, 0, 0}}});
        // A sheet of its own needs its own reference, here the dying group. Against it, -37 at
        // scale 6 rounds to 6 sheet pixels further left.
        t.push_back({"bf-pixel-dead", "weeb/bfPixelsDEAD", "shared", pixelBf(), -1, 6, false, false,
                     {{"BF Dies pixel", Kind::Dies, -1, 14, 0, 0, true},
                      {"Retry Loop", Kind::DeadLoop, -1, 8, -37, 0},
                      {"RETRY CONFIRM", Kind::DeadConfirm, -1, 8, -37, 0}}});
        t.push_back({"dad", "DADDY_DEAREST", "shared", styleFor("dad"), 1, 1, false, false, dadLike("Dad")});
        t.push_back({"vantordead", "vantordead_assets", "shared", styleFor("vantordead"), 1, 1, false, false,
                     dadLike("vantor")});
        t.push_back({"vantorghosty", "vantorghosty_assets", "shared", styleFor("vantorghosty"), 1, 1, false, false,
                     dadLike("vantor")});
        t.push_back({"gf", "GF_assets", "shared", styleFor("gf"), 1, 1, false, false, gfGroups()});
        t.push_back({"gf-christmas", "christmas/gfChristmas", "shared", styleFor("gf-christmas"), 1, 1, false, false,
                     gfGroups()});
        // A lone group is its own reference, so its offset cancels out. Its sway is rounded to
        // thirds, which leaves 7 different drawings for the 31 frames.
        t.push_back({"gf-car", "gfCar", "shared", styleFor("gf"), 1, 1, false, false,
                     {{"GF Dancing Beat Hair blowing CAR", Kind::DanceWind, -1, 31, 0, 0, true}}});
        t.push_back({"gf-pixel", "weeb/gfPixel", "shared", pixelGf(), 1, 6, false, false,
                     {{"GF IDLE", Kind::Dance, -1, 31, 0, 0, true}}});
        t.push_back({"mom", "Mom_Assets", "shared", styleFor("mom"), 1, 1, false, false, momGroups()});
        t.push_back({"mom-car", "momCar", "shared", styleFor("mom-car"), 1, 1, false, false, momGroups()});
        t.push_back({"monster", "Monster_Assets", "shared", styleFor("monster"), 1, 1, false, false, monsterGroups(-30, -40)});
        t.push_back({"monster-christmas", "christmas/monsterChristmas", "shared", styleFor("monster-christmas"), 1, 1,
                     false, false, monsterGroups(-40, -94)});
        {
            std::vector<FrameGroup> g = {{"Parent Christmas Idle", Kind::Idle, -1, 12, 0, 0, true}};
            const char* dirs[4] = {"Up", "Down", "Left", "Right"};
            // dirs, lane and both offset tables share the index i, in the order up, down, left,
            // right. The offsets are not indexed by lane: i = 0 gives "Parent Up Note Dad", lane
            // 2, at (-47, 24).
            const int lane[4] = {2, 1, 0, 3};
            const double dadOff[4][2] = {{-47, 24}, {-31, -29}, {-30, 16}, {-1, -23}};
            const double momOff[4][2] = {{-47, 24}, {-30, -27}, {-30, 15}, {-1, -24}};
            // The final 1 is passed to the pose as who, and the mother's loop passes 2. It is what
            // separates the two sets, as kind and lanes are the same.
            for (int i = 0; i < 4; ++i)
                g.push_back({std::string("Parent ") + dirs[i] + " Note Dad", Kind::Sing, lane[i], 5, dadOff[i][0],
                             dadOff[i][1], false, 1});
            for (int i = 0; i < 4; ++i)
                g.push_back({std::string("Parent ") + dirs[i] + " Note Mom", Kind::Sing, lane[i], 5, momOff[i][0],
                             momOff[i][1], false, 2});
            t.push_back({"parents-christmas", "christmas/mom_dad_christmas_assets", "shared",
                         styleFor("parents-christmas"), 1, 1, false, false, g});
        }
        // Pico is drawn facing left and shown mirrored as the opponent, so
        // each sheet group carries the offset of the opponent's animation.
        t.push_back({"pico", "Pico_ZVG_assetss", "shared", styleFor("pico"), -1, 1, true, false,
                     {{"Pico Idle Dance", Kind::Idle, -1, 12, 0, 0, true},
                      {"pico Up note", Kind::Sing, 2, 5, -29, 27},
                      {"Pico Down Note", Kind::Sing, 1, 5, 200, -70},
                      {"Pico NOTE LEFT", Kind::Sing, 0, 5, -68, -7},
                      {"Pico Note Right", Kind::Sing, 3, 5, 65, 9},
                      {"Pico NOTE LEFT miss", Kind::Miss, 0, 4, -60, 41},
                      {"Pico Note Right Miss", Kind::Miss, 3, 4, 62, 64},
                      {"pico Up note miss", Kind::Miss, 2, 4, -19, 67},
                      {"Pico Down Note MISS", Kind::Miss, 1, 4, 210, -28}}});
        t.push_back({"senpai", "weeb/senpai", "shared", styleFor("senpai"), 1, 6, false, false, senpaiGroups()});
        // The last flag selects the packer format instead of Sparrow when the atlas is written.
        // The large offsets mostly cancel against the idle's (-220, -280): the down pose at (170,
        // 110) differs by 390 both ways, or 65 sheet pixels at scale 6.
        t.push_back({"spirit", "weeb/spirit", "shared", styleFor("spirit"), 1, 6, false, true,
                     {{"idle spirit_", Kind::Idle, -1, 12, -220, -280, true},
                      {"up_", Kind::Sing, 2, 5, -220, -240},
                      {"right_", Kind::Sing, 3, 5, -220, -280},
                      {"left_", Kind::Sing, 0, 5, -200, -280},
                      {"spirit down_", Kind::Sing, 1, 5, 170, 110}}});
        // The reference may stand anywhere in the list, here last. Against it the feet sit 130
        // pixels further right when singing left, and 130 further left when singing right.
        t.push_back({"spooky", "spooky_kids_assets", "shared", styleFor("spooky"), 1, 1, false, false,
                     {{"spooky UP NOTE", Kind::Sing, 2, 5, -20, 26},
                      {"spooky DOWN note", Kind::Sing, 1, 5, -50, -130},
                      {"note sing left", Kind::Sing, 0, 5, 130, -10},
                      {"spooky sing right", Kind::Sing, 3, 5, -130, -14},
                      {"spooky dance idle", Kind::SpookyDance, -1, 15, 0, 0, true}}});
        return t;
    }();
    return table;
}

// Keeps table order and puts each extra name right after its owner, as in "senpai",
// "senpai-angry", "spirit". A further variant drawn in an existing atlas needs a pair here, not a
// table entry.
std::vector<std::string> rosterNames() {
    // The angry variant is drawn in the calm one's atlas.
    static const std::pair<const char*, const char*> shared[] = {{"senpai", "senpai-angry"}};
    std::vector<std::string> names;
    for (const CharacterDef& c : characters()) {
        names.push_back(c.name);
        for (const auto& [owner, name] : shared)
            if (c.name == owner) names.push_back(name);
    }
    return names;
}

}  // namespace content
