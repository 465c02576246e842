// The viewer's export in the page's module (web/page/viewer.mjs calls it with cwrap).
#include "web/viewer.h"

#include <emscripten/emscripten.h>

#include <string>

namespace {
std::string reply; // what the last call hands back to JavaScript
} // namespace

extern "C" {

// One recorded frame's trace lines as paint primitives for a canvas of that size.
EMSCRIPTEN_KEEPALIVE const char* ViewerFrame(const char* lines, const char* loaded, double paintWidth,
                                             double paintHeight) {
    reply = web::ViewerFrameJson(lines, loaded, paintWidth, paintHeight);
    return reply.c_str();
}

} // extern "C"
