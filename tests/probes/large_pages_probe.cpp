// Prints a line each time its image starts, then, after asking for large
// pages, the tunables it runs with and its arguments: the allocator test
// starts it with the environments a player's machine may have.
//
// With the one argument --heaps it sets the allocator up instead, lets two
// threads allocate and prints how many heaps the allocator then has.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/Allocator.h"

namespace {

int heaps() {
    platform::tuneAllocator();
    auto work = [] {
        for (int i = 0; i < 64; ++i) {
            void* p = std::malloc(64 << 10);
            std::memset(p, i, 64 << 10);
            std::free(p);
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    char* text = nullptr;
    std::size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    if (!out || malloc_info(0, out) != 0) return 1;
    std::fclose(out);
    int count = 0;
    for (const char* at = std::strstr(text, "<heap nr="); at; at = std::strstr(at + 1, "<heap nr=")) ++count;
    std::free(text);
    std::printf("heaps=%d\n", count);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--heaps") return heaps();
    std::printf("start\n");
    platform::preferLargePages();
    const char* t = std::getenv("GLIBC_TUNABLES");
    std::printf("tunables=%s\n", t ? t : "(none)");
    for (int i = 1; i < argc; ++i) std::printf("arg=[%s]\n", argv[i]);
    return 0;
}
