#include "engine/util/SharedObject.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/debug/EngineWarning.h"
#include "engine/util/FlxException.h"
#include "platform/JsonNesting.h"
#include "platform/Storage.h"

namespace flx {

namespace {

bool isDotName(std::string_view s) { return s == "." || s == ".."; }

// Every object opened in this run, by file location. Function-local so that
// nothing is constructed before main; held for the whole run.
std::map<std::string, Ref<SharedObject>>& openObjects() {
    static auto* objects = new std::map<std::string, Ref<SharedObject>>();
    return *objects;
}

namespace fs = std::filesystem;

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &tm);
    return buf;
}

}  // namespace

void SharedObject::checkName(std::string_view name, std::string_view localPath) {
    static constexpr std::string_view kRefused = " ~%&\\;:\"',<>?#";
    bool bad = name.empty() || name.find_first_of(kRefused) != std::string_view::npos;
    bad = bad || name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos ||
          isDotName(name);
    if (bad) throw FlxException("Invalid save slot name: \"" + std::string(name) + "\"");
    if (localPath.find('/') != std::string_view::npos || localPath.find('\0') != std::string_view::npos ||
        isDotName(localPath))
        throw FlxException("Invalid save slot path: \"" + std::string(localPath) + "\"");
}

Ref<SharedObject> SharedObject::getLocal(const std::string& name, const std::string& localPath) {
    checkName(name, localPath);
    // The storage layer checks the location once more on its own.
    std::string file;
    try {
        file = platform::storageFile(localPath, name);
    } catch (const std::invalid_argument& e) {
        throw FlxException(e.what());
    }
    auto& objects = openObjects();
    auto it = objects.find(file);
    if (it != objects.end()) return it->second;
    Ref<SharedObject> so = make<SharedObject>();
    so->_name = name;
    so->_localPath = localPath;
    so->_filePath = file;
    so->load();
    objects.emplace(file, so);
    return so;
}

void SharedObject::load() {
    std::ifstream in(_filePath, std::ios::binary);
    if (!in) {
        // An entry that exists but cannot be opened is damaged, not absent.
        std::error_code ec;
        _damaged = fs::exists(fs::symlink_status(_filePath, ec)) && !ec;
        _damageNotice = _damaged;
        _damageReason = "it cannot be opened";
        return;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    _damaged = _damageNotice = true;
    _damageReason = "a read error";
    if (in.bad()) return;
    _damageReason = "it is not a JSON record of fields";
    std::optional<Dynamic> decoded = decode(text);
    if (!decoded) return;
    data = std::move(*decoded);
    _damaged = _damageNotice = false;
}

std::optional<Dynamic> SharedObject::decode(std::string_view text) {
    // The record is walked recursively once parsed.
    if (!platform::jsonNestingWithin(text, kMaxNesting)) return std::nullopt;
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
    // Anything but a JSON object (or a tag that is not a record) is an
    // undecodable entry: no fields.
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    Dynamic decoded = Dynamic::fromJson(json);
    if (!decoded.isMap()) return std::nullopt;
    return decoded;
}

std::string SharedObject::encode(const Dynamic& record) {
    // Strings that are not valid UTF-8 cannot be written as JSON; they are
    // stored with replacement characters rather than losing the whole save.
    return record.toJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool SharedObject::keepDamaged() {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(_filePath, ec))) {
        _damaged = false;
        return !ec;
    }
    std::string base = _filePath + ".bad-" + utcStamp();
    std::string backup = base;
    // Never replace an earlier backup made in the same second.
    for (int i = 1; fs::exists(fs::symlink_status(backup, ec)); ++i) backup = base + "-" + std::to_string(i);
    if (::rename(_filePath.c_str(), backup.c_str()) != 0) {
        fileWarning(_filePath, "could not be read (" + _damageReason + ") and could not be kept as \"" + backup +
                                   "\"; it is left untouched");
        return false;
    }
    platform::syncFolder(fs::path(_filePath).parent_path().string());
    _damaged = false;
    // A save that is set aside must be findable.
    fileWarning(_filePath, "could not be read (" + _damageReason + "); it was kept as \"" + backup + "\"");
    return true;
}

bool SharedObject::removeEntry() {
    if (_damaged) return keepDamaged();
    if (::unlink(_filePath.c_str()) == 0) {
        platform::syncFolder(fs::path(_filePath).parent_path().string());
        return true;
    }
    return errno == ENOENT || errno == ENOTDIR;
}

SharedObjectFlushStatus SharedObject::flush() {
    if (data.size() == 0) {
        _lastWritten.reset();
        _lastWrittenData.reset();
        return removeEntry() ? SharedObjectFlushStatus::FLUSHED : SharedObjectFlushStatus::PENDING;
    }
    // The common case of a flush every frame: nothing changed since the last
    // write. Comparing with the kept copy allocates nothing, where
    // serialising would build the whole document. (Values that compare
    // equal but print differently, 0.0 and -0.0, mean the same to every
    // reader.)
    if (_lastWrittenData && *_lastWrittenData == data) return SharedObjectFlushStatus::FLUSHED;
    std::string text = encode(data);
    if (_lastWritten && *_lastWritten == text) return SharedObjectFlushStatus::FLUSHED;
    fs::path target(_filePath);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return SharedObjectFlushStatus::PENDING;
    if (_damaged && !keepDamaged()) return SharedObjectFlushStatus::PENDING;
    if (!platform::writeAtomically(target.string(), text)) {
        _lastWritten.reset();
        _lastWrittenData.reset();
        return SharedObjectFlushStatus::PENDING;
    }
    _lastWritten = std::move(text);
    _lastWrittenData = data;
    return SharedObjectFlushStatus::FLUSHED;
}

void SharedObject::clear() {
    data = Dynamic::map();
    _lastWritten.reset();
    _lastWrittenData.reset();
    removeEntry();
}

bool SharedObject::flushAll() {
    bool all = true;
    for (auto& [file, so] : openObjects())
        if (so->flush() != SharedObjectFlushStatus::FLUSHED) all = false;
    return all;
}

}  // namespace flx
