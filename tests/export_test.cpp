/*
 * Tests the photo export in three layers: the pure helpers that derive number widths, target
 * paths, clipboard lines and safe prefixes; the copy run Kopierlauf, driven against a fresh
 * temporary archive with a FakeUiServices standing in for the user; and the Tam_Export wizard,
 * alone and opened from the main window. Archiv builds the archive, auftrag() turns it into a
 * TexportAuftrag, and dateienUnter lists what arrived so whole results can be compared at once.
 * The window tests schedule their clicks with warteAufFenster before calling Exportieren, and
 * their checks afterwards need Exportieren to process events until the window is hidden, because
 * only then has the scheduled handler run.
 */
#include "framework/ke7_error.h"
#include "framework/ke7_parameterwerte.h"
#include "framework/ke7_sys.h"
#include "framework/pex_ini.h"
#include "framework/pex_inishared.h"
#include "imaging/ke7_grafik.h"
#include "mainwindow/alb_browse.h"
#include "mainwindow/alb_main.h"
#include "tests/common/fakeuiservices.h"
#include "tests/common/kel_test.h"
#include "transfer/alb_export.h"
#include "transfer/alb_exportlauf.h"
#include "widgets/ke7_directorykeycombobox.h"
#include "widgets/ke7_keycombobox.h"
#include "widgets/ke7_keylistbox.h"
#include "widgets/ke7_memo.h"
#include "widgets/ke7_radiogroup.h"
#include "widgets/pexwizard.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

namespace {

// Title for the first archive day; the tests expect it on that day's title card and, lowercased
// with underscores, in mode 4 file names ("weihnachten_bei_oma").
const QString Weihnachten = QStringLiteral("Weihnachten bei Oma");

// Joins with '/', so kelFotoOrdner() is used as a folder path without a trailing slash.
QString foto(const char *name)
{
    return kelFotoOrdner() + QLatin1Char('/') + QLatin1String(name);
}

// Writes the day's Album.dat with a [TITEL] section and CRLF line ends; tagOrdner must end in '/'
// because the file name is appended directly, and the title is converted to Latin-1.
void titelSchreiben(const QString &tagOrdner, const QString &titel)
{
    kelDateiSchreiben(tagOrdner + QStringLiteral("Album.dat"),
        QByteArray("[TITEL]\r\nTITELNAME=") + titel.toLatin1() + QByteArray("\r\n"));
}

// A small archive: two days of 2019 with the same photo name IMG_0001.JPG and a day without title.
struct Archiv
{
    // Temporary root; grund and ziel both lie inside it, so everything is removed when the Archiv
    // goes away.
    QTemporaryDir dir;
    // Archive base with a trailing slash; every relative name in liste is below it.
    QString grund;
    // Export target, created empty so the tests can compare exact file lists; the runs create the
    // prefix folder inside it.
    QString ziel;
    // One entry per photo in insertion order, which is the export order: the relative name first,
    // the absolute path in key.
    TkelKeyItems liste;

    Archiv()
    {
        grund = dir.path() + QStringLiteral("/archiv/");
        ziel = dir.path() + QStringLiteral("/Export/");
        QDir().mkpath(ziel);
        // Three photos: IMG_0001 and IMG_0002 on the 24th, and another IMG_0001 on the 25th, so
        // the name-keeping modes must rename one of them.
        hinzu(QStringLiteral("2019/20191224/IMG_0001.JPG"), foto("Canon_40D.jpg"));
        hinzu(QStringLiteral("2019/20191224/IMG_0002.JPG"), foto("Nikon_D70.jpg"));
        // The day folder name has dashes and a suffix; the tests still expect a card named
        // 2019_12_25.jpg and dated 25.12.2019 for it.
        hinzu(QStringLiteral("2019/2019-12-25 Abend/IMG_0001.JPG"), foto("Kodak_CX7530.jpg"));
        // Only the 24th gets a title, so the 25th shows how an untitled day is handled.
        titelSchreiben(grund + QStringLiteral("2019/20191224/"), Weihnachten);
    }
    // Copies a fixture into the archive, creating its folders, and appends it to liste; entries
    // added after construction come after the three base ones.
    void hinzu(const QString &relativ, const QString &quelle)
    {
        const QString pfad = grund + relativ;
        QDir().mkpath(QFileInfo(pfad).path());
        QVERIFY(QFile::copy(quelle, pfad));
        liste.append({ relativ, pfad });
    }
    // Fixed working date 2021-06-01, whose year appears in the mode 6 clipboard paths; with three
    // entries nummernbreite is 2, so numbered targets run bild_01 to bild_03 under ziel +
    // "urlaub/".
    TexportAuftrag auftrag(TexportModus modus, const QString &vorsilbe = QStringLiteral("urlaub")) const
    {
        TexportAuftrag a;
        a.grundpfad = grund;
        a.liste = liste;
        a.modus = modus;
        a.zielordner = ziel;
        a.vorsilbe = vorsilbe;
        a.arbeitsdatum = QDate(2021, 6, 1);
        a.nummernbreite = Nummernbreite(liste.size());
        return a;
    }
};

// Lists files recursively, including hidden ones so a leftover temporary file would show; mid()
// cuts the folder prefix, so ordner must end in '/' for names without a leading slash. Folders
// themselves are not listed, only files.
QStringList dateienUnter(const QString &ordner)
{
    QStringList l;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        l.append(it.next().mid(ordner.size()));
    // Sorted so lists compare regardless of iteration order.
    l.sort();
    return l;
}

} // namespace

// Slots run in declaration order; the pure helpers come first, then the copy runs, then the
// windows, whose remembered settings matter to later slots.
class ExportTest : public QObject
{
    Q_OBJECT

private slots:
    void nummernbreite_data();
    void nummernbreite();
    void zielpfad_data();
    void zielpfad();
    void zwischenablage_data();
    void zwischenablage();
    void vorsilbe_data();
    void vorsilbe();

    void zwischenbilder_data();
    void zwischenbilder();
    void zweiterLauf();
    void abwechselndeTage_data();
    void abwechselndeTage();
    void leereListe();
    void fehlendeQuelle();
    void verzeichnisFehlt();
    void schreibfehler();
    void abbruch();
    void abbruchBehaeltFertige_data();
    void abbruchBehaeltFertige();
    void fehlerBehaeltFruehere_data();
    void fehlerBehaeltFruehere();

    void fensterSeite1();
    void fensterVorsilbe();
    void fensterKopieren();
    void fensterBericht();
    void fensterEinstellungen();
    void ausDerKopierliste();

private:
    void warteAufFenster(const std::function<void(Tam_Export &)> &handlung, Tam_Export &fenster);
};

// Each row gives an entry count, the expected width and the first and last number; 99 entries need
// width 2, 150 need 3, and 10000 jumps to width 6 rather than 5.
void ExportTest::nummernbreite_data()
{
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<int>("breite");
    QTest::addColumn<QString>("erste");
    QTest::addColumn<QString>("letzte");
    QTest::newRow("12") << 12 << 2 << "01"
                        << "12";
    QTest::newRow("99") << 99 << 2 << "01"
                        << "99";
    QTest::newRow("100") << 100 << 3 << "001"
                         << "100";
    QTest::newRow("150") << 150 << 3 << "001"
                         << "150";
    QTest::newRow("1000") << 1000 << 4 << "0001"
                          << "1000";
    QTest::newRow("9999") << 9999 << 4 << "0001"
                          << "9999";
    QTest::newRow("10000") << 10000 << 6 << "000001"
                           << "010000";
}

// Nummer takes a zero-based index: index 0 with width 3 gives "001", and index anzahl-1 gives the
// count itself padded, e.g. 149 with width 3 gives "150".
void ExportTest::nummernbreite()
{
    QFETCH(int, anzahl);
    QFETCH(int, breite);
    QFETCH(QString, erste);
    QFETCH(QString, letzte);
    QCOMPARE(Nummernbreite(anzahl), breite);
    QCOMPARE(Nummer(0, breite), erste);
    QCOMPARE(Nummer(anzahl - 1, breite), letzte);
}

// modus travels as int and is cast in the test; index is zero-based; erwartet is relative to the
// target folder.
void ExportTest::zielpfad_data()
{
    QTest::addColumn<int>("modus");
    QTest::addColumn<QString>("vorsilbe");
    QTest::addColumn<QString>("relativ");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("erwartet");

    const QString r = QStringLiteral("2019/20191224/IMG_0001.JPG");
    QTest::newRow("0 numbered") << 0 << "urlaub" << r << 0 << "urlaub/bild_01.jpg";
    // Index 11 with 12 entries: number index+1 at width 2 gives bild_12.
    QTest::newRow("0 numbered, 12th") << 0 << "urlaub" << r << 11 << "urlaub/bild_12.jpg";
    QTest::newRow("1 own name") << 1 << "urlaub" << r << 0 << "urlaub/IMG_0001.JPG";
    // Name-keeping mode ignores the index: index 3 still yields the photo's own name.
    QTest::newRow("2 own name, card") << 2 << "urlaub" << r << 3 << "urlaub/IMG_0001.JPG";
    QTest::newRow("3 structure") << 3 << "urlaub" << r << 0 << "urlaub/2019/20191224/IMG_0001.JPG";
    // The relative name may carry the absolute base folder; @GRUND@ is replaced in the test, and
    // the result matches the plain relative row.
    QTest::newRow("3 text with base folder") << 3 << "urlaub"
                                             << "@GRUND@" + r << 0 << "urlaub/2019/20191224/IMG_0001.JPG";
    // Dot and dot-dot segments are dropped rather than followed, so the path stays inside the
    // prefix folder.
    QTest::newRow("3 cannot climb out") << 3 << "urlaub"
                                        << "../../etc/./x.jpg" << 0 << "urlaub/etc/x.jpg";
    // Index 6 gives 0007 with four digits although nummernbreite is 2; date from the folder, title
    // from Album.dat.
    QTest::newRow("4 date and title") << 4 << "urlaub" << r << 6 << "urlaub/b_2019_12_24_0007_weihnachten_bei_oma.jpg";
    QTest::newRow("5 Brandel") << 5 << "urlaub" << r << 0 << "urlaub/urlaub_01.jpg";
    QTest::newRow("6 Texyl") << 6 << "urlaub" << r << 9 << "urlaub/urlaub_10.jpg";
    // With an empty prefix the file lands directly in the target folder.
    QTest::newRow("empty prefix") << 0 << "" << r << 0 << "bild_01.jpg";
}

void ExportTest::zielpfad()
{
    QFETCH(int, modus);
    QFETCH(QString, vorsilbe);
    QFETCH(QString, relativ);
    QFETCH(int, index);
    QFETCH(QString, erwartet);

    // The title file must exist on disk because mode 4 reads it when building the name.
    QTemporaryDir dir;
    const QString grund = dir.path() + QStringLiteral("/archiv/");
    QDir().mkpath(grund + QStringLiteral("2019/20191224"));
    titelSchreiben(grund + QStringLiteral("2019/20191224/"), Weihnachten);
    // Turns the placeholder row into an absolute path under this test's temporary base.
    relativ.replace(QStringLiteral("@GRUND@"), grund);

    TexportAuftrag a;
    a.grundpfad = grund;
    // Twelve copies of the same entry so nummernbreite is 2 and every index used in the rows (up
    // to 11) is valid.
    for (int i = 0; i < 12; ++i)
        a.liste.append({ relativ, grund + QStringLiteral("2019/20191224/IMG_0001.JPG") });
    a.modus = TexportModus(modus);
    a.zielordner = QStringLiteral("/media/Export"); // without '/': the folder picker adds it
    a.vorsilbe = vorsilbe;
    a.nummernbreite = Nummernbreite(a.liste.size());
    // Zielpfad adds the separator after zielordner, so the expectation starts with
    // "/media/Export/".
    QCOMPARE(Zielpfad(a, index), QStringLiteral("/media/Export/") + erwartet);
}

// Only modes 5 and 6 produce text: one block per entry, each ending in a blank CRLF line, with a
// "<!--break-->" block after the first entry only. Mode 6 uses the working date's year 2021, not
// the photo's 2019.
void ExportTest::zwischenablage_data()
{
    QTest::addColumn<int>("modus");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("5 Brandel") << 5
                               << "[@/urlaub/urlaub_01.jpg]\r\n\r\n<!--break-->\r\n\r\n"
                                  "[@/urlaub/urlaub_02.jpg]\r\n\r\n[@/urlaub/urlaub_03.jpg]\r\n\r\n";
    QTest::newRow("6 Texyl, year of the working date")
        << 6
        << "[* ../bilder/2021/urlaub/urlaub_01.jpg *]\r\n\r\n<!--break-->\r\n\r\n"
           "[* ../bilder/2021/urlaub/urlaub_02.jpg *]\r\n\r\n[* ../bilder/2021/urlaub/urlaub_03.jpg *]\r\n\r\n";
    // addRow formats the row name, giving "0 none" to "4 none".
    for (int m : { 0, 1, 2, 3, 4 })
        QTest::addRow("%d none", m) << m << "";
}

void ExportTest::zwischenablage()
{
    QFETCH(int, modus);
    QFETCH(QString, erwartet);
    Archiv archiv;
    const TexportAuftrag a = archiv.auftrag(TexportModus(modus));
    QString text;
    // Builds the expected clipboard from Zwischenablagezeilen for every index, so the test fixes
    // the per-entry lines and their joining.
    for (int i = 0; i < a.liste.size(); ++i)
        text += Zwischenablagezeilen(a, i);
    QCOMPARE(text, erwartet);

    // The run puts the same text on the clipboard, after the copies.
    FakeUiServices ui;
    // A known prior value shows whether the run wrote the clipboard: modes without text must leave
    // it unchanged.
    ui.clipboard = QStringLiteral("vorher");
    const TexportErgebnis e = Kopierlauf(a, ui);
    QCOMPARE(e.zwischenablage, erwartet);
    QCOMPARE(ui.clipboard, erwartet.isEmpty() ? QStringLiteral("vorher") : erwartet);
    // A completed run beeps once in every mode.
    QCOMPARE(ui.beeps, 1);
}

// Lowercases, turns blanks into underscores and Ä into "ae"; an already safe prefix is returned
// unchanged, an empty one stays empty, and a long one is cut to VorsilbeMaxLaenge characters.
void ExportTest::vorsilbe_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sicher");
    QTest::newRow("umlaut and blank") << "Ferien Ärger"
                                      << "ferien_aerger";
    QTest::newRow("safe already") << "urlaub_2021"
                                  << "urlaub_2021";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("300 characters") << QString(300, QLatin1Char('a')) << QString(VorsilbeMaxLaenge, QLatin1Char('a'));
}

void ExportTest::vorsilbe()
{
    QFETCH(QString, text);
    QFETCH(QString, sicher);
    QCOMPARE(SichereVorsilbe(text), sicher);
}

// Same expectations with one and two copying workers, so the result may not depend on the worker
// count.
void ExportTest::zwischenbilder_data()
{
    QTest::addColumn<int>("arbeiter");
    QTest::newRow("one worker") << 1;
    QTest::newRow("two workers") << 2;
}

// Mode 2: a card before each day, named after the day's date and dated at its midnight; two
// days' IMG_0001.JPG both arrive.
void ExportTest::zwischenbilder()
{
    QFETCH(int, arbeiter);
    Archiv archiv;
    FakeUiServices ui;
    QList<int> schritte;
    // Arguments after the job: the fake user, a progress callback, an empty stop predicate and the
    // worker count. The callback must see 1, 2, 3: one step per photo, cards not counted.
    const TexportErgebnis e = Kopierlauf(
        archiv.auftrag(TexportModus::MitZwischenbild), ui, [&](int n) { schritte.append(n); }, {}, arbeiter);

    const QString t = archiv.ziel + QStringLiteral("urlaub/");
    // Two cards named by date plus the three photos; the entry that comes later in list order, the
    // 25th's IMG_0001, gets the _2 suffix before the extension.
    QCOMPARE(dateienUnter(t),
        QStringList({ "2019_12_24.jpg", "2019_12_25.jpg", "IMG_0001.JPG", "IMG_0001_2.JPG", "IMG_0002.JPG" }));
    // kopiert counts photos only, karten the cards, umbenannt the one renamed photo.
    QCOMPARE(e.kopiert, 3);
    QCOMPARE(e.karten, 2);
    QCOMPARE(e.umbenannt, 1);
    QCOMPARE(schritte, QList<int>({ 1, 2, 3 }));
    QCOMPARE(ui.beeps, 1);
    // The rename message has its lines separated by '\r'.
    QCOMPARE(ui.texte(),
        QStringList({ QStringLiteral("Ein Foto trug denselben Namen wie ein schon kopiertes und wurde als\r"
                                     "IMG_0001_2.JPG\rkopiert.") }));

    // Each photo is itself, with its own file time.
    const QList<QPair<QString, int>> paare = { { "IMG_0001.JPG", 0 }, { "IMG_0002.JPG", 1 }, { "IMG_0001_2.JPG", 2 } };
    // Pairs each target with its list index: index 2, the 25th's photo, must be the one under
    // IMG_0001_2.JPG.
    for (const auto &[name, index] : paare) {
        QCOMPARE(kelDateiLesen(t + name), kelDateiLesen(archiv.liste.at(index).key));
        // Copies keep the source file's time.
        QCOMPARE(Dateidatum(t + name), Dateidatum(archiv.liste.at(index).key));
    }

    // The cards: 800 x 600, the date and title drawn as Titelkarte draws them, midnight.
    const QList<QPair<QString, QString>> karten
        = { { "2019_12_24.jpg", "24.12.2019|" + Weihnachten }, { "2019_12_25.jpg", "25.12.2019|(ohne Titel)" } };
    // Each pair holds "date|title" split with section(); the untitled day is drawn with "(ohne
    // Titel)". The reference file is overwritten on every pass.
    for (const auto &[name, texte] : karten) {
        const QString referenz = archiv.dir.path() + QStringLiteral("/referenz.jpg");
        Titelkarte(referenz, texte.section(QLatin1Char('|'), 0, 0), texte.section(QLatin1Char('|'), 1));
        const QImage bild(t + name);
        QCOMPARE(bild.size(), QSize(800, 600));
        // Decoded images must match pixel for pixel, so the run draws its cards exactly as
        // Titelkarte does.
        QCOMPARE(bild, QImage(referenz));
        // A card's file time is midnight of its day, parsed from the first ten characters of the
        // pair text.
        const QDate tag = QDate::fromString(texte.left(10), QStringLiteral("dd.MM.yyyy"));
        QCOMPARE(Dateidatum(t + name), QDateTime(tag, QTime(0, 0)));
    }
}

// A second run without "überschreiben" copies nothing and leaves every target alone, but
// fills the clipboard again; with it everything is written anew.
void ExportTest::zweiterLauf()
{
    Archiv archiv;
    // One mode with cards and one with clipboard text.
    for (TexportModus modus : { TexportModus::MitZwischenbild, TexportModus::Brandel }) {
        FakeUiServices ui;
        // A prefix per mode ("m" plus the mode number) keeps the two runs in separate folders of
        // the same archive.
        const TexportAuftrag a = archiv.auftrag(modus, QStringLiteral("m%1").arg(int(modus)));
        const TexportErgebnis erster = Kopierlauf(a, ui);
        QCOMPARE(erster.kopiert, 3);
        const QString t = a.Zielverzeichnis();
        const QStringList vorher = dateienUnter(t);
        // The last file in sorted order is changed by hand, so a rewrite of it would show.
        const QString geaendert = t + vorher.constLast();
        kelDateiSchreiben(geaendert, "von Hand");

        // Cleared so the check below proves the second run fills the clipboard again.
        ui.clipboard.clear();
        const TexportErgebnis zweiter = Kopierlauf(a, ui);
        QCOMPARE(zweiter.kopiert, 0);
        QCOMPARE(zweiter.karten, 0);
        QCOMPARE(dateienUnter(t), vorher);
        QCOMPARE(kelDateiLesen(geaendert), QByteArray("von Hand"));
        QCOMPARE(ui.clipboard, erster.zwischenablage);

        // Same job with overwriting: the file set stays the same, the hand-changed file is
        // replaced, and only the card mode writes its two cards again.
        TexportAuftrag neu = a;
        neu.ueberschreiben = true;
        const TexportErgebnis dritter = Kopierlauf(neu, ui);
        QCOMPARE(dritter.kopiert, 3);
        QCOMPARE(dritter.karten, modus == TexportModus::MitZwischenbild ? 2 : 0);
        QCOMPARE(dateienUnter(t), vorher);
        QVERIFY(kelDateiLesen(geaendert) != QByteArray("von Hand"));
    }
}

void ExportTest::abwechselndeTage_data()
{
    QTest::addColumn<bool>("ueberschreiben");
    QTest::addColumn<int>("karten");
    QTest::newRow("existing card kept") << false << 1;
    QTest::newRow("overwrite") << true << 2;
}

// Days that alternate in the list: each day keeps one card; a card from before stays unless
// "überschreiben" is ticked.
void ExportTest::abwechselndeTage()
{
    QFETCH(bool, ueberschreiben);
    QFETCH(int, karten);
    Archiv archiv;
    // Order becomes 24th IMG_0001, 25th IMG_0001, 24th IMG_0002: the 24th appears twice but must
    // get a single card.
    archiv.liste.move(2, 1); // 24th, 25th, 24th
    TexportAuftrag a = archiv.auftrag(TexportModus::MitZwischenbild);
    a.ueberschreiben = ueberschreiben;
    const QString t = a.Zielverzeichnis();
    QDir().mkpath(t);
    // A card from before; without overwriting it stays, so only the 25th's card is counted and
    // karten is 1.
    kelDateiSchreiben(t + QStringLiteral("2019_12_24.jpg"), "von Hand");
    FakeUiServices ui;
    const TexportErgebnis e = Kopierlauf(a, ui);
    QCOMPARE(dateienUnter(t),
        QStringList({ "2019_12_24.jpg", "2019_12_25.jpg", "IMG_0001.JPG", "IMG_0001_2.JPG", "IMG_0002.JPG" }));
    QCOMPARE(e.karten, karten);
    // The 25th's IMG_0001 is still later in the list than the 24th's, so it is the one renamed.
    QCOMPARE(e.umbenannt, 1);
    QCOMPARE(kelDateiLesen(t + QStringLiteral("2019_12_24.jpg")) == QByteArray("von Hand"), !ueberschreiben);
    // After the move, index 2 is the 24th's IMG_0002.
    QCOMPARE(kelDateiLesen(t + QStringLiteral("IMG_0002.JPG")), kelDateiLesen(archiv.liste.at(2).key));
}

void ExportTest::leereListe()
{
    // All seven modes with an empty list and no base path: nothing done, a beep, no message,
    // clipboard untouched, and not even the prefix folder is created.
    for (int modus = 0; modus <= 6; ++modus) {
        QTemporaryDir dir;
        TexportAuftrag a;
        a.modus = TexportModus(modus);
        a.zielordner = dir.path();
        a.vorsilbe = QStringLiteral("urlaub");
        FakeUiServices ui;
        ui.clipboard = QStringLiteral("vorher");
        const TexportErgebnis e = Kopierlauf(a, ui);
        QCOMPARE(e.erledigt, 0);
        QCOMPARE(ui.beeps, 1);
        QVERIFY(ui.boxes.isEmpty());
        QCOMPARE(ui.clipboard, QStringLiteral("vorher"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
}

// A photo deleted since it was collected is skipped without a word; the others arrive.
void ExportTest::fehlendeQuelle()
{
    Archiv archiv;
    // Removes the second entry, IMG_0002, from the archive after it was listed.
    QVERIFY(QFile::remove(archiv.liste.at(1).key));
    FakeUiServices ui;
    const TexportErgebnis e = Kopierlauf(archiv.auftrag(TexportModus::Nummeriert), ui);
    QCOMPARE(e.kopiert, 2);
    // erledigt counts the skipped entry, kopiert does not.
    QCOMPARE(e.erledigt, 3);
    QVERIFY(ui.boxes.isEmpty());
    QCOMPARE(ui.beeps, 1);
    // Numbering keeps list positions, so the gap at bild_02 remains.
    QCOMPARE(dateienUnter(archiv.ziel + QStringLiteral("urlaub/")), QStringList({ "bild_01.jpg", "bild_03.jpg" }));
}

// A target folder that cannot be created stops the run with its message; the photos before
// it are complete, none after it is touched, and the clipboard names the copied ones.
void ExportTest::verzeichnisFehlt()
{
    Archiv archiv;
    // Two more entries in 2020 and 2021, the fourth and fifth of the run.
    archiv.hinzu(QStringLiteral("2020/20200101/IMG_0003.JPG"), foto("Canon_40D.jpg"));
    archiv.hinzu(QStringLiteral("2021/20210101/IMG_0004.JPG"), foto("Canon_40D.jpg"));
    // A file where the year folder of the fourth entry would go.
    QDir().mkpath(archiv.ziel + QStringLiteral("urlaub"));
    // A plain file named 2020 makes the fourth entry's folder impossible to create.
    kelDateiSchreiben(archiv.ziel + QStringLiteral("urlaub/2020"), "kein Ordner");

    FakeUiServices ui;
    const TexportErgebnis e = Kopierlauf(archiv.auftrag(TexportModus::Quellstruktur), ui);
    // The stop is reported through angehalten, not an exception, after the three entries before
    // it.
    QVERIFY(e.angehalten);
    QCOMPARE(e.kopiert, 3);
    // Message lines are separated by '\r'; the folder is named with its trailing slash.
    QCOMPARE(ui.texte(),
        QStringList({ QStringLiteral("Das Verzeichnis\r") + archiv.ziel
            + QStringLiteral("urlaub/2020/20200101/\rkonnte nicht erstellt werden.") }));
    // A stopped run does not beep.
    QCOMPARE(ui.beeps, 0);
    // The 2021 entry after the stop is absent; "2020" is listed only because it is a file.
    QCOMPARE(dateienUnter(archiv.ziel + QStringLiteral("urlaub/")),
        QStringList({ "2019/2019-12-25 Abend/IMG_0001.JPG", "2019/20191224/IMG_0001.JPG", "2019/20191224/IMG_0002.JPG",
            "2020" }));
}

// A copy that fails (here a folder in the photo's place) ends the run with the error; the
// copies before it are complete, no temporary file is left and the clipboard names only the
// entries before the failing one.
void ExportTest::schreibfehler()
{
    Archiv archiv;
    const QString t = archiv.ziel + QStringLiteral("urlaub/");
    // A folder named like the second target makes its copy fail.
    QDir().mkpath(t + QStringLiteral("urlaub_02.jpg"));
    FakeUiServices ui;
    bool fehler = false;
    // This failure leaves Kopierlauf as a TkelFehler rather than a result, and its text names the
    // target.
    try {
        Kopierlauf(archiv.auftrag(TexportModus::Brandel), ui);
    } catch (const TkelFehler &f) {
        fehler = true;
        QVERIFY2(f.text().contains(QStringLiteral("urlaub_02.jpg")), qPrintable(f.text()));
    }
    QVERIFY(fehler);
    // The clipboard holds only the first entry's block, its break included.
    QCOMPARE(ui.clipboard, QStringLiteral("[@/urlaub/urlaub_01.jpg]\r\n\r\n<!--break-->\r\n\r\n"));
    QCOMPARE(ui.beeps, 0);
    const QStringList dateien = dateienUnter(t);
    QVERIFY(dateien.contains(QStringLiteral("urlaub_01.jpg")));
    // Names containing ".~" are treated here as temporary copies; none may remain.
    for (const QString &d : dateien)
        QVERIFY2(!d.contains(QStringLiteral(".~")), qPrintable(d));
}

// Closing the window during a run stops it between entries; the clipboard names what was done.
void ExportTest::abbruch()
{
    Archiv archiv;
    FakeUiServices ui;
    int schritte = 0;
    const TexportErgebnis e = Kopierlauf(
        archiv.auftrag(TexportModus::Brandel), ui, [&](int n) { schritte = n; }, [&] { return schritte >= 1; }, 1);
    QVERIFY(e.angehalten);
    QCOMPARE(ui.beeps, 0);
    QVERIFY(ui.clipboard.startsWith(QStringLiteral("[@/urlaub/urlaub_01.jpg]\r\n\r\n<!--break-->")));
    // The third entry is not named, so the clipboard covers only finished entries.
    QVERIFY(!ui.clipboard.contains(QStringLiteral("urlaub_03")));
}

void ExportTest::abbruchBehaeltFertige_data()
{
    QTest::addColumn<int>("arbeiter");
    QTest::newRow("one worker") << 1;
    QTest::newRow("two workers") << 2;
}

// A stop in the middle of a batch: every photo dealt with before it is in place, complete and
// with its file time, the report counts exactly those, and no temporary file is left.
void ExportTest::abbruchBehaeltFertige()
{
    QFETCH(int, arbeiter);
    Archiv archiv;
    // Seven more photos bring the list to ten entries.
    const QStringList mehr = { "Pentax_K10D.jpg", "Olympus_C8080WZ.jpg", "Sony_HDR-HC3.jpg", "Ricoh_Caplio_RR330.jpg",
        "PaintTool_sample.jpg", "Nikon_COOLPIX_P1.jpg", "Fujifilm_FinePix_E500.jpg" };
    for (int i = 0; i < mehr.size(); ++i)
        archiv.hinzu(QStringLiteral("2020/20200101/IMG_%1.JPG").arg(i + 3, 4, 10, QLatin1Char('0')),
            foto(mehr.at(i).toLatin1().constData()));
    FakeUiServices ui;
    int schritte = 0;
    const TexportErgebnis e = Kopierlauf(
        archiv.auftrag(TexportModus::Nummeriert), ui, [&](int n) { schritte = n; }, [&] { return schritte >= 3; },
        arbeiter);
    QVERIFY(e.angehalten);
    // The copying thread may have had a few more entries queued when the stop came.
    if (arbeiter == 1)
        QCOMPARE(e.erledigt, 3);
    // With two workers the count lies between 3 and 9: at least the three reported, never the
    // whole list.
    QVERIFY2(e.erledigt >= 3 && e.erledigt < 10, qPrintable(QString::number(e.erledigt)));
    // Equal counts mean no entry was skipped, so finished targets are exactly bild_01 up to
    // erledigt.
    QCOMPARE(e.kopiert, e.erledigt);
    QCOMPARE(ui.beeps, 0);
    const QString t = archiv.ziel + QStringLiteral("urlaub/");
    QStringList erwartet;
    for (int i = 0; i < e.erledigt; ++i)
        erwartet.append(QStringLiteral("bild_%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
    QCOMPARE(dateienUnter(t), erwartet);
    for (int i = 0; i < e.erledigt; ++i) {
        const QString ziel = t + erwartet.at(i);
        QCOMPARE(kelDateiLesen(ziel), kelDateiLesen(archiv.liste.at(i).key));
        QCOMPARE(Dateidatum(ziel), Dateidatum(archiv.liste.at(i).key));
    }
}

void ExportTest::fehlerBehaeltFruehere_data()
{
    QTest::addColumn<int>("arbeiter");
    QTest::newRow("one worker") << 1;
    QTest::newRow("two workers") << 2;
}

// The fourth of six copies fails (a read-only photo of an earlier export, "überschreiben" on):
// the three before it are in place with their content, file time and the mode bits of the
// files they replaced; the read-only one is untouched, none after it is written, no temporary
// file is left, and the clipboard names the three.
void ExportTest::fehlerBehaeltFruehere()
{
    QFETCH(int, arbeiter);
    Archiv archiv;
    // Three more entries give six; the fourth target, urlaub_04.jpg, is the one made to fail.
    archiv.hinzu(QStringLiteral("2020/20200101/IMG_0003.JPG"), foto("Pentax_K10D.jpg"));
    archiv.hinzu(QStringLiteral("2020/20200101/IMG_0004.JPG"), foto("Olympus_C8080WZ.jpg"));
    archiv.hinzu(QStringLiteral("2020/20200101/IMG_0005.JPG"), foto("Sony_HDR-HC3.jpg"));
    TexportAuftrag a = archiv.auftrag(TexportModus::Brandel);
    a.ueberschreiben = true;
    const QString t = a.Zielverzeichnis();
    QDir().mkpath(t);
    // An earlier copy with mode 0640; the replaced file must keep these bits.
    kelDateiSchreiben(t + QStringLiteral("urlaub_02.jpg"), "frühere Kopie");
    QCOMPARE(::chmod(QFile::encodeName(t + QStringLiteral("urlaub_02.jpg")).constData(), 0640), 0);
    kelDateiSchreiben(t + QStringLiteral("urlaub_04.jpg"), "geschützt");
    // Read-only for owner and group, so overwriting it fails.
    QVERIFY(QFile::setPermissions(t + QStringLiteral("urlaub_04.jpg"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    FakeUiServices ui;
    QString text;
    try {
        // If nothing is thrown, text stays empty and the check below fails.
        Kopierlauf(a, ui, {}, {}, arbeiter);
    } catch (const TkelFehler &f) {
        text = f.text();
    }
    QVERIFY2(text.contains(QStringLiteral("urlaub_04.jpg\rist schreibgeschützt")), qPrintable(text));
    // Only four files: entries five and six were never written.
    QCOMPARE(dateienUnter(t), QStringList({ "urlaub_01.jpg", "urlaub_02.jpg", "urlaub_03.jpg", "urlaub_04.jpg" }));
    for (int i = 0; i < 3; ++i) {
        const QString ziel = t + QStringLiteral("urlaub_0%1.jpg").arg(i + 1);
        QCOMPARE(kelDateiLesen(ziel), kelDateiLesen(archiv.liste.at(i).key));
        QCOMPARE(Dateidatum(ziel), Dateidatum(archiv.liste.at(i).key));
    }
    struct stat s {};
    QCOMPARE(::stat(QFile::encodeName(t + QStringLiteral("urlaub_02.jpg")).constData(), &s), 0);
    // Masks the permission bits, including setuid, setgid and sticky, before comparing with 0640.
    QCOMPARE(int(s.st_mode & 07777), 0640);
    QCOMPARE(kelDateiLesen(t + QStringLiteral("urlaub_04.jpg")), QByteArray("geschützt"));
    QVERIFY(ui.clipboard.contains(QStringLiteral("urlaub_03.jpg")));
    QVERIFY(!ui.clipboard.contains(QStringLiteral("urlaub_04.jpg")));
    QCOMPARE(ui.beeps, 0);
}

// A zero-time single shot runs once control reaches the event loop, which here happens inside
// Exportieren. It waits up to five seconds for the window, runs the handler, then presses Cancel
// if the window is still shown so Exportieren can return. handlung is captured by value because
// the caller's lambda is a temporary that ends when this function returns.
void ExportTest::warteAufFenster(const std::function<void(Tam_Export &)> &handlung, Tam_Export &fenster)
{
    QTimer::singleShot(0, &fenster, [&fenster, handlung] {
        QTRY_VERIFY_WITH_TIMEOUT(fenster.isVisible(), 5000);
        handlung(fenster);
        if (fenster.isVisible())
            fenster.wz_Export->BtnCancel().Knopf()->click();
    });
}

void ExportTest::fensterSeite1()
{
    FakeUiServices ui;
    // Defaults of a fresh window; this relies on no earlier slot having stored settings, and the
    // window tests that store them are declared later.
    Tam_Export fenster(ui);
    QCOMPARE(fenster.windowTitle(), QStringLiteral("Export"));
    QCOMPARE(fenster.rg_Modus->title(), QStringLiteral("Wie soll kopiert werden?"));
    const QStringList texte = {
        "Alle Dateien in (zielverzeichnis/vorsilbe/bild_xxxx.jpg)",
        "Alle Dateien in (zielverzeichnis/vorsilbe/originalname)",
        "Alle Dateien in (zielverzeichnis/vorsilbe/originalname) mit Zwischenbild",
        "Alle Datein wie Quelldateistruktur",
        "Alle Dateien in (zielverzeichnis/vorsilbe/jjjj_mm_tt_ii_Titelnamen.jpg) ",
        "Alle Dateien in (zielverzeichnis/vorsilbe/vorsilbe_xx.jpg) und als Brandelstring ins Clipboard",
        "Alle Dateien in (zielverzeichnis/vorsilbe/vorsilbe_xx.jpg) und als Texylstring ins Clipboard",
    };
    // The seven texts are in mode order, so index i is TexportModus(i).
    QCOMPARE(fenster.rg_Modus->Items(), texte);
    QCOMPARE(fenster.rg_Modus->ItemIndex(), 2);
    QCOMPARE(fenster.gb_Ziel->title(), QStringLiteral("Kopieren in Verzeichnis"));
    QCOMPARE(fenster.gb_Vorsilbe->title(), QStringLiteral("Vorsilbe"));
    QCOMPARE(fenster.cx_Overwrite->text(), QStringLiteral("Existierende Dateien überschreiben"));
    QVERIFY(!fenster.cx_Overwrite->isChecked());
    // No remembered folder yet: the pictures folder is offered.
    QCOMPARE(fenster.ed_Ziel->KeyList(), QStringList({ BilderOrdner() }));
    QCOMPARE(fenster.ed_Ziel->Directory(), BilderOrdner());
    // Starts on the settings page, counted as page 1 of 2.
    QCOMPARE(fenster.wz_Export->ActivePage(), fenster.ts_Einstellungen);
    QCOMPARE(fenster.wz_Export->BtnNext().Knopf()->text(), QStringLiteral("&Weiter >"));
    QCOMPARE(fenster.wz_Export->Statuszeile()->text(), QStringLiteral("Seite 1 von 2"));

    // Every mode text is shown whole inside the window.
    fenster.show();
    // Waits for exposure so the layout has final geometries before sizes are compared.
    QVERIFY(QTest::qWaitForWindowExposed(&fenster));
    for (int i = 0; i < texte.size(); ++i) {
        const QRadioButton *b = fenster.rg_Modus->Button(i);
        // Each button is at least as large as its size hint, so its text is not cut.
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(texte.at(i)));
        QVERIFY2(b->height() >= b->sizeHint().height(), qPrintable(texte.at(i)));
        // Not cut by the group, the page or the window either.
        QCOMPARE(b->visibleRegion().boundingRect(), b->rect());
    }
    fenster.hide();
}

// The prefix comes from the album's name; an unsafe one is corrected with a message and the
// page stays until the next press.
void ExportTest::fensterVorsilbe()
{
    FakeUiServices ui;
    Tam_Export fenster(ui);
    bool gelaufen = false;
    warteAufFenster(
        [&](Tam_Export &f) {
            // The prefix comes from the album file name passed to Exportieren: "Sommer am
            // See.kelAlbum" gives "sommer_am_see".
            QCOMPARE(f.ed_Vorsilbe->text(), QStringLiteral("sommer_am_see"));
            f.ed_Vorsilbe->setText(QStringLiteral("Ferien Ärger"));
            // The first Next corrects the prefix, shows one message and stays on page 1; the
            // second moves on.
            f.wz_Export->BtnNext().Knopf()->click();
            QCOMPARE(f.ed_Vorsilbe->text(), QStringLiteral("ferien_aerger"));
            QCOMPARE(ui.texte(), QStringList({ QStringLiteral("Vorsilbe für \"sichere\" Dateinamen angepasst.") }));
            QCOMPARE(f.wz_Export->ActivePage(), f.ts_Einstellungen);
            f.wz_Export->BtnNext().Knopf()->click();
            QCOMPARE(f.wz_Export->ActivePage(), f.ts_Kopieren);
            // The corrected prefix is already safe, so the second press adds no message.
            QCOMPARE(ui.boxes.size(), 1);
            gelaufen = true;
        },
        fenster);
    // An empty list suffices because only the page change is tested; no copy is started.
    fenster.Exportieren(QStringLiteral("/archiv/"), {}, QStringLiteral("/alben/Sommer am See.kelAlbum"));
    QVERIFY(gelaufen);
    QVERIFY(!fenster.isVisible());
}

// The whole way through the window: page 2, "Kopieren", the copies, the beep; a second
// opening starts on page 2 and copies at once.
void ExportTest::fensterKopieren()
{
    Archiv archiv;
    FakeUiServices ui;
    Tam_Export fenster(ui);
    // Target and mode are set before Exportieren, which keeps them.
    fenster.ed_Ziel->AddDirectory(archiv.ziel);
    fenster.ed_Ziel->SetDirectory(archiv.ziel);
    fenster.rg_Modus->setItemIndex(int(TexportModus::Texyl));
    QList<bool> gesperrt;
    // Called from ereignisseVerarbeiten during the run; records whether Next and Back were both
    // disabled each time events were processed.
    ui.beiEreignissen = [&] {
        gesperrt.append(
            !fenster.wz_Export->BtnNext().Knopf()->isEnabled() && !fenster.wz_Export->BtnBack().Knopf()->isEnabled());
    };
    bool gelaufen = false;
    warteAufFenster(
        [&](Tam_Export &f) {
            // Page 2 relabels Next to "Kopieren"; its click runs the whole copy before returning.
            f.wz_Export->BtnNext().Knopf()->click();
            QPushButton *kopieren = f.wz_Export->BtnNext().Knopf();
            QCOMPARE(kopieren->text(), QStringLiteral("Kopieren"));
            QVERIFY(kopieren->isEnabled());
            kopieren->click();
            // After the run the progress bar is back at 0 and both buttons are enabled again.
            QCOMPARE(f.pb_Kopieren->value(), 0);
            QVERIFY(kopieren->isEnabled());
            QVERIFY(f.wz_Export->BtnBack().Knopf()->isEnabled());
            gelaufen = true;
        },
        fenster);
    fenster.Exportieren(
        archiv.grund, archiv.liste, QStringLiteral("/alben/Weihnachten 2019.kelAlbum"), QDate(2021, 6, 1));
    QVERIFY(gelaufen);
    // Events ran during the run (at least once per entry), always with the buttons locked.
    QVERIFY(gesperrt.size() >= 3);
    QVERIFY(!gesperrt.contains(false));
    QCOMPARE(ui.beeps, 1);
    // Prefix from "Weihnachten 2019.kelAlbum".
    const QString t = archiv.ziel + QStringLiteral("weihnachten_2019/");
    QCOMPARE(dateienUnter(t),
        QStringList({ "weihnachten_2019_01.jpg", "weihnachten_2019_02.jpg", "weihnachten_2019_03.jpg" }));
    // Mode 6 paths use the working date's year 2021.
    QVERIFY(
        ui.clipboard.startsWith(QStringLiteral("[* ../bilder/2021/weihnachten_2019/weihnachten_2019_01.jpg *]\r\n")));

    // Second opening: still on page 2, "Kopieren" copies at once (nothing new without overwrite).
    ui.beiEreignissen = {};
    gelaufen = false;
    warteAufFenster(
        [&](Tam_Export &f) {
            // The window reopens on page 2, so the single click copies; nothing is new without
            // overwriting, yet the run still beeps.
            QCOMPARE(f.wz_Export->ActivePage(), f.ts_Kopieren);
            f.wz_Export->BtnNext().Knopf()->click();
            gelaufen = true;
        },
        fenster);
    fenster.Exportieren(
        archiv.grund, archiv.liste, QStringLiteral("/alben/Weihnachten 2019.kelAlbum"), QDate(2021, 6, 1));
    QVERIFY(gelaufen);
    QCOMPARE(ui.beeps, 2);
}

// Page 2 says how the run ended: copied, kept because they exist, renamed, missing.
void ExportTest::fensterBericht()
{
    Archiv archiv;
    FakeUiServices ui;
    Tam_Export fenster(ui);
    fenster.ed_Ziel->AddDirectory(archiv.ziel);
    fenster.ed_Ziel->SetDirectory(archiv.ziel);
    fenster.rg_Modus->setItemIndex(int(TexportModus::Nummeriert));
    TkelKeyItems liste = archiv.liste;
    // An entry whose file does not exist, to fill the "missing" line of the report.
    const QString fehlt = archiv.grund + QStringLiteral("2019/20191224/weg.jpg");
    liste.append({ QStringLiteral("2019/20191224/weg.jpg"), fehlt });
    // Reads the number after a report label; -1 when the label is absent, so a missing line fails
    // the comparison.
    const auto zeile = [&](const QString &label) {
        const QRegularExpression muster(QRegularExpression::escape(label) + QStringLiteral("\\s+(\\d+)"));
        const QRegularExpressionMatch treffer = muster.match(fenster.me_Bericht->toPlainText());
        return treffer.hasMatch() ? treffer.captured(1).toInt() : -1;
    };
    for (int runde = 0; runde < 2; ++runde) {
        warteAufFenster(
            [&](Tam_Export &f) {
                // Only the first round starts on page 1; the second opens on page 2.
                if (f.wz_Export->ActivePage() != f.ts_Kopieren)
                    f.wz_Export->BtnNext().Knopf()->click();
                f.wz_Export->BtnNext().Knopf()->click();
                // Closing ends Exportieren; the window is then hidden, so warteAufFenster presses
                // no Cancel.
                f.close();
            },
            fenster);
        fenster.Exportieren(archiv.grund, liste, QStringLiteral("/alben/Bericht.kelAlbum"), QDate(2021, 6, 1));
        // Round one copies three; round two keeps those three as existing; the missing file is
        // reported in both.
        QCOMPARE(zeile(QStringLiteral("Kopiert:")), runde == 0 ? 3 : 0);
        QCOMPARE(zeile(QStringLiteral("Behalten (schon vorhanden):")), runde == 0 ? 0 : 3);
        QCOMPARE(zeile(QStringLiteral("Umbenannt (gleicher Name):")), 0);
        QCOMPARE(zeile(QStringLiteral("Fehlen im Archiv:")), 1);
        QVERIFY(fenster.me_Bericht->toPlainText().contains(fehlt));
    }
}

// Mode and target folder with its entries are remembered; the prefix and "überschreiben" are not.
void ExportTest::fensterEinstellungen()
{
    QTemporaryDir dir;
    const QString ordner = dir.path() + QStringLiteral("/ziel/");
    FakeUiServices ui;
    {
        Tam_Export fenster(ui);
        fenster.ed_Ziel->AddDirectory(ordner);
        fenster.ed_Ziel->SetDirectory(ordner);
        fenster.rg_Modus->setItemIndex(4);
        fenster.cx_Overwrite->setChecked(true);
    }
    Tam_Export fenster(ui);
    QCOMPARE(fenster.rg_Modus->ItemIndex(), 4);
    // The pictures folder stays first in the list, the added folder last and selected.
    QCOMPARE(fenster.ed_Ziel->KeyList().constFirst(), BilderOrdner());
    QCOMPARE(fenster.ed_Ziel->KeyList().constLast(), ordner);
    QCOMPARE(fenster.ed_Ziel->Directory(), ordner);
    // Overwriting is not remembered.
    QVERIFY(!fenster.cx_Overwrite->isChecked());
}

// The real window: the copy panel's "Kopieren" opens the export for the collected photos, the
// album's name is the prefix, and mode 2 copies both days' IMG_0001.JPG with their title cards.
void ExportTest::ausDerKopierliste()
{
    QTemporaryDir dir;
    const QString grund = dir.path() + QStringLiteral("/Fotos/");
    const QString ziel = dir.path() + QStringLiteral("/Stick/");
    QDir().mkpath(ziel);
    // Here the second day's folder is a plain date, 20191225.
    const QList<QPair<QString, const char *>> fotos = { { "2019/20191224/IMG_0001.JPG", "Canon_40D.jpg" },
        { "2019/20191224/IMG_0002.JPG", "Nikon_D70.jpg" }, { "2019/20191225/IMG_0001.JPG", "Kodak_CX7530.jpg" } };
    for (const auto &[relativ, quelle] : fotos) {
        QDir().mkpath(QFileInfo(grund + relativ).path());
        QVERIFY(QFile::copy(foto(quelle), grund + relativ));
    }
    titelSchreiben(grund + QStringLiteral("2019/20191224/"), Weihnachten);

    const QString projekt = QStringLiteral("exporttest");
    {
        // Project settings: archive base, its key list entry, and HTML export switched off. The
        // block ends the ini object's life before the main window is created.
        TpexIniFile ini(IniFolder() + ProjektIniDateiName(projekt));
        ini.writeString(QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_GRUNDPFAD"), grund);
        ini.writeString(
            QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_GRUNDPFAD_Keys_00"), KeyListEntry(grund, grund));
        ini.writeString(
            QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_EXPORTTOHTML_ENABLED"), QStringLiteral("0"));
    }
    FakeUiServices ui;
    Tam_Main w(ui, { QStringLiteral("/Projekt=") + projekt });
    QVERIFY(w.EndeCode() < 0);
    w.show();
    // Waits until the main window has finished starting.
    QTRY_VERIFY_WITH_TIMEOUT(!w.Startphase(), 5000);

    // The newest day, then the day before it.
    ui.dateiAntworten.enqueue(dir.path() + QStringLiteral("/Weihnachten.kelAlbum"));
    // Selects every photo of the newest day, steps one day back, waits for the 24th and selects
    // those too.
    w.ax_AlleBilderAuswaehlen->trigger();
    w.ax_TagZur->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w.Browse().TagesOrdner().endsWith(QStringLiteral("/20191224/")), 5000);
    w.ax_AlleBilderAuswaehlen->trigger();
    // The copy list is in selection order, so the 25th comes first.
    QCOMPARE(w.lb_copy->Items(),
        QStringList({ "2019/20191225/IMG_0001.JPG", "2019/20191224/IMG_0001.JPG", "2019/20191224/IMG_0002.JPG" }));
    QVERIFY(w.bb_kelAlbumKopieren->isEnabled());
    // Clears messages and notes the beep count so later checks see only the export.
    ui.boxes.clear();
    const int beeps = ui.beeps;

    bool gelaufen = false;
    // Runs once the modal export window is the active modal widget; the scope guard presses Cancel
    // on every exit, including a failed check.
    QTimer::singleShot(0, &w, [&] {
        Tam_Export *f = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((f = qobject_cast<Tam_Export *>(QApplication::activeModalWidget())), 5000);
        const auto schliessen = qScopeGuard([f] { f->wz_Export->BtnCancel().Knopf()->click(); });
        QCOMPARE(f->ed_Vorsilbe->text(), QStringLiteral("weihnachten"));
        // Clicks the mode 2 button, with cards.
        f->rg_Modus->Button(int(TexportModus::MitZwischenbild))->click();
        // The folder picker takes its answer from the fake user.
        ui.verzeichnisAntworten.enqueue(ziel);
        f->ed_Ziel->Waehlen();
        QCOMPARE(f->ed_Ziel->Directory(), ziel);
        // The first Next goes to page 2, the second is "Kopieren".
        f->wz_Export->BtnNext().Knopf()->click();
        f->wz_Export->BtnNext().Knopf()->click();
        gelaufen = true;
    });
    // Opens the modal export; returns after the handler has closed it.
    w.bb_kelAlbumKopieren->click();
    QVERIFY(gelaufen);

    const QString t = ziel + QStringLiteral("weihnachten/");
    QCOMPARE(dateienUnter(t),
        QStringList({ "2019_12_24.jpg", "2019_12_25.jpg", "IMG_0001.JPG", "IMG_0001_2.JPG", "IMG_0002.JPG" }));
    // With the 25th first in the list, its photo keeps the name IMG_0001.JPG and the 24th's
    // becomes IMG_0001_2.JPG, the reverse of the Archiv order.
    QCOMPARE(kelDateiLesen(t + QStringLiteral("IMG_0001.JPG")), kelDateiLesen(foto("Kodak_CX7530.jpg")));
    QCOMPARE(kelDateiLesen(t + QStringLiteral("IMG_0001_2.JPG")), kelDateiLesen(foto("Canon_40D.jpg")));
    QCOMPARE(ui.beeps, beeps + 1);
    QCOMPARE(ui.texte(),
        QStringList({ QStringLiteral("Ein Foto trug denselben Namen wie ein schon kopiertes und wurde als\r"
                                     "IMG_0001_2.JPG\rkopiert.") }));
    // The list is the main window's: the export leaves it as it was.
    QCOMPARE(w.lb_copy->KeyCount(), 3);
    // Answers the next question with no; frage() gives the same answer from an empty queue.
    ui.antworten.enqueue(false);
}

// The test environment is set before the application starts, so windows store their settings in a
// temporary home.
KEL_TEST_MAIN(ExportTest)
#include "export_test.moc"
