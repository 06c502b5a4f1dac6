// SPDX-License-Identifier: MIT
#include "shell/controls.h"

#include "platform/keystate.h"
#include "shell/gamebox.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Builds the dialog and runs its two modes, a key capture and a rollover test, from one event
// filter. A capture is on while capturePlayer_ is not 0 and a test while test_ holds a check;
// starting either ends the other, so a key press has one destination. The filter hands keys to
// KeyPressed or TestKey, which change bindings_ or test_, and ShowKeys and ShowTest redraw the
// buttons and lights from that state. The edited keys leave the dialog through accept(), which
// writes them to the file, and ShowControls then copies them to its caller.
const QString LightOff = QStringLiteral("QLabel { background: #303030; color: #a0a0a0; padding: 2px 6px; }");
const QString LightOn = QStringLiteral("QLabel { background: #30c030; color: black; padding: 2px 6px; }");
const QString LightDropped = QStringLiteral("QLabel { background: #c03030; color: white; padding: 2px 6px; }");
} // namespace

// --- one player's part ------------------------------------------------------

TPlayerControls::TPlayerControls(int player, QWidget* parent)
    : QGroupBox(tr("Player %1").arg(player), parent), player_(player), rows_(new QGridLayout(this))
{
    // ShownActions sets the order on screen, while buttons_ is indexed by the action's own value,
    // so KeyButton and ShowKeys work whatever that order is. Each action must appear there once:
    // one left out would leave a null button that ShowKeys then uses.
    for (int row = 0; row < PlayerActionCount; ++row) {
        const TPlayerAction action = ShownActions[row];
        const int a = int(action);
        auto* name = new QLabel(ActionLabel(action), this);
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("Player%1%2").arg(player).arg(ActionName(action)));
        button->setMinimumWidth(110);
        // Space and Enter must reach the capture as keys, not as clicks.
        button->setAutoDefault(false);
        name->setBuddy(button);
        rows_->addWidget(name, row, 0);
        rows_->addWidget(button, row, 1);
        buttons_[a] = button;
        // action is captured by value, since the loop's variable is gone by the time a click
        // comes.
        connect(button, &QPushButton::clicked, this, [this, action] { emit CaptureRequested(player_, action); });
    }
}

// Sets the text of each button anew, which also takes off a prompt left by ShowCapture.
void TPlayerControls::ShowKeys(const TKeyBindings& bindings)
{
    for (int a = 0; a < PlayerActionCount; ++a)
        buttons_[a]->setText(KeyName(bindings.Key(player_, TPlayerAction(a))));
}

// Changes only the text. The prompt stays until ShowKeys or ShowPadButtons writes over it, so
// whatever ends a capture has to redraw.
void TPlayerControls::ShowCapture(TPlayerAction action, bool pad)
{
    buttons_[int(action)]->setText(pad ? tr("Press a button...") : tr("Press a key..."));
}

// --- the dialog -------------------------------------------------------------

TfrmControls::TfrmControls(const TKeyBindings& bindings, QWidget* parent, TPadInput* pads)
    : QDialog(parent), bindings_(bindings), pads_(pads)
{
    setWindowTitle(tr("Controls"));
    auto* layout = new QVBoxLayout(this);

    auto* playersRow = new QHBoxLayout;
    for (int player = 1; player <= PlayerCount; ++player) {
        auto* part = new TPlayerControls(player, this);
        // Players count from 1 and the arrays from 0: player 2 is players_[1].
        players_[player - 1] = part;
        playersRow->addWidget(part);
        connect(part, &TPlayerControls::CaptureRequested, this, &TfrmControls::StartCapture);
    }
    layout->addLayout(playersRow);
    // AddPadRows puts its rows into the parts in players_, so both must exist by now. Without
    // pads, inputChoice_ stays null and OnPad is false for both players.
    if (pads_)
        AddPadRows();

    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setObjectName(QStringLiteral("Message"));
    layout->addWidget(message_);

    auto* testBox = new QGroupBox(tr("Both players at once"), this);
    auto* testLayout = new QVBoxLayout(testBox);
    auto* lightsRow = new QHBoxLayout;
    for (int i = 0; i < TRolloverCheck::KeyCount; ++i) {
        lights_[i] = new QLabel(testBox);
        lights_[i]->setAlignment(Qt::AlignCenter);
        lights_[i]->setStyleSheet(LightOff);
        lightsRow->addWidget(lights_[i]);
        if (i == 2)
            lightsRow->addSpacing(16);
    }
    testLayout->addLayout(lightsRow);
    testReport_ = new QLabel(tr("Test together checks that this keyboard can report both players' "
                                            "keys held at the same time."),
                             testBox);
    testReport_->setWordWrap(true);
    testLayout->addWidget(testReport_);
    auto* testButtons = new QHBoxLayout;
    testButton_ = new QPushButton(tr("Test together"), testBox);
    suggestionButton_ = new QPushButton(tr("Use the suggested keys"), testBox);
    suggestionButton_->setEnabled(false);
    // A button in a dialog is auto-default unless told otherwise: with the focus it would become
    // the default button, and Enter would click it.
    for (QPushButton* b : {testButton_, suggestionButton_}) {
        b->setAutoDefault(false);
        testButtons->addWidget(b);
    }
    testButtons->addStretch();
    testLayout->addLayout(testButtons);
    layout->addWidget(testBox);
    connect(testButton_, &QPushButton::clicked, this, &TfrmControls::StartTest);
    connect(suggestionButton_, &QPushButton::clicked, this, &TfrmControls::UseSuggestion);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    // A button with ResetRole sets off neither accepted nor rejected, so it needs a connection of
    // its own and leaves the dialog open.
    restoreButton_ = buttons->addButton(tr("Restore defaults"), QDialogButtonBox::ResetRole);
    restoreButton_->setAutoDefault(false);
    connect(restoreButton_, &QPushButton::clicked, this, &TfrmControls::RestoreDefaults);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmControls::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmControls::reject);
    layout->addWidget(buttons);

    // Comes after the last widget is made: WatchKeys reaches only the widgets that exist when it
    // runs, and one added later would get its keys unfiltered.
    WatchKeys(this);
    ShowKeys();
    ShowTest();
}

TfrmControls::~TfrmControls() = default;

// An event filter sees only what is sent to the object it is installed on, so the whole tree of
// widgets is walked. Children that are not widgets, such as layouts and the pad timer, are passed
// over.
void TfrmControls::WatchKeys(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children())
        if (child->isWidgetType())
            WatchKeys(child);
}

// Returning true keeps the event from the watched widget. Keys are taken only during a capture or
// a test; at other times they move the focus and press buttons as in any dialog.
bool TfrmControls::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress && Capturing()) {
        // A click ends the capture: a click on its own button takes it back,
        // one on another action's button asks for that action's key instead,
        // and any other goes on to do what it does. Escape cannot cancel,
        // since it is a key like any other here (player 1's hyperspace).
        QPushButton* own = players_[capturePlayer_ - 1]->KeyButton(captureAction_);
        // The button had to be looked up before this call, which sets capturePlayer_ to 0: the
        // index capturePlayer_ - 1 would then be -1.
        CancelCapture();
        // If the press went on to the button, its click would start the same capture again.
        if (watched == own)
            return true;
    }
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) &&
        (Capturing() || Testing())) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::ShortcutOverride) {
            // Taken as a plain key press instead of a shortcut.
            event->accept();
            return true;
        }
        // A key held down repeats its events; only the first press and the real release count, or
        // a held key could seem to be let go during a test.
        if (!key->isAutoRepeat()) {
            const int code = VirtualKeyFromQt(key->key(), key->modifiers());
            if (Capturing()) {
                // A release is no answer, as it may belong to a key that went down before the
                // capture began.
                if (type == QEvent::KeyPress)
                    KeyPressed(code);
            } else {
                TestKey(code, type == QEvent::KeyPress);
            }
        }
        // Swallowed even when nothing was done with it, as with a repeat or with a release during
        // a capture, so that no widget acts on it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Asks for one action's key or button and returns at once; the answer comes later through
// KeyPressed, or through PollPads and PadPressed for a player on a pad.
void TfrmControls::StartCapture(int player, TPlayerAction action)
{
    // What the pads did up to now is no answer: a button still held from
    // before is not the one asked for.
    capturePlayer_ = 0;
    // capturePlayer_ has to be 0 here, or PollPads could pass a waiting press to PadPressed as the
    // answer for the action asked for before.
    PollPads();
    StopTest();
    // Takes the prompt off the button of a capture that this one replaces.
    ShowKeys();
    capturePlayer_ = player;
    captureAction_ = action;
    players_[player - 1]->ShowCapture(action, OnPad(player));
    players_[player - 1]->KeyButton(action)->setFocus();
    if (OnPad(player)) {
        SetMessage(tr("Press the button on %1 for player %2's %3 (Escape or a click cancels).")
                       .arg(padChoice_[player - 1].Name)
                       .arg(player)
                       .arg(ActionLabel(action)));
        return;
    }
    SetMessage(tr("Press the key for player %1's %2 (a click cancels).").arg(player).arg(ActionLabel(action)));
}

// For a player on the keyboard, the capture ends whether Bind takes the key or refuses it; after a
// refusal the action must be clicked again.
void TfrmControls::KeyPressed(int virtualKey)
{
    // Copied because capturePlayer_ is cleared before the bind, and the message still needs the
    // player.
    const int player = capturePlayer_;
    const TPlayerAction action = captureAction_;
    if (OnPad(player)) {
        // A pad's button is being asked for: the keyboard can only cancel.
        if (virtualKey == vk::Escape)
            CancelCapture();
        return;
    }
    capturePlayer_ = 0;
    QString refusal;
    if (bindings_.Bind(player, action, virtualKey, &refusal))
        SetMessage(tr("Player %1's %2 is now %3.").arg(player).arg(ActionLabel(action), KeyName(virtualKey)));
    else
        SetMessage(refusal);
    ShowKeys();
    // The lights carry the names of the keys in bindings_, so they change with them.
    ShowTest();
}

// Leaves the bindings as they were; ShowKeys puts the old key or button back where the prompt was.
void TfrmControls::CancelCapture()
{
    capturePlayer_ = 0;
    SetMessage(QString());
    ShowKeys();
}

QString TfrmControls::Message() const { return message_->text(); }

void TfrmControls::SetMessage(const QString& text) { message_->setText(text); }

// Resets the keys and both players' pad buttons in the dialog's copies. Which pad or keyboard each
// player uses stays as chosen, and the files change only on Save.
void TfrmControls::RestoreDefaults()
{
    capturePlayer_ = 0;
    StopTest();
    bindings_.RestoreDefaults();
    for (TPadChoice& choice : padChoice_)
        choice.Bindings = TPadBindings::Defaults();
    SetMessage(tr("The keys the game was designed with are back."));
    ShowKeys();
    ShowTest();
}

// A player on a pad sees the pad's buttons here, but that player's keys stay in bindings_ and show
// again on a return to the keyboard.
void TfrmControls::ShowKeys()
{
    for (TPlayerControls* part : players_) {
        if (OnPad(part->Player()))
            part->ShowPadButtons(padChoice_[part->Player() - 1].Bindings);
        else
            part->ShowKeys(bindings_);
    }
}

void TfrmControls::StartTest()
{
    capturePlayer_ = 0;
    ShowKeys();
    SetMessage(QString());
    suggestion_.reset();
    test_ = std::make_unique<TRolloverCheck>(bindings_);
    // Keys already held when the test begins would never send a press.
    ClearKeyState();
    testButton_->setFocus();
    ShowTest();
}

// Needs a running test: the filter calls it only when Testing() is true and no capture is on.
void TfrmControls::TestKey(int virtualKey, bool down)
{
    if (down && virtualKey == vk::Escape) {
        // Escape stops a test it is not part of.
        bool asked = false;
        for (int i = 0; i < TRolloverCheck::KeyCount; ++i)
            asked = asked || test_->Key(i) == vk::Escape;
        if (!asked) {
            StopTest();
            // ShowTest leaves this text alone, since it writes the report only while test_ is set.
            testReport_->setText(tr("The test was stopped."));
            ShowTest();
            return;
        }
    }
    if (down)
        test_->Press(virtualKey);
    else
        test_->Release(virtualKey);
    if (test_->Finished()) {
        // The order matters: ShowTest draws the result and the suggestion only while test_ is set,
        // so the check is dropped after it. No redraw follows, so the lights keep the result, and
        // keys work the dialog again.
        suggestion_ = test_->Suggestion();
        ShowTest();
        test_.reset();
        // ShowTest has just written "Testing..." here, because test_ was still set.
        testButton_->setText(tr("Test together"));
        return;
    }
    ShowTest();
}

// Does nothing when no test runs. The lights and the test button's text change only at the next
// ShowTest.
void TfrmControls::StopTest() { test_.reset(); }

QString TfrmControls::TestReport() const { return testReport_->text(); }

// With no test running, a check made from bindings_ merely supplies the key names, and the report
// keeps its last text.
void TfrmControls::ShowTest()
{
    // The lights name the keys that will be asked for, lit while held.
    const TRolloverCheck shown = test_ ? *test_ : TRolloverCheck(bindings_);
    for (int i = 0; i < TRolloverCheck::KeyCount; ++i) {
        lights_[i]->setText(KeyName(shown.Key(i)));
        // A finished test that failed shows the keys seen together and the
        // ones that never came.
        const bool failed = test_ && test_->Finished() && !test_->Passed();
        // The cases are read in order. No test must come first, because the later ones use test_
        // without checking it. After a failure a key is green if it was seen together with the
        // others and red if not; otherwise a held key is green, and after a pass they all are.
        lights_[i]->setStyleSheet(!test_                ? LightOff
                                  : failed              ? (shown.SeenTogether(i) ? LightOn : LightDropped)
                                  : shown.IsHeld(i) || test_->Passed() ? LightOn
                                                        : LightOff);
    }
    if (test_)
        testReport_->setText(test_->Report());
    QString suggested;
    if (suggestion_) {
        // Room for two players: PlayerCount must not go above 2 without this growing too.
        QStringList sets[2];
        for (int player = 1; player <= PlayerCount; ++player)
            sets[player - 1] = suggestion_->Legend(player);
        suggested = QLatin1Char('\n') +
                    tr("A pair of key sets that avoids those keys together: player 1 %1; player 2 %2.")
                        .arg(sets[0].join(QStringLiteral(", ")), sets[1].join(QStringLiteral(", ")));
    }
    // Writes the report a second time with the suggestion under it; suggested is empty when there
    // is none.
    if (test_ && test_->Finished())
        testReport_->setText(test_->Report() + suggested);
    suggestionButton_->setEnabled(suggestion_.has_value());
    testButton_->setText(test_ ? tr("Testing...") : tr("Test together"));
}

void TfrmControls::UseSuggestion()
{
    if (!suggestion_)
        return;
    // Copied before StartTest, which empties suggestion_.
    bindings_ = *suggestion_;
    ShowKeys();
    SetMessage(tr("The suggested keys are in place: test them together."));
    StartTest();
}

// Closes the dialog only when both the keys and the pads are saved. After a failure it stays open
// with the reason in the message line and the edits still in place, so Save can be tried again.
void TfrmControls::accept()
{
    capturePlayer_ = 0;
    StopTest();
    QString error, keptAside;
    const bool saved = SaveKeyBindings(bindings_, &error, &keptAside);
    // A player who started the game from the desktop sees no terminal: the
    // damaged file's new name is told where it is read.
    if (!keptAside.isEmpty())
        ShowGameMessage(this, keptAside);
    // The keys go first and || stops at a failure: if they cannot be saved, SavePads does not run
    // and error keeps their reason.
    if (!saved || !SavePads(&error)) {
        // A capture ended by Save may have left its prompt on a button.
        ShowKeys();
        SetMessage(error);
        return;
    }
    QDialog::accept();
}

bool ShowControls(QWidget* parent, TKeyBindings& bindings, TPadInput* pads)
{
    TfrmControls dialog(bindings, parent, pads);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only after Accepted; on Cancel the edited copy goes with the dialog and the caller's
    // keys stay as they were.
    bindings = dialog.Bindings();
    return true;
}
