/*
 * Turns a record of key presses and releases into a JSON file and back. Loading runs from
 * LoadReplay through LoadFromJSON, which gets the text from readReplayFile, hands it to parse and
 * replaces the held record only when both succeed. parse lets ReplaySax fill a ReplayData straight
 * from the parser's events. Saving builds a separate ReplayData, has toJson write it as text and
 * creates a new file under the first free name. Both directions leave out events without a lane
 * name or a finite time.
 */
#include "source/Replay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/debug/EngineWarning.h"
#include "engine/debug/Trace.h"
#include "engine/util/NumberText.h"
#include "platform/Storage.h"
#include "source/CoolUtil.h"
#include "source/Song.h"
#include "source/SongDataFolder.h"

namespace game {

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;

std::string localTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

long long systemEpochMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool laneName(std::string_view key) { return key == "left" || key == "down" || key == "up" || key == "right"; }

// dump returns the text already quoted and escaped, so callers add no quotes. Its default error
// handler would throw on malformed UTF-8.
void appendString(std::string& out, const std::string& s) {
    // Invalid UTF-8 in a song name must not make the file unreadable.
    out += Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void appendNumber(std::string& out, double v) {
    char buf[40];
    const int n = flx::numberToText(v, buf, sizeof buf);
    if (n > 0) out.append(buf, static_cast<std::size_t>(n));
}

void appendEvents(std::string& out, const std::vector<ReplayKeyEvent>& events) {
    out += '[';
    bool first = true;
    for (const ReplayKeyEvent& e : events) {
        // Neither would read back: JSON has no NaN, and the key names a lane.
        if (!std::isfinite(e.time) || !laneName(e.key)) continue;
        // The comma depends on what was written, not on the position in the list: when the first
        // event is skipped, the second must still start without one.
        if (!first) out += ',';
        first = false;
        // A lane name needs no escaping.
        out += "{\"key\":\"";
        out += e.key;
        out += "\",\"time\":";
        appendNumber(out, e.time);
        out += '}';
    }
    out += ']';
}

// Number of a songDiff member: a whole number in int range, else none.
int difficultyOf(double d) {
    // The range test is negated as a whole so that NaN, which fails both comparisons, is turned
    // away before the cast. 2.0 gives 2, while 1.5 and 1e10 give kNoDifficulty.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) || d != std::trunc(d))
        return Replay::kNoDifficulty;
    return static_cast<int>(d);
}

// Reads the record straight from the parser's events, without building a
// document: a long replay is tens of thousands of small objects. Members
// are taken by name at the top level (a later duplicate wins, as in a
// document); anything else is skipped whatever its depth.
class ReplaySax {
public:
    explicit ReplaySax(ReplayData& out) : _out(out) {}

    // List entries that gave no event; LoadFromJSON warns about them but still accepts the file.
    std::size_t dropped = 0;
    std::string error;
    // Stays false for texts such as [1] or 5, which are valid JSON but no record; parse refuses
    // those afterwards.
    bool topIsObject = false;

    bool null() { return scalar(Scalar::Null, 0, nullptr); }
    bool boolean(bool v) { return scalar(Scalar::Other, v ? 1 : 0, v ? "true" : "false"); }
    bool number_integer(Json::number_integer_t v) { return number(static_cast<double>(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return number(static_cast<double>(v)); }
    bool number_float(Json::number_float_t v, const std::string&) { return number(v); }
    // Strings have their own path because their text can be moved out of the parser's buffer. One
    // that stands directly in an event list falls through to scalar, which counts it as dropped.
    bool string(std::string& v) {
        if (_depth == 1) {
            if (_member == Member::SongName) _out.songName = std::move(v);
            if (_member == Member::Timestamp) _out.timestamp = std::move(v);
            if (_member == Member::Version) _out.replayGameVer = std::move(v);
            // Quoted numbers are not converted: "songDiff":"2" leaves the record without a
            // difficulty.
            if (_member == Member::SongDiff) _out.songDiff = Replay::kNoDifficulty;
            return true;
        }
        if (inEvent() && _eventMember == EventMember::Key) {
            _eventKey = std::move(v);
            _keyIsString = true;
            return true;
        }
        return scalar(Scalar::Other, 0, nullptr);
    }
    bool binary(Json::binary_t&) { return scalar(Scalar::Other, 0, nullptr); }

    bool start_object(std::size_t) {
        ++_depth;
        if (_depth == 1) {
            topIsObject = true;
        } else if (_depth == 2) {
            memberIsStructure();
        } else if (_depth == 3 && _list) {
            // Each event starts with nothing known. Without this reset, {"time":5} after a
            // complete event would be stored with the lane of the one before.
            _eventKey.clear();
            _keyIsString = _timeIsNumber = false;
            _eventMember = EventMember::None;
        }
        // Deeper structures (a member of an event that is an object) are no
        // usable value: the event's key or time stays unset.
        return true;
    }
    // Remembers which member the next value belongs to. Names at other depths are ignored, so a
    // "songName" inside some nested object cannot touch the record.
    bool key(std::string& k) {
        if (_depth == 1) {
            _member = k == "songName"        ? Member::SongName
                      : k == "songDiff"      ? Member::SongDiff
                      : k == "keyPresses"    ? Member::Presses
                      : k == "keyReleases"   ? Member::Releases
                      : k == "replayGameVer" ? Member::Version
                      : k == "timestamp"     ? Member::Timestamp
                                             : Member::None;
        } else if (_depth == 3 && _list) {
            _eventMember = k == "key" ? EventMember::Key : k == "time" ? EventMember::Time : EventMember::None;
            // A later duplicate replaces the earlier value.
            if (_eventMember == EventMember::Key) _keyIsString = false;
            if (_eventMember == EventMember::Time) _timeIsNumber = false;
        }
        return true;
    }
    // An event is judged only when it closes, since its key and time may come in either order.
    // {"time":1200.5,"key":"up"} is stored; {"key":"space","time":1} is counted as dropped. The
    // depth must be tested before it is lowered.
    bool end_object() {
        if (_depth == 3 && _list) {
            if (_keyIsString && _timeIsNumber && laneName(_eventKey) && std::isfinite(_eventTime))
                _list->push_back(ReplayKeyEvent{_eventKey, _eventTime});
            else
                ++dropped;
        }
        --_depth;
        return true;
    }
    bool start_array(std::size_t) {
        ++_depth;
        if (_depth == 2) {
            if (_member == Member::Presses || _member == Member::Releases) {
                _list = _member == Member::Presses ? &_out.keyPresses : &_out.keyReleases;
                // A second list of the same name replaces the first instead of adding to it.
                _list->clear();
            } else {
                memberIsStructure();
            }
        } else if (_depth == 3 && _list) {
            ++dropped;  // an event that is a list
        }
        return true;
    }
    // Only the close of the list itself, at depth 2, ends event collection. An array nested inside
    // the list closes at depth 3 or more and leaves _list set, so later events are still read.
    bool end_array() {
        if (_depth == 2) _list = nullptr;
        --_depth;
        return true;
    }
    // Returning false stops the parser, and parse passes the message on. It is the one handler
    // here that returns false, so values of the wrong type never end the reading.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        error = "not JSON (at byte " + std::to_string(position) + ")";
        return false;
    }

private:
    enum class Member { None, SongName, SongDiff, Presses, Releases, Version, Timestamp };
    enum class EventMember { None, Key, Time };
    enum class Scalar { Null, Other };

    bool inEvent() const { return _depth == 3 && _list; }

    // A top-level member whose value is an object or array.
    void memberIsStructure() {
        // For the two event lists this is reached only when the value is an object, because
        // start_array handles their arrays itself. Clearing also drops what an earlier duplicate
        // member had stored.
        if (_member == Member::SongName) _out.songName.clear();
        if (_member == Member::SongDiff) _out.songDiff = Replay::kNoDifficulty;
        if (_member == Member::Version) _out.replayGameVer.clear();
        if (_member == Member::Timestamp) _out.timestamp = "null";
        if (_member == Member::Presses) _out.keyPresses.clear();
        if (_member == Member::Releases) _out.keyReleases.clear();
    }

    // Integers and fractions both arrive here as double, so 2 and 2.0 mean the same difficulty. A
    // numeric timestamp is kept as its text.
    bool number(double v) {
        if (_depth == 1) {
            if (_member == Member::SongDiff) _out.songDiff = difficultyOf(v);
            if (_member == Member::Timestamp) _out.timestamp = flx::numberToText(v);
            memberIsScalar();
            return true;
        }
        if (inEvent() && _eventMember == EventMember::Time) {
            _eventTime = v;
            _timeIsNumber = true;
            return true;
        }
        if (_depth == 2 && _list) ++dropped;  // an event that is a number
        return true;
    }
    bool scalar(Scalar kind, int, const char* text) {
        if (_depth == 1) {
            if (_member == Member::SongDiff) _out.songDiff = Replay::kNoDifficulty;
            // The words true and false are kept as the timestamp's text; null and binary values
            // become "null".
            if (_member == Member::Timestamp) _out.timestamp = kind == Scalar::Null || !text ? "null" : text;
            memberIsScalar();
            return true;
        }
        if (_depth == 2 && _list) ++dropped;
        return true;
    }
    // A name or version that is not a string names nothing; lists of
    // another type read as empty.
    void memberIsScalar() {
        if (_member == Member::SongName) _out.songName.clear();
        if (_member == Member::Version) _out.replayGameVer.clear();
        if (_member == Member::Presses) _out.keyPresses.clear();
        if (_member == Member::Releases) _out.keyReleases.clear();
    }

    ReplayData& _out;
    // Number of objects and arrays now open: 1 inside the top-level object, 2 inside the value of
    // one of its members, 3 inside an event of a list. Every handler decides by it, so each start
    // must raise it and each end lower it.
    int _depth = 0;
    Member _member = Member::None;
    // Points at the list in _out being filled, and is set only between the start and end of a
    // keyPresses or keyReleases array. At depth 3 it tells an event from an object inside an
    // unrelated member.
    std::vector<ReplayKeyEvent>* _list = nullptr;
    EventMember _eventMember = EventMember::None;
    std::string _eventKey;
    double _eventTime = 0;
    bool _keyIsString = false;
    bool _timeIsNumber = false;
};

// `inner` lies directly in `folder` (both canonical).
bool directlyIn(const fs::path& inner, const fs::path& folder) { return inner.parent_path() == folder; }

// The text of Replay::folder + name, or why it is not read.
std::optional<std::string> readReplayFile(const std::string& name, std::string& text) {
    // The name must be a single path component. An embedded null byte would end the path early at
    // the system call, so the file opened would not be the one whose extension was checked.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return std::string("not a file name inside the replays folder");
    // The size test comes first because the subtraction below would wrap for a shorter name. It
    // also refuses a name that is nothing but the extension.
    if (name.size() <= Replay::kExtension.size() ||
        name.compare(name.size() - Replay::kExtension.size(), Replay::kExtension.size(), Replay::kExtension) != 0)
        return "not a " + Replay::kExtension + " file";
    std::error_code ec;
    const fs::path folder = fs::canonical(Replay::folder, ec);
    if (ec) return "the replays folder cannot be read: " + ec.message();
    // canonical resolves symbolic links, so a link in the folder that points elsewhere gets
    // another parent and fails the directlyIn test. A file that does not exist already ends here
    // with the system's message.
    const fs::path file = fs::canonical(folder / name, ec);
    if (ec) return ec.message();
    if (!directlyIn(file, folder)) return std::string("it leads out of the replays folder");
    if (!fs::is_regular_file(file, ec)) return std::string("not a regular file");

    // O_NONBLOCK keeps the open from waiting forever if a FIFO has taken the file's place since
    // the check above. fstat then repeats the type check on what was really opened.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::error_code(errno, std::generic_category()).message();
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::string("not a regular file");
    }
    // Tested before the resize, so an oversized file costs no memory.
    if (static_cast<unsigned long long>(st.st_size) > Replay::kMaxFileBytes) {
        ::close(fd);
        return "larger than " + std::to_string(Replay::kMaxFileBytes >> 20) + " MiB";
    }
    text.clear();
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // One byte past the cap tells a file that grew since fstat.
    char extra = 0;
    // read may deliver less than asked, so the loop runs until it returns 0. For a file of 100
    // bytes, the read after the hundredth goes to `extra`: 0 bytes ends the loop, 1 byte means the
    // file grew and is refused.
    for (;;) {
        char* dst = got < text.size() ? text.data() + got : &extra;
        const std::size_t want = got < text.size() ? text.size() - got : 1;
        const ssize_t n = ::read(fd, dst, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The message is built before close, which may change errno.
            const std::string why = std::error_code(errno, std::generic_category()).message();
            ::close(fd);
            return why;
        }
        if (n == 0) break;
        if (got >= text.size()) {
            ::close(fd);
            return std::string("it changed while it was read");
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Cuts the zero bytes left at the end if the file shrank after fstat: 80 bytes read out of 100
    // leave a text of 80.
    text.resize(got);
    return std::nullopt;
}

}  // namespace

// SaveReplay reads the clock through this pointer, so another function assigned here changes the
// time in file names. The timestamp inside the file still comes from localTimestamp.
long long (*Replay::epochMs)() = &systemEpochMs;

// Nothing is read from disk here. The version and time describe a new recording, and a successful
// LoadFromJSON overwrites both.
Replay::Replay(std::string path_) : path(std::move(path_)) {
    replay.replayGameVer = version;
    replay.timestamp = localTimestamp();
}

// Returns an object even when the file could not be read, so callers must look at `loaded` or
// playable() before using the record.
std::shared_ptr<Replay> Replay::LoadReplay(const std::string& path) {
    auto rep = std::make_shared<Replay>(path);
    rep->LoadFromJSON();
    FLX_TRACE("basic replay data:\nSong Name: " + rep->replay.songName +
              "\nSong Diff: " + std::to_string(rep->replay.songDiff) +
              "\nKeys Length: " + std::to_string(rep->replay.keyPresses.size()));
    return rep;
}

bool Replay::LoadFromJSON() {
    std::error_code ec;
    std::string cwd = fs::current_path(ec).string();
    // The working directory serves only the trace; if it cannot be found, the text is empty and
    // becomes "/". The file itself is opened relative to Replay::folder.
    if (cwd.empty() || cwd.back() != '/') cwd += '/';
    FLX_TRACE("loading " + cwd + folder + path + " replay...");
    std::string text;
    std::optional<std::string> why = readReplayFile(path, text);
    Parsed parsed;
    if (!why) {
        parsed = parse(text);
        if (!parsed.data) why = parsed.error;
    }
    if (why) {
        FLX_TRACE("failed!\n" + *why);
        flx::engineWarning("Replay \"" + folder + path + "\" not read: " + *why);
        // Only the flag changes on failure: `replay` keeps the record it held before the call.
        loaded = false;
        return false;
    }
    if (parsed.dropped > 0)
        flx::engineWarning("Replay \"" + folder + path + "\": " + std::to_string(parsed.dropped) +
                           " key events without a lane name or a finite time left out");
    replay = std::move(*parsed.data);
    loaded = true;
    return true;
}

// Works on text alone, without touching files or a Replay object. `data` is set only on success;
// otherwise `error` holds the reason.
Replay::Parsed Replay::parse(std::string_view text) {
    Parsed out;
    if (text.size() > kMaxFileBytes) {
        out.error = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return out;
    }
    if (!Song::nestingWithin(text)) {
        out.error = "nesting deeper than " + std::to_string(Song::kMaxNesting) + " levels";
        return out;
    }
    // What a file lacks reads as missing: no song, no difficulty, no
    // version, empty lists.
    ReplayData data;
    data.songName.clear();
    data.songDiff = kNoDifficulty;
    data.replayGameVer.clear();
    data.timestamp = "null";
    ReplaySax sax(data);
    // The handler writes into `data` while this runs, so `data` may be half filled on failure and
    // is then discarded. Anything but white space after the top-level value counts as an error
    // too.
    const bool parsed = Json::sax_parse(text.data(), text.data() + text.size(), &sax);
    if (!parsed) {
        out.error = sax.error.empty() ? std::string("not JSON") : sax.error;
        return out;
    }
    if (!sax.topIsObject) {
        out.error = "not a JSON object";
        return out;
    }
    out.dropped = sax.dropped;
    out.data = std::move(data);
    return out;
}

std::string Replay::toJson(const ReplayData& data) {
    std::string out;
    // About 30 bytes an event.
    out.reserve(160 + 32 * (data.keyPresses.size() + data.keyReleases.size()));
    out += "{\"timestamp\":";
    appendString(out, data.timestamp);
    out += ",\"keyPresses\":";
    appendEvents(out, data.keyPresses);
    out += ",\"keyReleases\":";
    appendEvents(out, data.keyReleases);
    out += ",\"replayGameVer\":";
    appendString(out, data.replayGameVer);
    out += ",\"songDiff\":";
    // Every int converts exactly to double, so the shared number writer loses nothing here.
    appendNumber(out, data.songDiff);
    out += ",\"songName\":";
    appendString(out, data.songName);
    out += '}';
    return out;
}

// "bopeebo", 1000 and 2 give "replay-bopeebo-time1000-2" plus the extension; a clash of 0 adds no
// suffix.
std::string Replay::fileName(const std::string& chartSong, long long epochMs, int clash) {
    std::string name = "replay-" + chartSong + "-time" + std::to_string(epochMs);
    if (clash > 0) name += "-" + std::to_string(clash);
    return name + kExtension;
}

std::optional<std::string> Replay::SaveReplay(const std::string& chartSong, int difficulty) const {
    // Read once, so that all the names tried below share one time and differ only in the clash
    // number.
    const long long ms = epochMs();
    // The song name becomes part of the file name, so it is checked before a path is built from
    // it.
    if (!SongDataFolder::folderName(chartSong)) {
        flx::engineWarning("Replay not saved: the song name \"" + chartSong + "\" cannot name a file in " + folder);
        return std::nullopt;
    }
    ReplayData data;
    // The record stores the name in lower case, while the file name keeps the spelling that was
    // passed in.
    data.songName = CoolUtil::toLowerCase(chartSong);
    data.songDiff = difficulty;
    // Only the events are taken from the held record. Song, difficulty, time and version are set
    // anew, so saving a loaded replay does not carry its old version or timestamp along.
    data.keyPresses = replay.keyPresses;
    data.keyReleases = replay.keyReleases;
    data.timestamp = localTimestamp();
    data.replayGameVer = version;
    const std::string text = toJson(data);

    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    // Bounded: past this many saves in one millisecond something else is
    // wrong with the folder.
    constexpr int kMaxClashes = 1000;
    std::string target;
    for (int clash = 0; clash < kMaxClashes; ++clash) {
        const std::string name = fileName(chartSong, ms, clash);
        target = dir + name;
        switch (platform::writeNewFileAtomically(target, text)) {
            case platform::NewFileResult::Written: return name;
            // Moves on to the next clash number, so an earlier replay is not overwritten. The last
            // suffix tried is -999.
            case platform::NewFileResult::Exists: continue;
            case platform::NewFileResult::Failed: {
                // errno must be read before any other call can change it.
                const std::string why = std::error_code(errno, std::generic_category()).message();
                flx::engineWarning("Replay not saved: \"" + target + "\" cannot be written (" + why + ")");
                return std::nullopt;
            }
        }
    }
    flx::engineWarning("Replay not saved: every name up to \"" + target + "\" is taken");
    return std::nullopt;
}

// Loading accepts any whole int as difficulty and any string as song name, so both are checked
// here: a file with difficulty 7 loads but is not playable.
bool Replay::playable() const {
    return loaded && SongDataFolder::folderName(replay.songName) && replay.songDiff >= 0 && replay.songDiff <= 2;
}

}  // namespace game
