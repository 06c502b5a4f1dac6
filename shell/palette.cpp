// SPDX-License-Identifier: MIT
#include "shell/palette.h"

#include "shell/image.h"
#include "ui_palette.h"

// Builds the form, then loads one bitmap from the program's resources into each picture control;
// the accessors lend out pointers that the form keeps owning.
TfrmPalette::TfrmPalette(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TfrmPalette>())
{
    ui->setupUi(this);
    ui->imOvalith->LoadPicture(QStringLiteral(":/ovalith.bmp"));
    ui->imBrasko->LoadPicture(QStringLiteral(":/brasko.bmp"));
    ui->imHallow->LoadPicture(QStringLiteral(":/hallow.bmp"));
}

// Defined here because unique_ptr can only delete Ui::TfrmPalette where that type is complete.
TfrmPalette::~TfrmPalette() = default;

TImage* TfrmPalette::imOvalith() const { return ui->imOvalith; }
TImage* TfrmPalette::imBrasko() const { return ui->imBrasko; }
TImage* TfrmPalette::imHallow() const { return ui->imHallow; }
