// Saving, autosaving and reloading the chart editor's chart.
#include <string>

#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/util/FlxSave.h"
#include "source/ChartLoadError.h"
#include "source/ChartSaveDialog.h"
#include "source/ChartWriter.h"
#include "source/ChartingState.h"
#include "source/CoolUtil.h"
#include "source/Highscore.h"
#include "source/PlayState.h"
#include "source/SongDataFolder.h"

namespace game {

// Writes the chart to a file the user picks or to the autosave slot, and reloads a chart from
// either the slot or the song's folder. A file save keeps _file and its three listeners until the
// dialog answers, and detachFile then clears them so the next save can start. Both reloads parse
// into a local chart first, replace PlayState::SONG after that worked, and switch to a fresh
// ChartingState. Failures end in showMessage and leave the editor running.
std::string ChartingState::difficultySuffix() { return Highscore::formatSong("", PlayState::storyDifficulty); }

// Reports on the engine's warning channel and, if the text exists, on screen. update counts
// messageTime down and hides the text; a new message starts the time afresh.
void ChartingState::showMessage(const std::string& line) {
    flx::engineWarning(line);
    if (!messageText) return;
    messageText->set_text(line);
    messageText->set_visible(true);
    messageTime = kMessageSeconds;
}

// An empty result means the user has already been told, so callers just return.
std::optional<std::string> ChartingState::songFolder() {
    std::optional<std::string> folder = SongDataFolder::folderName(_song->song);
    if (!folder) showMessage("Song name not allowed: " + _song->song);
    return folder;
}

void ChartingState::saveLevel() {
    const std::optional<std::string> folder = songFolder();
    if (!folder) return;
    const std::string text = CoolUtil::trimBlanks(ChartWriter::text(*_song));
    if (text.empty()) return;
    // One save at a time: a second click while the first is answered waits.
    if (_file) return;
    std::shared_ptr<platform::SaveDialog> dialog =
        saveDialogFactory ? saveDialogFactory(*folder) : std::make_shared<ChartSaveDialog>(*folder);
    _file = flx::make<platform::FileReference>(std::move(dialog));
    const std::string name = *folder + difficultySuffix() + ".json";
    _fileListeners[0] = _file->addEventListener(platform::FileReference::COMPLETE, [this](platform::Event&) {
        onSaveComplete();
    });
    _fileListeners[1] = _file->addEventListener(platform::FileReference::CANCEL, [this](platform::Event&) {
        onSaveCancel();
    });
    // The name is captured by value because the answer can arrive after saveLevel has returned.
    _fileListeners[2] = _file->addEventListener(platform::FileReference::IO_ERROR, [this, name](platform::Event& e) {
        const auto* io = dynamic_cast<const platform::IOErrorEvent*>(&e);
        onSaveError("Could not save " + name + ": " + (io ? io->text : std::string("unknown error")));
    });
    // A second reference keeps the object alive during save, even if a listener runs inside that
    // call and detachFile clears _file.
    flx::Ref<platform::FileReference> file = _file;
    file->save(text, name);
}

void ChartingState::detachFile() {
    if (!_file) return;
    _file->removeEventListener(platform::FileReference::COMPLETE, _fileListeners[0]);
    _file->removeEventListener(platform::FileReference::CANCEL, _fileListeners[1]);
    _file->removeEventListener(platform::FileReference::IO_ERROR, _fileListeners[2]);
    _fileListeners[0] = _fileListeners[1] = _fileListeners[2] = 0;
    _file = nullptr;
}

void ChartingState::onSaveComplete() { detachFile(); }

void ChartingState::onSaveCancel() { detachFile(); }

void ChartingState::onSaveError(const std::string& reason) {
    detachFile();
    showMessage(reason);
}

// There is one slot, so each autosave replaces the one before.
void ChartingState::autosaveSong() {
    if (!flx::FlxG::save || !flx::FlxG::save->data || !_song) return;
    flx::FlxG::save->data->set("autosave", ChartWriter::text(*_song));
    flx::FlxG::save->flush();
}

void ChartingState::loadAutosave() {
    const flx::Dynamic* data = flx::FlxG::save ? flx::FlxG::save->data : nullptr;
    static const flx::Dynamic kNone;
    const flx::Dynamic& autosave = data ? data->get("autosave") : kNone;
    if (!autosave.isString()) {
        showMessage("No autosave to load");
        return;
    }
    // A chart that fails to parse throws before the flags and PlayState::SONG are touched, so the
    // current chart stays in use.
    try {
        Song chart = Song::parseJSONshit(autosave.asString(), "autosave");
        // Set before the chart is replaced: _restarting stops endFrame from autosaving in this
        // frame, and _leaving stops further editing while the switch is pending.
        _restarting = _leaving = true;
        PlayState::SONG = std::move(chart);
    } catch (const ChartLoadError& e) {
        flx::engineWarning(e.what());
        showMessage("No autosave to load");
        return;
    }
    flx::FlxG::switchState(flx::make<ChartingState>());
}

void ChartingState::loadJson(const std::string& song) {
    const std::optional<std::string> folder = SongDataFolder::folderName(song);
    if (!folder) {
        showMessage("Song name not allowed: " + song);
        return;
    }
    try {
        // The folder name serves twice, as the folder and as the start of the file name. For a
        // folder test and a suffix -hard it asks for test-hard in test.
        Song chart = Song::loadFromJson(*folder + difficultySuffix(), *folder);
        _restarting = _leaving = true;
        PlayState::SONG = std::move(chart);
    } catch (const ChartLoadError& e) {
        // The loader has named the file on stderr.
        showMessage(e.what());
        return;
    }
    flx::FlxG::switchState(flx::make<ChartingState>());
}

}  // namespace game
