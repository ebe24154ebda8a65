#pragma once
// Collects what the process writes to stderr while alive, through a pipe
// and a reader thread. Unlike GoogleTest's capture (a temporary file) it
// keeps working while a test holds the file size limit at 0 to make file
// writes fail, which is how a test running as root gets an unwritable
// folder (modes do not bind root).
//
//   StderrPipe err;
//   ...                       // code that warns
//   std::string text = err.take();
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace testsupport {

class StderrPipe {
public:
    StderrPipe() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        std::fflush(stderr);
        std::cerr.flush();
        _saved = ::dup(2);
        ::dup2(fds[1], 2);
        ::close(fds[1]);
        _read = fds[0];
        _reader = std::thread([this] {
            char buf[4096];
            for (;;) {
                const ssize_t n = ::read(_read, buf, sizeof buf);
                if (n <= 0) break;
                _text.append(buf, static_cast<std::size_t>(n));
            }
        });
    }
    StderrPipe(const StderrPipe&) = delete;
    StderrPipe& operator=(const StderrPipe&) = delete;
    ~StderrPipe() { take(); }

    // Puts stderr back and answers everything written since the start.
    std::string take() {
        if (_saved >= 0) {
            std::fflush(stderr);
            std::cerr.flush();
            ::dup2(_saved, 2);  // closes the pipe's last write end
            ::close(_saved);
            _saved = -1;
            if (_reader.joinable()) _reader.join();
            ::close(_read);
            _read = -1;
        }
        return _text;
    }

private:
    int _saved = -1;
    int _read = -1;
    std::thread _reader;
    std::string _text;
};

}  // namespace testsupport
