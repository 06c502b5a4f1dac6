// SPDX-License-Identifier: MIT
// TfrmScores: the high score gallery. It keeps the ten best scores of all
// games in the settings file "VORLAN.INI", section "SKARNFEL": it loads them
// when it is created, takes the players' scores at the end of every game
// (AddScore), and writes the ten best back at program end (FormDestroy).
//
// Ownership: the form owns its controls (through the Qt parent) and, only
// while FormDestroy writes, the settings-file object IniFile. It refers to
// nothing outside itself. The program's start-up (shell/startup.h) makes it
// and hands it to the main window; it lives until the program ends.
#pragma once

#include "components/odlist.h"
#include "platform/types.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QListWidgetItem;
class TIniFile;
class THeader;

namespace Ui {
class TfrmScores;
}

// Whether a gallery keeps its scores in its file, or only shows what the
// file held (a process playing a record: the game's own process, still
// running, saves the scores, and an old copy must never be written over them).
enum class TGalleryFile { Kept, OnlyRead };

class TfrmScores : public QDialog {
    Q_OBJECT
public:
    // Loads the gallery from IniFileName (by default VORLAN.INI in the
    // user's configuration directory). OnlyRead: nothing is ever written to
    // the file nor beside it.
    explicit TfrmScores(QWidget* parent = nullptr, const QString& IniFileName = DefaultIniFileName(),
                        TGalleryFile Use = TGalleryFile::Kept);
    // Saves the gallery if FormDestroy has not; a failure at that point can
    // only be reported on the error stream, so the program's shutdown calls
    // FormDestroy itself, where its standard handler can show the error.
    ~TfrmScores() override;

    static QString DefaultIniFileName();
    const QString& IniFileName() const { return iniFileName_; }

    // Offers one player's score: when it beats a kept score, asks the player
    // for a name in a modal box and adds the line to the gallery. The line
    // added (and in *Name the name entered), or empty when the score found no
    // place. The name is kept as this Player's last (in our settings file):
    // after a termination signal nothing is asked, and the last name
    // stands in (when there is none, the name a cancelled box gives). A
    // score without a place asks nothing either: *Name is then the last
    // name, or the cancelled box's, whatever ended the game.
    // Offered: what the box holds to begin with.
    QString AddScore(Longint Score, const QString& Player, QString* Name = nullptr,
                     const QString& Offered = QStringLiteral("???"));
    // The same with a name known already (no box): a player on another
    // machine, whose name was asked there.
    QString AddNamedScore(Longint Score, const QString& Name);
    // The computer's score at a pilot level (0 easy, 1 medium, 2 hard),
    // with no box. The computer never takes a person's place: its lines are
    // kept beside the ten, one a level (its best), shown among them in
    // score order under its name ("Computer (hard)"), and saved in a section
    // of their own. The line added, or empty when it beat nothing.
    QString AddComputerScore(Longint Score, int Level);
    // Set by whoever keeps the games' records (the main window): whether a
    // line's record has been played back to its own scores (the line is then
    // marked), and how to play a line's record (a double click on it, or R).
    std::function<bool(const QString& Line)> LineVerified;
    std::function<void(const QString& Line)> PlayLine;

    // The window the gallery and its name boxes open over (the main
    // window): the gallery itself is a window of its own, hidden between
    // games, so a box over it would open wherever the system puts a box
    // without a window to go with.
    void SetMainWindow(QWidget* Window) { mainWindow_ = Window; }

    // Every line of the gallery, best first: the ten places (a score that
    // pushes a line past the tenth takes it out) and the computer's beside
    // them.
    QStringList Lines() const;

    // Sizes the header's sections to what their columns hold, and the
    // window to its columns (within the screen): names are shown whole.
    void LayOutColumns();

    // Writes the first ten lines and their scores to the settings file, once
    // (a gallery OnlyRead: never).
    // Raises EFileError naming the file when the file cannot be read or
    // written; the file is then left as it was. When the file could not be
    // read at start, the gallery shown was not the one kept in the file, and
    // it is not written over it.
    void FormDestroy();

    // Why the gallery could not be loaded (empty when it was); the gallery
    // then starts with ten empty places and is not saved.
    const QString& LoadError() const { return loadError_; }

    void lbScoreDrawItem(TOwnerDrawListBox* Control, int Index, const QRect& Rect, TOwnerDrawState State);

    THeader* Header1() const;
    TOwnerDrawListBox* lbScore() const;

    // The scores of the first ten lines, best first: place i is TopScores[i - 1].
    std::array<Longint, 10> TopScores{};

    // An empty place of the gallery.
    static constexpr const char* EmptyPlace = "999999999;0;???;???";

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void RecomputeTopScores();
    // The players' lines, best first: the ten places, without the computer's.
    QList<QListWidgetItem*> Places() const;
    // The computer's line of a level, if it has one.
    QListWidgetItem* ComputerLine(int Level) const;
    void AddComputerLine(const QString& Line, int Level);
    // The line as the gallery shows it: score, name (marked when its record
    // was played to the same end) and date.
    QStringList Fields(const QListWidgetItem* Item) const;
    QWidget* BoxParent();

    std::unique_ptr<Ui::TfrmScores> ui;
    std::unique_ptr<TIniFile> IniFile;
    QString iniFileName_;
    QString loadError_;
    TGalleryFile use_;
    bool saved_ = false;
    // The ten places as read at the start, and the lines this run added to
    // them: a save adds these to whatever the file holds by then, should
    // another run have saved since.
    QStringList loaded_, added_;
    QPointer<QWidget> mainWindow_;
    // Where each column's text starts in a line, from the line's left edge.
    int columnStart_[3] = {0, 120, 170};
};

// True for a line the gallery can use: one whose second ';'-field is a whole
// number in 32-bit range (the score). Its name and date may be missing.
bool IsGalleryLine(const QString& Line);
