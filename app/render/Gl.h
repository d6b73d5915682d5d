#pragma once
// The OpenGL functions of the front end: through epoxy on the desktop (OpenGL and
// OpenGL ES contexts), emscripten's OpenGL ES 3.0 over WebGL 2 in the browser. Which
// API the current context has, and what follows from it: app/render/GlApi.h.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include "app/render/GlApi.h"
