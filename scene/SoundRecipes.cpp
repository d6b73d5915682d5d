#include "scene/SoundRecipes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "platform/audio/Synthesis.h"

namespace Orvane::Toppleyard {

using namespace ty::synth;

std::vector<ty::SoundClipPtr> SynthesizeDominoHits(int variants) {
    std::vector<ty::SoundClipPtr> clips;
    Rng rng(0x5eed01u);
    for (int k = 0; k < std::max(1, variants); ++k) {
        std::vector<float> s(static_cast<size_t>(0.08 * kRate), 0.0f);
        auto jitter = [&](double hz) { return hz * (1.0 + 0.05 * rng.Next()); };
        // A hollow body knock under a few stiff wooden plate modes.
        AddModes(s,
                 {{jitter(430), 0.35f, 0.012},
                  {jitter(1380), 0.55f, 0.016},
                  {jitter(2950), 0.45f, 0.010},
                  {jitter(4800), 0.35f, 0.006},
                  {jitter(7400), 0.25f, 0.004},
                  {jitter(10500), 0.15f, 0.0025}},
                 0.0002);
        // The contact click itself: a sub-millisecond noise burst.
        double env = 0.6;
        const double decay = std::exp(-1.0 / (0.0007 * kRate));
        for (float& v : s) {
            v += static_cast<float>(env) * rng.Next();
            env *= decay;
        }
        FadeTail(s, 1, 0.01);
        NormalizePeak(s, 0.8f);
        clips.push_back(ty::MakeClip(std::move(s), 1));
    }
    return clips;
}

ty::SoundClipPtr SynthesizeDominoPlace() {
    std::vector<float> s(static_cast<size_t>(0.15 * kRate), 0.0f);
    AddModes(s, {{185, 0.6f, 0.030}, {520, 0.4f, 0.016}, {1150, 0.15f, 0.008}}, 0.002);
    // A little soft, low-passed grit for the felt of the board.
    Rng rng(0x5eed02u);
    float lp = 0.0f;
    double env = 0.15;
    const double decay = std::exp(-1.0 / (0.004 * kRate));
    for (float& v : s) {
        lp += 0.08f * (rng.Next() - lp);
        v += static_cast<float>(env) * lp;
        env *= decay;
    }
    FadeTail(s, 1, 0.02);
    NormalizePeak(s, 0.6f);
    return ty::MakeClip(std::move(s), 1);
}

ty::SoundClipPtr SynthesizeToppledChime() {
    const size_t frames = static_cast<size_t>(2.2 * kRate);
    std::vector<float> st(frames * 2, 0.0f);
    const int notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        const size_t start = static_cast<size_t>(i * 0.11 * kRate);
        std::vector<float> bell(frames - start, 0.0f);
        const double f = NoteHz(notes[i]);
        AddModes(
            bell,
            {{f, 1.0f, 0.9}, {2.0 * f, 0.35f, 0.5}, {3.01 * f, 0.18f, 0.3}, {4.2 * f, 0.08f, 0.15}},
            0.003);
        const float pan = -0.45f + 0.3f * static_cast<float>(i);
        const float gl = std::cos((pan + 1.0f) * 0.25f * std::numbers::pi_v<float>);
        const float gr = std::sin((pan + 1.0f) * 0.25f * std::numbers::pi_v<float>);
        for (size_t j = 0; j < bell.size(); ++j) {
            st[(start + j) * 2] += gl * bell[j];
            st[(start + j) * 2 + 1] += gr * bell[j];
        }
    }
    FadeTail(st, 2, 0.3);
    NormalizePeak(st, 0.7f);
    return ty::MakeClip(std::move(st), 2);
}

ty::SoundClipPtr SynthesizeMusicLoop() {
    constexpr double kBeat = 0.8;  // 75 beats a minute
    constexpr int kBars = 8;
    const size_t loop = static_cast<size_t>(kBars * 4 * kBeat * kRate);
    std::vector<float> st(loop * 2, 0.0f);

    // Adds a note starting at `startSeconds`; samples past the end wrap to the
    // start, which is what makes the loop seamless.
    auto addNote = [&](double startSeconds, double seconds, float gl, float gr, auto&& voice) {
        const size_t start = static_cast<size_t>(startSeconds * kRate);
        const size_t n = static_cast<size_t>(seconds * kRate);
        for (size_t i = 0; i < n; ++i) {
            const float v = voice(i);
            const size_t at = (start + i) % loop;
            st[at * 2] += gl * v;
            st[at * 2 + 1] += gr * v;
        }
    };

    // Cmaj9 Am7 Fmaj7 G6 | Em7 Am7 Dm9 Gsus4, voiced close around middle C.
    const std::vector<std::vector<int>> chords = {
        {48, 55, 59, 62, 64}, {45, 52, 55, 60, 64}, {41, 53, 57, 60, 64}, {43, 55, 59, 62, 64},
        {40, 52, 55, 59, 62}, {45, 52, 57, 60, 64}, {38, 53, 57, 60, 64}, {43, 55, 60, 62, 67}};
    const double bar = 4 * kBeat;
    const double attack = 0.9, release = 1.4;
    // Every pad note swells in over `attack` and dies away over `release` after the bar.
    std::vector<float> padEnvelope(static_cast<size_t>((bar + release) * kRate));
    for (size_t i = 0; i < padEnvelope.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = 1.0;
        if (t < attack) env = 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack);
        if (t > bar) env = 0.5 + 0.5 * std::cos(std::numbers::pi * (t - bar) / release);
        padEnvelope[i] = static_cast<float>(0.035 * env);
    }
    for (int b = 0; b < kBars; ++b) {
        const std::vector<int>& chord = chords[b];
        const double t0 = b * bar;
        // Bass: the root, soft, on beats one and three.
        for (int beat : {0, 2}) {
            Osc o(NoteHz(chord[0]));
            double env = 0.22;
            const double decay = std::exp(-1.0 / (0.9 * kRate));
            addNote(t0 + beat * kBeat, 1.6, 0.7f, 0.7f, [&](size_t i) {
                const double rise = std::min(1.0, static_cast<double>(i) / (0.01 * kRate));
                const float v = static_cast<float>(env * rise) * o.Next();
                env *= decay;
                return v;
            });
        }
        // Pad: the upper chord notes, each three slightly detuned sines spread
        // across the stereo field, swelling in and ringing into the next bar.
        for (size_t k = 1; k < chord.size(); ++k) {
            const double f = NoteHz(chord[k]);
            const double detune[] = {-0.004, 0.0, 0.004};
            const float pans[][2] = {{0.85f, 0.35f}, {0.6f, 0.6f}, {0.35f, 0.85f}};
            for (int d = 0; d < 3; ++d) {
                Osc o(f * (1.0 + detune[d]), d * 2.1);
                Osc h(2.0 * f * (1.0 + detune[d]), d * 1.3);
                addNote(t0, bar + release, pans[d][0], pans[d][1], [&](size_t i) {
                    return padEnvelope[std::min(i, padEnvelope.size() - 1)] *
                           (o.Next() + 0.18f * h.Next());
                });
            }
        }
        // Marimba: a slow arpeggio of the chord an octave up, on the off-beats too.
        const int pattern[] = {1, 2, 3, 2, 4, 3, 2, 3};
        for (int e = 0; e < 8; ++e) {
            if (b % 2 == 1 && (e == 5 || e == 7)) continue;  // breathe every other bar
            const int midi = chord[pattern[e] % chord.size()] + 12;
            Osc o(NoteHz(midi));
            Osc p(3.93 * NoteHz(midi));
            double env = 0.16, envP = 0.05;
            const double decay = std::exp(-1.0 / (0.35 * kRate));
            const double decayP = std::exp(-1.0 / (0.05 * kRate));
            const float pan = (e % 2 == 0) ? 0.35f : 0.65f;
            addNote(t0 + e * kBeat * 0.5, 1.5, 1.0f - pan, pan, [&](size_t i) {
                const double rise = std::min(1.0, static_cast<double>(i) / (0.002 * kRate));
                const float v = static_cast<float>(rise) * (static_cast<float>(env) * o.Next() +
                                                            static_cast<float>(envP) * p.Next());
                env *= decay;
                envP *= decayP;
                return v;
            });
        }
    }
    NormalizePeak(st, 0.5f);
    return ty::MakeClip(std::move(st), 2);
}

}  // namespace Orvane::Toppleyard
