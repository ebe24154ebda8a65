#pragma once
// The menu over a paused song: a darkened screen naming the song and its
// difficulty, the rows "Resume", "Restart Song" and "Exit to menu", a quiet
// looping tune, and the per-song offset shifted with LEFT/RIGHT.
//
// The offset lives on disk as the name of an empty file in the song's data
// folder. Stepping it renames that file; when the rename fails (the file was
// removed while the game ran) the file is made again under the new name, so
// memory and disk agree. The folder name comes from the chart, so it goes
// through SongDataFolder: a refused name changes the value only, never a
// file. Once the offset changed, "Resume" is gone for this pause (the notes
// were built with the old value).
//
// Main thread only; the file step is synchronous within the frame.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/FlxTypedGroup.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/FlxSound.h"
#include "engine/util/Ref.h"
#include "source/Alphabet.h"
#include "source/MusicBeatSubstate.h"
#include "source/SongDataFolder.h"

namespace game {

class PauseSubState : public MusicBeatSubstate {
public:
    // The player character's screen position; not used.
    PauseSubState(double x, double y);

    flx::Ref<flx::FlxTypedGroup<Alphabet>> grpMenuShit;
    std::vector<std::string> menuItems;
    int curSelected = 0;
    flx::Ref<flx::FlxSound> pauseMusic;
    flx::Ref<flx::FlxText> perSongOffset;
    bool offsetChanged = false;

    // Where the song folders are looked up; tests point it at a temporary
    // tree.
    static inline std::filesystem::path dataRoot = SongDataFolder::kDataRoot;

    void update(double elapsed) override;
    void destroy() override;
    void changeSelection(int change = 0);

    static std::string offsetLine(double offset);

private:
    void buildRows();
    void changeOffset(int step);
    // Draws this menu and its present members on the topmost camera.
    void useTopCamera();
};

}  // namespace game
