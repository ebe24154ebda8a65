#pragma once
// The engine's version number and its display text.
#include <string>

namespace flx {

class FlxVersion {
public:
    // A source-revision tag; empty in this build.
    static inline std::string sha;

    FlxVersion(int major_, int minor_, int patch_) : major(major_), minor(minor_), patch(patch_) {}

    int major = 0;
    int minor = 0;
    int patch = 0;

    // "Pixmotor 4.9.0", with "@" and the first seven characters of sha when
    // one is set.
    std::string toString() const;
};

}  // namespace flx
