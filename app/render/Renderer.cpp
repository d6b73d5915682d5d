#include "app/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "app/render/ColorTemperature.h"
#include "app/render/Gl.h"
#include "app/render/GlProgram.h"
#include "app/render/RenderTarget.h"
#include "app/render/Shaders.h"

namespace Orvane::Toppleyard::app {

namespace {

// Sets the texture size, the shadow viewport and the texel size given to the lit programs, so the
// three stay in step.
constexpr int kShadowMapSize = 2048;
// Floor marks float this far above the floor to stay clear of it in depth.
constexpr float kMarkLift = 0.0012f;

// One domino as the instance buffer holds it. BuildInstanceStreams describes this layout to GL
// field by field, so a changed field needs its attribute changed too.
struct GpuInstance {
    float position[3];
    // Order x, y, z, w, unlike the glm::quat constructor, which takes w first.
    float rotation[4];
    std::uint8_t color[4];
    std::uint32_t material;  // a DominoMaterial
};
// 12 + 16 + 4 + 4 bytes with no padding; the size is also the stride of the instance attributes.
static_assert(sizeof(GpuInstance) == 36);

// Vertex of the domino box, the floor marks and the tubes: attribute 0 is the position, attribute
// 1 the normal.
struct MeshVertex {
    float position[3];
    float normal[3];
};

// Vertex of the room mesh. The colour and kind are baked in per vertex, so walls, windows and
// furniture go out in a single draw call.
struct RoomVertex {
    float position[3];
    float normal[3];
    float color[3];
    float kind;
};

// The numbers reach the room's shader as floats through RoomVertex::kind, so renumbering them
// changes what the shader receives.
enum RoomKind { kFurniture = 0, kFloor = 1, kWall = 2, kWindow = 3, kCeiling = 4 };

glm::vec3 G(Vec3 v) {
    return {v.x, v.y, v.z};
}

// Builds translate * rotate * scale, so the scale acts first, along the mesh's own axes, and the
// pose then places the scaled mesh. The quaternion is normalized because a non-unit one would
// distort the rotation matrix.
glm::mat4 PoseMatrix(const ty::Pose& pose, glm::vec3 scale) {
    glm::quat q(pose.rotation.w, pose.rotation.x, pose.rotation.y, pose.rotation.z);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), G(pose.position));
    m = m * glm::mat4_cast(glm::normalize(q));
    return glm::scale(m, scale);
}

std::uint8_t ToByte(float v) {
    // Rounds half up, as lround does for a value that is not negative, without its call.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

bool SameInstances(const std::vector<DominoInstance>& a, const std::vector<DominoInstance>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const DominoInstance& x, const DominoInstance& y) {
                          return x.position == y.position && x.rotation == y.rotation &&
                                 x.color == y.color && x.material == y.material;
                      });
}

// Packs a domino for the instance buffer, with a normalized rotation and the colour cut to 8 bits
// a channel.
GpuInstance ToGpu(const DominoInstance& d) {
    Quat q = Normalize(d.rotation);
    return {{d.position.x, d.position.y, d.position.z},
            {q.x, q.y, q.z, q.w},
            {ToByte(d.color.r), ToByte(d.color.g), ToByte(d.color.b), ToByte(d.color.a)},
            static_cast<std::uint32_t>(d.material)};
}

// Appends a quad with corners c -u -v, c +u -v, c +u +v, c -u +v; its front side
// faces along cross(u, v).
template <typename Vertex, typename Fill>
void AddQuad(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices, glm::vec3 c,
             glm::vec3 u, glm::vec3 v, Fill fill) {
    // Taken before the corners are pushed, so the indices count from this quad's first vertex
    // whatever the mesh already holds.
    auto base = static_cast<std::uint32_t>(vertices.size());
    // u and v are half edges and must be neither zero nor parallel, or the cross product has no
    // direction to normalize. The four corners share this normal, which gives flat shading.
    glm::vec3 n = glm::normalize(glm::cross(u, v));
    const glm::vec3 corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
    for (const glm::vec3& p : corners) {
        // Zeroed first, so fields that fill leaves alone hold 0.
        Vertex vertex{};
        vertex.position[0] = p.x;
        vertex.position[1] = p.y;
        vertex.position[2] = p.z;
        vertex.normal[0] = n.x;
        vertex.normal[1] = n.y;
        vertex.normal[2] = n.z;
        // Runs after the position and normal are set and adds what the vertex type has beyond
        // them, such as the room's colour and kind.
        fill(vertex);
        vertices.push_back(vertex);
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2. For a second quad in a mesh
    // base is 4, giving 4, 5, 6 and 4, 6, 7.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

// The six faces of a box around centre with half extents h, fronts outward.
template <typename Vertex, typename Fill>
void AddBox(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices, glm::vec3 c,
            glm::vec3 h, Fill fill, bool bottom = true) {
    // Half-extent vectors along the axes. The order of the two passed to AddQuad decides which way
    // a face points: y, z gives cross = +x for the +x face, and z, y gives -x for the opposite
    // one.
    const glm::vec3 x(h.x, 0, 0), y(0, h.y, 0), z(0, 0, h.z);
    AddQuad(vertices, indices, c + x, y, z, fill);
    AddQuad(vertices, indices, c - x, z, y, fill);
    AddQuad(vertices, indices, c + y, z, x, fill);
    // Callers pass false for boxes whose underside can be left out, which saves 4 vertices and 6
    // indices.
    if (bottom) AddQuad(vertices, indices, c - y, x, z, fill);
    AddQuad(vertices, indices, c + z, x, y, fill);
    AddQuad(vertices, indices, c - z, y, x, fill);
}

// Plain handles with no destructor: a copy names the same GL objects, so just one holder may call
// Release. A zero handle means nothing was created.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;

    // Zeroes the handles after deleting, so a second call does nothing.
    void Release() {
        if (vao != 0) glDeleteVertexArrays(1, &vao);
        if (vbo != 0) glDeleteBuffers(1, &vbo);
        if (ibo != 0) glDeleteBuffers(1, &ibo);
        vao = vbo = ibo = 0;
        indexCount = 0;
    }
};

// Creates a vertex array with its own vertex and index buffers and fills both. Empty vectors are
// allowed and give a mesh with index count 0, which is how the tube mesh starts.
GpuMesh UploadMesh(const std::vector<MeshVertex>& vertices,
                   const std::vector<std::uint32_t>& indices, GLenum usage = GL_STATIC_DRAW) {
    GpuMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), usage);
    glGenBuffers(1, &mesh.ibo);
    // The index buffer binding is stored in the bound vertex array, so the array has to be bound
    // before this.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 usage);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    // Unbound so that a later index buffer binding can't change this mesh's vertex array.
    glBindVertexArray(0);
    mesh.indexCount = static_cast<GLsizei>(indices.size());
    return mesh;
}

// For vertex types that have no fields beyond position and normal.
auto NoFill = [](auto&) {};

// Annulus in the xz plane, facing up, between the radii.
void AddRing(std::vector<MeshVertex>& v, std::vector<std::uint32_t>& idx, float inner, float outer,
             int segments = 72) {
    auto base = static_cast<std::uint32_t>(v.size());
    // Runs to segments inclusive: the last pair repeats the first at the full angle, so the ring
    // closes without wrapping indices. 72 segments give 73 pairs, or 146 vertices.
    for (int i = 0; i <= segments; ++i) {
        float a = 2.0f * ty::kPi * static_cast<float>(i) / static_cast<float>(segments);
        float c = std::cos(a), s = std::sin(a);
        v.push_back({{c * inner, 0, s * inner}, {0, 1, 0}});
        v.push_back({{c * outer, 0, s * outer}, {0, 1, 0}});
    }
    for (int i = 0; i < segments; ++i) {
        auto k = base + static_cast<std::uint32_t>(i) * 2;
        // Even offsets are inner vertices and odd ones outer, and k + 2 starts the next pair. With
        // an inner radius of 0 the second triangle collapses to no area and the first ones alone
        // fill the disc.
        for (std::uint32_t j : {0u, 1u, 3u, 0u, 3u, 2u}) idx.push_back(k + j);
    }
}

// Upward-facing quad (any winding; floor marks are drawn without culling).
void AddFlatQuad(std::vector<MeshVertex>& v, std::vector<std::uint32_t>& idx, glm::vec2 a,
                 glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    auto base = static_cast<std::uint32_t>(v.size());
    // The second component of each point becomes z; the mark lies at y = 0 until its model matrix
    // places it.
    for (glm::vec2 p : {a, b, c, d}) v.push_back({{p.x, 0, p.y}, {0, 1, 0}});
    for (std::uint32_t j : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + j);
}

GLuint Link(GlApi api, const char* vertex, const char* fragment, bool withCommon,
            std::string* error) {
    return LinkProgram(api, vertex,
                       std::string(withCommon ? shaders::kCommonFragment : "") + fragment, error);
}

// The light of one frame as the lit programs take it.
struct FrameLighting {
    // toLight is a unit vector from the scene towards the light. direct, sky and ground are
    // colours with the light's intensity already multiplied in, and eye is the camera position.
    Vec3 toLight, direct, sky, ground, eye;
    glm::mat4 lightViewProj{1.0f};

    bool operator==(const FrameLighting&) const = default;
};

// A program's view-projection matrix, set only when it changes: a program keeps its
// uniforms, and in a browser every GL call costs a crossing into JavaScript.
struct MatrixUniform {
    GLint location = -1;
    std::optional<glm::mat4> last;

    void Set(const glm::mat4& value) {
        if (last == value) return;
        glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
        last = value;
    }
};

// The uniforms of the lighting block every lit program shares (shaders::kCommonFragment).
struct LightingUniforms {
    // -1 is GL's answer for a uniform that the linked program doesn't have, and glUniform calls
    // ignore that location, so a program may leave some of these unused.
    GLint toLight = -1, lightColor = -1, skyAmbient = -1, groundAmbient = -1, cameraPos = -1;
    GLint lightViewProj = -1, shadowsOn = -1;

    // Looks them up in the program in use and sets the shadow map's unit and texel size,
    // which never change.
    void Find(GLuint program) {
        toLight = glGetUniformLocation(program, "uToLight");
        lightColor = glGetUniformLocation(program, "uLightColor");
        skyAmbient = glGetUniformLocation(program, "uSkyAmbient");
        groundAmbient = glGetUniformLocation(program, "uGroundAmbient");
        cameraPos = glGetUniformLocation(program, "uCameraPos");
        lightViewProj = glGetUniformLocation(program, "uLightViewProj");
        shadowsOn = glGetUniformLocation(program, "uShadowsOn");
        // Texture unit 0, the unit on which BeginMainPass binds the shadow map.
        glUniform1i(glGetUniformLocation(program, "uShadowMap"), 0);
        // 1 / 2048, about 0.00049: the step from one texel to the next in texture coordinates.
        glUniform1f(glGetUniformLocation(program, "uShadowTexel"),
                    1.0f / static_cast<float>(kShadowMapSize));
    }

    // Sets the frame's light on the program in use, unless the program has it already.
    void Set(const FrameLighting& light, bool shadowsOn_) {
        if (last && last->first == light && last->second == shadowsOn_) return;
        last = {light, shadowsOn_};
        glUniform3f(toLight, light.toLight.x, light.toLight.y, light.toLight.z);
        glUniform3f(lightColor, light.direct.x, light.direct.y, light.direct.z);
        glUniform3f(skyAmbient, light.sky.x, light.sky.y, light.sky.z);
        glUniform3f(groundAmbient, light.ground.x, light.ground.y, light.ground.z);
        glUniform3f(cameraPos, light.eye.x, light.eye.y, light.eye.z);
        glUniformMatrix4fv(lightViewProj, 1, GL_FALSE, glm::value_ptr(light.lightViewProj));
        glUniform1i(shadowsOn, shadowsOn_ ? 1 : 0);
    }

private:
    std::optional<std::pair<FrameLighting, bool>> last;  // what the program holds
};

// Each program keeps the locations of its uniforms, looked up once after it is linked
// (Find, with the program in use); uniforms that never change are set there too.

// The dominoes, instanced over the unit box scaled to the domino size.
struct DominoProgram {
    GLuint id = 0;
    MatrixUniform viewProj;
    LightingUniforms lighting;

    void Find(Vec3 dominoSize) {
        viewProj.location = glGetUniformLocation(id, "uViewProj");
        lighting.Find(id);
        glUniform3f(glGetUniformLocation(id, "uDominoSize"), dominoSize.x, dominoSize.y,
                    dominoSize.z);
    }
};

// The dominoes' depth as the light sees them.
struct ShadowProgram {
    GLuint id = 0;
    MatrixUniform viewProj;

    void Find(Vec3 dominoSize) {
        viewProj.location = glGetUniformLocation(id, "uViewProj");
        glUniform3f(glGetUniformLocation(id, "uDominoSize"), dominoSize.x, dominoSize.y,
                    dominoSize.z);
    }
};

// The room; the look of its floor, rug and skirting is set with the room (SetLook).
struct RoomProgram {
    GLuint id = 0;
    MatrixUniform viewProj;
    LightingUniforms lighting;
    GLint plankLight = -1, plankDark = -1, plankSize = -1;
    GLint rugRect = -1, rugColor = -1, rugBorder = -1, rugBorderWidth = -1;
    GLint floorRect = -1, skirting = -1, skirtingHeight = -1;

    void Find() {
        viewProj.location = glGetUniformLocation(id, "uViewProj");
        lighting.Find(id);
        plankLight = glGetUniformLocation(id, "uPlankLight");
        plankDark = glGetUniformLocation(id, "uPlankDark");
        plankSize = glGetUniformLocation(id, "uPlankSize");
        rugRect = glGetUniformLocation(id, "uRugRect");
        rugColor = glGetUniformLocation(id, "uRugColor");
        rugBorder = glGetUniformLocation(id, "uRugBorder");
        rugBorderWidth = glGetUniformLocation(id, "uRugBorderWidth");
        floorRect = glGetUniformLocation(id, "uFloorRect");
        skirting = glGetUniformLocation(id, "uSkirting");
        skirtingHeight = glGetUniformLocation(id, "uSkirtingHeight");
    }

    // Makes the program current itself and unbinds it afterwards, because it runs while a room is
    // built and not inside a frame.
    void SetLook(const ty::RoomGeometry& room) const {
        glUseProgram(id);
        const ty::FloorLook& fl = room.floor;
        glUniform3f(plankLight, fl.plankLight.r, fl.plankLight.g, fl.plankLight.b);
        glUniform3f(plankDark, fl.plankDark.r, fl.plankDark.g, fl.plankDark.b);
        glUniform2f(plankSize, fl.plankWidth, fl.plankLength);
        const ty::RoomRug& rug = room.rug;
        // Sent as min x, min z, max x, max z. A rug centred at x 1, z 2 with sizes 2 and 3 gives
        // 0, 0.5, 2, 3.5.
        glUniform4f(rugRect, rug.center.x - rug.sizeX * 0.5f, rug.center.z - rug.sizeZ * 0.5f,
                    rug.center.x + rug.sizeX * 0.5f, rug.center.z + rug.sizeZ * 0.5f);
        glUniform3f(rugColor, rug.color.r, rug.color.g, rug.color.b);
        glUniform3f(rugBorder, rug.border.r, rug.border.g, rug.border.b);
        glUniform1f(rugBorderWidth, rug.borderWidth);
        glUniform4f(floorRect, room.floorMin.x, room.floorMin.z, room.floorMax.x, room.floorMax.z);
        glUniform3f(skirting, room.skirtingColor.r, room.skirtingColor.g, room.skirtingColor.b);
        glUniform1f(skirtingHeight, room.skirtingHeight);
        glUseProgram(0);
    }
};

// Floor marks and tubes: one mesh at a time with its own model matrix, colour and mode.
struct OverlayProgram {
    GLuint id = 0;
    MatrixUniform viewProj;
    GLint model = -1, color = -1, mode = -1;
    LightingUniforms lighting;

    void Find() {
        viewProj.location = glGetUniformLocation(id, "uViewProj");
        model = glGetUniformLocation(id, "uModel");
        color = glGetUniformLocation(id, "uColor");
        mode = glGetUniformLocation(id, "uMode");
        lighting.Find(id);
    }
};

}  // namespace

struct Renderer::Impl {
    GlApi api = GlApi::Core33;
    ty::RoomGeometry room;
    Vec3 dominoSize;
    // Cleared at the start of Render and counted up by the upload and draw helpers during the
    // frame.
    FrameStats stats;

    DominoProgram dominoProgram;
    ShadowProgram shadowProgram;
    RoomProgram roomProgram;
    OverlayProgram overlayProgram;
    // The marks are modelled at unit size and scaled when drawn. tube is different: its buffers
    // are refilled for each tube drawn.
    GpuMesh dominoMesh, ringThin, ringMarker, chevron, arrow, disc, tube;
    // Room mesh (its own vertex layout).
    GLuint roomVao = 0, roomVbo = 0, roomIbo = 0;
    GLsizei roomIndexCount = 0;
    // Instance streams: opaque dominoes and translucent ones, each with a VAO over the
    // shared box mesh, uploaded when what they show changes.
    GLuint opaqueVao = 0, opaqueBuffer = 0, translucentVao = 0, translucentBuffer = 0;
    // Depth texture and the framebuffer that writes to it; the main pass then samples the texture.
    GLuint shadowFbo = 0, shadowTexture = 0;

    std::vector<GpuInstance> opaqueData, translucentData;
    struct Sorted {
        float distance;
        const DominoInstance* domino;
    };
    std::vector<Sorted> sortScratch, opaqueScratch;
    std::vector<MeshVertex> tubeVertices;
    // What the instance streams were last built from: the eye and the scene's dominoes.
    bool streamsHold = false;
    Vec3 streamsEye;
    std::vector<DominoInstance> streamsDominoes, streamsPreviews;

    // Also runs after a failed Init, when some handles are still 0. GL ignores zero names in its
    // delete calls, so the instance arrays and buffers need no test.
    ~Impl() {
        for (GLuint p : {dominoProgram.id, shadowProgram.id, roomProgram.id, overlayProgram.id})
            if (p != 0) glDeleteProgram(p);
        for (GpuMesh* m : {&dominoMesh, &ringThin, &ringMarker, &chevron, &arrow, &disc, &tube})
            m->Release();
        ReleaseRoom();
        GLuint vaos[] = {opaqueVao, translucentVao};
        glDeleteVertexArrays(2, vaos);
        GLuint buffers[] = {opaqueBuffer, translucentBuffer};
        glDeleteBuffers(2, buffers);
        if (shadowFbo != 0) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTexture != 0) glDeleteTextures(1, &shadowTexture);
    }

    // Called before a rebuild as well as on destruction, hence the zeroed handles. The index count
    // is left for BuildRoom to set.
    void ReleaseRoom() {
        if (roomVao != 0) glDeleteVertexArrays(1, &roomVao);
        if (roomVbo != 0) glDeleteBuffers(1, &roomVbo);
        if (roomIbo != 0) glDeleteBuffers(1, &roomIbo);
        roomVao = roomVbo = roomIbo = 0;
    }

    // Returns false on the first check that fails; whatever was created by then is left to the
    // destructor. If several programs fail to link, error holds the message of the last one.
    bool Init(std::string* error) {
        dominoProgram.id = Link(api, shaders::kDominoVertex, shaders::kDominoFragment, true, error);
        shadowProgram.id =
            Link(api, shaders::kDominoShadowVertex, shaders::kDepthOnlyFragment, false, error);
        roomProgram.id = Link(api, shaders::kRoomVertex, shaders::kRoomFragment, true, error);
        overlayProgram.id =
            Link(api, shaders::kOverlayVertex, shaders::kOverlayFragment, true, error);
        if (dominoProgram.id == 0 || shadowProgram.id == 0 || roomProgram.id == 0 ||
            overlayProgram.id == 0)
            return false;
        // Each program is made current before its Find, which sets constant uniforms as well as
        // looking up locations.
        glUseProgram(dominoProgram.id);
        dominoProgram.Find(dominoSize);
        glUseProgram(shadowProgram.id);
        shadowProgram.Find(dominoSize);
        glUseProgram(roomProgram.id);
        roomProgram.Find();
        glUseProgram(overlayProgram.id);
        overlayProgram.Find();
        glUseProgram(0);
        // The order matters: the instance streams refer to the domino mesh's buffers, so the
        // meshes come first.
        BuildMeshes();
        BuildInstanceStreams();
        BuildShadowMap();
        BuildRoom();
        // Tests the shadow framebuffer, which BuildShadowMap left bound; BuildRoom in between
        // binds no framebuffer.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            if (error != nullptr) *error = "shadow framebuffer incomplete";
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }

    void BuildMeshes() {
        std::vector<MeshVertex> v;
        std::vector<std::uint32_t> i;
        // The unit domino: the base centred on the origin, the height along +z; the
        // shaders scale it to the domino size.
        AddBox(v, i, {0, 0, 0.5f}, {0.5f, 0.5f, 0.5f}, NoFill);
        dominoMesh = UploadMesh(v, i);

        // Both lists are emptied together so the next mesh's indices start again from 0.
        v.clear(), i.clear();
        // Outer radius 1, so scaling by a radius gives the mark its real size.
        AddRing(v, i, 0.78f, 1.0f);
        ringThin = UploadMesh(v, i);

        v.clear(), i.clear();
        AddRing(v, i, 0.86f, 1.0f);
        // A filled dot in the middle of the marker. It joins the same mesh because AddRing offsets
        // its indices by the vertices already there.
        AddRing(v, i, 0.0f, 0.12f, 24);
        ringMarker = UploadMesh(v, i);

        // A chevron pointing along +z, inside the unit circle.
        v.clear(), i.clear();
        AddFlatQuad(v, i, {-0.55f, 0.05f}, {-0.40f, -0.05f}, {0.0f, 0.45f}, {0.0f, 0.62f});
        // The other arm mirrored in x, which reverses its winding; that is fine because the marks
        // are drawn with culling off.
        AddFlatQuad(v, i, {0.55f, 0.05f}, {0.40f, -0.05f}, {0.0f, 0.45f}, {0.0f, 0.62f});
        chevron = UploadMesh(v, i);

        // Arrow of unit length from the origin along +z: a shaft and a head.
        v.clear(), i.clear();
        // The shaft runs to z 0.58 while the head starts at 0.55, so the overlap leaves no gap
        // between them.
        AddFlatQuad(v, i, {-0.11f, 0.0f}, {0.11f, 0.0f}, {0.11f, 0.58f}, {-0.11f, 0.58f});
        {
            auto base = static_cast<std::uint32_t>(v.size());
            v.push_back({{-0.32f, 0, 0.55f}, {0, 1, 0}});
            v.push_back({{0.32f, 0, 0.55f}, {0, 1, 0}});
            v.push_back({{0.0f, 0, 1.0f}, {0, 1, 0}});
            for (std::uint32_t j : {0u, 1u, 2u}) i.push_back(base + j);
        }
        arrow = UploadMesh(v, i);

        // Disc of diameter 1.
        v.clear(), i.clear();
        // Radius 0.5, so this mesh is scaled by a diameter and not by a radius as the rings are.
        AddRing(v, i, 0.0f, 0.5f, 96);
        disc = UploadMesh(v, i);

        // Starts empty; DrawTubes gives both buffers new contents and sets the index count before
        // drawing.
        tube = UploadMesh({}, {}, GL_STREAM_DRAW);
    }

    // Sets up two vertex arrays that take the box from the same buffers and differ only in the
    // instance buffer they read. Drawing either stream then needs no more than binding its array.
    void BuildInstanceStreams() {
        for (auto [vao, buffer] : {std::pair{&opaqueVao, &opaqueBuffer},
                                   std::pair{&translucentVao, &translucentBuffer}}) {
            glGenVertexArrays(1, vao);
            glBindVertexArray(*vao);
            // Shared, not copied: dominoMesh owns these buffers, so they must live as long as the
            // streams.
            glBindBuffer(GL_ARRAY_BUFFER, dominoMesh.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dominoMesh.ibo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
            glGenBuffers(1, buffer);
            // glVertexAttribPointer records the array buffer bound at the time of the call.
            // Without this rebinding, attributes 2 to 5 would read the box vertices.
            glBindBuffer(GL_ARRAY_BUFFER, *buffer);
            // Room for one instance to begin with. Upload later replaces the store under the same
            // buffer name, so the pointers recorded here stay valid.
            glBufferData(GL_ARRAY_BUFFER, sizeof(GpuInstance), nullptr, GL_STREAM_DRAW);
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(GpuInstance), nullptr);
            // A divisor of 1 advances the attribute once per domino instead of once per vertex.
            glVertexAttribDivisor(2, 1);
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                                  reinterpret_cast<void*>(offsetof(GpuInstance, rotation)));
            glVertexAttribDivisor(3, 1);
            glEnableVertexAttribArray(4);
            // GL_TRUE maps the bytes to 0..1 for the shader, so 255 arrives as 1.0.
            glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuInstance),
                                  reinterpret_cast<void*>(offsetof(GpuInstance, color)));
            glVertexAttribDivisor(4, 1);
            glEnableVertexAttribArray(5);
            glVertexAttribIPointer(5, 1, GL_UNSIGNED_INT, sizeof(GpuInstance),
                                   reinterpret_cast<void*>(offsetof(GpuInstance, material)));
            glVertexAttribDivisor(5, 1);
        }
        glBindVertexArray(0);
    }

    // Makes the depth texture and its framebuffer, and leaves the framebuffer bound for the
    // completeness check in Init.
    void BuildShadowMap() {
        glGenTextures(1, &shadowTexture);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        // Together with the compare mode below, linear filtering lets GL blend neighbouring depth
        // comparisons, which softens shadow edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Lookups outside the map take the depth at its edge instead of wrapping round to the far
        // side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A lookup returns a comparison rather than a depth: with GL_LEQUAL it passes where the
        // reference depth is no greater than the stored one, meaning nothing nearer to the light
        // was drawn there.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture,
                               0);
        // Depth only (glDrawBuffers: OpenGL ES has no glDrawBuffer).
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }

    // Rebuilds the whole room mesh from the room field and replaces the previous one. Runs in Init
    // and again on SetRoom, and needs roomProgram linked and looked up.
    void BuildRoom() {
        ReleaseRoom();
        std::vector<RoomVertex> v;
        std::vector<std::uint32_t> idx;
        // Returns a fill callback for AddQuad and AddBox. It captures the colour and kind by
        // value, so it may outlive this call. The colour's alpha is not used.
        auto filler = [](Rgba c, RoomKind kind) {
            return [c, kind](RoomVertex& vertex) {
                vertex.color[0] = c.r;
                vertex.color[1] = c.g;
                vertex.color[2] = c.b;
                vertex.kind = static_cast<float>(kind);
            };
        };
        // Only x and z of these corners count: the floor is put at y = 0 and the ceiling at the
        // wall height.
        const glm::vec3 lo = G(room.floorMin), hi = G(room.floorMax);
        const float h = room.wallHeight;
        const glm::vec3 mid = (lo + hi) * 0.5f;
        const glm::vec3 half = (hi - lo) * 0.5f;
        // Surfaces face into the room.
        AddQuad(v, idx, {mid.x, 0, mid.z}, {0, 0, half.z}, {half.x, 0, 0},
                filler({1, 1, 1}, kFloor));
        // cross(+x, +z) is -y, so the ceiling's front side points down.
        AddQuad(v, idx, {mid.x, h, mid.z}, {half.x, 0, 0}, {0, 0, half.z},
                filler(room.ceilingColor, kCeiling));
        // Centred at half the wall height with a half extent of the same size, so the wall spans y
        // from 0 to h.
        AddQuad(v, idx, {mid.x, h * 0.5f, lo.z}, {0, h * 0.5f, 0}, {half.x, 0, 0},
                filler(room.wallColor, kWall));
        AddQuad(v, idx, {mid.x, h * 0.5f, hi.z}, {half.x, 0, 0}, {0, h * 0.5f, 0},
                filler(room.wallColor, kWall));
        AddQuad(v, idx, {lo.x, h * 0.5f, mid.z}, {0, 0, half.z}, {0, h * 0.5f, 0},
                filler(room.wallColor, kWall));
        AddQuad(v, idx, {hi.x, h * 0.5f, mid.z}, {0, h * 0.5f, 0}, {0, 0, half.z},
                filler(room.wallColor, kWall));

        const Rgba frame{0.95f, 0.95f, 0.93f};
        for (const ty::RoomWindow& w : room.windows) {
            glm::vec3 centre, along, inward;
            // Index 0 is the wall at the lowest z, 1 the one at the highest z, 2 the lowest x, and
            // any other value the highest x. uCenter is measured from the middle of the wall and
            // vCenter from the floor.
            switch (w.wallIndex) {
                case 0:
                    centre = {mid.x + w.uCenter, w.vCenter, lo.z};
                    along = {1, 0, 0};
                    inward = {0, 0, 1};
                    break;
                case 1:
                    centre = {mid.x + w.uCenter, w.vCenter, hi.z};
                    along = {1, 0, 0};
                    inward = {0, 0, -1};
                    break;
                case 2:
                    centre = {lo.x, w.vCenter, mid.z + w.uCenter};
                    along = {0, 0, 1};
                    inward = {1, 0, 0};
                    break;
                default:
                    centre = {hi.x, w.vCenter, mid.z + w.uCenter};
                    along = {0, 0, 1};
                    inward = {-1, 0, 0};
                    break;
            }
            // Half extents of the pane. On wall 0, cross(u, up) is +z and so is inward, so that
            // order is kept; on wall 1 the cross product is the same but inward is -z, so the two
            // are swapped.
            glm::vec3 u = along * (w.width * 0.5f), up(0, w.height * 0.5f, 0);
            // Moved slightly into the room, because a pane in the wall's own plane would fight
            // with it for depth.
            glm::vec3 c = centre + inward * 0.004f;
            // Order u, up so the front faces inward.
            if (glm::dot(glm::cross(u, up), inward) > 0)
                AddQuad(v, idx, c, u, up, filler(w.color, kWindow));
            else
                AddQuad(v, idx, c, up, u, filler(w.color, kWindow));
            auto bar = [&](glm::vec3 at, glm::vec3 halfSize) {
                AddBox(v, idx, at, halfSize, filler(frame, kFurniture));
            };
            // Half thickness of the frame at right angles to the wall; t below is the half
            // thickness of the outer bars in the wall's plane.
            glm::vec3 depth = glm::abs(inward) * 0.03f;
            float t = 0.03f;
            glm::vec3 a = glm::abs(along);
            // The top bar covers the band from the pane's edge to 2t above it, and reaches 2t past
            // both sides to close the corners over the side bars. A pane 1 wide gets a bar with
            // half length 0.56.
            bar(c + up + glm::vec3(0, t, 0),
                a * (w.width * 0.5f + 2 * t) + glm::vec3(0, t, 0) + depth);
            // The bottom bar mirrors the top one but is twice as deep, so it stands out like a
            // sill.
            bar(c - up - glm::vec3(0, t, 0),
                a * (w.width * 0.5f + 2 * t) + glm::vec3(0, t, 0) + depth * 2.0f);
            bar(c + u + a * t, a * t + glm::vec3(0, w.height * 0.5f, 0) + depth);
            bar(c - u - a * t, a * t + glm::vec3(0, w.height * 0.5f, 0) + depth);
            // The upright of the cross in the middle of the pane, thinner and shallower than the
            // outer frame so that it sits back from it. The next bar is the horizontal one.
            bar(c, a * (t * 0.5f) + glm::vec3(0, w.height * 0.5f, 0) + depth * 0.6f);
            bar(c, a * (w.width * 0.5f) + glm::vec3(0, t * 0.5f, 0) + depth * 0.6f);
        }
        // Box sizes are full extents and are halved for AddBox. Undersides are left out.
        for (const ty::RoomFurniture& f : room.furniture)
            for (const ty::RoomBox& b : f.boxes)
                AddBox(v, idx, G(b.center), G(b.size) * 0.5f, filler(b.color, kFurniture), false);

        glGenVertexArrays(1, &roomVao);
        glBindVertexArray(roomVao);
        glGenBuffers(1, &roomVbo);
        glBindBuffer(GL_ARRAY_BUFFER, roomVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(RoomVertex)),
                     v.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &roomIbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, roomIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RoomVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(RoomVertex),
                              reinterpret_cast<void*>(offsetof(RoomVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(RoomVertex),
                              reinterpret_cast<void*>(offsetof(RoomVertex, color)));
        glEnableVertexAttribArray(3);
        // The kind travels as a single float attribute, matching the float it is stored as.
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(RoomVertex),
                              reinterpret_cast<void*>(offsetof(RoomVertex, kind)));
        glBindVertexArray(0);
        roomIndexCount = static_cast<GLsizei>(idx.size());
        // Sent on every rebuild, since the floor, rug and skirting values come from the same room
        // as the mesh.
        roomProgram.SetLook(room);
    }

    // ---- per frame ----

    // What every pass of a frame shares: the camera's and the light's view-projection,
    // the light as the lit programs take it, and whether shadows are drawn.
    struct FrameView {
        glm::mat4 viewProj{1.0f};
        FrameLighting light;
        bool shadowsOn = false;
    };

    // Draws one frame. Solid geometry goes first and blended geometry last, because blending needs
    // the colours and depths behind it to be in place.
    void Render(const RenderScene& scene, RenderTarget& target) {
        // Cleared before the sort, which already counts buffer uploads.
        stats = {};
        // Comes before the passes because they draw from the streams it fills.
        SortDominoes(scene);
        const FrameView frame = ViewOf(scene, target.Width(), target.Height());

        glFrontFace(GL_CW);  // meshes face outward in the left-handed (+z forward) frame
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        // A scissor box left on by other code would also limit glClear.
        glDisable(GL_SCISSOR_TEST);

        // When skipped, the map keeps its old depths; the lit programs are told through
        // uShadowsOn.
        if (frame.shadowsOn) ShadowPass(frame);
        BeginMainPass(target, scene.drawRoom);
        OpaqueDominoPass(frame);
        // The room after the dominoes: what they cover fails the depth test unshaded.
        if (scene.drawRoom) RoomPass(frame);
        TranslucentPass(scene, frame);

        // Puts back depth writes, blending, culling, the vertex array and the program. The winding
        // and the depth test set above are not reset here.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(0);
        glUseProgram(0);
        target.Resolve();
    }

    // Sorts the dominoes into the opaque and the translucent stream and uploads both, unless
    // the frame shows the same dominoes from the same eye as the last: then the streams
    // hold them already.
    void SortDominoes(const RenderScene& scene) {
        const Vec3 eye = scene.camera.position;
        if (streamsHold && eye == streamsEye && SameInstances(scene.dominoes, streamsDominoes) &&
            SameInstances(scene.previewDominoes, streamsPreviews)) {
            stats.opaqueDominoes = static_cast<int>(opaqueData.size());
            stats.translucentDominoes = static_cast<int>(translucentData.size());
            return;
        }
        opaqueData.clear();
        translucentData.clear();
        sortScratch.clear();
        // Opaque dominoes go front to back so hidden fragments fail the depth test
        // before shading; translucent ones back to front for blending.
        opaqueScratch.clear();
        for (const DominoInstance& d : scene.dominoes) {
            Vec3 e = d.position - eye;
            if (d.color.a >= 0.999f)
                opaqueScratch.push_back({ty::Dot(e, e), &d});
            else if (d.color.a > 0.0f)
                sortScratch.push_back({ty::Length(e), &d});
        }
        std::sort(opaqueScratch.begin(), opaqueScratch.end(),
                  [](const Sorted& a, const Sorted& b) { return a.distance < b.distance; });
        for (const Sorted& s : opaqueScratch) opaqueData.push_back(ToGpu(*s.domino));
        for (const DominoInstance& d : scene.previewDominoes)
            if (d.color.a > 0.0f) sortScratch.push_back({Distance(d.position, eye), &d});
        std::sort(sortScratch.begin(), sortScratch.end(),
                  [](const Sorted& a, const Sorted& b) { return a.distance > b.distance; });
        for (const Sorted& s : sortScratch) translucentData.push_back(ToGpu(*s.domino));
        stats.opaqueDominoes = static_cast<int>(opaqueData.size());
        stats.translucentDominoes = static_cast<int>(translucentData.size());
        if (!opaqueData.empty()) Upload(opaqueBuffer, opaqueData);
        if (!translucentData.empty()) Upload(translucentBuffer, translucentData);
        streamsHold = true;
        streamsEye = eye;
        streamsDominoes = scene.dominoes;
        streamsPreviews = scene.previewDominoes;
    }

    // Works out the matrices and light shared by the passes. The height must not be zero, as the
    // aspect ratio divides by it.
    FrameView ViewOf(const RenderScene& scene, int width, int height) const {
        FrameView frame;
        const CameraView& cam = scene.camera;
        float aspect = static_cast<float>(width) / static_cast<float>(height);
        // Left-handed with clip depth from -1 to 1, the range OpenGL uses by default.
        glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(cam.verticalFovDegrees), aspect,
                                               cam.nearPlane, cam.farPlane);
        glm::quat q(cam.rotation.w, cam.rotation.x, cam.rotation.y, cam.rotation.z);
        glm::mat4 camWorld =
            glm::translate(glm::mat4(1.0f), G(cam.position)) * glm::mat4_cast(glm::normalize(q));
        // The camera's pose takes camera space to world space, so its inverse is the view matrix.
        frame.viewProj = proj * glm::inverse(camWorld);
        frame.light = LightingOf(scene);
        frame.shadowsOn = scene.shadows.enabled;
        return frame;
    }

    FrameLighting LightingOf(const RenderScene& scene) const {
        FrameLighting light;
        // The scene gives the direction in which the light travels; the lit programs want the one
        // back towards it.
        light.toLight = Normalize(-scene.light.direction);
        // A unit vector gives 1 here, so a result below 0.5 means the direction was unusable and
        // the light is taken to come from straight above.
        if (ty::Dot(light.toLight, light.toLight) < 0.5f) light.toLight = Vec3::Up();
        // A negative intensity counts as no light.
        float intensity = std::max(scene.light.intensity, 0.0f);
        Vec3 tint = KelvinToRgb(scene.light.temperatureKelvin);
        light.direct = tint * (2.1f * intensity);
        // Ambient follows the estimate too, with a little of the light's tint.
        Vec3 ambientTint = Lerp(Vec3::One(), tint, 0.35f);
        // The tint's weight is 0.35, so a tint channel of 0.6 changes the ambient by 1 - 0.4 *
        // 0.35 = 0.86. The sky colour leans to blue and the ground colour to red.
        light.sky = ty::Scale(Vec3{0.50f, 0.53f, 0.60f}, ambientTint) * intensity;
        light.ground = ty::Scale(Vec3{0.36f, 0.31f, 0.27f}, ambientTint) * intensity;
        light.eye = scene.camera.position;
        light.lightViewProj = LightViewProj(scene);
        return light;
    }

    // Builds an orthographic view along the light around a sphere given by focus and radius. A
    // radius above 0 is used with the scene's focus; otherwise both are fitted to the dominoes.
    glm::mat4 LightViewProj(const RenderScene& scene) const {
        Vec3 focus = scene.shadows.focus;
        float radius = scene.shadows.radius;
        if (radius <= 0.0f) {
            // Fit to the dominoes of the frame.
            if (scene.dominoes.empty()) {
                // With nothing to fit, a unit radius around the scene's own focus keeps the
                // projection valid.
                radius = 1.0f;
            } else {
                // Starts from the first domino, which exists because the empty case was handled
                // above.
                Vec3 lo = scene.dominoes.front().position, hi = lo;
                for (const DominoInstance& d : scene.dominoes) {
                    lo = {std::min(lo.x, d.position.x), std::min(lo.y, d.position.y),
                          std::min(lo.z, d.position.z)};
                    hi = {std::max(hi.x, d.position.x), std::max(hi.y, d.position.y),
                          std::max(hi.z, d.position.z)};
                }
                focus = (lo + hi) * 0.5f;
                // The box holds positions only, so two domino heights are added for the bodies.
                // Positions from (0, 0, 0) to (3, 0, 4) have a diagonal of 5, giving 2.5 plus that
                // margin. The margin also keeps the radius above 0 for a single domino.
                radius = ty::Length(hi - lo) * 0.5f + dominoSize.z * 2.0f;
            }
        }
        glm::vec3 dir = glm::normalize(G(scene.light.direction));
        // Normalizing a zero vector yields no finite result, which would spoil the matrix.
        // Straight down is used instead, in agreement with the upward toLight that LightingOf
        // falls back to.
        if (!std::isfinite(dir.x) || glm::length(dir) < 0.5f) dir = {0, -1, 0};
        // The up vector must not be parallel to the view direction, so a nearly vertical light
        // uses x.
        glm::vec3 up = std::fabs(dir.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 f = G(focus);
        // Distance from the focus back to the light's eye point. With radius 1 it is 5 and the
        // depth range runs from 0.05 to 7, while the sphere fills 4 to 6; the space in front
        // leaves room for casters nearer to the light.
        float back = radius + 4.0f;
        glm::mat4 view = glm::lookAtLH(f - dir * back, f, up);
        glm::mat4 proj =
            glm::orthoLH_NO(-radius, radius, -radius, radius, 0.05f, back + radius + 1.0f);
        return proj * view;
    }

    // The depth of the opaque dominoes from the light, back faces only.
    void ShadowPass(const FrameView& frame) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, kShadowMapSize, kShadowMapSize);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        if (opaqueData.empty()) return;
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glUseProgram(shadowProgram.id);
        shadowProgram.viewProj.Set(frame.light.lightViewProj);
        DrawDominoes(opaqueVao, opaqueData.size());
        glCullFace(GL_BACK);
    }

    // Clears the target (to transparent when no room is drawn behind the scene) and binds
    // the shadow map for the lit programs.
    void BeginMainPass(RenderTarget& target, bool opaque) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.DrawFramebuffer());
        glViewport(0, 0, target.Width(), target.Height());
        // glClear obeys the depth mask, so depth writes must be on.
        glDepthMask(GL_TRUE);
        if (opaque)
            glClearColor(0.80f, 0.80f, 0.82f, 1.0f);
        else
            glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glActiveTexture(GL_TEXTURE0);
        // Bound after the shadow pass is done writing to the texture, on the unit that
        // LightingUniforms::Find gave the sampler.
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
    }

    void UseDominoProgram(const FrameView& frame) {
        glUseProgram(dominoProgram.id);
        dominoProgram.viewProj.Set(frame.viewProj);
        dominoProgram.lighting.Set(frame.light, frame.shadowsOn);
    }

    void OpaqueDominoPass(const FrameView& frame) {
        UseDominoProgram(frame);
        if (opaqueData.empty()) return;
        glEnable(GL_CULL_FACE);
        DrawDominoes(opaqueVao, opaqueData.size());
    }

    void RoomPass(const FrameView& frame) {
        if (roomIndexCount == 0) return;
        glDisable(GL_CULL_FACE);
        glUseProgram(roomProgram.id);
        roomProgram.viewProj.Set(frame.viewProj);
        roomProgram.lighting.Set(frame.light, frame.shadowsOn);
        glBindVertexArray(roomVao);
        Draw(GL_TRIANGLES, roomIndexCount);
    }

    // Floor marks, tubes and translucent dominoes: depth-tested, not depth-written, blended.
    void TranslucentPass(const RenderScene& scene, const FrameView& frame) {
        glEnable(GL_BLEND);
        // Alpha uses a source factor of one so that coverage adds up properly on a transparent
        // target: 0.5 over 0 stays 0.5, where GL_SRC_ALPHA would give 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still hidden by solid ones in front but don't hide each other, so
        // the draw order decides how they layer.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        DrawFloorMarks(scene, frame);
        DrawTubes(scene, frame);
        if (translucentData.empty()) return;
        // Back on for the boxes, so a translucent domino doesn't show its own far faces through
        // the near ones.
        glEnable(GL_CULL_FACE);
        UseDominoProgram(frame);
        DrawDominoes(translucentVao, translucentData.size());
    }

    void Draw(GLenum mode, GLsizei count) {
        glDrawElements(mode, count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        if (mode == GL_TRIANGLES) stats.triangles += count / 3;
    }

    void DrawDominoes(GLuint vao, std::size_t count) {
        glBindVertexArray(vao);
        glDrawElementsInstanced(GL_TRIANGLES, dominoMesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++stats.drawCalls;
        stats.triangles +=
            static_cast<std::int64_t>(dominoMesh.indexCount / 3) * static_cast<std::int64_t>(count);
    }

    void Upload(GLuint buffer, const std::vector<GpuInstance>& data) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // A fresh store each frame: the driver orphans the old one instead of waiting.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(GpuInstance)),
                     data.data(), GL_STREAM_DRAW);
        ++stats.bufferUploads;
    }

    void UseOverlayProgram(const FrameView& frame) {
        glUseProgram(overlayProgram.id);
        overlayProgram.viewProj.Set(frame.viewProj);
        overlayProgram.lighting.Set(frame.light, false);
    }

    // Sets the per-mesh uniforms on the current overlay program and draws the mesh.
    void DrawOverlay(const GpuMesh& mesh, const glm::mat4& model, Rgba color, int mode) {
        glUniformMatrix4fv(overlayProgram.model, 1, GL_FALSE, glm::value_ptr(model));
        glUniform4f(overlayProgram.color, color.r, color.g, color.b, color.a);
        glUniform1i(overlayProgram.mode, mode);
        glBindVertexArray(mesh.vao);
        Draw(GL_TRIANGLES, mesh.indexCount);
    }

    // Moves the pose along its own up axis rather than the world's, so a mark on a tilted surface
    // is still raised straight off it. The pose is a copy and the caller's stays as it was.
    static ty::Pose Lifted(ty::Pose pose, float lift) {
        pose.position += ty::Rotate(pose.rotation, Vec3::Up()) * lift;
        return pose;
    }

    void DrawFloorMarks(const RenderScene& scene, const FrameView& frame) {
        UseOverlayProgram(frame);
        if (scene.board.visible) {
            float d = scene.board.diameter;
            // Drawn first and lifted half as far, 0.0006 against 0.0012, so the other marks lie
            // over the board.
            DrawOverlay(disc, PoseMatrix(Lifted(scene.board.pose, kMarkLift * 0.5f), {d, 1, d}),
                        scene.board.color, 2);
        }
        for (const ArrowMark& a : scene.arrows) {
            float l = a.length;
            // The length scales x as well as z, so the arrow keeps its proportions: at length 2
            // the head is 1.28 wide instead of 0.64.
            DrawOverlay(arrow, PoseMatrix(Lifted(a.pose, kMarkLift), {l, 1, l}), a.color, 0);
        }
        if (scene.floorCursor.visible) {
            float r = scene.floorCursor.radius;
            DrawOverlay(ringThin, PoseMatrix(Lifted(scene.floorCursor.pose, kMarkLift), {r, 1, r}),
                        scene.floorCursor.color, 0);
        }
        if (scene.placementMarker.visible) {
            float r = scene.placementMarker.radius;
            // Ring and chevron share one matrix, so the chevron turns with the pose and stays
            // inside the ring.
            glm::mat4 m = PoseMatrix(Lifted(scene.placementMarker.pose, kMarkLift), {r, 1, r});
            DrawOverlay(ringMarker, m, scene.placementMarker.color, 0);
            DrawOverlay(chevron, m, scene.placementMarker.color, 0);
        }
    }

    // Draws the tubes one after another through a single mesh whose buffers are replaced for each
    // of them.
    void DrawTubes(const RenderScene& scene, const FrameView& frame) {
        if (scene.tubes.empty()) return;
        UseOverlayProgram(frame);
        for (const TubeMesh& t : scene.tubes) {
            if (t.positions.empty() || t.indices.empty()) continue;
            // One scratch list serves all the tubes and frames, so it grows only when a longer
            // tube comes along.
            tubeVertices.resize(t.positions.size());
            for (std::size_t i = 0; i < t.positions.size(); ++i) {
                Vec3 p = t.positions[i];
                // Vertices beyond the end of the normals list get an upward normal.
                Vec3 n = i < t.normals.size() ? t.normals[i] : Vec3::Up();
                tubeVertices[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}};
            }
            // Indices that point past the vertices are dropped, not drawn.
            std::vector<std::uint32_t> indices;
            indices.reserve(t.indices.size());
            // Takes complete triangles only: with 7 indices it reads 0 to 5 and leaves the last
            // one out.
            for (std::size_t i = 0; i + 2 < t.indices.size(); i += 3) {
                std::uint32_t a = t.indices[i], b = t.indices[i + 1], c = t.indices[i + 2];
                if (a < t.positions.size() && b < t.positions.size() && c < t.positions.size())
                    indices.insert(indices.end(), {a, b, c});
            }
            if (indices.empty()) continue;
            // Binding the vertex array also brings back its index buffer, which is why the index
            // upload below needs no binding of its own.
            glBindVertexArray(tube.vao);
            glBindBuffer(GL_ARRAY_BUFFER, tube.vbo);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(tubeVertices.size() * sizeof(MeshVertex)),
                         tubeVertices.data(), GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                         indices.data(), GL_STREAM_DRAW);
            stats.bufferUploads += 2;
            // Set before DrawOverlay, which reads the count from the mesh.
            tube.indexCount = static_cast<GLsizei>(indices.size());
            // The identity matrix means tube positions are already in world space.
            DrawOverlay(tube, glm::mat4(1.0f), t.color, 1);
        }
    }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, as unique_ptr needs that to delete it.
Renderer::~Renderer() = default;

// Needs a supported GL context to be current. Returns null on failure, with a message in error
// when that is not null.
std::unique_ptr<Renderer> Renderer::Create(const ty::RoomGeometry& room, Vec3 dominoSize,
                                           std::string* error) {
    const std::optional<GlApi> api = CurrentGlApi();
    if (!api) {
        if (error != nullptr) *error = "no current OpenGL 3.3 core or OpenGL ES 3.0 context";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->api = *api;
    impl->room = room;
    impl->dominoSize = dominoSize;
    // On failure impl goes out of scope here, and its destructor deletes whatever Init had
    // created.
    if (!impl->Init(error)) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

// Copies the room and rebuilds its mesh at once, so the context must be current. The dominoes and
// the shadow map are untouched.
void Renderer::SetRoom(const ty::RoomGeometry& room) {
    impl_->room = room;
    impl_->BuildRoom();
}

// The reference stays valid for the renderer's lifetime, but SetRoom changes what it shows.
const ty::RoomGeometry& Renderer::Room() const {
    return impl_->room;
}

void Renderer::Render(const RenderScene& scene, RenderTarget& target) {
    impl_->Render(scene, target);
}

// Refers to the live counters, which the next Render resets; copy them to keep a frame's numbers.
const FrameStats& Renderer::LastFrameStats() const {
    return impl_->stats;
}

}  // namespace Orvane::Toppleyard::app
