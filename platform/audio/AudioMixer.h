#pragma once
// The real-time part of the audio layer: voices of sound effects on one bus,
// the playlist on another, gain ramps and a peak limiter. Pure sample maths:
// no device, no locking, no allocation while mixing. The owner serialises calls
// (AudioManager does it with a lock shared with the device callback).

#include <array>
#include <cstdint>
#include <vector>

#include "platform/audio/SoundClip.h"

namespace ty {

// One sound effect to start.
struct VoiceStart {
    SoundClipPtr clip;
    float gain = 1.0f;      // linear, 0..1
    float pan = 0.0f;       // -1 left .. +1 right, equal power
    float cutoffHz = 0.0f;  // low-pass corner of the voice's filter; 0 leaves the clip unfiltered
};

class AudioMixer {
public:
    static constexpr int kDefaultMaxVoices = 24;
    // Bus gain changes (mute, master volume) ramp over this many frames (20 ms).
    static constexpr int kRampFrames = kAudioSampleRate / 50;
    // A stolen voice fades out over this many frames instead of being cut.
    static constexpr int kStealFadeFrames = 240;
    // Output never exceeds this magnitude (-1 dBFS).
    static constexpr float kLimiterCeiling = 0.891f;

    explicit AudioMixer(int maxVoices = kDefaultMaxVoices);

    // Starts a voice. With every voice busy the quietest one (gain times its
    // remaining peak) is stolen: it fades out over kStealFadeFrames and no longer
    // counts as active. A clip without frames or a gain <= 0 starts nothing.
    void StartVoice(const VoiceStart& start);

    // Plays `tracks` one after another and loops the list; a single track loops
    // on itself without a gap. An empty list stops the music. Whatever played
    // before fades out briefly.
    void StartMusic(std::vector<SoundClipPtr> tracks);

    // Targets of the two bus gains (0..1); reached over kRampFrames. While no
    // music plays the music gain jumps straight to its target.
    void SetEffectsGain(float target);
    void SetMusicGain(float target);

    // Overwrites `frames` interleaved stereo frames of `out` with the mix.
    // Every sample lies in [-kLimiterCeiling, kLimiterCeiling].
    void Mix(float* out, int frames);

    int MaxVoices() const { return maxVoices_; }
    // Voices sounding, not counting the ones fading out after a steal.
    int ActiveVoices() const;
    int64_t VoicesStolen() const { return voicesStolen_; }
    bool MusicPlaying() const { return !music_.tracks.empty(); }
    int64_t FramesMixed() const { return framesMixed_; }

private:
    static constexpr int kChunk = 256;
    static constexpr int kReleaseSlots = 8;

    struct Voice {
        SoundClipPtr clip;  // null = free
        int64_t pos = 0;
        float gainL = 0, gainR = 0;
        float gain = 0;        // for the steal score
        float filterA = 1.0f;  // one-pole coefficient; 1 = pass through
        float z1[2] = {0, 0}, z2[2] = {0, 0};
        int fadeLeft = -1;  // >= 0 while fading out after a steal
    };
    struct Music {
        std::vector<SoundClipPtr> tracks;
        size_t index = 0;
        int64_t pos = 0;
        int fadeLeft = -1;
    };

    void MixVoice(Voice& v, float* bus, int frames);
    void MixMusic(Music& m, float* bus, int frames);

    int maxVoices_;
    std::vector<Voice> voices_;
    std::array<Voice, kReleaseSlots> releasing_;
    Music music_;
    Music musicFading_;
    float effectsGain_ = 1.0f, effectsTarget_ = 1.0f;
    float musicGain_ = 1.0f, musicTarget_ = 1.0f;
    float limiterEnv_ = 0.0f;
    float limiterRelease_;
    int64_t voicesStolen_ = 0;
    int64_t framesMixed_ = 0;
    std::array<float, kChunk * 2> effectsBus_{};
    std::array<float, kChunk * 2> musicBus_{};
};

}  // namespace ty
