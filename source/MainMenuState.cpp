/*
 * Shows the main menu and opens the screen the player picks. create stacks the backgrounds, one
 * sprite per option and the version line, then changeItem sets the highlight and the camera's
 * target. update reads the controls: up and down go through changeItem, while accepting an entry
 * locks the input, plays the exit effects and lets the end of a flicker call openSelected. The
 * index curSelected ties these together, as it addresses optionShit and is matched against each
 * sprite's ID.
 */
#include "source/MainMenuState.h"

#include "engine/core/FlxG.h"
#include "engine/debug/Trace.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/math/FlxPoint.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/tweens/FlxEase.h"
#include "engine/tweens/FlxTween.h"
#include "engine/util/FlxAxes.h"
#include "engine/util/FlxFlicker.h"
#include "engine/util/FlxSave.h"
#include "source/Controls.h"
#include "source/DiscordClient.h"
#include "source/FreeplayState.h"
#include "source/KeyboardScheme.h"
#include "source/Main.h"
#include "source/OptionsMenu.h"
#include "source/Paths.h"
#include "source/StoryMenuState.h"
#include "source/TitleState.h"
#include "source/TorvEngineData.h"
#include "source/UrlOpener.h"

namespace game {

namespace {

// False unless the save holds a real boolean true: a missing save, missing data or a value of
// another type all count as off.
bool dfjkSetting() {
    flx::Dynamic* data = flx::FlxG::save ? flx::FlxG::save->data : nullptr;
    if (!data) return false;
    const flx::Dynamic& v = data->get("dfjk");
    return v.isBool() && v.asBool();
}

// Scales the image to 110 percent, so a 1280 wide one becomes 1408, which leaves a margin for
// scrolling. A scrollY of 0.15 moves it 15 pixels for every 100 the camera travels vertically;
// sideways it stays fixed.
flx::Ref<flx::FlxSprite> background(const char* image, double scrollY) {
    auto bg = flx::make<flx::FlxSprite>(-80);
    bg->loadGraphic(Paths::image(image));
    bg->scrollFactor->set(0, scrollY);
    bg->setGraphicSize(static_cast<int>(bg->width * 1.1));
    // Must follow the resize and precede the centring, which works from the hitbox size.
    bg->updateHitbox();
    bg->screenCenter();
    bg->antialiasing = true;
    return bg;
}

}  // namespace

std::string MainMenuState::versionText(bool watermarks) {
    return watermarks ? gameVer + " ZVG - " + torvEngineVer + " Torv Engine" : gameVer;
}

void MainMenuState::create() {
    DiscordClient::changePresence("In the Menus");

    // Starts the track only when nothing is playing, so music carried over from another screen is
    // not restarted.
    if (flx::FlxG::sound && (!flx::FlxG::sound->music || !flx::FlxG::sound->music->get_playing()))
        flx::FlxG::sound->playMusic(Paths::music("freakyMenu"));

    persistentUpdate = persistentDraw = true;

    // The order of the add calls is the drawing order: this background lies lowest, then the
    // magenta one, the items and the version text.
    add(background("menuBG", 0.15));

    camFollow = flx::make<flx::FlxObject>(0, 0, 1, 1);
    add(camFollow);

    magenta = background("menuDesat", 0.18);
    // Stays hidden until an accepted choice makes it flicker over the normal background.
    magenta->visible = false;
    magenta->set_color(0xFFFD719B);
    add(magenta);

    menuItems = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();
    add(menuItems);

    auto frames = Paths::getSparrowAtlas("ZVG_main_menu_assets");
    for (std::size_t i = 0; i < optionShit.size(); ++i) {
        // Rows are 160 pixels apart: indices 0, 1 and 2 land at y 60, 220 and 380.
        auto item = flx::make<flx::FlxSprite>(0, 60 + 160 * static_cast<double>(i));
        item->set_frames(frames);
        item->animation->addByPrefix("idle", optionShit[i] + " basic", 24);
        item->animation->addByPrefix("selected", optionShit[i] + " white", 24);
        item->animation->play("idle");
        // Links the sprite to its entry in optionShit; changeItem and update recognise the
        // selected item by it.
        item->ID = static_cast<int>(i);
        item->screenCenter(flx::FlxAxes::X);
        menuItems->add(item);
        item->scrollFactor->set(0, 0);
        item->antialiasing = true;
    }

    if (flx::FlxG::camera)
        flx::FlxG::camera->follow(camFollow.get(), flx::FlxCameraFollowStyle::LOCKON, 0.6 * 60 / TorvEngineData::fpsCap().value_or(120));

    versionShit = flx::make<flx::FlxText>(5, flx::FlxG::height - 18, 0, versionText(Main::watermarks), 12);
    versionShit->scrollFactor->set(0, 0);
    versionShit->setFormat(std::string("VCR OSD Mono"), 16, 0xFFFFFFFF, std::string("left"),
                           flx::FlxTextBorderStyle::OUTLINE, 0xFF000000);
    add(versionShit);

    if (Controls* c = controls()) c->setKeyboardScheme(dfjkSetting() ? KeyboardScheme::Solo() : KeyboardScheme::Duo(true), true);

    // Comes after the items and camFollow are built, because it writes to both.
    changeItem();

    MusicBeatState::create();
}

// Steps past either end wrap round: with four entries, 3 + 1 gives 0 and 0 - 1 gives 3. A larger
// step also lands on the first or last entry, not on a remainder.
void MainMenuState::changeItem(int change) {
    curSelected += change;
    const int count = menuItems ? menuItems->length : 0;
    if (curSelected >= count)
        curSelected = 0;
    else if (curSelected < 0)
        curSelected = count - 1;
    for (int i = 0; i < count; ++i) {
        flx::FlxSprite* item = menuItems->member(i);
        if (!item) continue;
        // Every item is reset first, so the previous selection need not be remembered.
        item->animation->play("idle");
        if (item->ID == curSelected) {
            item->animation->play("selected");
            // Aims at the centre of the frame just chosen: an item at 400, 220 with a 480 by 120
            // frame gives 640, 280.
            camFollow->setPosition(item->x + item->frameWidth / 2.0, item->y + item->frameHeight / 2.0);
        }
        // The two animations can have frames of different sizes, and the centring in update relies
        // on the current width.
        item->updateHitbox();
    }
}

void MainMenuState::update(double elapsed) {
    flx::FlxSound* music = flx::FlxG::sound ? flx::FlxG::sound->music.get() : nullptr;
    // Fades the music in by 0.5 per second until it reaches 0.8, which takes 1.6 s from silence.
    if (music && music->get_volume() < 0.8) music->set_volume(music->get_volume() + 0.5 * flx::FlxG::elapsed);

    Controls* c = controls();
    if (!selectedSomethin && c) {
        if (c->UP_P()) {
            flx::FlxG::sound->play(Paths::sound("scrollMenu"));
            changeItem(-1);
        }
        if (c->DOWN_P()) {
            flx::FlxG::sound->play(Paths::sound("scrollMenu"));
            changeItem(1);
        }
        if (c->BACK()) flx::FlxG::switchState(flx::make<TitleState>());
        if (c->ACCEPT()) {
            // This choice leaves selectedSomethin false, so the menu stays usable after the link
            // opens.
            if (optionShit[static_cast<std::size_t>(curSelected)] == "donate") {
                UrlOpener::open(UrlOpener::kDonationUrl);
            } else {
                // Blocks further input, so curSelected still names the accepted entry when
                // openSelected runs about a second later.
                selectedSomethin = true;
                flx::FlxG::sound->play(Paths::sound("confirmMenu"));
                flx::FlxFlicker::flicker(magenta.get(), 1.1, 0.15, false);
                for (int i = 0; i < menuItems->length; ++i) {
                    flx::FlxSprite* item = menuItems->member(i);
                    if (!item) continue;
                    if (item->ID != curSelected) {
                        flx::TweenOptions options;
                        options.ease = flx::FlxEase::quadOut;
                        options.onComplete = [item](flx::FlxTween*) { item->kill(); };
                        // The fade takes 1.3 s but the chosen item's flicker ends after 1 s, so
                        // the next screen is requested before the fades finish.
                        flx::FlxTween::tween(item, {{"alpha", 0}}, 1.3, options);
                    } else {
                        flx::FlxFlicker::flicker(item, 1, 0.06, false, false,
                                                 [this](flx::FlxFlicker*) { openSelected(); });
                    }
                }
            }
        }
    }

    MusicBeatState::update(elapsed);

    // Repeated after the base update, since a change of animation alters an item's width; only x
    // is touched, so the rows keep their heights.
    for (int i = 0; i < menuItems->length; ++i)
        if (flx::FlxSprite* item = menuItems->member(i)) item->screenCenter(flx::FlxAxes::X);
}

// Runs from the flicker's completion callback. "donate" does not arrive here, as update handles it
// on the spot.
void MainMenuState::openSelected() {
    const std::string& name = optionShit[static_cast<std::size_t>(curSelected)];
    if (name == "story mode") {
        flx::FlxG::switchState(flx::make<StoryMenuState>());
        flx::trace("Story Menu Selected", __FILE__, __LINE__);
    } else if (name == "freeplay") {
        flx::FlxG::switchState(flx::make<FreeplayState>());
        flx::trace("Freeplay Menu Selected", __FILE__, __LINE__);
    } else if (name == "options") {
        flx::FlxG::switchState(flx::make<OptionsMenu>());
    }
}

}  // namespace game
