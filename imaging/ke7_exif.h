#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// EXIF of a JPEG file in memory (the first APP1 "Exif" segment). The orientation tag of the
// first image directory: 1..8, or -1 when there is none.
int ExifOrientierung(const QByteArray &jpeg);
// Offset of the orientation value's two bytes in `jpeg` (and whether it is big-endian);
// -1 when there is none.
int ExifOrientierungsStelle(const QByteArray &jpeg, bool *grossEndian = nullptr);
// Sets the orientation tag in place; false when the file has none (nothing is changed).
bool ExifOrientierungSetzen(QByteArray &jpeg, int wert);
// The text of an ASCII tag of the first image directory or its EXIF directory (0x0132 date
// and time, 0x9003 date taken, 0x010F make, 0x0110 model); empty when missing.
QByteArray ExifText(const QByteArray &jpeg, quint16 tag);

// The orientation a viewer gives a JPEG photo: the tag 0x0112 of the first image directory of
// the first APP1 "Exif" segment among the markers before the picture data, in either byte
// order. 1..8; 1 for anything else (no EXIF, a cut or lying block, offsets outside the segment,
// a value out of range). Reads the device from its current position only as far as the markers
// before the picture data, and the EXIF segment itself; never the picture data.
int ExifOrientierungLesen(QIODevice &geraet);
// The same for a file; 1 when it cannot be read.
int ExifOrientierungLesen(const QString &datei);
