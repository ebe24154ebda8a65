#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/FlxG.h"
#include "engine/debug/Trace.h"
#include "engine/graphics/FlxAssetLoadError.h"
#include "engine/graphics/FlxAtlasFrames.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/system/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"

namespace fuzz {

namespace {
void discard(void*, const flx::Dynamic&, const flx::TracePosition&) {}
}  // namespace

const std::string& scratchFolder() {
    // Never destroyed: the exit handler that removes it runs after the
    // destructors of statics made before it was registered.
    static const std::string* folder = [] {
        // In memory where the system has it: a target that writes (a save
        // flushed by a score read) would otherwise wait on the disk's sync,
        // past the time limit of a unit on a busy machine.
        char inMemory[] = "/dev/shm/torv-fuzz-XXXXXX";
        char onDisk[] = "/tmp/torv-fuzz-XXXXXX";
        const char* name = mkdtemp(inMemory);
        if (!name) name = mkdtemp(onDisk);
        if (!name) std::abort();
        auto* made = new std::string(name);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchFolder(), ec);
        });
        return made;
    }();
    return *folder;
}

void bootQuietEngine() {
    static const bool booted = [] {
        flx::FlxG::boot();
        flx::setTraceFunction(flx::TraceFunction{&discard, nullptr});
        return true;
    }();
    (void)booted;
}

void readAtlas(std::string_view bytes, AtlasReader reader) {
    bootQuietEngine();
    static const flx::Ref<platform::BitmapData> picture = flx::make<platform::BitmapData>(512, 256, true, 0xFF808080);
    try {
        flx::Ref<flx::FlxAtlasFrames> frames = reader(picture, std::string(bytes));
        if (frames) {
            auto sprite = flx::make<flx::FlxSprite>();
            sprite->setFrames(frames);
            sprite->animation->addByPrefix("all", "", 24);
            sprite->animation->play("all");
            for (int i = 0; i < 4; ++i) sprite->update(1.0 / 24);
            sprite->updateHitbox();
            sprite->destroy();
        }
    } catch (const flx::FlxAssetLoadError&) {
    }
    flx::FlxG::bitmap->clearCache();
}

}  // namespace fuzz
