#include "engine/util/SharedObject.h"

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "engine/util/FlxException.h"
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
    if (!in) return;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return;
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
    // Anything but a JSON object is an undecodable entry: no fields.
    if (json.is_discarded() || !json.is_object()) return;
    data = Dynamic::fromJson(json);
}

}  // namespace flx
