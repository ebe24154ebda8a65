/*
 * Remembers reported (subject, reason) pairs in one mutex-guarded set for the whole process and
 * prints a line only for a pair that is new to it.
 */
#include "platform/FileWarning.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace platform {

namespace {

struct Reported {
    std::mutex lock;
    std::set<std::pair<std::string, std::string>, std::less<>> pairs;
};

Reported& reported() {
    static auto* r = new Reported();  // lives for the run: reports may come from exit paths
    return *r;
}

}  // namespace

bool firstFileWarning(std::string_view subject, std::string_view reason) {
    Reported& r = reported();
    std::lock_guard<std::mutex> hold(r.lock);
    // Insert and test are one step under the lock, so two threads reporting the same pair cannot
    // both get true.
    return r.pairs.emplace(std::string(subject), std::string(reason)).second;
}

void fileWarning(std::string_view subject, std::string_view reason) {
    if (!firstFileWarning(subject, reason)) return;
    // The explicit lengths are needed because a string_view need not end in a zero byte.
    std::fprintf(stderr, "[WARNING] %.*s: %.*s\n", static_cast<int>(subject.size()), subject.data(),
                 static_cast<int>(reason.size()), reason.data());
}

void forgetFileWarnings() {
    Reported& r = reported();
    std::lock_guard<std::mutex> hold(r.lock);
    r.pairs.clear();
}

}  // namespace platform
