#pragma once
// The debugger front end. Only the number precision exists so far; the
// debugger itself comes later.
namespace flx {

class DebuggerFrontEnd {
public:
    // Decimals to which FlxStringUtil::getDebugString rounds numbers.
    int precision = 3;
};

}  // namespace flx
