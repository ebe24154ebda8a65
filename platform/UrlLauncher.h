#pragma once
// Hands a web address to the desktop's opener. The address may come from
// editable settings, so it is passed as one argument to the opener program,
// never through a shell, and anything that could be read as more than one
// argument or as an option is refused.
#include <string>
#include <string_view>

namespace platform {

class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // Starts the opener for `url`; false when it was refused or could not be
    // started. `target` names the browser window; desktop openers have no
    // such notion, so the real launcher ignores it.
    virtual bool open(const std::string& url, const std::string& target) = 0;
    // The program that opens addresses, as a warning about it names it.
    virtual std::string_view opener() const = 0;
};

// True when `url` is non-empty, holds no blank, no control character (new
// lines and C1 controls included) and does not start with '-' (which an opener would read
// as an option).
bool isLaunchableUrl(const std::string& url);

// The launcher in use: the desktop's ("xdg-open") unless a replacement is
// installed.
UrlLauncher& urlLauncher();
// Installs a replacement (tests record instead of launching); nullptr
// restores the desktop launcher. The caller keeps ownership.
void setUrlLauncher(UrlLauncher* launcher);

}  // namespace platform
