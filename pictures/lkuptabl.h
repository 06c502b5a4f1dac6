// SPDX-License-Identifier: MIT
// TLookupTable: the sine and cosine of every whole degree 0..360, worked out
// once at creation so that turning sprites only read an array.
//
// The degree-to-radian factor is 3.14159 / 180, not pi / 180: the tables'
// quarter turns are therefore not exact zeros and the table is not symmetric
// about 360, and the game's motion depends on exactly these values.
//
// The tables belong to the component and never change after construction;
// sprites refer to a table without owning it.
#pragma once

#include <QObject>

class TLookupTable : public QObject {
    Q_OBJECT

public:
    explicit TLookupTable(QObject* owner = nullptr);

    float Cosines[361];
    float Sines[361];
};
