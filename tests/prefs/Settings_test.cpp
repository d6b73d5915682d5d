// The music and sound switches through the settings menu, their storage and
// their effect on the audio manager.

#include "prefs/Settings.h"

#include "platform/Preferences.h"
#include "platform/audio/AudioManager.h"
#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

// Returns null both for a missing control and for one that is no Toggle.
ty::ui::Toggle* ToggleAt(TestGame& t, const char* path) {
    return dynamic_cast<ty::ui::Toggle*>(ty::ui::FindControl(t.world(), path));
}

TEST(Settings, StoredSwitchesAreAppliedAtStart) {
    const struct {
        const char* what;
        int music, sound;  // -1: not stored
        bool musicOn, soundOn;
    } cases[] = {
        {"nothing stored", -1, -1, true, true},
        {"music off, sound on", 0, 1, false, true},
        {"music on, sound off", 1, 0, true, false},
        {"a value other than 1 reads as off", 2, 7, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh game for each case keeps one case's stored keys out of the next.
        TestGame t;
        // A negative entry leaves the key absent, which is a different case from a stored 0:
        // absent reads as on, 0 as off.
        if (c.music >= 0) t.game().preferences().SetInt("musicEnabled", c.music);
        if (c.sound >= 0) t.game().preferences().SetInt("soundEnabled", c.sound);
        // Stored values are picked up when the game starts, so they are written first and the game
        // is then restarted on the same preferences.
        t.Restart();
        t.Frames(2);
        EXPECT_EQ(t.Get<bool>("settings.music"), c.musicOn);
        EXPECT_EQ(t.Get<bool>("settings.sound"), c.soundOn);
        // Music acts on the playlists and sound on the mixer, each with inverted sense: switch on
        // means not muted.
        EXPECT_EQ(t.game().audio().PlaylistsMuted(), !c.musicOn);
        EXPECT_EQ(t.game().audio().MixerMuted(), !c.soundOn);
        ASSERT_NE(ToggleAt(t, "settingsMenu/music"), nullptr);
        EXPECT_EQ(ToggleAt(t, "settingsMenu/music")->isOn(), c.musicOn);
        EXPECT_EQ(ToggleAt(t, "settingsMenu/sound")->isOn(), c.soundOn);
        // Showing the stored state stores nothing new.
        EXPECT_EQ(t.game().preferences().HasKey("musicEnabled"), c.music >= 0);
        // The music waits silent for play mode.
        EXPECT_EQ(t.game().audio().PlaylistMasterVolume(), 0.0f);
    }
}

TEST(Settings, SwitchingSoundOffStoresItAndMutesTheMixerAtOnce) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    EXPECT_TRUE(t.Run(R"(
        press topBar/settingsBtn
        frames 20
        toggle settingsMenu/sound off
        expect settings.sound == false
        expect settings.music == true
    )"));
    // The fallback -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(t.game().preferences().GetInt("soundEnabled", -1), 0);
    EXPECT_TRUE(t.game().audio().MixerMuted());
    EXPECT_FALSE(t.game().audio().PlaylistsMuted());

    // Swaps the two switches, so that each mute is seen both set and clear and neither follows the
    // other.
    EXPECT_TRUE(t.Run("toggle settingsMenu/music off\ntoggle settingsMenu/sound on"));
    EXPECT_EQ(t.game().preferences().GetInt("musicEnabled", -1), 0);
    EXPECT_EQ(t.game().preferences().GetInt("soundEnabled", -1), 1);
    EXPECT_TRUE(t.game().audio().PlaylistsMuted());
    EXPECT_FALSE(t.game().audio().MixerMuted());

    // The switches survive a restart.
    t.Restart();
    t.Frames(2);
    EXPECT_FALSE(t.Get<bool>("settings.music"));
    EXPECT_TRUE(t.Get<bool>("settings.sound"));
}

TEST(Settings, SettingAValueIsStoredAndAnnouncedEvenWhenUnchanged) {
    TestGame t;
    Settings* s = t.controller().settings;
    int announced = 0;
    s->OnMusicEnabledChanged.Subscribe([&]() { ++announced; });
    // With nothing stored music already starts on, so this call changes no value, yet it counts as
    // one announcement and writes 1.
    s->SetMusicEnabled(true);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(t.game().preferences().GetInt("musicEnabled", -1), 1);
}

// Each switch of the settings menu reads "On" or "Off" as it is: from the
// stored state at start, and after every press.
TEST(SettingsMenu, EachSwitchReadsOnOrOffAsItIs) {
    TestGame t;
    t.game().preferences().SetInt("musicEnabled", 0);
    t.Restart();
    ASSERT_TRUE(t.PlaceBoard());
    ASSERT_TRUE(t.Run("press topBar/settingsBtn\nframes 20"));
    const struct {
        const char* path;
        const char* state;
    } switches[] = {{"settingsMenu/music", "settings.music"},
                    {"settingsMenu/sound", "settings.sound"},
                    {"settingsMenu/shadows", "quality.shadows"}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.path);
        ty::ui::Toggle* toggle = ToggleAt(t, s.path);
        ASSERT_NE(toggle, nullptr);
        // The label is checked before each press against the live state. Music starts from the
        // stored 0, so its rounds read Off, On, Off and the third press leaves it on, as the check
        // after the loops expects; shadows need no known start.
        for (int press = 0; press < 3; ++press) {
            EXPECT_EQ(toggle->shownLabel(), t.Get<bool>(s.state) ? "On" : "Off") << press;
            ASSERT_TRUE(t.Run(std::string("press ") + s.path));
        }
    }
    EXPECT_EQ(ToggleAt(t, "settingsMenu/music")->shownLabel(), "On");
}

}  // namespace
}  // namespace Orvane::Toppleyard
