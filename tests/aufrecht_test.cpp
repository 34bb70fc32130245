// Photos whose pixels are stored turned, with an EXIF orientation tag that says how to stand
// them up: the tag reader, the scaled copies, the photo view and the lossless turn.

#include "framework/ke7_error.h"
#include "imaging/ke7_drehen.h"
#include "imaging/ke7_exif.h"
#include "imaging/ke7_fotoloader.h"
#include "imaging/ke7_grafik.h"
#include "imaging/ke7_jpeg.h"
#include "tests/common/fakeuiservices.h"
#include "tests/common/kel_test.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImageIOHandler>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>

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

// The stored picture stood upright, written from the tag's definitions: where the 0th row and
// the 0th column of the stored picture go (2 top-right, 3 bottom-right, 4 bottom-left,
// 5 left-top, 6 right-top, 7 right-bottom, 8 left-bottom).
QImage aufrechtReferenz(const QImage &gespeichert, int o)
{
    const QImage s = gespeichert.convertToFormat(QImage::Format_RGB32);
    const int W = s.width(), H = s.height();
    const bool quer = o >= 5;
    QImage u(quer ? H : W, quer ? W : H, QImage::Format_RGB32);
    for (int y = 0; y < u.height(); ++y) {
        for (int x = 0; x < u.width(); ++x) {
            int sx = x, sy = y;
            switch (o) {
            case 2:
                sx = W - 1 - x;
                break;
            case 3:
                sx = W - 1 - x;
                sy = H - 1 - y;
                break;
            case 4:
                sy = H - 1 - y;
                break;
            case 5:
                sx = y;
                sy = x;
                break;
            case 6:
                sx = y;
                sy = H - 1 - x;
                break;
            case 7:
                sx = W - 1 - y;
                sy = H - 1 - x;
                break;
            case 8:
                sx = W - 1 - y;
                sy = x;
                break;
            default:
                break;
            }
            u.setPixel(x, y, s.pixel(sx, sy));
        }
    }
    return u;
}

// Nearest-neighbour sampling with the centre rule of the scaled copies.
QImage abtasten(const QImage &bild, QSize ziel)
{
    QImage aus(ziel, QImage::Format_RGB32);
    for (int y = 0; y < ziel.height(); ++y) {
        const int qy = int(((2 * qint64(y) + 1) * bild.height()) / (2 * qint64(ziel.height())));
        for (int x = 0; x < ziel.width(); ++x) {
            const int qx = int(((2 * qint64(x) + 1) * bild.width()) / (2 * qint64(ziel.width())));
            aus.setPixel(x, y, bild.pixel(qx, qy));
        }
    }
    return aus;
}

// Mean absolute difference per channel; a large value for pictures of different size.
double mittlereAbweichung(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1e9;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double summe = 0;
    for (int j = 0; j < x.height(); ++j) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(j));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(j));
        for (int i = 0; i < x.width(); ++i)
            summe += std::abs(qRed(p[i]) - qRed(q[i])) + std::abs(qGreen(p[i]) - qGreen(q[i]))
                + std::abs(qBlue(p[i]) - qBlue(q[i]));
    }
    return summe / (3.0 * x.width() * x.height());
}

// The 16 test photos: landscape and portrait, orientations 1..8.
void orientierungsFotos()
{
    QTest::addColumn<QString>("datei");
    QTest::addColumn<int>("orientierung");
    QTest::addColumn<QString>("gerade"); // the same scene stored upright
    for (const char *art : { "landscape", "portrait" }) {
        for (int o = 1; o <= 8; ++o) {
            const QString name = QStringLiteral("%1_%2").arg(QLatin1String(art)).arg(o);
            QTest::newRow(qPrintable(name)) << foto(QStringLiteral("orientation/") + name + QStringLiteral(".jpg")) << o
                                            << foto(QStringLiteral("orientation/%1_1.jpg").arg(QLatin1String(art)));
        }
    }
}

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

    // ---- The photo view --------------------------------------------------------------------

    void ansichtAufrecht_data() { orientierungsFotos(); }

    // The view's picture stands upright at natural size (whole, and the centre of a small
    // panel), fitted on the upright size, and when laid out again from memory.
    void ansichtAufrecht()
    {
        QFETCH(QString, datei);
        QFETCH(int, orientierung);
        const QImage referenz = aufrechtReferenz(TkelJpegLeser::laden(datei), orientierung);
        QCOMPARE(FotoGroesse(datei), referenz.size());

        TkelFotoZiel natuerlich;
        natuerlich.flaeche = QSize(2000, 2000);
        TkelFotoBild b = TkelFotoLader::laden(datei, natuerlich);
        QVERIFY2(b.ok(), qPrintable(b.fehler));
        QCOMPARE(b.original, referenz.size());
        QCOMPARE(b.anzeige.copy(b.anzeigeTeil).convertToFormat(QImage::Format_RGB32), referenz);

        // A panel smaller than the photo shows the upright photo's centre.
        TkelFotoZiel mitte;
        mitte.flaeche = QSize(200, 150);
        for (TkelFotoBild m : { TkelFotoLader::laden(datei, mitte), b }) {
            QVERIFY(m.ziel == mitte || TkelFotoLader::umlegen(m, mitte));
            const QRect teil(m.anzeigeOrt - m.rechteck.topLeft(), m.anzeigeTeil.size());
            QCOMPARE(m.anzeigeTeil.size(), QSize(200, 150));
            QCOMPARE(m.anzeige.copy(m.anzeigeTeil).convertToFormat(QImage::Format_RGB32), referenz.copy(teil));
        }

        // Fitted: the fit rule works on the upright size.
        TkelFotoZiel eingepasst;
        eingepasst.flaeche = QSize(330, 330);
        eingepasst.stretch = true;
        for (TkelFotoBild f : { TkelFotoLader::laden(datei, eingepasst), b }) {
            QVERIFY(f.ziel == eingepasst || TkelFotoLader::umlegen(f, eingepasst));
            QVERIFY(f.eingepasst);
            QCOMPARE(f.rechteck, BildEinpassen(referenz.size(), eingepasst.flaeche, 5));
            QCOMPARE(f.anzeige.size(), f.rechteck.size());
            const QImage soll = referenz.scaled(f.rechteck.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            QVERIFY2(mittlereAbweichung(f.anzeige, soll) < 3,
                qPrintable(QString::number(mittlereAbweichung(f.anzeige, soll))));
        }
    }

    // ---- Turning ---------------------------------------------------------------------------

    void drehenWieGezeigt_data()
    {
        QTest::addColumn<int>("orientierung");
        QTest::addColumn<int>("grad");
        for (int o = 1; o <= 8; ++o) {
            QTest::addRow("%d right", o) << o << 90;
            QTest::addRow("%d left", o) << o << 270;
        }
    }

    // Ctrl+R / Ctrl+L turn the picture the user sees: afterwards the photo shows the upright
    // picture turned (less the edge blocks jpegtran trims), its tag is 1, its modification
    // time is kept and the program's file state still sees a change.
    void drehenWieGezeigt()
    {
        QFETCH(int, orientierung);
        QFETCH(int, grad);
        const QString jpegtran = QStandardPaths::findExecutable(QStringLiteral("jpegtran"));
        QVERIFY2(!jpegtran.isEmpty(), "jpegtran (libjpeg-turbo-progs) is needed");
        QTemporaryDir ordner;
        const QString bild = ordner.filePath("Foto mit Blank.jpg");
        QVERIFY(QFile::copy(foto(QStringLiteral("orientation/landscape_%1.jpg").arg(orientierung)), bild));
        QFile(bild).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        QFile f(bild);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(QDate(2011, 3, 5), QTime(12, 34, 57, 250)), QFileDevice::FileModificationTime));
        f.close();
        const QDateTime zeit = QFileInfo(bild).lastModified();
        const TkelDateiStand vorher = TkelDateiStand::lesen(bild);
        const QFileDevice::Permissions modus = QFile(bild).permissions();

        const QImage gezeigt = aufrechtReferenz(TkelJpegLeser::laden(bild), orientierung);
        const QImage soll = gezeigt.transformed(QTransform().rotate(grad));
        FakeUiServices ui;
        QVERIFY(BildDrehen(ui, jpegtran, bild, grad));
        QVERIFY2(ui.boxes.isEmpty(), qPrintable(ui.letzterText()));

        QCOMPARE(ExifOrientierungLesen(bild), 1);
        const QImage ist = TkelJpegLeser::laden(bild).convertToFormat(QImage::Format_RGB32);
        QVERIFY(ist.width() <= soll.width() && ist.width() > soll.width() - 32);
        QVERIFY(ist.height() <= soll.height() && ist.height() > soll.height() - 32);
        // The trimmed blocks lie at one edge: the result matches one corner of the reference.
        double beste = 1e9;
        for (const QPoint ecke :
            { QPoint(0, 0), QPoint(soll.width() - ist.width(), 0), QPoint(0, soll.height() - ist.height()),
                QPoint(soll.width() - ist.width(), soll.height() - ist.height()) })
            beste = std::min(beste, mittlereAbweichung(ist, soll.copy(QRect(ecke, ist.size()))));
        QVERIFY2(beste < 1.0, qPrintable(QString::number(beste)));

        QCOMPARE(QFileInfo(bild).lastModified(), zeit);
        QVERIFY(TkelDateiStand::lesen(bild) != vorher);
        QCOMPARE(QFile(bild).permissions(), modus);
        QCOMPARE(QDir(ordner.path()).entryList(QDir::Files | QDir::Hidden), QStringList({ "Foto mit Blank.jpg" }));
    }

    void drehenTransformation()
    {
        // Stored as the camera lay (6), turned right: the stored pixels go half-way round.
        QCOMPARE(DrehenTransformation(6, 90), QStringList({ "-rotate", "180" }));
        QCOMPARE(DrehenTransformation(6, 270), QStringList());
        QCOMPARE(DrehenTransformation(1, 90), QStringList({ "-rotate", "90" }));
        QCOMPARE(DrehenTransformation(2, 90), QStringList({ "-transverse" }));
        QCOMPARE(DrehenTransformation(0, 270), QStringList({ "-rotate", "270" }));
        QCOMPARE(DrehenParameter(90, "/a b/x.jpg", "/a b/.~x", 4),
            QStringList({ "-copy", "all", "-trim", "-transpose", "-outfile", "/a b/.~x", "/a b/x.jpg" }));
    }

    // ---- Scaled copies ---------------------------------------------------------------------

    void verkleinernAufrecht_data() { orientierungsFotos(); }

    // Each copy has the bytes of the decoded, upright, sampled photo written by the program's
    // encoder, and shows the scene of the photo stored upright.
    void verkleinernAufrecht()
    {
        QFETCH(QString, datei);
        QFETCH(int, orientierung);
        QFETCH(QString, gerade);
        QTemporaryDir ordner;
        const QString ziel = ordner.filePath("klein.jpg");
        const QString soll = ordner.filePath("soll.jpg");
        for (const QSize box : { QSize(160, 160), QSize(1920, 1280), QSize(97, 31) }) {
            JpegVerkleinern(datei, ziel, box.width(), box.height());
            const QImage aufrecht = aufrechtReferenz(TkelJpegLeser::laden(datei), orientierung);
            const QSize groesse = JpegZielgroesse(aufrecht.size(), box.width(), box.height());
            const QImage referenz = abtasten(aufrecht, groesse);
            TkelJpegSchreiber::bildSchreiben(soll, referenz);
            QVERIFY2(kelDateiLesen(ziel) == kelDateiLesen(soll),
                qPrintable(QStringLiteral("box %1 x %2").arg(box.width()).arg(box.height())));
            const QImage kopie = TkelJpegLeser::laden(ziel);
            QCOMPARE(kopie.size(), groesse);
            QCOMPARE(ExifOrientierungLesen(ziel), 1);
            // Sampled pictures of two encodings differ in every fine detail; their coarse
            // structure is what tells a turned scene from an upright one.
            const auto grob = [](const QImage &b) {
                return b.convertToFormat(QImage::Format_RGB32)
                    .scaled(12, 12, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            };
            // The photos of the set show the same scene with a different digit each: the scene
            // stored upright must be nearer than any mirrored or half-turned one.
            const QImage szene = grob(abtasten(aufrechtReferenz(TkelJpegLeser::laden(gerade), 1), groesse));
            const double nah = mittlereAbweichung(grob(kopie), szene);
            for (const auto &[h, v] : { std::pair(true, false), std::pair(false, true), std::pair(true, true) }) {
                const double fern = mittlereAbweichung(grob(kopie), szene.mirrored(h, v));
                QVERIFY2(nah + 3 < fern, qPrintable(QStringLiteral("%1 %2").arg(nah).arg(fern)));
            }
        }
    }

    // A page picture and its thumbnail from one decode, both upright; the box is fitted on the
    // upright size (a portrait photo stored lying is limited by the box's height).
    void verkleinernMehrfachAufrecht()
    {
        QTemporaryDir ordner;
        const QString gross = ordner.filePath("gross.jpg"), klein = ordner.filePath("klein.jpg");
        const QString einzeln = ordner.filePath("einzeln.jpg");
        JpegVerkleinernMehrfach(foto("orientation/portrait_6.jpg"), { { gross, 192, 128 }, { klein, 80, 80 } });
        QCOMPARE(TkelJpegLeser::laden(gross).size(), QSize(96, 128));
        QCOMPARE(TkelJpegLeser::laden(klein).size(), QSize(60, 80));
        JpegVerkleinern(foto("orientation/portrait_6.jpg"), einzeln, 80, 80);
        QCOMPARE(kelDateiLesen(klein), kelDateiLesen(einzeln));
        QCOMPARE(JpegZielgroesse(TkelLage(6).aufrecht(QSize(6000, 4000)), 1920, 1280), QSize(853, 1280));
    }
};

KEL_TEST_MAIN(AufrechtTest)
#include "aufrecht_test.moc"
