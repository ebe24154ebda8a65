#pragma once
// What a sound loads from: nothing, a platform sound, or an asset id. Sound
// classes are asset ids here (the engine's sounds are assets too).
#include <string>
#include <utility>

#include "engine/util/Ref.h"
#include "platform/audio/Sound.h"

namespace flx {

class FlxSoundAsset {
public:
    enum class Kind { NONE, SOUND, ID };

    FlxSoundAsset() = default;
    FlxSoundAsset(std::nullptr_t) {}
    FlxSoundAsset(Ref<platform::Sound> sound) : _sound(std::move(sound)) {
        _kind = _sound ? Kind::SOUND : Kind::NONE;
    }
    FlxSoundAsset(std::string id) : _kind(Kind::ID), _id(std::move(id)) {}
    FlxSoundAsset(const char* id) {
        if (id) {
            _kind = Kind::ID;
            _id = id;
        }
    }

    Kind kind() const { return _kind; }
    bool isNull() const { return _kind == Kind::NONE; }
    const Ref<platform::Sound>& sound() const { return _sound; }
    const std::string& id() const { return _id; }

private:
    Kind _kind = Kind::NONE;
    Ref<platform::Sound> _sound;
    std::string _id;
};

}  // namespace flx
