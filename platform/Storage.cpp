#include "platform/Storage.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/Application.h"

namespace platform {

namespace {

std::string metadataOr(const char* key, const char* fallback) {
    if (Application* app = Application::current()) {
        if (auto v = app->metadataValue(key)) return *v;
    }
    return fallback;
}

}  // namespace

std::string storageFolder() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base-directory rules ignore a relative value.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : ".") + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/" + metadataOr("company", "quillfox77") + "/" + metadataOr("file", "Torv Engine");
}

bool isSafeStorageName(std::string_view part, bool allowEmpty) {
    if (part.empty()) return allowEmpty;
    if (part == "." || part == "..") return false;
    return part.find('/') == std::string_view::npos && part.find('\0') == std::string_view::npos;
}

std::string storageFile(std::string_view path, std::string_view name) {
    if (!isSafeStorageName(name)) throw std::invalid_argument("Refused storage name \"" + std::string(name) + "\"");
    if (!isSafeStorageName(path, true))
        throw std::invalid_argument("Refused storage path \"" + std::string(path) + "\"");
    std::string file = storageFolder();
    if (!path.empty()) file.append("/").append(path);
    file.append("/").append(name).append(".json");
    return file;
}

}  // namespace platform
