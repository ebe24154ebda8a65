#pragma once
// The localisation hook of the layout group and the toolkit screens. The
// game installs none, so every user takes its fallback (the flag, font or
// size as written).
#include <string>

namespace flx {

class IFireTongue {
public:
    virtual ~IFireTongue() = default;

    virtual std::string get(const std::string& flag, const std::string& context = "data", bool safe = true) = 0;
    virtual std::string getFont(const std::string& font) = 0;
    virtual int getFontSize(const std::string& font, int size) = 0;
    virtual std::string get_locale() const = 0;
};

}  // namespace flx
