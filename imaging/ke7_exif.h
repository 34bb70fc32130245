#pragma once

#include <QByteArray>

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

// The thumbnail a camera embeds in the EXIF block (the second image directory's JPEG, mostly
// 160 x 120): its bytes, or empty when there is none or it lies outside the block. `jpeg` may
// be just the file's first segments.
QByteArray ExifVorschau(const QByteArray &jpeg);
