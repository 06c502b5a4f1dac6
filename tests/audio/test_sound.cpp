// SPDX-License-Identifier: MIT
// The rules' events as the player hears them: each one starts the effect it
// belongs to (compared sample for sample with the mixer playing that effect),
// loops last as long as what they stand for, and the level and mute are kept
// in the game's own settings file.
#include "offline.h"

#include "audio/sound.h"
#include "game/rock.h"
#include "game/saucer.h"
#include "platform/appsettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct TEventCase {
    const char* Name;
    std::function<void(TSound&)> Event;
    TEffect Expected;
};

const TEventCase Events[] = {
    {"Player1Fires", [](TSound& s) { s.MissileFired(1); }, TEffect::Shot1},
    {"Player2Fires", [](TSound& s) { s.MissileFired(2); }, TEffect::Shot2},
    {"SaucerFires", [](TSound& s) { s.MissileFired(0); }, TEffect::ShotSaucer},
    {"BigRock", [](TSound& s) { s.RockBroken(rsBig); }, TEffect::RockBig},
    {"MediumRock", [](TSound& s) { s.RockBroken(rsMedium); }, TEffect::RockMedium},
    {"SmallRock", [](TSound& s) { s.RockBroken(rsSmall); }, TEffect::RockSmall},
    {"ShipExplodes", [](TSound& s) { s.ShipExploded(2); }, TEffect::ShipBoom},
    {"ShipJumps", [](TSound& s) { s.ShipJumped(1); }, TEffect::Hyperspace},
    {"ExtraShip", [](TSound& s) { s.ExtraShip(1); }, TEffect::ExtraShip},
    {"Player1Thrusts", [](TSound& s) { s.ThrustChanged(1, true); }, TEffect::Thrust1},
    {"Player2Thrusts", [](TSound& s) { s.ThrustChanged(2, true); }, TEffect::Thrust2},
    {"Ovalith", [](TSound& s) { s.SaucerArrived(skOvalith); }, TEffect::Saucer0},
    {"Brasko", [](TSound& s) { s.SaucerArrived(skBrasko); }, TEffect::Saucer1},
    {"Us", [](TSound& s) { s.SaucerArrived(skUs); }, TEffect::Saucer2},
};

void PrintTo(const TEventCase& c, std::ostream* os) { *os << c.Name; }

// The sound at full volume, so its output can be compared with a bare mixer.
std::unique_ptr<TSound> LoudSound()
{
    auto sound = std::make_unique<TSound>();
    sound->SetVolume(100);
    return sound;
}

class EventTable : public ::testing::TestWithParam<TEventCase> {};

TEST_P(EventTable, StartsItsEffect)
{
    auto sound = LoudSound();
    GetParam().Event(*sound);
    TMixer reference(TestBank());
    if (TestBank().Loops(GetParam().Expected))
        reference.SetLoop(0, GetParam().Expected);
    else
        reference.Play(GetParam().Expected);
    const auto heard = RenderFor(sound->Mixer(), Frames(600));
    EXPECT_GT(Peak(heard), 1000);
    EXPECT_EQ(heard, RenderFor(reference, Frames(600)));
}

INSTANTIATE_TEST_SUITE_P(Events, EventTable, ::testing::ValuesIn(Events),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Sound, LoopsLastAsLongAsWhatTheyStandFor)
{
    auto sound = LoudSound();
    TMixer& mixer = sound->Mixer();
    sound->ThrustChanged(1, true);
    sound->ThrustChanged(2, true);
    sound->SaucerArrived(skBrasko);
    sound->SaucerArrived(skBrasko);
    RenderFor(mixer, 1024);
    EXPECT_EQ(mixer.ActiveVoices(), 3) << "two saucers of a kind share a warble";

    sound->ThrustChanged(1, false);
    sound->SaucerLeft(skBrasko);
    RenderFor(mixer, 1024);
    EXPECT_EQ(mixer.ActiveVoices(), 2) << "one saucer is still there";

    sound->SaucerLeft(skBrasko);
    sound->SaucerLeft(skBrasko); // one too many: ignored, not a count below zero
    RenderFor(mixer, 1024);
    EXPECT_EQ(mixer.ActiveVoices(), 1);
    sound->SaucerArrived(skBrasko);
    RenderFor(mixer, 1024);
    EXPECT_EQ(mixer.ActiveVoices(), 2) << "a new saucer is heard at once";

    // The end of a game stops every hum but lets the last explosion ring out.
    sound->ShipExploded(2);
    sound->GameOver();
    RenderFor(mixer, 1024);
    EXPECT_EQ(mixer.ActiveVoices(), 1);
    sound->SaucerLeft(skBrasko); // a late report after the end changes nothing
    EXPECT_GT(Peak(RenderFor(mixer, Frames(100))), 5000);
}

TEST(Sound, PauseAndFocusEachHoldEveryVoice)
{
    auto sound = LoudSound();
    sound->ThrustChanged(1, true);
    RenderFor(sound->Mixer(), 1024);

    sound->SetHeld(TSound::hoPaused, true);
    sound->SetHeld(TSound::hoNoFocus, true);
    sound->SetHeld(TSound::hoPaused, false);
    EXPECT_TRUE(sound->Held()) << "still in the background";
    EXPECT_LE(SoundEnd(RenderFor(sound->Mixer(), 2048)), std::size_t(TMixer::FadeFrames)) << "faded out";
    sound->SetHeld(TSound::hoNoFocus, false);
    EXPECT_FALSE(sound->Held());
    EXPECT_GT(Peak(RenderFor(sound->Mixer(), 2048)), 5000);
}

TEST(Sound, LevelAndMuteAreKeptInTheGamesOwnSettings)
{
    QTemporaryDir dir;
    SetAppSettingsFileName(dir.filePath("zarnok.ini"));
    {
        TSound sound;
        sound.SetVolume(35);
        sound.ToggleMute();
        sound.SaveSettings();
    }
    TSound again;
    again.LoadSettings();
    EXPECT_EQ(again.Volume(), 35);
    EXPECT_TRUE(again.Muted());

    // Unmuting is heard: the muted mix is silent, the unmuted one is not.
    again.MissileFired(1);
    EXPECT_EQ(Peak(RenderFor(again.Mixer(), 1024)), 0);
    again.ToggleMute();
    again.MissileFired(1);
    EXPECT_GT(Peak(RenderFor(again.Mixer(), 2048)), 500);
    SetAppSettingsFileName(QString());
}

TEST(Sound, DamagedSettingsGiveTheDefaults)
{
    struct TCase {
        const char* Volume;
        const char* Muted;
        int ExpectVolume;
        bool ExpectMuted;
    };
    const TCase cases[] = {
        {"loud", "perhaps", TSound::DefaultVolume, false},
        {"250", "1", 100, true},
        {"-4", "", 0, false},
    };
    for (const TCase& c : cases) {
        QTemporaryDir dir;
        SetAppSettingsFileName(dir.filePath("zarnok.ini"));
        {
            auto settings = OpenAppSettings();
            settings->setValue("Sound/Volume", c.Volume);
            settings->setValue("Sound/Muted", c.Muted);
        }
        TSound sound;
        sound.LoadSettings();
        EXPECT_EQ(sound.Volume(), c.ExpectVolume) << c.Volume;
        EXPECT_EQ(sound.Muted(), c.ExpectMuted) << c.Muted;
    }
    SetAppSettingsFileName(QString());
}

} // namespace

// Online, a one-off that a correction undid is retracted: its voice goes
// down the mixer's ramp, not in a step, and the other voices play on as if
// it had never been started; a retract for a tag that names nothing (too
// late, or a one-off with no sound) changes nothing.
TEST(Sound, ARetractedOneOffIsCutShortWithoutAClick)
{
    // At a quarter of full scale the mix stays below the soft clip, so what
    // the explosion adds can be told apart sample by sample.
    TSound sound;
    sound.SetVolume(50);
    TMixer others(TestBank()), boom(TestBank());
    for (TMixer* m : {&others, &boom})
        m->SetVolume(0.25f);
    sound.TagNext(7);
    sound.MissileFired(1);
    others.Play(TEffect::Shot1);
    sound.TagNext(8);
    sound.ShipExploded(2);
    boom.Play(TEffect::ShipBoom);
    sound.TagNext(9);
    sound.WaveBegun(2); // nothing is heard of a wave: the tag goes with it
    sound.ShipJumped(1);
    others.Play(TEffect::Hyperspace);
    const std::size_t cut = std::size_t(Frames(40));
    auto heard = RenderFor(sound.Mixer(), int(cut));
    sound.Retract(8);
    sound.Retract(9);
    const auto after = RenderFor(sound.Mixer(), Frames(400));
    heard.insert(heard.end(), after.begin(), after.end());
    const auto bare = RenderFor(others, int(heard.size()));
    const auto boomAlone = RenderFor(boom, int(heard.size()));

    ASSERT_GT(Peak(boomAlone, cut - 256, cut), 2000) << "the explosion was loud when cut";
    const int ramp = TMixer::FadeFrames;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        const int extra = heard[i] - bare[i];
        if (i < cut)
            ASSERT_NEAR(extra, boomAlone[i], 2) << i;
        else if (const int k = int(i - cut); k < ramp)
            ASSERT_NEAR(extra, boomAlone[i] * (ramp - 1 - k) / ramp, 3) << i << ": down the ramp";
        else
            ASSERT_NEAR(extra, 0, 2) << i << ": the shot and the jump play on alone";
    }
}
