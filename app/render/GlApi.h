#pragma once
// Which OpenGL the front end draws with: OpenGL 3.3 core on the desktop, OpenGL ES 3.0
// (WebGL 2) in the browser; the desktop can make ES contexts too. The renderer and the
// interface use only what both have; what differs (the shading language's version line
// and precisions) follows the current context. The GL functions
// themselves come from app/render/Gl.h.

#include <optional>

namespace Orvane::Toppleyard::app {

enum class GlApi {
    Core33,  // OpenGL 3.3 core or later
    Es30,    // OpenGL ES 3.0 or later, WebGL 2
};

// What a window's context is unless asked otherwise.
#if defined(__EMSCRIPTEN__)
inline constexpr GlApi kNativeGlApi = GlApi::Es30;
#else
inline constexpr GlApi kNativeGlApi = GlApi::Core33;
#endif

// "OpenGL 3.3 core", "OpenGL ES 3.0".
const char* GlApiName(GlApi api);

// The API of the current context (there must be one); nullopt when it is older than
// OpenGL 3.3 core or OpenGL ES 3.0.
std::optional<GlApi> CurrentGlApi();

// The first lines of every shader source for the API: the version and, for ES, the
// default precisions (high, as the desktop computes).
const char* ShaderPrologue(GlApi api);

}  // namespace Orvane::Toppleyard::app
