// Every stage's props, placed as the play screen places them (position,
// scroll factor, resize), must fill the game camera's whole view at the
// stage's zoom with the camera on either side: on the opponent and on the
// player, the two targets the sections take it to. A gap shows the clear
// colour behind the stage.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/tools/ContentTestSupport.h"

namespace {

using namespace contenttest;

struct Prop {
    const char* image;  // under assets/shared/images, no extension
    bool atlas;         // a Sparrow atlas: its first frame is shown
    double x, y, scrollX, scrollY;
    double size;        // the resize factor (the hitbox follows, so the corner stays)
    bool scaled = false;  // scaled instead: grows about its centre
};

// Where a character stands, for the camera target: the hitbox's middle.
struct Stand {
    const char* atlas;
    bool packer;
    const char* who;
    double x, y, scale;
};

struct StageView {
    const char* stage;
    double zoom;
    std::vector<Prop> props;
    Stand dad, bf;
};

const std::vector<StageView>& stages() {
    const Stand bf{"BOYFRIEND", false, "bf", 770, 450, 1};
    const Stand pixelBf{"weeb/bfPixel", false, "bf-pixel", 970, 670, 6};
    static const std::vector<StageView> s = {
        {"stage", 0.9,
         {{"stageback", false, -600, -200, 0.9, 0.9, 1},
          {"stagefront", false, -650, 600, 0.9, 0.9, 1.1},
          {"stagecurtains", false, -500, -300, 1.3, 1.3, 0.9}},
         {"DADDY_DEAREST", false, "dad", 100, 100, 1}, bf},
        {"vanstage", 0.9, {{"stage1", false, -600, -200, 0.9, 0.9, 1}},
         {"vantordead_assets", false, "vantordead", 100, 450, 1}, bf},
        {"mall", 0.8,
         {{"christmas/bgWalls", false, -1000, -500, 0.2, 0.2, 0.8},
          {"christmas/upperBop", true, -240, -90, 0.33, 0.33, 0.85},
          {"christmas/bgEscalator", false, -1100, -600, 0.3, 0.3, 0.9},
          {"christmas/christmasTree", false, 370, -250, 0.4, 0.4, 1},
          {"christmas/bottomBop", true, -300, 140, 0.9, 0.9, 1},
          {"christmas/fgSnow", false, -600, 700, 1, 1, 1},
          {"christmas/santa", true, -840, 150, 1, 1, 1}},
         {"christmas/mom_dad_christmas_assets", false, "parents-christmas", -400, 100, 1},
         {"christmas/bfChristmas", false, "bf-christmas", 970, 450, 1}},
        {"mallEvil", 1.05,
         {{"christmas/evilBG", false, -400, -500, 0.2, 0.2, 0.8},
          {"christmas/evilTree", false, 300, -300, 0.2, 0.2, 1},
          {"christmas/evilSnow", false, -200, 700, 1, 1, 1}},
         {"christmas/monsterChristmas", false, "monster-christmas", 100, 150, 1},
         {"christmas/bfChristmas", false, "bf-christmas", 1090, 450, 1}},
        {"spooky", 1.05, {{"halloween_bg", true, -200, -100, 1, 1, 1}},
         {"spooky_kids_assets", false, "spooky", 100, 300, 1}, bf},
        {"philly", 1.05,
         {{"philly/sky", false, -100, 0, 0.1, 0.1, 1},
          {"philly/city", false, -10, 0, 0.3, 0.3, 0.85},
          {"philly/behindTrain", false, -40, 50, 1, 1, 1},
          {"philly/street", false, -40, 50, 1, 1, 1}},
         {"Pico_ZVG_assetss", false, "pico", 100, 400, 1}, bf},
        {"limo", 0.9,
         {{"limo/limoSunset", false, -120, -50, 0.1, 0.1, 1},
          {"limo/bgLimo", true, -200, 480, 0.4, 0.4, 1},
          {"limo/limoDrive", true, -120, 550, 1, 1, 1}},
         {"momCar", false, "mom-car", 100, 100, 1}, {"bfCar", false, "bf-car", 1030, 230, 1}},
        // The school's layers are all resized to six times the sky's width.
        {"school", 1.05,
         {{"weeb/weebSky", false, 0, 0, 0.1, 0.1, 6},
          {"weeb/weebSchool", false, -200, 0, 0.6, 0.9, 6},
          {"weeb/weebStreet", false, -200, 0, 0.95, 0.95, 6}},
         {"weeb/senpai", false, "senpai", 250, 460, 6}, pixelBf},
        {"schoolEvil", 1.05, {{"weeb/animatedEvilSchool", true, 400, 200, 0.8, 0.9, 6, true}},
         {"weeb/spirit", true, "spirit", -50, 200, 6}, pixelBf},
    };
    return s;
}

// A prop's picture: the first frame of an atlas in its untrimmed box, or the
// whole image.
struct Picture {
    std::unique_ptr<Image> image;
    Frame frame;
    double boxW = 0, boxH = 0;
};

Picture pictureOf(const std::string& key, bool atlas) {
    Picture p;
    p.image = std::make_unique<Image>((dataRoot() / ("assets/shared/images/" + key + ".png")).string());
    if (atlas) {
        const auto frames = loadFrames("assets/shared/images/" + key + ".xml");
        if (!frames.empty()) p.frame = frames.front();
    } else if (p.image->ok()) {
        p.frame.w = p.image->width();
        p.frame.h = p.image->height();
    }
    p.boxW = p.frame.frameW ? p.frame.frameW : p.frame.w;
    p.boxH = p.frame.frameH ? p.frame.frameH : p.frame.h;
    return p;
}

void middleOf(const Stand& s, double* mx, double* my) {
    const auto frames = loadFrames(std::string("assets/shared/images/") + s.atlas + (s.packer ? ".txt" : ".xml"));
    ASSERT_FALSE(frames.empty()) << s.atlas;
    const Frame& f = frames.front();
    *mx = s.x + (f.frameW ? f.frameW : f.w) * s.scale / 2;
    *my = s.y + (f.frameH ? f.frameH : f.h) * s.scale / 2;
}

TEST(ContentStageCoverage, PropsFillTheViewWithTheCameraOnEitherSide) {
    constexpr int kStep = 8;  // screen pixels between samples
    for (const StageView& st : stages()) {
        SCOPED_TRACE(st.stage);
        std::vector<Picture> pictures;
        for (const Prop& p : st.props) {
            pictures.push_back(pictureOf(p.image, p.atlas));
            ASSERT_TRUE(pictures.back().image->ok() && pictures.back().frame.w > 0) << p.image << " does not load";
        }
        double dx, dy, bx, by;
        middleOf(st.dad, &dx, &dy);
        middleOf(st.bf, &bx, &by);
        if (HasFatalFailure()) return;
        // The section targets of the camera, as the frame update sets them.
        const std::string who = st.dad.who, stage = st.stage;
        double onDad[2] = {dx + 150, dy - 100}, onBf[2] = {bx - 100, by - 100};
        if (who == "senpai" || who == "senpai-angry") onDad[0] = dx - 100, onDad[1] = dy - 430;
        if (stage == "limo") onBf[0] = bx - 300;
        if (stage == "mall") onBf[1] = by - 200;
        if (stage == "school" || stage == "schoolEvil") onBf[0] = bx - 200, onBf[1] = by - 200;

        for (const double* target : {onDad, onBf}) {
            int gaps = 0, firstX = -1, firstY = -1;
            for (int sy = kStep / 2; sy < 720; sy += kStep)
                for (int sx = kStep / 2; sx < 1280; sx += kStep) {
                    bool covered = false;
                    for (size_t i = 0; i < st.props.size() && !covered; ++i) {
                        const Prop& p = st.props[i];
                        const Picture& pic = pictures[i];
                        // Undo the zoom about the screen's middle, then the
                        // scroll the factor applies, then the prop's place.
                        const double wx = (sx - 640) / st.zoom + 640 + (target[0] - 640) * p.scrollX;
                        const double wy = (sy - 360) / st.zoom + 360 + (target[1] - 360) * p.scrollY;
                        const double left = p.scaled ? p.x + pic.boxW / 2 * (1 - p.size) : p.x;
                        const double top = p.scaled ? p.y + pic.boxH / 2 * (1 - p.size) : p.y;
                        const double u = (wx - left) / p.size + pic.frame.frameX;
                        const double v = (wy - top) / p.size + pic.frame.frameY;
                        if (u < 0 || v < 0 || u >= pic.frame.w || v >= pic.frame.h) continue;
                        covered = pic.image->alpha(pic.frame.x + static_cast<int>(u),
                                                   pic.frame.y + static_cast<int>(v)) >= 250;
                    }
                    if (!covered && gaps++ == 0) firstX = sx, firstY = sy;
                }
            EXPECT_EQ(gaps, 0) << "camera on (" << target[0] << ", " << target[1] << "): " << gaps
                               << " of " << (1280 / kStep) * (720 / kStep) << " samples uncovered, the first at screen ("
                               << firstX << ", " << firstY << ")";
        }
    }
}

}  // namespace
