/*
 * Finds the running executable's folder through Linux's /proc/self/exe link and makes it the
 * working directory of the whole process; a failure of either step becomes a std::runtime_error
 * with the system's message.
 */
#include "platform/DataRoot.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace platform {

std::string dataRoot() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) throw std::runtime_error("Cannot find the program's folder: " + ec.message());
    return exe.parent_path().string();
}

void enterDataRoot() {
    std::string root = dataRoot();
    std::error_code ec;
    std::filesystem::current_path(root, ec);
    if (ec) throw std::runtime_error("Cannot enter the data folder " + root + ": " + ec.message());
}

}  // namespace platform
