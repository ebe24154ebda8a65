// The allocator settings and the start-up restart that puts large blocks in
// huge pages, seen from a small program started with the environments a
// player's machine may have.
#include <gtest/gtest.h>

#include <gnu/libc-version.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The output of `command` (run by the shell), whole.
std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

bool hugePagesOnRequest() {
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    int major = 0, minor = 0;
    std::sscanf(gnu_get_libc_version(), "%d.%d", &major, &minor);
    return std::getline(mode, line) && line.find("[madvise]") != std::string::npos &&
           (major > 2 || (major == 2 && minor >= 35));
}

const std::string kProbe = std::string("'") + TORV_LARGE_PAGES_PROBE + "'";

}  // namespace

TEST(PreferLargePages, RestartsOnceWithTheSettingAddedAndTheArgumentsKept) {
    if (!hugePagesOnRequest()) GTEST_SKIP() << "this system gives huge pages to all memory or to none";
    struct Case {
        const char* env;       // what the program starts with
        const char* tunables;  // what it runs with
        int starts;
    } cases[] = {
        {"env -u GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 2},
        // A player's own tunables stay, the setting goes after them.
        {"env GLIBC_TUNABLES=glibc.malloc.tcache_count=0", "glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1", 2},
        // Already set, whatever its value (off, as a player may have chosen):
        // no restart.
        {"env GLIBC_TUNABLES=glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=0", 1},
        // Under valgrind (its preload named; a missing one is only warned of).
        {"env -u GLIBC_TUNABLES LD_PRELOAD=/nonexistent/vgpreload_memcheck.so", "(none)", 1},
    };
    for (const Case& c : cases) {
        const std::string out = run(std::string(c.env) + " " + kProbe + " 'two words' '' --last 2>/dev/null");
        SCOPED_TRACE(c.env);
        int starts = 0;
        for (std::size_t at = out.find("start\n"); at != std::string::npos; at = out.find("start\n", at + 1))
            ++starts;
        EXPECT_EQ(starts, c.starts) << out;
        EXPECT_NE(out.find(std::string("tunables=") + c.tunables + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find("arg=[two words]\narg=[]\narg=[--last]\n"), std::string::npos) << out;
    }
}

// Threads allocate from the main thread's heap: a thread's own heap handed
// the driver's per-frame storage back to the system at every frame's end.
TEST(TuneAllocator, ThreadsShareTheMainHeap) {
    EXPECT_EQ(run(kProbe + " --heaps"), "heaps=1\n");
}
