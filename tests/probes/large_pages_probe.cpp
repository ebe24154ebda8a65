// Prints a line each time its image starts, then, after asking for large
// pages, the tunables it runs with and its arguments: the allocator test
// starts it with the environments a player's machine may have.
#include <cstdio>
#include <cstdlib>

#include "platform/Allocator.h"

int main(int argc, char** argv) {
    std::printf("start\n");
    platform::preferLargePages();
    const char* t = std::getenv("GLIBC_TUNABLES");
    std::printf("tunables=%s\n", t ? t : "(none)");
    for (int i = 1; i < argc; ++i) std::printf("arg=[%s]\n", argv[i]);
    return 0;
}
