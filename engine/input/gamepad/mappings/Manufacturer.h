#pragma once
// Carried by the mapping base; nothing sets or reads a value of it.

namespace flx {

enum class Manufacturer { GooglePepper = 0, AdobeWindows = 1, Unknown = 2 };

}  // namespace flx
