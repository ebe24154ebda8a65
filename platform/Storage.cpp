/*
 * Builds save-file paths under the user's data folder and writes files so that a name shows only
 * finished content. Both writers share one first stage, a synced temporary file beside the target,
 * and differ in how it takes the name: rename replaces, link refuses. Once the name is taken, the
 * parent folder is synced too, to get the new entry on disk. Write failures travel as return
 * values with errno kept across the cleanup, while a refused storage name throws.
 */
#include "platform/Storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "platform/Application.h"

namespace platform {

namespace {

// The fallback serves both a run without a current application and an application that lacks the
// key.
std::string metadataOr(const char* key, const char* fallback) {
    if (Application* app = Application::current()) {
        if (auto v = app->metadataValue(key)) return *v;
    }
    return fallback;
}

bool writeAll(int fd, std::string_view text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write() may take only part of the bytes, so the loop advances by what was taken: 10
        // bytes of which 4 go out leave 6 for the next call.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".", so the result is never empty.
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The finished, synced temporary file beside `target`; empty on failure
// (nothing left behind).
std::string writeTemporary(const std::string& target, std::string_view text) {
    std::string tmp = target + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return {};
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    // close() and unlink() can overwrite errno, so the first error is kept here and put back
    // later; a close failure counts only when nothing failed before it.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        errno = err;  // the caller reports why
        return {};
    }
    return tmp;
}

}  // namespace

void syncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool writeAtomically(const std::string& target, std::string_view text) {
    const std::string tmp = writeTemporary(target, text);
    if (tmp.empty()) return false;
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        errno = err;
        return false;
    }
    syncFolder(parentOf(target));
    return true;
}

NewFileResult writeNewFileAtomically(const std::string& target, std::string_view text) {
    const std::string tmp = writeTemporary(target, text);
    if (tmp.empty()) return NewFileResult::Failed;
    // link() refuses an existing name, where rename() would replace it.
    const int linked = ::link(tmp.c_str(), target.c_str());
    // The temporary name goes in either case: after a successful link the data stays reachable
    // through the target name.
    const int err = errno;
    ::unlink(tmp.c_str());
    errno = err;
    if (linked != 0) return err == EEXIST ? NewFileResult::Exists : NewFileResult::Failed;
    syncFolder(parentOf(target));
    return NewFileResult::Written;
}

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
    // The path is a single folder level: "a" passes, "a/b" is refused for its slash.
    if (!isSafeStorageName(path, true))
        throw std::invalid_argument("Refused storage path \"" + std::string(path) + "\"");
    std::string file = storageFolder();
    if (!path.empty()) file.append("/").append(path);
    file.append("/").append(name).append(".json");
    return file;
}

}  // namespace platform
