#pragma once
// A toolkit screen: it takes widget events and requests (IEventGetter) and
// focus changes, and offers its tooltip manager, its focus cursor and its
// localisation object (each may be null).
#include "engine/ui/interfaces/IEventGetter.h"

namespace flx {

class IFlxUIWidget;
class FlxUITooltipManager;
class FlxUICursor;
class IFireTongue;

class IFlxUIState : public IEventGetter {
public:
    // on: the screen's layout focuses `thing`; off: it focuses nothing.
    virtual void forceFocus(bool on, IFlxUIWidget* thing) = 0;

    virtual FlxUITooltipManager* get_tooltips() const = 0;
    virtual FlxUICursor* get_cursor() const = 0;
    virtual IFireTongue* get__tongue() const = 0;
};

}  // namespace flx
