/*
 * Builds one fixed table of characters and sets up a Character from the row that matches its
 * curCharacter. Small helpers assemble Anim records, family functions group them into lists, and
 * buildEntries() joins each list with an atlas and finishing steps. apply() then loads the atlas,
 * registers the animations, stores the offsets and runs the steps through runStep(). That order
 * matters: animations are cut from the loaded frames, and a Play step looks up an offset that must
 * already be stored.
 */
#include "source/CharacterRoster.h"

#include <utility>

#include "engine/graphics/animation/FlxAnimationController.h"
#include "source/Character.h"
#include "source/Paths.h"
#include "source/PlayState.h"

namespace game {

namespace {

using Anim = CharacterRoster::Anim;
using Step = CharacterRoster::Step;
using K = CharacterRoster::StepKind;

// Leaves indices empty, which makes apply() register every frame of the prefix, and stores an
// offset even when it is (0, 0).
Anim byPrefix(std::string name, std::string prefix, double ox, double oy, bool looped = false, int fps = 24) {
    Anim a;
    a.name = std::move(name);
    a.prefix = std::move(prefix);
    a.frameRate = fps;
    a.looped = looped;
    a.offset = std::make_pair(ox, oy);
    return a;
}

// Without the pair, apply() skips addOffset() and animOffsets gets no key for this name;
// playAnim() then falls back to (0, 0).
Anim noOffset(Anim a) {
    a.offset.reset();
    return a;
}

// The list must not be empty: apply() takes an empty one to mean the whole prefix.
Anim byIndices(std::string name, std::string prefix, std::vector<int> indices, double ox, double oy,
               bool looped = false, int fps = 24) {
    Anim a = byPrefix(std::move(name), std::move(prefix), ox, oy, looped, fps);
    a.indices = std::move(indices);
    return a;
}

Anim playerVariant(Anim a, std::string playerPrefix) {
    a.playerPrefix = std::move(playerPrefix);
    return a;
}

// Both ends are included, so range(15, 29) gives 15 frames; a from above to gives an empty list.
std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

// The two dance halves of a girlfriend sheet: 30, 0..14 and 15..29.
std::vector<int> danceLeftFrames() {
    // Opens on frame 30 and continues with 0 to 14, which makes 16 frames against the 15 of
    // danceRight.
    std::vector<int> v = {30};
    for (int i = 0; i <= 14; ++i) v.push_back(i);
    return v;
}

// The sing prefixes end in "0" because frames are matched by their leading text: "BF NOTE UP"
// alone would also pull the "BF NOTE UP MISS" frames into singUP.
std::vector<Anim> bfAnims(bool hey, bool death) {
    std::vector<Anim> a = {
        byPrefix("idle", "BF idle dance", -5, 0),
        byPrefix("singUP", "BF NOTE UP0", -29, 27),
        byPrefix("singLEFT", "BF NOTE LEFT0", 12, -6),
        byPrefix("singRIGHT", "BF NOTE RIGHT0", -38, -7),
        byPrefix("singDOWN", "BF NOTE DOWN0", -10, -50),
        byPrefix("singUPmiss", "BF NOTE UP MISS", -29, 27),
        byPrefix("singLEFTmiss", "BF NOTE LEFT MISS", 12, 24),
        byPrefix("singRIGHTmiss", "BF NOTE RIGHT MISS", -30, 21),
        byPrefix("singDOWNmiss", "BF NOTE DOWN MISS", -11, -19),
    };
    if (hey) a.push_back(byPrefix("hey", "BF HEY", 7, 4));
    // firstDeath must not loop, since Boyfriend::update() waits for it to finish before it plays
    // deathLoop.
    if (death) {
        a.push_back(byPrefix("firstDeath", "BF dies", 37, 11));
        a.push_back(byPrefix("deathLoop", "BF Dead Loop", 37, 5, true));
        a.push_back(byPrefix("deathConfirm", "BF Dead confirm", 37, 69));
        a.push_back(byPrefix("scared", "BF idle shaking", -4, 0, true));
    }
    return a;
}

// who is the leading word of the sheet's frame names, so "vantor" gives "vantor Sing Note UP". The
// sing poses loop and never finish by themselves; the hold timer in Character::update() ends them.
std::vector<Anim> dadLikeAnims(const std::string& who, bool coolguy) {
    std::vector<Anim> a = {
        byPrefix("idle", who + " idle dance", 0, 0, true),
        byPrefix("singUP", who + " Sing Note UP", -6, 50, true),
        byPrefix("singRIGHT", who + " Sing Note RIGHT", 0, 27, true),
        byPrefix("singDOWN", who + " Sing Note DOWN", 0, -30, true),
        byPrefix("singLEFT", who + " Sing Note LEFT", -10, 10, true),
    };
    if (coolguy) a.push_back(noOffset(byPrefix("coolguy", "vantor coolguy", 0, 0, true, 12)));
    return a;
}

// Both dance halves are cut from one group by frame number. The names hairBlow and hairFall
// matter: Character::dance() stands aside for the "hair" prefix, and for "gf" update() moves on to
// danceRight once hairFall has finished, so hairFall must not loop.
std::vector<Anim> gfAnims() {
    return {
        byPrefix("cheer", "GF Cheer", 0, 0),
        byPrefix("singLEFT", "GF left note", 0, -19),
        byPrefix("singRIGHT", "GF Right Note", 0, -20),
        byPrefix("singUP", "GF Up Note", 0, 4),
        byPrefix("singDOWN", "GF Down Note", 0, -20),
        byIndices("sad", "gf sad", range(0, 12), -2, -2),
        byIndices("danceLeft", "GF Dancing Beat", danceLeftFrames(), 0, -9),
        byIndices("danceRight", "GF Dancing Beat", range(15, 29), 0, -9),
        byIndices("hairBlow", "GF Dancing Beat Hair blowing", range(0, 3), 45, -8, true),
        byIndices("hairFall", "GF Dancing Beat Hair Landing", range(0, 11), 0, -9),
        byPrefix("scared", "GF FEAR", -2, -17, true),
    };
}

// "gf-car" and "gf-pixel": one sheet group for a one-frame "singUP" and both
// dance halves.
std::vector<Anim> gfOneGroupAnims(const std::string& prefix, int upFrame) {
    // upFrame is the single frame shown for singUP: 0 for "gf-car" and 2 for "gf-pixel".
    return {
        noOffset(byIndices("singUP", prefix, {upFrame}, 0, 0)),
        byIndices("danceLeft", prefix, danceLeftFrames(), 0, 0),
        byIndices("danceRight", prefix, range(15, 29), 0, 0),
    };
}

// singLEFT and singRIGHT use "Mom Left Pose" and "Mom Pose Left", two groups told apart by word
// order alone, so keep these strings exact.
std::vector<Anim> momAnims() {
    return {
        byPrefix("idle", "Mom Idle", 0, 0),
        byPrefix("singUP", "Mom Up Pose", 14, 71),
        byPrefix("singDOWN", "MOM DOWN POSE", 20, -160),
        byPrefix("singLEFT", "Mom Left Pose", 250, -23),
        byPrefix("singRIGHT", "Mom Pose Left", 10, -60),
    };
}

// Only the singDOWN offset differs between the two monster sheets: (-30, -40) and (-40, -94).
std::vector<Anim> monsterAnims(double downX, double downY) {
    return {
        byPrefix("idle", "monster idle", 0, 0),
        byPrefix("singUP", "monster up note", -20, 50),
        byPrefix("singDOWN", "monster down", downX, downY),
        byPrefix("singLEFT", "Monster left note", -30, 0),
        byPrefix("singRIGHT", "Monster Right note", -51, 0),
    };
}

// The idle prefix is passed separately because it need not begin like the poses: "Senpai Idle"
// goes with "SENPAI UP NOTE".
std::vector<Anim> senpaiAnims(const std::string& idle, const std::string& pose) {
    return {
        byPrefix("idle", idle, 0, 0),
        byPrefix("singUP", pose + " UP NOTE", 5, 37),
        byPrefix("singLEFT", pose + " LEFT NOTE", 40, 0),
        byPrefix("singRIGHT", pose + " RIGHT NOTE", 0, 0),
        byPrefix("singDOWN", pose + " DOWN NOTE", 14, 0),
    };
}

CharacterRoster::Entry entry(std::string name, std::string atlas, std::optional<std::string> library,
                             std::vector<Anim> anims, std::vector<Step> steps, bool packer = false) {
    CharacterRoster::Entry e;
    e.name = std::move(name);
    e.atlas = std::move(atlas);
    e.library = std::move(library);
    e.packer = packer;
    e.anims = std::move(anims);
    e.steps = std::move(steps);
    return e;
}

std::vector<CharacterRoster::Entry> buildEntries() {
    const std::optional<std::string> shared = "shared";
    const std::optional<std::string> none;
    // FaceLeft sets flipX to true, and Character's constructor toggles it for the player. "bf"
    // therefore ends with flipX false as the player and true otherwise.
    const std::vector<Step> idleFacingLeft = {{K::Play, "idle"}, {K::FaceLeft, ""}};
    const std::vector<Step> idle = {{K::Play, "idle"}};
    // Playing the half this way leaves Character::danced at false. The constructor's dance() then
    // flips it to true and picks danceRight again, so flag and animation agree from the start.
    const std::vector<Step> danceRight = {{K::Play, "danceRight"}};
    const std::vector<Step> pixelAfterPlay = {
        {K::Play, "idle"}, {K::ScaleWidthBy6, ""}, {K::UpdateHitbox, ""}, {K::NoSmoothing, ""}};

    std::vector<CharacterRoster::Entry> t;
    t.push_back(entry("bf", "BOYFRIEND", shared, bfAnims(true, true), idleFacingLeft));
    t.push_back(entry("bf-car", "bfCar", none, bfAnims(false, false), idleFacingLeft));
    t.push_back(entry("bf-christmas", "christmas/bfChristmas", none, bfAnims(true, false), idleFacingLeft));
    // ShrinkHitbox has to stay after UpdateHitbox, which works the size out afresh and would undo
    // it: a width of 300 is left at 200.
    t.push_back(entry("bf-pixel", "weeb/bfPixel", none,
                      {
                          byPrefix("idle", "BF IDLE", 0, 0),
                          byPrefix("singUP", "BF UP NOTE", 0, 0),
                          byPrefix("singLEFT", "BF LEFT NOTE", 0, 0),
                          byPrefix("singRIGHT", "BF RIGHT NOTE", 0, 0),
                          byPrefix("singDOWN", "BF DOWN NOTE", 0, 0),
                          byPrefix("singUPmiss", "BF UP MISS", 0, 0),
                          byPrefix("singLEFTmiss", "BF LEFT MISS", 0, 0),
                          byPrefix("singRIGHTmiss", "BF RIGHT MISS", 0, 0),
                          byPrefix("singDOWNmiss", "BF DOWN MISS", 0, 0),
                      },
                      {{K::ScaleWidthBy6, ""},
                       {K::UpdateHitbox, ""},
                       {K::Play, "idle"},
                       {K::ShrinkHitbox, ""},
                       {K::NoSmoothing, ""},
                       {K::FaceLeft, ""}}));
    // firstDeath is started twice: by PlayDirect before any offset is stored, then by Play, which
    // goes through playAnim() and so looks its offset up. singUP is cut from the same frames but
    // has no offset entry.
    t.push_back(entry("bf-pixel-dead", "weeb/bfPixelsDEAD", none,
                      {
                          noOffset(byPrefix("singUP", "BF Dies pixel", 0, 0)),
                          byPrefix("firstDeath", "BF Dies pixel", 0, 0),
                          byPrefix("deathLoop", "Retry Loop", -37, 0, true),
                          byPrefix("deathConfirm", "RETRY CONFIRM", -37, 0),
                      },
                      {{K::PlayDirect, "firstDeath"},
                       {K::Play, "firstDeath"},
                       {K::ScaleWidthBy6, ""},
                       {K::UpdateHitbox, ""},
                       {K::NoSmoothing, ""},
                       {K::FaceLeft, ""}}));
    t.push_back(entry("dad", "DADDY_DEAREST", shared, dadLikeAnims("Dad", false), idle));
    t.push_back(entry("vantordead", "vantordead_assets", shared, dadLikeAnims("vantor", true), idle));
    t.push_back(entry("vantorghosty", "vantorghosty_assets", shared, dadLikeAnims("vantor", true), idle));
    t.push_back(entry("gf", "GF_assets", none, gfAnims(), danceRight));
    t.push_back(entry("gf-car", "gfCar", none, gfOneGroupAnims("GF Dancing Beat Hair blowing CAR", 0), danceRight));
    t.push_back(entry("gf-christmas", "christmas/gfChristmas", none, gfAnims(), danceRight));
    // Scales by PlayState::daPixelZoom, while the other enlarged entries use a fixed 6, so
    // changing that value resizes only this character here.
    t.push_back(entry("gf-pixel", "weeb/gfPixel", none, gfOneGroupAnims("GF IDLE", 2),
                      {{K::Play, "danceRight"}, {K::ScaleByPixelZoom, ""}, {K::UpdateHitbox, ""},
                       {K::NoSmoothing, ""}}));
    t.push_back(entry("mom", "Mom_Assets", none, momAnims(), idle));
    t.push_back(entry("mom-car", "momCar", none, momAnims(), idle));
    t.push_back(entry("monster", "Monster_Assets", none, monsterAnims(-30, -40), idle));
    t.push_back(entry("monster-christmas", "christmas/monsterChristmas", none, monsterAnims(-40, -94), idle));
    // The "-alt" poses are animations of their own with their own offsets. Their names still start
    // with "sing", so Character flags them as sing poses and its hold timer covers them.
    t.push_back(entry("parents-christmas", "christmas/mom_dad_christmas_assets", none,
                      {
                          byPrefix("idle", "Parent Christmas Idle", 0, 0),
                          byPrefix("singUP", "Parent Up Note Dad", -47, 24),
                          byPrefix("singDOWN", "Parent Down Note Dad", -31, -29),
                          byPrefix("singLEFT", "Parent Left Note Dad", -30, 16),
                          byPrefix("singRIGHT", "Parent Right Note Dad", -1, -23),
                          byPrefix("singUP-alt", "Parent Up Note Mom", -47, 24),
                          byPrefix("singDOWN-alt", "Parent Down Note Mom", -30, -27),
                          byPrefix("singLEFT-alt", "Parent Left Note Mom", -30, 15),
                          byPrefix("singRIGHT-alt", "Parent Right Note Mom", -1, -24),
                      },
                      idle));
    // As the opponent, singLEFT is cut from "Pico Note Right0". As the player it is cut from "Pico
    // NOTE LEFT0", but Character's constructor then trades the frame lists of singLEFT and
    // singRIGHT, so it again shows the "Pico Note Right0" frames, while the offset (65, 9) stays
    // with the name. Change these variants and that swap together.
    t.push_back(entry("pico", "Pico_ZVG_assetss", none,
                      {
                          byPrefix("idle", "Pico Idle Dance", 0, 0, true),
                          byPrefix("singUP", "pico Up note0", -29, 27),
                          byPrefix("singDOWN", "Pico Down Note0", 200, -70),
                          playerVariant(byPrefix("singLEFT", "Pico Note Right0", 65, 9), "Pico NOTE LEFT0"),
                          playerVariant(byPrefix("singRIGHT", "Pico NOTE LEFT0", -68, -7), "Pico Note Right0"),
                          playerVariant(byPrefix("singRIGHTmiss", "Pico NOTE LEFT miss", -60, 41),
                                        "Pico Note Right Miss"),
                          playerVariant(byPrefix("singLEFTmiss", "Pico Note Right Miss", 62, 64),
                                        "Pico NOTE LEFT miss"),
                          byPrefix("singUPmiss", "pico Up note miss", -19, 67, true),
                          byPrefix("singDOWNmiss", "Pico Down Note MISS", 210, -28, true),
                      },
                      idleFacingLeft));
    t.push_back(entry("senpai", "weeb/senpai", none, senpaiAnims("Senpai Idle", "SENPAI"), pixelAfterPlay));
    t.push_back(entry("senpai-angry", "weeb/senpai", none, senpaiAnims("Angry Senpai Idle", "Angry Senpai"),
                      pixelAfterPlay));
    // The one entry with packer set, so its atlas is loaded through getPackerAtlas().
    t.push_back(entry("spirit", "weeb/spirit", none,
                      {
                          byPrefix("idle", "idle spirit_", -220, -280),
                          byPrefix("singUP", "up_", -220, -240),
                          byPrefix("singRIGHT", "right_", -220, -280),
                          byPrefix("singLEFT", "left_", -200, -280),
                          byPrefix("singDOWN", "spirit down_", 170, 110),
                      },
                      {{K::ScaleWidthBy6, ""}, {K::UpdateHitbox, ""}, {K::Play, "idle"}, {K::NoSmoothing, ""}},
                      /*packer=*/true));
    // Has no "idle"; Character::dance() alternates the two halves instead. At 12 frames per second
    // the three frames of danceLeft last 0.25 s and the four of danceRight about 0.33 s.
    t.push_back(entry("spooky", "spooky_kids_assets", none,
                      {
                          byPrefix("singUP", "spooky UP NOTE", -20, 26),
                          byPrefix("singDOWN", "spooky DOWN note", -50, -130),
                          byPrefix("singLEFT", "note sing left", 130, -10),
                          byPrefix("singRIGHT", "spooky sing right", -130, -14),
                          byIndices("danceLeft", "spooky dance idle", {0, 2, 6}, 0, 0, false, 12),
                          byIndices("danceRight", "spooky dance idle", {8, 10, 12, 14}, 0, 0, false, 12),
                      },
                      danceRight));
    return t;
}

// Drops the fraction: a width of 10.3 times 6 is 61.8 and gives 61.
int widthTimes(const Character& c, double factor) { return static_cast<int>(c.get_width() * factor); }

void runStep(Character& c, const Step& step) {
    switch (step.kind) {
        case K::Play:
            c.playAnim(step.anim);
            break;
        case K::PlayDirect:
            c.animation->play(std::string_view(step.anim));
            break;
        case K::ScaleWidthBy6:
            c.setGraphicSize(widthTimes(c, 6));
            break;
        case K::ScaleByPixelZoom:
            c.setGraphicSize(widthTimes(c, PlayState::daPixelZoom));
            break;
        case K::UpdateHitbox:
            c.updateHitbox();
            break;
        case K::ShrinkHitbox:
            c.set_width(c.get_width() - 100);
            c.set_height(c.get_height() - 100);
            break;
        case K::NoSmoothing:
            c.antialiasing = false;
            break;
        case K::FaceLeft:
            c.set_flipX(true);
            break;
    }
}

}  // namespace

// The table is built on the first call and not changed afterwards, so pointers handed out by
// find() stay valid while the program runs.
const std::vector<CharacterRoster::Entry>& CharacterRoster::entries() {
    static const std::vector<Entry> table = buildEntries();
    return table;
}

const CharacterRoster::Entry* CharacterRoster::find(std::string_view name) {
    // Whole names are compared, so "gf-car" does not match "gf".
    for (const Entry& e : entries())
        if (e.name == name) return &e;
    return nullptr;
}

bool CharacterRoster::apply(Character& c) {
    const Entry* e = find(c.curCharacter);
    if (!e) return false;
    c.set_frames(e->packer ? Paths::getPackerAtlas(e->atlas, e->library)
                           : Paths::getSparrowAtlas(e->atlas, e->library));
    for (const Anim& a : e->anims) {
        // The player prefix needs both a player character and an entry that has one; "pico" is the
        // case in the table.
        const std::string& prefix = c.isPlayer && a.playerPrefix ? *a.playerPrefix : a.prefix;
        if (a.indices.empty())
            c.animation->addByPrefix(a.name, prefix, a.frameRate, a.looped);
        else
            c.animation->addByIndices(a.name, prefix, a.indices, "", a.frameRate, a.looped);
    }
    // Steps that run before the offsets exist come first in the list.
    std::size_t step = 0;
    // Takes only the unbroken run of PlayDirect steps at the front; step keeps its place for the
    // last loop. "bf-pixel-dead" runs one step here and five there. A PlayDirect further down the
    // list would run after the offsets are stored.
    for (; step < e->steps.size() && e->steps[step].kind == K::PlayDirect; ++step) runStep(c, e->steps[step]);
    for (const Anim& a : e->anims)
        if (a.offset) c.addOffset(a.name, a.offset->first, a.offset->second);
    for (; step < e->steps.size(); ++step) runStep(c, e->steps[step]);
    return true;
}

}  // namespace game
