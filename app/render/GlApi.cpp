#include "app/render/GlApi.h"

#include "app/render/Gl.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

namespace Orvane::Toppleyard::app {

const char* GlApiName(GlApi api) {
    return api == GlApi::Es30 ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

std::optional<GlApi> CurrentGlApi() {
#if defined(__EMSCRIPTEN__)
    // The browser's contexts are WebGL; the page asks for version 2 only.
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    EmscriptenWebGLContextAttributes attributes;
    // The attributes are uninitialised until the query succeeds, so the version test must come
    // last.
    if (context == 0 ||
        emscripten_webgl_get_context_attributes(context, &attributes) !=
            EMSCRIPTEN_RESULT_SUCCESS ||
        attributes.majorVersion < 2)
        return std::nullopt;
    return GlApi::Es30;
#else
    if (epoxy_is_desktop_gl()) {
        // epoxy encodes the version as major * 10 + minor: 3.2 gives 32 and is refused, 4.6 gives
        // 46 and passes.
        if (epoxy_gl_version() < 33) return std::nullopt;
        return GlApi::Core33;
    }
    if (epoxy_gl_version() < 30) return std::nullopt;
    return GlApi::Es30;
#endif
}

const char* ShaderPrologue(GlApi api) {
    switch (api) {
        case GlApi::Es30:
            // GLSL ES has no default precision for sampler2DShadow, so shaders using one need it
            // declared.
            return "#version 300 es\n"
                   "precision highp float;\n"
                   "precision highp int;\n"
                   "precision highp sampler2DShadow;\n";
        case GlApi::Core33:
            break;
    }
    return "#version 330 core\n";
}

}  // namespace Orvane::Toppleyard::app
