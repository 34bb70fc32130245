#include "framework/ke7_error.h"
#include "framework/ke7_fortschritt.h"
#include "imaging/ke7_drehen.h"
#include "tests/common/fakeuiservices.h"
#include "tests/common/kel_test.h"
#include "transfer/alb_herunterladen.h"
#include "widgets/ke7_application.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QDateTime zeit(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy HH:mm"));
}

void zeitSetzen(const QString &pfad, const QDateTime &t)
{
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(t, QFileDevice::FileModificationTime));
}

// Every file below the folder, relative to it, hidden ones included (a temporary copy left
// behind would show here).
QStringList alleDateien(const QString &ordner)
{
    QStringList l;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        l.append(QDir(ordner).relativeFilePath(it.next()));
    l.sort();
    return l;
}

// The download as the test's child process ("--herunterladen <kamera> <ziel>"), with cx_Del
// ticked and writes slowed down, so that a kill at a random moment falls inside a copy as often
// as between two.
int herunterladenAlsKind(const QString &kamera, const QString &ziel)
{
    TkelHerunterladenAuftrag a;
    a.kamera = kamera;
    a.ziel = ziel;
    a.loeschen = true;
    a.schreiben = [](int fd, const char *daten, size_t laenge) -> ssize_t {
        QThread::usleep(200);
        return ::write(fd, daten, std::min<size_t>(laenge, 16 * 1024));
    };
    FakeUiServices ui;
    TkelFortschrittStumm meter;
    std::printf("bereit\n");
    std::fflush(stdout);
    const TkelHerunterladenErgebnis e = Herunterladen(ui, meter, a);
    return e.fehlgeschlagen ? 2 : e.anzahl > 0 ? 0 : 1;
}

bool istRoot()
{
    return ::geteuid() == 0;
}

} // namespace

class KameraTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_kamera; // with trailing '/'
    QString m_ziel;
    QStringList m_fotos; // the real photos, full paths

    // A camera file: the n-th real photo (a small text for a name that is no photo).
    void kameraDatei(const QString &name, const QString &wann, int foto = 0)
    {
        const QString pfad = m_kamera + name;
        if (name.endsWith(QLatin1String(".JPG"), Qt::CaseInsensitive)) {
            QFile::remove(pfad);
            QVERIFY(QFile::copy(m_fotos.at(foto % m_fotos.size()), pfad));
        } else {
            kelDateiSchreiben(pfad, QByteArray("Film ") + name.toUtf8());
        }
        zeitSetzen(pfad, zeit(wann));
    }

    QString foto(const QString &name) const { return kelFotoOrdner() + QLatin1Char('/') + name; }

    // The one message of a failed run; its first line is always the general one.
    static QString fehlerMeldung(const FakeUiServices &ui)
    {
        if (ui.boxes.size() != 1) {
            qWarning() << ui.texte();
            return QString();
        }
        const QString text = ui.boxes.constFirst().text;
        if (text.section(QLatin1Char('\r'), 0, 0) != QLatin1String("Fehler beim Herunterladen der Bilder."))
            return QString();
        return text;
    }

    TkelHerunterladenAuftrag auftrag(Datumsform form = Datumsform::JJJJMMTT, bool loeschen = false) const
    {
        TkelHerunterladenAuftrag a;
        a.kamera = m_kamera;
        a.ziel = m_ziel;
        a.form = form;
        a.loeschen = loeschen;
        return a;
    }

private slots:
    void initTestCase()
    {
        const QDir d(kelFotoOrdner());
        for (const QString &n : d.entryList({ QStringLiteral("*.jpg") }, QDir::Files, QDir::Name))
            m_fotos.append(d.filePath(n));
        QVERIFY(m_fotos.size() >= 4);
    }

    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        m_kamera = m_tmp->path() + QLatin1String("/kamera/DCIM/100CANON/");
        m_ziel = m_tmp->path() + QLatin1String("/archiv/");
        QVERIFY(QDir().mkpath(m_kamera));
        QVERIFY(QDir().mkpath(m_ziel));
    }

    void herunterladen_data()
    {
        QTest::addColumn<QStringList>("dateien"); // name|dd.MM.yyyy HH:mm
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("korrektur");
        QTest::addColumn<QStringList>("erwartet"); // archive files afterwards

        QTest::newRow("drei Fotos und ein Film")
            << QStringList { "IMG_0001.JPG|24.12.2019 10:00", "IMG_0002.JPG|24.12.2019 10:01",
                   "IMG_0003.JPG|24.12.2019 10:02", "MVI_0004.MOV|24.12.2019 10:03" }
            << 0 << 0
            << QStringList { "2019/20191224/IMG_0001.JPG", "2019/20191224/IMG_0002.JPG", "2019/20191224/IMG_0003.JPG",
                   "2019/20191224/MVI_0004.MOV" };
        QTest::newRow("Form mit Unterstrich")
            << QStringList { "IMG_0001.JPG|24.12.2019 14:33" } << 1 << 0
            << QStringList { "2019/2019_12_24/IMG_0001.JPG" };
        QTest::newRow("Form mit Strich")
            << QStringList { "IMG_0001.JPG|24.12.2019 14:33" } << 2 << 0
            << QStringList { "2019/2019-12-24/IMG_0001.JPG" };
        QTest::newRow("Jahreswechsel")
            << QStringList { "IMG_0001.JPG|31.12.2019 23:59", "IMG_0002.JPG|01.01.2020 00:01" } << 0 << 0
            << QStringList { "2019/20191231/IMG_0001.JPG", "2020/20200101/IMG_0002.JPG" };
        QTest::newRow("Korrektur einen Tag zurück")
            << QStringList { "IMG_0001.JPG|01.01.2020 09:00" } << 0 << -1
            << QStringList { "2019/20191231/IMG_0001.JPG" };
        QTest::newRow("Korrektur drei Tage vor")
            << QStringList { "IMG_0001.JPG|30.12.2019 09:00" } << 1 << 3
            << QStringList { "2020/2020_01_02/IMG_0001.JPG" };
        QTest::newRow("leere Kamera") << QStringList {} << 0 << 0 << QStringList {};
    }

    void herunterladen()
    {
        QFETCH(QStringList, dateien);
        QFETCH(int, form);
        QFETCH(int, korrektur);
        QFETCH(QStringList, erwartet);

        int i = 0;
        for (const QString &d : std::as_const(dateien))
            kameraDatei(d.section(QLatin1Char('|'), 0, 0), d.section(QLatin1Char('|'), 1), i++);

        FakeUiServices ui;
        TkelFortschrittStumm meter;
        TkelHerunterladenAuftrag a = auftrag(Datumsform(form));
        a.korrekturTage = korrektur;
        QStringList gezeigt;
        const TkelHerunterladenErgebnis e
            = Herunterladen(ui, meter, a, [&](const QString &name) { gezeigt.append(name); });

        QCOMPARE(alleDateien(m_ziel), erwartet);
        QCOMPARE(e.anzahl, int(erwartet.size()));
        QCOMPARE(e.Meldungstext(), QStringLiteral("Es wurden %1 Dateien heruntergeladen.").arg(erwartet.size()));
        QCOMPARE(gezeigt.size(), erwartet.size());
        QVERIFY(ui.boxes.isEmpty());
        QCOMPARE(meter.startTitel.size(), 1);
        QVERIFY(meter.mitAbbruch);
        QCOMPARE(meter.Max(), int(dateien.size()));
        QCOMPARE(meter.schritte, int(dateien.size()));
        QCOMPARE(meter.beendet, 1);
        QCOMPARE(meter.meldungen, 0);
        // Without cx_Del the camera keeps everything; each copy keeps the camera file's time.
        for (const QString &d : std::as_const(dateien)) {
            const QString name = d.section(QLatin1Char('|'), 0, 0);
            QVERIFY(QFileInfo::exists(m_kamera + name));
        }
        for (const QString &rel : std::as_const(erwartet)) {
            const QString name = QFileInfo(rel).fileName();
            QCOMPARE(kelDateiLesen(m_ziel + rel), kelDateiLesen(m_kamera + name));
            QCOMPARE(QFileInfo(m_ziel + rel).lastModified(), QFileInfo(m_kamera + name).lastModified());
        }
    }

    // Twice the same camera: nothing the second time; with cx_Del the first run empties the camera.
    void zweiterLauf_data()
    {
        QTest::addColumn<bool>("loeschen");
        QTest::newRow("behalten") << false;
        QTest::newRow("löschen") << true;
    }

    void zweiterLauf()
    {
        QFETCH(bool, loeschen);
        kameraDatei(QStringLiteral("IMG_0001.JPG"), QStringLiteral("24.12.2019 10:00"), 0);
        kameraDatei(QStringLiteral("IMG_0002.JPG"), QStringLiteral("25.12.2019 10:00"), 1);
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        QCOMPARE(Herunterladen(ui, meter, auftrag(Datumsform::JJJJMMTT, loeschen)).anzahl, 2);
        QCOMPARE(KameraDateien(m_kamera).size(), loeschen ? 0 : 2);
        const TkelHerunterladenErgebnis zwei = Herunterladen(ui, meter, auftrag(Datumsform::JJJJMMTT, loeschen));
        QCOMPARE(zwei.anzahl, 0);
        QCOMPARE(zwei.Meldungstext(), QStringLiteral("Es wurden 0 Dateien heruntergeladen."));
        QCOMPARE(alleDateien(m_ziel),
            QStringList({ "2019/20191224/IMG_0001.JPG", "2019/20191225/IMG_0002.JPG" }));
    }

    // A name already taken in the day folder: by the same shot it is skipped and stays on the
    // camera; by another photo (a second camera) it comes in under the next free name. The
    // same shot is the same EXIF capture time and camera model; without EXIF, the same bytes.
    void vorhandenerName_data()
    {
        QTest::addColumn<QString>("fotoAufKamera");
        QTest::addColumn<QString>("fotoImArchiv");
        QTest::addColumn<QStringList>("erwartet");
        QTest::addColumn<int>("anzahl");
        QTest::addColumn<bool>("bleibtAufKamera");
        const QStringList zwei = { "2019/20191224/IMG_0001.JPG", "2019/20191224/IMG_0001_2.JPG" };
        const QStringList eins = { "2019/20191224/IMG_0001.JPG" };
        QTest::newRow("gleicher Inhalt") << "Canon_40D.jpg" << "Canon_40D.jpg" << eins << 0 << true;
        QTest::newRow("anderes Foto ohne EXIF") << "Canon_40D.jpg" << "Canon_40D_photoshop_import.jpg" << zwei << 1 << false;
        QTest::newRow("andere Aufnahmezeit") << "Canon_40D.jpg" << "Nikon_D70.jpg" << zwei << 1 << false;
        QTest::newRow("beide ohne EXIF, gleiche Bytes")
            << "PaintTool_sample.jpg" << "PaintTool_sample.jpg" << eins << 0 << true;
        QTest::newRow("beide ohne EXIF, andere Bytes")
            << "PaintTool_sample.jpg" << "Canon_40D_photoshop_import.jpg" << zwei << 1 << false;
    }

    void vorhandenerName()
    {
        QFETCH(QString, fotoAufKamera);
        QFETCH(QString, fotoImArchiv);
        QFETCH(QStringList, erwartet);
        QFETCH(int, anzahl);
        QFETCH(bool, bleibtAufKamera);

        const QString kameraPfad = m_kamera + QLatin1String("IMG_0001.JPG");
        QVERIFY(QFile::copy(foto(fotoAufKamera), kameraPfad));
        zeitSetzen(kameraPfad, zeit(QStringLiteral("24.12.2019 14:33")));
        const QByteArray kamera = kelDateiLesen(kameraPfad);
        QVERIFY(QDir().mkpath(m_ziel + QLatin1String("2019/20191224")));
        const QString vorhanden = m_ziel + QLatin1String("2019/20191224/IMG_0001.JPG");
        QVERIFY(QFile::copy(foto(fotoImArchiv), vorhanden));
        const QByteArray alt = kelDateiLesen(vorhanden);

        FakeUiServices ui;
        TkelFortschrittStumm meter;
        const TkelHerunterladenErgebnis e = Herunterladen(ui, meter, auftrag(Datumsform::JJJJMMTT, true));
        QCOMPARE(e.anzahl, anzahl);
        QCOMPARE(alleDateien(m_ziel), erwartet);
        QCOMPARE(kelDateiLesen(vorhanden), alt);
        QCOMPARE(QFileInfo::exists(kameraPfad), bleibtAufKamera);
        if (erwartet.size() > 1)
            QCOMPARE(kelDateiLesen(m_ziel + erwartet.at(1)), kamera);

        // A run with the camera as it was before finds its photo under either name.
        if (!bleibtAufKamera) {
            kelDateiSchreiben(kameraPfad, kamera);
            zeitSetzen(kameraPfad, zeit(QStringLiteral("24.12.2019 14:33")));
            QCOMPARE(Herunterladen(ui, meter, auftrag()).anzahl, 0);
            QCOMPARE(alleDateien(m_ziel), erwartet);
        }
    }

    // A photo turned in the archive (new bytes, orientation 1) is still the shot on the card:
    // the next run over the same card copies nothing and, with cx_Del, leaves it on the card;
    // so does the run after that. Also when the photo came in under the second name.
    void gedrehtesFoto_data()
    {
        QTest::addColumn<bool>("zweiterName"); // another camera's IMG_0001.JPG was there first
        QTest::addColumn<bool>("loeschen");
        QTest::newRow("eigener Name, behalten") << false << false;
        QTest::newRow("eigener Name, löschen") << false << true;
        QTest::newRow("zweiter Name, löschen") << true << true;
    }

    void gedrehtesFoto()
    {
        QFETCH(bool, zweiterName);
        QFETCH(bool, loeschen);
        const QString jpegtran = QStandardPaths::findExecutable(QStringLiteral("jpegtran"));
        if (jpegtran.isEmpty())
            QSKIP("jpegtran is not installed");

        const QString kameraPfad = m_kamera + QLatin1String("IMG_0001.JPG");
        QVERIFY(QFile::copy(foto(QStringLiteral("Canon_40D.jpg")), kameraPfad));
        zeitSetzen(kameraPfad, zeit(QStringLiteral("24.12.2019 14:33")));
        QStringList erwartet = { "2019/20191224/IMG_0001.JPG" };
        if (zweiterName) {
            QVERIFY(QDir().mkpath(m_ziel + QLatin1String("2019/20191224")));
            QVERIFY(QFile::copy(foto(QStringLiteral("Nikon_D70.jpg")), m_ziel + erwartet.at(0)));
            erwartet.append(QStringLiteral("2019/20191224/IMG_0001_2.JPG"));
        }
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        QCOMPARE(Herunterladen(ui, meter, auftrag()).anzahl, 1);
        QCOMPARE(alleDateien(m_ziel), erwartet);

        const QString imArchiv = m_ziel + erwartet.constLast();
        QFile::setPermissions(imArchiv, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QVERIFY(BildDrehen(ui, jpegtran, imArchiv, 90));
        const QByteArray gedreht = kelDateiLesen(imArchiv);
        QVERIFY(gedreht != kelDateiLesen(kameraPfad));

        for (int lauf = 0; lauf < 2; ++lauf) {
            const TkelHerunterladenErgebnis e = Herunterladen(ui, meter, auftrag(Datumsform::JJJJMMTT, loeschen));
            QCOMPARE(e.anzahl, 0);
            QCOMPARE(alleDateien(m_ziel), erwartet);
            QVERIFY(QFileInfo::exists(kameraPfad));
            QCOMPARE(kelDateiLesen(imArchiv), gedreht);
        }
        QVERIFY(ui.boxes.isEmpty());
    }

    // A copy that does not arrive whole on the disk (a write that reports more than it wrote,
    // a byte that changed on the way) is removed again, and its camera file stays although
    // cx_Del is ticked; the other files go through, and the final message names the file.
    void ungepruefteKopie_data()
    {
        QTest::addColumn<QString>("fehler");
        QTest::newRow("kurzer Schreibvorgang") << QStringLiteral("kurz");
        QTest::newRow("verändertes Byte") << QStringLiteral("byte");
    }

    void ungepruefteKopie()
    {
        QFETCH(QString, fehler);
        for (int i = 1; i <= 4; ++i)
            kameraDatei(QStringLiteral("IMG_000%1.JPG").arg(i), QStringLiteral("24.12.2019 10:0%1").arg(i), i);

        TkelHerunterladenAuftrag a = auftrag(Datumsform::JJJJMMTT, true);
        QString aktuell;
        a.vorDerKopie = [&](const QString &name) { aktuell = name; };
        a.schreiben = [&](int fd, const char *daten, size_t laenge) -> ssize_t {
            if (aktuell != QLatin1String("IMG_0002.JPG"))
                return ::write(fd, daten, laenge);
            if (fehler == QLatin1String("kurz")) {
                const ssize_t w = ::write(fd, daten, laenge > 100 ? laenge - 100 : laenge);
                return w < 0 ? w : ssize_t(laenge);
            }
            QByteArray kopie(daten, qsizetype(laenge));
            kopie[kopie.size() / 2] = char(kopie.at(kopie.size() / 2) ^ 0x01);
            return ::write(fd, kopie.constData(), laenge);
        };

        FakeUiServices ui;
        TkelFortschrittStumm meter;
        const TkelHerunterladenErgebnis e = Herunterladen(ui, meter, a);
        QCOMPARE(e.anzahl, 3);
        QCOMPARE(e.nichtUeberprueft, QStringList { m_kamera + QLatin1String("IMG_0002.JPG") });
        QCOMPARE(e.Meldungstext(),
            QStringLiteral("Es wurden 3 Dateien heruntergeladen.\r") + m_kamera
                + QStringLiteral("IMG_0002.JPG nicht überprüft, auf der Kamera gelassen."));
        QCOMPARE(KameraDateien(m_kamera), QStringList { "IMG_0002.JPG" });
        QCOMPARE(alleDateien(m_ziel),
            QStringList({ "2019/20191224/IMG_0001.JPG", "2019/20191224/IMG_0003.JPG", "2019/20191224/IMG_0004.JPG" }));
        QVERIFY(ui.boxes.isEmpty());
    }

    // The disk fills up with the fourth file: the run stops with the error and the German
    // message; the three files before are complete in the archive and only they left the
    // camera; no temporary file stays behind.
    void volleFestplatte()
    {
        for (int i = 1; i <= 5; ++i)
            kameraDatei(QStringLiteral("IMG_000%1.JPG").arg(i), QStringLiteral("24.12.2019 10:0%1").arg(i), i);
        TkelHerunterladenAuftrag a = auftrag(Datumsform::JJJJMMTT, true);
        int kopien = 0;
        a.vorDerKopie = [&](const QString &) { ++kopien; };
        a.schreiben = [&](int fd, const char *daten, size_t laenge) -> ssize_t {
            if (kopien > 3) {
                errno = ENOSPC;
                return -1;
            }
            return ::write(fd, daten, laenge);
        };

        FakeUiServices ui;
        TkelFortschrittStumm meter;
        const TkelHerunterladenErgebnis e = Herunterladen(ui, meter, a);
        QVERIFY(e.fehlgeschlagen);
        QCOMPARE(e.anzahl, 3);
        QCOMPARE(e.fotos, 3);
        QCOMPARE(fehlerMeldung(ui),
            QStringLiteral("Fehler beim Herunterladen der Bilder.\rKopiert und überprüft: 3 Fotos.\rDie Datei\r")
                + m_ziel
                + QStringLiteral("2019/20191224/IMG_0004.JPG\rkann nicht geschrieben werden.\r"
                                 "Auf dem Datenträger ist nicht genügend Speicherplatz.\r"
                                 "Auf der Kamera wurden nur kopierte und überprüfte Dateien gelöscht; jedes nicht "
                                 "kopierte Foto ist noch auf der Kamera."));
        QCOMPARE(ui.beeps, 1);
        QCOMPARE(meter.beendet, 1);
        QVERIFY(!meter.Aktiv());
        QCOMPARE(alleDateien(m_ziel),
            QStringList({ "2019/20191224/IMG_0001.JPG", "2019/20191224/IMG_0002.JPG", "2019/20191224/IMG_0003.JPG" }));
        QCOMPARE(KameraDateien(m_kamera), QStringList({ "IMG_0004.JPG", "IMG_0005.JPG" }));
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(kelDateiLesen(m_ziel + QStringLiteral("2019/20191224/IMG_000%1.JPG").arg(i)),
                kelDateiLesen(m_fotos.at(i)));
    }

    // A day folder that cannot be created (a file stands where the year folder should be): the
    // message of the missing write permission, the run ends there, nothing more is deleted.
    void keineSchreibrechte()
    {
        kameraDatei(QStringLiteral("IMG_0001.JPG"), QStringLiteral("31.12.2018 10:00"), 0);
        kameraDatei(QStringLiteral("IMG_0002.JPG"), QStringLiteral("24.12.2019 10:00"), 1);
        kameraDatei(QStringLiteral("IMG_0003.JPG"), QStringLiteral("24.12.2019 11:00"), 2);
        kelDateiSchreiben(m_ziel + QLatin1String("2019"), "kein Ordner");

        FakeUiServices ui;
        TkelFortschrittStumm meter;
        const TkelHerunterladenErgebnis e = Herunterladen(ui, meter, auftrag(Datumsform::JJJJMMTT, true));
        QVERIFY(e.ohneSchreibrechte);
        QCOMPARE(e.anzahl, 1);
        QCOMPARE(ui.texte(), QStringList { QStringLiteral("Sie haben keine Schreibrechte für \r") + m_ziel
                                 + QStringLiteral("2019/20191224/") });
        QCOMPARE(ui.beeps, 1);
        QCOMPARE(meter.beendet, 1);
        QCOMPARE(KameraDateien(m_kamera), QStringList({ "IMG_0002.JPG", "IMG_0003.JPG" }));
        QCOMPARE(alleDateien(m_ziel), QStringList({ "2018/20181231/IMG_0001.JPG", "2019" }));
    }

    // The base folder on a disk or share that is not mounted: the download makes nothing in
    // its place, copies nothing, and leaves every photo on the card although cx_Del is ticked.
    void grundpfadFehlt_data()
    {
        QTest::addColumn<QString>("grundpfad"); // below the test folder
        QTest::newRow("leerer Einhängepunkt") << QStringLiteral("mnt/nas/");
        QTest::newRow("Grundpfad unter leerem Einhängepunkt") << QStringLiteral("mnt/nas/Fotos/");
        QTest::newRow("nichts davon da") << QStringLiteral("fehlt/nas/Fotos/");
    }

    void grundpfadFehlt()
    {
        QFETCH(QString, grundpfad);
        QVERIFY(QDir().mkpath(m_tmp->path() + QLatin1String("/mnt")));
        const QString z = m_tmp->path() + QLatin1Char('/') + grundpfad;
        kameraDatei(QStringLiteral("IMG_0001.JPG"), QStringLiteral("24.12.2019 10:00"), 0);
        kameraDatei(QStringLiteral("IMG_0002.JPG"), QStringLiteral("25.12.2019 10:00"), 1);
        TkelHerunterladenAuftrag a = auftrag(Datumsform::JJJJMMTT, true);
        a.ziel = z;

        FakeUiServices ui;
        TkelFortschrittStumm meter;
        const TkelHerunterladenErgebnis e = Herunterladen(ui, meter, a);
        QVERIFY(e.ohneSchreibrechte);
        QCOMPARE(e.anzahl, 0);
        QCOMPARE(ui.texte(), QStringList { QStringLiteral("Sie haben keine Schreibrechte für \r") + z });
        QCOMPARE(meter.beendet, 1);
        QVERIFY(!QFileInfo::exists(z));
        QCOMPARE(alleDateien(m_tmp->path() + QLatin1String("/mnt")), QStringList());
        QCOMPARE(KameraDateien(m_kamera), QStringList({ "IMG_0001.JPG", "IMG_0002.JPG" }));
    }

    // A real full disk (a 3 MB file system): the reason is German like every other writer's,
    // the files before are complete, nothing half-written stays, only they left the camera.
    void volleFestplatteEcht()
    {
        if (!istRoot())
            QSKIP("mounting a small file system needs root");
        const QString klein = m_tmp->path() + QLatin1String("/klein");
        QVERIFY(QDir().mkpath(klein));
        if (::mount("tmpfs", QFile::encodeName(klein).constData(), "tmpfs", 0, "size=3m") != 0)
            QSKIP("tmpfs cannot be mounted here");
        struct Aushaengen
        {
            QByteArray pfad;
            ~Aushaengen() { ::umount2(pfad.constData(), MNT_DETACH); }
        } aushaengen { QFile::encodeName(klein) };

        QByteArray film(1200 * 1024, '\0');
        for (int i = 1; i <= 3; ++i) {
            for (qsizetype k = 0; k < film.size(); k += 4)
                film[k] = char(QRandomGenerator::global()->generate());
            const QString name = QStringLiteral("MVI_000%1.MOV").arg(i);
            kelDateiSchreiben(m_kamera + name, film);
            zeitSetzen(m_kamera + name, zeit(QStringLiteral("24.12.2019 10:0%1").arg(i)));
        }
        TkelHerunterladenAuftrag a = auftrag(Datumsform::JJJJMMTT, true);
        a.ziel = klein + QLatin1Char('/');
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        const TkelHerunterladenErgebnis e = Herunterladen(ui, meter, a);
        QVERIFY(e.fehlgeschlagen);
        QCOMPARE(fehlerMeldung(ui),
            QStringLiteral("Fehler beim Herunterladen der Bilder.\rKopiert und überprüft: 0 Fotos und 2 andere "
                           "Dateien.\rDie Datei\r")
                + klein
                + QStringLiteral("/2019/20191224/MVI_0003.MOV\rkann nicht geschrieben werden.\r"
                                 "Auf dem Datenträger ist nicht genügend Speicherplatz.\r"
                                 "Auf der Kamera wurden nur kopierte und überprüfte Dateien gelöscht; jedes nicht "
                                 "kopierte Foto ist noch auf der Kamera."));
        QCOMPARE(alleDateien(klein), QStringList({ "2019/20191224/MVI_0001.MOV", "2019/20191224/MVI_0002.MOV" }));
        QCOMPARE(KameraDateien(m_kamera), QStringList { "MVI_0003.MOV" });
    }

    // Killed at random moments, then run once more to the end: no temporary copy is left, no
    // photo is doubled, and no camera file went before its copy was whole in the archive.
    void toetenMittendrin()
    {
        QStringList namen;
        QList<QByteArray> inhalte;
        for (int i = 0; i < 2; ++i) {
            namen.append(QStringLiteral("IMG_000%1.JPG").arg(i + 1));
            inhalte.append(kelDateiLesen(m_fotos.at(i)));
        }
        for (int i = 0; i < 3; ++i) {
            QByteArray film(256 * 1024, '\0');
            for (qsizetype k = 0; k < film.size(); k += 8)
                film[k] = char(QRandomGenerator::global()->generate());
            namen.append(QStringLiteral("MVI_000%1.MOV").arg(i + 3));
            inhalte.append(film);
        }
        QStringList erwartet;
        for (const QString &n : std::as_const(namen))
            erwartet.append(QStringLiteral("2019/20191224/") + n);

        auto karteEinlegen = [&] {
            QDir(m_ziel).removeRecursively();
            QVERIFY(QDir().mkpath(m_ziel));
            for (int i = 0; i < namen.size(); ++i) {
                kelDateiSchreiben(m_kamera + namen.at(i), inhalte.at(i));
                zeitSetzen(m_kamera + namen.at(i), zeit(QStringLiteral("24.12.2019 10:0%1").arg(i)));
            }
        };
        auto kind = [&] {
            auto p = std::make_unique<QProcess>();
            p->setProgram(QCoreApplication::applicationFilePath());
            p->setArguments({ QStringLiteral("--herunterladen"), m_kamera, m_ziel });
            p->start();
            return p;
        };

        // One whole run tells how long the kills may wait.
        karteEinlegen();
        QElapsedTimer uhr;
        {
            auto p = kind();
            QVERIFY(p->waitForReadyRead(30000));
            uhr.start();
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitCode(), 0);
        }
        const qint64 dauer = std::max<qint64>(2, uhr.elapsed());
        QCOMPARE(alleDateien(m_ziel), erwartet);

        const int abschuesse
            = qEnvironmentVariableIntValue("KEL_ABSCHUESSE") > 0 ? qEnvironmentVariableIntValue("KEL_ABSCHUESSE") : 20;
        int reste = 0;
        for (int i = 0; i < abschuesse; ++i) {
            karteEinlegen();
            auto p = kind();
            QVERIFY(p->waitForReadyRead(30000));
            QThread::usleep(QRandomGenerator::global()->bounded(quint64(dauer * 1000 + 1)));
            p->kill();
            QVERIFY(p->waitForFinished(30000));

            for (int k = 0; k < namen.size(); ++k) {
                if (!QFileInfo::exists(m_kamera + namen.at(k)))
                    QVERIFY2(kelDateiLesen(m_ziel + erwartet.at(k)) == inhalte.at(k), qPrintable(namen.at(k)));
            }
            const QStringList nachDemKill = alleDateien(m_ziel);
            for (const QString &d : nachDemKill) {
                if (QFileInfo(d).fileName().startsWith(QLatin1String(".~")))
                    ++reste;
            }

            FakeUiServices ui;
            TkelFortschrittStumm meter;
            Herunterladen(ui, meter, auftrag(Datumsform::JJJJMMTT, true));
            QCOMPARE(alleDateien(m_ziel), erwartet);
            for (int k = 0; k < namen.size(); ++k)
                QCOMPARE(kelDateiLesen(m_ziel + erwartet.at(k)), inhalte.at(k));
            // A file whose copy was in place when the kill came (its batch was named, its camera
            // file not yet deleted) is the same photo now: it is skipped and stays on the card;
            // every other one has gone.
            for (const QString &n : KameraDateien(m_kamera))
                QCOMPARE(kelDateiLesen(m_kamera + n), inhalte.at(namen.indexOf(n)));
        }
        qInfo("%d kills, %d temporary copies left for the next run to remove", abschuesse, reste);
    }

    void kameraFehlt()
    {
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        TkelHerunterladenAuftrag a = auftrag();
        a.kamera = m_tmp->path() + QLatin1String("/weg/");
        QVERIFY(Herunterladen(ui, meter, a).fehlgeschlagen);
        QCOMPARE(fehlerMeldung(ui),
            QStringLiteral("Fehler beim Herunterladen der Bilder.\rKopiert und überprüft: 0 Fotos.\rDas Verzeichnis\r")
                + a.kamera
                + QStringLiteral("\rist nicht vorhanden.\rAuf der Kamera wurde nichts gelöscht; jedes nicht "
                                 "kopierte Foto ist noch auf der Kamera."));
        QCOMPARE(alleDateien(m_ziel), QStringList());
    }

    // A file that vanishes between the listing and its turn (the card was pulled) ends the run;
    // the files before it are in the archive.
    void dateiVerschwunden()
    {
        for (int i = 1; i <= 3; ++i)
            kameraDatei(QStringLiteral("IMG_000%1.JPG").arg(i), QStringLiteral("24.12.2019 10:0%1").arg(i), i);
        TkelHerunterladenAuftrag a = auftrag(Datumsform::JJJJMMTT, true);
        a.vorDerKopie = [&](const QString &name) {
            if (name == QLatin1String("IMG_0001.JPG"))
                QFile::remove(m_kamera + QLatin1String("IMG_0002.JPG"));
        };
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        const TkelHerunterladenErgebnis e = Herunterladen(ui, meter, a);
        QVERIFY(e.fehlgeschlagen);
        QCOMPARE(e.anzahl, 1);
        QCOMPARE(fehlerMeldung(ui),
            QStringLiteral("Fehler beim Herunterladen der Bilder.\rKopiert und überprüft: 1 Foto.\rDie Datei\r")
                + m_kamera
                + QStringLiteral("IMG_0002.JPG\rkann nicht gelesen werden.\rDie Datei ist nicht mehr vorhanden.\r"
                                 "Auf der Kamera wurden nur kopierte und überprüfte Dateien gelöscht; jedes nicht "
                                 "kopierte Foto ist noch auf der Kamera."));
        QCOMPARE(alleDateien(m_ziel), QStringList { "2019/20191224/IMG_0001.JPG" });
        QCOMPARE(KameraDateien(m_kamera), QStringList { "IMG_0003.JPG" });
    }

    // The card is pulled at the fourth file (the folder is gone, or the read fails on the way),
    // with a text file named .jpg among the three before: one message with the general first
    // line, the photos that arrived (the text is a file, not a photo), the file that failed and
    // why, and what the camera still holds. The three copies are complete and named also when
    // they were in the batch that the failure cut, nothing is half written, no temporary file
    // stays, and only they may have left the card.
    void karteGezogen_data()
    {
        QTest::addColumn<QString>("wie");
        QTest::addColumn<bool>("loeschen");
        QTest::addColumn<int>("stapel"); // files per batch
        QTest::addColumn<QString>("grund");
        QTest::addColumn<QString>("kamera");
        QTest::addColumn<QStringList>("bleibt"); // on the card afterwards
        const QString gelesen = QStringLiteral("\rkann nicht gelesen werden.\r");
        const QString geloescht = QStringLiteral("Auf der Kamera wurden nur kopierte und überprüfte Dateien gelöscht; "
                                                 "jedes nicht kopierte Foto ist noch auf der Kamera.");
        const QString nichts = QStringLiteral(
            "Auf der Kamera wurde nichts gelöscht; jedes nicht kopierte Foto ist noch auf der Kamera.");
        const QString weg = gelesen + QStringLiteral("Die Datei ist nicht mehr vorhanden.");
        const QString eio
            = gelesen + QStringLiteral("Beim Zugriff auf den Datenträger ist ein Ein-/Ausgabefehler aufgetreten.");
        const QStringList alle = { "a_0001.jpg", "b_0002.jpg", "x.jpg", "y_0004.jpg", "z_0005.jpg" };
        // A pulled card cannot lose the files of the batch it was pulled in: they are deleted
        // only once their copies are checked and named, by then the card is gone.
        QTest::newRow("gezogen, löschen") << "weg" << true << 64 << weg << geloescht << alle;
        QTest::newRow("gezogen, löschen, Stapel zu 1") << "weg" << true << 1 << weg << geloescht << alle.mid(2);
        QTest::newRow("gezogen, behalten") << "weg" << false << 64 << weg << nichts << alle;
        QTest::newRow("Lesefehler, löschen") << "EIO" << true << 64 << eio << geloescht << alle.mid(3);
        QTest::newRow("Lesefehler, löschen, Stapel zu 3") << "EIO" << true << 3 << eio << geloescht << alle.mid(3);
        QTest::newRow("Gerät getrennt, behalten")
            << "ENODEV" << false << 2 << gelesen + QStringLiteral("Das Gerät ist nicht mehr erreichbar.") << nichts
            << alle;
    }

    void karteGezogen()
    {
        QFETCH(QString, wie);
        QFETCH(bool, loeschen);
        QFETCH(int, stapel);
        QFETCH(QString, grund);
        QFETCH(QString, kamera);
        QFETCH(QStringList, bleibt);
        const QStringList namen = { "a_0001.jpg", "b_0002.jpg", "x.jpg", "y_0004.jpg", "z_0005.jpg" };
        QList<QByteArray> inhalte;
        for (int i = 0; i < namen.size(); ++i) {
            inhalte.append(namen.at(i) == QLatin1String("x.jpg") ? QByteArray("Einkaufsliste: Brot, Milch\n")
                                                                 : kelDateiLesen(m_fotos.at(i % m_fotos.size())));
            kelDateiSchreiben(m_kamera + namen.at(i), inhalte.last());
            zeitSetzen(m_kamera + namen.at(i), zeit(QStringLiteral("24.12.2019 10:0%1").arg(i)));
        }
        const QString karte = m_tmp->path() + QLatin1String("/gezogen/");
        TkelHerunterladenAuftrag a = auftrag(Datumsform::JJJJMMTT, loeschen);
        a.stapelDateien = stapel;
        QString aktuell;
        a.vorDerKopie = [&](const QString &name) {
            aktuell = name;
            if (name == QLatin1String("y_0004.jpg") && wie == QLatin1String("weg"))
                QVERIFY(QDir().rename(m_kamera, karte));
        };
        a.lesen = [&](int fd, char *daten, size_t laenge) -> ssize_t {
            if (aktuell == QLatin1String("y_0004.jpg") && wie != QLatin1String("weg")) {
                errno = wie == QLatin1String("EIO") ? EIO : ENODEV;
                return -1;
            }
            return ::read(fd, daten, laenge);
        };

        FakeUiServices ui;
        TkelFortschrittStumm meter;
        const TkelHerunterladenErgebnis e = Herunterladen(ui, meter, a);
        QVERIFY(e.fehlgeschlagen);
        QCOMPARE(e.anzahl, 3);
        QCOMPARE(e.fotos, 2);
        QCOMPARE(fehlerMeldung(ui),
            QStringLiteral("Fehler beim Herunterladen der Bilder.\rKopiert und überprüft: 2 Fotos und 1 andere "
                           "Datei.\rDie Datei\r")
                + m_kamera + QStringLiteral("y_0004.jpg") + grund + QLatin1Char('\r') + kamera);
        QCOMPARE(ui.beeps, 1);
        QCOMPARE(meter.beendet, 1);
        QVERIFY(!meter.Aktiv());
        QCOMPARE(alleDateien(m_ziel),
            QStringList({ "2019/20191224/a_0001.jpg", "2019/20191224/b_0002.jpg", "2019/20191224/x.jpg" }));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(kelDateiLesen(m_ziel + QStringLiteral("2019/20191224/") + namen.at(i)), inhalte.at(i));
        QCOMPARE(KameraDateien(wie == QLatin1String("weg") ? karte : m_kamera), bleibt);
    }

    // Cancel in the progress window: what was copied stays (also the copies of the batch the
    // cancel cut), the rest waits on the camera, no temporary file is left.
    void abbruch_data()
    {
        QTest::addColumn<int>("stapel");
        QTest::newRow("mitten im Stapel") << 64;
        QTest::newRow("Stapel zu 3") << 3;
        QTest::newRow("Stapel zu 1") << 1;
    }

    void abbruch()
    {
        QFETCH(int, stapel);
        for (int i = 1; i <= 4; ++i)
            kameraDatei(QStringLiteral("IMG_000%1.JPG").arg(i), QStringLiteral("24.12.2019 10:0%1").arg(i), i);
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        meter.abbrechenNach = 2;
        TkelHerunterladenAuftrag a = auftrag(Datumsform::JJJJMMTT, true);
        a.stapelDateien = stapel;
        const TkelHerunterladenErgebnis e = Herunterladen(ui, meter, a);
        QVERIFY(e.abgebrochen);
        QCOMPARE(e.anzahl, 2);
        QCOMPARE(e.Meldungstext(), QStringLiteral("Es wurden 2 Dateien heruntergeladen."));
        QCOMPARE(KameraDateien(m_kamera), QStringList({ "IMG_0003.JPG", "IMG_0004.JPG" }));
        QCOMPARE(alleDateien(m_ziel), QStringList({ "2019/20191224/IMG_0001.JPG", "2019/20191224/IMG_0002.JPG" }));
        for (int i = 1; i <= 2; ++i)
            QCOMPARE(kelDateiLesen(m_ziel + QStringLiteral("2019/20191224/IMG_000%1.JPG").arg(i)),
                kelDateiLesen(m_fotos.at(i)));
        QCOMPARE(meter.beendet, 1);
        QCOMPARE(meter.meldungen, 0);
    }

    // Copies go in batches (by files or by bytes). A batch is named while the next one is
    // copied, so before each file's copy the named copies are at most those of the batches
    // closed so far and at least those of the batches closed before the last; and at every
    // moment of the run a camera file is gone only when its copy stands whole under its name.
    void stapelweise_data()
    {
        QTest::addColumn<int>("dateien");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QList<int>>("mindestens"); // named copies seen before each file's copy
        QTest::addColumn<QList<int>>("hoechstens");
        const qint64 viel = qint64(1) << 30;
        QTest::newRow("zu zweit") << 2 << viel << QList<int> { 0, 0, 0, 0, 2 } << QList<int> { 0, 0, 2, 2, 4 };
        QTest::newRow("nach Bytes") << 64 << qint64(1) << QList<int> { 0, 0, 1, 2, 3 } << QList<int> { 0, 1, 2, 3, 4 };
        QTest::newRow("alle in einem") << 64 << viel << QList<int> { 0, 0, 0, 0, 0 } << QList<int> { 0, 0, 0, 0, 0 };
    }

    void stapelweise()
    {
        QFETCH(int, dateien);
        QFETCH(qint64, bytes);
        QFETCH(QList<int>, mindestens);
        QFETCH(QList<int>, hoechstens);
        QStringList namen;
        for (int i = 1; i <= 5; ++i) {
            namen.append(QStringLiteral("IMG_000%1.JPG").arg(i));
            kameraDatei(namen.last(), QStringLiteral("24.12.2019 10:0%1").arg(i), i);
        }
        QList<QByteArray> inhalte;
        for (const QString &n : std::as_const(namen))
            inhalte.append(kelDateiLesen(m_kamera + n));

        TkelHerunterladenAuftrag a = auftrag(Datumsform::JJJJMMTT, true);
        a.stapelDateien = dateien;
        a.stapelBytes = bytes;
        QList<int> gesehen;
        a.vorDerKopie = [&](const QString &) {
            int benannt = 0;
            for (const QString &d : alleDateien(m_ziel))
                benannt += QFileInfo(d).fileName().startsWith(QLatin1String(".~")) ? 0 : 1;
            gesehen.append(benannt);
            for (int k = 0; k < namen.size(); ++k) {
                if (!QFileInfo::exists(m_kamera + namen.at(k)))
                    QCOMPARE(kelDateiLesen(m_ziel + QStringLiteral("2019/20191224/") + namen.at(k)), inhalte.at(k));
            }
        };
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        const TkelHerunterladenErgebnis e = Herunterladen(ui, meter, a);
        QCOMPARE(gesehen.size(), mindestens.size());
        for (int k = 0; k < gesehen.size(); ++k)
            QVERIFY2(mindestens.at(k) <= gesehen.at(k) && gesehen.at(k) <= hoechstens.at(k),
                qPrintable(QStringLiteral("file %1: %2 named").arg(k + 1).arg(gesehen.at(k))));
        QCOMPARE(e.anzahl, 5);
        QCOMPARE(e.fotos, 5);
        QCOMPARE(KameraDateien(m_kamera), QStringList());
        QCOMPARE(alleDateien(m_ziel).size(), 5);
        for (int k = 0; k < namen.size(); ++k)
            QCOMPARE(kelDateiLesen(m_ziel + QStringLiteral("2019/20191224/") + namen.at(k)), inhalte.at(k));
        QVERIFY(ui.boxes.isEmpty());
    }

    // Another program puts a file under a name while the batch's copy for it is being written:
    // the name keeps that file; a different photo makes the copy come in under the next free
    // name, the same shot makes it unneeded (it stays on the camera).
    void nameInzwischenBelegt_data()
    {
        QTest::addColumn<bool>("gleich");
        QTest::addColumn<QStringList>("erwartet");
        QTest::addColumn<QStringList>("bleibt");
        QTest::newRow("anderes Foto")
            << false
            << QStringList { "2019/20191224/IMG_0001.JPG", "2019/20191224/IMG_0001_2.JPG", "2019/20191224/IMG_0002.JPG" }
            << QStringList {};
        QTest::newRow("dasselbe Foto") << true
                                       << QStringList { "2019/20191224/IMG_0001.JPG", "2019/20191224/IMG_0002.JPG" }
                                       << QStringList { "IMG_0001.JPG" };
    }

    void nameInzwischenBelegt()
    {
        QFETCH(bool, gleich);
        QFETCH(QStringList, erwartet);
        QFETCH(QStringList, bleibt);
        kameraDatei(QStringLiteral("IMG_0001.JPG"), QStringLiteral("24.12.2019 10:01"), 0);
        kameraDatei(QStringLiteral("IMG_0002.JPG"), QStringLiteral("24.12.2019 10:02"), 1);
        const QByteArray eins = kelDateiLesen(m_kamera + QLatin1String("IMG_0001.JPG"));
        const QByteArray fremd = gleich ? eins : kelDateiLesen(m_fotos.at(2));
        const QString belegt = m_ziel + QLatin1String("2019/20191224/IMG_0001.JPG");
        TkelHerunterladenAuftrag a = auftrag(Datumsform::JJJJMMTT, true);
        a.vorDerKopie = [&](const QString &name) {
            if (name == QLatin1String("IMG_0002.JPG"))
                kelDateiSchreiben(belegt, fremd);
        };
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        const TkelHerunterladenErgebnis e = Herunterladen(ui, meter, a);
        QVERIFY(!e.fehlgeschlagen);
        QCOMPARE(alleDateien(m_ziel), erwartet);
        QCOMPARE(kelDateiLesen(belegt), fremd);
        if (!gleich)
            QCOMPARE(kelDateiLesen(m_ziel + erwartet.at(1)), eins);
        QCOMPARE(e.anzahl, int(erwartet.size()) - 1);
        QCOMPARE(KameraDateien(m_kamera), bleibt);
        QVERIFY(ui.boxes.isEmpty());
    }

    // The camera list: every plain file, hidden ones and sub-folders left out, sorted ignoring case.
    void kameraDateien()
    {
        kelDateiSchreiben(m_kamera + QLatin1String("b.jpg"), "b");
        kelDateiSchreiben(m_kamera + QLatin1String("A.JPG"), "a");
        kelDateiSchreiben(m_kamera + QLatin1String("c.MOV"), "c");
        kelDateiSchreiben(m_kamera + QLatin1String(".versteckt"), "x");
        QVERIFY(QDir().mkpath(m_kamera + QLatin1String("unter")));
        QCOMPARE(KameraDateien(m_kamera), QStringList({ "A.JPG", "b.jpg", "c.MOV" }));
    }

    void datumFrage()
    {
        kameraDatei(QStringLiteral("IMG_0001.JPG"), QStringLiteral("24.12.2019 14:33"));
        kameraDatei(QStringLiteral("IMG_0002.JPG"), QStringLiteral("02.01.2020 08:05"), 1);
        QCOMPARE(DatumFrage(m_kamera, KameraDateien(m_kamera)),
            QStringLiteral("Die Fotos sind zwischen dem 24.12.2019 14:33:00\rund dem 02.01.2020 08:05:00 aufgenommen "
                           "worden.\rIst das richtig so?"));
        QCOMPARE(DatumFrage(m_kamera, QStringList()),
            QStringLiteral("Die Fotos sind zwischen dem 30.12.1899 00:00:00\rund dem 30.12.1899 00:00:00 aufgenommen "
                           "worden.\rIst das richtig so?"));
    }

    // Suggestions from mount points: DCIM in any letter case, its sub-folders with files, the
    // store level of camera mounts; empty folders and media without DCIM are left out.
    void kameraVorschlaege()
    {
        const QString m = m_tmp->path() + QLatin1String("/media/");
        const QStringList ordner = { "KARTE/DCIM/100CANON", "KARTE/DCIM/101CANON", "KARTE/DCIM/MISC",
            "HANDY/dcim/Camera", "STICK/Fotos", "gphoto2:host=Nikon/store_00010001/DCIM/100NIKON" };
        for (const QString &o : ordner)
            QVERIFY(QDir().mkpath(m + o));
        kelDateiSchreiben(m + QLatin1String("KARTE/DCIM/100CANON/IMG_0001.JPG"), "x");
        kelDateiSchreiben(m + QLatin1String("KARTE/DCIM/101CANON/IMG_0101.JPG"), "x");
        kelDateiSchreiben(m + QLatin1String("HANDY/dcim/Camera/20191224_1433.jpg"), "x");
        kelDateiSchreiben(m + QLatin1String("STICK/Fotos/a.jpg"), "x");
        kelDateiSchreiben(m + QLatin1String("gphoto2:host=Nikon/store_00010001/DCIM/100NIKON/DSC_0001.JPG"), "x");
        const QStringList wurzeln = { m + "KARTE", m + "HANDY/", m + "STICK", m + "gphoto2:host=Nikon" };
        QCOMPARE(KameraVorschlaege(wurzeln),
            QStringList({ m + "gphoto2:host=Nikon/store_00010001/DCIM/100NIKON/", m + "HANDY/dcim/Camera/",
                m + "KARTE/DCIM/100CANON/", m + "KARTE/DCIM/101CANON/" }));
    }
};

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--herunterladen") == 0) {
        QCoreApplication app(argc, argv);
        return herunterladenAlsKind(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    kelTestUmgebung();
    TkelApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    KameraTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "kamera_test.moc"
