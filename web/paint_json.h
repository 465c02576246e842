// Paint primitives as the JSON the page's canvas paints (web/page/paint.mjs): the
// playground's state and the viewer's frames both hand them over this way.
#pragma once

#include "sim/render/paint.h"

#include <string>

namespace web {

void AppendPaintJson(std::string& out, const sim::render::PaintList& list);

} // namespace web
