#pragma once
// The sources of the renderer's programs, without their first lines: they compile as
// GLSL 3.30 core and as GLSL ES 3.00 after ShaderPrologue (app/render/Gl.h).

namespace Orvane::Toppleyard::app::shaders {

// Lighting, shadows and tone mapping shared by the lit fragment shaders.
extern const char* const kCommonFragment;

extern const char* const kDominoVertex;
extern const char* const kDominoFragment;
extern const char* const kDominoShadowVertex;
extern const char* const kDepthOnlyFragment;

extern const char* const kRoomVertex;
extern const char* const kRoomFragment;

extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace Orvane::Toppleyard::app::shaders
