// SPDX-License-Identifier: MIT
// TfrmPalette: the hidden window that carries the three saucer pictures; the
// first of them also gives the playfield its palette. It is never shown. It
// owns its picture controls, which own their pictures.
#pragma once

#include <QWidget>
#include <memory>

class TImage;

namespace Ui {
class TfrmPalette;
}

class TfrmPalette : public QWidget {
    Q_OBJECT
public:
    // Loads the three pictures compiled into the program.
    explicit TfrmPalette(QWidget* parent = nullptr);
    ~TfrmPalette() override;

    TImage* imOvalith() const;
    TImage* imBrasko() const;
    TImage* imHallow() const;

private:
    std::unique_ptr<Ui::TfrmPalette> ui;
};

