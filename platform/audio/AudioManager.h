#pragma once
// The audio manager the game talks to: named sound groups played once at a
// volume, playlists with a master volume and a mute, and a mute for the mixer
// (every sound group). Sound is mixed in sample time, so the game's time scale
// never changes it.
//
// Threads: every public member is called from the game thread. With a device
// open, SDL calls the mixer from its own audio thread; the two meet only under
// `mixLock_`, held for one short mix or one voice start.
//
// Headless: without a device (never opened, the dummy driver, or Open failing)
// everything works the same; Render() pulls the mix by hand.

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoundClip.h"

namespace ty {

// A named set of clips; each play picks one of them.
struct SoundGroup {
    std::vector<SoundClipPtr> clips;
    float gain = 1.0f;  // scales the play volume
    // When true a quieter play is also duller: the voice's low-pass corner
    // follows the volume (HitCutoffHz).
    bool brightnessFollowsVolume = false;
    float panSpread = 0.0f;  // each play is panned at random within +-panSpread
};

// Consecutive plays of one group, as kept by the played log.
struct PlayedRun {
    std::string group;
    int64_t count = 0;
    bool operator==(const PlayedRun&) const = default;
};

class AudioManager {
public:
    // The played log keeps at most this many runs (a run = consecutive plays of
    // one group, so a chain of ten thousand hits is one run); older runs are
    // dropped and counted in PlayedDropped().
    static constexpr size_t kMaxPlayedRuns = 4096;

    explicit AudioManager(int maxVoices = AudioMixer::kDefaultMaxVoices);
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // Adds or replaces a group / playlist. Playing voices keep their clips.
    void RegisterGroup(std::string name, SoundGroup group);
    void RegisterPlaylist(std::string name, std::vector<SoundClipPtr> tracks);
    bool HasGroup(std::string_view name) const;

    // Plays the group once at `volume` (clamped to 0..1) and records the name in
    // the played log, also when the mixer is muted, the volume is 0 or the group
    // is unknown (an unknown group logs one warning per name). Returns whether a
    // voice started.
    bool PlayGroup(std::string_view group, float volume);

    // Starts the named playlist from its first track and loops it; starting the
    // playlist that is already playing changes nothing. An unknown name returns
    // false and leaves the music as it was.
    bool StartPlaylist(std::string_view name);
    void StopPlaylist();
    // Name of the playlist started last; empty when none plays.
    const std::string& CurrentPlaylist() const { return currentPlaylist_; }

    // Volume of the playlists, 0..1 (default 1); the mixer ramps to it in 20 ms.
    void SetPlaylistMasterVolume(float volume);
    float PlaylistMasterVolume() const { return masterVolume_; }
    // Silences the playlists only ("music off"); they keep their place.
    void SetPlaylistsMuted(bool muted);
    bool PlaylistsMuted() const { return playlistsMuted_; }
    // Silences every sound group but not the playlists ("sound off").
    void SetMixerMuted(bool muted);
    bool MixerMuted() const { return mixerMuted_; }

    // Group names played so far, oldest first: the runs kept, expanded.
    std::vector<std::string> Played() const;
    const std::deque<PlayedRun>& PlayedRuns() const { return playedRuns_; }
    // Every PlayGroup call so far, including the dropped ones.
    int64_t PlayedCount() const { return playedCount_; }
    // Plays whose runs fell out of the log.
    int64_t PlayedDropped() const { return playedDropped_; }

    // Opens the default output device: 48 kHz, stereo, 32-bit float (SDL
    // converts if the hardware wants another format) and starts it. On failure
    // the manager keeps working without a device.
    Result<void> Open();
    // Stops and closes the device; safe when none is open.
    void Close();
    bool IsOpen() const { return device_ != 0; }

    // Mixes `frames` interleaved stereo frames into `interleavedStereo`
    // (overwriting it), advancing the mix. Meant for runs without a device;
    // with one open it is safe but takes the frames from the device's stream.
    void Render(float* interleavedStereo, int frames);
    // Renders the next `seconds` of the mix into a 16-bit stereo WAV file,
    // written through a temporary file and renamed.
    Result<void> WriteWav(const std::string& path, float seconds);

    int MaxVoices() const { return mixer_.MaxVoices(); }
    int ActiveVoices() const;
    int64_t VoicesStolen() const;

private:
    friend struct AudioDeviceAccess;  // the SDL callback
    void RecordPlayed(std::string_view group);
    void ApplyMusicGain();
    float NextRandom();  // uniform in [-1, 1)

    mutable std::mutex mixLock_;
    AudioMixer mixer_;  // guarded by mixLock_

    std::map<std::string, SoundGroup, std::less<>> groups_;
    std::map<std::string, std::vector<SoundClipPtr>, std::less<>> playlists_;
    std::set<std::string, std::less<>> warnedUnknown_;
    std::string currentPlaylist_;
    float masterVolume_ = 1.0f;
    bool playlistsMuted_ = false;
    bool mixerMuted_ = false;

    std::deque<PlayedRun> playedRuns_;
    int64_t playedCount_ = 0;
    int64_t playedDropped_ = 0;

    uint32_t rng_ = 0x9e3779b9u;
    uint32_t device_ = 0;  // SDL_AudioDeviceID; 0 = none
    bool ownsAudioSubsystem_ = false;
};

}  // namespace ty
