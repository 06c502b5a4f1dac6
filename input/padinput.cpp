// SPDX-License-Identifier: MIT
#include "input/padinput.h"
#include <QCoreApplication>

#include "platform/terminaltext.h"

#include <QSettings>
#include <QtGlobal>

#include <SDL.h>

#include <algorithm>
#include <set>

namespace {

// The names under which each action's button is kept, in TPlayerAction's order.
constexpr const char* ActionKeys[PlayerActionCount] = {"Left", "Right", "Fire", "Thrust", "Hyperspace"};

// Used inside the "Pads" group, so the full path is "Pads/Player1", apart from the keyboard's
// "Player1Keys".
QString PlayerGroup(int player) { return QStringLiteral("Player%1").arg(player); }

// Accepts the form SDL writes a GUID in, 16 bytes as 32 hex digits, in either case. An empty
// string fails, so Load tests for that first, where it means the keyboard.
bool ValidGuid(const QString& guid)
{
    if (guid.size() != 32)
        return false;
    return std::all_of(guid.begin(), guid.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

// Pad and joystick events: SDL numbers them all from SDL_JOYAXISMOTION within
// one block of 256.
constexpr Uint32 FirstPadEvent = SDL_JOYAXISMOTION;
// The end is inclusive. The block takes in both the raw joystick events and the game controller
// events, so Drain clears both kinds.
constexpr Uint32 LastPadEvent = SDL_JOYAXISMOTION + 0xFF;

// These constants are used apart from SDL's own names; the build stops if their values ever
// differ.
static_assert(TPadInput::ButtonA == SDL_CONTROLLER_BUTTON_A && TPadInput::ButtonB == SDL_CONTROLLER_BUTTON_B &&
              TPadInput::ButtonStart == SDL_CONTROLLER_BUTTON_START);

} // namespace

// The left stick steers and thrusts besides these buttons, whatever is bound; see Poll. Start is
// left out because Bindable refuses it.
TPadBindings TPadBindings::Defaults()
{
    TPadBindings b;
    b[TPlayerAction::Left] = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    b[TPlayerAction::Right] = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    b[TPlayerAction::Fire] = SDL_CONTROLLER_BUTTON_A;
    b[TPlayerAction::Thrust] = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    b[TPlayerAction::Hyperspace] = SDL_CONTROLLER_BUTTON_B;
    return b;
}

// The SDL side of the input: the open controllers, the devices not to try again, and the last
// poll's result. A player is tied to a pad by Instance alone, so pads can come and go without
// pointers being left in player_.
struct TPadInput::TState {
    struct TConnected {
        // Tells two pads of the same model apart, which can share a Guid. It lasts for one
        // connection; a pad plugged in again gets a new one.
        SDL_JoystickID Instance;
        // Opened in Poll and closed once, either in Poll when the pad is gone or in the
        // destructor.
        SDL_GameController* Controller;
        QString Guid;
        QString Name;
    };
    std::vector<TConnected> Pads;
    // Devices SDL lists as pads but would not open (no permission, gone
    // again): tried once, not every frame. Instance ids are never reused.
    std::set<SDL_JoystickID> Refused;
    // The five bits of each player as the last poll found them.
    std::array<TFrameKeys, PlayerCount> Held{};

    // The pointer goes into Pads and is good only until that vector changes. A player without a
    // pad has Instance -1, which matches nothing here because Poll stores no negative ids.
    const TConnected* Find(int instance) const
    {
        for (const auto& pad : Pads)
            if (pad.Instance == instance)
                return &pad;
        return nullptr;
    }

    // Takes the pad events off SDL's queue, noting the buttons pressed.
    void Drain(std::vector<std::pair<SDL_JoystickID, int>>* presses)
    {
        SDL_Event events[32];
        int n;
        // Takes up to 32 events at a time until none are left: 40 waiting events come as 32, then
        // 8, then 0. An error is negative and ends the loop too. Events outside the pad range stay
        // queued.
        while ((n = SDL_PeepEvents(events, 32, SDL_GETEVENT, FirstPadEvent, LastPadEvent)) > 0) {
            // A null presses means the events are just thrown away.
            if (!presses)
                continue;
            for (int i = 0; i < n; ++i)
                if (events[i].type == SDL_CONTROLLERBUTTONDOWN)
                    presses->emplace_back(events[i].cbutton.which, events[i].cbutton.button);
        }
    }
};

TPadInput::TPadInput()
    : state_(std::make_unique<TState>())
{
    // Qt handles the signals; SDL would otherwise turn Ctrl+C into an SDL_QUIT
    // event nobody reads. Pads must work while the board is not the active
    // window too, for instance under a window manager that gives focus oddly.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The hints come before this call because SDL looks at the signal one while it starts up. On
    // failure available_ stays false, so Poll reports nothing and the destructor leaves SDL alone.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        qWarning("Game pads are not available: %s", SDL_GetError());
        return;
    }
    available_ = true;
}

TPadInput::~TPadInput()
{
    if (!available_)
        return;
    // Controllers have to be closed while the subsystem that opened them is still running.
    for (auto& pad : state_->Pads)
        SDL_GameControllerClose(pad.Controller);
    state_->Pads.clear();
    // Only our own reference: the sound keeps its audio subsystem.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int TPadInput::PlayerOf(int instance) const
{
    // A player without a pad has Instance -1, so without this test asking for -1 would name that
    // player.
    if (instance < 0)
        return 0;
    for (int p = 1; p <= PlayerCount; ++p)
        if (player_[Index(p)].Instance == instance)
            return p;
    return 0;
}

// Ties the player to the first connected pad with the wanted Guid that no one has. With two pads
// of one model, player 1 claims the first and player 2 the next.
void TPadInput::Claim(int player)
{
    auto& me = player_[Index(player)];
    // An empty Guid means the keyboard, and a player who already has a pad keeps it.
    if (me.Guid.isEmpty() || me.Instance >= 0)
        return;
    for (const auto& pad : state_->Pads)
        if (pad.Guid == me.Guid && PlayerOf(pad.Instance) == 0) {
            me.Instance = pad.Instance;
            me.Name = pad.Name;
            return;
        }
}

// One round: update SDL, collect presses, drop pads that went, open new ones, then work out what
// each player holds. The result lists connections and disconnections. Pause request and presses
// are replaced on every call, so they have to be looked at before the next one.
std::vector<TPadEvent> TPadInput::Poll()
{
    std::vector<TPadEvent> changes;
    pauseRequested_ = false;
    presses_.clear();
    if (!available_)
        return changes;

    SDL_GameControllerUpdate();
    std::vector<std::pair<SDL_JoystickID, int>> presses;
    // Collected before the pad list changes. A press from a pad that turns out to be gone finds no
    // entry below and is dropped.
    state_->Drain(&presses);

    auto& pads = state_->Pads;
    for (auto it = pads.begin(); it != pads.end();) {
        if (SDL_GameControllerGetAttached(it->Controller)) {
            ++it;
            continue;
        }
        // Asked before Instance is reset, since afterwards the pad has no player to report.
        const int player = PlayerOf(it->Instance);
        // Only the tie is cut. Guid stays, so Claim can give the player the pad back when it is
        // plugged in again.
        if (player)
            player_[Index(player)].Instance = -1;
        changes.push_back({TPadEvent::Disconnected, it->Guid, it->Name, player});
        SDL_GameControllerClose(it->Controller);
        // erase returns the entry after the removed one, so the loop must not step forward as
        // well.
        it = pads.erase(it);
    }

    const int devices = SDL_NumJoysticks();
    for (int i = 0; i < devices; ++i) {
        if (!SDL_IsGameController(i))
            continue;
        // The index i shifts as devices come and go, so pads are remembered by instance id
        // instead.
        const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(i);
        // Skips a device that has vanished, one already open and one that would not open before.
        // Without the second test each poll would add the same pad again.
        if (instance < 0 || state_->Find(instance) || state_->Refused.count(instance))
            continue;
        SDL_GameController* controller = SDL_GameControllerOpen(i);
        if (!controller) {
            state_->Refused.insert(instance);
            continue;
        }
        // Room for 32 hex digits and the closing zero.
        char guid[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(i), guid, sizeof guid);
        const char* name = SDL_GameControllerName(controller);
        pads.push_back({instance, controller, QString::fromLatin1(guid),
                        name ? QString::fromUtf8(name) : QStringLiteral("Pad")});
        // Every new pad is offered to player 1 first, then to player 2; Claim ignores a player who
        // is not waiting for this Guid.
        for (int p = 1; p <= PlayerCount; ++p)
            Claim(p);
        if (const int p = PlayerOf(instance))
            player_[Index(p)].Name = pads.back().Name;
        // The player is 0 when the pad was claimed by no one.
        changes.push_back({TPadEvent::Connected, pads.back().Guid, pads.back().Name, PlayerOf(instance)});
    }
    // Opening a pad queues a burst of axis events of its own.
    if (!changes.empty())
        state_->Drain(nullptr);

    for (const auto& [instance, button] : presses) {
        const auto* pad = state_->Find(instance);
        if (!pad)
            continue;
        presses_.push_back({pad->Guid, button});
        // Presses are listed for any connected pad, but Start asks for a pause only on a pad that
        // a player is using.
        if (button == SDL_CONTROLLER_BUTTON_START && PlayerOf(instance))
            pauseRequested_ = true;
    }

    for (int p = 1; p <= PlayerCount; ++p) {
        TFrameKeys& held = state_->Held[Index(p)];
        // Emptied first, so a player whose pad has gone is not left with a button held.
        held = {};
        const auto* pad = state_->Find(player_[Index(p)].Instance);
        if (!pad)
            continue;
        const TPadBindings& b = player_[Index(p)].Bindings;
        auto down = [&](TPlayerAction action) {
            return SDL_GameControllerGetButton(pad->Controller, SDL_GameControllerButton(b[action])) != 0;
        };
        // The stick runs from -32768 to 32767, with left and up negative. An exact DeadZone value
        // still counts as centred, because the comparisons below are strict.
        const int x = SDL_GameControllerGetAxis(pad->Controller, SDL_CONTROLLER_AXIS_LEFTX);
        const int y = SDL_GameControllerGetAxis(pad->Controller, SDL_CONTROLLER_AXIS_LEFTY);
        held.Set(p, TPlayerAction::Left, down(TPlayerAction::Left) || x < -DeadZone);
        held.Set(p, TPlayerAction::Right, down(TPlayerAction::Right) || x > DeadZone);
        held.Set(p, TPlayerAction::Fire, down(TPlayerAction::Fire));
        // Pushing the stick up makes y negative, hence the minus sign; pulling it down does
        // nothing.
        held.Set(p, TPlayerAction::Thrust, down(TPlayerAction::Thrust) || y < -DeadZone);
        held.Set(p, TPlayerAction::Hyperspace, down(TPlayerAction::Hyperspace));
    }
    return changes;
}

// For a player on a pad, every action is set to the pad's state, released ones included, so it
// replaces what the caller had in keys instead of adding to it. Uses the last Poll's result and
// asks SDL nothing.
void TPadInput::Apply(TFrameKeys& keys) const
{
    for (int p = 1; p <= PlayerCount; ++p) {
        if (!OnPad(p))
            continue;
        const TFrameKeys& held = state_->Held[Index(p)];
        for (int a = 0; a < PlayerActionCount; ++a)
            keys.Set(p, TPlayerAction(a), held.Down(p, TPlayerAction(a)));
    }
}

// Returns copies with each pad's player, 0 for a pad no one uses.
std::vector<TPadInput::TPad> TPadInput::Pads() const
{
    std::vector<TPad> list;
    for (const auto& pad : state_->Pads)
        list.push_back({pad.Guid, pad.Name, PlayerOf(pad.Instance)});
    return list;
}

// Gives the player the pad with this GUID, or the keyboard when it is empty. The pad need not be
// connected: the choice is kept and Poll claims it once it appears.
void TPadInput::SetPlayerPad(int player, const QString& guid)
{
    auto& me = player_[Index(player)];
    auto& other = player_[Index(player == 2 ? 1 : 2)];
    // The name belongs to the old pad. When the same one is chosen again it stays, so an absent
    // pad keeps its name.
    if (me.Guid != guid)
        me.Name.clear();
    me.Guid = guid;
    // The current pad is given up first; Claim would return at once if Instance were still set.
    me.Instance = -1;
    state_->Held[Index(player)] = {};
    if (guid.isEmpty())
        return;
    const auto connected = std::count_if(state_->Pads.begin(), state_->Pads.end(),
                                         [&](const TState::TConnected& pad) { return pad.Guid == guid; });
    // Both players may share a GUID only when two such pads are connected. With a single one, in
    // use by player 1, choosing it for player 2 sends player 1 back to the keyboard.
    if (other.Guid == guid && connected < 2) {
        other.Guid.clear();
        other.Name.clear();
        other.Instance = -1;
        state_->Held[Index(player == 2 ? 1 : 2)] = {};
    }
    // Comes after the other player has let go, since Claim passes over a pad that is still taken.
    Claim(player);
}

void TPadInput::Load(QSettings& settings)
{
    settings.beginGroup(QStringLiteral("Pads"));
    for (int p = 1; p <= PlayerCount; ++p) {
        auto& me = player_[Index(p)];
        settings.beginGroup(PlayerGroup(p));
        QString guid = settings.value(QStringLiteral("Pad")).toString();
        if (!guid.isEmpty() && !ValidGuid(guid)) {
            qWarning("%s: player %d's pad \"%s\" is not a pad's GUID; player %d is on the keyboard",
                     qPrintable(ForTerminal(settings.fileName(), 200)), p, qPrintable(ForTerminal(guid)), p);
            guid.clear();
        }
        // Lower case is how SDL writes its GUIDs, and Claim compares them exactly.
        me.Guid = guid.toLower();
        // A rejected GUID was emptied above, so its stored name is dropped with it.
        me.Name = guid.isEmpty() ? QString() : settings.value(QStringLiteral("Name")).toString();
        me.Instance = -1;
        state_->Held[Index(p)] = {};
        // Set before the entries are read, so a missing or refused one simply leaves the default
        // in place.
        me.Bindings = TPadBindings::Defaults();
        for (int a = 0; a < PlayerActionCount; ++a) {
            const QString key = QString::fromLatin1(ActionKeys[a]);
            if (!settings.contains(key))
                continue;
            const QString name = settings.value(key).toString();
            const int button = ButtonFromName(name);
            // Catches both an unknown name, which comes as -1, and Start, which has a valid name
            // but is kept for pausing.
            if (!Bindable(button)) {
                qWarning("%s: player %d's pad button for %s, \"%s\", is not a button that can be bound; "
                         "it stays %s",
                         qPrintable(ForTerminal(settings.fileName(), 200)), p, ActionKeys[a], qPrintable(ForTerminal(name)),
                         qPrintable(ButtonName(me.Bindings.Buttons[a])));
                continue;
            }
            me.Bindings.Buttons[a] = button;
        }
        settings.endGroup();
    }
    settings.endGroup();
    // Waits until both players have been reset. Claiming inside the loop could find a pad still
    // held under player 2's old Instance and pass it over.
    for (int p = 1; p <= PlayerCount; ++p)
        Claim(p);
}

void TPadInput::Save(QSettings& settings) const
{
    settings.beginGroup(QStringLiteral("Pads"));
    for (int p = 1; p <= PlayerCount; ++p) {
        const auto& me = player_[Index(p)];
        settings.beginGroup(PlayerGroup(p));
        // Written even when empty, which Load reads back as the keyboard.
        settings.setValue(QStringLiteral("Pad"), me.Guid);
        settings.setValue(QStringLiteral("Name"), me.Name);
        for (int a = 0; a < PlayerActionCount; ++a)
            settings.setValue(QString::fromLatin1(ActionKeys[a]), ButtonName(me.Bindings.Buttons[a]));
        settings.endGroup();
    }
    settings.endGroup();
}

// Gives SDL's own name for the button, the form Save stores and ButtonFromName reads; ButtonLabel
// is for people. A number out of range gives an empty string.
QString TPadInput::ButtonName(int button)
{
    if (button < 0 || button >= ButtonCount())
        return {};
    const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button));
    return name ? QString::fromLatin1(name) : QString();
}

int TPadInput::ButtonFromName(const QString& name)
{
    if (name.isEmpty())
        return -1;
    // SDL answers -1 for a name it does not know, the same as for an empty one above, so callers
    // have one value to test.
    return SDL_GameControllerGetButtonFromString(name.toLatin1().constData());
}

QString TPadInput::ButtonLabel(int button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return QStringLiteral("A");
    case SDL_CONTROLLER_BUTTON_B: return QStringLiteral("B");
    case SDL_CONTROLLER_BUTTON_X: return QStringLiteral("X");
    case SDL_CONTROLLER_BUTTON_Y: return QStringLiteral("Y");
    case SDL_CONTROLLER_BUTTON_BACK: return QCoreApplication::translate("TPadInput", "Back");
    case SDL_CONTROLLER_BUTTON_GUIDE: return QCoreApplication::translate("TPadInput", "Guide");
    case SDL_CONTROLLER_BUTTON_START: return QCoreApplication::translate("TPadInput", "Start");
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return QCoreApplication::translate("TPadInput", "L stick");
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return QCoreApplication::translate("TPadInput", "R stick");
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return QCoreApplication::translate("TPadInput", "L shoulder");
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return QCoreApplication::translate("TPadInput", "R shoulder");
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return QCoreApplication::translate("TPadInput", "D-pad up");
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return QCoreApplication::translate("TPadInput", "D-pad down");
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return QCoreApplication::translate("TPadInput", "D-pad left");
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return QCoreApplication::translate("TPadInput", "D-pad right");
    case SDL_CONTROLLER_BUTTON_MISC1: return QCoreApplication::translate("TPadInput", "Share");
    case SDL_CONTROLLER_BUTTON_PADDLE1: return QCoreApplication::translate("TPadInput", "Paddle 1");
    case SDL_CONTROLLER_BUTTON_PADDLE2: return QCoreApplication::translate("TPadInput", "Paddle 2");
    case SDL_CONTROLLER_BUTTON_PADDLE3: return QCoreApplication::translate("TPadInput", "Paddle 3");
    case SDL_CONTROLLER_BUTTON_PADDLE4: return QCoreApplication::translate("TPadInput", "Paddle 4");
    case SDL_CONTROLLER_BUTTON_TOUCHPAD: return QCoreApplication::translate("TPadInput", "Touchpad");
    // A button without a label of its own shows SDL's name, or nothing when the number is out of
    // range.
    default: return ButtonName(button);
    }
}

// Start is refused because Poll treats it as the pause button.
bool TPadInput::Bindable(int button)
{
    return button >= 0 && button < ButtonCount() && button != SDL_CONTROLLER_BUTTON_START;
}

// SDL's MAX is one past the last button, so valid numbers run from 0 to ButtonCount() - 1.
int TPadInput::ButtonCount() { return SDL_CONTROLLER_BUTTON_MAX; }
