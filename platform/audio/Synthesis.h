#pragma once
// The building blocks of synthesised sounds: deterministic noise, a sine oscillator, struck
// modes, and the finishing of a buffer. Everything is deterministic and works at
// kAudioSampleRate; what is made of them is the application's (its recipes).

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/audio/SoundClip.h"

namespace ty {

// The low-pass corner for a hit played at `volume` (0..1): quiet hits are dull,
// loud ones keep their full brightness.
float HitCutoffHz(float volume);

namespace synth {

inline constexpr double kTwoPi = 2.0 * std::numbers::pi;
inline constexpr double kRate = kAudioSampleRate;

// Deterministic noise and jitter.
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed ? seed : 1u) {}
    // Uniform in [-1, 1).
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t state_;
};

// Sine oscillator by complex rotation: cheap, and exact enough for the few
// seconds a note lasts when renormalised now and then.
class Osc {
public:
    Osc(double hz, double phase = 0.0)
        : re_(std::cos(phase)),
          im_(std::sin(phase)),
          wr_(std::cos(kTwoPi * hz / kRate)),
          wi_(std::sin(kTwoPi * hz / kRate)) {}
    float Next() {
        const float out = static_cast<float>(im_);
        const double re = re_ * wr_ - im_ * wi_;
        im_ = re_ * wi_ + im_ * wr_;
        re_ = re;
        if ((++count_ & 1023) == 0) {
            const double norm = 1.0 / std::sqrt(re_ * re_ + im_ * im_);
            re_ *= norm;
            im_ *= norm;
        }
        return out;
    }

private:
    double re_, im_, wr_, wi_;
    uint32_t count_ = 0;
};

// A decaying sinusoid: one resonant mode of a struck body.
struct Mode {
    double hz;
    float amp;
    double tauSeconds;
};

// Adds each mode, a decaying sine from `amp`, to `out` (mono), rising over
// `attackSeconds`; modes at or above 0.48 of the sample rate are left out.
void AddModes(std::vector<float>& out, const std::vector<Mode>& modes, double attackSeconds);
// Scales `s` so that its largest magnitude is `peak` (silence stays silent).
void NormalizePeak(std::vector<float>& s, float peak);
// Fades the last `seconds` of a mono or interleaved buffer to zero.
void FadeTail(std::vector<float>& s, int channels, double seconds);
// The pitch of a MIDI note, A4 (69) at 440 Hz.
double NoteHz(int midi);

}  // namespace synth
}  // namespace ty
