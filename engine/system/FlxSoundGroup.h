#pragma once
// A volume factor shared by a set of sounds. Members hold the group; the
// group holds its members without owning them, and a sound leaves its group
// when it is freed. A destroyed sound stays a member until then.
#include <vector>

#include "engine/util/Ref.h"

namespace flx {

class FlxSound;

class FlxSoundGroup : public RefCounted {
public:
    explicit FlxSoundGroup(double volume = 1.0) : _volume(volume) {}
    ~FlxSoundGroup() override;
    FlxSoundGroup(const FlxSoundGroup&) = delete;
    FlxSoundGroup& operator=(const FlxSoundGroup&) = delete;

    std::vector<FlxSound*> sounds;

    // False when the sound is already a member.
    bool add(FlxSound* sound);
    // False when the sound is not a member.
    bool remove(FlxSound* sound);
    void pause();
    void resume();

    double get_volume() const { return _volume; }
    // Not clamped; every member's transform follows at once.
    double set_volume(double v);

private:
    double _volume;
};

}  // namespace flx
