#pragma once
// Opens the game's own web pages in the desktop's browser. The addresses
// are fixed when the game is built and are https only: nothing from the
// save data or a mod folder can choose what the browser opens. The opener
// is started as a program with the address as its one argument (never
// through a shell) and is not waited for, so a menu never blocks on it.
#include <string_view>

namespace game {

class UrlOpener {
public:
    UrlOpener() = delete;

    // Placeholders until the project names its real pages.
    static constexpr std::string_view kDonationUrl = "https://torv-engine.example/donate";
    static constexpr std::string_view kReleaseUrl = "https://torv-engine.example/releases/latest";

    // False, with one warning on stderr naming the opener and the address,
    // when the opener could not be started; callers go on as before.
    static bool open(std::string_view url);
};

static_assert(UrlOpener::kDonationUrl.starts_with("https://") && UrlOpener::kReleaseUrl.starts_with("https://"));

}  // namespace game
