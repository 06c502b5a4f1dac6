// SPDX-License-Identifier: MIT
#include "shell/score.h"

#include "components/stringhl.h"
#include "platform/appsettings.h"
#include "platform/configdir.h"
#include "platform/inifile.h"
#include "platform/sysutils.h"
#include "platform/terminaltext.h"
#include "shell/gamebox.h"
#include "shell/header.h"
#include "shell/keyguard.h"
#include "shell/newgame.h"
#include "shell/quitsignal.h"
#include "ui_score.h"

#include <QDate>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <array>

namespace {
const QString kSection = QStringLiteral("SKARNFEL");
// The computer's lines, beside the players' ten: a section of their own,
// which programs that know only SKARNFEL never read, one key a level.
const QString kComputerSection = QStringLiteral("Zarnok computer");
const char* const kComputerKeys[PilotLevelCount] = {"Easy", "Medium", "Hard"};
// In a line's item: the computer's level + 1 (0: a player's line).
constexpr int kComputerRole = Qt::UserRole + 1;
constexpr qsizetype kMaxLine = 255; // the old program's short strings
constexpr int kPlaces = 10;
// Pixels between one column's text and the next.
constexpr int kGap = 8;
// The designed form: the header's least section widths, its least width,
// and the margins round the header and the list.
constexpr int kLeastSections[] = {106, 124, 0};
constexpr int kLeastHeaderWidth = 313;
constexpr int kLeftMargin = 8;
constexpr int kRightMargin = 4;
constexpr int kCloseFromRight = 83;
// Room left round the gallery when it grows to the screen's width.
constexpr int kScreenRoom = 32;

QString ScoreKey(int place) { return QStringLiteral("Score") + IntToStr(place); }
QString LineKey(int place) { return QStringLiteral("Line") + IntToStr(place); }

// Today's date as the system shows it in short form; it is stored as shown.
QString ShortDateText()
{
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
}

// The score field of a gallery line, or false when it has none.
bool LineScore(const QString& line, std::int32_t& score)
{
    QString rest = line;
    SplitOff(rest, QStringLiteral(";"));
    return TryStrToInt(SplitOff(rest, QStringLiteral(";")), score);
}
// Puts a window's frame centred over another's, within the screen. (A
// Wayland compositor places windows itself, by the transient parent; there
// the move is ignored.)
void CentreOver(QWidget& window, const QWidget* over)
{
    const QScreen* screen = over ? over->screen() : window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!over && !screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(over ? over->frameGeometry().center() : screen->availableGeometry().center());
    if (screen) {
        const QRect room = screen->availableGeometry();
        frame.moveTo(std::clamp(frame.x(), room.left(), std::max(room.left(), room.right() - frame.width())),
                     std::clamp(frame.y(), room.top(), std::max(room.top(), room.bottom() - frame.height())));
    }
    window.move(frame.topLeft());
}
} // namespace

bool IsGalleryLine(const QString& Line)
{
    // A line without its name or date is still a kept score: a cut at the
    // 255-character limit takes the date, an older or another program's
    // file may hold the score alone. Only the score matters for the
    // gallery's order; the fields split off empty and the line is saved as
    // it came.
    std::int32_t score = 0;
    return LineScore(Line, score);
}

TfrmScores::TfrmScores(QWidget* parent, const QString& IniFileName, TGalleryFile Use)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmScores>()), iniFileName_(IniFileName), use_(Use)
{
    ui->setupUi(this);
    // A dialog border: caption and system menu, nothing to resize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    const auto play = [this](const QListWidgetItem* item) {
        // An empty place has no game behind it: nothing to play, nothing to say.
        if (item && PlayLine && item->text() != QLatin1String(EmptyPlace))
            PlayLine(item->text());
    };
    connect(ui->lbScore, &QListWidget::itemDoubleClicked, this, play);
    auto* replay = new QAction(this);
    replay->setObjectName(QStringLiteral("actPlayRecord"));
    replay->setShortcut(QKeySequence(Qt::Key_R));
    connect(replay, &QAction::triggered, this, [this, play] { play(ui->lbScore->currentItem()); });
    addAction(replay);
    // The last title takes the rest of the header, so that "Date" is not cut
    // at the edge.
    ui->Header1->setStretchLastSection(true);
    // The whole line, however narrow its columns, when the pointer rests on it.
    ui->lbScore->setMouseTracking(true);
    ui->lbScore->OnDrawItem = [this](TOwnerDrawListBox* Control, int Index, const QRect& Rect,
                                     TOwnerDrawState State) { lbScoreDrawItem(Control, Index, Rect, State); };
    // Shown as a game ends, while the players may still be holding keys.
    TKeyGuard::Install(this);
    FormCreate();
}

TfrmScores::~TfrmScores()
{
    ui->lbScore->OnDrawItem = nullptr;
    if (saved_ || !loadError_.isEmpty() || use_ == TGalleryFile::OnlyRead)
        return;
    try {
        FormDestroy();
    } catch (const std::exception& e) {
        // The message names the file, whose path came from the environment.
        qWarning("%s", qPrintable(ForTerminal(QString::fromUtf8(e.what()), 1000)));
    }
}

QString TfrmScores::DefaultIniFileName()
{
    return QDir(ConfigFolder()).filePath(QStringLiteral("VORLAN.INI"));
}

THeader* TfrmScores::Header1() const { return ui->Header1; }
TOwnerDrawListBox* TfrmScores::lbScore() const { return ui->lbScore; }

void TfrmScores::FormCreate()
{
    if (use_ == TGalleryFile::Kept)
        TIniFile::RemoveLeftovers(iniFileName_);
    std::unique_ptr<TIniFile> ini;
    try {
        ini = std::make_unique<TIniFile>(iniFileName_);
    } catch (const EFileError& e) {
        loadError_ = e.Message();
    }
    for (int place = 1; place <= kPlaces; ++place) {
        Longint score = ini ? ini->ReadInteger(kSection, ScoreKey(place), 0) : 0;
        QString line = ini ? ini->ReadString(kSection, LineKey(place), EmptyPlace) : QString(EmptyPlace);
        line.truncate(kMaxLine);
        // A damaged or hand-edited line would make the next AddScore fail
        // half-way through the end of a game; it becomes an empty place.
        if (!IsGalleryLine(line)) {
            line = EmptyPlace;
            score = 0;
        }
        TopScores[place - 1] = score;
        ui->lbScore->addItem(line);
        loaded_ << line;
    }
    for (int level = 0; level < PilotLevelCount; ++level) {
        QString line = ini ? ini->ReadString(kComputerSection, QLatin1String(kComputerKeys[level]), QString()) : QString();
        line.truncate(kMaxLine);
        if (IsGalleryLine(line))
            AddComputerLine(line, level);
    }
    LayOutColumns();
}

QWidget* TfrmScores::BoxParent()
{
    if (isVisible())
        return this;
    return mainWindow_ && mainWindow_->isVisible() ? mainWindow_.data() : this;
}

QString TfrmScores::AddScore(Longint Score, const QString& Player, QString* Name, const QString& Offered)
{
    const QString lastName = QStringLiteral("Players/LastName") + Player;
    if (std::none_of(TopScores.begin(), TopScores.end(), [Score](Longint kept) { return kept < Score; })) {
        // Nobody is asked, but the game's record still names the player, as
        // whoever last gave a name for this seat (the name a signal's end
        // gives a gallery line too), or by the seat.
        if (Name)
            *Name = OpenAppSettings()->value(lastName, tr("Player %1").arg(Player)).toString();
        return {};
    }

    QInputDialog box(BoxParent());
    box.setWindowTitle(tr("Player %1").arg(Player));
    box.setLabelText(tr("Enter your Name:"));
    box.setTextEchoMode(QLineEdit::Normal);
    box.setTextValue(Offered);
    // Placed before it is shown, at its own size: Qt would centre it by
    // the size it had before its layout settled.
    box.adjustSize();
    QWidget* over = box.parentWidget()->window();
    CentreOver(box, over->isVisible() ? over : nullptr);
    // A player who gives no name is still told apart from an empty place,
    // whose name is "???".
    QString name = ExecGuarded(box) == QDialog::Accepted ? box.textValue() : tr("Player %1").arg(Player);
    // Ending on a signal, the box was never shown or went unanswered: the
    // name the player gave last stands in.
    if (TerminationRequested())
        name = OpenAppSettings()->value(lastName, name).toString();
    else
        OpenAppSettings()->setValue(lastName, name);
    if (Name)
        *Name = name;
    return AddNamedScore(Score, name);
}

QString TfrmScores::AddNamedScore(Longint Score, const QString& Name)
{
    if (std::none_of(TopScores.begin(), TopScores.end(), [Score](Longint kept) { return kept < Score; }))
        return {};
    // 64-bit so that no score overflows the key; every score the game can
    // reach gives the designed nine-digit key.
    QString line = IntToStr(999999999LL - Score) + u';' + IntToStr(Score) + u';' + Name + u';' + ShortDateText();
    line.truncate(kMaxLine);
    auto* added = new QListWidgetItem(line);
    ui->lbScore->addItem(added);
    added_ << line;
    // Only ten places are kept: the line pushed past the tenth goes, rather
    // than stay on show as if it still counted. (A hand-edited file whose
    // scores disagree with its lines may file the new line last: it stays.)
    QList<QListWidgetItem*> places = Places();
    for (qsizetype i = places.size() - 1; places.size() > kPlaces && i >= 0; --i)
        if (places[i] != added)
            delete places.takeAt(i);
    // The game just ended is the one R plays, whatever line was current when
    // the gallery was last looked at (an empty place, likely). Current only,
    // not selected: the lines keep their look.
    ui->lbScore->selectionModel()->setCurrentIndex(ui->lbScore->indexFromItem(added),
                                                   QItemSelectionModel::NoUpdate);
    RecomputeTopScores();
    LayOutColumns();
    return line;
}

QString TfrmScores::AddComputerScore(Longint Score, int Level)
{
    if (Level < 0 || Level >= PilotLevelCount || Score <= 0)
        return {};
    std::int32_t kept = 0;
    QListWidgetItem* old = ComputerLine(Level);
    if (old && LineScore(old->text(), kept) && kept >= Score)
        return {};
    delete old;
    // The name kept in the file is the one the game shows in English; the
    // gallery shows it in the player's language, by its level.
    QString line = IntToStr(999999999LL - Score) + u';' + IntToStr(Score) + u';' +
                   QStringLiteral("Computer (%1)").arg(QString::fromLatin1(kComputerKeys[Level]).toLower()) +
                   u';' + ShortDateText();
    line.truncate(kMaxLine);
    AddComputerLine(line, Level);
    QListWidgetItem* added = ComputerLine(Level);
    ui->lbScore->selectionModel()->setCurrentIndex(ui->lbScore->indexFromItem(added), QItemSelectionModel::NoUpdate);
    LayOutColumns();
    return line;
}

void TfrmScores::AddComputerLine(const QString& Line, int Level)
{
    auto* item = new QListWidgetItem(Line);
    item->setData(kComputerRole, Level + 1);
    ui->lbScore->addItem(item);
}

QListWidgetItem* TfrmScores::ComputerLine(int Level) const
{
    for (int i = 0; i < ui->lbScore->count(); ++i)
        if (QListWidgetItem* item = ui->lbScore->item(i); item->data(kComputerRole).toInt() == Level + 1)
            return item;
    return nullptr;
}

QList<QListWidgetItem*> TfrmScores::Places() const
{
    QList<QListWidgetItem*> places;
    for (int i = 0; i < ui->lbScore->count(); ++i)
        if (QListWidgetItem* item = ui->lbScore->item(i); item->data(kComputerRole).toInt() == 0)
            places << item;
    return places;
}

QStringList TfrmScores::Lines() const
{
    QStringList lines;
    for (int i = 0; i < ui->lbScore->count(); ++i)
        lines << ui->lbScore->item(i)->text();
    return lines;
}

void TfrmScores::RecomputeTopScores()
{
    // Every line in the list is a gallery line (loading replaces any other),
    // so each has its score; the fallback only keeps this total.
    const QList<QListWidgetItem*> places = Places();
    for (int place = 1; place <= kPlaces; ++place) {
        std::int32_t score = 0;
        if (const QListWidgetItem* item = places.value(place - 1); !item || !LineScore(item->text(), score))
            score = 0;
        TopScores[place - 1] = score;
    }
}

void TfrmScores::FormDestroy()
{
    if (saved_ || use_ == TGalleryFile::OnlyRead)
        return;
    if (!loadError_.isEmpty())
        throw EFileError(tr("Unable to write to %1").arg(QDir::toNativeSeparators(iniFileName_)));
    // Read afresh, so that whatever else the file holds now is kept.
    IniFile = std::make_unique<TIniFile>(iniFileName_);
    struct Release {
        std::unique_ptr<TIniFile>& file;
        ~Release() { file.reset(); }
    } release{IniFile};
    // Another Zarnok may have saved the gallery since this one read it (two
    // games at once, one of them online, say). Then the places the file
    // holds now and the lines this run added make the ten, so that neither
    // run's scores are written over; otherwise this run's ten are the file's
    // with its own lines in them. Read as at the start: a line that is no
    // gallery line is an empty place.
    QStringList there;
    for (int place = 1; place <= kPlaces; ++place) {
        QString line = IniFile->ReadString(kSection, LineKey(place), EmptyPlace);
        line.truncate(kMaxLine);
        there << (IsGalleryLine(line) ? line : QString(EmptyPlace));
    }
    QStringList lines;
    std::array<Longint, kPlaces> scores = TopScores;
    if (there == loaded_) {
        for (const QListWidgetItem* item : Places())
            lines << item->text();
    } else {
        lines = there + added_;
        std::stable_sort(lines.begin(), lines.end());
        lines = lines.mid(0, kPlaces);
        for (int place = 1; place <= kPlaces; ++place) {
            std::int32_t score = 0;
            scores[place - 1] = LineScore(lines.value(place - 1), score) ? score : 0;
        }
    }
    for (int place = 1; place <= kPlaces; ++place) {
        IniFile->WriteInteger(kSection, ScoreKey(place), scores[place - 1]);
        IniFile->WriteString(kSection, LineKey(place), lines.value(place - 1, QString(EmptyPlace)));
    }
    // The computer's best at each level, whichever run played it.
    for (int level = 0; level < PilotLevelCount; ++level) {
        const QListWidgetItem* item = ComputerLine(level);
        if (!item)
            continue;
        const QString key = QLatin1String(kComputerKeys[level]);
        const QString there = IniFile->ReadString(kComputerSection, key, QString());
        std::int32_t ours = 0, theirs = 0;
        if (IsGalleryLine(there) && LineScore(there, theirs) && LineScore(item->text(), ours) && theirs > ours)
            continue;
        IniFile->WriteString(kComputerSection, key, item->text());
    }
    IniFile->UpdateFile();
    saved_ = true;
}

QStringList TfrmScores::Fields(const QListWidgetItem* Item) const
{
    const QString Line = Item->text();
    QString rest = Line;
    const QString semicolon = QStringLiteral(";");
    SplitOff(rest, semicolon);
    QStringList fields{SplitOff(rest, semicolon), SplitOff(rest, semicolon), rest};
    // The computer's name in the player's language.
    if (const int level = Item->data(kComputerRole).toInt(); level > 0)
        fields[1] = ComputerTitle(TPilotLevel(level - 1));
    // A score whose game was played again to the same end is marked.
    if (LineVerified && LineVerified(Line))
        fields[0] += QStringLiteral(" \u2713");
    return fields;
}

void TfrmScores::LayOutColumns()
{
    THeader* header = ui->Header1;
    TOwnerDrawListBox* list = ui->lbScore;
    const QFontMetrics text(list->font());
    const QFontMetrics titles(header->font());
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // A column's text starts where its title does, so each title stands
    // over its own column.
    const int listLeft = list->x() + list->viewport()->x() - header->x();

    int widths[3];
    const QStringList sections = header->Sections();
    for (int i = 0; i < 3; ++i)
        widths[i] = std::max(kLeastSections[i], titles.horizontalAdvance(sections.value(i)) + 2 * margin);
    for (int index = 0; index < list->count(); ++index) {
        QListWidgetItem* item = list->item(index);
        const QStringList fields = Fields(item);
        for (int i = 0; i < 3; ++i)
            widths[i] = std::max(widths[i], margin + text.horizontalAdvance(fields[i]) + kGap);
        // Empty places need no explaining.
        if (item->text() == QLatin1String(EmptyPlace)) {
            item->setToolTip(QString());
        } else {
            // Rich text, so that a name cannot be taken for markup, and on
            // one line however long.
            item->setToolTip(QStringLiteral("<p style='white-space:pre'>%1</p>")
                                 .arg(tr("%1   %2   %3").arg(fields[0], fields[1], fields[2]).toHtmlEscaped()));
        }
    }
    // The list's frame and the room round it are beyond the columns.
    int needed = widths[0] + widths[1] + widths[2] + 2 * listLeft;
    const QScreen* s = mainWindow_ && mainWindow_->screen() ? mainWindow_->screen() : screen();
    if (!s)
        s = QGuiApplication::primaryScreen();
    if (s) {
        // Wider than the screen, the name column gives way (names are cut
        // with an ellipsis there, and shown whole in the tooltip).
        const int most = s->availableGeometry().width() - kScreenRoom - kLeftMargin - kRightMargin;
        if (needed > most)
            widths[1] = std::max(kLeastSections[1], widths[1] - (needed - most));
        needed = widths[0] + widths[1] + widths[2] + 2 * listLeft;
    }
    const int width = std::max(kLeastHeaderWidth, needed);
    header->setSectionWidths({QString::number(widths[0]), QString::number(widths[1]), QString::number(widths[2])});
    header->setGeometry(header->x(), header->y(), width, header->height());
    list->setGeometry(list->x(), list->y(), width, list->height());
    ui->btnClose->move(kLeftMargin + width + kRightMargin - kCloseFromRight, ui->btnClose->y());
    setFixedSize(kLeftMargin + width + kRightMargin, height());
    columnStart_[0] = std::max(0, margin - listLeft);
    columnStart_[1] = widths[0] + margin - listLeft;
    columnStart_[2] = widths[0] + widths[1] + margin - listLeft;
    list->viewport()->update();
}

void TfrmScores::lbScoreDrawItem(TOwnerDrawListBox* Control, int Index, const QRect& Rect, TOwnerDrawState)
{
    const QListWidgetItem* item = Control->item(Index);
    if (!item)
        return;
    TCanvas* canvas = Control->Canvas();
    // Each field is cut to its own column, with an ellipsis, should the
    // screen be too narrow for the whole of it.
    const QFontMetrics metrics(canvas->Font, canvas->Painter() ? canvas->Painter()->device() : Control->viewport());
    const QStringList fields = Fields(item);
    for (int i = 0; i < 3; ++i) {
        const int end = i < 2 ? columnStart_[i + 1] - kGap : Rect.width();
        canvas->TextOut(Rect.left() + columnStart_[i], Rect.top(),
                        metrics.elidedText(fields[i], Qt::ElideRight, std::max(0, end - columnStart_[i])));
    }
}

void TfrmScores::showEvent(QShowEvent* event)
{
    // The marks of lines played again may have changed since the last time.
    LayOutColumns();
    QDialog::showEvent(event);
    // Over the game, as every box of it: a window manager (and a Wayland
    // compositor, which places windows itself) puts a window that belongs
    // to another over that one.
    const QWidget* over = mainWindow_ && mainWindow_->isVisible() ? mainWindow_.data() : nullptr;
    if (over && windowHandle() && over->windowHandle())
        windowHandle()->setTransientParent(over->windowHandle());
    CentreOver(*this, over);
}
