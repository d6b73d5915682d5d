#include "harness/Game.h"

#include <chrono>

#include "platform/Files.h"
#include "playback/FallCheck.h"
#include "scene/Sounds.h"
#include "tracks/SaveLoad.h"

namespace Orvane::Toppleyard {

Game::Game(const GameOptions& options) : options_(options) {
    world_.log().SetEcho(options.echoLog);
    world_.log().SetStreams(options.logStreams);
    world_.dataFolder = options.dataFolder;
    world_.dataFolderInWords =
        options.dataFolderInWords.empty() ? options.dataFolder : options.dataFolderInWords;
    if (!options.dataFolder.empty()) {
        if (auto made = ty::EnsureDirectory(options.dataFolder); !made) {
            world_.log().Error(made.error());
        }
        ty::SweepStaleTempFiles(options.dataFolder);
    }
    preferences_ = std::make_unique<ty::Preferences>(
        options.dataFolder.empty() ? std::string() : options.dataFolder + "/preferences.json",
        &world_.log());
    if (options.audio) {
        audio_ = options.audio;
    } else {
        ownAudio_ = std::make_unique<ty::AudioManager>();
        audio_ = ownAudio_.get();
    }
    if (options.synthesizeSounds) {
        RegisterSounds(*audio_);
    } else {
        RegisterSilentSounds(*audio_);
    }
    if (options.openAudioDevice) {
        if (auto opened = audio_->Open(); !opened) {
            world_.log().Info("No sound device: " + opened.error());
        }
    }
    world_.preferences = preferences_.get();
    world_.audio = audio_;
    world_.screen().width = options.screenWidth;
    world_.screen().height = options.screenHeight;
    world_.screen().safeArea = options.screenSafeArea;
    world_.SeedRandom(options.randomSeed
                          ? options.randomSeed
                          : static_cast<std::uint64_t>(
                                std::chrono::steady_clock::now().time_since_epoch().count()));
    BuildScene(world_, content_, options.arProvider);
    if (auto* check = world_.FindObjectOfType<FallCheck>(true)) check->workMode = options.checkWork;
    if (auto* saveLoad = world_.FindObjectOfType<SaveLoad>(true))
        saveLoad->autosaveWork = options.autosaveWork;
}

Game::~Game() {
    // The destructor body runs before any member is destroyed, so the world still exists while the
    // audio closes.
    if (ownAudio_) ownAudio_->Close();
}

void Game::SetCamera(ty::Vec3 position, ty::Vec3 target) {
    if (!content_.cameraObject) return;
    content_.cameraObject->SetPosition(position);
    content_.cameraObject->LookAt(target);
}

}  // namespace Orvane::Toppleyard
