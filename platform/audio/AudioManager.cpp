#include "platform/audio/AudioManager.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "platform/audio/Synthesis.h"

namespace ty {

// Gives SDL's C-style callback a way to the manager's mixer and lock; userdata is the manager that
// Open passed.
struct AudioDeviceAccess {
    // Runs on SDL's audio thread.
    static void SDLCALL Callback(void* userdata, Uint8* stream, int len) {
        auto* self = static_cast<AudioManager*>(userdata);
        // SDL counts bytes and a stereo float frame takes 8, so 4096 bytes are 512 frames.
        const int frames = len / static_cast<int>(2 * sizeof(float));
        std::lock_guard lock(self->mixLock_);
        self->mixer_.Mix(reinterpret_cast<float*>(stream), frames);
    }
};

namespace {

// NaN would pass through clamp unchanged, so it is turned into silence first. Infinity becomes 0
// as well, while 2.5 becomes 1.
float SanitizeVolume(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

AudioManager::AudioManager(int maxVoices) : mixer_(maxVoices) {}

// The device has to stop before the members go, because its callback uses the mixer and the lock.
AudioManager::~AudioManager() {
    Close();
}

void AudioManager::RegisterGroup(std::string name, SoundGroup group) {
    // Null clips are dropped here so that PlayGroup can pick without checking. A group left empty
    // stays registered and plays nothing, without the unknown-name warning.
    std::erase_if(group.clips, [](const SoundClipPtr& c) { return !c; });
    groups_.insert_or_assign(std::move(name), std::move(group));
}

void AudioManager::RegisterPlaylist(std::string name, std::vector<SoundClipPtr> tracks) {
    std::erase_if(tracks, [](const SoundClipPtr& c) { return !c; });
    playlists_.insert_or_assign(std::move(name), std::move(tracks));
}

bool AudioManager::HasGroup(std::string_view name) const {
    return groups_.contains(name);
}

// An xorshift step scaled to -1..1. A zero state would stay zero for good, so rng_ must start
// non-zero.
float AudioManager::NextRandom() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_) / 2147483648.0f - 1.0f;
}

// Stores repeats as runs to bound the log: a, a, b becomes {a, 2}, {b, 1} with a played count of
// 3.
void AudioManager::RecordPlayed(std::string_view group) {
    ++playedCount_;
    if (!playedRuns_.empty() && playedRuns_.back().group == group) {
        ++playedRuns_.back().count;
        return;
    }
    playedRuns_.push_back({std::string(group), 1});
    if (playedRuns_.size() > kMaxPlayedRuns) {
        // Counting what falls off keeps playedCount_ - playedDropped_ equal to the plays still
        // held, which Played reserves room for.
        playedDropped_ += playedRuns_.front().count;
        playedRuns_.pop_front();
    }
}

std::vector<std::string> AudioManager::Played() const {
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(playedCount_ - playedDropped_));
    for (const PlayedRun& run : playedRuns_)
        names.insert(names.end(), static_cast<size_t>(run.count), run.group);
    return names;
}

bool AudioManager::PlayGroup(std::string_view group, float volume) {
    // Logged before any check, so unknown and silent requests appear in Played too.
    RecordPlayed(group);
    const auto it = groups_.find(group);
    if (it == groups_.end()) {
        if (warnedUnknown_.insert(std::string(group)).second)
            spdlog::warn("audio: no sound group named '{}'", group);
        return false;
    }
    const SoundGroup& g = it->second;
    const float v = SanitizeVolume(volume);
    if (g.clips.empty() || v <= 0.0f) return false;

    VoiceStart start;
    // Maps the draw from -1..1 onto the clips: with three clips, 0.2 gives 1.8 and so index 1. A
    // single clip uses no draw.
    const size_t pick = g.clips.size() == 1
                            ? 0
                            : static_cast<size_t>((NextRandom() + 1.0f) * 0.5f *
                                                  static_cast<float>(g.clips.size()));
    // A draw of exactly 1 would give an index one past the end; the min brings it back to the last
    // clip.
    start.clip = g.clips[std::min(pick, g.clips.size() - 1)];
    start.gain = v * g.gain;
    start.pan = g.panSpread * NextRandom();
    // Follows the requested volume alone; the group's own gain does not alter the brightness.
    if (g.brightnessFollowsVolume) start.cutoffHz = HitCutoffHz(v);

    // Locked only now, so the lookup and logging above do not hold up the audio thread.
    std::lock_guard lock(mixLock_);
    mixer_.StartVoice(start);
    return true;
}

bool AudioManager::StartPlaylist(std::string_view name) {
    const auto it = playlists_.find(name);
    if (it == playlists_.end()) {
        spdlog::warn("audio: no playlist named '{}'", name);
        return false;
    }
    // Asking for the current playlist again leaves the music running. Tracks registered anew under
    // that name are therefore not handed over until it is stopped or another playlist has been
    // started.
    if (currentPlaylist_ == name) return true;
    currentPlaylist_ = it->first;
    std::lock_guard lock(mixLock_);
    mixer_.StartMusic(it->second);
    return true;
}

void AudioManager::StopPlaylist() {
    // Without this, StartPlaylist would take the stopped playlist for the current one and not
    // restart it.
    currentPlaylist_.clear();
    std::lock_guard lock(mixLock_);
    mixer_.StartMusic({});
}

// Mute and volume are kept apart, so a volume set while muted takes effect on unmuting.
void AudioManager::ApplyMusicGain() {
    std::lock_guard lock(mixLock_);
    mixer_.SetMusicGain(playlistsMuted_ ? 0.0f : masterVolume_);
}

void AudioManager::SetPlaylistMasterVolume(float volume) {
    masterVolume_ = SanitizeVolume(volume);
    ApplyMusicGain();
}

void AudioManager::SetPlaylistsMuted(bool muted) {
    playlistsMuted_ = muted;
    ApplyMusicGain();
}

// Silences the effects alone; music has its own gain, set in ApplyMusicGain.
void AudioManager::SetMixerMuted(bool muted) {
    mixerMuted_ = muted;
    std::lock_guard lock(mixLock_);
    mixer_.SetEffectsGain(muted ? 0.0f : 1.0f);
}

int AudioManager::ActiveVoices() const {
    std::lock_guard lock(mixLock_);
    return mixer_.ActiveVoices();
}

int64_t AudioManager::VoicesStolen() const {
    std::lock_guard lock(mixLock_);
    return mixer_.VoicesStolen();
}

Result<void> AudioManager::Open() {
    if (device_ != 0) return {};
    // Ownership is noted only when the subsystem is started here, so Close does not shut down
    // audio that other code started.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::string error = std::string("audio: cannot start SDL audio: ") + SDL_GetError();
            spdlog::info("{}; sound stays off", error);
            return Failure{error};
        }
        ownsAudioSubsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kAudioSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &AudioDeviceAccess::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        std::string error = std::string("audio: cannot open a device: ") + SDL_GetError();
        spdlog::info("{}; sound stays off", error);
        // Undone on failure, so a later Open starts from the same state.
        if (ownsAudioSubsystem_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            ownsAudioSubsystem_ = false;
        }
        return Failure{error};
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    spdlog::info("audio: device open on driver '{}', {} Hz, {} frames a buffer",
                 driver ? driver : "?", have.freq, have.samples);
    // SDL opens devices paused; the callback begins to run from here.
    SDL_PauseAudioDevice(device_, 0);
    return {};
}

// Must not be called with mixLock_ held: closing waits for a running callback, which may itself be
// waiting for the lock. Calling it twice is harmless, as both fields are reset.
void AudioManager::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // returns once the callback has stopped
        device_ = 0;
    }
    if (ownsAudioSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsAudioSubsystem_ = false;
    }
}

// The buffer must hold 2 * frames floats. This advances the same mixer as the device, so with a
// device open each gets a part of the sound.
void AudioManager::Render(float* interleavedStereo, int frames) {
    if (!interleavedStereo || frames <= 0) return;
    std::lock_guard lock(mixLock_);
    mixer_.Mix(interleavedStereo, frames);
}

Result<void> AudioManager::WriteWav(const std::string& path, float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f || seconds > 3600.0f)
        return Failure{"audio: WAV length must be 0 to 3600 seconds"};
    const int64_t frames = static_cast<int64_t>(std::lround(seconds * kAudioSampleRate));
    const uint32_t dataBytes = static_cast<uint32_t>(frames * 2 * sizeof(int16_t));

    // Written as every other file: to a temporary beside it, put in place when whole, only
    // over what may be replaced.
    if (auto target = CheckOutputTarget(path); !target) return target;
    const std::string tmp = TempFileBeside(path);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return Failure{"audio: cannot write " + tmp};
        auto u32 = [&](uint32_t v) {
            const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
            out.write(b, 4);
        };
        auto u16 = [&](uint16_t v) {
            const char b[2] = {char(v), char(v >> 8)};
            out.write(b, 2);
        };
        out.write("RIFF", 4);
        u32(36 + dataBytes);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);  // PCM
        u16(2);
        u32(kAudioSampleRate);
        u32(kAudioSampleRate * 2 * 2);
        u16(4);
        u16(16);
        out.write("data", 4);
        u32(dataBytes);

        std::vector<float> block(2 * 1024);
        std::vector<char> bytes(block.size() * 2);
        for (int64_t done = 0; done < frames;) {
            const int n = static_cast<int>(std::min<int64_t>(1024, frames - done));
            Render(block.data(), n);
            for (int i = 0; i < 2 * n; ++i) {
                const auto s =
                    static_cast<int16_t>(std::lround(std::clamp(block[i], -1.0f, 1.0f) * 32767.0f));
                bytes[2 * i] = char(s & 0xff);
                bytes[2 * i + 1] = char((s >> 8) & 0xff);
            }
            out.write(bytes.data(), 4 * n);
            done += n;
        }
        out.flush();
        if (!out) {
            out.close();
            std::remove(tmp.c_str());
            return Failure{"audio: writing " + tmp + " failed"};
        }
    }
    if (auto target = CheckOutputTarget(path); !target) {
        std::remove(tmp.c_str());
        return target;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::remove(tmp.c_str());
        return Failure{"audio: cannot rename " + tmp + ": " + ec.message()};
    }
    return {};
}

}  // namespace ty
