/*
 * Tests the system helper functions with Qt Test: message and question boxes, existence and write
 * probes, deleting, copying single files and in batches, file times, free names, special folders,
 * dialogs, processes, the clipboard and busy indication. The init slot gives every test function a
 * fresh temporary folder, and the small helpers below build files in it. FakeUiServices stands in
 * for the user interface, and its recorded boxes, beeps, clipboard and queued answers are what the
 * tests inspect. Each data-driven case pairs a _data slot that fills a row table with the slot of
 * the same name, which fetches one row at a time.
 */
#include "framework/ke7_error.h"
#include "framework/ke7_kopierstapel.h"
#include "framework/ke7_sys.h"
#include "tests/common/fakeuiservices.h"
#include "tests/common/kel_test.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using Art = TkelUiServices::Art;

// Creates or truncates the file and writes all of the content. A failing QVERIFY or QCOMPARE here
// logs the failure and returns only from this helper, so the calling test goes on.
void schreiben(const QString &path, const QByteArray &inhalt)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(inhalt), qint64(inhalt.size()));
}

// Returns the marker "<fehlt>" for a file that cannot be opened, so comparing a missing file with
// expected content fails instead of matching an empty file.
QByteArray lesen(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<fehlt>");
    return f.readAll();
}

// Sets only the modification time. setFileTime works on an open file, and read access is all this
// helper asks for.
void zeitSetzen(const QString &path, const QDateTime &zeit)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.setFileTime(zeit, QFileDevice::FileModificationTime));
}

QDateTime zeit(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy HH:mm:ss.zzz"));
}

// Keeps only the three read bits, so owner, group and others lose write access. The tests use this
// for targets that must not be written or deleted.
void schreibschutz(const QString &path)
{
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

// Lists hidden and system entries too, sorted by name and without . and .., so a test can prove
// that no temporary or stray file was left behind.
QStringList eintraege(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Records what the file dialogs were asked to show.
class DialogUi : public FakeUiServices
{
public:
    // Filter, suffix and start path of the most recent file dialog, overwritten on each call.
    QString filter;
    QString suffix;
    QString startPfad;
    // Records what the dialog helper passed, then lets the base class answer, so the queued
    // answers still decide the result.
    bool dateiOeffnen(const QString &titel, const QString &f, const QString &s, QString &path) override
    {
        filter = f;
        suffix = s;
        startPfad = path;
        return FakeUiServices::dateiOeffnen(titel, f, s, path);
    }
    // Records the same three values for the save dialog, so dateiDialoge can check either kind.
    bool dateiSpeichern(const QString &titel, const QString &f, const QString &s, QString &path) override
    {
        filter = f;
        suffix = s;
        startPfad = path;
        return FakeUiServices::dateiSpeichern(titel, f, s, path);
    }
};

} // namespace

// Each private slot is a test function run by Qt Test, and each slot ending in _data fills the row
// table for its namesake.
class SysTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString d; // the test's folder, with '/'

private slots:
    // Qt Test calls init before every test function and every data row, so each starts in an empty
    // folder. Replacing the unique_ptr destroys the previous QTemporaryDir, which removes its
    // folder by default.
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        d = m_tmp->path() + QLatin1Char('/');
    }

    // ---- Messages -----------------------------------------------------------------------

    void formatieren_data()
    {
        // %s and %d both take the next argument in order, and %% gives a single percent sign. A
        // placeholder without an argument becomes empty, placeholders inside arguments are not
        // expanded again, and a lone trailing % stays.
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<QString>("ergebnis");
        QTest::newRow("eins") << "Das Feld %s muss ausgefüllt werden." << QStringList { "Zielpfad" }
                              << "Das Feld Zielpfad muss ausgefüllt werden.";
        QTest::newRow("reihenfolge") << "%s/%d/%s" << QStringList { "a", "7", "c" } << "a/7/c";
        QTest::newRow("prozent") << "100 %% %s" << QStringList { "x" } << "100 % x";
        QTest::newRow("fehlend") << "[%s][%s]" << QStringList { "a" } << "[a][]";
        QTest::newRow("platzhalter im argument") << "%s-%s" << QStringList { "%s", "b" } << "%s-b";
        QTest::newRow("prozent am ende") << "50%" << QStringList {} << "50%";
    }
    void formatieren()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, argumente);
        QFETCH(QString, ergebnis);
        QCOMPARE(Formatieren(format, argumente), ergebnis);
    }

    void meldungenZeigenIhreTexte()
    {
        // Plain messages and the not-supported notice must not beep, while the error and
        // missing-folder messages beep once each, so the count runs 0, 0, 1, 2. Carriage returns
        // break the lines inside a message.
        FakeUiServices ui;
        Meldung(ui, QStringLiteral("Hallo"));
        QCOMPARE(ui.beeps, 0);
        MeldungFmt(ui, QStringLiteral("A %s B"), { QStringLiteral("x") });
        NichtUnterstuetztMeldung(ui);
        QCOMPARE(ui.beeps, 0);
        Fehlermeldung(ui, QStringLiteral("Kaputt"));
        QCOMPARE(ui.beeps, 1);
        VerzeichnisFehltMeldung(ui, QStringLiteral("/x/y/"));
        QCOMPARE(ui.beeps, 2);
        QCOMPARE(ui.texte(),
            (QStringList { "Hallo", "A x B",
                "Die ausgewählte Funktion\rwird in dieser Programmversion nicht unterstützt.", "Kaputt",
                "Das Verzeichnis\r/x/y/\rwurde nicht gefunden." }));
        // Boxes are kept in call order. Box 0 is Meldung, box 2 is the not-supported notice, and
        // boxes 3 and 4 are the two error messages.
        QCOMPARE(ui.boxes.at(0).art, Art::Information);
        QCOMPARE(ui.boxes.at(2).art, Art::Information);
        QCOMPARE(ui.boxes.at(3).art, Art::Fehler);
        QCOMPARE(ui.boxes.at(4).art, Art::Fehler);
    }

    void fehlermeldungPiepstVorDerBox()
    {
        // Starts at -1, so a box that never appears leaves a value the final comparison rejects.
        int beepsBeiBox = -1;
        struct Ui : FakeUiServices
        {
            int *beiBox;
            // Captures the beep count at the moment the box appears. A value of 1 proves the beep
            // came first, and 0 would mean it came after.
            void nachricht(Art art, const QString &text) override
            {
                *beiBox = beeps;
                FakeUiServices::nachricht(art, text);
            }
        } beobachter;
        beobachter.beiBox = &beepsBeiBox;
        Fehlermeldung(beobachter, QStringLiteral("x"));
        QCOMPARE(beepsBeiBox, 1);
    }

    void frageGibtDieAntwort()
    {
        FakeUiServices ui;
        // Two answers are queued, yes and then no. The third question finds the queue empty, and
        // the test expects that to count as no.
        ui.antworten << true << false;
        QVERIFY(Frage(ui, QStringLiteral("Wirklich ?")));
        QVERIFY(!FrageFmt(ui, QStringLiteral("Datei %s ?"), { QStringLiteral("a.txt") }));
        QVERIFY(!Frage(ui, QStringLiteral("leer")));
        QCOMPARE(ui.texte(), (QStringList { "Wirklich ?", "Datei a.txt ?", "leer" }));
        // Box 1 comes from FrageFmt, so the formatted question also uses the question kind.
        QCOMPARE(ui.boxes.at(1).art, Art::Frage);
    }

    void ueberschreibenFrage()
    {
        FakeUiServices ui;
        // Blank and empty paths are refused. A path that does not exist needs no question and is
        // allowed, so none of these three calls shows a box.
        QVERIFY(!UeberschreibenFrage(ui, QStringLiteral("   ")));
        QVERIFY(!UeberschreibenFrage(ui, QString()));
        QVERIFY(UeberschreibenFrage(ui, d + QLatin1String("fehlt.txt")));
        QVERIFY(ui.boxes.isEmpty());
        const QString p = d + QLatin1String("da.txt");
        schreiben(p, "x");
        // Only an existing file leads to a question. The queued yes and no give true and then
        // false, and the box text names the full path.
        ui.antworten << true << false;
        QVERIFY(UeberschreibenFrage(ui, p));
        QVERIFY(!UeberschreibenFrage(ui, p));
        QCOMPARE(ui.boxes.size(), 2);
        QCOMPARE(ui.letzterText(),
            QLatin1String("Die Datei ") + p + QStringLiteral(" existiert bereits.\rSoll sie überschrieben werden ?"));
        QCOMPARE(ui.boxes.at(0).art, Art::Frage);
    }

    void internerFehlerKopiertZeigtUndBricht()
    {
        FakeUiServices ui;
        // InternerFehler must throw TkelAbbruch only after it has copied the message to the
        // clipboard, beeped once and shown one error box. The box adds a clipboard note that the
        // copied text does not contain.
        QVERIFY_THROWS_EXCEPTION(TkelAbbruch, InternerFehler(ui, QStringLiteral("kel_sys"), QStringLiteral("Hoppla")));
        const QString m = QStringLiteral(
            "Interner Fehler im Modul [kel_sys]\r\rHoppla\r\rBenachrichtigen Sie bitte Ihren Systemadministrator.");
        QCOMPARE(ui.clipboard, m);
        QCOMPARE(ui.beeps, 1);
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes.at(0).art, Art::Fehler);
        QCOMPARE(ui.letzterText(),
            m + QLatin1String("\r\rDie Fehlernachricht wurde ins Clipboard (Zwischenablage) kopiert."));
    }

    // ---- Existence tests ----------------------------------------------------------------

    void dateiVorhanden()
    {
        FakeUiServices ui;
        schreiben(d + QLatin1String("a.jpg"), "x");
        QDir().mkdir(d + QLatin1String("ordner"));
        // A regular file counts as present, but a folder or an empty path does not. With a null UI
        // no box can appear, so only the missing file passed with a UI gives a box and a beep.
        QVERIFY(DateiVorhanden(d + QLatin1String("a.jpg"), &ui));
        QVERIFY(!DateiVorhanden(d + QLatin1String("ordner"), nullptr));
        QVERIFY(!DateiVorhanden(QString(), nullptr));
        QVERIFY(ui.boxes.isEmpty());
        QVERIFY(!DateiVorhanden(d + QLatin1String("b.jpg"), &ui));
        QCOMPARE(ui.letzterText(), QLatin1String("Datei\r") + d + QLatin1String("b.jpg\rnicht vorhanden."));
        QCOMPARE(ui.beeps, 1);

        // DateiPflicht reports a missing file and throws TkelAbbruch. For an existing file it
        // shows nothing and returns normally, so the box count stays at 2.
        QVERIFY_THROWS_EXCEPTION(TkelAbbruch, DateiPflicht(ui, d + QLatin1String("c.jpg")));
        QCOMPARE(ui.boxes.size(), 2);
        DateiPflicht(ui, d + QLatin1String("a.jpg"));
        QCOMPARE(ui.boxes.size(), 2);
    }

    void nurDateiVorhanden_data()
    {
        // Patterns may use * and ?, and matching ignores case, as "*.JPG" finding b.jpg shows. For
        // "*" the row expects the first match by name, the folder 0_ordner, to decide, which gives
        // false. Square brackets are taken literally.
        QTest::addColumn<QString>("muster");
        QTest::addColumn<bool>("ergebnis");
        QTest::newRow("datei") << "b.jpg" << true;
        QTest::newRow("ordner") << "0_ordner" << false;
        QTest::newRow("fehlt") << "z.jpg" << false;
        QTest::newRow("stern, erster ist ordner") << "*" << false;
        QTest::newRow("stern, datei") << "*.JPG" << true;
        QTest::newRow("fragezeichen") << "?.jpg" << true;
        QTest::newRow("keine passung") << "*.png" << false;
        QTest::newRow("eckige klammer ist kein muster") << "[x].txt" << true;
    }
    void nurDateiVorhanden()
    {
        QFETCH(QString, muster);
        QFETCH(bool, ergebnis);
        QDir().mkdir(d + QLatin1String("0_ordner"));
        schreiben(d + QLatin1String("b.jpg"), "x");
        schreiben(d + QLatin1String("[x].txt"), "x");
        FakeUiServices ui;
        QCOMPARE(NurDateiVorhanden(d + muster, &ui), ergebnis);
        // A miss shown through a UI gives exactly one box, and its text repeats the pattern as
        // given.
        QCOMPARE(ui.boxes.size(), ergebnis ? 0 : 1);
        if (!ergebnis)
            QCOMPARE(ui.letzterText(), QLatin1String("Datei\r") + d + muster + QLatin1String("\rnicht vorhanden."));
    }

    void verzeichnisVorhanden()
    {
        FakeUiServices ui;
        // A folder name with a space and an umlaut must be found both with and without a trailing
        // slash.
        const QString o = d + QStringLiteral("Ordner mit Ümlaut");
        QDir().mkdir(o);
        QVERIFY(VerzeichnisVorhanden(o, &ui));
        QVERIFY(VerzeichnisVorhanden(o + QLatin1Char('/'), &ui));
        schreiben(d + QLatin1String("datei"), "x");
        QVERIFY(!VerzeichnisVorhanden(d + QLatin1String("datei"), nullptr));
        QVERIFY(!VerzeichnisVorhanden(QString(), nullptr));
        QVERIFY(ui.boxes.isEmpty());
        // The message adds a trailing slash to the missing folder, here d + "fehlt/".
        QVERIFY(!VerzeichnisVorhanden(d + QLatin1String("fehlt"), &ui));
        QCOMPARE(
            ui.letzterText(), QLatin1String("Das Verzeichnis\r") + d + QLatin1String("fehlt/\rwurde nicht gefunden."));
        QCOMPARE(ui.beeps, 1);
    }

    void verzeichnisErstellen()
    {
        FakeUiServices ui;
        int ereignisse = 0;
        // Counts calls into the UI's event processing. Creating the three nested folders triggers
        // one call, and a second call on the now existing path triggers none.
        ui.beiEreignissen = [&ereignisse] { ++ereignisse; };
        const QString o = d + QLatin1String("a/b/c/");
        QVERIFY(VerzeichnisErstellen(o, &ui));
        QVERIFY(QFileInfo(o).isDir());
        QCOMPARE(ereignisse, 1);
        QVERIFY(VerzeichnisErstellen(o, &ui));
        QCOMPARE(ereignisse, 1);

        schreiben(d + QLatin1String("datei"), "x");
        // A path below a regular file can never be created. With a null UI it fails silently, and
        // with a UI it shows one information box rather than an error box.
        const QString unmoeglich = d + QLatin1String("datei/unter");
        QVERIFY(!VerzeichnisErstellen(unmoeglich, nullptr));
        QVERIFY(ui.boxes.isEmpty());
        QVERIFY(!VerzeichnisErstellen(unmoeglich, &ui));
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes.at(0).art, Art::Information);
        QCOMPARE(ui.letzterText(),
            QLatin1String("Das Verzeichnis\r") + unmoeglich + QLatin1String("\rkonnte nicht erstellt werden."));
    }

    // ---- Write probes -------------------------------------------------------------------

    void verzeichnisBeschreibbar()
    {
        FakeUiServices ui;
        // The probe accepts a path without a trailing slash and must remove any test file it made,
        // leaving the folder empty.
        QVERIFY(VerzeichnisBeschreibbar(m_tmp->path(), &ui));
        QVERIFY(eintraege(d).isEmpty());
        QVERIFY(ui.boxes.isEmpty());

        QVERIFY(!VerzeichnisBeschreibbar(d + QLatin1String("fehlt"), &ui));
        QCOMPARE(
            ui.letzterText(), QLatin1String("Das Verzeichnis\r") + d + QLatin1String("fehlt/\rwurde nicht gefunden."));

        // Nobody, root included, can create files in /proc.
        QVERIFY(!VerzeichnisBeschreibbar(QStringLiteral("/proc"), &ui));
        QCOMPARE(ui.letzterText(), QStringLiteral("Sie haben keine Schreibrechte für das Verzeichnis\r/proc/"));
        // Two failures went through a UI, hence two beeps. The last call, without a UI, adds no
        // box.
        QCOMPARE(ui.beeps, 2);
        QVERIFY(!VerzeichnisBeschreibbar(QStringLiteral("/proc"), nullptr));
        QCOMPARE(ui.boxes.size(), 2);
    }

    void dateiBeschreibbar()
    {
        FakeUiServices ui;
        const QString neu = d + QLatin1String("neu.txt");
        // The probe succeeds for a file that does not exist yet and must not leave it created.
        QVERIFY(DateiBeschreibbar(neu, &ui));
        QVERIFY(!QFile::exists(neu));

        // The probe must not destroy a file the caller has not yet replaced.
        const QString alt = d + QLatin1String("alt.txt");
        schreiben(alt, "Inhalt");
        // A fixed time on the old file makes any rewrite or touch by the probe visible in the
        // modification time as well as in the content.
        const QDateTime t = zeit(QStringLiteral("01.02.2020 10:00:00.000"));
        zeitSetzen(alt, t);
        QVERIFY(DateiBeschreibbar(alt, &ui));
        QCOMPARE(lesen(alt), QByteArray("Inhalt"));
        QCOMPARE(QFileInfo(alt).lastModified(), t);
        QVERIFY(ui.boxes.isEmpty());

        const QString nurLesen = d + QStringLiteral("schreibgeschützt.txt");
        schreiben(nurLesen, "x");
        schreibschutz(nurLesen);
        // The read-only file is reported with a hint that another program may be using it, and its
        // content stays.
        QVERIFY(!DateiBeschreibbar(nurLesen, &ui));
        QCOMPARE(ui.letzterText(),
            QStringLiteral("Sie haben keine Schreibrechte für die Datei\r") + nurLesen
                + QLatin1String("\rEventuell wird die Datei von einem anderen Programm benutzt."));
        QCOMPARE(lesen(nurLesen), QByteArray("x"));

        // When the folder itself is missing, the folder message is shown instead of the file
        // message.
        QVERIFY(!DateiBeschreibbar(d + QLatin1String("fehlt/x.txt"), &ui));
        QCOMPARE(
            ui.letzterText(), QLatin1String("Das Verzeichnis\r") + d + QLatin1String("fehlt/\rwurde nicht gefunden."));

        // With a null UI the failure is silent, so the box count stays at the two from above.
        QVERIFY(!DateiBeschreibbar(QStringLiteral("/proc/kelalbum.txt"), nullptr));
        QCOMPARE(ui.boxes.size(), 2);
    }

    // ---- Deleting -----------------------------------------------------------------------

    void dateiLoeschen()
    {
        // Deleting a file that is not there counts as success.
        QVERIFY(DateiLoeschen(d + QLatin1String("fehlt")));
        const QString a = d + QLatin1String("a.txt");
        schreiben(a, "x");
        QVERIFY(DateiLoeschen(a));
        QVERIFY(!QFile::exists(a));
        schreiben(a, "x");
        // The test expects a write-protected file to be refused and kept, even though its folder
        // stays writable.
        schreibschutz(a);
        QVERIFY(!DateiLoeschen(a));
        QVERIFY(QFile::exists(a));
    }

    void alleDateienLoeschen()
    {
        // Only the visible plain files directly in the folder are deleted. The hidden file, the
        // subfolder and the subfolder's content all stay.
        schreiben(d + QLatin1String("a.txt"), "x");
        schreiben(d + QLatin1String("b.jpg"), "x");
        schreiben(d + QLatin1String(".versteckt"), "x");
        QDir().mkdir(d + QLatin1String("unter"));
        schreiben(d + QLatin1String("unter/c.txt"), "x");
        QVERIFY(AlleDateienLoeschen(d));
        QCOMPARE(eintraege(d), (QStringList { ".versteckt", "unter" }));
        QVERIFY(QFile::exists(d + QLatin1String("unter/c.txt")));

        schreiben(d + QLatin1String("a.txt"), "x");
        schreiben(d + QLatin1String("r.txt"), "x");
        // One read-only file makes the call return false, yet the other files are still removed,
        // as the missing a.txt in the entry list shows.
        schreibschutz(d + QLatin1String("r.txt"));
        QVERIFY(!AlleDateienLoeschen(d));
        QCOMPARE(eintraege(d), (QStringList { ".versteckt", "r.txt", "unter" }));
        // A folder that does not exist has nothing to delete and gives true.
        QVERIFY(AlleDateienLoeschen(d + QLatin1String("fehlt/")));
    }

    void inPapierkorb()
    {
        const QString p = d + QLatin1String("Bild 1.jpg");
        schreiben(p, "jpeg");
        FakeUiServices ui;
        QVERIFY(!InPapierkorb(ui, p)); // "Nein"
        QVERIFY(QFile::exists(p));
        // No answer is queued, so the question counts as no and the file stays.
        QCOMPARE(ui.letzterText(),
            QLatin1String("Soll die Datei\r") + p + QLatin1String("\rin den Papierkorb verschoben werden ?"));

        // After a yes the file must land in the trash under the home folder, following the
        // freedesktop trash layout: the content goes to files/ and a .trashinfo record to info/.
        ui.antworten << true;
        QVERIFY(InPapierkorb(ui, p));
        QVERIFY(!QFile::exists(p));
        const QString trash
            = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1String("/Trash/");
        QVERIFY(trash.startsWith(QDir::homePath()));
        const QStringList imPapierkorb = QDir(trash + QLatin1String("files")).entryList(QDir::Files);
        QVERIFY2(imPapierkorb.contains(QLatin1String("Bild 1.jpg")), qPrintable(imPapierkorb.join(',')));
        QCOMPARE(lesen(trash + QLatin1String("files/Bild 1.jpg")), QByteArray("jpeg"));
        QVERIFY(QFile::exists(trash + QLatin1String("info/Bild 1.jpg.trashinfo")));
        // Both boxes so far are questions, with no error box and no beep.
        QCOMPARE(ui.boxes.size(), 2);
        QCOMPARE(ui.beeps, 0);

        // A missing file is reported without a question.
        QVERIFY(!InPapierkorb(ui, p));
        QCOMPARE(ui.boxes.size(), 3);
        QCOMPARE(ui.boxes.last().art, Art::Fehler);

        // No trash takes a file of /proc: it is reported and stays.
        const QString proc = QStringLiteral("/proc/self/status");
        // A yes is queued so the move is really attempted. The test expects it to fail with a
        // message and leave the file where it is.
        ui.antworten << true;
        QVERIFY(!InPapierkorb(ui, proc));
        QVERIFY(QFile::exists(proc));
        QCOMPARE(ui.letzterText(),
            QLatin1String("Die Datei\r") + proc
                + QStringLiteral("\rkann nicht in den Papierkorb verschoben werden.\rSie wurde nicht gelöscht."));
    }

    // ---- Copying ------------------------------------------------------------------------

    void dateiKopierenGrosseDateiMitZeit()
    {
        // 3 MiB plus 17 bytes (3145745), so the length is not a multiple of any power-of-two
        // buffer. Each byte mixes its index with its 4096-byte block number, so a shifted or
        // repeated block would differ.
        QByteArray inhalt(3 * 1024 * 1024 + 17, '\0');
        for (int i = 0; i < inhalt.size(); ++i)
            inhalt[i] = char(i * 7 + i / 4096);
        const QString q = d + QStringLiteral("Quelle Ä.jpg");
        const QString z = d + QLatin1String("ziel/Ziel.jpg");
        schreiben(q, inhalt);
        // The source time 12:34:57.800 must arrive as 12:34:56.000, the even second below it.
        zeitSetzen(q, zeit(QStringLiteral("15.03.2012 12:34:57.800")));
        QDir().mkdir(d + QLatin1String("ziel"));
        QVERIFY(DateiKopieren(q, z));
        QVERIFY(lesen(z) == inhalt);
        QCOMPARE(QFileInfo(z).lastModified(), zeit(QStringLiteral("15.03.2012 12:34:56.000")));
        QCOMPARE(Dateidatum(z), Dateidatum(q));
        // The target is the only entry in the folder, so no temporary file remains.
        QCOMPARE(eintraege(d + QLatin1String("ziel")), QStringList { "Ziel.jpg" });
        // Source and target now carry the same rounded time, so the source is not newer and no
        // copy is made.
        QVERIFY(!KopierenWennNeuer(q, z));

        // Overwriting replaces the content.
        schreiben(q, "kurz");
        QVERIFY(DateiKopieren(q, z));
        // The shorter content fully replaces the longer one, with no leftover bytes.
        QCOMPARE(lesen(z), QByteArray("kurz"));
        QCOMPARE(eintraege(d + QLatin1String("ziel")), QStringList { "Ziel.jpg" });
    }

    void dateiKopierenOhneWirkung_data()
    {
        // Every row must leave Bild.jpg and the folder untouched. The first three rows name
        // Bild.jpg again, in other letter case, with trailing blanks or through "..", and are
        // expected to count as the same file. The remaining rows lack a usable source or target.
        QTest::addColumn<QString>("quelle");
        QTest::addColumn<QString>("ziel");
        QTest::newRow("gleicher pfad, andere schreibweise") << "Bild.jpg"
                                                            << "BILD.JPG";
        QTest::newRow("gleicher pfad mit blanks") << "Bild.jpg"
                                                  << "Bild.jpg  ";
        QTest::newRow("derselbe über umweg") << "Bild.jpg"
                                             << "unter/../Bild.jpg";
        QTest::newRow("quelle fehlt") << "fehlt.jpg"
                                      << "neu.jpg";
        QTest::newRow("quelle ist ordner") << "unter"
                                           << "neu.jpg";
        QTest::newRow("ziel leer") << "Bild.jpg"
                                   << "";
        QTest::newRow("quelle ist gerät") << "/dev/zero"
                                          << "neu.jpg";
    }
    void dateiKopierenOhneWirkung()
    {
        QFETCH(QString, quelle);
        QFETCH(QString, ziel);
        QDir().mkdir(d + QLatin1String("unter"));
        schreiben(d + QLatin1String("Bild.jpg"), "original");
        const QDateTime t = zeit(QStringLiteral("01.01.2021 08:00:01.500"));
        zeitSetzen(d + QLatin1String("Bild.jpg"), t);
        // Absolute sources such as /dev/zero are used as given, and an empty target stays empty
        // instead of becoming the folder path.
        const QString q = quelle.startsWith(QLatin1Char('/')) ? quelle : d + quelle;
        QVERIFY(!DateiKopieren(q, ziel.isEmpty() ? ziel : d + ziel));
        QCOMPARE(lesen(d + QLatin1String("Bild.jpg")), QByteArray("original"));
        QCOMPARE(QFileInfo(d + QLatin1String("Bild.jpg")).lastModified(), t);
        // The entry list proves that no new or temporary file was made.
        QCOMPARE(eintraege(d), (QStringList { "Bild.jpg", "unter" }));
    }

    // A failed copy throws, keeps the old target and leaves no temporary file behind.
    void dateiKopierenFehler_data()
    {
        // %1 in the expected start of the message stands for the test folder and is filled in by
        // the test function. Only the start of the message is compared.
        QTest::addColumn<QString>("quelle");
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<QString>("textAnfang");
        QTest::newRow("zielordner ist eine datei") << "q.jpg"
                                                   << "sperre/z.jpg"
                                                   << "Die Datei\r%1sperre/z.jpg\rkann nicht angelegt werden.";
        QTest::newRow("zielordner fehlt") << "q.jpg"
                                          << "fehlt/z.jpg"
                                          << "Die Datei\r%1fehlt/z.jpg\rkann nicht angelegt werden.";
        QTest::newRow("ziel ist ordner") << "q.jpg"
                                         << "ordner"
                                         << "Die Datei\r%1ordner\rkann nicht angelegt werden.";
        QTest::newRow("ziel schreibgeschützt") << "q.jpg"
                                               << "nurlesen.jpg"
                                               << "Die Datei\r%1nurlesen.jpg\rist schreibgeschützt";
        // This row expects reading /proc/self/mem to fail, which tests the error on the source
        // side.
        QTest::newRow("quelle nicht lesbar") << "/proc/self/mem"
                                             << "alt.jpg"
                                             << "Die Datei\r/proc/self/mem\rkann nicht gelesen werden.";
    }
    void dateiKopierenFehler()
    {
        QFETCH(QString, quelle);
        QFETCH(QString, ziel);
        QFETCH(QString, textAnfang);
        // Every row gets the same fixture: a source, a regular file named sperre where a folder
        // would be expected, an old target, a read-only target and a folder.
        schreiben(d + QLatin1String("q.jpg"), "neu");
        schreiben(d + QLatin1String("sperre"), "x");
        schreiben(d + QLatin1String("alt.jpg"), "alter Inhalt");
        schreiben(d + QLatin1String("nurlesen.jpg"), "geschützt");
        schreibschutz(d + QLatin1String("nurlesen.jpg"));
        QDir().mkdir(d + QLatin1String("ordner"));
        const QStringList vorher = eintraege(d);
        const QString q = quelle.startsWith(QLatin1Char('/')) ? quelle : d + quelle;
        // DateiKopieren must throw TkelFehler, so reaching QFAIL means it returned instead.
        try {
            DateiKopieren(q, d + ziel);
            QFAIL("kein Fehler");
        } catch (const TkelFehler &e) {
            QVERIFY2(e.text().startsWith(QString(textAnfang).replace(QLatin1String("%1"), d)), qPrintable(e.text()));
        }
        // Unchanged entries prove that no temporary file survived, and both old targets keep their
        // content.
        QCOMPARE(eintraege(d), vorher);
        QCOMPARE(lesen(d + QLatin1String("alt.jpg")), QByteArray("alter Inhalt"));
        QCOMPARE(lesen(d + QLatin1String("nurlesen.jpg")), QByteArray("geschützt"));
    }

    // A full disk, simulated by a file size limit, must not cost the old target.
    void dateiKopierenVollerDatentraeger()
    {
        const QString q = d + QLatin1String("gross.jpg");
        const QString z = d + QLatin1String("ziel.jpg");
        schreiben(q, QByteArray(512 * 1024, 'a'));
        schreiben(z, "alter Inhalt");
        // Ignoring SIGXFSZ makes a write past the file size limit fail with an error instead of
        // ending the process. The old handler is kept so it can be restored.
        const auto alterHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit alt {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &alt), 0);
        rlimit eng = alt;
        // The soft limit drops to 64 KiB (65536 bytes) while the source holds 512 KiB, so the copy
        // must fail partway. The hard limit is left as it was, which lets the test raise the soft
        // limit again.
        eng.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &eng), 0);
        QString text;
        try {
            DateiKopieren(q, z);
        } catch (const TkelFehler &e) {
            text = e.text();
        }
        // The limit and handler are restored before any check, so a failing check cannot leave the
        // process limited.
        setrlimit(RLIMIT_FSIZE, &alt);
        std::signal(SIGXFSZ, alterHandler);
        QVERIFY2(text.startsWith(QLatin1String("Die Datei\r") + z + QLatin1String("\rkann nicht geschrieben werden.")),
            qPrintable(text));
        QCOMPARE(lesen(z), QByteArray("alter Inhalt"));
        // Only the two original files remain: the partial copy is gone and the old target keeps
        // its content.
        QCOMPARE(eintraege(d), (QStringList { "gross.jpg", "ziel.jpg" }));
    }

    // ---- Copies in batches ----------------------------------------------------------------

    void kopierStapel_data()
    {
        // The second constructor argument is the batch's file count. A count of 2 forces several
        // flushes among five copies, while 64 keeps all five pending until Abschliessen.
        QTest::addColumn<int>("stapelDateien");
        QTest::newRow("batches of 2") << 2;
        QTest::newRow("one batch") << 64;
    }

    // Every copy arrives complete with its source's file time (two-second resolution); a
    // replaced target keeps its mode bits, a new one gets the umask's; a name appears only when
    // its batch is done, and no temporary file is left.
    void kopierStapel()
    {
        QFETCH(int, stapelDateien);
        QDir().mkdir(d + QLatin1String("a"));
        QDir().mkdir(d + QLatin1String("b"));
        QStringList quellen, ziele;
        // Five sources of 1003 to 5003 bytes, each filled with its own letter, get times from
        // 12:34:50.800 to 12:34:54.800. Even and odd indices go to two folders, and the target
        // names contain a space, # and an umlaut.
        for (int i = 0; i < 5; ++i) {
            quellen.append(d + QStringLiteral("q%1.jpg").arg(i));
            schreiben(quellen.last(), QByteArray(1000 * (i + 1) + 3, char('a' + i)));
            zeitSetzen(quellen.last(), zeit(QStringLiteral("15.03.2012 12:34:5%1.800").arg(i)));
            ziele.append(d + (i % 2 ? QLatin1String("b/") : QLatin1String("a/")) + QStringLiteral("Bild #%1 Ä.jpg").arg(i));
        }
        // Target 1 exists beforehand with mode 0640, so the test can show that a replaced target
        // keeps its mode.
        schreiben(ziele[1], "alt");
        QCOMPARE(::chmod(QFile::encodeName(ziele[1]).constData(), 0640), 0);
        // umask can only be read by setting it, so it is set to 022 and at once set back, with the
        // old value kept in maske.
        const mode_t maske = ::umask(022);
        ::umask(maske);

        // The byte limit of 1 << 30 (1 GiB) is far above the 15015 bytes in all, so only the file
        // count splits the batches.
        TkelKopierStapel stapel(qint64(1) << 30, stapelDateien);
        for (int i = 0; i < 5; ++i)
            QVERIFY(stapel.Kopieren(quellen[i], ziele[i]));
        // All five copies are accepted, but at least the last one is still pending before
        // Abschliessen, so target 4 must not exist yet.
        QCOMPARE(stapel.Hinzugefuegt(), 5);
        QVERIFY(stapel.Eingesetzt() < 5);
        QVERIFY(!QFileInfo::exists(ziele[4]));
        stapel.Abschliessen();
        QCOMPARE(stapel.Eingesetzt(), 5);

        for (int i = 0; i < 5; ++i) {
            QCOMPARE(lesen(ziele[i]), lesen(quellen[i]));
            // The expected time is the source time rounded down to an even second. For i = 3,
            // 12:34:53.800 becomes 12:34:52.000.
            QCOMPARE(QFileInfo(ziele[i]).lastModified(), zeit(QStringLiteral("15.03.2012 12:34:5%1.000").arg(i - i % 2)));
            struct stat s {};
            QCOMPARE(::stat(QFile::encodeName(ziele[i]).constData(), &s), 0);
            // Target 1 keeps 0640, while new targets get 0666 minus the umask bits, which is 0644
            // under umask 022.
            QCOMPARE(int(s.st_mode & 07777), i == 1 ? 0640 : int(0666 & ~maske));
        }
        QCOMPARE(eintraege(d + QLatin1String("a")), (QStringList { "Bild #0 Ä.jpg", "Bild #2 Ä.jpg", "Bild #4 Ä.jpg" }));
        QCOMPARE(eintraege(d + QLatin1String("b")), (QStringList { "Bild #1 Ä.jpg", "Bild #3 Ä.jpg" }));
    }

    void kopierStapelFehler_data()
    {
        QTest::addColumn<int>("stapelDateien");
        QTest::addColumn<QString>("fehler");
        QTest::addColumn<QString>("textAnfang");
        // Both error kinds run with small batches and with one single batch. The expected texts
        // name z3.jpg in the target folder, filled in for %1.
        for (const int stapelDateien : { 2, 64 }) {
            const QString name = QStringLiteral("batches of %1, ").arg(stapelDateien);
            QTest::newRow(qPrintable(name + QStringLiteral("read-only target")))
                << stapelDateien << QStringLiteral("nurlesen") << QStringLiteral("Die Datei\r%1z3.jpg\rist schreibgeschützt");
            QTest::newRow(qPrintable(name + QStringLiteral("disk full")))
                << stapelDateien << QStringLiteral("voll")
                << QStringLiteral("Die Datei\r%1z3.jpg\rkann nicht geschrieben werden.\rDie Datei ist zu groß.");
        }
        // Made while the batch waits for its flush: the rename fails.
        QTest::newRow("folder in the target's place")
            << 64 << QStringLiteral("ordner") << QStringLiteral("Die Datei\r%1z3.jpg\rkann nicht geschrieben werden.");
    }

    // The fourth of six copies fails: the three before it get their names complete, the old
    // target stays, the copies after it never appear, and no temporary file is left.
    void kopierStapelFehler()
    {
        QFETCH(int, stapelDateien);
        QFETCH(QString, fehler);
        QFETCH(QString, textAnfang);
        const QString z = d + QLatin1String("z/");
        QDir().mkdir(z);
        QStringList quellen;
        // Only q3 is large (200 KiB, 204800 bytes), so under the 64 KiB limit only copy 3 can
        // fail, while the others of 1000 to 1005 bytes pass.
        for (int i = 0; i < 6; ++i) {
            quellen.append(d + QStringLiteral("q%1.jpg").arg(i));
            schreiben(quellen.last(), QByteArray(i == 3 ? 200 * 1024 : 1000 + i, char('a' + i)));
        }
        // The first three copies must be in place. z3.jpg is also expected wherever something
        // stood in its place beforehand: the read-only file, or the folder made before
        // Abschliessen.
        QStringList erwartet = { "z0.jpg", "z1.jpg", "z2.jpg" };
        if (fehler == QLatin1String("nurlesen")) {
            schreiben(z + QLatin1String("z3.jpg"), "geschützt");
            schreibschutz(z + QLatin1String("z3.jpg"));
            erwartet.append(QStringLiteral("z3.jpg"));
        } else if (fehler == QLatin1String("ordner")) {
            erwartet.append(QStringLiteral("z3.jpg"));
        }

        // The handler and limit are saved on every row, but only the disk-full row lowers the
        // limit.
        const auto alterHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit alt {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &alt), 0);
        if (fehler == QLatin1String("voll")) {
            rlimit eng = alt;
            eng.rlim_cur = 64 * 1024;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &eng), 0);
        }
        QString text;
        TkelKopierStapel stapel(qint64(1) << 30, stapelDateien);
        // The error may surface in Kopieren when a batch flushes or later in Abschliessen. Either
        // way the first throw ends the loop.
        try {
            for (int i = 0; i < 6; ++i)
                stapel.Kopieren(quellen[i], z + QStringLiteral("z%1.jpg").arg(i));
            // The folder is made after all six copies are queued. With 64 files nothing has been
            // placed yet, so the rename to z3.jpg runs into it during Abschliessen.
            if (fehler == QLatin1String("ordner"))
                QDir().mkdir(z + QLatin1String("z3.jpg"));
            stapel.Abschliessen();
        } catch (const TkelFehler &e) {
            text = e.text();
        }
        setrlimit(RLIMIT_FSIZE, &alt);
        std::signal(SIGXFSZ, alterHandler);

        QVERIFY2(text.startsWith(QString(textAnfang).replace(QLatin1String("%1"), z)), qPrintable(text));
        // Exactly three copies were placed, and the copies after the failing one must never
        // appear, whether or not they had been queued.
        QCOMPARE(stapel.Eingesetzt(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(lesen(z + QStringLiteral("z%1.jpg").arg(i)), lesen(quellen[i]));
        if (fehler == QLatin1String("nurlesen"))
            QCOMPARE(lesen(z + QLatin1String("z3.jpg")), QByteArray("geschützt"));
        QCOMPARE(eintraege(z), erwartet);
    }

    // Copies to a target that waits in the batch compare with the copy before them, as one
    // copy at a time would.
    void kopierStapelGleichesZiel()
    {
        const QString z = d + QStringLiteral("gleich/z.jpg");
        QDir().mkdir(QFileInfo(z).path());
        const QStringList quellen = { d + QLatin1String("alt.jpg"), d + QLatin1String("neu.jpg"),
            d + QLatin1String("mittel.jpg") };
        // The source times are 2012, 2014 and 2013. Each file holds its own name as content, so
        // the final content shows which copy won.
        const QStringList zeiten = { "01.01.2012 10:00:00.000", "01.01.2014 10:00:00.000", "01.01.2013 10:00:00.000" };
        for (int i = 0; i < 3; ++i) {
            schreiben(quellen[i], QFileInfo(quellen[i]).fileName().toLatin1());
            zeitSetzen(quellen[i], zeit(zeiten[i]));
        }
        TkelKopierStapel stapel;
        // The first copy goes ahead because the target is missing, and the second is newer than
        // the pending 2012 copy. The third, from 2013, is older than the pending 2014 copy and is
        // refused. KopierenWennFehlt also refuses, because a pending copy counts as an existing
        // target.
        QVERIFY(stapel.KopierenWennNeuer(quellen[0], z));
        QVERIFY(stapel.KopierenWennNeuer(quellen[1], z));
        QVERIFY(!stapel.KopierenWennNeuer(quellen[2], z));
        QVERIFY(!stapel.KopierenWennFehlt(quellen[2], z, false));
        stapel.Abschliessen();
        QCOMPARE(lesen(z), QByteArray("neu.jpg"));
        // Both accepted copies count as placed, yet only one z.jpg exists, and it holds the 2014
        // content.
        QCOMPARE(stapel.Eingesetzt(), 2);
        QCOMPARE(eintraege(QFileInfo(z).path()), QStringList { "z.jpg" });
    }

    // A batch given up (a run ended by something else) leaves no temporary file and every old
    // target as it was.
    void kopierStapelVerworfen()
    {
        schreiben(d + QLatin1String("q.jpg"), "neu");
        schreiben(d + QLatin1String("alt.jpg"), "alt");
        // The first pass drops the batch by destruction alone, and the second calls Verwerfen
        // first. Both passes must leave neu.jpg unmade and alt.jpg holding "alt".
        for (const bool ausdruecklich : { false, true }) {
            {
                TkelKopierStapel stapel;
                QVERIFY(stapel.Kopieren(d + QLatin1String("q.jpg"), d + QLatin1String("neu.jpg")));
                QVERIFY(stapel.Kopieren(d + QLatin1String("q.jpg"), d + QLatin1String("alt.jpg")));
                if (ausdruecklich)
                    stapel.Verwerfen();
                // Nothing is placed while the batch is still pending.
                QCOMPARE(stapel.Eingesetzt(), 0);
            }
            QCOMPARE(eintraege(d), (QStringList { "alt.jpg", "q.jpg" }));
            QCOMPARE(lesen(d + QLatin1String("alt.jpg")), QByteArray("alt"));
        }
    }

    void kopierenWennFehlt()
    {
        const QString q = d + QLatin1String("q.txt");
        const QString z = d + QLatin1String("z.txt");
        schreiben(q, "neu");
        // The flag decides whether an existing target is overwritten: false keeps "alt" and true
        // replaces it.
        QVERIFY(KopierenWennFehlt(q, z, false));
        QCOMPARE(lesen(z), QByteArray("neu"));
        schreiben(z, "alt");
        QVERIFY(!KopierenWennFehlt(q, z, false));
        QCOMPARE(lesen(z), QByteArray("alt"));
        QVERIFY(KopierenWennFehlt(q, z, true));
        QCOMPARE(lesen(z), QByteArray("neu"));
    }

    void kopierenWennNeuerUndQuelleNeuer_data()
    {
        QTest::addColumn<QString>("quellZeit"); // empty: no source
        QTest::addColumn<QString>("zielZeit"); // empty: no target, "ordner": a folder
        QTest::addColumn<bool>("kopiert");
        QTest::addColumn<bool>("quelleNeuer");
        // In these rows a missing target is treated as older, a missing source is never newer, and
        // a folder target is still compared by its time.
        QTest::newRow("ziel fehlt") << "10.05.2020 10:00:00.000"
                                    << "" << true << true;
        QTest::newRow("ziel älter") << "10.05.2020 10:00:04.000"
                                    << "10.05.2020 10:00:00.000" << true << true;
        QTest::newRow("gleich") << "10.05.2020 10:00:00.000"
                                << "10.05.2020 10:00:00.000" << false << false;
        QTest::newRow("ziel neuer") << "10.05.2020 10:00:00.000"
                                    << "11.05.2020 10:00:00.000" << false << false;
        // QuelleNeuer and KopierenWennNeuer disagree here. By the clock 10:00:01.900 is newer than
        // 10:00:00.000, but both round down to 10:00:00 on the two-second grid, so no copy is
        // made.
        QTest::newRow("gleich auf zwei sekunden, ms neuer") << "10.05.2020 10:00:01.900"
                                                            << "10.05.2020 10:00:00.000" << false << true;
        QTest::newRow("quelle fehlt") << ""
                                      << "10.05.2020 10:00:00.000" << false << false;
        QTest::newRow("ziel ist ordner") << "10.05.2020 10:00:00.000"
                                         << "ordner" << false << true;
    }
    void kopierenWennNeuerUndQuelleNeuer()
    {
        QFETCH(QString, quellZeit);
        QFETCH(QString, zielZeit);
        QFETCH(bool, kopiert);
        QFETCH(bool, quelleNeuer);
        const QString q = d + QLatin1String("q.txt");
        const QString z = d + QLatin1String("z.txt");
        if (!quellZeit.isEmpty()) {
            schreiben(q, "neu");
            zeitSetzen(q, zeit(quellZeit));
        }
        if (zielZeit == QLatin1String("ordner")) {
            QDir().mkdir(z);
        } else if (!zielZeit.isEmpty()) {
            schreiben(z, "alt");
            zeitSetzen(z, zeit(zielZeit));
        }
        // QuelleNeuer is checked on every row before any copy can change the target.
        QCOMPARE(QuelleNeuer(q, z), quelleNeuer);
        if (zielZeit == QLatin1String("ordner"))
            return; // copying onto a folder is an error, tested above
        QCOMPARE(KopierenWennNeuer(q, z), kopiert);
        if (kopiert)
            QCOMPARE(lesen(z), QByteArray("neu"));
        else if (!zielZeit.isEmpty())
            QCOMPARE(lesen(z), QByteArray("alt"));
    }

    // ---- File times ---------------------------------------------------------------------

    void dateidatumZweiSekunden()
    {
        const QString a = d + QLatin1String("a.txt");
        const QString b = d + QLatin1String("b.txt");
        // A missing file and a folder both give an invalid time.
        QVERIFY(!Dateidatum(a).isValid());
        QVERIFY(!Dateidatum(m_tmp->path()).isValid());
        schreiben(a, "a");
        schreiben(b, "b");
        // Setting 23:59:59.999 stores 23:59:58.000, the even second below, and the time reads back
        // in local time.
        DateidatumSetzen(a, zeit(QStringLiteral("31.12.1999 23:59:59.999")));
        QCOMPARE(QFileInfo(a).lastModified(), zeit(QStringLiteral("31.12.1999 23:59:58.000")));
        QCOMPARE(Dateidatum(a), zeit(QStringLiteral("31.12.1999 23:59:58.000")));
        QCOMPARE(Dateidatum(a).timeSpec(), Qt::LocalTime);

        // Summer time: the local time is what counts.
        zeitSetzen(b, zeit(QStringLiteral("01.07.2015 14:00:03.250")));
        // 14:00:03.250 rounds down to 14:00:02.000, and DateidatumUebertragen then gives a the
        // same rounded time.
        QCOMPARE(Dateidatum(b), zeit(QStringLiteral("01.07.2015 14:00:02.000")));
        DateidatumUebertragen(b, a);
        QCOMPARE(QFileInfo(a).lastModified(), zeit(QStringLiteral("01.07.2015 14:00:02.000")));

        // Missing partners change nothing.
        DateidatumUebertragen(d + QLatin1String("fehlt"), a);
        DateidatumSetzen(d + QLatin1String("fehlt"), zeit(QStringLiteral("01.01.2000 00:00:00.000")));
        QVERIFY(!QFile::exists(d + QLatin1String("fehlt")));
        QCOMPARE(QFileInfo(a).lastModified(), zeit(QStringLiteral("01.07.2015 14:00:02.000")));
    }

    // ---- Free names ---------------------------------------------------------------------

    void freierName()
    {
        // A free base name comes back without its suffix. Numbering starts at _0001 with four
        // digits, and the suffix works with or without a dot. The folder may lack its trailing
        // slash, and a folder named Bild_0002.jpg blocks that name just as a file would.
        QCOMPARE(FreierName(d, QStringLiteral("Bild"), QStringLiteral("jpg")), QStringLiteral("Bild"));
        schreiben(d + QLatin1String("Bild.jpg"), "x");
        QCOMPARE(FreierName(d, QStringLiteral("Bild"), QStringLiteral("jpg")), QStringLiteral("Bild_0001"));
        schreiben(d + QLatin1String("Bild_0001.jpg"), "x");
        QCOMPARE(
            FreierName(m_tmp->path(), QStringLiteral("Bild"), QStringLiteral(".jpg")), QStringLiteral("Bild_0002"));
        QDir().mkdir(d + QLatin1String("Bild_0002.jpg"));
        QCOMPARE(FreierName(d, QStringLiteral("Bild"), QStringLiteral("jpg")), QStringLiteral("Bild_0003"));

        // FreierPfad returns a free path unchanged and otherwise numbers the base name. With
        // Bild.jpg, Bild_0001.jpg and the folder Bild_0002.jpg present, it yields Bild_0003.jpg.
        // The part after the last dot is kept as the suffix, even when it starts with ~.
        QCOMPARE(FreierPfad(d + QLatin1String("neu.jpg")), d + QLatin1String("neu.jpg"));
        QCOMPARE(FreierPfad(d + QLatin1String("Bild.jpg")), d + QLatin1String("Bild_0003.jpg"));
        schreiben(d + QLatin1String("Album.~kelAlbum"), "x");
        QCOMPARE(FreierPfad(d + QLatin1String("Album.~kelAlbum")), d + QLatin1String("Album_0001.~kelAlbum"));

        // Pruefdateiname numbers from @kel0000, starting at zero where FreierName starts at one.
        QCOMPARE(Pruefdateiname(d, QStringLiteral(".tmp")), QStringLiteral("@kel0000"));
        schreiben(d + QLatin1String("@kel0000.tmp"), "x");
        QCOMPARE(Pruefdateiname(m_tmp->path(), QStringLiteral("tmp")), QStringLiteral("@kel0001"));
    }

    // ---- Special folders ----------------------------------------------------------------

    void sonderordner()
    {
        // Every folder returned here ends with a slash.
        const QString home = QDir::homePath() + QLatin1Char('/');
        QVERIFY(TempOrdner().endsWith(QLatin1Char('/')));
        QVERIFY(QFileInfo(TempOrdner()).isDir());
        QCOMPARE(TempOrdner(), QDir::tempPath() + QLatin1Char('/'));

        // With ~/Documents removed, DokumenteOrdner falls back to the home folder, and once the
        // folder exists again it is returned instead.
        QDir(home + QLatin1String("Documents")).removeRecursively();
        QCOMPARE(DokumenteOrdner(), home);
        QDir().mkpath(home + QLatin1String("Documents"));
        QCOMPARE(DokumenteOrdner(), home + QLatin1String("Documents/"));
        // ProgrammUnterordner creates its folder below Documents as well as returning it.
        QCOMPARE(ProgrammUnterordner(QStringLiteral("kelAlbum")), home + QLatin1String("Documents/kelAlbum/"));
        QVERIFY(QFileInfo(home + QLatin1String("Documents/kelAlbum")).isDir());
        QVERIFY(BilderOrdner().endsWith(QLatin1Char('/')));

        QCOMPARE(ProgrammOrdner(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));

        QDir().mkpath(d + QLatin1String("daten/Templates"));
        schreiben(d + QLatin1String("daten/logo.png"), "x");
        // Once a data folder is added, a name found there is returned from it, with a trailing
        // slash for a folder and none for a file. A name found nowhere falls back to the program
        // folder.
        DatenOrdnerHinzufuegen(d + QLatin1String("daten"));
        QCOMPARE(DatenOrdner(QStringLiteral("Templates")), d + QLatin1String("daten/Templates/"));
        QCOMPARE(DatenOrdner(QStringLiteral("logo.png")), d + QLatin1String("daten/logo.png"));
        QCOMPARE(DatenOrdner(QStringLiteral("gibtsnicht.png")), ProgrammOrdner() + QLatin1String("gibtsnicht.png"));
    }

    // ---- Dialogs ------------------------------------------------------------------------

    void dateiDialoge_data()
    {
        // The mask may be a bare suffix with a dot, a star pattern or *.*. The dialog receives a
        // star filter and the suffix without its dot, which is empty for *.*.
        QTest::addColumn<bool>("speichern");
        QTest::addColumn<QString>("maske");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("öffnen punkt") << false << ".kelAlbum"
                                      << "*.kelAlbum"
                                      << "kelAlbum";
        QTest::newRow("speichern stern") << true << "*.txt"
                                         << "*.txt"
                                         << "txt";
        QTest::newRow("alles") << false << "*.*"
                               << "*.*"
                               << "";
    }
    void dateiDialoge()
    {
        QFETCH(bool, speichern);
        QFETCH(QString, maske);
        QFETCH(QString, filter);
        QFETCH(QString, suffix);
        DialogUi ui;
        QString pfad = QStringLiteral("/start/a.txt");
        // Both dialog functions share one signature, so a single pointer runs whichever dialog the
        // row selects.
        const auto dialog = speichern ? DateiSpeichernDialog : DateiOeffnenDialog;
        // With no queued file answer the dialog is cancelled: it returns false and leaves the path
        // unchanged, and that old path was also passed in as the start.
        QVERIFY(!dialog(ui, QStringLiteral("Titel"), maske, pfad));
        QCOMPARE(pfad, QStringLiteral("/start/a.txt"));
        QCOMPARE(ui.filter, filter);
        QCOMPARE(ui.suffix, suffix);
        QCOMPARE(ui.startPfad, QStringLiteral("/start/a.txt"));
        ui.dateiAntworten << QStringLiteral("/neu/b.txt");
        QVERIFY(dialog(ui, QStringLiteral("Titel"), maske, pfad));
        QCOMPARE(pfad, QStringLiteral("/neu/b.txt"));
        // The title is passed on each of the two calls.
        QCOMPARE(ui.dialogTitel, (QStringList { "Titel", "Titel" }));
    }

    void verzeichnisWaehlen()
    {
        FakeUiServices ui;
        QString o = QStringLiteral("/alt/");
        // Cancelling keeps the old folder, and an accepted choice gets a trailing slash appended.
        QVERIFY(!VerzeichnisWaehlen(ui, o));
        QCOMPARE(o, QStringLiteral("/alt/"));
        ui.verzeichnisAntworten << QStringLiteral("/neu/ordner");
        QVERIFY(VerzeichnisWaehlen(ui, o));
        QCOMPARE(o, QStringLiteral("/neu/ordner/"));
        QCOMPARE(ui.dialogTitel.first(), QStringLiteral("Verzeichnis wählen"));
    }

    // ---- Processes ----------------------------------------------------------------------

    void ausfuehren_data()
    {
        // Exit codes 0 and 40 count as success, while 1 and 32 do not. A missing or empty program
        // reports code 3, and a crash by signal reports -1.
        QTest::addColumn<QString>("programm");
        QTest::addColumn<QStringList>("parameter");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("erfolg");
        QTest::newRow("null") << "/bin/sh" << QStringList { "-c", "exit 0" } << 0 << true;
        QTest::newRow("40 ist erfolg") << "/bin/sh" << QStringList { "-c", "exit 40" } << 40 << true;
        QTest::newRow("eins") << "/bin/sh" << QStringList { "-c", "exit 1" } << 1 << false;
        QTest::newRow("32") << "/bin/sh" << QStringList { "-c", "exit 32" } << 32 << false;
        QTest::newRow("fehlt") << "/gibt/es/nicht" << QStringList { "a b", "c" } << 3 << false;
        QTest::newRow("leer") << "" << QStringList {} << 3 << false;
        QTest::newRow("absturz") << "/bin/sh" << QStringList { "-c", "kill -SEGV $$" } << -1 << false;
    }
    void ausfuehren()
    {
        QFETCH(QString, programm);
        QFETCH(QStringList, parameter);
        QFETCH(int, code);
        QFETCH(bool, erfolg);
        FakeUiServices ui;
        // 12345 is a sentinel that every row must overwrite, proving the code is stored in each
        // case listed.
        int ergebnis = 12345;
        QCOMPARE(Ausfuehren(programm, parameter, QStringLiteral("/ordner/"), &ui, &ergebnis), erfolg);
        QCOMPARE(ergebnis, code);
        if (erfolg) {
            QVERIFY(ui.boxes.isEmpty());
        } else {
            QCOMPARE(ui.boxes.size(), 1);
            QCOMPARE(ui.boxes.at(0).art, Art::Information);
            // The failure box lists the program, the parameters joined by blanks, the working
            // folder and the text for the code, each on its own line.
            QCOMPARE(ui.letzterText(),
                QStringLiteral("Bei der Ausführung von \r") + programm + QLatin1Char('\r')
                    + parameter.join(QLatin1Char(' '))
                    + QLatin1String("\r/ordner/\rist folgender Fehler aufgetreten :\r") + Ausfuehrungsfehlertext(code));
        }
        FakeUiServices still;
        // With a null UI, an empty working folder and no code pointer, the result must be the
        // same.
        QCOMPARE(Ausfuehren(programm, parameter, QString(), nullptr), erfolg);
        QVERIFY(still.boxes.isEmpty());
    }

    void ausfuehrungsfehlertext_data()
    {
        // Codes that have a text get it, 0 and 42 give an empty text, and other codes such as 1
        // and -1 give an unknown-error text containing the number.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "";
        QTest::newRow("2") << 2 << "Datei nicht gefunden.";
        QTest::newRow("3") << 3 << "Das angegebene Verzeichnis/Datei existiert nicht.";
        QTest::newRow("32") << 32 << "The specified dynamic-link library was not found.";
        QTest::newRow("42") << 42 << "";
        QTest::newRow("1") << 1 << "Unbekannter Fehler (1)";
        QTest::newRow("-1") << -1 << "Unbekannter Fehler (-1)";
    }
    void ausfuehrungsfehlertext()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(Ausfuehrungsfehlertext(code), text);
    }

    // ---- Clipboard and busy indication --------------------------------------------------

    void zwischenablage()
    {
        FakeUiServices ui;
        ZwischenablageText(ui, QStringLiteral("eins"));
        QCOMPARE(ui.clipboard, QStringLiteral("eins"));
        ListeInZwischenablage(ui, { QStringLiteral("a"), QString(), QStringLiteral("ü") });
        // Every line ends with CR LF, the empty line included, so three items give three line
        // ends. An empty list leaves the clipboard empty.
        QCOMPARE(ui.clipboard, QStringLiteral("a\r\n\r\nü\r\n"));
        ListeInZwischenablage(ui, {});
        QCOMPARE(ui.clipboard, QString());
    }

    void wartenVerschachtelt()
    {
        FakeUiServices ui;
        int ereignisse = 0;
        ui.beiEreignissen = [&ereignisse] { ++ereignisse; };
        // Busy indication nests. The cursor depth stays at 1 through two WartenBeginn calls and
        // drops to 0 only with the matching last WartenEnde, while WartenTiefe counts the nesting.
        QCOMPARE(WartenTiefe(), 0);
        WartenBeginn(ui);
        WartenBeginn(ui, QStringLiteral("Laden a.jpg"));
        QCOMPARE(ui.warteCursorTiefe, 1);
        WartenEnde(ui);
        QCOMPARE(ui.warteCursorTiefe, 1);
        QCOMPARE(WartenTiefe(), 1);
        WartenEnde(ui);
        QCOMPARE(ui.warteCursorTiefe, 0);
        WartenEnde(ui); // unmatched: the cursor stays as it is
        QCOMPARE(ui.warteCursorTiefe, 0);
        QCOMPARE(WartenTiefe(), 0);
        HinweisSetzen(ui, QStringLiteral("Fertig"));
        // The hints are the default text for a WartenBeginn without text, then the given text, an
        // empty hint for each of the three WartenEnde calls (the unmatched one included) and
        // finally Fertig. The six event-processing calls match these six hint changes.
        QCOMPARE(ui.hinweise,
            (QStringList { "Bitte warten ...", "Laden a.jpg", QString(), QString(), QString(), "Fertig" }));
        QCOMPARE(ereignisse, 6);
    }
};

KEL_TEST_MAIN(SysTest)
#include "sys_test.moc"
