#include "source/PlayStateStage.h"

#include <array>

#include "engine/core/FlxG.h"
#include "source/CoolUtil.h"
#include "source/Paths.h"
#include "source/PlayState.h"

namespace game {

namespace {

struct StageRow {
    // Unused places stay empty; no song name is empty.
    std::array<std::string_view, 3> songs;
    StageInfo info;
};

const std::array<StageRow, 8>& stageRows() {
    static const std::array<StageRow, 8> rows{{
        {{"cocoa", "eggnog"}, {"mall", 0.8, "gf-christmas", {}, {200, 0}, {}, false}},
        {{"winter-horrorland"}, {"mallEvil", std::nullopt, "gf-christmas", {0, -80}, {320, 0}, {}, false}},
        {{"spookeez", "south", "monster"}, {"spooky", std::nullopt, "gf", {}, {}, {}, false}},
        {{"pico", "philly", "blammed"}, {"philly", std::nullopt, "gf", {}, {}, {}, false}},
        {{"milf", "satin-panties", "high"}, {"limo", 0.9, "gf-car", {}, {260, -220}, {}, false}},
        {{"senpai", "roses"}, {"school", std::nullopt, "gf-pixel", {}, {200, 220}, {180, 300}, false}},
        {{"thorns"}, {"schoolEvil", std::nullopt, "gf-pixel", {}, {200, 220}, {180, 300}, true}},
        {{"zuvirod"}, {"vanstage", 0.9, "gf", {0, 350}, {}, {}, false}},
    }};
    return rows;
}

// A still, smoothed backdrop image at its world position.
flx::Ref<flx::FlxSprite> backdrop(const std::string& image, double x, double y, double scroll) {
    auto sprite = flx::make<flx::FlxSprite>(x, y);
    sprite->loadGraphic(Paths::image(image));
    sprite->antialiasing = true;
    sprite->scrollFactor->set(scroll, scroll);
    sprite->active = false;
    return sprite;
}

void resize(flx::FlxSprite& sprite, double factor) {
    sprite.setGraphicSize(static_cast<int>(sprite.width * factor));
    sprite.updateHitbox();
}

}  // namespace

StageInfo stageForSong(std::string_view song) {
    const std::string lower = CoolUtil::toLowerCase(song);
    for (const StageRow& row : stageRows())
        for (std::string_view name : row.songs)
            if (!name.empty() && name == lower) return row.info;
    return {"stage", 0.9, "gf", {}, {}, {}, false};
}

void PlayState::buildStage(const StageInfo& stage) {
    curStage = stage.curStage;
    if (stage.defaultCamZoom) defaultCamZoom = *stage.defaultCamZoom;

    if (curStage == "stage") {
        add(backdrop("stageback", -600, -200, 0.9));
        flx::Ref<flx::FlxSprite> front = backdrop("stagefront", -650, 600, 0.9);
        resize(*front, 1.1);
        add(front);
        flx::Ref<flx::FlxSprite> curtains = backdrop("stagecurtains", -500, -300, 1.3);
        resize(*curtains, 0.9);
        add(curtains);
    } else if (curStage == "vanstage") {
        add(backdrop("stage1", -600, -200, 0.9));
        // Made now so it stays, invisible, behind the girlfriend; the step
        // events later bring a character of this name forward as opponent.
        auto ghost = flx::make<Character>(400, 130, "vantorghosty");
        ghost->set_alpha(0);
        add(ghost);
        dad = ghost;
    }
    // The other stages' props come with their own work; the stage name, zoom,
    // girlfriend variant and shifts already hold for them.
}

void PlayState::applyStageShifts(const StageInfo& stage) {
    // The "schoolEvil" trail behind the opponent needs an after-image effect
    // the engine does not have yet; the shifts below hold without it.
    dad->x += stage.dad.x;
    dad->y += stage.dad.y;
    boyfriend->x += stage.boyfriend.x;
    boyfriend->y += stage.boyfriend.y;
    gf->x += stage.gf.x;
    gf->y += stage.gf.y;
}

}  // namespace game
