#pragma once
// Marks an object that the focus cursor may point at. No members.
namespace flx {

class ICursorPointable {
public:
    virtual ~ICursorPointable() = default;
};

}  // namespace flx
