#include "shell/abwing.h"

#include "ui_abwing.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

TfrmAboutWinG::TfrmAboutWinG(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmAboutWinG>())
{
    ui->setupUi(this);
    ui->OKBtn->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ui->OKBtn->setFocus();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfrmAboutWinG::~TfrmAboutWinG() = default;

void ShowAboutWinG()
{
    TfrmAboutWinG about;
    about.exec();
}
