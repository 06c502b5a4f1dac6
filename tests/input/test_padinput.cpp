// SPDX-License-Identifier: MIT
// The pad layer driven through virtual pads: what a pad's buttons and stick
// put into the players' keys of a frame, pads coming and going, two pads, a
// pad beside the keyboard, and the choices kept across a restart.
#include "input/padinput.h"
#include "platform/appsettings.h"
#include "tests/input/virtualpad.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

using A = TPlayerAction;

// The five bits of one player, from a list of actions.
TFrameKeys Keys(int player, const std::vector<A>& actions)
{
    TFrameKeys keys;
    for (A a : actions)
        keys.Set(player, a, true);
    return keys;
}

// The two operands widen to int, and brace initialisation refuses to narrow, so the result is cast
// back to 16 bits.
TFrameKeys operator|(TFrameKeys a, TFrameKeys b) { return {std::uint16_t(a.Bits | b.Bits)}; }

// Each test gets a fresh fixture, so a settings file written by one test is gone before the next
// one starts.
class PadInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test goes on without its own
        // directory for the settings.
        ASSERT_TRUE(dir_.isValid());
        SetAppSettingsFileName(dir_.filePath(QStringLiteral("zarnok.ini")));
    }
    // Runs before the members are destroyed, so the settings name stops pointing into dir_ while
    // that directory still exists.
    void TearDown() override { SetAppSettingsFileName(QString()); }

    // What the frame's keys become when the keyboard has already set `keyboard`.
    static TFrameKeys Frame(const TPadInput& pads, TFrameKeys keyboard = {})
    {
        // Apply changes its argument in place. The parameter is a copy, so the caller's keyboard
        // keys stay as they were and can be compared afterwards.
        pads.Apply(keyboard);
        return keyboard;
    }

    // Built before the test body and destroyed after its locals, so the joystick subsystem is up
    // when a TVirtualPad attaches and still up when the pads and the TPadInput go.
    TVirtualPads sdl_;
    QTemporaryDir dir_;
};

TEST_F(PadInputTest, NoPadIsSilentAndLeavesTheKeyboardAlone)
{
    // The capture starts before the pad layer is made and is read after the inner block has
    // destroyed it, so anything printed while starting up or shutting down fails the test too.
    testing::internal::CaptureStderr();
    {
        TPadInput pads;
        EXPECT_TRUE(pads.Available());
        EXPECT_TRUE(pads.Poll().empty());
        EXPECT_TRUE(pads.Pads().empty());
        EXPECT_FALSE(pads.PauseRequested());
        // Ten set bits are five actions for each of two players. Once player 1 is on an absent pad
        // the low five are cleared, and 0x3FF becomes 0x3E0, player 2's full set.
        const TFrameKeys keyboard{0x3FF};
        EXPECT_EQ(Frame(pads, keyboard), keyboard);
        // A player whose pad is not there gets no keys, not the keyboard's.
        pads.SetPlayerPad(1, QStringLiteral("030000005e0400008e02000014010000"));
        EXPECT_FALSE(pads.PlayerPadConnected(1));
        pads.Poll();
        EXPECT_EQ(Frame(pads, keyboard), Keys(2, {A::Left, A::Right, A::Fire, A::Thrust, A::Hyperspace}));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// One input on a pad that serves player 2, over a keyboard that holds keys of
// both players: player 1's stay, player 2's come from the pad alone.
struct TInputCase {
    const char* Name;
    // Empty for a stick case, which then uses Axis and Value; a button case leaves Axis at -1 and
    // it is not read.
    std::optional<int> Button;
    int Axis = -1;
    int Value = 0;
    std::vector<A> Expected;
};

// Found by gtest through the argument's namespace; a failing case is then shown by its name rather
// than as raw bytes.
void PrintTo(const TInputCase& c, std::ostream* os) { *os << c.Name; }

class PadInputTable : public PadInputTest, public ::testing::WithParamInterface<TInputCase> {};

TEST_P(PadInputTable, InputGivesAction)
{
    const TInputCase& c = GetParam();
    TVirtualPad pad;
    TPadInput pads;
    // This poll takes in the pad that is already plugged in, so the choice that follows is
    // connected at once, as the assertion demands.
    pads.Poll();
    pads.SetPlayerPad(2, pad.Guid());
    ASSERT_TRUE(pads.PlayerPadConnected(2));

    // Player 2's Thrust is the bait: with DpadLeft the result must hold Left and no Thrust for
    // player 2, while Fire and Left of player 1 pass through.
    const TFrameKeys keyboard = Keys(1, {A::Fire, A::Left}) | Keys(2, {A::Thrust});
    if (c.Button)
        pad.Button(*c.Button, true);
    else
        pad.Axis(c.Axis, c.Value);
    pads.Poll();
    EXPECT_EQ(Frame(pads, keyboard), Keys(1, {A::Fire, A::Left}) | Keys(2, c.Expected));
    EXPECT_FALSE(pads.PauseRequested());

    // Undoing the input must empty player 2's keys again: nothing is latched from the earlier
    // poll, and the Thrust held on the keyboard still does not come through.
    if (c.Button)
        pad.Button(*c.Button, false);
    else
        pad.Axis(c.Axis, 0);
    pads.Poll();
    EXPECT_EQ(Frame(pads, keyboard), Keys(1, {A::Fire, A::Left}));
}

constexpr int LeftX = SDL_CONTROLLER_AXIS_LEFTX;
constexpr int LeftY = SDL_CONTROLLER_AXIS_LEFTY;

// The dead zone's edge belongs to the dead zone: a deflection of exactly DeadZone gives nothing
// and one step more gives the action, in each direction that has one. Up is negative on the Y
// axis, hence Thrust at -32768 and nothing at 32767. The names become part of the test names, so
// they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Defaults, PadInputTable,
    ::testing::Values(
        TInputCase{"DpadLeft", SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0, {A::Left}},
        TInputCase{"DpadRight", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 0, {A::Right}},
        TInputCase{"A", SDL_CONTROLLER_BUTTON_A, -1, 0, {A::Fire}},
        TInputCase{"RightShoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, -1, 0, {A::Thrust}},
        TInputCase{"B", SDL_CONTROLLER_BUTTON_B, -1, 0, {A::Hyperspace}},
        TInputCase{"X", SDL_CONTROLLER_BUTTON_X, -1, 0, {}},
        TInputCase{"DpadUp", SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 0, {}},
        TInputCase{"StickFullLeft", std::nullopt, LeftX, -32768, {A::Left}},
        TInputCase{"StickFullRight", std::nullopt, LeftX, 32767, {A::Right}},
        TInputCase{"StickFullUp", std::nullopt, LeftY, -32768, {A::Thrust}},
        TInputCase{"StickFullDown", std::nullopt, LeftY, 32767, {}},
        TInputCase{"StickLeftAtDeadZone", std::nullopt, LeftX, -TPadInput::DeadZone, {}},
        TInputCase{"StickLeftPastDeadZone", std::nullopt, LeftX, -TPadInput::DeadZone - 1, {A::Left}},
        TInputCase{"StickRightAtDeadZone", std::nullopt, LeftX, TPadInput::DeadZone, {}},
        TInputCase{"StickRightPastDeadZone", std::nullopt, LeftX, TPadInput::DeadZone + 1, {A::Right}},
        TInputCase{"StickUpAtDeadZone", std::nullopt, LeftY, -TPadInput::DeadZone, {}},
        TInputCase{"StickUpPastDeadZone", std::nullopt, LeftY, -TPadInput::DeadZone - 1, {A::Thrust}},
        TInputCase{"RightStickDoesNothing", std::nullopt, SDL_CONTROLLER_AXIS_RIGHTX, -32768, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PadInputTest, PressesCountOnceAndStartPausesOnlyFromAPlayersPad)
{
    using TPress = TPadInput::TPress;
    TVirtualPad mine("Mine"), idle("Idle");
    TPadInput pads;
    pads.Poll();
    pads.SetPlayerPad(1, mine.Guid());

    // Once per press, however long it is held: a pause that came back on
    // the next frame would undo itself.
    mine.Button(SDL_CONTROLLER_BUTTON_START, true);
    pads.Poll();
    EXPECT_TRUE(pads.PauseRequested());
    EXPECT_EQ(pads.Presses(), (std::vector<TPress>{{mine.Guid(), SDL_CONTROLLER_BUTTON_START}}));
    EXPECT_EQ(Frame(pads), TFrameKeys{});
    // Start is still held here; the press belonged to the poll before, so both the pause request
    // and the list of presses are empty again.
    pads.Poll();
    EXPECT_FALSE(pads.PauseRequested());
    EXPECT_TRUE(pads.Presses().empty());
    mine.Button(SDL_CONTROLLER_BUTTON_START, false);
    pads.Poll();
    EXPECT_FALSE(pads.PauseRequested());

    // A pad nobody is on pauses nothing, but its presses are seen.
    idle.Button(SDL_CONTROLLER_BUTTON_START, true);
    idle.Button(SDL_CONTROLLER_BUTTON_Y, true);
    pads.Poll();
    EXPECT_FALSE(pads.PauseRequested());
    // Start and Y, both from the idle pad. Y is listed although it gives no action by default, and
    // Start is listed although it pauses nothing here.
    EXPECT_EQ(pads.Presses().size(), 2u);
    EXPECT_EQ(pads.Presses().back().Guid, idle.Guid());
}

TEST_F(PadInputTest, PadPluggedInAndPulledOutDuringAGame)
{
    TPadInput pads;
    pads.Poll();

    // A pad nobody has chosen: announced, and it changes nobody's keys.
    auto pad = std::make_unique<TVirtualPad>();
    // Player 0 in the event means that the pad serves nobody.
    EXPECT_EQ(pads.Poll(), (std::vector<TPadEvent>{{TPadEvent::Connected, pad->Guid(), pad->Name(), 0}}));
    ASSERT_EQ(pads.Pads().size(), 1u);
    pad->Button(SDL_CONTROLLER_BUTTON_A, true);
    pads.Poll();
    EXPECT_EQ(Frame(pads, Keys(1, {A::Thrust})), Keys(1, {A::Thrust}));

    pads.SetPlayerPad(1, pad->Guid());
    EXPECT_EQ(pads.PlayerPadName(1), pad->Name());
    // A is let go first, or Fire would join Left in the expected keys now that the pad serves
    // player 1.
    pad->Button(SDL_CONTROLLER_BUTTON_A, false);
    pad->Axis(LeftX, -32768);
    pads.Poll();
    EXPECT_EQ(Frame(pads), Keys(1, {A::Left}));

    // Pulled out with the stick pushed: the ship stops turning, the player
    // keeps the choice, and the same pad plugged in again serves them again.
    const QString guid = pad->Guid();
    pad.reset();
    EXPECT_EQ(pads.Poll(), (std::vector<TPadEvent>{{TPadEvent::Disconnected, guid, "Zarnok Test Pad", 1}}));
    // The keyboard's Right is dropped as well: a player whose pad is away does not fall back to
    // the keyboard.
    EXPECT_EQ(Frame(pads, Keys(1, {A::Right})), TFrameKeys{});
    EXPECT_FALSE(pads.PlayerPadConnected(1));
    EXPECT_EQ(pads.PlayerPad(1), guid);
    EXPECT_EQ(pads.PlayerPadName(1), "Zarnok Test Pad");
    EXPECT_TRUE(pads.Pads().empty());

    // The same default name gives the same GUID, so player 1 is served again without another
    // SetPlayerPad.
    TVirtualPad again;
    EXPECT_EQ(pads.Poll(), (std::vector<TPadEvent>{{TPadEvent::Connected, guid, "Zarnok Test Pad", 1}}));
    again.Button(SDL_CONTROLLER_BUTTON_B, true);
    pads.Poll();
    EXPECT_EQ(Frame(pads), Keys(1, {A::Hyperspace}));
}

TEST_F(PadInputTest, TwoPadsForTwoPlayers)
{
    TVirtualPad left("Left Pad"), right("Right Pad");
    TPadInput pads;
    EXPECT_EQ(pads.Poll().size(), 2u);
    pads.SetPlayerPad(1, left.Guid());
    pads.SetPlayerPad(2, right.Guid());

    left.Button(SDL_CONTROLLER_BUTTON_A, true);
    right.Axis(LeftX, 32767);
    right.Axis(LeftY, -32768);
    pads.Poll();
    EXPECT_EQ(Frame(pads), Keys(1, {A::Fire}) | Keys(2, {A::Right, A::Thrust}));

    // Each player rebinds on their own.
    pads.Bindings(1)[A::Fire] = SDL_CONTROLLER_BUTTON_X;
    pads.Poll();
    EXPECT_EQ(Frame(pads), Keys(2, {A::Right, A::Thrust}));
}

TEST_F(PadInputTest, APadServesOnePlayerUnlessTwoOfItsKindArePlugged)
{
    TVirtualPad first;
    TPadInput pads;
    pads.Poll();
    pads.SetPlayerPad(1, first.Guid());
    // With a single pad of this GUID the later choice wins: player 2 takes it and player 1 is left
    // on no pad.
    pads.SetPlayerPad(2, first.Guid());
    EXPECT_FALSE(pads.OnPad(1));
    EXPECT_TRUE(pads.PlayerPadConnected(2));

    // Two pads of one make (one GUID): each player gets one of them.
    TVirtualPad second;
    ASSERT_EQ(second.Guid(), first.Guid());
    pads.Poll();
    pads.SetPlayerPad(1, first.Guid());
    EXPECT_TRUE(pads.PlayerPadConnected(1));
    EXPECT_TRUE(pads.PlayerPadConnected(2));
    // Which of the two pads went to which player is left open, so the same button is pressed on
    // both and the result is the same either way.
    first.Button(SDL_CONTROLLER_BUTTON_A, true);
    second.Button(SDL_CONTROLLER_BUTTON_A, true);
    pads.Poll();
    EXPECT_EQ(Frame(pads), Keys(1, {A::Fire}) | Keys(2, {A::Fire}));
}

TEST_F(PadInputTest, ChoiceAndButtonsKeptByGuidAcrossARestart)
{
    TVirtualPad other("Other Pad"), pad;
    {
        TPadInput pads;
        pads.Poll();
        pads.SetPlayerPad(2, pad.Guid());
        pads.Bindings(2)[A::Fire] = SDL_CONTROLLER_BUTTON_X;
        pads.Bindings(2)[A::Thrust] = SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
        pads.Save(*OpenAppSettings());
    }
    TPadInput pads;
    pads.Load(*OpenAppSettings());
    EXPECT_EQ(pads.PlayerPad(2), pad.Guid());
    EXPECT_EQ(pads.PlayerPadName(2), pad.Name()) << "named while it is still to be found";
    EXPECT_FALSE(pads.OnPad(1));
    // The pad is found again by its GUID, whichever order the pads come in.
    const auto changes = pads.Poll();
    ASSERT_EQ(changes.size(), 2u);
    // The sum does not depend on the order of the events: the other pad reports player 0 and the
    // chosen one player 2.
    EXPECT_EQ(changes[0].Player + changes[1].Player, 2);
    EXPECT_TRUE(pads.PlayerPadConnected(2));

    pad.Button(SDL_CONTROLLER_BUTTON_X, true);
    pad.Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    // A no longer fires for player 2, and B on the other pad serves nobody, so neither adds a key:
    // Fire comes from X and Thrust from the left shoulder.
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    other.Button(SDL_CONTROLLER_BUTTON_B, true);
    pads.Poll();
    EXPECT_EQ(Frame(pads), Keys(2, {A::Fire, A::Thrust}));
}

TEST_F(PadInputTest, BadSettingsFallBackWithAWarningAndAreNotRewritten)
{
    QFile file(AppSettingsFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Good and bad values are mixed for each player, so that one refused entry is seen not to
    // spoil its neighbours: Left=x and Right=rightstick must survive beside the refused start and
    // banana.
    const QByteArray text = "[Pads]\n"
                            "Player1\\Pad=../../etc/passwd\n"
                            "Player1\\Fire=start\n"
                            "Player1\\Left=x\n"
                            "Player2\\Pad=030000005E0400008E02000014010000\n"
                            "Player2\\Hyperspace=banana\n"
                            "Player2\\Thrust=\n"
                            "Player2\\Right=rightstick\n";
    file.write(text);
    // Closing writes out what QFile still buffers, so that Load finds the whole text.
    file.close();

    TPadInput pads;
    testing::internal::CaptureStderr();
    pads.Load(*OpenAppSettings());
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("../../etc/passwd"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("banana"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("start"), std::string::npos) << warnings;

    // The expected sets are the defaults plus the one accepted change for each player. Start is
    // refused as a Fire button, so Fire keeps its default.
    TPadBindings one = TPadBindings::Defaults(), two = TPadBindings::Defaults();
    one[A::Left] = SDL_CONTROLLER_BUTTON_X;
    two[A::Right] = SDL_CONTROLLER_BUTTON_RIGHTSTICK;
    EXPECT_FALSE(pads.OnPad(1));
    EXPECT_EQ(pads.Bindings(1), one);
    // The GUID was written in capitals and is read back in lower case.
    EXPECT_EQ(pads.PlayerPad(2), "030000005e0400008e02000014010000");
    EXPECT_EQ(pads.Bindings(2), two);

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte, so even a rewrite that merely reordered the keys or changed the case
    // of the GUID would show.
    EXPECT_EQ(file.readAll(), text);
}

} // namespace
