// SPDX-License-Identifier: MIT
#include "shell/abwing.h"

#include "input/keybindings.h"
#include "input/padinput.h"
#include "platform/appsettings.h"
#include "shell/controls.h"
#include "ui_abwing.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

TfrmAboutWinG::TfrmAboutWinG(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmAboutWinG>())
{
    ui->setupUi(this);
    ui->OKBtn->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ui->OKBtn->setFocus();
    // Nothing of the game runs yet: the keys chosen here are in the settings
    // file by the time the main window reads them.
    connect(ui->ControlsBtn, &QPushButton::clicked, this, [this] {
        TKeyBindings bindings = LoadKeyBindings();
        // The pads only for as long as the dialog is open.
        TPadInput pads;
        pads.Load(*OpenAppSettings());
        pads.Poll();
        ShowControls(this, bindings, &pads);
    });
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfrmAboutWinG::~TfrmAboutWinG() = default;

QPushButton* TfrmAboutWinG::ControlsButton() const { return ui->ControlsBtn; }

void ShowAboutWinG()
{
    TfrmAboutWinG about;
    about.exec();
}
