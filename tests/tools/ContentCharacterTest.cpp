// Each pose, drawn with the offset the game gives its animation, keeps the
// character's feet where they are in the first (idle or dance) pose.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/tools/ContentTestSupport.h"

namespace {

using namespace contenttest;

// Measures the real character art: the position of the feet in each pose, and the frame size of
// the pixel sheets. A static table gives each character its frame list, draw scale and poses with
// offsets. For each pose the first test takes the first frame matching the prefix, has feetOf
// locate the feet in it, turns that point into a drawn position and compares it with the one from
// the character's first pose. The second test works without the table and only bounds the size of
// each sheet's first frame.
struct Pose {
    // The closing 0 in prefixes such as "BF NOTE UP0" keeps the miss frames, "BF NOTE UP MISS",
    // out of the sing pose.
    const char* prefix;
    // Subtracted from the scaled feet position, so a positive offX moves the pose left and a
    // positive offY moves it up.
    double offX, offY;
};
struct Roster {
    const char* name;
    // The picture's path is derived from this one by swapping the last four characters, so the
    // ending must be a dot and three letters, and the PNG must sit beside the list.
    const char* atlas;
    bool mirrored;  // shown with flipX in its usual role
    // Multiplies the measured feet but not the offsets, which are already in drawn pixels.
    double scale;
    std::vector<Pose> poses;  // first = reference
};

// Offsets as the roster gives them; pico as the opponent (its usual role),
// shown mirrored with the left and right frame lists exchanged.
const std::vector<Roster>& roster() {
    // Built on the first call and shared by reference afterwards. A pose inserted ahead of a
    // character's first one would become the reference for all its others.
    static const std::vector<Roster> r = {
        {"bf", "assets/shared/images/BOYFRIEND.xml", false, 1,
         {{"BF idle dance", -5, 0}, {"BF NOTE UP0", -29, 27}, {"BF NOTE LEFT0", 12, -6}, {"BF NOTE RIGHT0", -38, -7},
          {"BF NOTE DOWN0", -10, -50}, {"BF NOTE UP MISS", -29, 27}, {"BF NOTE LEFT MISS", 12, 24},
          {"BF NOTE RIGHT MISS", -30, 21}, {"BF NOTE DOWN MISS", -11, -19}, {"BF HEY", 7, 4},
          {"BF idle shaking", -4, 0}}},
        {"bf-car", "assets/shared/images/bfCar.xml", false, 1,
         {{"BF idle dance", -5, 0}, {"BF NOTE UP0", -29, 27}, {"BF NOTE LEFT0", 12, -6}, {"BF NOTE RIGHT0", -38, -7},
          {"BF NOTE DOWN0", -10, -50}, {"BF NOTE UP MISS", -29, 27}, {"BF NOTE LEFT MISS", 12, 24},
          {"BF NOTE RIGHT MISS", -30, 21}, {"BF NOTE DOWN MISS", -11, -19}}},
        {"bf-christmas", "assets/shared/images/christmas/bfChristmas.xml", false, 1,
         {{"BF idle dance", -5, 0}, {"BF NOTE UP0", -29, 27}, {"BF NOTE LEFT0", 12, -6}, {"BF NOTE RIGHT0", -38, -7},
          {"BF NOTE DOWN0", -10, -50}, {"BF NOTE UP MISS", -29, 27}, {"BF NOTE LEFT MISS", 12, 24},
          {"BF NOTE RIGHT MISS", -30, 21}, {"BF NOTE DOWN MISS", -11, -19}, {"BF HEY", 7, 4}}},
        {"bf-pixel", "assets/shared/images/weeb/bfPixel.xml", false, 6,
         {{"BF IDLE", 0, 0}, {"BF UP NOTE", 0, 0}, {"BF LEFT NOTE", 0, 0}, {"BF RIGHT NOTE", 0, 0},
          {"BF DOWN NOTE", 0, 0}, {"BF UP MISS", 0, 0}, {"BF LEFT MISS", 0, 0}, {"BF RIGHT MISS", 0, 0},
          {"BF DOWN MISS", 0, 0}}},
        {"dad", "assets/shared/images/DADDY_DEAREST.xml", false, 1,
         {{"Dad idle dance", 0, 0}, {"Dad Sing Note UP", -6, 50}, {"Dad Sing Note RIGHT", 0, 27},
          {"Dad Sing Note DOWN", 0, -30}, {"Dad Sing Note LEFT", -10, 10}}},
        {"vantordead", "assets/shared/images/vantordead_assets.xml", false, 1,
         {{"vantor idle dance", 0, 0}, {"vantor Sing Note UP", -6, 50}, {"vantor Sing Note RIGHT", 0, 27},
          {"vantor Sing Note DOWN", 0, -30}, {"vantor Sing Note LEFT", -10, 10}, {"vantor coolguy", 0, 0}}},
        {"vantorghosty", "assets/shared/images/vantorghosty_assets.xml", false, 1,
         {{"vantor idle dance", 0, 0}, {"vantor Sing Note UP", -6, 50}, {"vantor Sing Note RIGHT", 0, 27},
          {"vantor Sing Note DOWN", 0, -30}, {"vantor Sing Note LEFT", -10, 10}}},
        {"gf", "assets/shared/images/GF_assets.xml", false, 1,
         {{"GF Dancing Beat0", 0, -9}, {"GF Cheer", 0, 0}, {"GF left note", 0, -19}, {"GF Right Note", 0, -20},
          {"GF Up Note", 0, 4}, {"GF Down Note", 0, -20}, {"gf sad", -2, -2}, {"GF Dancing Beat Hair blowing", 45, -8},
          {"GF Dancing Beat Hair Landing", 0, -9}, {"GF FEAR", -2, -17}}},
        {"gf-christmas", "assets/shared/images/christmas/gfChristmas.xml", false, 1,
         {{"GF Dancing Beat0", 0, -9}, {"GF Cheer", 0, 0}, {"GF left note", 0, -19}, {"GF Right Note", 0, -20},
          {"GF Up Note", 0, 4}, {"GF Down Note", 0, -20}, {"gf sad", -2, -2}, {"GF Dancing Beat Hair blowing", 45, -8},
          {"GF Dancing Beat Hair Landing", 0, -9}, {"GF FEAR", -2, -17}}},
        {"mom", "assets/shared/images/Mom_Assets.xml", false, 1,
         {{"Mom Idle", 0, 0}, {"Mom Up Pose", 14, 71}, {"MOM DOWN POSE", 20, -160}, {"Mom Left Pose", 250, -23},
          {"Mom Pose Left", 10, -60}}},
        {"mom-car", "assets/shared/images/momCar.xml", false, 1,
         {{"Mom Idle", 0, 0}, {"Mom Up Pose", 14, 71}, {"MOM DOWN POSE", 20, -160}, {"Mom Left Pose", 250, -23},
          {"Mom Pose Left", 10, -60}}},
        {"monster", "assets/shared/images/Monster_Assets.xml", false, 1,
         {{"monster idle", 0, 0}, {"monster up note", -20, 50}, {"monster down", -30, -40},
          {"Monster left note", -30, 0}, {"Monster Right note", -51, 0}}},
        {"monster-christmas", "assets/shared/images/christmas/monsterChristmas.xml", false, 1,
         {{"monster idle", 0, 0}, {"monster up note", -20, 50}, {"monster down", -40, -94},
          {"Monster left note", -30, 0}, {"Monster Right note", -51, 0}}},
        {"parents-christmas", "assets/shared/images/christmas/mom_dad_christmas_assets.xml", false, 1,
         {{"Parent Christmas Idle", 0, 0}, {"Parent Up Note Dad", -47, 24}, {"Parent Down Note Dad", -31, -29},
          {"Parent Left Note Dad", -30, 16}, {"Parent Right Note Dad", -1, -23}, {"Parent Up Note Mom", -47, 24},
          {"Parent Down Note Mom", -30, -27}, {"Parent Left Note Mom", -30, 15}, {"Parent Right Note Mom", -1, -24}}},
        {"pico", "assets/shared/images/Pico_ZVG_assetss.xml", true, 1,
         {{"Pico Idle Dance", 0, 0}, {"pico Up note0", -29, 27}, {"Pico Down Note0", 200, -70},
          {"Pico Note Right0", 65, 9}, {"Pico NOTE LEFT0", -68, -7}, {"Pico NOTE LEFT miss", -60, 41},
          {"Pico Note Right Miss", 62, 64}, {"pico Up note miss", -19, 67}, {"Pico Down Note MISS", 210, -28}}},
        {"senpai", "assets/shared/images/weeb/senpai.xml", false, 6,
         {{"Senpai Idle", 0, 0}, {"SENPAI UP NOTE", 5, 37}, {"SENPAI LEFT NOTE", 40, 0}, {"SENPAI RIGHT NOTE", 0, 0},
          {"SENPAI DOWN NOTE", 14, 0}}},
        {"senpai-angry", "assets/shared/images/weeb/senpai.xml", false, 6,
         {{"Angry Senpai Idle", 0, 0}, {"Angry Senpai UP NOTE", 5, 37}, {"Angry Senpai LEFT NOTE", 40, 0},
          {"Angry Senpai RIGHT NOTE", 0, 0}, {"Angry Senpai DOWN NOTE", 14, 0}}},
        {"spirit", "assets/shared/images/weeb/spirit.txt", false, 6,
         {{"idle spirit_", -220, -280}, {"up_", -220, -240}, {"right_", -220, -280}, {"left_", -200, -280},
          {"spirit down_", 170, 110}}},
        {"spooky", "assets/shared/images/spooky_kids_assets.xml", false, 1,
         {{"spooky dance idle", 0, 0}, {"spooky UP NOTE", -20, 26}, {"spooky DOWN note", -50, -130},
          {"note sing left", 130, -10}, {"spooky sing right", -130, -14}}},
    };
    return r;
}

struct Feet {
    // Stays false for a frame with no pixel above the alpha limit; x and y are then still 0 and
    // mean nothing, so test this first.
    bool found = false;
    double x = 0, y = 0;
};

// Lowest opaque row of the frame and the centre of the opaque pixels in the
// rows just above it, in untrimmed frame coordinates.
Feet feetOf(const Image& img, const Frame& f) {
    Feet out;
    // Negative means no row found yet. It also stops the search: the break below leaves only the
    // column loop, and the row loop ends once bottom is set.
    int bottom = -1;
    for (int y = f.h - 1; y >= 0 && bottom < 0; --y)
        for (int x = 0; x < f.w; ++x)
            if (img.alpha(f.x + x, f.y + y) > 128) {
                bottom = y;
                break;
            }
    if (bottom < 0) return out;
    double sum = 0;
    int n = 0;
    // Averages up to four rows, so a single stray pixel in the lowest row does not decide the
    // centre. The clamp matters near the top: with bottom at 1, only rows 0 and 1 are read.
    for (int y = std::max(0, bottom - 3); y <= bottom; ++y)
        for (int x = 0; x < f.w; ++x)
            if (img.alpha(f.x + x, f.y + y) > 128) {
                sum += x;
                ++n;
            }
    out.found = true;
    // n is at least 1 because the bottom row itself holds a counted pixel. Subtracting frameX puts
    // back the trimmed margin: a mean of 5 with frameX at -10 gives 15.
    out.x = sum / n - f.frameX;
    out.y = bottom - f.frameY;
    return out;
}

// A missing picture, prefix or foot ends the whole test, leaving later characters unchecked; a
// pose that is merely out of place is reported and the loop goes on.
TEST(ContentCharacters, FeetStayAnchoredAcrossPosesWithTheirOffsets) {
    for (const auto& c : roster()) {
        SCOPED_TRACE(c.name);
        const auto frames = loadFrames(c.atlas);
        std::string png = c.atlas;
        png.replace(png.size() - 4, 4, ".png");
        const Image img = loadPng(png);
        ASSERT_TRUE(img.ok());
        double refX = 0, refY = 0;
        for (size_t i = 0; i < c.poses.size(); ++i) {
            const Pose& p = c.poses[i];
            const auto list = byPrefix(frames, p.prefix);
            ASSERT_FALSE(list.empty()) << p.prefix;
            const Frame& f = *list.front();
            const Feet feet = feetOf(img, f);
            ASSERT_TRUE(feet.found) << p.prefix;
            // feet.x includes the trimmed margin, so mirroring needs the untrimmed width too; the
            // frame's own width serves when no untrimmed one is given. Feet at 30 in a frame 100
            // wide are mirrored to 70.
            const double width = f.frameW > 0 ? f.frameW : f.w;
            const double fx = c.mirrored ? width - feet.x : feet.x;
            // For example, "Dad Sing Note DOWN" has offset (0, -30): a foot row of 370 in its
            // frame is drawn at 400, level with an idle foot row of 400 at offset 0.
            const double sx = fx * c.scale - p.offX, sy = feet.y * c.scale - p.offY;
            if (i == 0) {
                refX = sx;
                refY = sy;
                continue;
            }
            // Gives 5 drawn pixels at scale 1 and 10 at scale 6. At scale 6 a foot may therefore
            // be one source pixel (6) out, but not two (12).
            const double tol = 4 + c.scale;
            EXPECT_NEAR(sx, refX, tol) << p.prefix;
            EXPECT_NEAR(sy, refY, tol) << p.prefix;
        }
    }
}

TEST(ContentCharacters, PixelCharactersAreSmallAndStillTallerThanTheirHitboxShrink) {
    for (const char* atlas : {"assets/shared/images/weeb/bfPixel.xml", "assets/shared/images/weeb/bfPixelsDEAD.xml",
                              "assets/shared/images/weeb/gfPixel.xml", "assets/shared/images/weeb/senpai.xml"}) {
        const auto frames = loadFrames(atlas);
        ASSERT_FALSE(frames.empty()) << atlas;
        const Frame& f = frames.front();
        // Falls back to the stored size when the list gives no untrimmed one. The bounds below are
        // strict, so 18 is the smallest size that passes; only the width has an upper limit.
        const int w = f.frameW > 0 ? f.frameW : f.w, h = f.frameH > 0 ? f.frameH : f.h;
        EXPECT_GT(w, 17) << atlas;
        EXPECT_GT(h, 17) << atlas;
        EXPECT_LT(w, 300) << atlas;
    }
}

}  // namespace
