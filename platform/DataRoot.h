#pragma once
// The data root: the folder that holds the executable and the generated
// content (assets/, manifest/, mods/). Start-up changes into it so that every
// relative content path resolves there whatever folder the program was
// started from.
#include <string>

namespace platform {

// Folder of the running executable (no trailing slash).
std::string dataRoot();

// Makes the data root the working directory; throws std::runtime_error when
// that fails.
void enterDataRoot();

}  // namespace platform
