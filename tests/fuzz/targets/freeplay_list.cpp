// The free-play song list ("name:character:week" a line), read into the
// menu's rows; each name then passes the data-folder check before it names
// a chart or a preview track.
#include "source/CoolUtil.h"
#include "source/FreeplayState.h"
#include "source/SongDataFolder.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(freeplay_list) {
    // A row whose name is empty (":dad:1") stays: the menu refuses it with
    // its reason when it is chosen.
    for (const game::SongMetadata& row :
         game::FreeplayState::parseSongList(game::CoolUtil::coolStringFile(fuzz::text(bytes))))
        (void)game::SongDataFolder::folderName(row.songName);
}
