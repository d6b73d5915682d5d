#include "playback/WavePath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "playback/ChainPhysics.h"

namespace Orvane::Toppleyard {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

void WavePath::Reset(std::vector<ty::Vec3> roots, float reach) {
    roots_ = std::move(roots);
    reach_ = reach;
    knocker_.assign(roots_.size(), kNone);
    inWave_.assign(roots_.size(), 0);
    joined_.clear();
    recent_.clear();
    recentNext_ = 0;
}

void WavePath::Join(std::size_t domino, std::size_t knocker) {
    inWave_[domino] = 1;
    knocker_[domino] = knocker;
    joined_.push_back(domino);
}

void WavePath::Follow(const ChainPhysics& fall) {
    pairs_.clear();
    for (const ChainContact& c : fall.ContactsBegun()) {
        if (c.a != ChainContact::kNoDomino && c.b != ChainContact::kNoDomino)
            pairs_.emplace_back(c.a, c.b);
    }
    Note(pairs_, fall.ToppledInLastStep());
}

void WavePath::Note(std::span<const std::pair<std::size_t, std::size_t>> begun,
                    std::span<const std::size_t> toppled) {
    const std::size_t n = roots_.size();
    for (auto [a, b] : begun) {
        if (a >= n || b >= n) continue;
        if (inWave_[a] && !inWave_[b]) {
            Join(b, a);
        } else if (inWave_[b] && !inWave_[a]) {
            Join(a, b);
        }
    }
    for (std::size_t i : toppled) {
        if (i >= n) continue;
        if (!inWave_[i]) {
            std::size_t nearest = kNone;
            float best = reach_;
            for (std::size_t r : recent_) {
                const float d = Length(roots_[r] - roots_[i]);
                if (r != i && d <= best) {
                    best = d;
                    nearest = r;
                }
            }
            Join(i, nearest);
        }
        if (recent_.size() < kRecentTopples) {
            recent_.push_back(i);
        } else {
            recent_[recentNext_] = i;
            recentNext_ = (recentNext_ + 1) % kRecentTopples;
        }
    }
}

WaveFit FitWave(const WavePath& path, std::span<const double> times, std::size_t from) {
    WaveFit fit;
    fit.speed = kNaN;
    const std::vector<std::size_t>& knocker = path.knockers();
    const std::vector<std::size_t>& joined = path.joined();
    std::span<const ty::Vec3> roots = path.roots();
    const std::size_t n = std::min(roots.size(), times.size());
    auto toppled = [&](std::size_t i) { return i < n && !std::isnan(times[i]); };

    // Distance from the wave's first domino along the knocks; a knocker joins
    // before the dominoes it knocks.
    std::vector<double> distance(roots.size(), 0.0);
    for (std::size_t d : joined) {
        const std::size_t k = knocker[d];
        if (k != WavePath::kNone)
            distance[d] = distance[k] + static_cast<double>(Length(roots[d] - roots[k]));
    }
    double farthest = -1;
    for (std::size_t d : joined) {
        if (toppled(d) && distance[d] > farthest) {
            farthest = distance[d];
            fit.pathEnd = d;
        }
    }

    // Branches: the leaves of the tree of knocks once spurs are pruned.
    std::vector<int32_t> longest(roots.size(), 1);
    std::vector<int32_t> leaves(roots.size(), 0);
    std::vector<int32_t> longLeaves(roots.size(), 0);
    for (auto it = joined.rbegin(); it != joined.rend(); ++it) {
        const std::size_t d = *it;
        leaves[d] = longLeaves[d] > 0 ? longLeaves[d] : 1;
        const std::size_t k = knocker[d];
        if (k == WavePath::kNone) {
            if (toppled(d)) fit.branches += leaves[d];
            continue;
        }
        longest[k] = std::max(longest[k], longest[d] + 1);
        if (longest[d] >= kBranchDominoes) longLeaves[k] += leaves[d];
    }

    // The stall.
    for (std::size_t d : joined) {
        if (d < n && !toppled(d)) {
            fit.stall = d;
            break;
        }
    }
    if (fit.stall == WavePath::kNone) {
        std::size_t last = WavePath::kNone;
        for (std::size_t d : joined) {
            if (toppled(d) && (last == WavePath::kNone || times[d] >= times[last])) last = d;
        }
        float best = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < n; ++i) {
            if (toppled(i)) continue;
            if (last == WavePath::kNone) {
                fit.stall = i;
                break;
            }
            const float d = Length(roots[i] - roots[last]);
            if (d < best) {
                best = d;
                fit.stall = i;
            }
        }
    }

    if (fit.pathEnd == WavePath::kNone) return fit;
    std::vector<std::size_t> along;
    for (std::size_t d = fit.pathEnd; d != WavePath::kNone; d = knocker[d]) {
        if (toppled(d)) along.push_back(d);
    }
    std::reverse(along.begin(), along.end());
    fit.pathDominoes = static_cast<int32_t>(along.size());

    double count = 0, st = 0, ss = 0, stt = 0, sts = 0;
    for (std::size_t j = from; j < along.size(); ++j) {
        const double t = times[along[j]], s = distance[along[j]];
        count += 1;
        st += t;
        ss += s;
        stt += t * t;
        sts += t * s;
    }
    fit.fitted = static_cast<int32_t>(count);
    if (count < 3) return fit;
    const double den = count * stt - st * st;
    const double speed = den > 0 ? (count * sts - st * ss) / den : kNaN;
    if (!(speed > 0) || !std::isfinite(speed)) {
        fit.problem = WaveFitProblem::kNotAWave;
        return fit;
    }
    fit.speed = speed;
    fit.problem = WaveFitProblem::kNone;
    return fit;
}

std::string WaveSpeedText(const WaveFit& fit, std::size_t from) {
    char text[160];
    switch (fit.problem) {
        case WaveFitProblem::kNone:
            if (fit.branches > 1) {
                std::snprintf(text, sizeof text, "%.3f m/s along the longest of %d branches",
                              fit.speed, fit.branches);
            } else {
                std::snprintf(text, sizeof text, "%.3f m/s", fit.speed);
            }
            break;
        case WaveFitProblem::kTooShort:
            std::snprintf(text, sizeof text,
                          "not measured: fewer than %zu dominoes fell one after another", from + 3);
            break;
        case WaveFitProblem::kNotAWave:
            std::snprintf(text, sizeof text,
                          "not measured: the dominoes did not fall one after another");
            break;
    }
    return text;
}

}  // namespace Orvane::Toppleyard
