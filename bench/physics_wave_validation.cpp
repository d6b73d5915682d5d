// The wave speed of a straight chain of the game's dominoes (24 x 48 x 7.5 mm, 20 g, 0.2
// friction between dominoes, the floor holding the base edge) over a table of pitches, against
// two references that share nothing with the game's physics:
//  - the model of the domino wave with friction between dominoes (van Leeuwen, "The domino
//    effect", Am. J. Phys. 78, 721, 2010), worked out here from its equations (WaveModelSpeed);
//  - the same chain in another rigid-body engine, MuJoCo (0.5 ms step, elliptic friction
//    cones, soft contacts), built here body for body (MujocoChain). Linked by this benchmark
//    only; the game never links it.
// Each engine's speed comes from two chains of different lengths: the difference of their
// last topple's times over the difference of their lengths, which cancels both the start (the
// knock) and the end (the last domino has nothing to lean on). A domino has toppled once it
// tilts past 45 degrees, as in the game. Printed: the table, the mean and largest |error|
// against the model over 14-40 mm, and the largest pitch of the table whose chains topple
// whole. --wave=short (the default, well under a minute) runs a few pitches; --wave=full the
// whole table (bench/WaveValidation.h).

#include <benchmark/benchmark.h>
#include <mujoco/mujoco.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/WaveValidation.h"
#include "harness/TrackSimulation.h"
#include "scene/DominoPhysics.h"

namespace Orvane::Toppleyard::bench {

namespace {

constexpr double kGravity = 9.81;

// ---- the model ----
//
// Every domino turns about its front bottom edge (no sliding on the floor); domino j's pivot
// is j pitches along. A toppling domino's top front edge leans on the back face of the next,
//   h sin(theta_j - theta_j+1) = pitch cos(theta_j+1) - d,
// so the leaning dominoes behind the front move with it: one degree of freedom, the front's
// angle. Between two collisions the front turns from upright to the angle at which its top
// edge meets the next domino, sin(theta_c) = (pitch - d) / h, driven by gravity and by the
// push of the leaning stack behind; every contact slides with kinetic friction mu times its
// normal force. A collision is fully inelastic: the impulses at every contact of the stack,
// the new one included (friction mu times each normal impulse), leave the stack moving as
// one again, the struck domino its new front. From rest the speed of the front after a
// collision settles within a few dozen collisions; the wave speed is the pitch over the time
// from one collision to the next. The stack behind is followed for kStack dominoes: further
// back they have come to rest against each other and their push fades geometrically.
class WaveModel {
public:
    WaveModel(double pitch, double mu, double height, double thickness)
        : pitch_(pitch), mu_(mu), h_(height), d_(thickness), inertia_((h_ * h_ + d_ * d_) / 3) {}

    // m/s; 0 when the front stops short of the next domino or the gap is wider than the
    // height.
    double Speed() const {
        if (pitch_ - d_ >= h_ || pitch_ <= d_) return 0;
        const double contactAngle = std::asin((pitch_ - d_) / h_);
        double omega = 5.0;  // a firm knock; the steady speed does not depend on it
        int stack = 1;
        double period = 0;
        for (int collision = 0; collision < kCollisions; ++collision) {
            double omegaEnd = 0;
            if (!Swing(omega, stack, contactAngle, period, omegaEnd)) return 0;
            omega = Collide(omegaEnd, stack, contactAngle);
            stack = std::min(stack + 1, kStack);
        }
        return pitch_ / period;
    }

private:
    static constexpr int kStack = 40;
    static constexpr int kCollisions = 150;
    static constexpr int kSwingSteps = 600;

    // The angle of the domino behind one at `phi`, with its first two derivatives.
    void Behind(double phi, double& angle, double& slope, double& curve) const {
        const double u = (pitch_ * std::cos(phi) - d_) / h_;
        const double root = std::sqrt(1 - u * u);
        const double du = -pitch_ * std::sin(phi) / h_;
        const double ddu = -pitch_ * std::cos(phi) / h_;
        angle = phi + std::asin(u);
        slope = 1 + du / root;
        curve = ddu / root + du * du * u / (root * root * root);
    }

    struct Stack {
        std::vector<double> angle, rate, slope, curve;  // front first; rate per unit front rate
    };
    Stack Lay(double front, int n) const {
        Stack s;
        s.angle.push_back(front);
        s.rate.push_back(1);
        for (int k = 1; k < n; ++k) {
            double a = 0, sl = 0, cu = 0;
            Behind(s.angle.back(), a, sl, cu);
            s.angle.push_back(a);
            s.slope.push_back(sl);
            s.curve.push_back(cu);
            s.rate.push_back(s.rate.back() * sl);
        }
        return s;
    }

    // The torques (per unit mass) about their pivots of a unit normal force at the contact of
    // the edge of the domino behind (angle tb, rate wb) with the face of the one ahead (tn,
    // wn), its friction opposing the edge's sliding: on the one behind and on the one ahead.
    void ContactTorques(double tb, double tn, double wb, double wn, double& behind,
                        double& ahead) const {
        const double ex = h_ * std::sin(tb), ey = h_ * std::cos(tb);  // from the pivot behind
        const double nx = std::cos(tn), ny = -std::sin(tn);           // into the one ahead
        const double tx = std::sin(tn), ty = std::cos(tn);            // up its face
        const double rx = ex - pitch_, ry = ey;                       // from the pivot ahead
        const double slide = (wb * ey - wn * ry) * tx + (-wb * ex + wn * rx) * ty;
        const double sign = slide > 0 ? 1.0 : -1.0;
        const double fx = nx + mu_ * sign * tx, fy = ny + mu_ * sign * ty;
        ahead = ry * fx - rx * fy;
        behind = -(ey * fx - ex * fy);
    }

    double GravityTorque(double angle) const {
        return kGravity * (h_ / 2 * std::sin(angle) - d_ / 2 * std::cos(angle));
    }

    // The front's angular acceleration: the contact forces swept from the back of the stack
    // forward, each linear in the front's acceleration.
    double Acceleration(double front, double omega, int n) const {
        const Stack s = Lay(front, n);
        std::vector<double> lag(static_cast<std::size_t>(n), 0.0);  // alpha_j = rate_j a + lag_j
        for (std::size_t k = 1; k < lag.size(); ++k)
            lag[k] = s.slope[k - 1] * lag[k - 1] +
                     s.curve[k - 1] * (s.rate[k - 1] * omega) * (s.rate[k - 1] * omega);
        double pushA = 0, pushB = 0, pushTorque = 0;  // the push from behind: pushA a + pushB
        for (std::size_t j = lag.size() - 1; j > 0; --j) {
            double behind = 0, ahead = 0;
            ContactTorques(s.angle[j], s.angle[j - 1], s.rate[j] * omega, s.rate[j - 1] * omega,
                           behind, ahead);
            const double a = (inertia_ * s.rate[j] - pushTorque * pushA) / behind;
            const double b =
                (inertia_ * lag[j] - GravityTorque(s.angle[j]) - pushTorque * pushB) / behind;
            pushA = a;
            pushB = b;
            pushTorque = ahead;
        }
        return (GravityTorque(front) + pushTorque * pushB) / (inertia_ - pushTorque * pushA);
    }

    // The front from upright to `contactAngle`, integrated over the angle (RK4): the time it
    // takes and its rate at the end. False if it stops on the way.
    bool Swing(double omega, int n, double contactAngle, double& time, double& omegaEnd) const {
        const double step = contactAngle / kSwingSteps;
        double angle = 0, w = omega;
        time = 0;
        auto rateOfRate = [&](double at, double ww) { return Acceleration(at, ww, n) / ww; };
        for (int i = 0; i < kSwingSteps; ++i) {
            const double k1 = rateOfRate(angle, w);
            const double w2 = w + step / 2 * k1;
            const double k2 = rateOfRate(angle + step / 2, w2);
            const double w3 = w + step / 2 * k2;
            const double k3 = rateOfRate(angle + step / 2, w3);
            const double w4 = w + step * k3;
            const double k4 = rateOfRate(angle + step, w4);
            time += step / 6 * (1 / w + 2 / w2 + 2 / w3 + 1 / w4);
            w += step / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
            angle += step;
            if (!(w > 0) || !(w2 > 0) || !(w3 > 0) || !(w4 > 0)) return false;
        }
        omegaEnd = w;
        return true;
    }

    // The front's rate after it strikes the next domino: the impulses swept from the back.
    double Collide(double omega, int n, double contactAngle) const {
        const Stack before = Lay(contactAngle, n);
        const Stack after = Lay(0, n + 1);
        double pushA = 0, pushB = 0, pushTorque = 0;
        for (int j = n; j > 0; --j) {
            const auto k = static_cast<std::size_t>(j);
            double behind = 0, ahead = 0;
            ContactTorques(after.angle[k], after.angle[k - 1], after.rate[k], after.rate[k - 1],
                           behind, ahead);
            const double was = before.rate[k - 1] * omega;
            const double a = (inertia_ * after.rate[k] - pushTorque * pushA) / behind;
            const double b = (-inertia_ * was - pushTorque * pushB) / behind;
            pushA = a;
            pushB = b;
            pushTorque = ahead;
        }
        return pushTorque * pushB / (inertia_ - pushTorque * pushA);
    }

    double pitch_, mu_, h_, d_, inertia_;
};

// ---- the reference engine ----

struct ChainRun {
    bool whole = false;  // every domino toppled
    int toppled = 0;
    double lastTopple = 0;  // s after the knock
};

// A straight chain of `count` of the game's dominoes on a floor in MuJoCo, the first knocked
// at the game's 0.5 m/s, run until all have toppled or none has for a second.
ChainRun MujocoChain(int count, double pitch, double mu) {
    const DominoPhysicsValues& v = kDominoPhysics;
    // MuJoCo takes the larger of two geoms' friction for their contact: the dominoes' is the
    // pair value, the floor's the game's domino-floor pair.
    const double floorFriction = double(v.dominoFriction) * double(v.floorFriction);
    // Contacts far stiffer than MuJoCo's default (a 20 ms time constant, which lets a 7.5 mm
    // domino sink into the next and slows the wave by 13 %): 1 ms, two steps, critically
    // damped, and hard from the first tenth of a millimetre.
    const std::string contact = "solref='0.001 1' solimp='0.99 0.99 0.0001'";
    std::string xml =
        "<mujoco><option timestep='0.0005' cone='elliptic' gravity='0 0 -9.81'/>"
        "<size nconmax='" +
        std::to_string(16 * count + 100) + "' njmax='" + std::to_string(40 * count + 200) +
        "'/><worldbody>"
        "<geom type='plane' size='0 0 1' " +
        contact + " friction='" + std::to_string(floorFriction) + " 0 0'/>";
    for (int i = 0; i < count; ++i) {
        xml += "<body pos='" + std::to_string(pitch * i) + " 0 " + std::to_string(v.height / 2) +
               "'><freejoint/><geom type='box' size='" + std::to_string(v.thickness / 2) + " " +
               std::to_string(v.width / 2) + " " + std::to_string(v.height / 2) + "' mass='" +
               std::to_string(v.mass) + "' " + contact + " friction='" + std::to_string(mu) +
               " 0 0'/></body>";
    }
    xml += "</worldbody></mujoco>";

    // MuJoCo's warnings (a contact buffer too small, ...) go to the output, not to a log file
    // of its own in the working folder.
    mju_user_warning = [](const char* message) { std::fprintf(stderr, "MuJoCo: %s\n", message); };
    ChainRun run;
    mjVFS vfs;
    mj_defaultVFS(&vfs);
    if (mj_makeEmptyFileVFS(&vfs, "chain.xml", int(xml.size())) != 0) return run;
    std::copy(xml.begin(), xml.end(), static_cast<char*>(vfs.filedata[vfs.nfile - 1]));
    char error[1000] = "";
    mjModel* m = mj_loadXML("chain.xml", &vfs, error, sizeof error);
    mj_deleteVFS(&vfs);
    if (!m) {
        std::fprintf(stderr, "MuJoCo: %s\n", error);
        return run;
    }
    mjData* d = mj_makeData(m);
    mj_forward(m, d);
    d->qvel[0] = 0.5;  // the first body's linear x: along the chain
    std::vector<char> down(static_cast<std::size_t>(count), 0);
    const double limit = std::cos(M_PI / 4);
    double last = 0;
    while (run.toppled < count && d->time - last < 1.0) {
        mj_step(m, d);
        for (int i = 0; i < count; ++i) {
            if (down[std::size_t(i)]) continue;
            if (d->xmat[9 * (i + 1) + 8] < limit) {  // the body's up axis past 45 degrees
                down[std::size_t(i)] = 1;
                ++run.toppled;
                last = d->time;
            }
        }
    }
    run.whole = run.toppled == count;
    run.lastTopple = last;
    for (int w = 0; w < mjNWARNING; ++w)
        if (d->warning[w].number > 0)
            std::fprintf(stderr, "MuJoCo warning %d: %d times (info %d)\n", w, d->warning[w].number,
                         d->warning[w].lastinfo);
    mj_deleteData(d);
    mj_deleteModel(m);
    return run;
}

// The game's own fall of the chain (harness/TrackSimulation, the fall `simulate` and the
// check run) on a floor without edges.
ChainRun GameChain(int count, double pitch) {
    ChainOptions options;
    options.waveFrom = 0;
    const TrackSimulation sim = SimulateLayout(StraightTrack(count, float(pitch)), options);
    ChainRun run;
    if (!sim.ok) return run;
    run.toppled = sim.report.toppled;
    run.whole = sim.report.toppled == sim.report.dominoes;
    for (double t : sim.report.toppleTimes)
        if (std::isfinite(t)) run.lastTopple = std::max(run.lastTopple, t);
    return run;
}

struct Speed {
    double mps = 0;  // 0 when either chain stops short
    bool whole = false;
    int toppledLonger = 0;
};
template <typename Run>
Speed FromTwoLengths(Run&& run, int shorter, int longer, double pitch) {
    const ChainRun a = run(shorter), b = run(longer);
    Speed s;
    s.whole = a.whole && b.whole;
    s.toppledLonger = b.toppled;
    if (s.whole && b.lastTopple > a.lastTopple)
        s.mps = double(longer - shorter) * pitch / (b.lastTopple - a.lastTopple);
    return s;
}

double Percent(double speed, double model) {
    return model > 0 && speed > 0 ? 100.0 * (speed - model) / model : NAN;
}

WaveTable g_table = WaveTable::Short;

void BM_WaveSpeedAgainstModelAndMujoco(benchmark::State& state) {
    const DominoPhysicsValues& v = kDominoPhysics;
    const double mu = v.pairFriction;
    std::vector<double> pitches;
    int shorter = 30, longer = 60;
    if (g_table == WaveTable::Full) {
        for (int mm = 14; mm <= 50; mm += 2) pitches.push_back(mm / 1000.0);
        for (double mm = 51; mm <= 56.01; mm += 0.5) pitches.push_back(mm / 1000.0);
        shorter = 40;
        longer = 120;
    } else {
        pitches = {0.014, 0.019, 0.030, 0.040, 0.054};
    }
    struct Row {
        double pitch, model;
        Speed game, mujoco;
    };
    std::vector<Row> rows;
    for ([[maybe_unused]] auto _ : state) {
        rows.clear();
        for (double p : pitches) {
            Row r{p, WaveModel(p, mu, v.height, v.thickness).Speed(), {}, {}};
            r.game = FromTwoLengths([&](int n) { return GameChain(n, p); }, shorter, longer, p);
            r.mujoco =
                FromTwoLengths([&](int n) { return MujocoChain(n, p, mu); }, shorter, longer, p);
            rows.push_back(r);
        }
    }
    std::printf(
        "\nWave speed of straight chains, %d and %d dominoes, mu %.2f (m/s; error "
        "against the model)\n",
        shorter, longer, mu);
    std::printf(
        "pitch_mm   model    game  err_%%   mujoco  err_%%  game_vs_mujoco_%%  game_toppled "
        "mujoco_toppled\n");
    struct Errors {
        double sum = 0, max = 0;
        int n = 0;
        double largestWhole = 0;
        void Add(double pitch, double err) {
            if (pitch > 0.0405 || !std::isfinite(err)) return;
            sum += std::fabs(err);
            max = std::max(max, std::fabs(err));
            ++n;
        }
        double Mean() const { return n ? sum / n : NAN; }
    } game, mujoco;
    for (const Row& r : rows) {
        const double eg = Percent(r.game.mps, r.model), em = Percent(r.mujoco.mps, r.model);
        std::printf("%8.1f  %6.3f  %6.3f  %5.2f   %6.3f  %5.2f  %8.2f  %12d/%d %8d/%d\n",
                    r.pitch * 1000, r.model, r.game.mps, eg, r.mujoco.mps, em,
                    Percent(r.game.mps, r.mujoco.mps), r.game.toppledLonger, longer,
                    r.mujoco.toppledLonger, longer);
        game.Add(r.pitch, eg);
        mujoco.Add(r.pitch, em);
        if (r.game.whole) game.largestWhole = r.pitch;
        if (r.mujoco.whole) mujoco.largestWhole = r.pitch;
    }
    std::printf(
        "14-40 mm |error|: game mean %.2f %% max %.2f %%; mujoco mean %.2f %% max %.2f %%\n",
        game.Mean(), game.max, mujoco.Mean(), mujoco.max);
    std::printf(
        "largest pitch of the table toppled whole: game %.1f mm, mujoco %.1f mm, model "
        "%.1f mm (gap = height)\n\n",
        game.largestWhole * 1000, mujoco.largestWhole * 1000,
        double(v.height + v.thickness) * 1000);
    state.counters["game_mean_err_pct"] = game.Mean();
    state.counters["game_max_err_pct"] = game.max;
    state.counters["mujoco_mean_err_pct"] = mujoco.Mean();
    state.counters["mujoco_max_err_pct"] = mujoco.max;
    state.counters["game_largest_whole_mm"] = game.largestWhole * 1000;
    state.counters["mujoco_largest_whole_mm"] = mujoco.largestWhole * 1000;
}
BENCHMARK(BM_WaveSpeedAgainstModelAndMujoco)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

void SetWaveTable(WaveTable table) {
    g_table = table;
}

}  // namespace Orvane::Toppleyard::bench
