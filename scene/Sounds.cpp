#include "scene/Sounds.h"

#include <string>
#include <vector>

#include "platform/audio/AudioManager.h"
#include "scene/SoundRecipes.h"

namespace Orvane::Toppleyard {

namespace {

constexpr const char* kHit = "DominoHit";
constexpr const char* kPlace = "DominoPlace";
constexpr const char* kToppled = "DominoesToppled";
constexpr const char* kMusic = "Music";

struct Clips {
    std::vector<ty::SoundClipPtr> hits = SynthesizeDominoHits(4);
    ty::SoundClipPtr place = SynthesizeDominoPlace();
    ty::SoundClipPtr toppled = SynthesizeToppledChime();
    ty::SoundClipPtr music = SynthesizeMusicLoop();
};

const Clips& SharedClips() {
    static const Clips clips;  // built once, immutable afterwards
    return clips;
}

}  // namespace

void RegisterSounds(ty::AudioManager& audio) {
    const Clips& c = SharedClips();
    audio.RegisterGroup(
        kHit, {.clips = c.hits, .gain = 0.8f, .brightnessFollowsVolume = true, .panSpread = 0.35f});
    audio.RegisterGroup(kPlace, {.clips = {c.place}, .gain = 0.7f, .panSpread = 0.1f});
    audio.RegisterGroup(kToppled, {.clips = {c.toppled}, .gain = 0.9f});
    audio.RegisterPlaylist(kMusic, {c.music});
}

void RegisterSilentSounds(ty::AudioManager& audio) {
    // SharedClips is not called on this route, so a process that registers only silent sounds
    // never runs the synthesis.
    for (const char* name : {kHit, kPlace, kToppled}) audio.RegisterGroup(name, ty::SoundGroup{});
    audio.RegisterPlaylist(kMusic, {});
}

}  // namespace Orvane::Toppleyard
