// The HTML album: names, the index table, the pages byte for byte, second runs, cancel,
// titles with markup and emoji, bad input, the window and the way from the copy panel.

#include "framework/ke7_error.h"
#include "framework/ke7_parameterwerte.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "framework/pex_ini.h"
#include "framework/pex_inishared.h"
#include "imaging/ke7_grafik.h"
#include "mainwindow/alb_browse.h"
#include "mainwindow/alb_main.h"
#include "tests/common/fakeuiservices.h"
#include "tests/common/kel_test.h"
#include "web/alb_exporttohtml.h"
#include "web/alb_exporttohtml_lauf.h"
#include "framework/ke7_htm.h"
#include "widgets/ke7_directorykeycombobox.h"
#include "widgets/ke7_keylistbox.h"
#include "widgets/pexwizard.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Path of a sample photo in the shared photo folder, which the tests only read or copy from.
QString foto(const char *name)
{
    return kelFotoOrdner() + QLatin1Char('/') + QLatin1String(name);
}

// Lists every file below ordner, recursively and including hidden ones, as paths relative to
// ordner, sorted so a whole tree can be compared with one QCOMPARE. Because the prefix is cut by
// length, ordner must end in '/' to give names like "index.html" without a leading slash; hidden
// files are listed so leftovers whose names begin with a dot are not missed.
QStringList dateienUnter(const QString &ordner)
{
    QStringList l;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        l.append(it.next().mid(ordner.size()));
    l.sort();
    return l;
}

// A small archive: two photos of 24 December 2019, one of a day folder with a suffix, and
// more days on request (for the cancel and the table tests).
struct Archiv
{
    // Owns the whole tree; it and every file in it are removed when the Archiv goes out of scope.
    QTemporaryDir dir;
    // Archive root ending in '/', handed to the run as grundpfad; the relative paths of the list
    // are joined to it.
    QString grund;
    // Target folder ending in '/'; the album is written into a subfolder of it named after
    // albumname.
    QString ziel;
    // One entry per photo in list order; the position sets the number in the file names (the third
    // photo becomes ..._0003), and the tests read the entry's full path back as .key.
    TkelKeyItems liste;

    // Builds three photos in two day folders, the second folder a date with dashes and a suffix,
    // so names must take their date from either folder form.
    Archiv()
    {
        grund = dir.path() + QStringLiteral("/archiv/");
        ziel = dir.path() + QStringLiteral("/Web/");
        QDir().mkpath(ziel);
        hinzu(QStringLiteral("2019/20191224/IMG_0001.JPG"), foto("Canon_40D.jpg"));
        hinzu(QStringLiteral("2019/20191224/IMG_0002.JPG"), foto("Nikon_D70.jpg"));
        hinzu(QStringLiteral("2019/2019-12-25 Abend/IMG_0001.JPG"), foto("Kodak_CX7530.jpg"));
    }
    void hinzu(const QString &relativ, const QString &quelle)
    {
        const QString pfad = grund + relativ;
        QDir().mkpath(QFileInfo(pfad).path());
        // QFile::copy does not overwrite, so an existing file is removed first; hinzu can thus
        // replace a photo at a path already used.
        QFile::remove(pfad);
        // A failed copy fails the running test; QVERIFY returns only from hinzu, so the caller
        // carries on.
        QVERIFY(QFile::copy(quelle, pfad));
        // The shared photos are read-only; the archive's copies are the user's own files.
        QFile::setPermissions(pfad, QFile::permissions(pfad) | QFileDevice::WriteOwner);
        // Appended after the copy, so the list order is the call order and photos added by a test
        // come after the three standard ones.
        liste.append({ relativ, pfad });
    }
    // Builds a run order whose sizes and overwrite flags stay as ThtmlAlbumAuftrag sets them; only
    // the title varies, so repeated calls describe the same album in the same folder.
    ThtmlAlbumAuftrag auftrag(const QString &titel = QStringLiteral("Urlaub")) const
    {
        ThtmlAlbumAuftrag a;
        a.grundpfad = grund;
        a.liste = liste;
        a.albumname = QStringLiteral("weihnachten");
        a.titel = titel;
        a.zielordner = ziel;
        return a;
    }
    // Album folder the run writes into: the target plus the fixed album name.
    QString wurzel() const { return ziel + QStringLiteral("weihnachten/"); }
};

// Builds an expected page: lines joined with CR LF plus one final CR LF. Since the last element
// "</body>\r\n" carries its own line end, a page built here ends in "</body>" and two CR LF pairs,
// as abbruch checks.
QByteArray seite(const QStringList &zeilen)
{
    return zeilen.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Page head shared by every expected page with the default title "Urlaub"; it ends at "<body>"
// with no line end, which seite adds.
const QString Kopf = QStringLiteral(
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
    "<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\" >\r\n"
    "<title>Urlaub</title>\r\n"
    "</head>\r\n"
    "<body>");

// The cells of the index table: from the second "<tr>" to the closing "</tr>".
QStringList tabellenzeilen(const QByteArray &index)
{
    // The index has two tables, each opened by a "<tr>" line, so the last one starts the thumbnail
    // table; row breaks read "</tr><tr>", are not equal to "<tr>" and stay inside the slice, which
    // runs to the last "</tr>" inclusive.
    const QStringList zeilen = QString::fromUtf8(index).split(QStringLiteral("\r\n"));
    const qsizetype anfang = zeilen.lastIndexOf(QStringLiteral("<tr>"));
    const qsizetype ende = zeilen.lastIndexOf(QStringLiteral("</tr>"));
    return zeilen.mid(anfang, ende - anfang + 1);
}

// Which file a cell links to, shortened to "b_…"/"t_…" stems, or "-" for an empty cell,
// "|" for a new row.
QStringList zellen(const QStringList &zeilen)
{
    QStringList kurz;
    for (const QString &z : zeilen) {
        // Lines that match no case, such as "<tr>" and "</tr>", add nothing. 17 is the length of
        // "<td><a href=\"./b_", so the stem runs from there up to ".html": a cell linking
        // "./b_2019_12_24_0001.html" gives "2019_12_24_0001".
        if (z == QLatin1String("<td></td>"))
            kurz << QStringLiteral("-");
        else if (z == QLatin1String("</tr><tr>"))
            kurz << QStringLiteral("|");
        else if (z.startsWith(QLatin1String("<td><a href=\"./b_")))
            kurz << z.mid(17, z.indexOf(QLatin1String(".html")) - 17);
    }
    return kurz;
}

} // namespace

// Private slots are run by QtTest in declaration order; each slot with a _data partner runs once
// per row added there.
class ExportToHtmlTest : public QObject
{
    Q_OBJECT

private slots:
    void albumname_data();
    void albumname();
    void namensteil_data();
    void namensteil();
    void tabelle_data();
    void tabelle();
    void dreiEintraege();
    void zweiterLauf();
    void beideKerne();
    void abbruch();
    void titel_data();
    void titel();
    void sonderzeichenImOrdner();
    void fehlendesFoto();
    void kaputtesFoto();
    void schreibgeschuetzt_data();
    void schreibgeschuetzt();
    void seiteNichtSchreibbar();
    void fensterSeite1();
    void fensterOeffnetAufSeite1();
    void fensterEinstellungen();
    void fensterAbbruch();
    void ausDerKopierliste();
};

void ExportToHtmlTest::albumname_data()
{
    QTest::addColumn<QString>("datei");
    QTest::addColumn<QString>("name");
    // The rows expect lower case, umlauts as two letters (ü as ue), spaces and dots turned into
    // underscores, "album" when no name is left, and names cut to 200 characters.
    QTest::newRow("umlaut") << "/alben/Urlaub Rügen.kelAlbum" << "urlaub_ruegen";
    QTest::newRow("punkte") << "/alben/Fest 2.0.kelAlbum" << "fest_2_0";
    QTest::newRow("nur endung") << "/alben/.kelAlbum" << "album";
    QTest::newRow("keine datei") << "" << "album";
    QTest::newRow("lang") << QStringLiteral("/a/") + QString(300, QLatin1Char('x')) + QStringLiteral(".kelAlbum")
                          << QString(200, QLatin1Char('x'));
}

void ExportToHtmlTest::albumname()
{
    QFETCH(QString, datei);
    QFETCH(QString, name);
    QCOMPARE(HtmlAlbumname(datei), name);
}

void ExportToHtmlTest::namensteil_data()
{
    QTest::addColumn<QString>("relativ");
    QTest::addColumn<int>("i");
    QTest::addColumn<QString>("name");
    // The rows expect the day folder's date with underscores whatever its separators, then the
    // entry's 1-based position in four digits: i = 11 gives 0012; a folder without a date lends
    // its own name.
    QTest::newRow("tag") << "2011/20110305 Ausflug/IMG_1234.jpg" << 0 << "2011_03_05_0001";
    QTest::newRow("unterstriche") << "2011/2011_03_05/IMG_1234.jpg" << 11 << "2011_03_05_0012";
    QTest::newRow("striche") << "2011/2011-03-05/a.jpg" << 9998 << "2011_03_05_9999";
    QTest::newRow("kein datum") << "2011/Sonstiges/a.jpg" << 1 << "Sonstiges_0002";
}

void ExportToHtmlTest::namensteil()
{
    QFETCH(QString, relativ);
    QFETCH(int, i);
    QFETCH(QString, name);
    ThtmlAlbumAuftrag a;
    a.grundpfad = QStringLiteral("/archiv/");
    // Fills i + 1 entries so that index i exists in the list.
    for (int k = 0; k <= i; ++k)
        a.liste.append({ relativ, QStringLiteral("/archiv/") + relativ });
    QCOMPARE(HtmlNamensteil(a, i), name);
}

// The index table for widths and list lengths: C - 1 cells per row, padding cells at the end.
void ExportToHtmlTest::tabelle_data()
{
    QTest::addColumn<int>("bild");
    QTest::addColumn<int>("thumb");
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<QString>("erwartet");
    // At 800/120 a row holds five cells, the existing comment's C - 1 with C the picture width
    // over the thumbnail width rounded down (800 / 120 = 6); rows are padded to five, an empty
    // list gives one padded row, and a sixth entry starts a second row.
    QTest::newRow("3 bei 800/120") << 800 << 120 << 3 << "1 2 3 - -";
    QTest::newRow("7 bei 800/120") << 800 << 120 << 7 << "1 2 3 4 5 | 6 7 - - -";
    QTest::newRow("5 bei 800/120") << 800 << 120 << 5 << "1 2 3 4 5";
    QTest::newRow("6 bei 800/120") << 800 << 120 << 6 << "1 2 3 4 5 | 6 - - - -";
    QTest::newRow("leer") << 800 << 120 << 0 << "- - - - -";
    // At 200/120 (C = 1) a row break comes before the first cell and all three then share one row;
    // at 100/120 (C = 0) all four sit in one row with no break and no padding; at 300/100 two fit
    // a row and five entries leave one empty cell.
    QTest::newRow("C = 1") << 200 << 120 << 3 << "| 1 2 3";
    QTest::newRow("C = 0") << 100 << 120 << 4 << "1 2 3 4";
    QTest::newRow("C = 3") << 300 << 100 << 5 << "1 2 | 3 4 | 5 -";
}

void ExportToHtmlTest::tabelle()
{
    QFETCH(int, bild);
    QFETCH(int, thumb);
    QFETCH(int, anzahl);
    QFETCH(QString, erwartet);
    ThtmlAlbumAuftrag a;
    a.grundpfad = QStringLiteral("/archiv/");
    a.bildBreite = bild;
    a.thumbBreite = thumb;
    for (int k = 0; k < anzahl; ++k)
        a.liste.append({ QStringLiteral("2019/Tag/x.jpg"), QStringLiteral("/archiv/2019/Tag/x.jpg") });
    // The second argument is how many entries the index lists; here all of them.
    QStringList kurz = zellen(HtmlIndexseite(a, anzahl));
    // Every entry sits in the non-date folder "Tag", so stems read "Tag_0001" and so on; the
    // pattern strips "Tag_" and leading zeros, leaving "1".
    for (QString &z : kurz)
        z.replace(QRegularExpression(QStringLiteral("^Tag_0*")), QString());
    QCOMPARE(kurz.join(QLatin1Char(' ')), erwartet);
}

// Three entries with the defaults: every file where it belongs, the pages byte for byte.
void ExportToHtmlTest::dreiEintraege()
{
    Archiv archiv;
    FakeUiServices ui;
    QList<int> schritte;
    // The callback collects each progress value, the number of entries done so far.
    const ThtmlAlbumErgebnis e = HtmlAlbumLauf(archiv.auftrag(), ui, [&](int n) { schritte << n; });
    QCOMPARE(schritte, QList<int>({ 1, 2, 3 }));
    QCOMPARE(e.erledigt, 3);
    QCOMPARE(e.kopiert, 3);
    QCOMPARE(e.thumbnails, 3);
    QVERIFY(!e.angehalten);
    // No message box was shown during the run.
    QVERIFY(ui.boxes.isEmpty());

    const QString r = archiv.wurzel();
    // The third photo, from the folder "2019-12-25 Abend", gets date 2019_12_25 and number 0003:
    // the number is its position in the whole list, not within its day.
    QCOMPARE(dateienUnter(r),
        QStringList({ "b_2019_12_24_0001.html", "b_2019_12_24_0002.html", "b_2019_12_25_0003.html",
            "bilder/b_2019_12_24_0001.jpg", "bilder/b_2019_12_24_0002.jpg", "bilder/b_2019_12_25_0003.jpg",
            "index.html", "thumbs/t_2019_12_24_0001.jpg", "thumbs/t_2019_12_24_0002.jpg",
            "thumbs/t_2019_12_25_0003.jpg" }));

    // At the default widths three thumbnails fill three of the five cells of a row, so two empty
    // cells pad it.
    QCOMPARE(kelDateiLesen(r + QStringLiteral("index.html")),
        seite({ Kopf, "<table border=\"0\" width=\"800\">", "<tr>", "<td width=\"70%\"><h1>Urlaub (3)</h1></td>",
            "</tr>", "</table>", "<table border=\"0\" width=\"800\">", "<tr>",
            "<td><a href=\"./b_2019_12_24_0001.html\"><img src=\"./thumbs/t_2019_12_24_0001.jpg\" width=\"120\" "
            "alt=\"Bild1\"></a></td>",
            "<td><a href=\"./b_2019_12_24_0002.html\"><img src=\"./thumbs/t_2019_12_24_0002.jpg\" width=\"120\" "
            "alt=\"Bild2\"></a></td>",
            "<td><a href=\"./b_2019_12_25_0003.html\"><img src=\"./thumbs/t_2019_12_25_0003.jpg\" width=\"120\" "
            "alt=\"Bild3\"></a></td>",
            "<td></td>", "<td></td>", "</tr>", "</table>", "</body>\r\n" }));

    // Expected photo page: heading with position and total, a link back to the index, then the
    // back and forward cells, which stay empty on the first and last page.
    const auto fotoseite = [&](const char *name, const char *nummer, const QString &zurueck, const QString &vor) {
        const QString b = QStringLiteral("./bilder/b_") + QLatin1String(name) + QStringLiteral(".jpg");
        return seite({ Kopf, "<table border=\"0\" width=\"800\"><tr>",
            QStringLiteral("<td width=\"70%\"><h1>Urlaub (") + QLatin1String(nummer) + QStringLiteral("/3)</h1></td>"),
            "<td width=\"10%\"><a href=\"./index.html\">index</a></td>",
            QStringLiteral("<td width=\"10%\">") + zurueck + QStringLiteral("</td>"),
            QStringLiteral("<td width=\"10%\">") + vor + QStringLiteral("</td>"), "</tr></table>",
            QStringLiteral("<img src=\"") + b + QStringLiteral("\" width=\"800\" alt=\"") + b + QStringLiteral("\">"),
            "</body>\r\n" });
    };
    const QString zu2 = QStringLiteral("<a href=\"./b_2019_12_24_0002.html\">");
    QCOMPARE(kelDateiLesen(r + QStringLiteral("b_2019_12_24_0001.html")),
        fotoseite("2019_12_24_0001", "1", QString(), zu2 + QStringLiteral("vor</a>")));
    QCOMPARE(kelDateiLesen(r + QStringLiteral("b_2019_12_24_0002.html")),
        fotoseite("2019_12_24_0002", "2", QStringLiteral("<a href=\"./b_2019_12_24_0001.html\">zur&uuml;ck</a>"),
            QStringLiteral("<a href=\"./b_2019_12_25_0003.html\">vor</a>")));
    QCOMPARE(kelDateiLesen(r + QStringLiteral("b_2019_12_25_0003.html")),
        fotoseite("2019_12_25_0003", "3", zu2 + QStringLiteral("zur&uuml;ck</a>"), QString()));

    // The pictures are the photos unchanged, with their file time; the thumbnails are what
    // JpegVerkleinern makes of them.
    for (int i = 0; i < 3; ++i) {
        // The name part comes from the same function the run uses, so the checks follow the file
        // naming.
        const QString name = HtmlNamensteil(archiv.auftrag(), i);
        const QString quelle = archiv.liste.at(i).key;
        const QString bild = r + QStringLiteral("bilder/b_") + name + QStringLiteral(".jpg");
        QCOMPARE(kelDateiLesen(bild), kelDateiLesen(quelle));
        // The copy keeps the photo's file time.
        QCOMPARE(Dateidatum(bild), Dateidatum(quelle));
        const QString probe = archiv.dir.path() + QStringLiteral("/probe.jpg");
        // The reference thumbnail is made at 120 by 80, the thumbnail size the window shows by
        // default, and must match the written one byte for byte.
        JpegVerkleinern(quelle, probe, 120, 80);
        QCOMPARE(kelDateiLesen(r + QStringLiteral("thumbs/t_") + name + QStringLiteral(".jpg")), kelDateiLesen(probe));
    }
}

// A second run makes nothing again and rewrites no page; the overwrite boxes make pictures
// or thumbnails again; a picture cut short (a crash, or the photo changed since) is copied
// again and gets a new thumbnail.
void ExportToHtmlTest::zweiterLauf()
{
    Archiv archiv;
    FakeUiServices ui;
    HtmlAlbumLauf(archiv.auftrag(), ui);
    const QString r = archiv.wurzel();
    const QString bild = r + QStringLiteral("bilder/b_2019_12_24_0001.jpg");
    const QString thumb = r + QStringLiteral("thumbs/t_2019_12_24_0001.jpg");
    // A file replaced in one step is a new file.
    const auto knoten = [](const QString &pfad) {
        // stat gives the file's inode, or -1 when it fails; a file replaced by a new one gets
        // another inode, so an equal number shows the file was not replaced.
        struct stat st {};
        return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? qint64(st.st_ino) : qint64(-1);
    };
    qint64 bildKnoten = knoten(bild);
    qint64 thumbKnoten = knoten(thumb);
    const qint64 indexKnoten = knoten(r + QStringLiteral("index.html"));

    // Second run with the same order: all three entries count as done, though nothing is copied,
    // scaled or written.
    ThtmlAlbumErgebnis e = HtmlAlbumLauf(archiv.auftrag(), ui);
    QCOMPARE(e.erledigt, 3);
    QCOMPARE(e.kopiert, 0);
    QCOMPARE(e.thumbnails, 0);
    QCOMPARE(e.seitenGeschrieben, 0);
    QCOMPARE(knoten(bild), bildKnoten);
    QCOMPARE(knoten(thumb), thumbKnoten);
    QCOMPARE(knoten(r + QStringLiteral("index.html")), indexKnoten);

    // Another title rewrites every page, still nothing else.
    e = HtmlAlbumLauf(archiv.auftrag(QStringLiteral("Winter")), ui);
    // Four pages: the index and one per photo.
    QCOMPARE(e.seitenGeschrieben, 4);
    QCOMPARE(e.kopiert + e.thumbnails, 0);
    QVERIFY(kelDateiLesen(r + QStringLiteral("index.html")).contains("<h1>Winter (3)</h1>"));

    ThtmlAlbumAuftrag a = archiv.auftrag();
    // Overwriting pictures copies all three again as new files but leaves the thumbnails alone.
    a.bilderUeberschreiben = true;
    e = HtmlAlbumLauf(a, ui);
    QCOMPARE(e.kopiert, 3);
    QCOMPARE(e.thumbnails, 0);
    QVERIFY(knoten(bild) != bildKnoten);
    QCOMPARE(knoten(thumb), thumbKnoten);
    QCOMPARE(kelDateiLesen(bild), kelDateiLesen(archiv.liste.at(0).key));
    a.bilderUeberschreiben = false;
    a.thumbsUeberschreiben = true;
    // The picture was replaced above, so its new inode is the reference now.
    bildKnoten = knoten(bild);
    e = HtmlAlbumLauf(a, ui);
    QCOMPARE(e.kopiert, 0);
    QCOMPARE(e.thumbnails, 3);
    QCOMPARE(knoten(bild), bildKnoten);
    QVERIFY(knoten(thumb) != thumbKnoten);

    // Cut short: only this entry's picture and thumbnail are made again.
    const QByteArray ganz = kelDateiLesen(bild);
    // A half-length picture and a thumbnail holding text stand for a run cut short; with no
    // overwrite flag only this entry is redone.
    kelDateiSchreiben(bild, ganz.left(ganz.size() / 2));
    kelDateiSchreiben(thumb, "kaputt");
    e = HtmlAlbumLauf(archiv.auftrag(), ui);
    QCOMPARE(e.kopiert, 1);
    QCOMPARE(e.thumbnails, 1);
    QCOMPARE(kelDateiLesen(bild), ganz);
    // The thumbnail was made again, so it no longer holds the text written above.
    QVERIFY(kelDateiLesen(thumb).startsWith("\xFF\xD8"));
    QVERIFY(ui.boxes.isEmpty());
    // No temporary file is left behind.
    for (const QString &name : dateienUnter(r))
        QVERIFY2(!name.contains(QLatin1String(".~")), qPrintable(name));
}

// Thumbnails of different entries are made on several threads; the result is the same bytes
// as on one, in the same places.
void ExportToHtmlTest::beideKerne()
{
    // With the three standard photos these make five entries.
    Archiv archiv;
    archiv.hinzu(QStringLiteral("2020/20200101/a.jpg"), foto("Pentax_K10D.jpg"));
    archiv.hinzu(QStringLiteral("2020/20200101/b.jpg"), foto("Canon_40D.jpg"));
    FakeUiServices ui;
    ThtmlAlbumAuftrag a = archiv.auftrag();
    // After the UI come the progress callback, the cancel check and, as these tests use it, the
    // number of threads: one here, two below.
    HtmlAlbumLauf(a, ui, {}, {}, 1);
    QMap<QString, QByteArray> eins;
    for (const QString &name : dateienUnter(archiv.wurzel()))
        eins.insert(name, kelDateiLesen(archiv.wurzel() + name));
    // The album folder is removed so the second run writes every file anew instead of skipping the
    // existing ones.
    QDir(archiv.wurzel()).removeRecursively();
    QList<int> schritte;
    HtmlAlbumLauf(a, ui, [&](int n) { schritte << n; }, {}, 2);
    // With two threads progress still counts up one at a time.
    QCOMPARE(schritte, QList<int>({ 1, 2, 3, 4, 5 }));
    QCOMPARE(dateienUnter(archiv.wurzel()), eins.keys());
    for (auto it = eins.cbegin(); it != eins.cend(); ++it)
        QVERIFY2(kelDateiLesen(archiv.wurzel() + it.key()) == it.value(), qPrintable(it.key()));
}

// Cancelled after the second entry of six (with work queued ahead on two threads): the
// index lists exactly two, padded to a whole row; the second page has no forward link and
// no page of a later entry exists.
void ExportToHtmlTest::abbruch()
{
    Archiv archiv;
    // Three more photos make six entries, so the cancel at two leaves four undone.
    for (int k = 1; k <= 3; ++k)
        archiv.hinzu(QStringLiteral("2020/20200101/IMG_%1.JPG").arg(k), foto("Pentax_K10D.jpg"));
    FakeUiServices ui;
    int schritte = 0;
    const ThtmlAlbumErgebnis e
        = HtmlAlbumLauf(archiv.auftrag(), ui, [&](int n) { schritte = n; }, [&] { return schritte >= 2; }, 2);
    QVERIFY(e.angehalten);
    QCOMPARE(e.erledigt, 2);
    QCOMPARE(schritte, 2);
    const QString r = archiv.wurzel();
    const QByteArray index = kelDateiLesen(r + QStringLiteral("index.html"));
    // Two thumbnails plus three padding cells make one whole row of five.
    QCOMPARE(zellen(tabellenzeilen(index)),
        QStringList({ "2019_12_24_0001", "2019_12_24_0002", "-", "-", "-" }));
    QVERIFY(index.endsWith("</tr>\r\n</table>\r\n</body>\r\n\r\n"));
    // Only the pages of finished entries exist, plus the index.
    QStringList seiten = QDir(r).entryList({ QStringLiteral("*.html") }, QDir::Files, QDir::Name);
    QCOMPARE(seiten, QStringList({ "b_2019_12_24_0001.html", "b_2019_12_24_0002.html", "index.html" }));
    const QByteArray zweite = kelDateiLesen(r + QStringLiteral("b_2019_12_24_0002.html"));
    // The back cell links the first page while the forward cell is empty, since the third entry
    // was never done.
    QVERIFY(zweite.contains("<td width=\"10%\"><a href=\"./b_2019_12_24_0001.html\">zur&uuml;ck</a></td>\r\n"
                            "<td width=\"10%\"></td>\r\n"));
    QVERIFY(ui.boxes.isEmpty());
}

// Titles as typed: valid UTF-8 throughout, encoded in the headings, shown as typed in the
// title element without ever opening a tag there.
void ExportToHtmlTest::titel_data()
{
    QTest::addColumn<QString>("titel");
    QTest::addColumn<QString>("imTitel");
    // Each row gives a title as typed and as expected in the title element: &, < and > become
    // entities; quotes, tab, emoji and umlauts stay; CR LF becomes one space; a 5000-character
    // title is not cut.
    QTest::newRow("umlaute") << QStringLiteral("Grüße aus Köln") << QStringLiteral("Grüße aus Köln");
    QTest::newRow("und") << QStringLiteral("Müller & Söhne") << QStringLiteral("Müller &amp; Söhne");
    QTest::newRow("kleiner") << QStringLiteral("a<b> & c") << QStringLiteral("a&lt;b&gt; &amp; c");
    QTest::newRow("emoji") << QStringLiteral("Sonne ☀️ und 🌊") << QStringLiteral("Sonne ☀️ und 🌊");
    QTest::newRow("skript") << QStringLiteral("</title><script>alert(1)</script>")
                            << QStringLiteral("&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;");
    QTest::newRow("anfuehrung") << QStringLiteral("„Oma's \"Fest\"“") << QStringLiteral("„Oma's \"Fest\"“");
    QTest::newRow("tab") << QStringLiteral("A\tB") << QStringLiteral("A\tB");
    QTest::newRow("umbruch") << QStringLiteral("A\r\nB") << QStringLiteral("A B");
    QTest::newRow("lang") << QString(5000, QLatin1Char('x')) << QString(5000, QLatin1Char('x'));
}

void ExportToHtmlTest::titel()
{
    QFETCH(QString, titel);
    QFETCH(QString, imTitel);
    Archiv archiv;
    FakeUiServices ui;
    HtmlAlbumLauf(archiv.auftrag(titel), ui);
    // The heading is checked against the title made one line by Einzeilig and then encoded by
    // HtmlKodieren together with the count, so the test follows those functions rather than fixed
    // text.
    const QString einzeilig = Einzeilig(titel);
    // The index and a middle photo page cover both kinds of page.
    const QStringList dateien = { "index.html", "b_2019_12_24_0002.html" };
    for (const QString &name : dateien) {
        const QByteArray bytes = kelDateiLesen(archiv.wurzel() + name);
        // The decoder flags any byte sequence that is not valid UTF-8.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(bytes);
        QVERIFY2(!utf8.hasError(), qPrintable(name));
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(text.contains(QStringLiteral("<title>") + imTitel + QStringLiteral("</title>\r\n")));
        // The index heading shows the total, a photo page its position over the total.
        const QString zahl = name == QLatin1String("index.html") ? QStringLiteral("3") : QStringLiteral("2/3");
        QVERIFY(text.contains(QStringLiteral("<h1>") + HtmlKodieren(einzeilig + QStringLiteral(" (") + zahl + QLatin1Char(')'))
            + QStringLiteral("</h1>")));
        // The "skript" row must not leave a script tag anywhere on the page.
        QVERIFY(!text.contains(QLatin1String("<script"), Qt::CaseInsensitive));
        // Every line ends in CR LF and nothing else breaks a line.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
    }
}

// A day folder that is no date gives its name to the files; links to them stay whole.
void ExportToHtmlTest::sonderzeichenImOrdner()
{
    Archiv archiv;
    // The three standard photos stay on disk but are no longer listed; only the two added below
    // form the album, so the second of them is number 0002.
    archiv.liste.clear();
    archiv.hinzu(QStringLiteral("2012/Fest & \"Spiel\" #1 50%/a.jpg"), foto("Canon_40D.jpg"));
    archiv.hinzu(QStringLiteral("2012/Fest & \"Spiel\" #1 50%/b.jpg"), foto("Nikon_D70.jpg"));
    FakeUiServices ui;
    HtmlAlbumLauf(archiv.auftrag(), ui);
    const QString r = archiv.wurzel();
    // The folder name has no date, so it becomes the name part unchanged, with &, quotes, # and %.
    const QString name = QStringLiteral("Fest & \"Spiel\" #1 50%_0002");
    QVERIFY(QFileInfo::exists(r + QStringLiteral("b_") + name + QStringLiteral(".html")));
    QVERIFY(QFileInfo::exists(r + QStringLiteral("thumbs/t_") + name + QStringLiteral(".jpg")));
    const QByteArray index = kelDateiLesen(r + QStringLiteral("index.html"));
    // In links &, quote, # and % are percent-escaped (& as %26, % as %25) while spaces stay; in
    // the alt text the same name carries HTML entities instead.
    QVERIFY(index.contains("<a href=\"./b_Fest %26 %22Spiel%22 %231 50%25_0002.html\"><img "
                           "src=\"./thumbs/t_Fest %26 %22Spiel%22 %231 50%25_0002.jpg\""));
    const QByteArray zweite = kelDateiLesen(r + QStringLiteral("b_") + name + QStringLiteral(".html"));
    QVERIFY(zweite.contains("<img src=\"./bilder/b_Fest %26 %22Spiel%22 %231 50%25_0002.jpg\" width=\"800\" "
                            "alt=\"./bilder/b_Fest &amp; &quot;Spiel&quot; #1 50%_0002.jpg\">"));
}

// A photo that vanished from the archive: its page is written, nothing is copied or scaled,
// the others are complete and one message names it.
void ExportToHtmlTest::fehlendesFoto()
{
    Archiv archiv;
    // The second photo's source is deleted after it was listed.
    QVERIFY(QFile::remove(archiv.liste.at(1).key));
    FakeUiServices ui;
    const ThtmlAlbumErgebnis e = HtmlAlbumLauf(archiv.auftrag(), ui);
    // The missing entry still counts as done; only its picture and thumbnail are left out.
    QCOMPARE(e.erledigt, 3);
    QCOMPARE(e.fehlend, QStringList({ archiv.liste.at(1).key }));
    QCOMPARE(e.kopiert, 2);
    QCOMPARE(e.thumbnails, 2);
    const QString r = archiv.wurzel();
    QVERIFY(QFileInfo::exists(r + QStringLiteral("b_2019_12_24_0002.html")));
    QVERIFY(!QFileInfo::exists(r + QStringLiteral("bilder/b_2019_12_24_0002.jpg")));
    QVERIFY(!QFileInfo::exists(r + QStringLiteral("thumbs/t_2019_12_24_0002.jpg")));
    QVERIFY(QFileInfo::exists(r + QStringLiteral("thumbs/t_2019_12_25_0003.jpg")));
    // The index still has one row of five cells.
    QCOMPARE(zellen(tabellenzeilen(kelDateiLesen(r + QStringLiteral("index.html")))).size(), 5);
    // One message lists the missing paths; its text and the first path are separated by a CR.
    QCOMPARE(ui.texte(),
        QStringList({ QStringLiteral("Diese Fotos der Kopierliste sind nicht mehr vorhanden; ihre Seiten zeigen kein "
                                     "Bild:\r")
            + archiv.liste.at(1).key }));
}

// A file that is no JPEG: copied as it is, no thumbnail, named in the message; the run goes on.
void ExportToHtmlTest::kaputtesFoto()
{
    Archiv archiv;
    // The first photo's copy is overwritten with plain text, so the source exists but is no JPEG.
    kelDateiSchreiben(archiv.liste.at(0).key, "kein JPEG");
    FakeUiServices ui;
    const ThtmlAlbumErgebnis e = HtmlAlbumLauf(archiv.auftrag(), ui);
    QCOMPARE(e.erledigt, 3);
    QCOMPARE(e.unlesbar, QStringList({ archiv.liste.at(0).key }));
    // The other two still get thumbnails; the run does not stop at the bad one.
    QCOMPARE(e.thumbnails, 2);
    QVERIFY(!QFileInfo::exists(archiv.wurzel() + QStringLiteral("thumbs/t_2019_12_24_0001.jpg")));
    QCOMPARE(ui.boxes.size(), 1);
    QVERIFY(ui.letzterText().startsWith(
        QStringLiteral("Aus diesen Fotos lässt sich kein Thumbnail machen, sie sind keine lesbaren JPEG-Bilder:\r")));
}

// A target that cannot be written: a message, and not one file is written.
void ExportToHtmlTest::schreibgeschuetzt_data()
{
    QTest::addColumn<QString>("gesperrt");
    QTest::addColumn<QString>("meldung");
    // %1 is the target folder; each row locks one level, the target itself, the album folder or
    // its thumbs folder, and the message must name exactly that folder.
    QTest::newRow("zielordner") << "" << "Sie haben keine Schreibrechte für das Verzeichnis\r%1";
    QTest::newRow("albumordner") << "weihnachten/" << "Sie haben keine Schreibrechte für das Verzeichnis\r%1weihnachten/";
    QTest::newRow("thumbs") << "weihnachten/thumbs/" << "Sie haben keine Schreibrechte für das Verzeichnis\r%1weihnachten/thumbs/";
}

void ExportToHtmlTest::schreibgeschuetzt()
{
    QFETCH(QString, gesperrt);
    QFETCH(QString, meldung);
    Archiv archiv;
    const QString ordner = archiv.ziel + gesperrt;
    QDir().mkpath(ordner);
    // The locked folder is made before the run, then left readable and enterable but not writable
    // for the owner.
    QFile::setPermissions(ordner, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Write permission is given back at scope end, also when a check fails, so the temporary
    // folder can be deleted.
    const auto zurueck = qScopeGuard([&] {
        QFile::setPermissions(ordner, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    // Files before the run; an equal list afterwards means not one file was written, not even in
    // the album folder of the "thumbs" row.
    const QStringList vorher = dateienUnter(archiv.ziel);
    FakeUiServices ui;
    const ThtmlAlbumErgebnis e = HtmlAlbumLauf(archiv.auftrag(), ui);
    QVERIFY(e.angehalten);
    QCOMPARE(e.erledigt, 0);
    QCOMPARE(ui.letzterText(), meldung.arg(archiv.ziel));
    QCOMPARE(dateienUnter(archiv.ziel), vorher);
}

// A page that cannot be replaced ends the run with the system's reason; every file on disk
// is whole and the old page stays as it was.
void ExportToHtmlTest::seiteNichtSchreibbar()
{
    Archiv archiv;
    FakeUiServices ui;
    HtmlAlbumLauf(archiv.auftrag(), ui);
    const QString seite2 = archiv.wurzel() + QStringLiteral("b_2019_12_24_0002.html");
    const QByteArray alt = kelDateiLesen(seite2);
    // Read-only for the owner, so the next run cannot replace this page.
    QFile::setPermissions(seite2, QFileDevice::ReadOwner);
    bool geworfen = false;
    try {
        // The new title makes every page due for rewriting, so the run reaches page 2 and is
        // expected to throw there.
        HtmlAlbumLauf(archiv.auftrag(QStringLiteral("Neu")), ui);
    } catch (const TkelFehler &f) {
        geworfen = true;
        // The message reads "Die Datei", CR, the path, CR, then the sentence, with the system's
        // reason allowed after it.
        QVERIFY2(f.text().startsWith(QStringLiteral("Die Datei\r") + seite2 + QStringLiteral("\rkann nicht geschrieben werden.")),
            qPrintable(f.text()));
    }
    QVERIFY(geworfen);
    // Page 2 keeps its old bytes.
    QCOMPARE(kelDateiLesen(seite2), alt);
    // The index lists the entry done before the failure.
    const QByteArray index = kelDateiLesen(archiv.wurzel() + QStringLiteral("index.html"));
    QVERIFY(index.contains("<h1>Neu (3)</h1>"));
    // The index has the new title and the total of three but lists only the entry finished before
    // page 2 failed.
    QCOMPARE(zellen(tabellenzeilen(index)), QStringList({ "2019_12_24_0001", "-", "-", "-", "-" }));
    for (const QString &name : dateienUnter(archiv.wurzel()))
        QVERIFY2(!name.contains(QLatin1String(".~")), qPrintable(name));
}

void ExportToHtmlTest::fensterSeite1()
{
    FakeUiServices ui;
    Tam_ExportToHTML fenster(ui);
    QCOMPARE(fenster.windowTitle(), QStringLiteral("Album als HTML exportieren"));
    QCOMPARE(fenster.gb_Titel->title(), QStringLiteral("Titel des Albums"));
    QCOMPARE(fenster.ed_Titel->text(), QStringLiteral("Titel des Albums"));
    QCOMPARE(fenster.gb_Ziel->title(), QStringLiteral("Zielpfad"));
    QCOMPARE(fenster.ed_Ziel->Directory(), BilderOrdner());
    QCOMPARE(fenster.gb_Bild->title(), QStringLiteral("Bildgröße"));
    QCOMPARE(fenster.gb_Thumbs->title(), QStringLiteral("Thumbnails"));
    // Defaults: pictures 800 by 600, thumbnails 120 by 80, both overwrite boxes off.
    QCOMPARE(fenster.ed_BBreite->value(), 800);
    QCOMPARE(fenster.ed_BHoehe->value(), 600);
    QCOMPARE(fenster.ed_TBreite->value(), 120);
    QCOMPARE(fenster.ed_THoehe->value(), 80);
    QCOMPARE(fenster.cx_BForce->text(), QStringLiteral("Bilder überschreiben"));
    QCOMPARE(fenster.cx_TForce->text(), QStringLiteral("Thumbnails überschreiben"));
    QVERIFY(!fenster.cx_BForce->isChecked());
    QVERIFY(!fenster.cx_TForce->isChecked());
    QStringList labels;
    for (const QLabel *l : fenster.gb_Bild->findChildren<QLabel *>())
        labels << l->text();
    QCOMPARE(labels, QStringList({ "Breite", "x Höhe" }));
    // A thumbnail box of 0 would leave nothing to divide by.
    QCOMPARE(fenster.ed_TBreite->minimum(), 1);

    // Creates the default target folder on disk before the window runs.
    QDir().mkpath(BilderOrdner());
    bool gelaufen = false;
    // ExportStarten shows the window and returns only once it is closed, so the checks run from a
    // zero timer inside its event loop.
    QTimer::singleShot(0, &fenster, [&] {
        QTRY_VERIFY_WITH_TIMEOUT(fenster.isVisible(), 5000);
        // Cancel is clicked on leaving the lambda, also when a failed check returns early, so
        // ExportStarten always returns.
        const auto schliessen = qScopeGuard([&] { fenster.wz_HTML->BtnCancel().Knopf()->click(); });
        // The album name comes from the file name given to ExportStarten: "Urlaub Rügen" gives
        // "urlaub_ruegen".
        QCOMPARE(fenster.Albumname(), QStringLiteral("urlaub_ruegen"));
        // No target: the message names the field and the page stays.
        fenster.ed_Ziel->Clear();
        fenster.wz_HTML->BtnNext().Knopf()->click();
        QCOMPARE(ui.texte(), QStringList({ QStringLiteral("Das Feld Zielpfad muss ausgefüllt werden.") }));
        QCOMPARE(fenster.wz_HTML->ActivePage(), fenster.ts_Einstellungen);
        // Adds the folder to the combo's list and selects it, so Next can now leave page 1.
        fenster.ed_Ziel->AddDirectory(BilderOrdner());
        fenster.ed_Ziel->SetDirectory(BilderOrdner());
        fenster.wz_HTML->BtnNext().Knopf()->click();
        QCOMPARE(fenster.wz_HTML->ActivePage(), fenster.ts_Erzeugen);
        // On the last page Next is labelled "Erzeugen".
        QCOMPARE(fenster.wz_HTML->BtnNext().Knopf()->text(), QStringLiteral("Erzeugen"));
        QCOMPARE(fenster.pb_Erzeugen->minimum(), 0);
        gelaufen = true;
    });
    fenster.ExportStarten(QStringLiteral("/archiv/"), {}, QStringLiteral("/alben/Urlaub Rügen.kelAlbum"));
    // gelaufen shows the timer lambda ran to its end.
    QVERIFY(gelaufen);
    QVERIFY(!fenster.isVisible());
}

// Each opening starts on page 1, whichever page the last one was closed on.
void ExportToHtmlTest::fensterOeffnetAufSeite1()
{
    QTemporaryDir dir;
    FakeUiServices ui;
    Tam_ExportToHTML fenster(ui);
    QList<TpexWizardPage *> seiten;
    // Two openings of one window object; each records its first page, moves to the second and is
    // cancelled there.
    for (int mal = 0; mal < 2; ++mal) {
        QTimer::singleShot(0, &fenster, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(fenster.isVisible(), 5000);
            const auto schliessen = qScopeGuard([&] { fenster.wz_HTML->BtnCancel().Knopf()->click(); });
            seiten << fenster.wz_HTML->ActivePage();
            fenster.ed_Ziel->AddDirectory(dir.path());
            fenster.ed_Ziel->SetDirectory(dir.path());
            fenster.wz_HTML->BtnNext().Knopf()->click();
            QCOMPARE(fenster.wz_HTML->ActivePage(), fenster.ts_Erzeugen);
        });
        fenster.ExportStarten(dir.path(), {}, QStringLiteral("/alben/Urlaub.kelAlbum"));
    }
    // Both openings began on the settings page, though the first was closed on the generate page.
    QCOMPARE(seiten, QList<TpexWizardPage *>({ fenster.ts_Einstellungen, fenster.ts_Einstellungen }));
    QVERIFY(ui.boxes.isEmpty());
}

// Title, target folder and the overwrite boxes are remembered; the sizes are not.
void ExportToHtmlTest::fensterEinstellungen()
{
    QTemporaryDir dir;
    const QString ordner = dir.path() + QStringLiteral("/ziel/");
    FakeUiServices ui;
    {
        // This first window is destroyed at the end of its block, before the second is built with
        // the same UI services.
        Tam_ExportToHTML fenster(ui);
        fenster.ed_Titel->setText(QStringLiteral("Sommer 🌞"));
        fenster.ed_Ziel->AddDirectory(ordner);
        fenster.ed_Ziel->SetDirectory(ordner);
        fenster.cx_BForce->setChecked(true);
        fenster.cx_TForce->setChecked(true);
        fenster.ed_BBreite->setValue(1024);
        fenster.ed_TBreite->setValue(200);
    }
    Tam_ExportToHTML fenster(ui);
    QCOMPARE(fenster.ed_Titel->text(), QStringLiteral("Sommer 🌞"));
    QCOMPARE(fenster.ed_Ziel->Directory(), ordner);
    QVERIFY(fenster.cx_BForce->isChecked());
    QVERIFY(fenster.cx_TForce->isChecked());
    // The sizes changed above are back at their defaults.
    QCOMPARE(fenster.ed_BBreite->value(), 800);
    QCOMPARE(fenster.ed_TBreite->value(), 120);
    QVERIFY(ui.boxes.isEmpty());
}

// "Abbrechen" while the album is written closes the window and stops before the next photo;
// the index lists the photo done.
void ExportToHtmlTest::fensterAbbruch()
{
    Archiv archiv;
    FakeUiServices ui;
    Tam_ExportToHTML fenster(ui);
    // Target and title are set before the window runs; the list is the archive's three photos.
    fenster.ed_Ziel->AddDirectory(archiv.ziel);
    fenster.ed_Ziel->SetDirectory(archiv.ziel);
    fenster.ed_Titel->setText(QStringLiteral("Urlaub"));
    bool gelaufen = false;
    QTimer::singleShot(0, &fenster, [&] {
        QTRY_VERIFY_WITH_TIMEOUT(fenster.isVisible(), 5000);
        // The first Next leads to the generate page; the second below starts the run.
        fenster.wz_HTML->BtnNext().Knopf()->click();
        // The UI services call this hook while the run handles events; it waits until the progress
        // bar shows one photo done, then clears itself so Cancel is clicked only once.
        ui.beiEreignissen = [&] {
            if (fenster.pb_Erzeugen->value() < 1)
                return;
            ui.beiEreignissen = {};
            QVERIFY(fenster.wz_HTML->BtnCancel().Knopf()->isEnabled());
            fenster.wz_HTML->BtnCancel().Knopf()->click();
        };
        fenster.wz_HTML->BtnNext().Knopf()->click();
        gelaufen = true;
    });
    fenster.ExportStarten(archiv.grund, archiv.liste, QStringLiteral("/alben/Weihnachten.kelAlbum"));
    QVERIFY(gelaufen);
    QVERIFY(!fenster.isVisible());
    const QByteArray index = kelDateiLesen(archiv.wurzel() + QStringLiteral("index.html"));
    // The index lists the one photo finished before the cancel, padded to a row of five.
    QCOMPARE(zellen(tabellenzeilen(index)), QStringList({ "2019_12_24_0001", "-", "-", "-", "-" }));
    QVERIFY(!QFileInfo::exists(archiv.wurzel() + QStringLiteral("b_2019_12_24_0002.html")));
    QVERIFY(ui.boxes.isEmpty());
}

// The real window: the copy panel's "HTML" opens the export for the collected photos, named
// after the album file, and "Erzeugen" writes the album with the buttons locked meanwhile.
void ExportToHtmlTest::ausDerKopierliste()
{
    QTemporaryDir dir;
    const QString grund = dir.path() + QStringLiteral("/Fotos/");
    const QString ziel = dir.path() + QStringLiteral("/Web/");
    QDir().mkpath(ziel);
    // Three photos in two day folders, copied into a fresh picture root.
    const QList<QPair<QString, const char *>> fotos = { { "2019/20191224/IMG_0001.JPG", "Canon_40D.jpg" },
        { "2019/20191224/IMG_0002.JPG", "Nikon_D70.jpg" }, { "2019/20191225/IMG_0001.JPG", "Kodak_CX7530.jpg" } };
    for (const auto &[relativ, quelle] : fotos) {
        QDir().mkpath(QFileInfo(grund + relativ).path());
        QVERIFY(QFile::copy(foto(quelle), grund + relativ));
    }
    const QString projekt = QStringLiteral("htmltest");
    {
        // A project ini names the picture root for the main window; the ini object ends with the
        // block, before the window is built.
        TpexIniFile ini(IniFolder() + ProjektIniDateiName(projekt));
        ini.writeString(QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_GRUNDPFAD"), grund);
        ini.writeString(
            QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_GRUNDPFAD_Keys_00"), KeyListEntry(grund, grund));
    }
    FakeUiServices ui;
    Tam_Main w(ui, { QStringLiteral("/Projekt=") + projekt });
    QVERIFY(w.EndeCode() < 0);
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(!w.Startphase(), 5000);

    // Queued answer for the next file dialog; the album name "weihnachten_am_see" is derived from
    // it.
    ui.dateiAntworten.enqueue(dir.path() + QStringLiteral("/Weihnachten am See.kelAlbum"));
    // The expected names below show the 25 December photo is collected first, getting 0001, and
    // the two of the 24th get 0002 and 0003.
    w.ax_AlleBilderAuswaehlen->trigger();
    w.ax_TagZur->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w.Browse().TagesOrdner().endsWith(QStringLiteral("/20191224/")), 5000);
    w.ax_AlleBilderAuswaehlen->trigger();
    QCOMPARE(w.lb_copy->Items().size(), 3);
    QVERIFY(w.bb_kelAlbumHTML->isEnabled());
    // Boxes from startup are cleared so the last check covers only the export.
    ui.boxes.clear();

    QList<bool> gesperrt;
    bool gelaufen = false;
    QTimer::singleShot(0, &w, [&] {
        Tam_ExportToHTML *f = nullptr;
        // The export window is found as the active modal widget once it opens.
        QTRY_VERIFY_WITH_TIMEOUT((f = qobject_cast<Tam_ExportToHTML *>(QApplication::activeModalWidget())), 5000);
        const auto schliessen = qScopeGuard([f] { f->wz_HTML->BtnCancel().Knopf()->click(); });
        QCOMPARE(f->Albumname(), QStringLiteral("weihnachten_am_see"));
        f->ed_Titel->setText(QStringLiteral("Weihnachten & Silvester"));
        ui.verzeichnisAntworten.enqueue(ziel);
        // Waehlen takes the queued folder answer as target.
        f->ed_Ziel->Waehlen();
        f->wz_HTML->BtnNext().Knopf()->click();
        // Records on every event round of the run whether Next and Back are both disabled.
        ui.beiEreignissen = [&] {
            gesperrt << (!f->wz_HTML->BtnNext().Knopf()->isEnabled() && !f->wz_HTML->BtnBack().Knopf()->isEnabled());
        };
        f->wz_HTML->BtnNext().Knopf()->click();
        ui.beiEreignissen = {};
        // After the run the progress bar is back at 0 and Next is usable again.
        QCOMPARE(f->pb_Erzeugen->value(), 0);
        QVERIFY(f->wz_HTML->BtnNext().Knopf()->isEnabled());
        gelaufen = true;
    });
    w.bb_kelAlbumHTML->click();
    QVERIFY(gelaufen);
    // At least three event rounds were seen during the run, and in each both buttons were locked.
    QVERIFY(gesperrt.size() >= 3);
    QVERIFY(!gesperrt.contains(false));
    QVERIFY(ui.boxes.isEmpty());

    const QString r = ziel + QStringLiteral("weihnachten_am_see/");
    QCOMPARE(dateienUnter(r),
        QStringList({ "b_2019_12_24_0002.html", "b_2019_12_24_0003.html", "b_2019_12_25_0001.html",
            "bilder/b_2019_12_24_0002.jpg", "bilder/b_2019_12_24_0003.jpg", "bilder/b_2019_12_25_0001.jpg",
            "index.html", "thumbs/t_2019_12_24_0002.jpg", "thumbs/t_2019_12_24_0003.jpg",
            "thumbs/t_2019_12_25_0001.jpg" }));
    // The & of the typed title is encoded in the heading.
    QVERIFY(kelDateiLesen(r + QStringLiteral("index.html")).contains("<h1>Weihnachten &amp; Silvester (3)</h1>"));
    QCOMPARE(kelDateiLesen(r + QStringLiteral("bilder/b_2019_12_25_0001.jpg")), kelDateiLesen(foto("Kodak_CX7530.jpg")));
}

KEL_TEST_MAIN(ExportToHtmlTest)
#include "exporttohtml_test.moc"
