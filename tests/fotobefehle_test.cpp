#include "framework/ke7_error.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_parameterwerte.h"
#include "framework/ke7_sys.h"
#include "framework/pex_ini.h"
#include "framework/pex_inishared.h"
#include "imaging/ke7_drehen.h"
#include "imaging/ke7_exif.h"
#include "imaging/ke7_foto.h"
#include "imaging/ke7_grafik.h"
#include "imaging/ke7_jpeg.h"
#include "mainwindow/alb_browse.h"
#include "mainwindow/alb_fotobefehle.h"
#include "mainwindow/alb_main.h"
#include "tests/common/fakeuiservices.h"
#include "tests/common/kel_test.h"
#include "transfer/alb_tageskopie.h"
#include "widgets/ke7_keylistbox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

const QString kProjekt = QStringLiteral("fotobefehle");

QString foto(const QString &name)
{
    return kelFotoOrdner() + QLatin1Char('/') + name;
}

void kopieren(const QString &quelle, const QString &ziel)
{
    QFile::remove(ziel);
    QVERIFY2(QFile::copy(quelle, ziel), qPrintable(ziel));
    QFile(ziel).setPermissions(
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

void skript(const QString &pfad, const QByteArray &rumpf)
{
    kelDateiSchreiben(pfad, "#!/bin/sh\n" + rumpf + "\n");
    QFile(pfad).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Everything in the folder, hidden files included: nothing half-written may stay behind.
QStringList inhalt(const QString &ordner)
{
    return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QSize groesse(const QString &pfad)
{
    TkelJpegLeser leser(pfad);
    return QSize(leser.breite(), leser.hoehe());
}

QImage pixel(const QString &pfad)
{
    return TkelJpegLeser::laden(pfad);
}

// Ten photos of different makes, one of them larger than the 1920 x 1280 box.
const QStringList kZehn = { "Canon_40D.jpg", "Reconyx_HC500_Hyperfire.jpg", "Nikon_D70.jpg", "Pentax_K10D.jpg",
    "Kodak_CX7530.jpg", "Olympus_C8080WZ.jpg", "Sony_HDR-HC3.jpg", "Panasonic_DMC-FZ30.jpg",
    "Samsung_Digimax_i50_MP3.jpg", "Konica_Minolta_DiMAGE_Z3.jpg" };

// A full disk for this process and the programs it starts: writes beyond `bytes` fail.
class VolleFestplatte
{
public:
    explicit VolleFestplatte(rlim_t bytes)
        : m_signal(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_alt);
        rlimit eng = m_alt;
        eng.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &eng);
    }
    ~VolleFestplatte()
    {
        setrlimit(RLIMIT_FSIZE, &m_alt);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    void (*m_signal)(int);
    rlimit m_alt {};
};

} // namespace

class FotobefehleTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_jpegtran;

    QString ordner(const QString &name) const
    {
        const QString o = m_dir.path() + QLatin1Char('/') + name + QLatin1Char('/');
        QDir(o).removeRecursively();
        QDir().mkpath(o);
        return o;
    }

    QStringList tagMitFotos(const QString &tag, const QStringList &namen = kZehn) const
    {
        QStringList fotos;
        for (const QString &n : namen) {
            kopieren(foto(n), tag + n);
            fotos << tag + n;
        }
        return fotos;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_jpegtran = QStandardPaths::findExecutable(QStringLiteral("jpegtran"));
        QVERIFY2(!m_jpegtran.isEmpty(), "jpegtran (libjpeg-turbo-progs) is needed");
    }

    // ---- Rotation ------------------------------------------------------------------------

    void drehenMitJpegtran_data()
    {
        QTest::addColumn<int>("grad");
        QTest::addColumn<QStringList>("transformation"); // of the stored pixels
        QTest::newRow("right") << 90 << QStringList({ "-rotate", "180" });
        QTest::newRow("left") << 270 << QStringList();
    }

    // The real tool: the pixels are the lossless turn of what the user sees (the photo stood
    // upright by its orientation 6, then turned), the EXIF block stays (date taken, camera),
    // the orientation becomes 1 and the photo keeps its mode.
    void drehenMitJpegtran()
    {
        QFETCH(int, grad);
        QFETCH(QStringList, transformation);
        const QString o = ordner(QStringLiteral("drehen mit blanks"));
        const QString bild = o + QStringLiteral("Iguana mit Blank.jpg");
        QByteArray original = kelDateiLesen(foto(QStringLiteral("Canon_40D.jpg")));
        // A camera that stood on its side: the viewer would turn this photo once more.
        QVERIFY(ExifOrientierungSetzen(original, 6));
        kelDateiSchreiben(bild, original);
        QFile(bild).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        const QFileDevice::Permissions modus = QFile(bild).permissions();
        const QString referenz = o + QStringLiteral(".referenz.jpg");
        QCOMPARE(QProcess::execute(m_jpegtran,
                     QStringList { "-trim" } + transformation
                         + QStringList { "-outfile", referenz, foto(QStringLiteral("Canon_40D.jpg")) }),
            0);

        FakeUiServices ui;
        QVERIFY(BildDrehen(ui, m_jpegtran, bild, grad));
        QVERIFY2(ui.boxes.isEmpty(), qPrintable(ui.letzterText()));

        const QByteArray gedreht = kelDateiLesen(bild);
        QCOMPARE(pixel(bild), pixel(referenz));
        QCOMPARE(ExifOrientierung(gedreht), 1);
        QVERIFY(!ExifText(original, 0x9003).isEmpty());
        QCOMPARE(ExifText(gedreht, 0x9003), ExifText(original, 0x9003));
        QCOMPARE(ExifText(gedreht, 0x0110), ExifText(original, 0x0110));
        QCOMPARE(QFile(bild).permissions(), modus);
        QCOMPARE(inhalt(o), QStringList({ ".referenz.jpg", "Iguana mit Blank.jpg" }));
    }

    // Photos whose size is not a whole number of MCUs (4:2:0 with 360 rows, 4:2:2, 4:4:4 with
    // 68 rows): the turned photo shows the original turned, not shifted with a strip of
    // untransformed blocks at one edge.
    void drehenRandbloecke_data()
    {
        QTest::addColumn<QString>("bildName");
        QTest::addColumn<int>("grad");
        for (const char *name :
            { "Canon_PowerShot_S40.jpg", "Nikon_COOLPIX_P1.jpg", "Canon_40D.jpg", "Fujifilm_FinePix_E500.jpg" }) {
            QTest::addRow("%s right", name) << QString::fromLatin1(name) << 90;
            QTest::addRow("%s left", name) << QString::fromLatin1(name) << 270;
        }
    }

    void drehenRandbloecke()
    {
        QFETCH(QString, bildName);
        QFETCH(int, grad);
        const QString o = ordner(QStringLiteral("randbloecke"));
        const QString bild = o + bildName;
        kopieren(foto(bildName), bild);
        const QImage vorher = pixel(bild).convertToFormat(QImage::Format_RGB32);
        FakeUiServices ui;
        QVERIFY(BildDrehen(ui, m_jpegtran, bild, grad));
        QVERIFY2(ui.boxes.isEmpty(), qPrintable(ui.letzterText()));
        const QImage nachher = pixel(bild).convertToFormat(QImage::Format_RGB32);
        // At most the partial MCU is gone, at the edge the turn cannot carry.
        QVERIFY(nachher.width() <= vorher.height() && nachher.width() > vorher.height() - 32);
        QVERIFY(nachher.height() <= vorher.width() && nachher.height() > vorher.width() - 32);
        const QImage erwartet = vorher.copy(0, 0, nachher.height(), nachher.width())
                                    .transformed(QTransform().rotate(grad))
                                    .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(erwartet.size(), nachher.size());
        qint64 summe = 0;
        for (int y = 0; y < nachher.height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(erwartet.constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(nachher.constScanLine(y));
            for (int x = 0; x < nachher.width(); ++x)
                summe += std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x]))
                    + std::abs(qBlue(a[x]) - qBlue(b[x]));
        }
        // Decoding the turned coefficients rounds a little differently; a shifted picture is
        // off by tens of levels.
        const double mittel = double(summe) / (3.0 * nachher.width() * nachher.height());
        QVERIFY2(mittel < 3.0, qPrintable(QString::number(mittel)));
    }

    void drehenScheitert_data()
    {
        QTest::addColumn<QString>("werkzeug"); // shell body of a fake jpegtran; empty: the real one
        QTest::addColumn<QString>("bildName"); // photo of the shared folder
        QTest::addColumn<QString>("art"); // "" normal, "nurLesen" photo, "ordnerNurLesen", "kaputt"
        QTest::addColumn<QString>("meldung"); // part of the message

        // The tool's arguments: -copy all -trim -rotate N -outfile OUT IN.
        QTest::newRow("tool fails with 1") << "exit 1"
                                           << "Canon_40D.jpg"
                                           << ""
                                           << "ist folgender Fehler aufgetreten :\rUnbekannter Fehler (1)";
        QTest::newRow("tool ends with 40") << "exit 40"
                                           << "Canon_40D.jpg"
                                           << ""
                                           << "Unbekannter Fehler (40)";
        QTest::newRow("tool missing") << "<fehlt>"
                                      << "Canon_40D.jpg"
                                      << ""
                                      << "Das angegebene Verzeichnis/Datei existiert nicht.";
        QTest::newRow("output cut short") << "head -c 3000 \"$8\" > \"$7\"; exit 0"
                                          << "Canon_40D.jpg"
                                          << ""
                                          << "kein vollständiges Ergebnis";
        QTest::newRow("output not turned") << "cat \"$8\" > \"$7\"; exit 0"
                                           << "Canon_40D.jpg"
                                           << ""
                                           << "nicht die gedrehte Größe";
        QTest::newRow("corrupt JPEG, real tool") << ""
                                                 << "corrupted.jpg"
                                                 << ""
                                                 << "ist beschädigt oder unvollständig";
        QTest::newRow("not a JPEG") << ""
                                    << "README"
                                    << ""
                                    << "Das Bild wurde nicht gedreht.";
        QTest::newRow("read-only photo") << ""
                                         << "Canon_40D.jpg"
                                         << "nurLesen"
                                         << "ist schreibgeschützt.\rDas Bild wurde nicht gedreht.";
        QTest::newRow("disk full") << ""
                                   << "Canon_40D.jpg"
                                   << "voll"
                                   << "Unbekannter Fehler (1)";
        QTest::newRow("read-only folder") << ""
                                          << "Canon_40D.jpg"
                                          << "ordnerNurLesen"
                                          << "ist schreibgeschützt; das gedrehte Bild kann dort nicht angelegt werden.";
    }

    // Every failure leaves the photo byte for byte as it was, and no file behind.
    void drehenScheitert()
    {
        QFETCH(QString, werkzeug);
        QFETCH(QString, bildName);
        QFETCH(QString, art);
        QFETCH(QString, meldung);

        const QString werkzeuge = ordner(QStringLiteral("werkzeuge"));
        QString tool = m_jpegtran;
        if (werkzeug == QLatin1String("<fehlt>")) {
            tool = werkzeuge + QStringLiteral("jpegtran");
        } else if (!werkzeug.isEmpty()) {
            tool = werkzeuge + QStringLiteral("jpegtran");
            skript(tool, werkzeug.toUtf8());
        }
        const QString o = ordner(QStringLiteral("scheitert"));
        const QString bild = o + QStringLiteral("bild.jpg");
        kopieren(foto(bildName), bild);
        const QByteArray vorher = kelDateiLesen(bild);
        if (art == QLatin1String("nurLesen"))
            QFile(bild).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        if (art == QLatin1String("ordnerNurLesen"))
            QFile(o).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const auto zurueck = qScopeGuard(
            [o] { QFile(o).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); });

        FakeUiServices ui;
        std::unique_ptr<VolleFestplatte> voll;
        if (art == QLatin1String("voll"))
            voll = std::make_unique<VolleFestplatte>(2000);
        QVERIFY(!BildDrehen(ui, tool, bild, 90));
        voll.reset();
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY2(ui.letzterText().contains(meldung), qPrintable(ui.letzterText()));
        QCOMPARE(kelDateiLesen(bild), vorher);
        QCOMPARE(inhalt(o), QStringList({ "bild.jpg" }));
    }

    void drehenParameter()
    {
        QCOMPARE(DrehenParameter(90, "/a b/x.jpg", "/a b/.~x.jpg.1"),
            QStringList({ "-copy", "all", "-trim", "-rotate", "90", "-outfile", "/a b/.~x.jpg.1", "/a b/x.jpg" }));
        QCOMPARE(DrehenParameter(270, "x", "y").at(4), QStringLiteral("270"));
    }

    void exifOrientierung_data()
    {
        QTest::addColumn<QString>("bildName");
        QTest::addColumn<int>("orientierung");
        QTest::newRow("Intel byte order") << "Canon_40D.jpg" << 1;
        QTest::newRow("Motorola byte order") << "Nikon_D70.jpg" << 1;
        QTest::newRow("EXIF without orientation") << "Canon_DIGITAL_IXUS_400.jpg" << -1;
    }

    void exifOrientierung()
    {
        QFETCH(QString, bildName);
        QFETCH(int, orientierung);
        QByteArray j = kelDateiLesen(foto(bildName));
        QCOMPARE(ExifOrientierung(j), orientierung);
        const QByteArray vorher = j;
        QCOMPARE(ExifOrientierungSetzen(j, 8), orientierung > 0);
        QCOMPARE(ExifOrientierung(j), orientierung > 0 ? 8 : -1);
        if (orientierung < 0)
            QCOMPARE(j, vorher);
        // Garbage is no EXIF.
        QCOMPARE(ExifOrientierung(QByteArray("\xFF\xD8\xFF\xE1\x00\x10"
                                             "Exif\0\0MM",
                     16)),
            -1);
        QCOMPARE(ExifOrientierung(QByteArray()), -1);
    }

    // ---- Save commands -------------------------------------------------------------------

    void speichern_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<QSize>("erwartet");
        QTest::newRow("as it is") << int(Speicherart::Kopie) << QSize(2048, 1536);
        QTest::newRow("1280") << int(Speicherart::Verkleinert1280) << QSize(1280, 960);
        QTest::newRow("1920") << int(Speicherart::Verkleinert1920) << QSize(1707, 1280);
    }

    void speichern()
    {
        QFETCH(int, art);
        QFETCH(QSize, erwartet);
        const auto a = Speicherart(art);
        const QString tag = ordner(QStringLiteral("speichern/tag"));
        const QString ziel = ordner(QStringLiteral("speichern/ziel"));
        const QString quelle = tag + QStringLiteral("Foto.JPG");
        kopieren(foto(QStringLiteral("Reconyx_HC500_Hyperfire.jpg")), quelle);
        DateidatumSetzen(quelle, QDateTime(QDate(2012, 3, 15), QTime(10, 11, 13)));

        FakeUiServices ui;
        QString speicherordner = tag;
        // Cancelled: nothing written, the folder stays.
        QVERIFY(!BildSpeichern(ui, a, quelle, speicherordner));
        QCOMPARE(ui.dialogTitel, QStringList({ SpeichernTitel(a) }));
        QCOMPARE(speicherordner, tag);

        ui.dateiAntworten.enqueue(ziel + QStringLiteral("kopie.jpg"));
        QVERIFY(BildSpeichern(ui, a, quelle, speicherordner));
        QCOMPARE(speicherordner, ziel);
        QCOMPARE(groesse(ziel + QStringLiteral("kopie.jpg")), erwartet);
        QCOMPARE(Dateidatum(ziel + QStringLiteral("kopie.jpg")), QDateTime(QDate(2012, 3, 15), QTime(10, 11, 12)));
        if (a == Speicherart::Kopie)
            QCOMPARE(kelDateiLesen(ziel + QStringLiteral("kopie.jpg")), kelDateiLesen(quelle));
        QVERIFY(ui.boxes.isEmpty());

        // An existing target: "Nein" keeps it.
        kelDateiSchreiben(ziel + QStringLiteral("alt.jpg"), "alt");
        ui.dateiAntworten.enqueue(ziel + QStringLiteral("alt.jpg"));
        QVERIFY(!BildSpeichern(ui, a, quelle, speicherordner));
        QCOMPARE(ui.letzterText(),
            QStringLiteral("Die Datei %1 existiert bereits.\rSoll sie überschrieben werden ?").arg(ziel + "alt.jpg"));
        QCOMPARE(kelDateiLesen(ziel + QStringLiteral("alt.jpg")), QByteArray("alt"));
        // "Ja" replaces it.
        ui.dateiAntworten.enqueue(ziel + QStringLiteral("alt.jpg"));
        ui.antworten.enqueue(true);
        QVERIFY(BildSpeichern(ui, a, quelle, speicherordner));
        QCOMPARE(groesse(ziel + QStringLiteral("alt.jpg")), erwartet);

        // A read-only target stays, with a clear message, also for root.
        kelDateiSchreiben(ziel + QStringLiteral("fest.jpg"), "fest");
        QFile(ziel + QStringLiteral("fest.jpg")).setPermissions(QFileDevice::ReadOwner);
        ui.dateiAntworten.enqueue(ziel + QStringLiteral("fest.jpg"));
        ui.antworten.enqueue(true);
        try {
            BildSpeichern(ui, a, quelle, speicherordner);
            QFAIL("a read-only target was replaced");
        } catch (const TkelFehler &f) {
            QVERIFY2(f.text().contains(QStringLiteral("schreibgeschützt")), qPrintable(f.text()));
        }
        QCOMPARE(kelDateiLesen(ziel + QStringLiteral("fest.jpg")), QByteArray("fest"));

        // A target folder that is gone: a message, nothing written.
        ui.dateiAntworten.enqueue(ziel + QStringLiteral("weg/x.jpg"));
        QVERIFY_THROWS_EXCEPTION(TkelFehler, BildSpeichern(ui, a, quelle, speicherordner));
        QVERIFY(!QFileInfo::exists(ziel + QStringLiteral("weg")));
        QCOMPARE(inhalt(ziel), QStringList({ "alt.jpg", "fest.jpg", "kopie.jpg" }));
    }

    // A full disk: the old target stays as it was, nothing half-written is left.
    void speichernAufVolleFestplatte_data()
    {
        QTest::addColumn<int>("art");
        QTest::newRow("as it is") << int(Speicherart::Kopie);
        QTest::newRow("1280") << int(Speicherart::Verkleinert1280);
        QTest::newRow("1920") << int(Speicherart::Verkleinert1920);
    }

    void speichernAufVolleFestplatte()
    {
        QFETCH(int, art);
        const QString tag = ordner(QStringLiteral("voll/tag"));
        const QString ziel = ordner(QStringLiteral("voll/ziel"));
        const QString quelle = tag + QStringLiteral("Foto.jpg");
        kopieren(foto(QStringLiteral("Reconyx_HC500_Hyperfire.jpg")), quelle);
        kelDateiSchreiben(ziel + QStringLiteral("Foto.jpg"), "alt");
        FakeUiServices ui;
        QString speicherordner = ziel;
        ui.dateiAntworten.enqueue(ziel + QStringLiteral("Foto.jpg"));
        ui.antworten.enqueue(true);
        QString text;
        {
            VolleFestplatte voll(16 * 1024);
            try {
                BildSpeichern(ui, Speicherart(art), quelle, speicherordner);
            } catch (const TkelFehler &f) {
                text = f.text();
            }
        }
        QVERIFY2(text.contains(QStringLiteral("kann nicht geschrieben werden")), qPrintable(text));
        QCOMPARE(kelDateiLesen(ziel + QStringLiteral("Foto.jpg")), QByteArray("alt"));
        QCOMPARE(inhalt(ziel), QStringList({ "Foto.jpg" }));
    }

    // Saving onto the photo itself: the copy writes nothing; a scaled copy would replace the
    // original and is refused.
    void speichernAufSichSelbst_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("meldungen");
        QTest::newRow("as it is") << int(Speicherart::Kopie) << 1;
        QTest::newRow("1280") << int(Speicherart::Verkleinert1280) << 2;
        QTest::newRow("1920") << int(Speicherart::Verkleinert1920) << 2;
    }

    void speichernAufSichSelbst()
    {
        QFETCH(int, art);
        QFETCH(int, meldungen);
        const QString tag = ordner(QStringLiteral("selbst"));
        const QString quelle = tag + QStringLiteral("Foto.jpg");
        kopieren(foto(QStringLiteral("Reconyx_HC500_Hyperfire.jpg")), quelle);
        const QByteArray vorher = kelDateiLesen(quelle);
        FakeUiServices ui;
        QString speicherordner = tag;
        ui.dateiAntworten.enqueue(quelle);
        ui.antworten.enqueue(true); // "overwrite?"
        QVERIFY(!BildSpeichern(ui, Speicherart(art), quelle, speicherordner));
        QCOMPARE(ui.boxes.size(), meldungen);
        if (meldungen > 1)
            QVERIFY(ui.letzterText().contains(QStringLiteral("kann nicht durch seine verkleinerte Kopie ersetzt")));
        QCOMPARE(kelDateiLesen(quelle), vorher);
        QCOMPARE(inhalt(tag), QStringList({ "Foto.jpg" }));
    }

    // ---- Day copy ------------------------------------------------------------------------

    // Both at a time and one at a time give the bytes of JpegVerkleinern, and a copy exists
    // under its name only when complete.
    void tagKopieren_data()
    {
        QTest::addColumn<int>("parallel");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("two at a time") << 2;
        QTest::newRow("four at a time") << 4;
    }

    void tagKopieren()
    {
        QFETCH(int, parallel);
        const QString tag = ordner(QStringLiteral("tk/20120315_Urlaub"));
        const QStringList fotos = tagMitFotos(tag);
        const QString einzeln = ordner(QStringLiteral("tk/einzeln"));
        for (const QString &f : fotos)
            JpegVerkleinern(f, einzeln + QFileInfo(f).fileName(), 1920, 1280);
        const QString ziel = ordner(QStringLiteral("tk/ziel"));
        // An existing copy is replaced without asking.
        kelDateiSchreiben(ziel + kZehn.at(3), "alt");

        FakeUiServices ui;
        TkelFortschrittStumm meter;
        QCOMPARE(TagKopieren(ui, meter, fotos, ziel, parallel), 10);
        QCOMPARE(meter.schritte, 10);
        QCOMPARE(meter.beendet, 1);
        QCOMPARE(meter.mitAbbruch, true);
        QCOMPARE(meter.startTitel, QStringList({ TkelFortschritt::BitteWarten() }));
        QVERIFY(!meter.Aktiv());
        QStringList namen = kZehn;
        namen.sort();
        QCOMPARE(inhalt(ziel), namen);
        for (const QString &n : kZehn)
            QVERIFY2(kelDateiLesen(ziel + n) == kelDateiLesen(einzeln + n), qPrintable(n));
        QCOMPARE(groesse(ziel + QStringLiteral("Reconyx_HC500_Hyperfire.jpg")), QSize(1707, 1280));
        QVERIFY(ui.boxes.isEmpty());
    }

    // The user confirms "Abbruch" after the third step: exactly three copies, none in work.
    void tagKopierenAbbruch()
    {
        const QString tag = ordner(QStringLiteral("ab/20120315"));
        const QStringList fotos = tagMitFotos(tag);
        const QString ziel = ordner(QStringLiteral("ab/ziel"));
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        meter.abbrechenNach = 3;
        QCOMPARE(TagKopieren(ui, meter, fotos, ziel), 3);
        QCOMPARE(inhalt(ziel), QStringList({ "Canon_40D.jpg", "Nikon_D70.jpg", "Reconyx_HC500_Hyperfire.jpg" }));
        QCOMPARE(meter.beendet, 1);
    }

    // Names that agree far beyond any shortened work-file name: two workers at a time still
    // give every photo its own copy.
    void tagKopierenLangeGleicheNamen()
    {
        const QString tag = ordner(QStringLiteral("lang/20120315"));
        const QString vorne = QString(104, QLatin1Char('x'));
        const QStringList quellen = kZehn.mid(0, 4);
        QStringList fotos;
        for (int i = 0; i < quellen.size(); ++i) {
            const QString pfad = tag + vorne + QLatin1Char('_') + QString::number(i) + QStringLiteral(".jpg");
            kopieren(foto(quellen.at(i)), pfad);
            fotos << pfad;
        }
        const QString einzeln = ordner(QStringLiteral("lang/einzeln"));
        const QString ziel = ordner(QStringLiteral("lang/ziel"));
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        QCOMPARE(TagKopieren(ui, meter, fotos, ziel, 2), 4);
        QCOMPARE(inhalt(ziel).size(), 4);
        for (const QString &f : fotos) {
            const QString name = QFileInfo(f).fileName();
            JpegVerkleinern(f, einzeln + name, 1920, 1280);
            QVERIFY2(kelDateiLesen(ziel + name) == kelDateiLesen(einzeln + name), qPrintable(name));
        }
        QVERIFY(ui.boxes.isEmpty());
    }

    void tagKopierenFehler_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<int>("fertig"); // copies that stay
        QTest::addColumn<QString>("meldung");
        QTest::newRow("damaged photo") << "kaputt" << 4 << "kaputt.jpg";
        QTest::newRow("folder vanishes") << "weg" << 2 << "konnte nicht verkleinert nach";
        QTest::newRow("read-only target") << "fest" << 1 << "schreibgeschützt";
        QTest::newRow("disk full") << "voll" << 1 << "konnte nicht verkleinert nach";
    }

    // An error ends the run with its message; the copies made before stay, nothing else.
    void tagKopierenFehler()
    {
        QFETCH(QString, fall);
        QFETCH(int, fertig);
        QFETCH(QString, meldung);
        const QString tag = ordner(QStringLiteral("fehler/20120315"));
        QStringList fotos = tagMitFotos(tag);
        const QString ziel = ordner(QStringLiteral("fehler/ziel"));
        TkelFortschrittStumm meter;
        if (fall == QLatin1String("kaputt")) {
            kelDateiSchreiben(tag + QStringLiteral("kaputt.jpg"), kelDateiLesen(foto(kZehn.at(1))).left(5000));
            fotos.insert(4, tag + QStringLiteral("kaputt.jpg"));
        } else if (fall == QLatin1String("weg")) {
            meter.beiSchritt = [ziel](int position) {
                if (position == 2)
                    QDir(ziel).removeRecursively();
            };
        } else if (fall == QLatin1String("fest")) {
            kelDateiSchreiben(ziel + kZehn.at(1), "fest");
            QFile(ziel + kZehn.at(1)).setPermissions(QFileDevice::ReadOwner);
        }
        FakeUiServices ui;
        // The 1707 x 1280 copy of the second photo does not fit, the small first one does.
        std::unique_ptr<VolleFestplatte> voll;
        if (fall == QLatin1String("voll"))
            voll = std::make_unique<VolleFestplatte>(64 * 1024);
        try {
            TagKopieren(ui, meter, fotos, ziel);
            QFAIL("the error did not end the run");
        } catch (const TkelFehler &f) {
            QVERIFY2(f.text().contains(meldung), qPrintable(f.text()));
        }
        voll.reset();
        QCOMPARE(meter.schritte, fall == QLatin1String("weg") ? 2 : fertig);
        QCOMPARE(meter.beendet, 1);
        if (fall == QLatin1String("weg")) {
            QVERIFY(!QFileInfo::exists(ziel));
            return;
        }
        QStringList erwartet = kZehn.mid(0, fertig);
        if (fall == QLatin1String("fest"))
            erwartet << kZehn.at(1);
        erwartet.sort();
        QCOMPARE(inhalt(ziel), erwartet);
        if (fall == QLatin1String("fest"))
            QCOMPARE(kelDateiLesen(ziel + kZehn.at(1)), QByteArray("fest"));
    }

    void alleBilderInDropbox()
    {
        const QString tag = ordner(QStringLiteral("db/2012/20120315_Urlaub"));
        const QStringList fotos = tagMitFotos(tag, kZehn.mid(0, 3));
        const QString dropbox = ordner(QStringLiteral("db/Dropbox"));
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        QString gemerkt = QStringLiteral("/anderswo/");
        // Cancelled choice: nothing happens, the folder stays.
        QVERIFY(!AlleBilderInDropbox(ui, meter, fotos.at(1), fotos, gemerkt));
        QCOMPARE(gemerkt, QStringLiteral("/anderswo/"));
        QCOMPARE(meter.beendet, 0);

        ui.verzeichnisAntworten.enqueue(dropbox.chopped(1));
        QVERIFY(AlleBilderInDropbox(ui, meter, fotos.at(1), fotos, gemerkt));
        QCOMPARE(gemerkt, dropbox);
        QCOMPARE(inhalt(dropbox + QStringLiteral("20120315_Urlaub")),
            QStringList({ "Canon_40D.jpg", "Nikon_D70.jpg", "Reconyx_HC500_Hyperfire.jpg" }));
        QVERIFY(ui.boxes.isEmpty());

        // A day folder that cannot be made is reported once.
        kelDateiSchreiben(dropbox + QStringLiteral("datei"), "x");
        ui.verzeichnisAntworten.enqueue(dropbox + QStringLiteral("datei/"));
        QVERIFY(!AlleBilderInDropbox(ui, meter, fotos.at(1), fotos, gemerkt));
        QVERIFY2(
            ui.letzterText().contains(QStringLiteral("konnte nicht erstellt werden.")), qPrintable(ui.letzterText()));
    }

    // ---- Mail ----------------------------------------------------------------------------

    void mail_data()
    {
        QTest::addColumn<bool>("mitProgramm");
        QTest::newRow("xdg-email missing") << false;
        QTest::newRow("xdg-email present") << true;
    }

    void mail()
    {
        QFETCH(bool, mitProgramm);
        QCOMPARE(MailName(QStringLiteral("Urlaub an der Ostsee"), 4), QStringLiteral("Urlaub_an_der_Ostsee_05"));
        const QString arbeit = ordner(QStringLiteral("arbeit"));
        const QString werkzeuge = ordner(QStringLiteral("mailwerkzeug"));
        QString programm;
        if (mitProgramm) {
            programm = werkzeuge + QStringLiteral("xdg-email");
            skript(programm,
                "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/aufruf.tmp\"; mv \"$(dirname \"$0\")/aufruf.tmp\" "
                "\"$(dirname \"$0\")/aufruf\"");
        }
        FakeUiServices ui;
        const QString bild = foto(QStringLiteral("Reconyx_HC500_Hyperfire.jpg"));
        const QString ziel = BildAnEmail(ui, bild, 4, QStringLiteral("Urlaub an der Ostsee"), arbeit, programm);
        QCOMPARE(ziel, arbeit + QStringLiteral("Urlaub_an_der_Ostsee_05.jpg"));
        QCOMPARE(groesse(ziel), QSize(1024, 768));
        if (mitProgramm) {
            QVERIFY(ui.boxes.isEmpty());
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(werkzeuge + QStringLiteral("aufruf")), 10000);
            QCOMPARE(QString::fromUtf8(kelDateiLesen(werkzeuge + QStringLiteral("aufruf"))),
                QStringLiteral("--subject\nUrlaub an der Ostsee\n--attach\n") + ziel + QLatin1Char('\n'));
        } else {
            QCOMPARE(ui.texte(),
                QStringList({ QStringLiteral("Die ausgewählte Funktion\rwird in dieser Programmversion nicht "
                                             "unterstützt.") }));
        }

        // A photo that is gone: its message and nothing else.
        FakeUiServices ui2;
        QVERIFY(BildAnEmail(ui2, arbeit + QStringLiteral("fehlt.jpg"), 0, QString(), arbeit, programm).isEmpty());
        QCOMPARE(ui2.texte(),
            QStringList({ QLatin1String("Datei\r") + arbeit + QStringLiteral("fehlt.jpg\rnicht vorhanden.") }));
    }

    // ---- The real window -----------------------------------------------------------------

    void imFenster()
    {
        const QString grund = m_dir.path() + QStringLiteral("/Fotos/");
        const QString tag = grund + QStringLiteral("2012/20120315_Urlaub/");
        QDir(grund).removeRecursively();
        QDir().mkpath(tag);
        for (const auto &[n, q] : { std::pair { "a.jpg", "Canon_40D.jpg" }, std::pair { "b.jpg", "Nikon_D70.jpg" },
                 std::pair { "c.jpg", "Reconyx_HC500_Hyperfire.jpg" } })
            kopieren(foto(QLatin1String(q)), tag + QLatin1String(n));
        const QString dropbox = ordner(QStringLiteral("fenster-dropbox"));
        const QString ablage = ordner(QStringLiteral("fenster-ablage"));

        QFile::remove(IniFolder() + ProjektIniDateiName(kProjekt));
        {
            TpexIniFile ini(IniFolder() + ProjektIniDateiName(kProjekt));
            ini.writeString(QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_GRUNDPFAD"), grund);
            ini.writeString(
                QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_GRUNDPFAD_Keys_00"), KeyListEntry(grund, grund));
            ini.writeString(
                QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_EXPORTTOHTML_ENABLED"), QStringLiteral("0"));
        }
        FakeUiServices ui;
        auto w = std::make_unique<Tam_Main>(ui, QStringList { QStringLiteral("/Projekt=") + kProjekt });
        QCOMPARE(w->EndeCode(), -1);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QCOMPARE(w->Browse().Bild(), tag + QStringLiteral("a.jpg"));
        for (QAction *a : { w->ax_Rotate_R, w->ax_Rotate_L, w->ax_SaveAs, w->ax_BildLoeschen, w->ax_MailTo,
                 w->ax_SaveForMail, w->ax_SaveAs1920, w->ax_AlleBilderInDropbox })
            QVERIFY2(a->isVisible() && a->isEnabled(), qPrintable(a->objectName()));

        // Ctrl+R: the photo on disk and in the view is turned, the focus on ">".
        const QSize vorher = groesse(tag + QStringLiteral("a.jpg"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
        // 68 rows are not a whole number of 8-row blocks: the last partial one is trimmed.
        const QSize gedreht = groesse(tag + QStringLiteral("a.jpg"));
        QCOMPARE(gedreht, QSize(64, vorher.width()));
        QCOMPARE(w->foto->BildDateiname(), tag + QStringLiteral("a.jpg"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->bb_BildVor));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(groesse(tag + QStringLiteral("a.jpg")), gedreht.transposed());
        QVERIFY(ui.boxes.isEmpty());

        // Ctrl+S into the save folder, which the next save starts in.
        ui.dateiAntworten.enqueue(ablage + QStringLiteral("a.jpg"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(kelDateiLesen(ablage + QStringLiteral("a.jpg")), kelDateiLesen(tag + QStringLiteral("a.jpg")));
        QCOMPARE(ui.dialogTitel.constLast(), QStringLiteral("Bild speichern unter"));
        ui.dateiAntworten.enqueue(ablage + QStringLiteral("a1920.jpg"));
        w->ax_SaveAs1920->trigger();
        QVERIFY(QFileInfo::exists(ablage + QStringLiteral("a1920.jpg")));

        // The day into the Dropbox folder, which is remembered.
        ui.verzeichnisAntworten.enqueue(dropbox);
        w->ax_AlleBilderInDropbox->trigger();
        QCOMPARE(inhalt(dropbox + QStringLiteral("20120315_Urlaub")), QStringList({ "a.jpg", "b.jpg", "c.jpg" }));
        QCOMPARE(w->DropboxOrdner(), dropbox);

        // Mail: the copy in the work folder, named after the day's title. No mail program
        // may start from a test: none is on the PATH.
        const QByteArray pfad = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(ordner(QStringLiteral("leer"))));
        w->ax_MailTo->trigger();
        qputenv("PATH", pfad);
        QVERIFY(QFileInfo::exists(w->Arbeitsordner() + MailName(w->Browse().TagesTitel(), 0) + QStringLiteral(".jpg")));
        QCOMPARE(ui.letzterText(),
            QStringLiteral("Die ausgewählte Funktion\rwird in dieser Programmversion nicht unterstützt."));

        // The progress window of the day copy took the activation; a desktop hands it back.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // (Offscreen, the activation gives the focus to the first control; a desktop gives it
        // back to ">", where the program put it.)
        w->bb_BildVor->setFocus();
        // Del moves on first, then asks; "Nein" keeps the photo.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_Delete);
        QCOMPARE(w->Browse().Bild(), tag + QStringLiteral("b.jpg"));
        QCOMPARE(ui.letzterText(),
            QLatin1String("Soll die Datei\r") + tag + QStringLiteral("a.jpg\rin den Papierkorb verschoben werden ?"));
        QVERIFY(QFileInfo::exists(tag + QStringLiteral("a.jpg")));
        // "Ja": into the trash under the (temporary) home.
        ui.antworten.enqueue(true);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_Delete);
        QCOMPARE(w->Browse().Bild(), tag + QStringLiteral("c.jpg"));
        QVERIFY(!QFileInfo::exists(tag + QStringLiteral("b.jpg")));
        const QString papierkorb = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Trash/files/b.jpg");
        QVERIFY2(QFileInfo::exists(papierkorb), qPrintable(papierkorb));
        // The day's list no longer holds it, so the copy list cannot take it.
        QCOMPARE(w->Browse().Fotos(), QStringList({ tag + QStringLiteral("a.jpg"), tag + QStringLiteral("c.jpg") }));
        QCOMPARE(w->Browse().FotoIndex(), 1);
        QCOMPARE(w->lb_Fotos->count(), 2);
        ui.dateiAntworten.enqueue(ablage + QStringLiteral("Tag.kelAlbum"));
        w->ax_AlleBilderAuswaehlen->trigger();
        QCOMPARE(w->lb_copy->KeyList(), QStringList({ tag + QStringLiteral("a.jpg"), tag + QStringLiteral("c.jpg") }));
        // A copy saved into the day is listed at once, and the view stays where it was.
        ui.dateiAntworten.enqueue(tag + QStringLiteral("c2.jpg"));
        w->ax_SaveAs->trigger();
        QCOMPARE(w->Browse().Fotos(),
            QStringList(
                { tag + QStringLiteral("a.jpg"), tag + QStringLiteral("c.jpg"), tag + QStringLiteral("c2.jpg") }));
        QCOMPARE(w->Browse().FotoIndex(), 1);
        QCOMPARE(w->Browse().Bild(), tag + QStringLiteral("c.jpg"));

        w.reset();
        QCOMPARE(TpexIniFile(IniFolder() + ProjektIniDateiName(kProjekt))
                     .readString(QStringLiteral("Tam_Main"), QStringLiteral("ax_AlleBilderInDropbox"), QString()),
            dropbox);
    }
};

KEL_TEST_MAIN(FotobefehleTest)
#include "fotobefehle_test.moc"
