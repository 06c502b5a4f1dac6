// SPDX-License-Identifier: MIT
#include "shell/abwing.h"

#include "input/keybindings.h"
#include "input/keyrouter.h"
#include "input/padinput.h"
#include "platform/appsettings.h"
#include "shell/controls.h"
#include "shell/gamebox.h"
#include "shell/main.h"
#include "shell/records.h"
#include "shell/score.h"
#include "ui_abwing.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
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
    connect(ui->FilesBtn, &QPushButton::clicked, this, [this] {
        QMessageBox box(QMessageBox::Information, tr("Files"), FilesText(), QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        // So that a path can be copied into a file manager or a terminal.
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
        box.exec();
    });
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    TKeyRouter::Instance().Add(TKeyRouter::TStage::ReservedKeys, this, [this](QObject* watched, QEvent* event) {
        if (event->type() != QEvent::KeyPress || !KeyGoesTo(watched, this))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat() || (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier | Qt::ControlModifier)))
            return false;
        switch (key->key()) {
        case Qt::Key_F1:
            ui->ControlsBtn->click();
            return true;
        case Qt::Key_F2: {
            // Only read: no game has ended yet, so there is nothing to add,
            // and the gallery the program keeps is made from the same file
            // once this box is gone; a second one saving would only race it.
            TfrmScores gallery(this, TfrmScores::DefaultIniFileName(), TGalleryFile::OnlyRead);
            HookGalleryRecords(gallery, [this] { return ProgramPath; });
            ExecGuarded(gallery);
            return true;
        }
        case Qt::Key_F11:
            fullScreen_ = !fullScreen_;
            return true;
        case Qt::Key_M:
            if (!(key->modifiers() & Qt::ControlModifier) && OnMute) {
                OnMute();
                return true;
            }
            return false;
        default:
            return false;
        }
    });
}

TfrmAboutWinG::~TfrmAboutWinG() = default;

QPushButton* TfrmAboutWinG::ControlsButton() const { return ui->ControlsBtn; }
QPushButton* TfrmAboutWinG::FilesButton() const { return ui->FilesBtn; }

QString FilesText()
{
    // VORLAN.INI keeps its old place beside our own folder, where older
    // copies of the game and other programs look for it.
    return TfrmAboutWinG::tr("High score gallery:\n%1\n\nKeys, view and sound:\n%2\n\nRecords of games (replays):\n%3")
        .arg(QDir::toNativeSeparators(TfrmScores::DefaultIniFileName()),
             QDir::toNativeSeparators(AppSettingsFileName()), QDir::toNativeSeparators(records::Folder()));
}

TAboutRequests ShowAboutWinG(std::function<void()> OnMute, const QString& ProgramPath)
{
    TfrmAboutWinG about;
    about.OnMute = std::move(OnMute);
    about.ProgramPath = ProgramPath;
    about.exec();
    return {about.FullScreenAsked()};
}
