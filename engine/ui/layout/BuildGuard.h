#pragma once
// Destroys a widget whose building stops on an exception. A widget the
// loader never receives would otherwise be released without its destroy,
// and keep its pooled points and cached graphics to the end of the run.
#include <exception>

#include "engine/core/FlxBasic.h"

namespace flx {

class BuildGuard {
public:
    explicit BuildGuard(FlxBasic* widget) : _widget(widget), _exceptions(std::uncaught_exceptions()) {}
    BuildGuard(const BuildGuard&) = delete;
    BuildGuard& operator=(const BuildGuard&) = delete;
    ~BuildGuard() {
        if (_widget && std::uncaught_exceptions() > _exceptions) _widget->destroy();
    }

private:
    FlxBasic* _widget;
    int _exceptions;
};

}  // namespace flx
