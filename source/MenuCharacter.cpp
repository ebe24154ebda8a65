/*
 * Shows one character at a time from a shared atlas. The constructor registers the animations and
 * fixes the base width; setCharacter then hides the slot, or plays the named animation and applies
 * that name's row of the settings table. The same string is the key in both tables, so a new
 * character needs an entry in each.
 */
#include "source/MenuCharacter.h"

#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/math/FlxPoint.h"
#include "source/Paths.h"

namespace game {

const std::map<std::string, CharacterSetting>& MenuCharacter::settings() {
    static const std::map<std::string, CharacterSetting> table = {
        {"bf", {0, -20, 1.0, true}},
        {"gf", {50, 80, 1.5, true}},
        {"dad", {-15, 130, 1.0, false}},
        {"vantor", {-15, 60, 1.0, false}},
        {"spooky", {20, 30, 1.0, false}},
        {"pico", {0, 0, 1.0, true}},
        {"mom", {-30, 140, 0.85, false}},
        {"parents-christmas", {100, 130, 1.8, false}},
        {"senpai", {-40, -45, 1.4, false}},
    };
    return table;
}

MenuCharacter::MenuCharacter(int x, int y, double scale, bool flipped_) : flx::FlxSprite(x, y), flipped(flipped_) {
    antialiasing = true;
    set_frames(Paths::getSparrowAtlas("campaign_menu_UI_characters"));
    struct Anim {
        const char* name;
        const char* prefix;
        bool looped;
    };
    // "bfConfirm" has no settings row on purpose of the lookup below: playing it keeps the offset,
    // size and facing the slot already has.
    static constexpr Anim kAnims[] = {
        {"bf", "BF idle dance white", true},
        {"bfConfirm", "BF HEY!!", false},
        {"gf", "GF Dancing Beat WHITE", true},
        {"dad", "Dad idle dance BLACK LINE", true},
        {"spooky", "spooky dance idle BLACK LINES", true},
        {"pico", "Pico Idle Dance", true},
        {"mom", "Mom Idle BLACK LINES", true},
        {"parents-christmas", "Parent Christmas Idle", true},
        {"senpai", "SENPAI idle Black Lines", true},
        {"vantor", "vantor idle", true},
    };
    for (const Anim& a : kAnims) animation->addByPrefix(a.name, a.prefix, 24, a.looped);
    setGraphicSize(static_cast<int>(width * scale));
    // Makes width the scaled size, which setCharacter uses as its base.
    updateHitbox();
}

void MenuCharacter::setCharacter(const std::string& character) {
    if (character.empty()) {
        set_visible(false);
        return;
    }
    set_visible(true);
    animation->play(std::string_view(character));
    auto it = settings().find(character);
    if (it == settings().end()) return;
    const CharacterSetting& setting = it->second;
    offset->set(setting.x, setting.y);
    // No updateHitbox follows, so width stays at its base: with a width of 200, "senpai" gives 280
    // on every call.
    setGraphicSize(static_cast<int>(width * setting.scale));
    // The two flags cancel out: "bf" (true) in a slot whose flipped is true is drawn unmirrored,
    // "dad" (false) there is mirrored.
    set_flipX(setting.flipped != flipped);
}

}  // namespace game
