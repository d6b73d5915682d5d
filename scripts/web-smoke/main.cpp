// Links and exercises every web library once.
//
// Under node (web_smoke_node): drops a box onto the ground in a Bullet world,
// prints its height as it falls and settles, and writes the result as JSON to
// --out; CLI11 parses the arguments, so a bad argument is a thrown and caught
// exception. Exits 0 when the box came to rest on the ground.
//
// In a page (web_smoke): an SDL window holding a WebGL2 (OpenGL ES 3.0)
// context; the same world, stepped once per frame, 180 frames drawn back to
// back with an ImGui window through the SDL2 and OpenGL3 backends; then SDL
// audio is opened and a visit count kept in IndexedDB is bumped. The findings
// go into the page as <pre id="result">, ending in "SMOKE OK" or "SMOKE FAIL",
// and <pre id="idbfs">.
#include <SDL.h>
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>
#include <imgui.h>
#include <spdlog/spdlog.h>
#include <CLI/CLI.hpp>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#ifdef WEB_SMOKE_BROWSER
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#endif

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kHalfExtent = 0.5f;
constexpr float kDropHeight = 5.0f;

// A ground box with its top at y = 0 and a unit box dropped from kDropHeight.
class FallingBox {
public:
    FallingBox()
        : dispatcher_(&collisionConfig_),
          world_(&dispatcher_, &broadphase_, &solver_, &collisionConfig_),
          groundShape_(btVector3(50, 1, 50)),
          boxShape_(btVector3(kHalfExtent, kHalfExtent, kHalfExtent)) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        addBody(&groundShape_, 0.0f, btVector3(0, -1, 0));
        box_ = addBody(&boxShape_, 1.0f, btVector3(0, kDropHeight, 0));
    }
    ~FallingBox() {
        for (auto& body : bodies_) world_.removeRigidBody(body.get());
    }

    void step() { world_.stepSimulation(kStep, 1, kStep); }
    float height() const { return box_->getWorldTransform().getOrigin().getY(); }
    bool resting() const {
        return std::fabs(height() - kHalfExtent) < 0.02f &&
               box_->getLinearVelocity().length() < 0.05f;
    }

private:
    btRigidBody* addBody(btCollisionShape* shape, float mass, const btVector3& origin) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        motionStates_.push_back(std::make_unique<btDefaultMotionState>(
            btTransform(btQuaternion::getIdentity(), origin)));
        bodies_.push_back(std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(
            mass, motionStates_.back().get(), shape, inertia)));
        world_.addRigidBody(bodies_.back().get());
        return bodies_.back().get();
    }

    btDefaultCollisionConfiguration collisionConfig_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btBoxShape groundShape_;
    btBoxShape boxShape_;
    std::vector<std::unique_ptr<btDefaultMotionState>> motionStates_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    btRigidBody* box_ = nullptr;
};

// Encodes a 2x2 image as PNG in memory; returns its size in bytes.
int pngSize() {
    const unsigned char pixels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    int size = 0;
    stbi_write_png_to_func(
        [](void* context, void*, int bytes) { *static_cast<int*>(context) += bytes; }, &size, 2, 2,
        3, pixels, 2 * 3);
    return size;
}

nlohmann::json libraryChecks() {
    const glm::vec3 diagonal(1.0f, 2.0f, 2.0f);
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    return {{"glm_length", glm::length(diagonal)},
            {"png_bytes", pngSize()},
            {"sdl", fmt::format("{}.{}.{}", sdl.major, sdl.minor, sdl.patch)},
            {"imgui", IMGUI_VERSION},
            {"bullet", btGetVersion()}};
}

#ifdef WEB_SMOKE_BROWSER

struct Page {
    FallingBox world;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int frame = 0;
    std::string report;
    bool ok = true;

    void note(const std::string& line, bool good = true) {
        report += line + "\n";
        ok = ok && good;
        spdlog::info("{}", line);
    }
};

void publish(const Page& page) {
    const std::string text = page.report + (page.ok ? "SMOKE OK" : "SMOKE FAIL");
    EM_ASM(
        {
            var pre = document.createElement('pre');
            pre.id = 'result';
            pre.textContent = UTF8ToString($0);
            document.body.appendChild(pre);
        },
        text.c_str());
}

// Counts the pixels of the drawn frame that differ from the clear colour.
int drawnPixels(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int drawn = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        if (pixels[i] != 0 || pixels[i + 1] != 0 || pixels[i + 2] != 0) ++drawn;
    }
    return drawn;
}

void silence(void*, Uint8* stream, int length) {
    SDL_memset(stream, 0, length);
}

void checkAudio(Page& page) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        page.note(fmt::format("audio: init failed: {}", SDL_GetError()), false);
        return;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = silence;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    page.note(fmt::format("audio: driver {}, device {} at {} Hz", SDL_GetCurrentAudioDriver(),
                          device != 0 ? "opened" : SDL_GetError(), have.freq),
              device != 0);
    if (device != 0) SDL_CloseAudioDevice(device);
}

// Mounts IndexedDB at /data, reads the visit count a previous load left there,
// and stores it plus one; the outcome goes into the page as <pre id="idbfs">
// when the asynchronous load and store have finished.
void checkIndexedDb() {
    EM_ASM({
        function show(text) {
            var pre = document.createElement('pre');
            pre.id = 'idbfs';
            pre.textContent = text;
            document.body.appendChild(pre);
        }
        FS.mkdir('/data');
        FS.mount(IDBFS, {}, '/data');
        FS.syncfs(
            true, function(loadError) {
                if (loadError) return show('idbfs: load failed: ' + loadError);
                var visits = 0;
                try {
                    visits = parseInt(FS.readFile('/data/visits.txt', {encoding : 'utf8'}), 10);
                } catch (missing) {
                }
                FS.writeFile('/data/visits.txt', String(visits + 1));
                FS.syncfs(
                    false, function(storeError) {
                        show(storeError ? 'idbfs: store failed: ' + storeError
                                        : 'idbfs: found ' + visits + ' earlier visits, stored ' +
                                              (visits + 1));
                    });
            });
    });
}

// Steps the world and draws one frame: the clear colour and an ImGui window.
void drawFrame(Page& page, int& width, int& height) {
    page.world.step();

    SDL_Event event;
    while (SDL_PollEvent(&event)) ImGui_ImplSDL2_ProcessEvent(&event);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The frames are drawn back to back, so the clock has not moved.
    ImGui::GetIO().DeltaTime = kStep;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(20, 20));
    ImGui::Begin("Smoke");
    ImGui::Text("box height %.3f m", page.world.height());
    ImGui::Text("frame %d", ++page.frame);
    ImGui::End();
    ImGui::Render();

    SDL_GL_GetDrawableSize(page.window, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

int runPage() {
    Page page;
    page.note("libraries: " + libraryChecks().dump());
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        page.note(fmt::format("sdl: video init failed: {}", SDL_GetError()), false);
        publish(page);
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    page.window = SDL_CreateWindow("smoke", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640,
                                   400, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    page.context = page.window ? SDL_GL_CreateContext(page.window) : nullptr;
    if (!page.context) {
        page.note(fmt::format("sdl: no GL context: {}", SDL_GetError()), false);
        publish(page);
        return 1;
    }
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    page.note(fmt::format("sdl: video driver {}, GL \"{}\", GLSL \"{}\"",
                          SDL_GetCurrentVideoDriver(), version,
                          reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION))),
              version.find("OpenGL ES 3.0") != std::string::npos);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    const bool backends = ImGui_ImplSDL2_InitForOpenGL(page.window, page.context) &&
                          ImGui_ImplOpenGL3_Init("#version 300 es");
    page.note(std::string("imgui: backends ") + (backends ? "ready" : "failed"), backends);

    // Three seconds of frames at once: the last one stays on the canvas when
    // main returns, and the page's result is there before the browser's first
    // animation frame.
    int width = 0;
    int height = 0;
    while (page.frame < 180) drawFrame(page, width, height);
    const int drawn = drawnPixels(width, height);
    page.note(fmt::format("imgui: {} of {} pixels drawn", drawn, width * height), drawn > 0);
    page.note(
        fmt::format("bullet: box at {:.3f} m after {} frames", page.world.height(), page.frame),
        page.world.resting());
    checkAudio(page);
    checkIndexedDb();
    publish(page);
    return page.ok ? 0 : 1;
}

#else

int runNode(int argc, char** argv) {
    CLI::App app{"web smoke"};
    int steps = 120;
    std::string out;
    app.add_option("--steps", steps, "Physics steps of 1/60 s")->check(CLI::PositiveNumber);
    app.add_option("--out", out, "Write the result as JSON to this file");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error);
    }

    FallingBox world;
    for (int i = 1; i <= steps; ++i) {
        world.step();
        if (i % 30 == 0) fmt::print("t={:.2f} s box at {:.3f} m\n", i * kStep, world.height());
    }
    nlohmann::json result = {{"steps", steps},
                             {"height", world.height()},
                             {"resting", world.resting()},
                             {"libraries", libraryChecks()}};
    spdlog::info("result {}", result.dump());
    if (!out.empty()) {
        std::ofstream file(out);
        file << result.dump(2) << "\n";
        if (!file) {
            spdlog::error("cannot write {}", out);
            return 1;
        }
    }
    return world.resting() ? 0 : 1;
}

#endif  // WEB_SMOKE_BROWSER

}  // namespace

int main(int argc, char** argv) {
#ifdef WEB_SMOKE_BROWSER
    (void)argc;
    (void)argv;
    return runPage();
#else
    return runNode(argc, argv);
#endif
}
