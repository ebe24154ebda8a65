#pragma once
// The first screen. Every creation does the game's start-up work (mod
// folders, replays folder, controls, rich presence, save slot, defaults,
// high scores); one second later the screen is built and, on the first
// visit only, an intro of sprite-font lines plays beat by beat over black to
// the menu music. ENTER skips the intro or, on the title, confirms; two
// seconds after a confirm the version check picks the next screen: the
// add-on notice when it answers, the main menu when it fails.
//
// ENTER before the screen is built is ignored: a skip then would find no
// overlay to remove, and the overlay built afterwards would stay for good.
//
// The version check runs through HttpClient::current(); its answer arrives
// in update(), so the frame loop never waits for the network.
//
// A save that could not be read is set aside under its backup name when the
// defaults are first written (at once, here), and the visit that found it
// says so on a line at the bottom of the screen; later visits do not.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FlxGroup.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/Ref.h"
#include "source/MusicBeatState.h"

namespace game {

class HttpClient;

class TitleState : public MusicBeatState {
public:
    // Set at the end of the first startIntro; never cleared.
    static bool initialized;
    static constexpr double MENU_BPM = 102;
    static constexpr double MUSIC_VOLUME = 0.7;
    static constexpr double MUSIC_FADE_SECONDS = 4;
    static constexpr double INTRO_DELAY = 1;
    static constexpr double VERSION_CHECK_DELAY = 2;
    static constexpr double SKIP_FLASH_SECONDS = 4;
    static constexpr double CONFIRM_FLASH_SECONDS = 1;
    static constexpr std::uint32_t FLASH_COLOR = 0xFFFFFFFF;
    static constexpr int MEDAL_CONFIRM = 60960;
    static constexpr int MEDAL_FRIDAY = 61034;

    // The version file's address (a build setting).
    static std::string versionUrl();

    // Where the screen's camera flashes go; the default flashes the main
    // camera (not forced). Tests replace it.
    static void (*flashCamera)(std::uint32_t color, double seconds);

    TitleState();
    ~TitleState() override;

    flx::Ref<flx::FlxSprite> blackScreen;
    flx::Ref<flx::FlxGroup> credGroup;
    flx::Ref<flx::FlxGroup> textGroup;
    flx::Ref<flx::FlxSprite> ngSpr;
    std::vector<std::string> curWacky;
    flx::Ref<flx::FlxSprite> logoBl;
    flx::Ref<flx::FlxSprite> gfDance;
    bool danceLeft = false;
    flx::Ref<flx::FlxSprite> titleText;
    bool transitioning = false;
    bool skippedIntro = false;
    // The line that says the save could not be read; only on the visit
    // that found it so.
    flx::Ref<flx::FlxText> saveNotice;

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;
    void destroy() override;

    void startIntro();
    void skipIntro();
    void createCoolText(const std::vector<std::string>& textArray);
    void addMoreText(const std::string& text);
    void deleteCoolText();
    // The intro file's lines, each cut at "--"; every line counts.
    std::vector<std::vector<std::string>> getIntroTextShit();
    // The same cut of a text.
    static std::vector<std::vector<std::string>> splitIntroText(const std::string& text);

    bool introBuilt() const { return _introBuilt; }

protected:
    // The menu music's play position in milliseconds (the song clock).
    virtual double menuMusicTime() const;

private:
    void checkVersion();
    void addTextEntry(const std::string& text, int index);
    // Takes the save slot's damage notice and words the title's line.
    void noticeDamagedSave();

    flx::Ref<flx::FlxTimer> _introTimer;
    flx::Ref<flx::FlxTimer> _versionTimer;
    bool _introBuilt = false;
    std::string _saveMessage;
};

}  // namespace game
