/*
 * Gives the pass empty bodies; the one value handed back is null, so set_to cannot serve to read
 * back its argument.
 */
#include "engine/effects/postprocess/PostProcess.h"

namespace flx {

PostProcess::PostProcess(std::string_view) {}

void PostProcess::setUniform(std::string_view, double) {}

void PostProcess::capture() {}

void PostProcess::rebuild() {}

void PostProcess::enable(PostProcess*) {}

void PostProcess::update(double) {}

void PostProcess::render(const platform::Rectangle&) {}

PostProcess* PostProcess::set_to(PostProcess*) { return nullptr; }

}  // namespace flx
