#pragma once
// What a sprite group (a sprite that carries a group of sprites, kind code 4)
// exposes to the group functions: the member list behind it, so passes,
// recursion and overlap tests reach its members as they reach a group's.
namespace flx {

class FlxGroupBase;

class IFlxSpriteGroup {
public:
    virtual ~IFlxSpriteGroup() = default;
    // Null only while the sprite group is being built or after destroy.
    virtual FlxGroupBase* innerGroup() const = 0;
};

}  // namespace flx
