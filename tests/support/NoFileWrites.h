#pragma once
// While alive, no file of this process can grow: a write fails with EFBIG
// (SIGXFSZ ignored). A folder made read-only does not stop root, and the
// tests run as root in CI, so this is how they make a save fail there.
// Pipes and terminals are not files: StderrPipe still collects warnings.
#include <sys/resource.h>

#include <csignal>

namespace testsupport {

class NoFileWrites {
public:
    NoFileWrites() {
        _ok = ::getrlimit(RLIMIT_FSIZE, &_old) == 0;
        if (!_ok) return;
        _handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = _old;
        none.rlim_cur = 0;
        _ok = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    NoFileWrites(const NoFileWrites&) = delete;
    NoFileWrites& operator=(const NoFileWrites&) = delete;
    ~NoFileWrites() { end(); }

    void end() {
        if (!_ok) return;
        ::setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _handler);
        _ok = false;
    }

private:
    rlimit _old{};
    void (*_handler)(int) = SIG_DFL;
    bool _ok = false;
};

}  // namespace testsupport
