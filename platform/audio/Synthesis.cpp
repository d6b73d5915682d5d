#include "platform/audio/Synthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace ty {

float HitCutoffHz(float volume) {
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    return 600.0f * std::pow(30.0f, v);  // 600 Hz .. 18 kHz
}

namespace synth {

void AddModes(std::vector<float>& out, const std::vector<Mode>& modes, double attackSeconds) {
    const size_t n = out.size();
    const double attack = std::max(1.0, attackSeconds * kRate);
    for (const Mode& m : modes) {
        if (m.hz >= 0.48 * kRate) continue;
        Osc osc(m.hz);
        const double decay = std::exp(-1.0 / (m.tauSeconds * kRate));
        double env = m.amp;
        for (size_t i = 0; i < n; ++i) {
            const double sample = static_cast<double>(i);
            const double rise =
                sample < attack ? 0.5 - 0.5 * std::cos(std::numbers::pi * sample / attack) : 1.0;
            out[i] += static_cast<float>(env * rise) * osc.Next();
            env *= decay;
        }
    }
}

void NormalizePeak(std::vector<float>& s, float peak) {
    float p = 0.0f;
    for (float v : s) p = std::max(p, std::fabs(v));
    if (p > 0.0f)
        for (float& v : s) v *= peak / p;
}

void FadeTail(std::vector<float>& s, int channels, double seconds) {
    const size_t frames = s.size() / channels;
    const size_t fade = std::min(frames, static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fade);
        for (int c = 0; c < channels; ++c) s[(frames - 1 - i) * channels + c] *= g;
    }
}

double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace synth
}  // namespace ty
