// Photos whose pixels are stored turned, with an EXIF orientation tag that says how to stand
// them up: the tag reader, the scaled copies, the photo view and the lossless turn.

#include "imaging/ke7_exif.h"
#include "tests/common/kel_test.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImageIOHandler>
#include <QImageReader>

namespace {

QString foto(const QString &name)
{
    return kelFotoOrdner() + QLatin1Char('/') + name;
}

int orientierungAus(const QByteArray &bytes)
{
    QByteArray kopie = bytes;
    QBuffer puffer(&kopie);
    puffer.open(QIODevice::ReadOnly);
    return ExifOrientierungLesen(puffer);
}

// Qt's own reading of the tag, as an independent second opinion.
int qtOrientierung(const QString &datei)
{
    QImageReader leser(datei);
    switch (int(leser.transformation())) {
    case QImageIOHandler::TransformationMirror:
        return 2;
    case QImageIOHandler::TransformationRotate180:
        return 3;
    case QImageIOHandler::TransformationFlip:
        return 4;
    case QImageIOHandler::TransformationFlipAndRotate90:
        return 5;
    case QImageIOHandler::TransformationRotate90:
        return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return 7;
    case QImageIOHandler::TransformationRotate270:
        return 8;
    default:
        return 1;
    }
}

QByteArray be16(int w)
{
    return QByteArray(1, char((w >> 8) & 0xFF)) + char(w & 0xFF);
}

QByteArray le16(int w)
{
    return QByteArray(1, char(w & 0xFF)) + char((w >> 8) & 0xFF);
}

// A TIFF block with one directory holding the orientation entry (type, count, value).
QByteArray tiff(bool gross, int typ, int anzahl, int wert, quint32 verzeichnis = 8)
{
    const auto w16 = [gross](int w) { return gross ? be16(w) : le16(w); };
    const auto w32 = [gross, w16](quint32 w) {
        return gross ? w16(int(w >> 16)) + w16(int(w & 0xFFFF)) : w16(int(w & 0xFFFF)) + w16(int(w >> 16));
    };
    QByteArray t = gross ? QByteArray("MM") : QByteArray("II");
    t += w16(42) + w32(verzeichnis);
    t += w16(2); // two entries: make first, then orientation
    t += w16(0x010F) + w16(2) + w32(4) + QByteArray("abc", 4);
    t += w16(0x0112) + w16(typ) + w32(quint32(anzahl)) + w16(wert) + w16(0);
    t += w32(0);
    return t;
}

QByteArray segment(int marke, const QByteArray &inhalt)
{
    return QByteArray(1, char(0xFF)) + char(marke) + be16(int(inhalt.size()) + 2) + inhalt;
}

QByteArray exifSegment(const QByteArray &tiffBlock)
{
    return segment(0xE1, QByteArray("Exif\0\0", 6) + tiffBlock);
}

const QByteArray kSoi("\xFF\xD8", 2);
const QByteArray kSos = segment(0xDA, QByteArray(10, '\0')) + QByteArray(100, '\x55');

} // namespace

class AufrechtTest : public QObject
{
    Q_OBJECT

private slots:
    // ---- The tag reader --------------------------------------------------------------------

    // Every real photo beside the project: the reader agrees with Qt's, and the 16 test photos
    // carry the orientation their names say.
    void orientierungEchteFotos()
    {
        int gesehen = 0;
        QDirIterator it(kelFotoOrdner(), { "*.jpg", "*.JPG", "*.jpeg" }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString datei = it.next();
            const int wert = ExifOrientierungLesen(datei);
            QVERIFY2(wert >= 1 && wert <= 8, qPrintable(datei));
            if (!datei.contains(QLatin1String("/invalid/")) && !datei.contains(QLatin1String("corrupted")))
                QVERIFY2(wert == qtOrientierung(datei), qPrintable(datei + " " + QString::number(wert)));
            ++gesehen;
        }
        QVERIFY(gesehen > 50);
        for (int o = 1; o <= 8; ++o) {
            QCOMPARE(ExifOrientierungLesen(foto(QStringLiteral("orientation/landscape_%1.jpg").arg(o))), o);
            QCOMPARE(ExifOrientierungLesen(foto(QStringLiteral("orientation/portrait_%1.jpg").arg(o))), o);
        }
        QCOMPARE(ExifOrientierungLesen(foto("does not exist.jpg")), 1);
    }

    void orientierungGebaut_data()
    {
        QTest::addColumn<QByteArray>("datei");
        QTest::addColumn<int>("erwartet");
        const QByteArray app0 = segment(0xE0, QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
        const QByteArray xmp = segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 33));
        const QByteArray icc = segment(0xE2, QByteArray(3000, 'i'));
        QTest::newRow("Intel order") << kSoi + exifSegment(tiff(false, 3, 1, 6)) + kSos << 6;
        QTest::newRow("Motorola order") << kSoi + exifSegment(tiff(true, 3, 1, 8)) + kSos << 8;
        QTest::newRow("after JFIF, XMP and ICC")
            << kSoi + app0 + xmp + icc + exifSegment(tiff(true, 3, 1, 3)) + kSos << 3;
        QTest::newRow("fill bytes before the marker")
            << kSoi + QByteArray("\xFF\xFF", 2) + exifSegment(tiff(false, 3, 1, 5)) + kSos << 5;
        QTest::newRow("only the first EXIF counts")
            << kSoi + exifSegment(tiff(false, 3, 1, 7)) + exifSegment(tiff(false, 3, 1, 2)) + kSos << 7;
        QTest::newRow("EXIF after the picture data") << kSoi + kSos + exifSegment(tiff(false, 3, 1, 6)) << 1;
        QTest::newRow("value 0") << kSoi + exifSegment(tiff(false, 3, 1, 0)) + kSos << 1;
        QTest::newRow("value 9") << kSoi + exifSegment(tiff(false, 3, 1, 9)) + kSos << 1;
        QTest::newRow("value 65535") << kSoi + exifSegment(tiff(true, 3, 1, 0xFFFF)) + kSos << 1;
        QTest::newRow("type LONG") << kSoi + exifSegment(tiff(false, 4, 1, 6)) + kSos << 1;
        QTest::newRow("count 0") << kSoi + exifSegment(tiff(false, 3, 0, 6)) + kSos << 1;
        QTest::newRow("directory beyond the segment")
            << kSoi + exifSegment(tiff(false, 3, 1, 6, 0xFFFFFFF0u)) + kSos << 1;
        QTest::newRow("directory at the segment's last byte")
            << kSoi + exifSegment(tiff(false, 3, 1, 6, quint32(tiff(false, 3, 1, 6).size() - 1))) + kSos << 1;
        QTest::newRow("not 42") << kSoi + exifSegment(tiff(false, 3, 1, 6).replace(2, 1, "\x2B")) + kSos << 1;
        QTest::newRow("mixed byte order mark")
            << kSoi + exifSegment(tiff(false, 3, 1, 6).replace(0, 2, "IM")) + kSos << 1;
        // The directory says 2 entries; a segment that ends inside the second one hides it.
        QByteArray kurz = tiff(false, 3, 1, 6);
        kurz.chop(10);
        QTest::newRow("entry cut by the segment's end") << kSoi + exifSegment(kurz) + kSos << 1;
        const QByteArray ganz = kSoi + exifSegment(tiff(false, 3, 1, 6)) + kSos;
        QTest::newRow("file cut inside the EXIF segment") << ganz.left(30) << 1;
        QTest::newRow("file cut inside a length") << (kSoi + app0).left(5) << 1;
        QTest::newRow("length 0") << kSoi + QByteArray("\xFF\xE1\0\0", 4) + ganz.mid(2) << 1;
        QTest::newRow("no JPEG") << QByteArray("GIF89a") + exifSegment(tiff(false, 3, 1, 6)) << 1;
        QTest::newRow("empty") << QByteArray() << 1;
        QTest::newRow("garbage between markers") << kSoi + QByteArray("xyz") + exifSegment(tiff(false, 3, 1, 6)) << 1;
    }

    void orientierungGebaut()
    {
        QFETCH(QByteArray, datei);
        QFETCH(int, erwartet);
        QCOMPARE(orientierungAus(datei), erwartet);
    }

    // Only the segments before the picture data are read: the reader stops at the EXIF.
    void orientierungLiestNurDenKopf()
    {
        QByteArray datei = kSoi + exifSegment(tiff(false, 3, 1, 6)) + kSos + QByteArray(1 << 20, '\x33');
        QBuffer puffer(&datei);
        puffer.open(QIODevice::ReadOnly);
        QCOMPARE(ExifOrientierungLesen(puffer), 6);
        QVERIFY(puffer.pos() < 200);
    }
};

KEL_TEST_MAIN(AufrechtTest)
#include "aufrecht_test.moc"
