// SPDX-License-Identifier: MIT
// TfrmAboutWinG: the About box shown once, modally, before anything else of
// the program exists. It owns only its own controls.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <functional>
#include <memory>

namespace Ui {
class TfrmAboutWinG;
}

class TfrmAboutWinG : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAboutWinG(QWidget* parent = nullptr);
    ~TfrmAboutWinG() override;

    // "Controls...": the Controls dialog, before the game starts.
    QPushButton* ControlsButton() const;
    // "Files...": where the gallery, our settings and the games' records are.
    QPushButton* FilesButton() const;

    // The program's own keys work here too, as far as there is something
    // for them yet: F1 is "Controls...", F2 shows the gallery (its lines'
    // records played by ProgramPath, as from the board), M calls OnMute,
    // and F11 asks for the game to open full screen (FullScreenAsked).
    std::function<void()> OnMute;
    QString ProgramPath;
    bool FullScreenAsked() const { return fullScreen_; }

private:
    std::unique_ptr<Ui::TfrmAboutWinG> ui;
    bool fullScreen_ = false;
};

// What the players asked for while the About box was up, for the windows
// that come after it.
struct TAboutRequests {
    bool FullScreen = false;
};

// Where the program keeps its files, one line each, as "Files..." shows them.
QString FilesText();

// Shows the About box modally once and frees it when it is closed (by OK or
// by its close box). OnMute: what M does there; ProgramPath: the program
// that plays a gallery line's record.
TAboutRequests ShowAboutWinG(std::function<void()> OnMute = {}, const QString& ProgramPath = {});
