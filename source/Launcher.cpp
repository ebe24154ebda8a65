#include "source/Launcher.h"

#include <cstring>
#include <memory>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/debug/Trace.h"
#include "engine/system/FlxPreloader.h"
#include "engine/system/FlxSoundTray.h"
#include "engine/util/SharedObject.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/display/Event.h"
#include "platform/display/Preloader.h"
#include "platform/display/Stage.h"
#include "source/DiscordClient.h"
#include "source/IpcPresence.h"
#include "source/Main.h"
#include "source/ManifestResources.h"
#include "source/TlsHttpClient.h"

namespace game {

namespace {

const char* const kHelp =
    "Usage: torv [options]\n"
    "\n"
    "  --help                      show this text and exit\n"
    "  --version                   print the name and version and exit\n"
    "  --window-<attribute>=<value>\n"
    "                              override a window attribute, for example\n"
    "                              --window-width=1600 or --window-fullscreen=true\n"
    "                              (resizable, allowHighDPI, width, height, fullscreen,\n"
    "                              maximized, minimized, hidden, alwaysOnTop, borderless,\n"
    "                              x, y, title, frameRate, and the context attributes\n"
    "                              hardware, antialiasing, vsync, background, colorDepth,\n"
    "                              depth, stencil); --window-hardware=false draws in\n"
    "                              software (the blit mode: every camera composes its\n"
    "                              pixels on the CPU)\n";

platform::WindowAttributes windowAttributes() {
    platform::WindowAttributes a;
    a.resizable = true;
    a.allowHighDPI = false;
    a.width = 1280;
    a.height = 720;
    a.fullscreen = false;
    a.maximized = false;
    a.minimized = false;
    a.hidden = false;
    a.alwaysOnTop = false;
    a.borderless = false;
    a.title = Launcher::kName;
    a.context.hardware = true;
    a.context.antialiasing = 0;
    a.context.vsync = false;
    a.context.background = 0;
    a.context.colorDepth = 32;
    a.context.depth = true;
    a.context.stencil = true;
    return a;
}

// Applies the "--window-" options; anything else left over is refused.
void applyWindowOptions(int argc, const char* const* argv, platform::WindowAttributes& attrs) {
    std::vector<std::string> rest;
    try {
        rest = platform::Application::applyCommandLine(argc, argv, attrs);
    } catch (const std::runtime_error& e) {
        throw UsageError(e.what());
    }
    if (!rest.empty()) throw UsageError("unknown option \"" + rest.front() + "\" (see --help)");
}

}  // namespace

std::optional<std::string> Launcher::handleInfoOptions(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) return std::string(kHelp);
        if (std::strcmp(argv[i], "--version") == 0) return std::string(kName) + " " + kVersion + "\n";
    }
    // Refused options are reported before anything starts.
    platform::WindowAttributes scratch = windowAttributes();
    applyWindowOptions(argc, argv, scratch);
    return std::nullopt;
}

int Launcher::main(int argc, const char* const* argv) { return create(argc, argv); }

int Launcher::create(int argc, const char* const* argv) {
    platform::Application app;
    ManifestResources::init();

    app.setMetadata("build", "1");
    app.setMetadata("company", "quillfox77");
    app.setMetadata("file", "Torv Engine");
    app.setMetadata("name", kName);
    app.setMetadata("packageName", "com.quillfox77.torvengine");
    app.setMetadata("version", kVersion);

    platform::WindowAttributes attrs = windowAttributes();
    // No configuration record is ever passed; only the command line can
    // override attributes.
    if (!app.hasWindow()) applyWindowOptions(argc, argv, attrs);
    app.createWindow(attrs);

    // Rich presence talks to a chat client only in a build given an
    // application id; the title's first initialize starts it with this sink.
    if (DiscordClient::isApplicationId(DiscordClient::applicationId()))
        DiscordClient::setSink(std::make_shared<IpcPresence>());
    else
        FLX_TRACE("presence disabled: no application id");

    // The loading screen joins the stage and the libraries load here, in
    // one go: a library that cannot be loaded throws (the screen leaves the
    // stage first) and main reports it. The game starts once the screen has
    // unloaded, on the loop's first frame (its minimum display time is 0),
    // and its first frame follows.
    platform::Stage* stage = app.stage();
    platform::Preloader preloader(*stage, flx::make<flx::FlxPreloader>());
    preloader.onComplete = [stage] { start(stage); };
    for (const auto& library : ManifestResources::preloadLibraries) preloader.addLibrary(library);
    for (const std::string& name : ManifestResources::preloadLibraryNames) preloader.addLibraryName(name);
    preloader.load();

    // The program asks the network; the in-process tests keep the offline
    // client. Resetting it after the loop cancels and joins any request
    // still running before the program ends.
    HttpClient::setCurrent(std::make_shared<TlsHttpClient>());
    const int code = app.run();
    HttpClient::setCurrent(nullptr);
    // The tray saves the volume once it has slid out; a window closed while
    // it is still up would otherwise forget the last change.
    if (flx::FlxG::game && flx::FlxG::game->soundTray && flx::FlxG::game->soundTray->active)
        flx::FlxG::game->soundTray->savePrefs();
    // A normal exit keeps every field written during the run, flushed or not.
    flx::SharedObject::flushAll();
    return code;
}

void Launcher::start(platform::Stage* stage) {
    Main::main();
    platform::Event resize(platform::Event::RESIZE);
    stage->dispatchEvent(resize);
    if (stage->displayState() != platform::StageDisplayState::NORMAL) {
        platform::Event full(platform::Event::FULLSCREEN);
        stage->dispatchEvent(full);
    }
}

}  // namespace game
