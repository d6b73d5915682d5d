#include "platform/audio/AudioManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "scene/Sounds.h"

namespace ty {
namespace {

using Orvane::Toppleyard::RegisterSounds;

// Frames to render and throw away after a volume or mute change. Twice the ramp length leaves a
// margin, so what is measured next is at the settled gain.
constexpr int kRampWarmup = AudioMixer::kRampFrames * 2;

// The samples are interleaved left and right, hence two floats a frame. Each call continues where
// the last one stopped, so the order and the lengths of the calls decide which stretch a test
// hears.
std::vector<float> Render(AudioManager& audio, int frames) {
    std::vector<float> out(static_cast<size_t>(2 * frames));
    audio.Render(out.data(), frames);
    return out;
}

// Taken over both channels together. The divisor is at least 1, so an empty buffer gives 0 and not
// a division by zero.
double Rms(const std::vector<float>& s) {
    double e = 0;
    for (float v : s) e += double(v) * v;
    return std::sqrt(e / static_cast<double>(std::max<size_t>(1, s.size())));
}

// Share of the energy above 3 kHz (left channel), by a second-order high-pass.
double HighBandShare(const std::vector<float>& st) {
    const double w0 = 2 * 3.14159265358979 * 3000.0 / kAudioSampleRate;
    const double alpha = std::sin(w0) / (2 * 0.7071), c = std::cos(w0);
    const double a0 = 1 + alpha;
    // The coefficients are divided by a0 here, so the recurrence in the loop needs no division.
    const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, b2 = b0;
    const double a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, high = 0, total = 0;
    // Steps by a whole frame: the even indices are the left channel.
    for (size_t i = 0; i < st.size(); i += 2) {
        const double x = st[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value of each pair is moved first; the other way round x2 and y2 would lose
        // the previous sample.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        high += y * y;
        total += x * x;
    }
    // Silence has no energy to share out, so it counts as 0.
    return total > 0 ? high / total : 0;
}

TEST(AudioManagerPlayed, RecordsGroupsInOrderAsRuns) {
    AudioManager audio;
    RegisterSounds(audio);
    for (const char* g : {"DominoPlace", "DominoHit", "DominoHit", "DominoesToppled"})
        audio.PlayGroup(g, 1.0f);
    // The two hits in a row come back as two names here, though they are stored below as one run
    // with a count of 2.
    EXPECT_EQ(audio.Played(), (std::vector<std::string>{"DominoPlace", "DominoHit", "DominoHit",
                                                        "DominoesToppled"}));
    EXPECT_EQ(
        audio.PlayedRuns(),
        (std::deque<PlayedRun>{{"DominoPlace", 1}, {"DominoHit", 2}, {"DominoesToppled", 1}}));
}

TEST(AudioManagerPlayed, RecordsPlaysThatMakeNoSound) {
    AudioManager audio;
    RegisterSounds(audio);
    audio.SetMixerMuted(true);
    // The return value and the log are separate. A muted mixer still accepts the play, while zero
    // volume and an unknown name return false, yet all three calls are logged.
    EXPECT_TRUE(audio.PlayGroup("DominoHit", 0.5f));
    EXPECT_FALSE(audio.PlayGroup("DominoHit", 0.0f));
    EXPECT_FALSE(audio.PlayGroup("NoSuchGroup", 1.0f));
    EXPECT_EQ(audio.Played(), (std::vector<std::string>{"DominoHit", "DominoHit", "NoSuchGroup"}));
}

TEST(AudioManagerPlayed, StaysSmallOverALongChainAndKeepsTheNewest) {
    AudioManager audio;
    RegisterSounds(audio);
    // Equal plays in a row share one run, so 20000 hits and the chime make 2 runs while the count
    // reaches 20001.
    for (int i = 0; i < 20000; ++i) audio.PlayGroup("DominoHit", 0.3f);
    audio.PlayGroup("DominoesToppled", 1.0f);
    EXPECT_EQ(audio.PlayedRuns().size(), 2u);
    EXPECT_EQ(audio.PlayedCount(), 20001);
    const std::vector<std::string> played = audio.Played();
    EXPECT_EQ(played.size(), 20001u);
    EXPECT_EQ(played.back(), "DominoesToppled");

    // Alternating groups overflow the run limit: the oldest runs go, counted.
    const size_t extra = 10;
    // Neighbours differ, so each play starts a new run. With the 2 runs from before and the chime
    // after, 13 runs are over the limit. Zero volume is enough, since silent plays are logged too.
    for (size_t i = 0; i < AudioManager::kMaxPlayedRuns + extra; ++i)
        audio.PlayGroup(i % 2 ? "DominoPlace" : "DominoHit", 0.0f);
    audio.PlayGroup("DominoesToppled", 1.0f);
    EXPECT_EQ(audio.PlayedRuns().size(), AudioManager::kMaxPlayedRuns);
    EXPECT_EQ(audio.PlayedRuns().back(), (PlayedRun{"DominoesToppled", 1}));
    // The dropped figure counts plays, not runs: the 13 lost runs hold 20000 + 1 + 11 = 20012
    // plays. Dropped and kept plays must add up to the total.
    EXPECT_EQ(audio.PlayedDropped() + static_cast<int64_t>(audio.Played().size()),
              audio.PlayedCount());
}

TEST(AudioManagerMix, ALongFastChainNeverClipsAndCapsItsVoices) {
    AudioManager audio;
    RegisterSounds(audio);
    audio.StartPlaylist("Music");
    float peak = 0;
    int mostVoices = 0;
    // 2000 hits in two seconds, several per 240-frame block, mostly at full volume.
    for (int block = 0; block < 400; ++block) {
        for (int k = 0; k < 5; ++k) audio.PlayGroup("DominoHit", k == 4 ? 0.4f : 1.0f);
        // Counted before rendering, while the voices just started are still there.
        mostVoices = std::max(mostVoices, audio.ActiveVoices());
        for (float v : Render(audio, 240)) peak = std::max(peak, std::fabs(v));
    }
    EXPECT_LE(peak, 1.0f);
    // Without a lower bound a silent mix would pass the ceiling check.
    EXPECT_GT(peak, 0.3f);
    EXPECT_EQ(mostVoices, audio.MaxVoices());
    EXPECT_GT(audio.VoicesStolen(), 0);
}

// The same calls with and without the part that muting should remove must mix
// to the same buffer.
TEST(AudioManagerMix, MutedMixerSilencesGroupsButNotMusic) {
    AudioManager withHits, musicOnly;
    for (AudioManager* a : {&withHits, &musicOnly}) {
        RegisterSounds(*a);
        a->StartPlaylist("Music");
        a->SetMixerMuted(true);
        // Both managers render the same warm-up, so the mute has settled and the music stands at
        // the same position in each.
        Render(*a, kRampWarmup);
    }
    withHits.PlayGroup("DominoHit", 1.0f);
    withHits.PlayGroup("DominoesToppled", 1.0f);
    const std::vector<float> a = Render(withHits, 24000);
    const std::vector<float> b = Render(musicOnly, 24000);
    EXPECT_GT(Rms(b), 0.01) << "music should still play";
    // Exact equality is meant: even a faint leak from a muted group would change some sample.
    EXPECT_EQ(a, b);
}

TEST(AudioManagerMix, MutedPlaylistsSilenceMusicButNotGroups) {
    AudioManager withMusic, hitsOnly;
    RegisterSounds(withMusic);
    RegisterSounds(hitsOnly);
    withMusic.StartPlaylist("Music");
    withMusic.SetPlaylistsMuted(true);
    Render(withMusic, kRampWarmup);
    // This one has no ramp to wait for, but must advance equally so that both chimes start at the
    // same frame.
    Render(hitsOnly, kRampWarmup);
    for (AudioManager* a : {&withMusic, &hitsOnly}) a->PlayGroup("DominoesToppled", 1.0f);
    const std::vector<float> a = Render(withMusic, 24000);
    const std::vector<float> b = Render(hitsOnly, 24000);
    EXPECT_GT(Rms(b), 0.01) << "the chime should sound";
    EXPECT_EQ(a, b);
}

TEST(AudioManagerMix, MusicFollowsMasterVolumeAndMute) {
    AudioManager reference;
    RegisterSounds(reference);
    reference.StartPlaylist("Music");
    constexpr int kBeforeChange = 12000;
    // Skips as many frames as each case below does before measuring. The same stretch of music is
    // then compared, and the ratio of the two levels is the gain alone.
    Render(reference, kBeforeChange + kRampWarmup);
    const double full = Rms(Render(reference, 48000));
    ASSERT_GT(full, 0.01);

    struct Case {
        float master;
        bool muted;
        double expectedShare;
    };
    // The last case changes nothing and serves as the control, with a share of 1.
    for (const Case& c : {Case{0.0f, false, 0.0}, Case{1.0f, true, 0.0}, Case{0.5f, false, 0.5},
                          Case{1.0f, false, 1.0}}) {
        AudioManager audio;
        RegisterSounds(audio);
        audio.StartPlaylist("Music");
        Render(audio, kBeforeChange);  // heard at full volume for a moment, then changed
        audio.SetPlaylistMasterVolume(c.master);
        audio.SetPlaylistsMuted(c.muted);
        Render(audio, kRampWarmup);
        const std::vector<float> out = Render(audio, 48000);
        EXPECT_NEAR(Rms(out) / full, c.expectedShare, 1e-3)
            << "master " << c.master << " muted " << c.muted;
        // Muting must leave the stored volume alone: the muted case still reads back 1.
        EXPECT_FLOAT_EQ(audio.PlaylistMasterVolume(), c.master);
    }
}

TEST(AudioManagerMix, LouderHitIsBrighter) {
    double previous = -1;
    for (float volume : {0.2f, 0.5f, 1.0f}) {
        // A fresh manager for each volume keeps the tail of the previous hit out of the
        // measurement. The share is a ratio, so plain loudness cancels out and a rise means a
        // brighter sound.
        AudioManager audio;
        RegisterSounds(audio);
        audio.PlayGroup("DominoHit", volume);
        const double share = HighBandShare(Render(audio, 4800));
        EXPECT_GT(share, previous) << "volume " << volume;
        previous = share;
    }
    EXPECT_GT(previous, 0.2) << "a full hit has real energy above 3 kHz";
}

TEST(AudioManagerMix, CustomGroupPlaysItsOwnClip) {
    AudioManager audio;
    // 200 samples in 2 channels are 100 frames. At volume 0.5 the level is 0.25 * 0.5 = 0.125 from
    // frame 0 to frame 99, and frame 100 is silent.
    audio.RegisterGroup("Beep", {.clips = {MakeClip(std::vector<float>(200, 0.25f), 2)}});
    ASSERT_TRUE(audio.HasGroup("Beep"));
    EXPECT_TRUE(audio.PlayGroup("Beep", 0.5f));
    const std::vector<float> out = Render(audio, 150);
    EXPECT_FLOAT_EQ(out[0], 0.125f);
    EXPECT_FLOAT_EQ(out[2 * 99], 0.125f);
    EXPECT_FLOAT_EQ(out[2 * 100], 0.0f);
}

TEST(AudioManagerPlaylist, UnknownNameKeepsTheCurrentMusic) {
    AudioManager audio;
    RegisterSounds(audio);
    EXPECT_TRUE(audio.StartPlaylist("Music"));
    EXPECT_FALSE(audio.StartPlaylist("Nope"));
    EXPECT_EQ(audio.CurrentPlaylist(), "Music");
    Render(audio, kRampWarmup);
    EXPECT_GT(Rms(Render(audio, 4800)), 0.0);
    audio.StopPlaylist();
    // The music may still be fading after the stop; exact silence is demanded once the warm-up is
    // over.
    Render(audio, kRampWarmup);
    EXPECT_EQ(Rms(Render(audio, 4800)), 0.0);
}

// An environment variable set for one test and restored afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv.
        // had_ tells a variable that was set but empty from one that was not set.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

private:
    // Kept as a pointer, so the name must outlive this object; the tests pass literals.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(AudioManagerDeviceThreads, DummyDriverOpensAndKeepsRecording) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioManager audio;
    RegisterSounds(audio);
    const Result<void> opened = audio.Open();
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_TRUE(audio.IsOpen());
    EXPECT_TRUE(audio.Open()) << "opening twice is harmless";
    EXPECT_TRUE(audio.StartPlaylist("Music"));
    EXPECT_TRUE(audio.PlayGroup("DominoesToppled", 1.0f));
    audio.Close();
    EXPECT_FALSE(audio.IsOpen());
    EXPECT_EQ(audio.Played(), std::vector<std::string>{"DominoesToppled"});
}

TEST(AudioManagerDevice, FailedOpenLeavesAWorkingHeadlessManager) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    AudioManager audio;
    RegisterSounds(audio);
    const Result<void> opened = audio.Open();
    ASSERT_FALSE(opened);
    EXPECT_FALSE(opened.error().empty());
    EXPECT_FALSE(audio.IsOpen());
    // After the failed open, playing, rendering and logging must still work.
    audio.PlayGroup("DominoHit", 1.0f);
    EXPECT_GT(Rms(Render(audio, 2400)), 0.0);
    EXPECT_EQ(audio.Played(), std::vector<std::string>{"DominoHit"});
}

TEST(AudioManagerWav, WritesAHeaderAndTheRequestedLength) {
    const TempFolder folder("ty-audio-wav");
    const std::filesystem::path dir = folder.path();
    ASSERT_FALSE(folder.path().empty());
    const std::string path = folder.File("chime.wav");
    AudioManager audio;
    RegisterSounds(audio);
    audio.PlayGroup("DominoesToppled", 1.0f);
    ASSERT_TRUE(audio.WriteWav(path, 0.5f));
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 24000u * 4u);
    std::ifstream in(path, std::ios::binary);
    std::string head(12, '\0');
    in.read(head.data(), 12);
    EXPECT_EQ(head.substr(0, 4), "RIFF");
    EXPECT_EQ(head.substr(8, 4), "WAVE");
    EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir), {}),
              std::vector<std::filesystem::path>{path});

    EXPECT_FALSE(audio.WriteWav((dir / "missing" / "x.wav").string(), 0.1f));
    EXPECT_FALSE(audio.WriteWav(path, std::nanf("")));
    // Only a file is replaced: a FIFO at the name is refused and stays.
    const std::string fifo = folder.File("pipe.wav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto refused = audio.WriteWav(fifo, 0.1f);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("it is a FIFO"), std::string::npos) << refused.error();
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

}  // namespace
}  // namespace ty
