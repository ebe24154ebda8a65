#pragma once
namespace flx {

struct FlxVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

}  // namespace flx
