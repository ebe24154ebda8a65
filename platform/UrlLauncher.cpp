#include "platform/UrlLauncher.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace platform {

namespace {

class DesktopUrlLauncher final : public UrlLauncher {
public:
    bool open(const std::string& url, const std::string&) override {
        reapFinished();
        if (!isLaunchableUrl(url)) return false;
        // An argument vector and no shell: nothing in the address is ever
        // interpreted as a command.
        std::string program(kProgram);
        std::string argument = url;
        char* argv[] = {program.data(), argument.data(), nullptr};
        pid_t pid = 0;
        // Fails too when the program is not on the PATH: the spawn reports
        // the failed exec.
        if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
        _children.push_back(pid);
        return true;
    }
    std::string_view opener() const override { return kProgram; }

private:
    static constexpr std::string_view kProgram = "xdg-open";

    // The opener usually exits at once; collect it on the next launch so no
    // finished child lingers for the rest of the run.
    void reapFinished() {
        for (std::size_t i = 0; i < _children.size();) {
            int status = 0;
            pid_t r = waitpid(_children[i], &status, WNOHANG);
            if (r == 0) {
                ++i;
                continue;
            }
            _children[i] = _children.back();
            _children.pop_back();
        }
    }
    std::vector<pid_t> _children;
};

UrlLauncher* gReplacement = nullptr;

}  // namespace

bool isLaunchableUrl(const std::string& url) {
    if (url.empty() || url[0] == '-') return false;
    for (std::size_t i = 0; i < url.size(); ++i) {
        auto c = static_cast<unsigned char>(url[i]);
        if (c <= 0x20 || c == 0x7f) return false;
        // C1 controls (U+0080..U+009F) in their UTF-8 form.
        if (c == 0xC2 && i + 1 < url.size()) {
            auto next = static_cast<unsigned char>(url[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return false;
        }
    }
    return true;
}

UrlLauncher& urlLauncher() {
    if (gReplacement) return *gReplacement;
    static DesktopUrlLauncher* desktop = new DesktopUrlLauncher();
    return *desktop;
}

void setUrlLauncher(UrlLauncher* launcher) { gReplacement = launcher; }

}  // namespace platform
