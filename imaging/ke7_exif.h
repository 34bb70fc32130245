#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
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

// The thumbnail a camera embeds in the EXIF block (the second image directory's JPEG, mostly
// 160 x 120): its bytes, or empty when there is none or it lies outside the block. `jpeg` may
// be just the file's first segments.
QByteArray ExifVorschau(const QByteArray &jpeg);
// The orientation a viewer gives a JPEG photo: the tag 0x0112 of the first image directory of
// the first APP1 "Exif" segment among the markers before the picture data, in either byte
// order. 1..8; 1 for anything else (no EXIF, a cut or lying block, offsets outside the segment,
// a value out of range). Reads the device from its current position only as far as the markers
// before the picture data, and the EXIF segment itself; never the picture data.
int ExifOrientierungLesen(QIODevice &geraet);
// The same for a file; 1 when it cannot be read.
int ExifOrientierungLesen(const QString &datei);

// How the stored pixels of a photo with EXIF orientation 1..8 stand upright (anything else
// counts as 1). An upright pixel (x, y) is the stored pixel at column x, row y, or at column y,
// row x when the photo is stored transposed (5..8); a mirrored axis counts from its far end.
class TkelLage
{
public:
    explicit TkelLage(int orientierung = 1)
        : m_o(orientierung >= 1 && orientierung <= 8 ? orientierung : 1)
    { }

    int orientierung() const { return m_o; }
    bool gerade() const { return m_o == 1; }
    // Stored columns run along upright rows (width and height swap).
    bool vertauscht() const { return m_o >= 5; }
    // Stored columns are taken from the right, stored rows from the bottom.
    bool spaltenGespiegelt() const { return m_o == 2 || m_o == 3 || m_o == 7 || m_o == 8; }
    bool zeilenGespiegelt() const { return m_o == 3 || m_o == 4 || m_o == 6 || m_o == 7; }

    // The upright size of a stored size, and back (the same swap).
    QSize aufrecht(QSize gespeichert) const { return vertauscht() ? gespeichert.transposed() : gespeichert; }
    QSize gespeichert(QSize groesse) const { return aufrecht(groesse); }
    // The stored pixels under an upright rectangle of a picture whose stored size is groesse.
    QRect gespeichert(const QRect &aufrecht, QSize groesse) const;
    // The picture stood upright.
    QImage aufrichten(const QImage &gespeichert) const;

private:
    int m_o;
};
