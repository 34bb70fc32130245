// Every kind of write the program makes, put to real faults: a writer killed at random
// moments, a full disk, read-only files and folders (as root and as an ordinary user), and
// files of unusual mode or a foreign owner that are replaced.
//
// The test binary is also the writer: "--schreiber <art> <ordner>" rewrites the kind's files
// with its two variants in turn until it is killed; "--einmal <art> <ordner> <variante>" makes
// one write and ends with 0 (written), 1 (refused) or 2 (anything else).
// "--kamera <kamera> <ziel>" is the camera download with deleting on, slowed down, killed the
// same way. KEL_ABSCHUESSE sets the number of kills per kind; bench_schreiben is this file with
// a few hundred by default.

#include "archive/alb_album.h"
#include "archive/alb_titel.h"
#include "archive/alb_titelstore.h"
#include "archive/alb_tools.h"
#include "framework/ke7_atomar.h"
#include "framework/ke7_dir.h"
#include "framework/ke7_error.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_kopierstapel.h"
#include "framework/ke7_sys.h"
#include "framework/ke7_textdatei.h"
#include "framework/pex_ini.h"
#include "imaging/ke7_grafik.h"
#include "tests/common/fakeuiservices.h"
#include "tests/common/kel_test.h"
#include "transfer/alb_exportlauf.h"
#include "transfer/alb_herunterladen.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef KEL_ABSCHUESSE_VORGABE
#define KEL_ABSCHUESSE_VORGABE 30
#endif

namespace {

constexpr uid_t kFremd = 65534; // nobody / nogroup

// One kind of write. `quelle` changes what the write is made from (a day's title before a
// rebuild) and is no part of the write under test; `schreiben` is the write, false or a
// TkelFehler when refused.
struct Schreibart
{
    QString name;
    QStringList ziele; // relative to the kind's folder
    std::function<void(const QString &o)> vorbereiten;
    std::function<void(const QString &o, int v)> quelle;
    std::function<bool(const QString &o, int v)> schreiben;
};

QString foto(const char *name)
{
    return kelFotoOrdner() + QLatin1Char('/') + QLatin1String(name);
}

// Texts of different length per variant, so a file torn between them matches neither.
QString text(int v, int laenge)
{
    return QString(v ? laenge * 2 : laenge, v ? QLatin1Char('b') : QLatin1Char('a'));
}

QStringList zeilen(int v)
{
    QStringList z;
    for (int i = 0; i < (v ? 900 : 600); ++i)
        z.append(QStringLiteral("2012/20120315/IMG_%1 %2.jpg").arg(i, 4, 10, QLatin1Char('0')).arg(text(v, 8)));
    return z;
}

void iniVorbereiten(const QString &o)
{
    QStringList z;
    for (int i = 0; i < 300; ++i)
        z << QStringLiteral("[Fenster%1]").arg(i) << QStringLiteral("Links=10") << QStringLiteral("Oben=20");
    TextdateiSchreiben(o + QStringLiteral("/kelAlbum.ini"), z);
}

// A base folder with a year of 40 days, each titled, and a second year in the base file.
void archivVorbereiten(const QString &o)
{
    for (int i = 1; i <= 40; ++i) {
        const QString tag = o + QStringLiteral("/2012/201203%1 Tag").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
            + QString::number(i);
        QVERIFY(QDir().mkpath(tag));
        AlbumTitelSchreiben(tag, QStringLiteral("Titel %1").arg(i));
    }
    QVERIFY(QDir().mkpath(o + QStringLiteral("/2012/20120315")));
    QVERIFY(PexIni::schreiben(o + QStringLiteral("/Verzeichnis.dat"), QStringLiteral("2011"),
        QStringLiteral("20110101"), QStringLiteral("Neujahr")));
}

// Six small photos per variant, each target getting another photo in each variant.
const char *const kStapelFotos[2][6] = {
    { "Canon_40D.jpg", "Canon_DIGITAL_IXUS_400.jpg", "Fujifilm_FinePix6900ZOOM.jpg", "Kodak_CX7530.jpg",
        "Nikon_COOLPIX_P1.jpg", "Nikon_D70.jpg" },
    { "Olympus_C8080WZ.jpg", "PaintTool_sample.jpg", "Panasonic_DMC-FZ30.jpg", "Pentax_K10D.jpg",
        "Ricoh_Caplio_RR330.jpg", "Sony_HDR-HC3.jpg" },
};

// Two days of three photos each, for the batch writers.
QStringList stapelZiele(const QString &vorne)
{
    QStringList z;
    for (int i = 0; i < 6; ++i)
        z.append(vorne + QStringLiteral("2012/2012031%1/IMG_000%2.JPG").arg(i < 3 ? 5 : 6).arg(i + 1));
    return z;
}

// The archive the batched export copies from: one per variant, the same relative names.
void exportArchivVorbereiten(const QString &o)
{
    const QStringList relativ = stapelZiele(QString());
    for (int v = 0; v < 2; ++v) {
        for (int i = 0; i < 6; ++i) {
            const QString pfad = o + QStringLiteral("/archiv%1/").arg(v) + relativ[i];
            QVERIFY(QDir().mkpath(QFileInfo(pfad).path()));
            QVERIFY(QFile::copy(foto(kStapelFotos[v][i]), pfad));
            QVERIFY(QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
    }
    QVERIFY(QDir().mkpath(o + QStringLiteral("/export")));
}

const QList<Schreibart> &schreibarten()
{
    static const QList<Schreibart> arten = [] {
        const auto ohneQuelle = [](const QString &, int) {};
        const auto nichts = [](const QString &) {};
        const auto tagOrdner = [](const QString &o) { QVERIFY(QDir().mkpath(o + QStringLiteral("/2012/20120315"))); };
        QList<Schreibart> a;
        a.append({ QStringLiteral("ini-Wert"), { QStringLiteral("kelAlbum.ini") }, iniVorbereiten, ohneQuelle,
            [](const QString &o, int v) {
                return PexIni::schreiben(
                    o + QStringLiteral("/kelAlbum.ini"), QStringLiteral("Fenster150"), QStringLiteral("Titel"), text(v, 40));
            } });
        a.append({ QStringLiteral("Einstellungen gesammelt"), { QStringLiteral("kelAlbum.ini") }, iniVorbereiten,
            ohneQuelle, [](const QString &o, int v) {
                TpexIniFile f(o + QStringLiteral("/kelAlbum.ini"));
                f.SammelnBeginnen();
                for (int i = 0; i < 30; ++i)
                    f.writeString(QStringLiteral("Fenster%1").arg(i * 7), QStringLiteral("Wert"), text(v, 10 + i));
                f.SammelnAbschliessen();
                return true;
            } });
        a.append({ QStringLiteral("Album.dat"), { QStringLiteral("2012/20120315/Album.dat") }, tagOrdner, ohneQuelle,
            [](const QString &o, int v) {
                AlbumTitelSchreiben(o + QStringLiteral("/2012/20120315"), text(v, 30));
                return true;
            } });
        a.append({ QStringLiteral("Jahresdatei"), { QStringLiteral("2012/Verzeichnis.dat") }, archivVorbereiten,
            ohneQuelle, [](const QString &o, int v) {
                JahresTitelSchreiben(o + QStringLiteral("/2012"), QStringLiteral("20120315"), text(v, 30));
                return true;
            } });
        a.append({ QStringLiteral("Neuaufbau"), { QStringLiteral("2012/Verzeichnis.dat"), QStringLiteral("Verzeichnis.dat") },
            archivVorbereiten,
            [](const QString &o, int v) { AlbumTitelSchreiben(o + QStringLiteral("/2012/20120315"), text(v, 30)); },
            [](const QString &o, int) {
                FakeUiServices ui;
                TkelFortschrittStumm meter;
                TkelKeyItems tage;
                return TitelstoreNeuAufbauen(ui, meter, o + QStringLiteral("/2012"), QStringLiteral("2012"),
                    o + QStringLiteral("/Verzeichnis.dat"), false, tage);
            } });
        a.append({ QStringLiteral("Album speichern"), { QStringLiteral("Urlaub.kelAlbum") }, nichts, ohneQuelle,
            [](const QString &o, int v) {
                AlbumSpeichern(o + QStringLiteral("/Urlaub.kelAlbum"), zeilen(v));
                return true;
            } });
        a.append({ QStringLiteral("Album zwischenspeichern"), { QStringLiteral("Urlaub.~kelAlbum") }, nichts,
            ohneQuelle, [](const QString &o, int v) {
                AlbumZwischenspeichern(o + QStringLiteral("/Urlaub.kelAlbum"), zeilen(v));
                return true;
            } });
        a.append({ QStringLiteral("Textdatei"), { QStringLiteral("Titel.txt") }, nichts, ohneQuelle,
            [](const QString &o, int v) {
                TextdateiSchreiben(o + QStringLiteral("/Titel.txt"), zeilen(v) + QStringList { QStringLiteral("Čas") });
                return true;
            } });
        a.append({ QStringLiteral("DateiKopieren"), { QStringLiteral("2012/20120315/IMG_0001.jpg") }, tagOrdner,
            ohneQuelle, [](const QString &o, int v) {
                return DateiKopieren(foto(v ? "Samsung_Digimax_i50_MP3.jpg" : "Konica_Minolta_DiMAGE_Z3.jpg"),
                    o + QStringLiteral("/2012/20120315/IMG_0001.jpg"));
            } });
        a.append({ QStringLiteral("Kopierstapel"), stapelZiele(QString()),
            [](const QString &o) {
                for (const QString &z : stapelZiele(o + QLatin1Char('/')))
                    QVERIFY(QDir().mkpath(QFileInfo(z).path()));
            },
            ohneQuelle,
            [](const QString &o, int v) {
                // Batches of two, so that kills find batches written, flushed and renamed.
                TkelKopierStapel stapel(qint64(1) << 30, 2);
                const QStringList ziele = stapelZiele(o + QLatin1Char('/'));
                for (int i = 0; i < ziele.size(); ++i)
                    stapel.Kopieren(foto(kStapelFotos[v][i]), ziele[i]);
                stapel.Abschliessen();
                return stapel.Eingesetzt() == ziele.size();
            } });
        a.append({ QStringLiteral("Kopierexport"),
            [] {
                QStringList z;
                for (int i = 1; i <= 6; ++i)
                    z.append(QStringLiteral("export/fest/IMG_000%1.JPG").arg(i));
                return z;
            }(),
            exportArchivVorbereiten, ohneQuelle,
            [](const QString &o, int v) {
                TexportAuftrag auftrag;
                auftrag.grundpfad = o + QStringLiteral("/archiv%1/").arg(v);
                for (const QString &r : stapelZiele(QString()))
                    auftrag.liste.append({ r, auftrag.grundpfad + r });
                auftrag.modus = TexportModus::Originalname;
                auftrag.zielordner = o + QStringLiteral("/export/");
                auftrag.vorsilbe = QStringLiteral("fest");
                auftrag.ueberschreiben = true;
                auftrag.arbeitsdatum = QDate(2021, 6, 1);
                FakeUiServices ui;
                const TexportErgebnis e = Kopierlauf(auftrag, ui, {}, {}, 2);
                return !e.angehalten && e.kopiert == 6;
            } });
        a.append({ QStringLiteral("JpegVerkleinern"), { QStringLiteral("web/bild.jpg") },
            [](const QString &o) { QVERIFY(QDir().mkpath(o + QStringLiteral("/web"))); }, ohneQuelle,
            [](const QString &o, int v) {
                JpegVerkleinern(foto(v ? "Nikon_D70.jpg" : "Canon_PowerShot_S40.jpg"), o + QStringLiteral("/web/bild.jpg"),
                    320, 240);
                return true;
            } });
        a.append({ QStringLiteral("Karte"), { QStringLiteral("web/karte.jpg") },
            [](const QString &o) { QVERIFY(QDir().mkpath(o + QStringLiteral("/web"))); }, ohneQuelle,
            [](const QString &o, int v) {
                TextkarteSchreiben(o + QStringLiteral("/web/karte.jpg"), text(v, 6), 160, 120);
                return true;
            } });
        return a;
    }();
    return arten;
}

const Schreibart *artNamens(const QString &name)
{
    for (const Schreibart &a : schreibarten()) {
        if (a.name == name)
            return &a;
    }
    return nullptr;
}

// 0 written, 1 refused, 2 anything else.
int einmalSchreiben(const Schreibart &art, const QString &o, int v)
{
    try {
        art.quelle(o, v);
        return art.schreiben(o, v) ? 0 : 1;
    } catch (const TkelFehler &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.text()));
        return 1;
    } catch (...) {
        return 2;
    }
}

// Everything below the folder except the fixed sources, with content, for "nothing else
// changed" and "no temporary file left".
QStringList eintraege(const QString &o)
{
    QStringList liste;
    QDirIterator it(o, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        liste.append(it.next().mid(o.size() + 1));
    liste.sort();
    return liste;
}

using Stand = QList<QByteArray>;

Stand stand(const Schreibart &art, const QString &o)
{
    Stand s;
    for (const QString &z : art.ziele)
        s.append(kelDateiLesen(o + QLatin1Char('/') + z));
    return s;
}

bool istRoot()
{
    return ::geteuid() == 0;
}

void rechteSetzen(const QString &pfad, mode_t modus)
{
    QVERIFY2(::chmod(QFile::encodeName(pfad).constData(), modus) == 0, qPrintable(pfad));
}

// Gives the whole tree to nobody, so that only the mode bits can refuse a write of nobody's.
void fremdemGeben(const QString &o)
{
    QVERIFY(::chown(QFile::encodeName(o).constData(), kFremd, kFremd) == 0);
    QDirIterator it(o, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        QVERIFY(::lchown(QFile::encodeName(it.next()).constData(), kFremd, kFremd) == 0);
}

// A tmpfs of a few hundred KB, unmounted on every path.
class KleinerDatentraeger
{
public:
    explicit KleinerDatentraeger(const QString &pfad)
        : m_pfad(pfad)
    {
        QDir().mkpath(pfad);
        m_ok = ::mount("tmpfs", QFile::encodeName(pfad).constData(), "tmpfs", 0, "size=512k,mode=0755") == 0;
    }
    ~KleinerDatentraeger()
    {
        if (m_ok)
            ::umount2(QFile::encodeName(m_pfad).constData(), MNT_DETACH);
    }
    bool ok() const { return m_ok; }

private:
    QString m_pfad;
    bool m_ok = false;
};

// Fills the file system up to its last block.
void auffuellen(const QString &datei)
{
    QFile f(datei);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    while (f.write(block) == block.size()) { }
    const QByteArray byte(1, 'x');
    while (f.write(byte) == 1) { }
}

// The camera download with the camera files deleted, slowed down and in small batches, so
// that the kills fall into every step: copying, flushing a batch, checking, naming, deleting.
int kameraKind(const QString &kamera, const QString &ziel)
{
    TkelHerunterladenAuftrag a;
    a.kamera = kamera;
    a.ziel = ziel;
    a.loeschen = true;
    a.stapelDateien = 3;
    a.schreiben = [](int fd, const char *daten, size_t laenge) -> ssize_t {
        QThread::usleep(100);
        return ::write(fd, daten, std::min<size_t>(laenge, 32 * 1024));
    };
    FakeUiServices ui;
    TkelFortschrittStumm meter;
    std::printf("bereit\n");
    std::fflush(stdout);
    const TkelHerunterladenErgebnis e = Herunterladen(ui, meter, a);
    return e.fehlgeschlagen ? 2 : 0;
}

} // namespace

class SchreibTest : public QObject
{
    Q_OBJECT

    QString m_basis;
    int m_lauf = 0;

    QString neuerOrdner()
    {
        const QString o = m_basis + QStringLiteral("/lauf%1").arg(++m_lauf);
        QDir().mkpath(o);
        return o;
    }

    QProcess *schreiber(const QStringList &argumente)
    {
        auto *p = new QProcess(this);
        p->setProgram(QCoreApplication::applicationFilePath());
        p->setArguments(argumente);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        return p;
    }

    // Prepares the kind in `o` and writes it with both variants, twice, so the files have
    // their final shape; returns the state after each variant. The folder ends in variant 0.
    bool einrichten(const Schreibart &art, const QString &o, Stand varianten[2])
    {
        art.vorbereiten(o);
        if (QTest::currentTestFailed())
            return false;
        for (int runde = 0; runde < 2; ++runde) {
            for (int v : { 1, 0 }) {
                if (einmalSchreiben(art, o, v) != 0)
                    return false;
                varianten[v] = stand(art, o);
            }
        }
        return varianten[0] != varianten[1];
    }

    // One write of variant 1 by nobody; the writer's exit code, -1 when it did not end.
    int alsNobody(const QString &art, const QString &o)
    {
        QProcess p;
        p.setProgram(QStringLiteral("setpriv"));
        p.setArguments({ QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
            QCoreApplication::applicationFilePath(), QStringLiteral("--einmal"), art, o, QStringLiteral("1") });
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_basis + QStringLiteral("/laufzeit-nobody"));
        p.setProcessEnvironment(umgebung);
        p.start();
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        return p.exitCode();
    }

private slots:
    void initTestCase()
    {
        // An ordinary user must reach the folders of the test (the test's own root is 0700).
        m_basis = kelTestUmgebung() + QStringLiteral("/schreiben");
        QDir().mkpath(m_basis);
        if (istRoot()) {
            rechteSetzen(kelTestUmgebung(), 0755);
            QDir().mkpath(m_basis + QStringLiteral("/laufzeit-nobody"));
            QVERIFY(::chown(QFile::encodeName(m_basis + QStringLiteral("/laufzeit-nobody")).constData(), kFremd, kFremd) == 0);
            rechteSetzen(m_basis + QStringLiteral("/laufzeit-nobody"), 0700);
        }
    }

    void toetenMittendrin_data()
    {
        QTest::addColumn<QString>("art");
        for (const Schreibart &a : schreibarten())
            QTest::newRow(qPrintable(a.name)) << a.name;
    }

    // After every kill each file is exactly one of the two contents, and the next write
    // leaves no temporary file, whenever the writer died.
    void toetenMittendrin()
    {
        QFETCH(QString, art);
        const Schreibart &a = *artNamens(art);
        const QString o = neuerOrdner();
        Stand varianten[2];
        QVERIFY(einrichten(a, o, varianten));
        const QStringList sauber = eintraege(o);

        QElapsedTimer uhr;
        uhr.start();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(einmalSchreiben(a, o, i % 2), 0);
        const qint64 dauer = std::max<qint64>(2, uhr.elapsed() / 4);

        const int abschuesse = qEnvironmentVariableIntValue("KEL_ABSCHUESSE") > 0
            ? qEnvironmentVariableIntValue("KEL_ABSCHUESSE")
            : KEL_ABSCHUESSE_VORGABE;
        int zerrissen = 0;
        int reste = 0;
        for (int i = 0; i < abschuesse; ++i) {
            std::unique_ptr<QProcess> p(schreiber({ QStringLiteral("--schreiber"), art, o }));
            p->start();
            QVERIFY(p->waitForStarted());
            QVERIFY2(p->waitForReadyRead(30000), "writer never got ready");
            // Somewhere in the next three writes, start and end included.
            QThread::usleep(QRandomGenerator::global()->bounded(quint64(3 * dauer * 1000 + 1)));
            QVERIFY2(p->state() == QProcess::Running, "writer ended by itself");
            p->kill();
            QVERIFY(p->waitForFinished());

            const Stand jetzt = stand(a, o);
            for (int z = 0; z < a.ziele.size(); ++z) {
                if (jetzt[z] != varianten[0][z] && jetzt[z] != varianten[1][z]) {
                    ++zerrissen;
                    qWarning("kill %d: %s is neither content (%lld bytes)", i, qPrintable(a.ziele[z]),
                        qint64(jetzt[z].size()));
                }
            }
            if (eintraege(o) != sauber)
                ++reste;
            QCOMPARE(einmalSchreiben(a, o, i % 2), 0);
            QCOMPARE(eintraege(o), sauber);
        }
        qInfo("%s: %d kills, %d torn, %d left a temporary file for the next write to remove, %lld ms a write",
            qPrintable(art), abschuesse, zerrissen, reste, dauer);
        QCOMPARE(zerrissen, 0);
    }

    void datentraegerVoll_data() { toetenMittendrin_data(); }

    // A full disk: the write reports an error naming the reason, and every file is as it was.
    void datentraegerVoll()
    {
        QFETCH(QString, art);
        if (!istRoot())
            QSKIP("mounting a small file system needs root");
        const Schreibart &a = *artNamens(art);
        KleinerDatentraeger platte(neuerOrdner() + QStringLiteral("/platte"));
        if (!platte.ok())
            QSKIP("no tmpfs can be mounted here");
        const QString o = m_basis + QStringLiteral("/lauf%1/platte").arg(m_lauf);
        Stand varianten[2];
        QVERIFY(einrichten(a, o, varianten));
        a.quelle(o, 1);
        const QStringList vorher = eintraege(o);
        const Stand alt = stand(a, o);
        auffuellen(o + QStringLiteral("/.voll"));

        QString meldung;
        bool geschrieben = false;
        try {
            geschrieben = a.schreiben(o, 1);
            meldung = PexIni::letzterFehler();
        } catch (const TkelFehler &e) {
            meldung = e.text();
        }
        // The settings file keeps its fixed message; the ini layer holds the reason.
        meldung += QLatin1Char('\r') + PexIni::letzterFehler();
        QFile::remove(o + QStringLiteral("/.voll"));
        QVERIFY(!geschrieben);
        QCOMPARE(stand(a, o), alt);
        QCOMPARE(eintraege(o), vorher);
        QVERIFY2(meldung.contains(QStringLiteral("nicht genügend Speicherplatz")), qPrintable(meldung));
    }

    void schreibgeschuetzt_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<bool>("ordner");
        QTest::addColumn<bool>("fremd");
        for (const Schreibart &a : schreibarten()) {
            for (const bool ordner : { false, true }) {
                for (const bool fremd : { false, true })
                    QTest::newRow(qPrintable(a.name + (ordner ? QStringLiteral(" Ordner 0555") : QStringLiteral(" Datei 0444"))
                        + (fremd ? QStringLiteral(" als nobody") : QStringLiteral(" als ich"))))
                        << a.name << ordner << fremd;
            }
        }
    }

    // A file without write bits, or in a folder without them, is refused — also for root,
    // and also for a user who owns the folder and could rename over the file.
    void schreibgeschuetzt()
    {
        QFETCH(QString, art);
        QFETCH(bool, ordner);
        QFETCH(bool, fremd);
        if (fremd && !istRoot())
            QSKIP("switching to another user needs root");
        const Schreibart &a = *artNamens(art);
        const QString o = neuerOrdner();
        Stand varianten[2];
        QVERIFY(einrichten(a, o, varianten));
        a.quelle(o, 1);
        if (fremd)
            fremdemGeben(o);
        QStringList gesperrt;
        for (const QString &z : a.ziele)
            gesperrt.append(ordner ? QFileInfo(o + QLatin1Char('/') + z).absolutePath() : o + QLatin1Char('/') + z);
        gesperrt.removeDuplicates();
        for (const QString &g : std::as_const(gesperrt))
            rechteSetzen(g, ordner ? 0555 : 0444);
        const QStringList vorher = eintraege(o);

        const int ergebnis = fremd ? alsNobody(art, o) : einmalSchreiben(a, o, 1);
        for (const QString &g : std::as_const(gesperrt))
            rechteSetzen(g, ordner ? 0755 : 0644);
        QCOMPARE(ergebnis, 1);
        QCOMPARE(stand(a, o), varianten[0]);
        QCOMPARE(eintraege(o), vorher);
    }

    void fremdeDateiImEigenenOrdner_data() { toetenMittendrin_data(); }

    // A rename needs no right on the file it replaces: a user who owns the folder must still
    // not replace a file he may not write (root's 0644 file).
    void fremdeDateiImEigenenOrdner()
    {
        QFETCH(QString, art);
        if (!istRoot())
            QSKIP("switching to another user needs root");
        const Schreibart &a = *artNamens(art);
        const QString o = neuerOrdner();
        Stand varianten[2];
        QVERIFY(einrichten(a, o, varianten));
        a.quelle(o, 1);
        fremdemGeben(o);
        for (const QString &z : a.ziele) {
            QVERIFY(::chown(QFile::encodeName(o + QLatin1Char('/') + z).constData(), 0, 0) == 0);
            rechteSetzen(o + QLatin1Char('/') + z, 0644);
        }
        const QStringList vorher = eintraege(o);
        QCOMPARE(alsNobody(art, o), 1);
        QCOMPARE(stand(a, o), varianten[0]);
        QCOMPARE(eintraege(o), vorher);
    }

    void modusUndBesitzer_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<int>("modus");
        for (const Schreibart &a : schreibarten()) {
            QTest::newRow(qPrintable(a.name + QStringLiteral(" 0640"))) << a.name << 0640;
            QTest::newRow(qPrintable(a.name + QStringLiteral(" 0446"))) << a.name << 0446;
        }
    }

    // A replaced file keeps its exact mode, and its owner and group where the writer may
    // give them (root), so that its owner can still read it.
    void modusUndBesitzer()
    {
        QFETCH(QString, art);
        QFETCH(int, modus);
        const Schreibart &a = *artNamens(art);
        const QString o = neuerOrdner();
        Stand varianten[2];
        QVERIFY(einrichten(a, o, varianten));
        for (const QString &z : a.ziele) {
            const QByteArray pfad = QFile::encodeName(o + QLatin1Char('/') + z);
            rechteSetzen(o + QLatin1Char('/') + z, mode_t(modus));
            if (istRoot())
                QVERIFY(::chown(pfad.constData(), kFremd, kFremd) == 0);
        }
        if (modus == 0446 && !istRoot())
            QSKIP("an owner without the write bit may not replace the file");
        QCOMPARE(einmalSchreiben(a, o, 1), 0);
        QCOMPARE(stand(a, o), varianten[1]);
        for (const QString &z : a.ziele) {
            struct stat s {};
            QCOMPARE(::stat(QFile::encodeName(o + QLatin1Char('/') + z).constData(), &s), 0);
            QCOMPARE(int(s.st_mode & 07777), modus);
            if (istRoot()) {
                QCOMPARE(s.st_uid, kFremd);
                QCOMPARE(s.st_gid, gid_t(kFremd));
            }
        }
    }

    // The camera download killed at random moments with deleting on: no file under its final
    // name is torn, no camera file is gone whose copy is not whole and byte-identical, and the
    // next run leaves no temporary file and brings in the rest.
    void kameraToeten()
    {
        const QString o = neuerOrdner();
        const QString kamera = o + QStringLiteral("/karte/DCIM/100CANON/");
        const QString ziel = o + QStringLiteral("/archiv/");
        const QString tag = QStringLiteral("2019/20191224/");
        QStringList namen;
        QList<QByteArray> inhalte;
        const QStringList fotos = { QStringLiteral("Canon_40D.jpg"), QStringLiteral("Nikon_D70.jpg"),
            QStringLiteral("Konica_Minolta_DiMAGE_Z3.jpg"), QStringLiteral("Samsung_Digimax_i50_MP3.jpg") };
        for (int i = 0; i < fotos.size(); ++i) {
            namen.append(QStringLiteral("IMG_000%1.JPG").arg(i + 1));
            inhalte.append(kelDateiLesen(kelFotoOrdner() + QLatin1Char('/') + fotos.at(i)));
            QVERIFY(!inhalte.last().isEmpty());
        }
        for (int i = 0; i < 4; ++i) {
            QByteArray film(300 * 1024 + i, '\0');
            for (qsizetype k = 0; k < film.size(); k += 8)
                film[k] = char(QRandomGenerator::global()->generate());
            namen.append(QStringLiteral("MVI_000%1.MOV").arg(i + 5));
            inhalte.append(film);
        }
        auto karteEinlegen = [&] {
            QDir(ziel).removeRecursively();
            QVERIFY(QDir().mkpath(ziel));
            QVERIFY(QDir().mkpath(kamera));
            for (int i = 0; i < namen.size(); ++i) {
                kelDateiSchreiben(kamera + namen.at(i), inhalte.at(i));
                QFile f(kamera + namen.at(i));
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.setFileTime(QDateTime(QDate(2019, 12, 24), QTime(10, i)), QFileDevice::FileModificationTime));
            }
        };
        auto kind = [&] {
            std::unique_ptr<QProcess> p(schreiber({ QStringLiteral("--kamera"), kamera, ziel }));
            p->start();
            return p;
        };
        auto temporaere = [&] {
            int n = 0;
            for (const QString &e : eintraege(ziel))
                n += QFileInfo(e).fileName().startsWith(QLatin1String(".~")) ? 1 : 0;
            return n;
        };

        karteEinlegen();
        QElapsedTimer uhr;
        {
            auto p = kind();
            QVERIFY(p->waitForReadyRead(30000));
            uhr.start();
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitCode(), 0);
        }
        const qint64 dauer = std::max<qint64>(2, uhr.elapsed());
        QCOMPARE(KameraDateien(kamera), QStringList());

        const int abschuesse = qEnvironmentVariableIntValue("KEL_ABSCHUESSE") > 0
            ? qEnvironmentVariableIntValue("KEL_ABSCHUESSE")
            : KEL_ABSCHUESSE_VORGABE;
        int zerrissen = 0;
        int ohneKopieGeloescht = 0;
        int reste = 0;
        int resteNachLauf = 0;
        for (int i = 0; i < abschuesse; ++i) {
            karteEinlegen();
            auto p = kind();
            QVERIFY(p->waitForReadyRead(30000));
            QThread::usleep(QRandomGenerator::global()->bounded(quint64(dauer * 1000 + 1)));
            p->kill();
            QVERIFY(p->waitForFinished(30000));

            for (int k = 0; k < namen.size(); ++k) {
                const QString kopie = ziel + tag + namen.at(k);
                const bool daDrin = QFileInfo::exists(kopie);
                if (daDrin && kelDateiLesen(kopie) != inhalte.at(k)) {
                    ++zerrissen;
                    qWarning("kill %d: %s is torn", i, qPrintable(namen.at(k)));
                }
                if (!QFileInfo::exists(kamera + namen.at(k)) && (!daDrin || kelDateiLesen(kopie) != inhalte.at(k))) {
                    ++ohneKopieGeloescht;
                    qWarning("kill %d: %s left the camera without its copy", i, qPrintable(namen.at(k)));
                }
            }
            reste += temporaere() > 0 ? 1 : 0;

            FakeUiServices ui;
            TkelFortschrittStumm meter;
            TkelHerunterladenAuftrag a;
            a.kamera = kamera;
            a.ziel = ziel;
            a.loeschen = true;
            QVERIFY(!Herunterladen(ui, meter, a).fehlgeschlagen);
            resteNachLauf += temporaere();
            for (int k = 0; k < namen.size(); ++k)
                QCOMPARE(kelDateiLesen(ziel + tag + namen.at(k)), inhalte.at(k));
            QCOMPARE(eintraege(ziel).size(), namen.size() + 2); // the year and the day folder
        }
        qInfo("camera download: %d kills, %d torn, %d camera files gone without their copy, %d left temporary "
              "files for the next run, %d temporary files after it, %lld ms a run",
            abschuesse, zerrissen, ohneKopieGeloescht, reste, resteNachLauf, dauer);
        QCOMPARE(zerrissen, 0);
        QCOMPARE(ohneKopieGeloescht, 0);
        QCOMPARE(resteNachLauf, 0);
    }

    // Leftovers of killed writers never show up as photos or files, whoever left them.
    void resteNieAufgelistet()
    {
        const QString o = neuerOrdner();
        for (const char *name : { "IMG_0001.jpg", ".~IMG_0002.jpg.1a2b3c", "IMG_0003.jpg.YLjSyU", "Album.dat",
                 "Album.dat.Ab3xQz", ".~Album.dat.00ff00", "Bild.jpeg" })
            kelDateiSchreiben(o + QLatin1Char('/') + QLatin1String(name), "x");
        QCOMPARE(FotoListe(o), (QStringList { o + QStringLiteral("/Bild.jpeg"), o + QStringLiteral("/IMG_0001.jpg") }));
        QStringList alle;
        DateienToItems(o, QStringLiteral("*.*"), alle, true);
        QCOMPARE(alle, (QStringList { QStringLiteral("Album.dat"), QStringLiteral("Bild.jpeg"), QStringLiteral("IMG_0001.jpg") }));
        QStringList auchOhnePunkt;
        DateienToItems(o, QStringLiteral("*"), auchOhnePunkt, true);
        QCOMPARE(auchOhnePunkt, alle);
    }

    // A write that must not replace anything (the camera download's copies): a name taken by
    // the time of the rename keeps its file, and the new one is dropped without a trace; a
    // free name gets the new file.
    void ohneErsetzen()
    {
        const QString o = neuerOrdner();
        const QString ziel = o + QStringLiteral("/IMG_0001.JPG");
        TkelAtomarDatei datei(ziel);
        QVERIFY(datei.oeffnen());
        QVERIFY(datei.deskriptor() >= 0);
        QVERIFY(QFileInfo(datei.temporaer()).isFile());
        QVERIFY(datei.schreiben(QByteArray("neu")));
        kelDateiSchreiben(ziel, "inzwischen da");
        QVERIFY(!datei.einsetzen(QDateTime(), TkelAtomarDatei::Ersetzen::Nein));
        QCOMPARE(datei.fehlerart(), TkelAtomarDatei::Fehlerart::ZielVorhanden);
        QCOMPARE(kelDateiLesen(ziel), QByteArray("inzwischen da"));
        QCOMPARE(QDir(o).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("IMG_0001.JPG") });

        const QString frei = o + QStringLiteral("/IMG_0001_2.JPG");
        TkelAtomarDatei zweite(frei);
        QVERIFY(zweite.oeffnen() && zweite.schreiben(QByteArray("neu")));
        QVERIFY(zweite.einsetzen(QDateTime(), TkelAtomarDatei::Ersetzen::Nein));
        QCOMPARE(kelDateiLesen(frei), QByteArray("neu"));
        QCOMPARE(QDir(o).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // A name at the file system's limit of 255 bytes is written and replaced in any script:
    // the temporary name beside it must stay within the limit in bytes, not in characters.
    void namenAmGrenzwert()
    {
        const QString o = neuerOrdner();
        const QString endung = QStringLiteral(".jpg");
        const QStringList namen = {
            QString(251, QLatin1Char('a')) + endung, // one byte each
            QString(125, QChar(0x00e4)) + endung, // ä, two bytes each
            QString(83, QChar(0x5199)) + endung, // 写, three bytes each
            QString::fromUtf8(QByteArray("\xf0\x9f\x93\xb7").repeated(62)) + endung, // 📷, four bytes each
        };
        for (const QString &name : namen) {
            const QString ziel = o + QLatin1Char('/') + name;
            QVERIFY2(QFile::encodeName(name).size() > 250 && QFile::encodeName(name).size() <= 255, qPrintable(name));
            QString grund;
            QVERIFY2(DateiAtomarErsetzen(ziel, "alt", &grund), qPrintable(grund));
            QVERIFY2(DateiAtomarErsetzen(ziel, "neu", &grund), qPrintable(grund));
            QCOMPARE(kelDateiLesen(ziel), QByteArray("neu"));
        }
        QCOMPARE(QDir(o).entryList(QDir::Files | QDir::Hidden).size(), namen.size());
    }

    // A leftover of a killed writer goes with the next write of the same file, but not one
    // that a living writer still holds, nor one of another file.
    void resteDesselbenZiels()
    {
        const QString o = neuerOrdner();
        const QString ziel = o + QStringLiteral("/Album.dat");
        TkelAtomarDatei lebend(ziel);
        QVERIFY(lebend.oeffnen());
        kelDateiSchreiben(o + QStringLiteral("/.~Album.dat.abcdef"), "Rest");
        kelDateiSchreiben(o + QStringLiteral("/.~Album.datei.abcdef"), "anderes Ziel");
        kelDateiSchreiben(o + QStringLiteral("/.~Album.dat.Notiz"), "kein Muster");
        QVERIFY(PexIni::schreiben(ziel, QStringLiteral("TITEL"), QStringLiteral("TITELNAME"), QStringLiteral("x")));
        QStringList uebrig = QDir(o).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(uebrig.size(), 4); // the living writer's file is kept
        QVERIFY(!uebrig.contains(QStringLiteral(".~Album.dat.abcdef")));
        lebend.verwerfen();
        uebrig = QDir(o).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(uebrig,
            (QStringList { QStringLiteral(".~Album.dat.Notiz"), QStringLiteral(".~Album.datei.abcdef"),
                QStringLiteral("Album.dat") }));
    }
};

int main(int argc, char *argv[])
{
    const QStringList argumente = [&] {
        QStringList l;
        for (int i = 1; i < argc; ++i)
            l.append(QString::fromLocal8Bit(argv[i]));
        return l;
    }();
    if (argumente.size() == 3 && argumente[0] == QLatin1String("--kamera")) {
        QCoreApplication app(argc, argv);
        return kameraKind(argumente[1], argumente[2]);
    }
    if (argumente.size() >= 3 && (argumente[0] == QLatin1String("--schreiber") || argumente[0] == QLatin1String("--einmal"))) {
        // The cards need fonts; the test has set the environment already.
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
        QGuiApplication app(argc, argv);
        const Schreibart *art = artNamens(argumente[1]);
        if (!art)
            return 2;
        const QString o = argumente[2];
        if (argumente[0] == QLatin1String("--einmal"))
            return einmalSchreiben(*art, o, argumente.value(3).toInt());
        std::printf("bereit\n");
        std::fflush(stdout);
        for (int v = 1;; v ^= 1) {
            if (einmalSchreiben(*art, o, v) != 0)
                return 2;
        }
    }
    // A few hundred kills per kind outlast QtTest's five minutes per test function.
    if (KEL_ABSCHUESSE_VORGABE > 30 && !qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "86400000");
    kelTestUmgebung();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    SchreibTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "schreib_test.moc"
