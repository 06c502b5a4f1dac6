// SPDX-License-Identifier: MIT
// TfrmAboutWinG: the About box shown once, modally, before anything else of
// the program exists. It owns only its own controls.
#pragma once

#include <QDialog>
#include <QPushButton>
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

private:
    std::unique_ptr<Ui::TfrmAboutWinG> ui;
};

// Where the program keeps its files, one line each, as "Files..." shows them.
QString FilesText();

// Shows the About box modally once and frees it when it is closed (by OK or
// by its close box).
void ShowAboutWinG();
