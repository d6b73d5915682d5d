/*
 * Holds the GLSL text that draws the dominoes, their shadow-map depth, the room and the tool
 * overlays. The vertex stages place points with uViewProj, and the lit fragment stages build an
 * albedo in linear light, run it through Shade and finish with a tone curve. The domino, room and
 * overlay fragments call functions they do not declare, so kCommonFragment has to stand before
 * them in the same shader. The domino's colour and shadow vertex stages repeat one transform and
 * share attribute locations, so a change to either belongs in both.
 */
#include "app/render/Shaders.h"

namespace Orvane::Toppleyard::app::shaders {

const char* const kCommonFragment = R"GLSL(
uniform vec3 uToLight;        // unit vector from surfaces toward the main light
uniform vec3 uLightColor;     // linear colour times intensity
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProj;
uniform int uShadowsOn;
uniform float uShadowTexel;

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }

float Hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1, 0)), u.x),
               mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), u.x), u.y);
}

float ShadowFactor(vec3 worldPos, vec3 n) {
    if (uShadowsOn == 0) return 1.0;
    vec4 lp = uLightViewProj * vec4(worldPos + n * 0.0015, 1.0);
    vec3 p = lp.xyz / lp.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float s = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            s += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - 0.0004));
    return s / 9.0;
}

vec3 Ambient(vec3 n) {
    return mix(uGroundAmbient, uSkyAmbient, clamp(n.y * 0.5 + 0.5, 0.0, 1.0));
}

// Lit colour of a surface: hemisphere ambient plus the main light with Blinn-Phong.
vec3 Shade(vec3 albedo, vec3 n, vec3 worldPos, float specStrength, float shininess,
           float shadow) {
    vec3 v = normalize(uCameraPos - worldPos);
    float ndl = max(dot(n, uToLight), 0.0);
    vec3 h = normalize(uToLight + v);
    float specular = pow(max(dot(n, h), 0.0), shininess) * specStrength * (shininess + 8.0) / 25.0;
    vec3 direct = uLightColor * shadow * (albedo * ndl + vec3(specular) * step(0.0, ndl));
    return albedo * Ambient(n) + direct;
}

vec3 Filmic(vec3 c) {
    return clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
}

// Filmic tone curve and display gamma.
vec3 ToDisplay(vec3 c) {
    return pow(Filmic(c), vec3(1.0 / 2.2));
}

// The tone curve applied to the brightest channel with the others scaled alike, so a
// brightly lit colour keeps its hue and saturation instead of washing out channel by
// channel; only light well past white (a highlight) blends over to white.
vec3 ToDisplayKeepingHue(vec3 c) {
    float peak = max(max(c.r, c.g), c.b);
    if (peak <= 1e-5) return vec3(0.0);
    vec3 kept = c * (Filmic(vec3(peak)).r / peak);
    vec3 washed = Filmic(c);
    vec3 t = mix(kept, washed, 0.5 * smoothstep(2.5, 8.0, peak));
    return pow(clamp(t, 0.0, 1.0), vec3(1.0 / 2.2));
}
)GLSL";

// Locations 0 and 1 describe the box mesh, 2 to 5 the instance; iMaterial is a uint, so it must be
// fed as an integer attribute. Scaling comes before rotation because uDominoSize is given in the
// body's own axes. QRotate expects a unit quaternion with w last; any other length would distort
// the box. Position and normal go on in local axes, since the fragment stage computes bevel, grain
// and groove there and then turns the normal with vRot. vSeed spreads neighbouring instances
// apart: instance 1 gets 0.618, instance 2 gets 0.236.
const char* const kDominoVertex = R"GLSL(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 iPos;
layout(location = 3) in vec4 iRot;
layout(location = 4) in vec4 iColor;
layout(location = 5) in uint iMaterial;
uniform mat4 uViewProj;
uniform vec3 uDominoSize;   // the unit box is scaled to it
out vec3 vWorldPos;
out vec3 vLocalPos;
out vec3 vFaceNormal;
flat out vec4 vRot;
flat out vec4 vColor;
flat out float vSeed;
flat out int vMaterial;

vec3 QRotate(vec4 q, vec3 v) {
    vec3 t = 2.0 * cross(q.xyz, v);
    return v + q.w * t + cross(q.xyz, t);
}

void main() {
    vec3 local = aPos * uDominoSize;
    vec3 world = iPos + QRotate(iRot, local);
    vWorldPos = world;
    vLocalPos = local;
    vFaceNormal = aNormal;
    vRot = iRot;
    vColor = iColor;
    vMaterial = int(iMaterial);
    vSeed = fract(float(gl_InstanceID) * 0.61803398875);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)GLSL";

// The box stays sharp-edged; only its normals are rounded. p is measured from the box centre, the
// local origin being at the bottom. On a broad face q is (0, 0.0011, 0), the plain face normal;
// 0.00055 into the bevel along x it is (0.00055, 0.0011, 0), a tilt of about 27 degrees, and at
// the edge 45 degrees, where both faces agree. Each side must exceed 0.0022, or the clamp bounds
// cross. For the highlight, shininess 160 with a turn of 0.1 gives aa 0.135, so shininess falls to
// about 22. Alpha passes through unchanged for blending.
const char* const kDominoFragment = R"GLSL(
in vec3 vWorldPos;
in vec3 vLocalPos;
in vec3 vFaceNormal;
flat in vec4 vRot;
flat in vec4 vColor;
flat in float vSeed;
flat in int vMaterial;   // 0 matte, 1 glossy, 2 wood
uniform vec3 uDominoSize;
out vec4 fragColor;

vec3 QRotate(vec4 q, vec3 v) {
    vec3 t = 2.0 * cross(q.xyz, v);
    return v + q.w * t + cross(q.xyz, t);
}

const float kBevel = 0.0011;

void main() {
    vec3 halfSize = uDominoSize * 0.5;
    vec3 p = vLocalPos - vec3(0.0, 0.0, halfSize.z);
    // Rounded-box normal: the direction from the inner box to the surface point.
    vec3 q = p - clamp(p, -halfSize + kBevel, halfSize - kBevel);
    vec3 nLocal = dot(q, q) > 1e-12 ? normalize(q + vFaceNormal * 1e-5) : vFaceNormal;
    vec3 n = normalize(QRotate(vRot, nLocal));

    vec3 albedo = ToLinear(vColor.rgb);
    float specStrength = 0.05;
    float shininess = 10.0;
    float envStrength = 0.03;
    if (vMaterial == 1) {
        // Glossy plastic: a tight, moderate highlight and a faint reflection of the
        // room, so a face lit full on still shows its colour.
        specStrength = 0.16;
        shininess = 160.0;
        envStrength = 0.1;
    } else if (vMaterial == 2) {
        // Grain running along the domino's height: rings around an off-centre axis,
        // wobbled by noise, different on every domino.
        vec2 axis = vec2(0.03 + vSeed * 0.04, -0.04 - vSeed * 0.03);
        float wobble = Noise(vec2(p.z * 45.0 + vSeed * 17.0, p.x * 60.0)) * 0.9;
        float ring = length(p.xy - axis) * 160.0 + wobble + p.z * 12.0;
        float late = smoothstep(0.55, 0.95, abs(fract(ring) - 0.5) * 2.0);
        float fibre = Noise(vec2(p.x * 1800.0 + p.y * 1800.0, p.z * 90.0 + vSeed * 31.0));
        vec3 wood = mix(vec3(0.80, 0.62, 0.42), vec3(0.58, 0.38, 0.22), late * 0.8);
        wood *= 0.92 + 0.14 * fibre;
        // Stained wood: the palette colour tints the grain without hiding it.
        albedo = ToLinear(wood) * mix(vec3(1.0), albedo * 1.9 + 0.08, 0.6);
        specStrength = 0.12;
        shininess = 24.0;
        envStrength = 0.04;
    }

    // A thin groove across the middle of both broad faces, like a real domino.
    if (abs(vFaceNormal.y) > 0.5) {
        float w = fwidth(p.z) * 0.75;
        float line = 1.0 - smoothstep(0.00035 - w, 0.00035 + w, abs(p.z));
        float span = 1.0 - smoothstep(halfSize.x - 0.0035, halfSize.x - 0.0025, abs(p.x));
        albedo *= 1.0 - 0.7 * line * span;
    }

    // Where the normal turns faster than a pixel (the thin bevels seen from afar), the
    // highlight widens and dims instead of flickering into dotted lines.
    float turn = length(fwidth(n));
    float aa = 1.0 / (1.0 + shininess * turn * turn * 4.0);
    shininess *= aa;
    specStrength *= aa;

    float shadow = ShadowFactor(vWorldPos, n);
    vec3 color = Shade(albedo, n, vWorldPos, specStrength, shininess, shadow);
    vec3 v = normalize(uCameraPos - vWorldPos);
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 5.0);
    vec3 r = reflect(-v, n);
    color += Ambient(r) * (envStrength + fresnel * envStrength * 3.0);
    fragColor = vec4(ToDisplayKeepingHue(color), vColor.a);
}
)GLSL";

// Depth-only twin of kDominoVertex: it must put each corner at the same world position, or shadows
// would drift away from their dominoes. Here uViewProj has to carry the matrix that ShadowFactor
// later receives as uLightViewProj, because the stored and compared depths only match in the same
// light space. Locations 0, 2 and 3 keep their meaning from the colour pass; normal, colour and
// material are not needed for depth.
const char* const kDominoShadowVertex = R"GLSL(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec3 iPos;
layout(location = 3) in vec4 iRot;
uniform mat4 uViewProj;
uniform vec3 uDominoSize;

vec3 QRotate(vec4 q, vec3 v) {
    vec3 t = 2.0 * cross(q.xyz, v);
    return v + q.w * t + cross(q.xyz, t);
}

void main() { gl_Position = uViewProj * vec4(iPos + QRotate(iRot, aPos * uDominoSize), 1.0); }
)GLSL";

// The empty main is enough because depth is written by the fixed pipeline without a colour output.
// The stage still has to exist, since OpenGL ES does not link a drawing program without a fragment
// shader.
const char* const kDepthOnlyFragment = R"GLSL(
void main() {}
)GLSL";

// Room vertices are already in world space, so there is no model matrix. aKind arrives as a float
// and is rounded by adding 0.5 before truncation, so 1.9999 still becomes 2. It is passed flat
// because a blend between two kinds would name a third; all the vertices of a triangle should
// therefore carry the same kind.
const char* const kRoomVertex = R"GLSL(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in float aKind;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec3 vColor;
flat out int vKind;

void main() {
    vWorldPos = aPos;
    vNormal = aNormal;
    vColor = aColor;
    vKind = int(aKind + 0.5);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)GLSL";

// Floor pixels ignore the vertex colour. FloorAlbedo finds the plank from the position: with
// planks 0.2 wide, z = 0.5 lies in row 2, whose hash shifts the end joints so that rows do not
// line up. Both plank sizes must be above zero, being divisors. RugAlbedo measures the distance
// inward from the rug's edge: a border width of 0.1 gives solid border up to 0.1, a half-strength
// band up to 0.16, then plain rug. Wall noise sums xy and zy so it varies along walls facing
// either axis. Windows return before Shade, so shadows never dim them.
const char* const kRoomFragment = R"GLSL(
in vec3 vWorldPos;
in vec3 vNormal;
in vec3 vColor;
flat in int vKind;   // 0 furniture, 1 floor, 2 wall, 3 window, 4 ceiling
uniform vec3 uPlankLight;
uniform vec3 uPlankDark;
uniform vec2 uPlankSize;     // width (across, z), length (along, x)
uniform vec4 uRugRect;       // min x, min z, max x, max z
uniform vec3 uRugColor;
uniform vec3 uRugBorder;
uniform float uRugBorderWidth;
uniform vec4 uFloorRect;     // min x, min z, max x, max z
uniform vec3 uSkirting;
uniform float uSkirtingHeight;
out vec4 fragColor;

vec3 FloorAlbedo(vec2 xz) {
    float row = floor(xz.y / uPlankSize.x);
    float offset = Hash(vec2(row, 7.0)) * uPlankSize.y;
    float along = xz.x + offset;
    float col = floor(along / uPlankSize.y);
    float tone = Hash(vec2(row, col));
    vec3 c = mix(ToLinear(uPlankLight), ToLinear(uPlankDark), tone);
    // Long streaks of grain along the plank.
    float streak = Noise(vec2(along * 3.0, xz.y * 90.0 + row * 13.0));
    float fine = Noise(vec2(along * 40.0, xz.y * 400.0));
    c *= 0.86 + 0.18 * streak + 0.06 * fine;
    // Dark seams between planks, anti-aliased.
    vec2 f = vec2(fract(along / uPlankSize.y) * uPlankSize.y, fract(xz.y / uPlankSize.x) * uPlankSize.x);
    vec2 d = min(f, vec2(uPlankSize.y, uPlankSize.x) - f);
    vec2 w = fwidth(xz) * 1.0 + 0.0008;
    float seam = max(1.0 - smoothstep(0.0, w.x, d.x), 1.0 - smoothstep(0.0, w.y, d.y));
    return c * (1.0 - 0.55 * seam);
}

vec3 RugAlbedo(vec2 xz, out float onRug) {
    vec2 lo = uRugRect.xy, hi = uRugRect.zw;
    vec2 d = min(xz - lo, hi - xz);
    float inside = min(d.x, d.y);
    float aa = fwidth(inside) + 1e-5;
    onRug = smoothstep(-aa, aa, inside);
    float border = 1.0 - smoothstep(uRugBorderWidth - aa, uRugBorderWidth + aa, inside);
    float inner = 1.0 - smoothstep(uRugBorderWidth * 1.6 - aa, uRugBorderWidth * 1.6 + aa, inside);
    vec3 c = ToLinear(uRugColor);
    c = mix(c, ToLinear(uRugBorder) * 0.85, inner * (1.0 - border) * 0.5);
    c = mix(c, ToLinear(uRugBorder), border);
    float weave = Noise(xz * 600.0) * 0.5 + Noise(xz * 90.0) * 0.5;
    return c * (0.9 + 0.15 * weave);
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 albedo = ToLinear(vColor);
    float specular = 0.03;
    float shininess = 12.0;
    float occlusion = 1.0;
    if (vKind == 1) {
        vec2 xz = vWorldPos.xz;
        albedo = FloorAlbedo(xz);
        specular = 0.12;
        shininess = 40.0;
        float onRug;
        vec3 rug = RugAlbedo(xz, onRug);
        albedo = mix(albedo, rug, onRug);
        specular = mix(specular, 0.01, onRug);
        shininess = mix(shininess, 6.0, onRug);
        float wallDist = min(min(xz.x - uFloorRect.x, uFloorRect.z - xz.x),
                             min(xz.y - uFloorRect.y, uFloorRect.w - xz.y));
        occlusion = mix(0.6, 1.0, smoothstep(0.0, 0.5, wallDist));
    } else if (vKind == 2) {
        if (vWorldPos.y < uSkirtingHeight) albedo = ToLinear(uSkirting);
        occlusion = mix(0.7, 1.0, smoothstep(0.0, 0.4, vWorldPos.y));
        albedo *= 0.97 + 0.03 * Noise(vWorldPos.xy * 40.0 + vWorldPos.zy * 40.0);
    } else if (vKind == 3) {
        fragColor = vec4(ToDisplay(ToLinear(vColor) * 2.4), 1.0);
        return;
    }
    float shadow = ShadowFactor(vWorldPos, n);
    vec3 color = Shade(albedo, n, vWorldPos, specular, shininess, shadow) * occlusion;
    fragColor = vec4(ToDisplay(color), 1.0);
}
)GLSL";

// Places one overlay mesh through uModel. The normal goes through the same matrix without an
// inverse transpose, which holds for rotation and uniform scale. vLocalPos stays unscaled so that
// the board mat can measure its disc in mesh units whatever size the model matrix gives it.
const char* const kOverlayVertex = R"GLSL(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
out vec3 vWorldPos;
out vec3 vNormal;
out vec3 vLocalPos;

void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorldPos = world.xyz;
    vNormal = mat3(uModel) * aNormal;
    vLocalPos = aPos;
    gl_Position = uViewProj * world;
}
)GLSL";

const char* const kOverlayFragment = R"GLSL(
in vec3 vWorldPos;
in vec3 vNormal;
in vec3 vLocalPos;
uniform vec4 uColor;
uniform int uMode;   // 0 flat, 1 lit (tube), 2 board mat
out vec4 fragColor;

void main() {
    if (uMode == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 c = Shade(ToLinear(uColor.rgb), n, vWorldPos, 0.4, 40.0, 1.0);
        fragColor = vec4(ToDisplay(c), uColor.a);
    } else if (uMode == 2) {
        // A disc of radius 0.5 in local units: a faint fill that fades out towards a
        // thin, soft rim line, so the mat marks the board without hiding the floor.
        float r = length(vLocalPos.xz) * 2.0;
        float aa = fwidth(r) * 1.5;
        float fill = 1.0 - smoothstep(1.0 - aa, 1.0, r);
        float rim = smoothstep(0.965 - aa, 0.965, r) * fill;
        float alpha = uColor.a * 0.6 * (1.0 - smoothstep(0.3, 0.97, r)) * fill;
        alpha = max(alpha, rim * min(1.0, uColor.a * 2.0));
        fragColor = vec4(uColor.rgb, alpha);
    } else {
        fragColor = uColor;
    }
}
)GLSL";

}  // namespace Orvane::Toppleyard::app::shaders
