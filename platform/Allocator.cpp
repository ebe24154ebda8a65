/*
 * Tunes the C library's heap in two independent ways. One function sets limits in the running
 * process through mallopt. The other needs a setting that is read only at process start, so it
 * changes the environment and executes the same binary again.
 */
#include "platform/Allocator.h"

#include <gnu/libc-version.h>
#include <malloc.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform {

void tuneAllocator() {
    // The static initialiser runs once per process, so repeated calls cost nothing.
    static const bool done = [] {
        constexpr int kLargeBlock = 4 << 20;
        constexpr int kKeptTop = 128 << 20;
        mallopt(M_MMAP_THRESHOLD, kLargeBlock);
        mallopt(M_TRIM_THRESHOLD, kKeptTop);
        mallopt(M_ARENA_MAX, 1);
        return true;
    }();
    (void)done;
}

void preferLargePages() {
    constexpr const char* kTunable = "glibc.malloc.hugetlb";
    if (getauxval(AT_SECURE)) return;
    // Under valgrind the restarted program would run outside it.
    if (const char* preload = std::getenv("LD_PRELOAD"); preload && std::strstr(preload, "vgpreload")) return;
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    // This also ends the restart cycle: the second run finds the name here and returns. Any value
    // counts, even 0.
    if (tunables && std::strstr(tunables, kTunable)) return;
    // The tunable came with the C library 2.35.
    int major = 0, minor = 0;
    if (std::sscanf(gnu_get_libc_version(), "%d.%d", &major, &minor) != 2 || major < 2 ||
        (major == 2 && minor < 35))
        return;
    {
        std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
        std::string line;
        // The kernel brackets the active mode, as in "always [madvise] never".
        if (!std::getline(mode, line) || line.find("[madvise]") == std::string::npos) return;
    }
    std::vector<char> cmdline;
    {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        cmdline.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (cmdline.empty()) return;
    if (cmdline.back() != '\0') cmdline.push_back('\0');
    std::vector<char*> argv;
    // Steps over each NUL, so empty arguments survive: "a\0bc\0" gives offsets 0 and 2, then stops
    // at 5. The pointers refer into cmdline, which must stay unchanged until execv.
    for (std::size_t i = 0; i < cmdline.size(); i += std::strlen(cmdline.data() + i) + 1)
        argv.push_back(cmdline.data() + i);
    argv.push_back(nullptr);

    // Copied first, because setenv may invalidate the pointer from getenv.
    const std::string before = tunables ? tunables : "";
    const std::string value = before.empty() ? std::string(kTunable) + "=1" : before + ":" + kTunable + "=1";
    if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0) return;
    // A successful exec discards unflushed stdio buffers.
    std::fflush(nullptr);
    execv("/proc/self/exe", argv.data());
    // Still here: the program goes on without the setting.
    if (tunables)
        setenv("GLIBC_TUNABLES", before.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
}

}  // namespace platform
