/*
 * Reads the EXIF block of a JPEG, either from bytes held in memory or by walking a device's
 * markers, and stands photos upright by their orientation. For in-memory data, tiffBlock finds the
 * TIFF data of the first APP1 "Exif" segment, lesen reads its integers in the block's byte order,
 * and eintragSuchen walks a directory's 12-byte entries up to the segment's end; the public
 * functions chain these to reach the orientation, ASCII tags or the embedded thumbnail.
 * ExifOrientierungLesen instead reads markers from a stream and loads only the EXIF segment.
 * TkelLage maps rectangles and images between stored and upright pixels.
 */
#include "imaging/ke7_exif.h"

#include <QFile>
#include <QIODevice>
#include <QTransform>

#include <cstring>

namespace {

// Tag numbers looked up in the first image directory; the second is the entry whose LONG value is
// the TIFF offset of the EXIF sub-directory.
const quint16 kOrientierung = 0x0112;
const quint16 kExifVerzeichnis = 0x8769;

// The TIFF block of the first APP1 "Exif" segment, as offsets into the file.
struct TiffBlock
{
    int anfang = -1; // offset of the byte-order mark
    int ende = -1; // end of the segment
    bool gross = false; // big-endian ("MM")
};

// Walks the markers after the start-of-image: a marker with a length skips 2 + length bytes, and
// one without a length skips 2. anfang stays -1 when the chain breaks, the scan or end marker
// comes first, a length runs past the data, or the byte-order mark is not "II"/"MM". Example: an
// APP1 at offset 2 with length 0x0100 gives anfang 12 (marker 2, length 2, "Exif\0\0" 6) and ende
// 260.
TiffBlock tiffBlock(const QByteArray &j)
{
    TiffBlock t;
    const auto *b = reinterpret_cast<const uchar *>(j.constData());
    const int n = int(j.size());
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return t;
    int i = 2;
    while (i + 4 <= n) {
        if (b[i] != 0xFF)
            return t;
        const uchar marke = b[i + 1];
        if (marke == 0xFF) { // fill byte
            ++i;
            continue;
        }
        // Markers without length; EXIF never comes after the start of the scan.
        if (marke == 0xD8 || (marke >= 0xD0 && marke <= 0xD7) || marke == 0x01) {
            i += 2;
            continue;
        }
        if (marke == 0xDA || marke == 0xD9)
            return t;
        const int laenge = (b[i + 2] << 8) | b[i + 3];
        if (laenge < 2 || i + 2 + laenge > n)
            return t;
        // At least 16 bytes (length field, Exif head, 8-byte TIFF header), so the first-directory
        // offset read later lies inside the segment.
        if (marke == 0xE1 && laenge >= 2 + 6 + 8 && std::memcmp(b + i + 4, "Exif\0\0", 6) == 0) {
            t.anfang = i + 10;
            t.ende = i + 2 + laenge;
            t.gross = b[t.anfang] == 'M';
            if ((b[t.anfang] != 'M' && b[t.anfang] != 'I') || b[t.anfang + 1] != b[t.anfang])
                t.anfang = -1;
            return t;
        }
        i += 2 + laenge;
    }
    return t;
}

// Puts together an unsigned value of 1..4 bytes; little-endian reads the bytes from the back.
// Example: bytes 01 02 give 0x0102 when gross and 0x0201 otherwise.
quint32 lesen(const uchar *p, int bytes, bool gross)
{
    quint32 w = 0;
    for (int k = 0; k < bytes; ++k)
        w |= quint32(p[gross ? k : bytes - 1 - k]) << (8 * (bytes - 1 - k));
    return w;
}

// Offset (in the file) of the 12-byte entry of `tag` in the directory at TIFF offset
// `verzeichnis`; -1 when missing or out of bounds.
int eintragSuchen(const QByteArray &j, const TiffBlock &t, quint32 verzeichnis, quint16 tag)
{
    const auto *b = reinterpret_cast<const uchar *>(j.constData());
    // Offsets from the file are added in 64 bits, so a huge offset fails the bounds check instead
    // of wrapping an int.
    const qint64 stelle = qint64(t.anfang) + verzeichnis;
    if (stelle + 2 > t.ende)
        return -1;
    const int anzahl = int(lesen(b + stelle, 2, t.gross));
    // A lying entry count cannot read past the segment: each entry is checked against ende before
    // its tag is read.
    for (int k = 0; k < anzahl; ++k) {
        const qint64 e = stelle + 2 + 12 * qint64(k);
        if (e + 12 > t.ende)
            return -1;
        if (lesen(b + e, 2, t.gross) == tag)
            return int(e);
    }
    return -1;
}

// The LONG at bytes 4..7 after the byte-order mark is IFD0's offset from the TIFF start; 0 stands
// for no usable block.
quint32 ersteVerzeichnis(const QByteArray &j, const TiffBlock &t)
{
    if (t.anfang < 0 || t.anfang + 8 > t.ende)
        return 0;
    return lesen(reinterpret_cast<const uchar *>(j.constData()) + t.anfang + 4, 4, t.gross);
}

// Type 2 is ASCII. Up to 4 bytes sit in the entry's value field at e+8; longer text lies at a
// TIFF-relative offset. Example: count 20 and offset 26 read 20 bytes at anfang+26. The text is
// cut at its first NUL.
QByteArray textWert(const QByteArray &j, const TiffBlock &t, int e)
{
    const auto *b = reinterpret_cast<const uchar *>(j.constData());
    if (lesen(b + e + 2, 2, t.gross) != 2) // ASCII
        return QByteArray();
    const quint32 anzahl = lesen(b + e + 4, 4, t.gross);
    qint64 stelle = e + 8;
    if (anzahl > 4)
        stelle = qint64(t.anfang) + lesen(b + e + 8, 4, t.gross);
    if (anzahl == 0 || stelle + anzahl > t.ende)
        return QByteArray();
    QByteArray text(j.constData() + stelle, int(anzahl));
    const int null = text.indexOf('\0');
    return null >= 0 ? text.left(null) : text;
}

} // namespace

// The value field is at e+8; a SHORT stands in its first two bytes in either byte order.
int ExifOrientierungsStelle(const QByteArray &jpeg, bool *grossEndian)
{
    const TiffBlock t = tiffBlock(jpeg);
    if (t.anfang < 0)
        return -1;
    const int e = eintragSuchen(jpeg, t, ersteVerzeichnis(jpeg, t), kOrientierung);
    if (e < 0)
        return -1;
    const auto *b = reinterpret_cast<const uchar *>(jpeg.constData());
    // SHORT, one value, held in the entry itself.
    if (lesen(b + e + 2, 2, t.gross) != 3 || lesen(b + e + 4, 4, t.gross) != 1)
        return -1;
    if (grossEndian)
        *grossEndian = t.gross;
    return e + 8;
}

int ExifOrientierung(const QByteArray &jpeg)
{
    bool gross = false;
    const int stelle = ExifOrientierungsStelle(jpeg, &gross);
    if (stelle < 0)
        return -1;
    return int(lesen(reinterpret_cast<const uchar *>(jpeg.constData()) + stelle, 2, gross));
}

bool ExifOrientierungSetzen(QByteArray &jpeg, int wert)
{
    bool gross = false;
    const int stelle = ExifOrientierungsStelle(jpeg, &gross);
    if (stelle < 0)
        return false;
    // Written in the block's byte order, with the file's length unchanged. Example: value 6
    // becomes 00 06 big-endian and 06 00 little-endian.
    jpeg[stelle] = char(gross ? (wert >> 8) & 0xFF : wert & 0xFF);
    jpeg[stelle + 1] = char(gross ? wert & 0xFF : (wert >> 8) & 0xFF);
    return true;
}

QByteArray ExifText(const QByteArray &jpeg, quint16 tag)
{
    const TiffBlock t = tiffBlock(jpeg);
    if (t.anfang < 0)
        return QByteArray();
    const quint32 ifd0 = ersteVerzeichnis(jpeg, t);
    int e = eintragSuchen(jpeg, t, ifd0, tag);
    if (e < 0) {
        // Not in IFD0: the EXIF pointer's LONG at e+8 is taken as the sub-directory's TIFF offset,
        // and the tag is looked up there.
        const int exif = eintragSuchen(jpeg, t, ifd0, kExifVerzeichnis);
        if (exif < 0)
            return QByteArray();
        const quint32 unter = lesen(reinterpret_cast<const uchar *>(jpeg.constData()) + exif + 8, 4, t.gross);
        e = eintragSuchen(jpeg, t, unter, tag);
    }
    return e < 0 ? QByteArray() : textWert(jpeg, t, e);
}

// Without a block, ersteVerzeichnis gives 0, so this function returns empty before it touches
// anfang.
QByteArray ExifVorschau(const QByteArray &jpeg)
{
    const TiffBlock t = tiffBlock(jpeg);
    const quint32 ifd0 = ersteVerzeichnis(jpeg, t);
    if (ifd0 == 0)
        return QByteArray();
    const auto *b = reinterpret_cast<const uchar *>(jpeg.constData());
    // The offset of the next directory follows the entries of the first.
    const qint64 stelle0 = qint64(t.anfang) + ifd0;
    if (stelle0 + 2 > t.ende)
        return QByteArray();
    // With 10 entries at TIFF offset 8, the next-directory link is at 8 + 2 + 120 = 130.
    const qint64 naechste = stelle0 + 2 + 12 * qint64(lesen(b + stelle0, 2, t.gross));
    if (naechste + 4 > t.ende)
        return QByteArray();
    const quint32 ifd1 = lesen(b + naechste, 4, t.gross);
    if (ifd1 == 0)
        return QByteArray();
    // 0x0201 holds the thumbnail's offset from the TIFF start, and 0x0202 holds its length.
    const int anfangEintrag = eintragSuchen(jpeg, t, ifd1, 0x0201);
    const int laengeEintrag = eintragSuchen(jpeg, t, ifd1, 0x0202);
    if (anfangEintrag < 0 || laengeEintrag < 0)
        return QByteArray();
    // LONG as the standard says; some writers use SHORT, held left-aligned in the entry.
    const auto zahl = [&](int e) -> qint64 {
        const quint32 typ = lesen(b + e + 2, 2, t.gross);
        return typ == 3 ? lesen(b + e + 8, 2, t.gross) : typ == 4 ? lesen(b + e + 8, 4, t.gross) : -1;
    };
    const qint64 versatz = zahl(anfangEintrag);
    const qint64 laenge = zahl(laengeEintrag);
    if (versatz < 0)
        return QByteArray();
    const qint64 anfang = qint64(t.anfang) + versatz;
    // The whole thumbnail must lie inside the segment, and it must begin with the JPEG
    // start-of-image checked next.
    if (laenge < 4 || anfang < t.anfang || anfang + laenge > t.ende)
        return QByteArray();
    if (b[anfang] != 0xFF || b[anfang + 1] != 0xD8)
        return QByteArray();
    return jpeg.mid(int(anfang), int(laenge));
}

namespace {

// Markers looked at before giving up; real files have a handful before the picture data.
constexpr int kMaxMarken = 64;

// The orientation in a TIFF block (the EXIF segment after its "Exif\0\0" head) of n bytes.
int tiffOrientierung(const uchar *t, qint64 n)
{
    // Unlike ExifOrientierung, every malformed case here gives 1, not -1, since callers only need
    // a usable orientation.
    if (n < 8 || (t[0] != 'I' && t[0] != 'M') || t[1] != t[0])
        return 1;
    const bool gross = t[0] == 'M';
    if (lesen(t + 2, 2, gross) != 42)
        return 1;
    // The directory offset counts from t, the byte-order mark, and is checked against the
    // segment's length n.
    const qint64 verzeichnis = lesen(t + 4, 4, gross);
    if (verzeichnis + 2 > n)
        return 1;
    const qint64 anzahl = lesen(t + verzeichnis, 2, gross);
    for (qint64 k = 0; k < anzahl; ++k) {
        const qint64 e = verzeichnis + 2 + 12 * k;
        if (e + 12 > n)
            return 1;
        if (lesen(t + e, 2, gross) != kOrientierung)
            continue;
        // SHORT, held in the entry itself.
        if (lesen(t + e + 2, 2, gross) != 3 || lesen(t + e + 4, 4, gross) != 1)
            return 1;
        const quint32 wert = lesen(t + e + 8, 2, gross);
        // Values outside 1..8 count as 1, the same rule as in TkelLage.
        return wert >= 1 && wert <= 8 ? int(wert) : 1;
    }
    return 1;
}

} // namespace

// At most kMaxMarken markers, each with up to 16 fill bytes, are read, so a file with no picture
// data cannot keep this loop running.
int ExifOrientierungLesen(QIODevice &geraet)
{
    uchar kopf[4];
    if (geraet.read(reinterpret_cast<char *>(kopf), 2) != 2 || kopf[0] != 0xFF || kopf[1] != 0xD8)
        return 1;
    for (int marken = 0; marken < kMaxMarken; ++marken) {
        if (geraet.read(reinterpret_cast<char *>(kopf), 2) != 2 || kopf[0] != 0xFF)
            return 1;
        uchar marke = kopf[1];
        // Fill bytes before a marker.
        for (int fuell = 0; marke == 0xFF && fuell < 16; ++fuell) {
            if (geraet.read(reinterpret_cast<char *>(&marke), 1) != 1)
                return 1;
        }
        if (marke == 0xDA || marke == 0xD9 || marke == 0xFF)
            return 1; // the picture data (or the end) comes before any EXIF
        if (marke == 0xD8 || marke == 0x01 || (marke >= 0xD0 && marke <= 0xD7))
            continue; // markers without a length
        if (geraet.read(reinterpret_cast<char *>(kopf + 2), 2) != 2)
            return 1;
        const int laenge = (kopf[2] << 8) | kopf[3];
        if (laenge < 2)
            return 1;
        if (marke == 0xE1 && laenge >= 2 + 6) {
            // The whole APP1 segment is read. When it is not EXIF (XMP, for example), the read has
            // already moved past it, so no skip is needed.
            const QByteArray segment = geraet.read(laenge - 2);
            if (segment.size() != laenge - 2)
                return 1; // cut short
            if (std::memcmp(segment.constData(), "Exif\0\0", 6) == 0)
                return tiffOrientierung(reinterpret_cast<const uchar *>(segment.constData()) + 6, segment.size() - 6);
            continue; // another APP1 (XMP)
        }
        // Segments of no interest are skipped, so the stream reaches the next marker without
        // decoding anything.
        if (geraet.skip(laenge - 2) != laenge - 2)
            return 1;
    }
    return 1;
}

int ExifOrientierungLesen(const QString &datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    return ExifOrientierungLesen(f);
}

// Upright edges become half-open ranges, are swapped when the photo is transposed, and are flipped
// along mirrored axes. Example: orientation 6, stored 4000x3000, upright (0,0,100,50): swap gives
// x 0..50 and y 0..100, and the mirrored rows give y 2900..3000, so the result is
// QRect(0,2900,50,100).
QRect TkelLage::gespeichert(const QRect &aufrecht, QSize groesse) const
{
    if (aufrecht.isEmpty())
        return QRect();
    // Along the stored columns and rows: the upright range that runs along each.
    int x0 = vertauscht() ? aufrecht.top() : aufrecht.left();
    int x1 = vertauscht() ? aufrecht.bottom() + 1 : aufrecht.right() + 1;
    int y0 = vertauscht() ? aufrecht.left() : aufrecht.top();
    int y1 = vertauscht() ? aufrecht.right() + 1 : aufrecht.bottom() + 1;
    if (spaltenGespiegelt()) {
        const int a = groesse.width() - x1;
        x1 = groesse.width() - x0;
        x0 = a;
    }
    if (zeilenGespiegelt()) {
        const int a = groesse.height() - y1;
        y1 = groesse.height() - y0;
        y0 = a;
    }
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// Orientations 2..4 need only mirrors. 5..8 turn a quarter (270 for 8, 90 otherwise), and then 5
// mirrors horizontally and 7 vertically.
QImage TkelLage::aufrichten(const QImage &gespeichert) const
{
    if (gerade() || gespeichert.isNull())
        return gespeichert;
    switch (m_o) {
    case 2:
        return gespeichert.mirrored(true, false);
    case 3:
        return gespeichert.mirrored(true, true);
    case 4:
        return gespeichert.mirrored(false, true);
    default:
        break;
    }
    // Turns by quarters are exact pixel moves in Qt (no resampling).
    const QImage gedreht = gespeichert.transformed(QTransform().rotate(m_o == 8 ? 270 : 90));
    if (m_o == 5)
        return gedreht.mirrored(true, false);
    if (m_o == 7)
        return gedreht.mirrored(false, true);
    return gedreht;
}
