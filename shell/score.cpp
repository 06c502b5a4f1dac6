// SPDX-License-Identifier: MIT
#include "shell/score.h"

#include "components/stringhl.h"
#include "platform/configdir.h"
#include "platform/inifile.h"
#include "platform/sysutils.h"
#include "shell/gamebox.h"
#include "shell/header.h"
#include "shell/keyguard.h"
#include "ui_score.h"

#include <QDate>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLocale>
#include <QScreen>

#include <algorithm>

namespace {
const QString kSection = QStringLiteral("SKARNFEL");
constexpr qsizetype kMaxLine = 255; // the old program's short strings
constexpr int kPlaces = 10;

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
        if (item && PlayLine)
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
        qWarning("%s", e.what());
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
    }
}

QString TfrmScores::AddScore(Longint Score, const QString& Player, QString* Name)
{
    if (std::none_of(TopScores.begin(), TopScores.end(), [Score](Longint kept) { return kept < Score; }))
        return {};

    QInputDialog box(this);
    box.setWindowTitle(QStringLiteral("Player ") + Player);
    box.setLabelText(QStringLiteral("Enter your Name:"));
    box.setTextEchoMode(QLineEdit::Normal);
    box.setTextValue(QStringLiteral("???"));
    const QString name = ExecGuarded(box) == QDialog::Accepted ? box.textValue() : QStringLiteral("???");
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
    ui->lbScore->addItem(line);
    RecomputeTopScores();
    return line;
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
    for (int place = 1; place <= kPlaces; ++place) {
        std::int32_t score = 0;
        if (const QListWidgetItem* item = ui->lbScore->item(place - 1); !item || !LineScore(item->text(), score))
            score = 0;
        TopScores[place - 1] = score;
    }
}

void TfrmScores::FormDestroy()
{
    if (saved_ || use_ == TGalleryFile::OnlyRead)
        return;
    if (!loadError_.isEmpty())
        throw EFileError(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(iniFileName_)));
    // Read afresh, so that whatever else the file holds now is kept.
    IniFile = std::make_unique<TIniFile>(iniFileName_);
    struct Release {
        std::unique_ptr<TIniFile>& file;
        ~Release() { file.reset(); }
    } release{IniFile};
    for (int place = 1; place <= kPlaces; ++place) {
        IniFile->WriteInteger(kSection, ScoreKey(place), TopScores[place - 1]);
        const QListWidgetItem* item = ui->lbScore->item(place - 1);
        IniFile->WriteString(kSection, LineKey(place), item ? item->text() : QString(EmptyPlace));
    }
    IniFile->UpdateFile();
    saved_ = true;
}

void TfrmScores::lbScoreDrawItem(TOwnerDrawListBox* Control, int Index, const QRect& Rect, TOwnerDrawState State)
{
    const QListWidgetItem* item = Control->item(Index);
    if (!item)
        return;
    QString rest = item->text();
    const QString semicolon = QStringLiteral(";");
    SplitOff(rest, semicolon);
    TCanvas* canvas = Control->Canvas();
    // Lines past the tenth are shown until the program ends but never kept.
    if (Index >= kPlaces)
        canvas->FontColor = State & odSelected ? QColor(192, 192, 192) : QColor(128, 128, 128);
    // Each field is cut to its own column, with an ellipsis, so that a long
    // name no longer runs over the date; a few pixels keep columns apart.
    const QFontMetrics metrics(canvas->Font, canvas->Painter() ? canvas->Painter()->device() : Control->viewport());
    constexpr int kGap = 4;
    const int starts[] = {0, 120, 170, Rect.width()};
    QString fields[] = {SplitOff(rest, semicolon), SplitOff(rest, semicolon), rest};
    // A score whose game was played again to the same end is marked.
    if (LineVerified && LineVerified(item->text()))
        fields[0] += QStringLiteral(" \u2713");
    for (int i = 0; i < 3; ++i) {
        const int width = starts[i + 1] - starts[i] - (i < 2 ? kGap : 0);
        canvas->TextOut(Rect.left() + starts[i], Rect.top(), metrics.elidedText(fields[i], Qt::ElideRight, width));
    }
}

void TfrmScores::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}
