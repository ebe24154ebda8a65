#pragma once

namespace flx {

// The outcome of a save slot's flush.
enum class FlxSaveStatus { SUCCESS, PENDING, ERROR };

}  // namespace flx
