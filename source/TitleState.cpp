/*
 * Starts the game's services, plays the credits intro in time with the menu music, then waits for
 * a confirm press. create binds the save and starts a timer; startIntro builds the sprites when it
 * fires. From then on beatHit drives the credits and the dancing, and skipIntro uncovers the title
 * screen. A later press in update starts a second timer, and checkVersion picks the next screen
 * from the server's answer. The static `initialized` makes later titles of the same run go
 * straight past the intro.
 */
#include "source/TitleState.h"

#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/addons/transition/FlxTransitionableState.h"
#include "engine/addons/transition/TransitionData.h"
#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/debug/Trace.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/input/gamepad/FlxGamepad.h"
#include "engine/input/gamepad/FlxGamepadInputID.h"
#include "engine/input/gamepad/FlxGamepadManager.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRandom.h"
#include "engine/math/FlxRect.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxAxes.h"
#include "engine/util/FlxException.h"
#include "engine/util/FlxSave.h"
#include "engine/util/SharedObject.h"
#include "platform/Assets.h"
#include "source/Alphabet.h"
#include "source/Conductor.h"
#include "source/DiscordClient.h"
#include "source/HttpClient.h"
#include "source/Highscore.h"
#include "source/Main.h"
#include "source/MainMenuState.h"
#include "source/MenuNotice.h"
#include "source/ModOverlay.h"
#include "source/NGio.h"
#include "source/Paths.h"
#include "source/PlayerSettings.h"
#include "source/TorvEngineData.h"
#include "source/VantorState.h"
#if __has_include("source/StoryMenuState.h")
#include "source/StoryMenuState.h"
#define TORV_HAS_STORY_MENU 1
#endif

#ifndef TORV_VERSION_URL
#error "TORV_VERSION_URL comes from the build configuration"
#endif

namespace game {

namespace {

// The game's own save slot: name, then path.
constexpr const char* kSlotName = "grooble";
constexpr const char* kSlotPath = "quillfox77";

void flashMainCamera(std::uint32_t color, double seconds) {
    if (flx::FlxG::camera) flx::FlxG::camera->flash(color, seconds);
}

// directionY is the vertical direction of the wipe; startIntro passes -1 for the way in and 1 for
// the way out. At 1280 by 720 the region is 1792 by 1008, starting 200 pixels outside the top left
// corner.
flx::Ref<flx::TransitionData> blackFade(double seconds, double directionY) {
    flx::FlxPoint* direction = flx::FlxPoint::get(0, directionY);
    // 1.4 times the game size, exact for whole sizes (720 * 1.4 is not 1008
    // in doubles, and the wipe's height truncates twice the region height).
    flx::FlxRect* region =
        flx::FlxRect::get(-200, -200, flx::FlxG::width * 14 / 10.0, flx::FlxG::height * 14 / 10.0);
    flx::TileData tiles;  // no asset: the built-in diamond tile
    tiles.width = 32;
    tiles.height = 32;
    auto data = flx::make<flx::TransitionData>(std::string("fade"), 0xFF000000u, seconds, direction, tiles, region);
    // Point and rectangle come from the engine's pools and go back once the data is built; neither
    // may be used after its put.
    direction->put();
    region->put();
    return data;
}

// Without a keyboard object this is false, so callers need no check of their own.
bool justPressed(int key) {
    flx::FlxKeyboard* keys = flx::FlxG::keys;
    return keys && keys->checkStatus(key, flx::FlxInputState::JUST_PRESSED);
}

// Acts only when the save has a "weekUnlocked" entry, whose content is not read here; the list
// corrected is the static one. Fewer than four entries get an open week put in front: {false,
// true, true} becomes {true, false, true, true}. With four or more only the first is forced open.
void weekFixUp() {
#ifdef TORV_HAS_STORY_MENU
    flx::Dynamic* data = flx::FlxG::save ? flx::FlxG::save->data : nullptr;
    if (!data || data->get("weekUnlocked").isNull()) return;
    auto& weeks = StoryMenuState::weekUnlocked;
    if (weeks.size() < 4) weeks.insert(weeks.begin(), true);
    if (!weeks.empty() && !weeks.front()) weeks.front() = true;
#endif
}

}  // namespace

// Set at the end of the first startIntro and never cleared here. It decides whether the music and
// default transitions are set up and whether the credits play.
bool TitleState::initialized = false;
// A replaceable hook: flashes go through this pointer, and a null one turns them off.
void (*TitleState::flashCamera)(std::uint32_t color, double seconds) = &flashMainCamera;

std::string TitleState::versionUrl() { return TORV_VERSION_URL; }

TitleState::TitleState() = default;

TitleState::~TitleState() {
    // The timers hold callbacks into this screen.
    if (_introTimer) _introTimer->cancel();
    if (_versionTimer) _versionTimer->cancel();
}

// Clearing the references after cancelling leaves the destructor nothing to do; the destructor
// covers a screen dropped without destroy.
void TitleState::destroy() {
    if (_introTimer) _introTimer->cancel();
    if (_versionTimer) _versionTimer->cancel();
    _introTimer = nullptr;
    _versionTimer = nullptr;
    MusicBeatState::destroy();
}

void TitleState::create() {
    // Set up ahead of the asset lookups further down.
    ModOverlay::init("mods", {"introMod"});

    std::error_code ec;
    // A folder that does not exist is not an error to exists, so ec stays clear and the folder is
    // created. A real failure is traced and the title goes on without it.
    if (!std::filesystem::exists("assets/replays", ec)) std::filesystem::create_directories("assets/replays", ec);
    if (ec) FLX_TRACE("could not create assets/replays: " + ec.message());

    platform::AssetLibrary* library = platform::Assets::getLibrary("default");
    const std::size_t loaded = library ? library->manifest().assets.size() : 0;
    FLX_TRACE("Loaded " + std::to_string(loaded) + " assets (DEFAULT)");

    PlayerSettings::init();

    // Starts one presence thread for the run and registers its shutdown at
    // exit once; later creations find it running.
    DiscordClient::initialize();

    std::vector<std::vector<std::string>> lines = getIntroTextShit();
    // The pick points into the local list, so it is copied out for beats 9 and 11.
    if (std::vector<std::string>* pick = flx::FlxG::random->getObject(lines)) curWacky = *pick;

    MusicBeatState::create();

    // The game's slot holds the volume and mute the tray writes; the sound
    // front end read them from the engine's slot, which nothing writes, so
    // they are read again from here. Only at the first title of the run: a
    // later one must not undo a change the tray has not written yet.
    const bool firstBind = flx::FlxG::save->name != kSlotName || flx::FlxG::save->path != kSlotPath;
    // firstBind is worked out before this call, because afterwards name and path match the
    // constants and the test would always fail.
    flx::FlxG::save->bind(kSlotName, kSlotPath);
    if (firstBind && flx::FlxG::sound) flx::FlxG::sound->loadSavedPrefs();
    // These steps work on the slot bound above, so they must stay below the bind.
    // noticeDamagedSave comes last because it may flush, and that should write what initSave put
    // in the slot.
    TorvEngineData::initSave();
    Highscore::load();
    weekFixUp();
    noticeDamagedSave();

    _introTimer = flx::make<flx::FlxTimer>();
    // The callback uses this screen, which is why both destroy and the destructor cancel the
    // timer.
    _introTimer->start(INTRO_DELAY, [this](flx::FlxTimer*) { startIntro(); });
}

// Splits at line breaks, then each line at "--": "a--b\nc" gives {{"a", "b"}, {"c"}}. Empty pieces
// are kept, so empty text gives one line with one empty part, and a final line break adds such a
// line too. The result is therefore never empty.
std::vector<std::vector<std::string>> TitleState::splitIntroText(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::vector<std::string> parts;
        std::size_t from = 0;
        for (;;) {
            const std::size_t cut = line.find("--", from);
            if (cut == std::string::npos) {
                parts.push_back(line.substr(from));
                break;
            }
            parts.push_back(line.substr(from, cut - from));
            from = cut + 2;
        }
        lines.push_back(std::move(parts));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::vector<std::vector<std::string>> TitleState::getIntroTextShit() {
    // An unreadable file gives one empty pair: the title still builds, and
    // beats 9 and 11 show nothing.
    const std::string id = Paths::txt("introText");
    std::string text;
    try {
        text = platform::Assets::getText(id);
    } catch (const std::exception& e) {
        flx::fileWarning(id, std::string(e.what()) + "; the intro shows no random lines");
    }
    return splitIntroText(text);
}

// The timer calls this once the delay is over. Transitions and music are set up on the first title
// only; a later one leaves the current music playing.
void TitleState::startIntro() {
    if (!initialized) {
        flx::FlxTransitionableState::defaultTransIn = blackFade(1, -1);
        flx::FlxTransitionableState::defaultTransOut = blackFade(0.7, 1);
        // The defaults serve later screens; this screen already exists, so it is given them
        // directly.
        transIn = flx::FlxTransitionableState::defaultTransIn;
        transOut = flx::FlxTransitionableState::defaultTransOut;

        // The sound front end comes with the game object.
        if (flx::SoundFrontEnd* sound = flx::FlxG::sound) {
            // Starts silent so that the fade-in on the next line begins from 0.
            sound->playMusic(Paths::music("freakyMenu"), 0);
            if (sound->music) sound->music->fadeIn(MUSIC_FADE_SECONDS, 0, MUSIC_VOLUME);
        }
    }

    Conductor::changeBPM(MENU_BPM);
    persistentUpdate = true;

    auto bg = flx::make<flx::FlxSprite>();
    bg->makeGraphic(flx::FlxG::width, flx::FlxG::height, 0xFF000000);
    add(bg);

    logoBl = flx::make<flx::FlxSprite>(-150, -100);
    logoBl->setFrames(Paths::getSparrowAtlas("logoBumpin"));
    logoBl->antialiasing = true;
    logoBl->animation->addByPrefix("bump", "logo bumpin", 24);
    logoBl->animation->play("bump");
    logoBl->updateHitbox();

    gfDance = flx::make<flx::FlxSprite>(flx::FlxG::width * 0.4, flx::FlxG::height * 0.07);
    gfDance->setFrames(Paths::getSparrowAtlas("gfDanceTitle"));
    // The left move starts on frame 30 and goes on with 0 to 14; the right move takes 15 to 29.
    // Neither loops, as beatHit starts one of them on each beat.
    std::vector<int> left{30};
    for (int i = 0; i <= 14; ++i) left.push_back(i);
    std::vector<int> right;
    for (int i = 15; i <= 29; ++i) right.push_back(i);
    gfDance->animation->addByIndices("danceLeft", "gfDance", left, "", 24, false);
    gfDance->animation->addByIndices("danceRight", "gfDance", right, "", 24, false);
    gfDance->antialiasing = true;
    gfDance->set_x(gfDance->x - 300);
    // Added before the logo so that the logo is drawn in front.
    add(gfDance);
    add(logoBl);

    titleText = flx::make<flx::FlxSprite>(100, flx::FlxG::height * 0.8);
    titleText->setFrames(Paths::getSparrowAtlas("titleEnter"));
    titleText->animation->addByPrefix("idle", "Press Enter to Begin", 24);
    titleText->animation->addByPrefix("press", "ENTER PRESSED", 24);
    titleText->antialiasing = true;
    titleText->animation->play("idle");
    titleText->updateHitbox();
    add(titleText);

    credGroup = flx::make<flx::FlxGroup>();
    add(credGroup);
    // Not added to the screen: it only keeps track of the credit lines, which are drawn through
    // credGroup.
    textGroup = flx::make<flx::FlxGroup>();

    blackScreen = flx::make<flx::FlxSprite>();
    blackScreen->makeGraphic(flx::FlxG::width, flx::FlxG::height, 0xFF000000);
    // The black sheet hides the finished title picture during the credits. As a member of
    // credGroup it goes away when skipIntro removes the group.
    credGroup->add(blackScreen);

    ngSpr = flx::make<flx::FlxSprite>(0, flx::FlxG::height * 0.52);
    ngSpr->loadGraphic(Paths::image("nubloom_logo"));
    // Added after credGroup, so it shows above the black sheet, and skipIntro has to remove it
    // separately.
    add(ngSpr);
    ngSpr->visible = false;
    // Scales to 80 percent of the width, 500 to 400 for example. The hitbox is updated before
    // centring, which would otherwise use the unscaled width.
    ngSpr->setGraphicSize(static_cast<int>(ngSpr->width * 0.8));
    ngSpr->updateHitbox();
    ngSpr->screenCenter(flx::FlxAxes::X);
    ngSpr->antialiasing = true;

    if (flx::FlxG::mouse) flx::FlxG::mouse->set_visible(false);

    // Over the intro as well: the player should read it before pressing on.
    if (!_saveMessage.empty()) {
        saveNotice = MenuNotice::makeLine();
        MenuNotice::show(*saveNotice, _saveMessage);
        add(saveNotice);
    }

    // Set once the sprites exist: until then update ignores the confirm press and beatHit returns
    // before touching them.
    _introBuilt = true;
    // The first title lets the credits run and sets the flag for the next one; a later title
    // removes them at once.
    if (initialized)
        skipIntro();
    else
        initialized = true;
}

// Only stores the message, since this runs in create and the line is built later in startIntro. An
// unbound save or a slot that cannot be opened gives no message.
void TitleState::noticeDamagedSave() {
    flx::FlxSave* save = flx::FlxG::save;
    if (!save || !save->checkBinding()) return;
    flx::Ref<flx::SharedObject> slot;
    try {
        slot = flx::SharedObject::getLocal(save->name, save->path);
    } catch (const flx::FlxException&) {
        return;
    }
    if (!slot->takeDamageNotice()) return;
    // Writing the defaults now sets the unreadable file aside under its
    // backup name, so what the line says is already true.
    if (save->flush())
        _saveMessage = "Your save could not be read: it was kept as a backup and the default settings are used.";
    else
        _saveMessage = "Your save could not be read: the default settings are used until it can be replaced.";
}

// Rows are 60 pixels apart from y = 200, so index 3 stands at 380. The entry joins both groups:
// credGroup draws it, textGroup counts it for the next row and for deletion.
void TitleState::addTextEntry(const std::string& text, int index) {
    auto entry = flx::make<Alphabet>(0, 0, text, true, false);
    entry->screenCenter(flx::FlxAxes::X);
    entry->set_y(entry->y + 200 + index * 60);
    credGroup->add(entry);
    textGroup->add(entry);
}

// Numbers its rows from 0, so textGroup should be empty first; beatHit clears it on beats 4, 8 and
// 12 before the next block starts.
void TitleState::createCoolText(const std::vector<std::string>& textArray) {
    for (std::size_t i = 0; i < textArray.size(); ++i) addTextEntry(textArray[i], static_cast<int>(i));
}

// The number of lines already there is the next free row: after four lines the new one gets index
// 4, y = 440.
void TitleState::addMoreText(const std::string& text) { addTextEntry(text, textGroup->length); }

void TitleState::deleteCoolText() {
    // Removing with true takes the slot out of the list, so the length shrinks and the loop ends.
    // credGroup goes first: `first` is a plain pointer, and textGroup's reference keeps the entry
    // alive until the last step.
    while (textGroup->length > 0) {
        flx::FlxBasic* first = textGroup->members.front().get();
        credGroup->remove(first, true);
        textGroup->remove(first, true);
    }
}

// Reached by a press, by beat 16 and by a later title's startIntro; the guard makes every call
// after the first do nothing, so there is a single flash.
void TitleState::skipIntro() {
    if (skippedIntro) return;
    remove(ngSpr.get());
    if (flashCamera) flashCamera(FLASH_COLOR, SKIP_FLASH_SECONDS);
    remove(credGroup.get());
    skippedIntro = true;
}

double TitleState::menuMusicTime() const {
    return flx::FlxG::sound && flx::FlxG::sound->music ? flx::FlxG::sound->music->get_time() : 0;
}

void TitleState::update(double elapsed) {
    // A finished version check switches screens from here, on the frame
    // loop.
    if (auto client = HttpClient::current()) client->poll();

    // Set before the base update at the end, which then runs with this frame's music position.
    // Without music the old position stays.
    if (flx::FlxG::sound && flx::FlxG::sound->music) Conductor::songPosition = menuMusicTime();

    if (justPressed(flx::FlxKey::F)) flx::FlxG::set_fullscreen(!flx::FlxG::get_fullscreen());

    // ENTER or START on the pad used last (while it is still plugged in).
    // Nothing counts before the screen is built.
    const flx::FlxGamepad* pad = flx::FlxG::gamepads ? flx::FlxG::gamepads->lastActive.get() : nullptr;
    const bool pressed = _introBuilt && (justPressed(flx::FlxKey::ENTER) ||
                                         (pad && pad->connected && pad->justPressed.get_START()));

    // Tested before the skip below, so the press that ends the intro does not also confirm; that
    // takes a second press. `transitioning` then blocks further presses, so only one version check
    // is started.
    if (pressed && !transitioning && skippedIntro) {
        if (NGio::isLoggedIn) {
            NGio::unlockMedal(MEDAL_CONFIRM);
            std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            // tm_wday counts from Sunday as 0, so 5 is Friday, by the player's local time.
            if (local.tm_wday == 5 && NGio::isLoggedIn) NGio::unlockMedal(MEDAL_FRIDAY);
        }
        if (titleText && titleText->animation) titleText->animation->play("press");
        if (flashCamera) flashCamera(FLASH_COLOR, CONFIRM_FLASH_SECONDS);
        if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("confirmMenu"), 0.7);
        transitioning = true;
        _versionTimer = flx::make<flx::FlxTimer>();
        _versionTimer->start(VERSION_CHECK_DELAY, [this](flx::FlxTimer*) { checkVersion(); });
    }

    if (pressed && !skippedIntro) skipIntro();

    MusicBeatState::update(elapsed);
}

void TitleState::checkVersion() {
    std::shared_ptr<HttpClient> client = HttpClient::current();
    if (!client) return;
    // Any answer, whatever its text, opens the notice screen.
    client->get(
        versionUrl(), [](const std::string&) { flx::FlxG::switchState(flx::make<VantorState>()); },
        [](const std::string& error) {
            FLX_TRACE("error: " + error);
            flx::FlxG::switchState(flx::make<MainMenuState>());
        });
}

void TitleState::beatHit() {
    MusicBeatState::beatHit();
    if (!_introBuilt) return;

    logoBl->animation->play("bump");
    // The flag flips on each beat, so the two dance animations alternate.
    danceLeft = !danceLeft;
    gfDance->animation->play(danceLeft ? "danceRight" : "danceLeft");

    // Beats without a case, such as 2, 6 and 10, leave the credits as they are. The cases still
    // run after a skip, but what they add goes into groups that are no longer on screen.
    switch (curBeat) {
        case 1:
            createCoolText({"quillfox77", "driftLamp", "mellowtone", "grimwheel"});
            break;
        case 3:
            addMoreText("present");
            break;
        case 4:
            deleteCoolText();
            break;
        case 5:
            if (Main::watermarks)
                createCoolText({"Torv Engine", "by"});
            else
                createCoolText({"In Partnership", "with"});
            break;
        case 7:
            // Tests the same flag as beat 5, so this line completes the pair shown there. Only the
            // second branch shows the logo; beat 8 hides it either way.
            if (Main::watermarks) {
                addMoreText("TorvDeveloper");
            } else {
                addMoreText("Nubloom");
                ngSpr->visible = true;
            }
            break;
        case 8:
            deleteCoolText();
            ngSpr->visible = false;
            break;
        case 9:
            createCoolText({curWacky.empty() ? std::string() : curWacky[0]});
            break;
        case 11:
            // A line without "--" has one part only, so its second row is empty.
            addMoreText(curWacky.size() >= 2 ? curWacky[1] : std::string());
            break;
        case 12:
            deleteCoolText();
            break;
        case 13:
            // Beat 12 emptied the group, so beats 13 to 15 fill rows 0 to 2, at y = 200, 260 and
            // 320.
            addMoreText("Zandry");
            break;
        case 14:
            addMoreText("Veln");
            break;
        case 15:
            addMoreText("Grooble");
            break;
        case 16:
            // Ends the intro for a player who pressed nothing; after an earlier skip it has no
            // effect.
            skipIntro();
            break;
        default:
            break;
    }
}

}  // namespace game
