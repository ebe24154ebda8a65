#pragma once
// What the headless walks through the game share: the faults of what a
// screen shows, and the stand-ins (presence sink, version check, captured
// stderr) they run with.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/FlxState.h"
#include "engine/core/FlxSubState.h"
#include "engine/core/IFlxSpriteGroup.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "source/Character.h"
#include "source/DiscordClient.h"
#include "source/FakeHttpClient.h"
#include "source/HttpClient.h"
#include "source/NullPresence.h"

namespace contenttest {

// Faults of what is on screen (the state and its open substates): sprites
// without a picture, with the engine's stand-in logo, or playing an
// animation without frames. `seen` counts the sprites looked at.
inline std::vector<std::string> faultsOn(flx::FlxState* state, int* seen = nullptr) {
    std::vector<std::string> faults;
    int count = 0;
    for (flx::FlxState* s = state; s; s = s->subState.get()) {
        s->forEachWhere(
            [](flx::FlxBasic*) { return true; },
            [&](flx::FlxBasic* b) {
                // Sprite groups carry no picture of their own; their members
                // are visited.
                if (dynamic_cast<flx::IFlxSpriteGroup*>(b)) return;
                auto* sprite = dynamic_cast<flx::FlxSprite*>(b);
                if (!sprite || !sprite->exists || !sprite->visible) return;
                ++count;
                std::string what = std::string(typeid(*sprite).name());
                if (auto* c = dynamic_cast<game::Character*>(sprite)) what += " \"" + c->curCharacter + "\"";
                what += " at (" + std::to_string(static_cast<int>(sprite->x)) + ", " +
                        std::to_string(static_cast<int>(sprite->y)) + ")";
                if (!sprite->graphic) {
                    faults.push_back(what + ": no picture");
                    return;
                }
                if (sprite->graphic->assetsKey.value_or("") == flx::FlxSprite::DEFAULT_LOGO)
                    faults.push_back(what + ": the stand-in logo");
                const flx::FlxAnimation* anim = sprite->animation ? sprite->animation->get_curAnim() : nullptr;
                if (anim && anim->get_numFrames() == 0)
                    faults.push_back(what + ": animation \"" + std::string(anim->nameView()) + "\" without frames");
            },
            true);
    }
    if (seen) *seen = count;
    return faults;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}

// The null presence sink, a version check without a network, and stderr
// captured from begin() on, so a walk can read the "asset not found" lines.
struct WalkServices {
    void begin() {
        game::DiscordClient::shutdown();
        presence = std::make_shared<game::NullPresence>();
        ASSERT_TRUE(game::DiscordClient::setSink(presence));
        http = std::make_shared<game::FakeHttpClient>();
        game::HttpClient::setCurrent(http);
        ::testing::internal::CaptureStderr();
        capturing = true;
    }
    void end() {
        if (capturing) ::testing::internal::GetCapturedStderr();
        capturing = false;
        game::DiscordClient::shutdown();
        game::DiscordClient::setSink(nullptr);
        game::HttpClient::setCurrent(nullptr);
    }
    // The "asset not found" lines written so far; stops capturing.
    std::vector<std::string> notFoundLines() {
        capturing = false;
        std::istringstream err(::testing::internal::GetCapturedStderr());
        std::vector<std::string> lines;
        for (std::string line; std::getline(err, line);)
            if (line.find("asset not found") != std::string::npos) lines.push_back(line);
        return lines;
    }

    std::shared_ptr<game::NullPresence> presence;
    std::shared_ptr<game::FakeHttpClient> http;
    bool capturing = false;
};

}  // namespace contenttest
