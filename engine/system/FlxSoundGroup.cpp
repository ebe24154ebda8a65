/*
 * Keeps the member list and the sounds' own group pointers in step, and passes pause, resume and
 * volume changes on to the members.
 */
#include "engine/system/FlxSoundGroup.h"

#include <algorithm>

#include "engine/system/FlxSound.h"

namespace flx {

FlxSoundGroup::~FlxSoundGroup() = default;

bool FlxSoundGroup::add(FlxSound* sound) {
    if (!sound || std::find(sounds.begin(), sounds.end(), sound) != sounds.end()) return false;
    sounds.push_back(sound);
    // Listed first, so set_group() finds the sound and adds no second entry; it also takes the
    // sound out of its former group.
    sound->set_group(this);
    return true;
}

bool FlxSoundGroup::remove(FlxSound* sound) {
    if (!sound || std::find(sounds.begin(), sounds.end(), sound) == sounds.end()) return false;
    if (sound->get_group() == this) sound->set_group(nullptr);
    // Finds nothing left if set_group() has just erased the entry.
    sounds.erase(std::remove(sounds.begin(), sounds.end(), sound), sounds.end());
    return true;
}

void FlxSoundGroup::pause() {
    // By index: a member's pause may not change the list, but be safe if it does.
    for (std::size_t i = 0; i < sounds.size(); ++i) sounds[i]->pause();
}

void FlxSoundGroup::resume() {
    for (std::size_t i = 0; i < sounds.size(); ++i) sounds[i]->resume();
}

double FlxSoundGroup::set_volume(double v) {
    _volume = v;
    for (std::size_t i = 0; i < sounds.size(); ++i) sounds[i]->updateTransform();
    return v;
}

}  // namespace flx
