#pragma once
// Building a GL program from the bodies of its two shaders, for OpenGL 3.3 core or
// OpenGL ES 3.0: each source gets the API's first lines (ShaderPrologue) before it.

#include <string>

#include "app/render/Gl.h"

namespace Orvane::Toppleyard::app {

// The linked program, or 0 with the compile or link log in error.
GLuint LinkProgram(GlApi api, const std::string& vertex, const std::string& fragment,
                   std::string* error);

}  // namespace Orvane::Toppleyard::app
