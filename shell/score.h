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
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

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
    // place.
    QString AddScore(Longint Score, const QString& Player, QString* Name = nullptr);
    // The same with a name known already (no box): a player on another
    // machine, whose name was asked there.
    QString AddNamedScore(Longint Score, const QString& Name);
    // Set by whoever keeps the games' records (the main window): whether a
    // line's record has been played back to its own scores (the line is then
    // marked), and how to play a line's record (a double click on it, or R).
    std::function<bool(const QString& Line)> LineVerified;
    std::function<void(const QString& Line)> PlayLine;

    // Every line of the gallery, best first (beyond the tenth: shown until
    // the program ends, never kept).
    QStringList Lines() const;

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

    std::unique_ptr<Ui::TfrmScores> ui;
    std::unique_ptr<TIniFile> IniFile;
    QString iniFileName_;
    QString loadError_;
    TGalleryFile use_;
    bool saved_ = false;
};

// True for a line the gallery can use: one whose second ';'-field is a whole
// number in 32-bit range (the score). Its name and date may be missing.
bool IsGalleryLine(const QString& Line);
