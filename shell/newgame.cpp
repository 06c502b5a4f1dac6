// SPDX-License-Identifier: MIT
#include "shell/newgame.h"

#include "platform/appsettings.h"
#include "platform/terminaltext.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lets players choose who flies each ship, and turns a seat into the text read on screen and the
// text kept in the settings. The Choices table ties these together: a list's index in the dialog
// is an index into it, and a stored text is read by comparing it with what SeatSetting writes for
// each entry. The dialog only reads and sets its own lists; the seats are stored when a caller
// hands them to SaveSeats. Two empty ships are turned down both in the dialog and on loading. The
// level tables are indexed by the number of the TPilotLevel.
const char* const LevelNames[PilotLevelCount] = {QT_TRANSLATE_NOOP("Seats", "easy"),
                                                 QT_TRANSLATE_NOOP("Seats", "medium"),
                                                 QT_TRANSLATE_NOOP("Seats", "hard")};
// As kept in the settings file: never translated.
const char* const LevelKeys[PilotLevelCount] = {"easy", "medium", "hard"};

QString Tr(const char* Text) { return QCoreApplication::translate("Seats", Text); }

// The choices of a seat's list, in their order.
const TSeat Choices[] = {TSeat{}, TSeat::Computer(TPilotLevel::Easy), TSeat::Computer(TPilotLevel::Medium),
                         TSeat::Computer(TPilotLevel::Hard), TSeat::Nobody()};

QString SeatKey(int Player) { return QStringLiteral("Seats/Seat%1").arg(Player); }

} // namespace

QString PilotLevelName(TPilotLevel Level) { return Tr(LevelNames[int(Level)]); }

QString ComputerTitle(TPilotLevel Level)
{
    return QCoreApplication::translate("Seats", "Computer (%1)").arg(PilotLevelName(Level));
}

QString SeatDescription(const TSeat& Seat)
{
    switch (Seat.Kind) {
    case TSeatKind::Computer:
        return QCoreApplication::translate("Seats", "the computer (%1)").arg(PilotLevelName(Seat.Level));
    case TSeatKind::Nobody:
        return QCoreApplication::translate("Seats", "nobody");
    case TSeatKind::Player:
        break;
    }
    return QCoreApplication::translate("Seats", "a player");
}

QString SeatSetting(const TSeat& Seat)
{
    switch (Seat.Kind) {
    case TSeatKind::Computer:
        return QStringLiteral("computer-") + QLatin1String(LevelKeys[int(Seat.Level)]);
    case TSeatKind::Nobody:
        return QStringLiteral("nobody");
    case TSeatKind::Player:
        break;
    }
    return QStringLiteral("player");
}

// Writes out each choice and compares, so the two directions cannot drift apart. Case and outer
// spaces do not count: " Computer-Hard " is the computer at hard.
std::optional<TSeat> SeatFromSetting(const QString& Text)
{
    for (const TSeat& seat : Choices)
        if (Text.trimmed().compare(SeatSetting(seat), Qt::CaseInsensitive) == 0)
            return seat;
    return std::nullopt;
}

TSeats LoadSeats()
{
    const auto settings = OpenAppSettings();
    TSeats seats{};
    for (int p = 1; p <= PlayerCount; ++p) {
        const QVariant value = settings->value(SeatKey(p));
        // A key that was never written leaves the default seat without a message; only a value
        // that cannot be read gets one.
        if (!value.isValid())
            continue;
        // A list or a number there (a hand-edited file) is no seat either.
        const auto seat = value.typeId() == QMetaType::QString ? SeatFromSetting(value.toString()) : std::nullopt;
        if (!seat) {
            PrintToTerminal(stderr, QCoreApplication::translate("Seats", "[Seats] Seat%1=%2 is not a seat; a player "
                                                                          "flies ship %1.")
                                        .arg(p)
                                        .arg(ForTerminal(value.toString())));
            continue;
        }
        seats[std::size_t(p - 1)] = *seat;
    }
    // Checked once both seats are read, since either ship may be empty alone.
    if (seats[0].IsNobody() && seats[1].IsNobody()) {
        PrintToTerminal(stderr, QCoreApplication::translate("Seats", "[Seats] leaves both ships empty; two players fly them."));
        return {};
    }
    return seats;
}

bool SaveSeats(const TSeats& Seats, QString* Error)
{
    bool kept = true;
    // The save stands left of the && so that a failure for ship 1 does not keep ship 2 from being
    // saved.
    for (int p = 1; p <= PlayerCount; ++p)
        kept = SaveAppSetting(SeatKey(p), SeatSetting(Seats[std::size_t(p - 1)])) && kept;
    if (!kept && Error)
        *Error = QCoreApplication::translate("Seats", "The seats could not be saved to %1.").arg(AppSettingsFileName());
    return kept;
}

TNewGameDialog::TNewGameDialog(const TSeats& Seats, QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmNewGame"));
    setWindowTitle(tr("New game"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // Must keep the order of Choices, since the list's index picks the seat there: the fourth
    // text, index 3, is the computer at hard.
    const QString choiceTexts[] = {tr("A player (keyboard or pad)"), tr("The computer, easy"),
                                   tr("The computer, medium"), tr("The computer, hard"), tr("Nobody")};
    for (int p = 1; p <= PlayerCount; ++p) {
        auto* box = new QComboBox(this);
        box->setObjectName(QStringLiteral("cbSeat%1").arg(p));
        for (const QString& text : choiceTexts)
            box->addItem(text);
        seats_[std::size_t(p - 1)] = box;
        form->addRow(tr("Ship %1:").arg(p), box);
        // Connected only after the list is filled: the first item added moves the index from -1 to
        // 0, and Check would then use a second list, a label and a button that do not exist yet.
        connect(box, &QComboBox::currentIndexChanged, this, [this] { Check(); });
    }
    problem_ = new QLabel(tr("At least one ship must be flown."), this);
    problem_->setObjectName(QStringLiteral("lblSeatsProblem"));
    layout->addWidget(problem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    start_ = buttons->addButton(tr("Start"), QDialogButtonBox::AcceptRole);
    start_->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (int p = 1; p <= PlayerCount; ++p)
        Choose(p, Seats[std::size_t(p - 1)]);
    // Choosing the entry already selected sends no signal, so the label and Start are set here
    // whatever the seats.
    Check();
}

// Player counts from 1, the array from 0. A seat equal to none of the choices leaves the list as
// it is.
void TNewGameDialog::Choose(int Player, const TSeat& Seat)
{
    for (int i = 0; i < int(std::size(Choices)); ++i)
        if (Choices[i] == Seat)
            seats_[std::size_t(Player - 1)]->setCurrentIndex(i);
}

TSeats TNewGameDialog::Seats() const
{
    TSeats seats{};
    // A list with nothing selected reports -1 and counts as the first choice, a player.
    for (int p = 0; p < PlayerCount; ++p)
        seats[std::size_t(p)] = Choices[std::max(0, seats_[std::size_t(p)]->currentIndex())];
    return seats;
}

void TNewGameDialog::Check()
{
    const TSeats seats = Seats();
    const bool empty = seats[0].IsNobody() && seats[1].IsNobody();
    problem_->setVisible(empty);
    start_->setEnabled(!empty);
}
