#pragma once
// The selection tool: while it is the active tool a press over the game
// starts a band that follows the pointer, and the release selects the
// sprites under it (a click without moving: those under the pointer). The
// selection is replaced, or with Control held the found sprites are toggled
// in it. A click on empty space clears the selection (with Control, keeps it).
#include <vector>

#include "engine/debug/interaction/Tool.h"

namespace flx {

class FlxBasic;
class FlxPoint;
class FlxRect;

class Pointer : public Tool {
public:
    Pointer();
    ~Pointer() override;

    Tool* init(Interaction* brain) override;
    void update() override;
    void draw() override;
    void destroy() override;

    void startSelection();
    void stopSelection(bool shouldSelect = true);
    // Ends a band without selecting (the mover takes the press over).
    void cancelSelection();
    void calculateSelectionArea();
    void handleItemAddition(const std::vector<Ref<FlxBasic>>& items);

    bool selectionHappening() const { return _selectionHappening; }
    bool selectionCancelled() const { return _selectionCancelled; }
    const FlxRect* selectionArea() const { return _selectionArea; }

private:
    FlxPoint* _selectionStartPoint = nullptr;
    FlxPoint* _selectionEndPoint = nullptr;
    bool _selectionHappening = false;
    bool _selectionCancelled = false;
    FlxRect* _selectionArea = nullptr;
    // What the last band found; applied once by the release that ends it.
    std::vector<Ref<FlxBasic>> _itemsInSelectionArea;
};

}  // namespace flx
