#pragma once
// One running game without a window: the world, its services and the
// authored scene. The front end, the scenario scripts, the demo and the tests
// all drive the game through this.

#include <memory>
#include <string>

#include "platform/BackgroundWork.h"
#include "platform/Preferences.h"
#include "platform/World.h"
#include "platform/audio/AudioManager.h"
#include "scene/Scene.h"

namespace Orvane::Toppleyard {

struct GameOptions {
    // Where the autosave, tracks and preferences live; stale temporary files of
    // writes cut short are swept from it at start. Empty: no folder, nothing is
    // read or written.
    std::string dataFolder;
    // How messages name the data folder to the player; empty: its path.
    std::string dataFolderInWords;
    int screenWidth = 1080;
    int screenHeight = 1920;
    ty::Insets screenSafeArea;     // pixels along the screen's edges that controls keep out of
    bool openAudioDevice = false;  // off: sounds are recorded and mixed only on request
    bool synthesizeSounds = true;  // off: the sound groups exist but are silent (fast tests)
    bool echoLog = true;
    // Where the echoed log lines go (a page sends information to its console's log).
    ty::LogStreams logStreams = ty::LogStreams::StandardError;
    std::uint64_t randomSeed = 0;  // 0: a seed from the clock
    ArProvider arProvider;         // empty: the simulated room
    // A sound manager that outlives the game (the page's, kept while the game restarts):
    // the game registers its sounds in it, opens it when asked and leaves it open. Null:
    // the game makes its own and closes it when it goes.
    ty::AudioManager* audio = nullptr;
    // Where the "will it fall?" check runs: in frame slices by default, so
    // that headless runs are the same every time; a window may give it a
    // thread.
    ty::WorkMode checkWork = ty::WorkMode::FrameSlices;
    // Where the autosave is written: at once on the game thread by default, so that headless
    // runs find it written when the edit returns; a window gives it a thread.
    ty::WorkMode autosaveWork = ty::WorkMode::FrameSlices;
};

class Game {
public:
    explicit Game(const GameOptions& options);
    ~Game();

    ty::World& world() { return world_; }
    SceneContent& content() { return content_; }
    SceneController& controller() { return *content_.controller; }
    ty::AudioManager& audio() { return *audio_; }
    ty::Preferences& preferences() { return *preferences_; }
    const GameOptions& options() const { return options_; }

    // Runs one frame of `realDelta` seconds.
    void Frame(float realDelta) { world_.Frame(realDelta); }
    // Holds the phone at `position` looking at `target`.
    void SetCamera(ty::Vec3 position, ty::Vec3 target);

private:
    GameOptions options_;
    std::unique_ptr<ty::Preferences> preferences_;
    std::unique_ptr<ty::AudioManager> ownAudio_;
    ty::AudioManager* audio_ = nullptr;  // ownAudio_, or the options' manager
    SceneContent content_;
    ty::World world_;  // last: destroyed first, while the services still exist
};

}  // namespace Orvane::Toppleyard
