// The gallery export: album name and split, marker lines and placeholders, the pages,
// pictures and thumbnails it writes from the built-in layout and from templates, bad input
// (templates in UTF-16, without markers, binary; a read-only target; a vanished photo), a
// cancel, and the dialog's page 1.
#include "common/fakeuiservices.h"
#include "common/kel_test.h"
#include "framework/ke7_error.h"
#include "framework/ke7_parameterwerte.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "framework/pex_ini.h"
#include "framework/pex_inishared.h"
#include "framework/pexstringlistbox.h"
#include "imaging/ke7_grafik.h"
#include "mainwindow/alb_browse.h"
#include "mainwindow/alb_main.h"
#include "web/alb_exporttogalleria.h"
#include "web/alb_galerielauf.h"
#include "widgets/ke7_directorykeycombobox.h"
#include "widgets/ke7_filekeycombobox.h"
#include "widgets/ke7_keylistbox.h"
#include "widgets/ke7_memo.h"
#include "widgets/pexwizard.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads a written page and splits it at CR LF only, so a lone LF would stay inside a line and make
// exact comparisons fail; the final CR LF leaves an empty last element, which is dropped, so a
// page ending in "</html>\r\n" ends with " </html>".
QStringList zeilenVon(const QString &pfad)
{
    const QByteArray bytes = kelDateiLesen(pfad);
    QStringList z = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    if (!z.isEmpty() && z.constLast().isEmpty())
        z.removeLast();
    return z;
}

// A copy list of real photos in a day folder, and a target folder.
struct Fixture
{
    // Owns the whole tree and removes it with the fixture, so each test starts from an empty
    // archive and target.
    QTemporaryDir dir;
    // A day folder below a year folder under archiv, ending in a slash so file names can be
    // appended directly.
    QString tag;
    // Not created here, so tests can check whether the export creates it; vorlageBinaer expects it
    // to stay absent.
    QString ziel;
    QStringList fotos;

    // Copies anzahl photos as IMG_1.JPG, IMG_2.JPG and so on, cycling through the five sample
    // files: anzahl 5 uses each once, and a sixth would be Canon again. Copy failures are not
    // checked here.
    explicit Fixture(int anzahl = 3)
    {
        tag = dir.path() + QStringLiteral("/archiv/2019/20190704 Sommer/");
        ziel = dir.path() + QStringLiteral("/www/");
        QDir().mkpath(tag);
        const QStringList quellen
            = { "Canon_40D.jpg", "Nikon_D70.jpg", "Pentax_K10D.jpg", "Kodak_CX7530.jpg", "Olympus_C8080WZ.jpg" };
        for (int i = 0; i < anzahl; ++i) {
            const QString name = QStringLiteral("IMG_%1.JPG").arg(i + 1);
            QFile::copy(kelFotoOrdner() + QLatin1Char('/') + quellen[i % quellen.size()], tag + name);
            // Gives each copy owner write permission, which the tests that overwrite, remove or
            // replace a photo rely on.
            QFile(tag + name).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
            fotos << tag + name;
        }
    }

    // A job with the fixture's photos and target, the album name "Sommer" and a title; every other
    // field keeps TgalerieAuftrag's default, and tests change them as needed.
    TgalerieAuftrag auftrag() const
    {
        TgalerieAuftrag a;
        a.fotos = fotos;
        a.ziel = ziel;
        a.name = QStringLiteral("Sommer");
        a.titel = QStringLiteral("Sommer am See");
        return a;
    }
};

// Only the size is asked of QImageReader; an unreadable file gives an invalid QSize, which then
// fails the comparison.
QSize bildgroesse(const QString &pfad)
{
    return QImageReader(pfad).size();
}

// Collects the export's report callbacks. The returned TgalerieRueckmeldung captures this, so the
// Bericht must outlive every run that uses it.
struct Bericht
{
    QStringList zeilen;
    int linien = 0;
    TgalerieRueckmeldung rueck()
    {
        TgalerieRueckmeldung r;
        // A label and its text arrive as one line joined by a blank, e.g. "Fehlt:" and a path give
        // "Fehlt: " followed by the path.
        r.zeile = [this](const QString &l, const QString &t) { zeilen << l + QLatin1Char(' ') + t; };
        // Counts separator lines; internesTemplate expects exactly one.
        r.linie = [this] { ++linien; };
        return r;
    }
};

// Lists every file below ordner, hidden ones included so the .kelalbum_bilder record shows up, as
// sorted relative paths, so a whole tree is checked with one list comparison.
QStringList dateienUnter(const QString &ordner)
{
    QStringList l;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        l << QDir(ordner).relativeFilePath(it.next());
    l.sort();
    return l;
}

} // namespace

// dialogSeite1 expects the window's default settings and so has to run before dialogErzeugen,
// which stores other ones; QTest runs the private slots in declaration order, with initTestCase
// first. Every other test builds its own fixture and fake UI.
class GalerieTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void stringListBox();
    void aufteilen_data();
    void aufteilen();
    void marker_data();
    void marker();
    void platzhalter();
    void internesTemplate();
    void internesTemplateMehrereAlben();
    void zweiterLauf();
    void malihuTemplate();
    void galleriaTemplate();
    void markerZweimal();
    void vorlageLesen_data();
    void vorlageLesen();
    void vorlageOhneMarker();
    void vorlageBinaer();
    void zielSchreibgeschuetzt();
    void fotoVerschwunden();
    void fotoGewechselt();
    void malihuErstesBildUnlesbar();
    void volleFestplatte();
    void titelBoese();
    void abbruch();
    void dialogSeite1();
    void dialogErzeugen();
    void ausDerKopierliste();
};

// Registers the folder named by KEL_DATA, so DatenOrdner can resolve the shipped templates used by
// the Malihu and Galleria tests.
void GalerieTest::initTestCase()
{
    DatenOrdnerHinzufuegen(qEnvironmentVariable("KEL_DATA"));
}

// The text holder of the built-in page's head and foot: plain, and sorted without doubles.
void GalerieTest::stringListBox()
{
    TStringListBox box;
    QVERIFY(!box.Sorted());
    // Unsorted, Add appends, returns the new index and keeps duplicates.
    QCOMPARE(box.Add(QStringLiteral("b")), 0);
    QCOMPARE(box.Add(QStringLiteral("A")), 1);
    QCOMPARE(box.Add(QStringLiteral("b")), 2);
    QCOMPARE(box.Count(), 3);
    // Switching to sorted sorts the items and drops the second "b", leaving two.
    box.setSorted(true);
    QCOMPARE(box.Strings(), QStringList({ "A", "b" }));
    // A sorted Add returns the insertion position: "Ä" goes between "A" and "b", at 1.
    QCOMPARE(box.Add(QStringLiteral("Ä")), 1);
    // "B" counts as a duplicate of "b" despite its case: nothing is added, and the index of the
    // existing entry, 2, comes back.
    QCOMPARE(box.Add(QStringLiteral("B")), 2);
    QCOMPARE(box.Strings(), QStringList({ "A", "Ä", "b" }));
    // Back in unsorted mode, setStrings keeps the order it is given.
    box.setSorted(false);
    box.setStrings({ "z", "y" });
    QCOMPARE(box.Strings(), QStringList({ "z", "y" }));
    box.Clear();
    QCOMPARE(box.Count(), 0);
}

// The rows follow one rule. When fotos is a multiple of pro, alben is fotos/pro and proAlbum stays
// pro; otherwise alben is fotos/pro + 1 and proAlbum is fotos/alben + 1. For 120/50 that gives 3
// albums and 120/3 + 1 = 41; for 51/50 it gives 2 albums of 26.
void GalerieTest::aufteilen_data()
{
    QTest::addColumn<int>("fotos");
    QTest::addColumn<int>("pro");
    QTest::addColumn<int>("alben");
    QTest::addColumn<int>("proAlbum");
    QTest::newRow("120/50") << 120 << 50 << 3 << 41;
    QTest::newRow("100/50") << 100 << 50 << 2 << 50;
    QTest::newRow("50/50") << 50 << 50 << 1 << 50;
    QTest::newRow("51/50") << 51 << 50 << 2 << 26;
    QTest::newRow("10/50") << 10 << 50 << 1 << 11;
    QTest::newRow("3/2") << 3 << 2 << 2 << 2;
    // No photos: no album, and proAlbum keeps the requested 50.
    QTest::newRow("keine") << 0 << 50 << 0 << 50;
}

void GalerieTest::aufteilen()
{
    QFETCH(int, fotos);
    QFETCH(int, pro);
    QFETCH(int, alben);
    QFETCH(int, proAlbum);
    const TgalerieAufteilung t = GalerieAufteilen(fotos, pro);
    QCOMPARE(t.alben, alben);
    QCOMPARE(t.proAlbum, proAlbum);
}

void GalerieTest::marker_data()
{
    // A marker counts only as a whole line. Blanks, tabs and a non-breaking space around it are
    // ignored and letter case does not matter, but any other text, as in a div or after a word,
    // gives Keiner.
    QTest::addColumn<QString>("zeile");
    QTest::addColumn<int>("marker");
    QTest::newRow("Galleria") << "__KELGALLERY__" << int(TgalerieMarker::Galleria);
    QTest::newRow("klein zwischen Blanks") << "   __kelgallery__ \t" << int(TgalerieMarker::Galleria);
    QTest::newRow("in div") << "<div>__KELGALLERY__</div>" << int(TgalerieMarker::Keiner);
    QTest::newRow("Bild1") << "\t__KelMalihu_Bild1__" << int(TgalerieMarker::MalihuBild1);
    QTest::newRow("Malihu") << "__KELMALIHU__" << int(TgalerieMarker::Malihu);
    QTest::newRow("NBSP davor") << "\u00A0__KELMALIHU__" << int(TgalerieMarker::Malihu);
    QTest::newRow("Wort dahinter") << "__KELMALIHU__ x" << int(TgalerieMarker::Keiner);
    QTest::newRow("leer") << "" << int(TgalerieMarker::Keiner);
}

void GalerieTest::marker()
{
    QFETCH(QString, zeile);
    QFETCH(int, marker);
    QCOMPARE(int(GalerieMarker(zeile)), marker);
}

void GalerieTest::platzhalter()
{
    // Only the exact spellings are replaced. Both title forms get the first text, FotosVon gets
    // the second, the two foot placeholders become empty, and the lower-case __titel__ stays as it
    // is.
    QCOMPARE(GaleriePlatzhalterErsetzen(
                 QStringLiteral("<h1>__TITEL__|__Galleria_Titel__|__Galleria_FotosVon__|__Galleria_FussR__|"
                                "__Galleria_FussL__|__titel__</h1>"),
                 QStringLiteral("H"), QStringLiteral("F")),
        QStringLiteral("<h1>H|H|F|||__titel__</h1>"));
}

// The built-in page: lines as laid out, UTF-8 with CR LF, pictures and thumbnails in their
// boxes, the style sheet and jQuery beside the page, the Galleria block without its script
// while no Galleria script is at hand.
void GalerieTest::internesTemplate()
{
    Fixture fx;
    FakeUiServices ui;
    Bericht bericht;
    TgalerieAuftrag a = fx.auftrag();
    // Umlauts, ß, an ampersand, angle brackets and a character outside the BMP; h below is the
    // expected encoding, with named entities for umlauts and ß and the emoji kept as UTF-8.
    a.titel = QStringLiteral("Grüße & <Küsse> 😀");
    const TgalerieErgebnis e = GalerieErzeugen(a, ui, bericht.rueck());
    QVERIFY2(ui.boxes.isEmpty(), qPrintable(ui.letzterText()));
    QVERIFY(!e.angehalten);
    QCOMPARE(e.seiten, QStringList { fx.ziel + QStringLiteral("sommer.html") });
    QCOMPARE(e.bilder, 3);
    QCOMPARE(e.thumbs, 3);
    QVERIFY(!e.galleria);

    const QByteArray bytes = kelDateiLesen(fx.ziel + QStringLiteral("sommer.html"));
    // No byte-order mark, and no doubled CR, as would arise from writing CR LF over a line that
    // already ends in CR.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(!bytes.contains("\r\r"));
    // Every LF belongs to a CR LF pair.
    QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
    const QStringList z = zeilenVon(fx.ziel + QStringLiteral("sommer.html"));
    const QString h = QStringLiteral("Gr&uuml;&szlig;e &amp; &lt;K&uuml;sse&gt; 😀");
    QCOMPARE(
        z.mid(0, 4), QStringList({ "<!DOCTYPE HTML>", " <html>", "    <head>", "        <meta charset=\"utf-8\">" }));
    QVERIFY(z.contains(QStringLiteral("\t          <div id=\"header\" title=\"") + h + QStringLiteral("\">")));
    QVERIFY(z.contains(QStringLiteral("             <h1>") + h + QStringLiteral("</h1>")));
    // The gallery div is followed directly by one link line per photo, and by its closing tag at g
    // + 4.
    const qsizetype g = z.indexOf(QStringLiteral("        <div id=\"gallery\">"));
    QVERIFY(g > 0);
    for (int k = 1; k <= 3; ++k)
        QCOMPARE(z[g + k],
            QStringLiteral(
                "             <a href=\"./Sommer/bilder/b_000%1.jpg\"><img src=\"./Sommer/thumbs/t_000%1.jpg\" "
                "alt=\"b_000%1.jpg\" title=\"%2\"> </a>")
                .arg(k)
                .arg(h));
    QCOMPARE(z[g + 4], QStringLiteral("        </div>"));
    QVERIFY(!z.join('\n').contains(QStringLiteral("Galleria.loadTheme")));
    QCOMPARE(z.mid(z.size() - 3), QStringList({ "        </div>", "    </body>", " </html>" }));

    // Pictures are fitted into 800x600 and thumbnails into 120x80. Each is compared with
    // JpegZielgroesse for its source's size, so the check does not depend on the sample photos'
    // dimensions.
    for (int k = 1; k <= 3; ++k) {
        const QSize b = bildgroesse(fx.ziel + QStringLiteral("Sommer/bilder/b_000%1.jpg").arg(k));
        const QSize t = bildgroesse(fx.ziel + QStringLiteral("Sommer/thumbs/t_000%1.jpg").arg(k));
        const QSize foto = bildgroesse(fx.fotos[k - 1]);
        QCOMPARE(b, JpegZielgroesse(foto, 800, 600));
        QCOMPARE(t, JpegZielgroesse(foto, 120, 80));
    }
    QVERIFY(QFileInfo(fx.ziel + QStringLiteral("kelalbum_black.css")).isFile());
    // jQuery is copied only where the standard file exists on this machine, so the page line and
    // the file are checked only then.
    if (QFileInfo(GalerieJqueryStandard()).isFile()) {
        QVERIFY(QFileInfo(fx.ziel + QStringLiteral("jquery.min.js")).isFile());
        QVERIFY(z.contains(QStringLiteral("        <script src=\"./jquery.min.js\"></script>")));
    }
    QVERIFY(!z.join('\n').contains(QStringLiteral("galleria/galleria.js")));
    // The hint about the missing Galleria script is the first report line.
    QCOMPARE(bericht.zeilen.first(),
        QStringLiteral("Hinweis: Ohne Galleria-Skript (galleria/galleria.js) zeigen die Seiten die Thumbnails als "
                       "Links zu den Bildern."));
    QVERIFY(bericht.zeilen.contains(QStringLiteral("Album: ") + h));
    QCOMPARE(bericht.linien, 1);
}

// 5 photos, 2 per album: 3 pages of 2, 2 and 1, lower-case names, headings with (i/n); a
// Galleria script beside the pages is used.
void GalerieTest::internesTemplateMehrereAlben()
{
    // 5 photos at 2 per album give 3 albums. The pages take the album name in lower case with _1
    // to _3, while the picture folder keeps "Mein_Album".
    Fixture fx(5);
    FakeUiServices ui;
    QDir().mkpath(fx.ziel + QStringLiteral("galleria"));
    kelDateiSchreiben(fx.ziel + QStringLiteral("galleria/galleria.js"), "window.Galleria = {};");
    TgalerieAuftrag a = fx.auftrag();
    a.name = QStringLiteral("Mein_Album");
    a.proAlbum = 2;
    const TgalerieErgebnis e = GalerieErzeugen(a, ui);
    QCOMPARE(e.seiten,
        QStringList({ fx.ziel + "mein_album_1.html", fx.ziel + "mein_album_2.html", fx.ziel + "mein_album_3.html" }));
    const int erwartet[] = { 2, 2, 1 };
    // k runs across all pages, so picture numbers continue from page to page: 1-2, 3-4, 5.
    int k = 0;
    for (int i = 0; i < 3; ++i) {
        const QStringList z = zeilenVon(e.seiten[i]);
        QVERIFY(z.contains(QStringLiteral("             <h1>Sommer am See (%1/3)</h1>").arg(i + 1)));
        int fotos = 0;
        for (const QString &zeile : z) {
            if (zeile.contains(QStringLiteral("<a href=\"./Mein_Album/bilder/"))) {
                ++k;
                ++fotos;
                QVERIFY(zeile.contains(QStringLiteral("b_000%1.jpg").arg(k)));
            }
        }
        QCOMPARE(fotos, erwartet[i]);
        // The Galleria lines are checked only where the jQuery file exists, as in
        // internesTemplate.
        if (QFileInfo(GalerieJqueryStandard()).isFile()) {
            QVERIFY(z.contains(QStringLiteral("        <script src=\"galleria/galleria.js\"></script>")));
            QVERIFY(z.contains(
                QStringLiteral("            Galleria.loadTheme(\"galleria/themes/classic/galleria.classic.js\");")));
        }
    }
    QCOMPARE(dateienUnter(fx.ziel + QStringLiteral("Mein_Album/bilder")),
        QStringList({ "b_0001.jpg", "b_0002.jpg", "b_0003.jpg", "b_0004.jpg", "b_0005.jpg" }));
}

// Pictures are made when missing; "überschreiben" remakes them.
void GalerieTest::zweiterLauf()
{
    // The first run makes both pictures and thumbnails; then picture 1 and thumbnail 1 are
    // overwritten with "alt".
    Fixture fx(2);
    FakeUiServices ui;
    TgalerieAuftrag a = fx.auftrag();
    GalerieErzeugen(a, ui);
    const QString b1 = fx.ziel + QStringLiteral("Sommer/bilder/b_0001.jpg");
    const QString t1 = fx.ziel + QStringLiteral("Sommer/thumbs/t_0001.jpg");
    const QByteArray bild = kelDateiLesen(b1);
    kelDateiSchreiben(b1, "alt");
    kelDateiSchreiben(t1, "alt");
    // Existing files are kept even though they are no JPEG: nothing is made, and "alt" stays.
    TgalerieErgebnis e = GalerieErzeugen(a, ui);
    QCOMPARE(e.bilder, 0);
    QCOMPARE(e.thumbs, 0);
    QCOMPARE(kelDateiLesen(b1), QByteArray("alt"));
    // The flag redoes both pictures but no thumbnail. Picture 1 gets back the bytes of the first
    // run, while thumbnail 1 keeps "alt".
    a.bilderUeberschreiben = true;
    e = GalerieErzeugen(a, ui);
    QCOMPARE(e.bilder, 2);
    QCOMPARE(e.thumbs, 0);
    QCOMPARE(kelDateiLesen(b1), bild);
    QCOMPARE(kelDateiLesen(t1), QByteArray("alt"));
    QVERIFY(ui.boxes.isEmpty());
}

// The shipped Malihu template: the first picture, a block per photo, the placeholders; the
// page name keeps its letter case; "Fotos von" is encoded like the title.
void GalerieTest::malihuTemplate()
{
    Fixture fx;
    FakeUiServices ui;
    TgalerieAuftrag a = fx.auftrag();
    a.name = QStringLiteral("Mein_Album");
    a.vorlage = DatenOrdner(QStringLiteral("Templates/kelTemplate_Malihu.html"));
    // Stops the test plainly if the shipped template is not in the data folder.
    QVERIFY(QFileInfo(a.vorlage).isFile());
    // The blanks around the text are dropped and its markup is escaped, as f below shows.
    a.fotosVon = QStringLiteral(" Oma <script>alert(1)</script> ");
    const TgalerieErgebnis e = GalerieErzeugen(a, ui);
    QVERIFY2(ui.boxes.isEmpty(), qPrintable(ui.letzterText()));
    QCOMPARE(e.seiten, QStringList { fx.ziel + QStringLiteral("Mein_Album.html") });
    const QStringList z = zeilenVon(e.seiten[0]);
    const QString alles = z.join('\n');
    QVERIFY(!alles.contains(QStringLiteral("<script>alert")));
    // No double underscore remains, so the template has no placeholder left unreplaced.
    QVERIFY(!alles.contains(QStringLiteral("__")));
    const QString f = QStringLiteral("Oma &lt;script&gt;alert(1)&lt;/script&gt;");
    QVERIFY(z.contains(QStringLiteral("<title>Sommer am See</title>")));
    QVERIFY(z.contains(QStringLiteral("  <img src=\"./Mein_Album/bilder/b_0001.jpg\" width=\"800\" height=\"600\" "
                                      "alt=\"b_0001.jpg\" title=\"Sommer am See Fotos von ")
        + f + QStringLiteral("\" id=\"bgimg\" /></div>")));
    const qsizetype m = z.indexOf(QStringLiteral("    \t<div class=\"content\">"));
    QVERIFY(m > 0);
    for (int k = 1; k <= 3; ++k) {
        // Each photo takes three lines (open, link, close), so block k starts at m + 3*(k-1);
        // after three blocks the closing tag is at m + 9.
        const qsizetype i = m + 3 * (k - 1);
        QCOMPARE(z[i], QStringLiteral("    \t<div class=\"content\">"));
        QCOMPARE(z[i + 1],
            QStringLiteral("        \t<div><a href=\"./Mein_Album/bilder/b_000%1.jpg\"><img "
                           "src=\"./Mein_Album/thumbs/t_000%1.jpg\" title=\"Sommer am See\" alt=\"b_000%1.jpg\" "
                           "class=\"thumb\" /></a></div>")
                .arg(k));
        QCOMPARE(z[i + 2], QStringLiteral("        </div>"));
    }
    QCOMPARE(z[m + 9], QStringLiteral("\t</div>"));
    QCOMPARE(e.bilder, 3);
}

void GalerieTest::galleriaTemplate()
{
    Fixture fx(2);
    FakeUiServices ui;
    TgalerieAuftrag a = fx.auftrag();
    a.vorlage = DatenOrdner(QStringLiteral("Templates/kelTemplate_Galleria.html"));
    a.fotosVon = QStringLiteral("Anna & Ben");
    // With an empty title, the foot paragraph holds a single blank.
    a.titel.clear();
    const TgalerieErgebnis e = GalerieErzeugen(a, ui);
    QVERIFY2(ui.boxes.isEmpty(), qPrintable(ui.letzterText()));
    // value(0) gives an empty path when no page was made, so the following checks fail instead of
    // indexing out of range.
    const QStringList z = zeilenVon(e.seiten.value(0));
    QVERIFY(z.contains(QStringLiteral("<p class=\"fotos\">Anna &amp; Ben</p>")));
    QVERIFY(z.contains(QStringLiteral("        <div id=\"gallery\">")));
    QVERIFY(z.contains(QStringLiteral("<p class=\"fuss\"> </p>")));
    QCOMPARE(z.filter(QStringLiteral("<a href=\"./Sommer/bilder/")).size(), 2);
}

// A marker twice: the second block goes on with the next photos of the counter.
void GalerieTest::markerZweimal()
{
    // 3 photos at 2 per album make 2 pages. A template's pages keep the album name's case,
    // "Sommer_1", unlike the built-in layout's.
    Fixture fx(3);
    FakeUiServices ui;
    const QString vorlage = fx.dir.path() + QStringLiteral("/kelTemplate_zwei.html");
    // The second marker is lower case and indented, and is still recognised, as in marker().
    kelDateiSchreiben(vorlage, "<html><head></head><body>\n__KELGALLERY__\n<hr>\n  __kelgallery__\n</body></html>\n");
    TgalerieAuftrag a = fx.auftrag();
    a.vorlage = vorlage;
    a.proAlbum = 2;
    const TgalerieErgebnis e = GalerieErzeugen(a, ui);
    QCOMPARE(e.seiten, QStringList({ fx.ziel + "Sommer_1.html", fx.ziel + "Sommer_2.html" }));
    const QStringList s1 = zeilenVon(e.seiten[0]);
    const QStringList s2 = zeilenVon(e.seiten[1]);
    // Page 1: block 1 takes photos 1 and 2, block 2 photo 3; page 2 has none left.
    QCOMPARE(s1.filter(QStringLiteral("<a href=\"./")).size(), 3);
    QVERIFY(s1.filter(QStringLiteral("<a href=\"./"))[2].contains(QStringLiteral("b_0003.jpg")));
    QCOMPARE(s2.filter(QStringLiteral("<a href=\"./")).size(), 0);
    // A template without a UTF-8 declaration gets one after its head tag.
    QCOMPARE(s1.first(), QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>"));
}

void GalerieTest::vorlageLesen_data()
{
    // Each row gives the bytes of a template file and the lines they should be read as.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("zeilen");
    const QString ue = QStringLiteral("<h1>Grüße</h1>");
    QByteArray utf16 = "\xFF\xFE";
    // Builds UTF-16LE after the FF FE mark: the low byte, then the high byte of each code unit.
    // Every character here lies in the BMP, so each takes one unit.
    for (const QChar c : ue + QStringLiteral("\r\n__KELGALLERY__\r\n"))
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    QTest::newRow("UTF-16LE mit BOM") << utf16 << QStringList({ ue, "__KELGALLERY__" });
    // The UTF-8 mark is dropped and does not become part of the first line.
    QTest::newRow("UTF-8 mit BOM") << QByteArray("\xEF\xBB\xBF") + ue.toUtf8() << QStringList { ue };
    // A trailing LF ends the line without adding an empty one.
    QTest::newRow("UTF-8 ohne BOM") << ue.toUtf8() + "\n" << QStringList { ue };
    // Bytes that are not valid UTF-8 are read as Windows-1252, so the expected second line is the
    // euro sign; CR LF separates the lines here.
    QTest::newRow("Windows-1252") << QByteArray("<h1>Gr\xFC\xDF\x65</h1>\r\n\x80") << QStringList({ ue, "€" });
    // An empty file is a valid template with no lines and no error.
    QTest::newRow("leer") << QByteArray() << QStringList();
}

void GalerieTest::vorlageLesen()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, zeilen);
    QTemporaryDir dir;
    const QString pfad = dir.path() + QStringLiteral("/t.html");
    kelDateiSchreiben(pfad, bytes);
    QStringList gelesen;
    QString fehler;
    QVERIFY(GalerieVorlageLesen(pfad, gelesen, fehler));
    QCOMPARE(gelesen, zeilen);
    QVERIFY(fehler.isEmpty());
}

// Without markers: n pages that differ in their headings only, no pictures, a note.
void GalerieTest::vorlageOhneMarker()
{
    Fixture fx(3);
    FakeUiServices ui;
    Bericht bericht;
    const QString vorlage = fx.dir.path() + QStringLiteral("/ohne.html");
    kelDateiSchreiben(vorlage, "<html><head><meta charset=\"utf-8\"></head><body><h1>__TITEL__</h1></body></html>");
    TgalerieAuftrag a = fx.auftrag();
    a.vorlage = vorlage;
    a.proAlbum = 2;
    const TgalerieErgebnis e = GalerieErzeugen(a, ui, bericht.rueck());
    QCOMPARE(e.seiten.size(), 2);
    QCOMPARE(zeilenVon(e.seiten[1]),
        QStringList { "<html><head><meta charset=\"utf-8\"></head><body><h1>Sommer am See (2/2)</h1></body></html>" });
    QVERIFY(!QFileInfo::exists(fx.ziel + QStringLiteral("Sommer")));
    QVERIFY(bericht.zeilen.contains(
        QStringLiteral("Hinweis: Das Template enthält keine Markerzeile, es werden keine Bilder erstellt.")));
    QVERIFY(ui.boxes.isEmpty());
}

// A binary template (an image, UTF-16 without its mark) is refused before anything is written.
void GalerieTest::vorlageBinaer()
{
    // A JPEG, and "<html>" in UTF-16LE without a mark. The length 12 keeps the zero bytes, at
    // which the literal would otherwise end.
    const QList<QByteArray> faelle
        = { kelDateiLesen(kelFotoOrdner() + QStringLiteral("/Canon_40D.jpg")), QByteArray("<\0h\0t\0m\0l\0>\0", 12) };
    for (const QByteArray &bytes : faelle) {
        Fixture fx(1);
        FakeUiServices ui;
        const QString vorlage = fx.dir.path() + QStringLiteral("/kelTemplate_x.html");
        kelDateiSchreiben(vorlage, bytes);
        TgalerieAuftrag a = fx.auftrag();
        a.vorlage = vorlage;
        const TgalerieErgebnis e = GalerieErzeugen(a, ui);
        QVERIFY(e.angehalten);
        // The only message box names the template between two CRs.
        QCOMPARE(ui.texte(),
            QStringList { QStringLiteral("Die Templatedatei\r") + vorlage + QStringLiteral("\rist keine Textdatei.") });
        // Nothing is written; the target folder is not even created.
        QVERIFY(!QFileInfo::exists(fx.ziel));
    }
}

// A target folder without write bits: a message naming the page, nothing written, even as root.
void GalerieTest::zielSchreibgeschuetzt()
{
    Fixture fx(2);
    FakeUiServices ui;
    QDir().mkpath(fx.ziel);
    kelDateiSchreiben(fx.ziel + QStringLiteral("sommer.html"), "alt");
    // The target becomes read-only: owner and others may list it but not write to it.
    QVERIFY(QFile(fx.ziel).setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    const TgalerieErgebnis e = GalerieErzeugen(fx.auftrag(), ui);
    // Write permission is restored before any check, so a failing check does not leave a folder
    // that the temporary directory cannot remove.
    QFile(fx.ziel).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(e.angehalten);
    // Exactly one message. It starts with the page path, and the reason that follows is not
    // checked.
    QCOMPARE(ui.boxes.size(), 1);
    QVERIFY(ui.letzterText().startsWith(
        QStringLiteral("Die Datei\r") + fx.ziel + QStringLiteral("sommer.html\rkann nicht geschrieben werden.\r")));
    // The old page is still the only file and keeps its content.
    QCOMPARE(dateienUnter(fx.ziel), QStringList { "sommer.html" });
    QCOMPARE(kelDateiLesen(fx.ziel + QStringLiteral("sommer.html")), QByteArray("alt"));
}

// A photo of the list that is gone: reported, left out of the page, the others are there.
void GalerieTest::fotoVerschwunden()
{
    Fixture fx(3);
    FakeUiServices ui;
    Bericht bericht;
    // The second photo is removed after the fixture has listed it.
    QFile::remove(fx.fotos[1]);
    const TgalerieErgebnis e = GalerieErzeugen(fx.auftrag(), ui, bericht.rueck());
    QVERIFY(!e.angehalten);
    QCOMPARE(e.fehlend, 1);
    QVERIFY(bericht.zeilen.contains(QStringLiteral("Fehlt: ") + fx.fotos[1]));
    const QStringList links = zeilenVon(e.seiten.value(0)).filter(QStringLiteral("<a href=\"./"));
    QCOMPARE(links.size(), 2);
    QVERIFY(links[0].contains(QStringLiteral("b_0001.jpg")));
    // Picture numbers follow the photos' positions in the list, so the gap stays: b_0001 and
    // b_0003.
    QVERIFY(links[1].contains(QStringLiteral("b_0003.jpg")));
    // The hidden .kelalbum_bilder record sits in the album folder beside bilder and thumbs.
    QCOMPARE(dateienUnter(fx.ziel + QStringLiteral("Sommer")),
        QStringList({ ".kelalbum_bilder", "bilder/b_0001.jpg", "bilder/b_0003.jpg", "thumbs/t_0001.jpg",
            "thumbs/t_0003.jpg" }));
}

// A title with quotes, a script element, tabs and 5,000 characters: encoded in every place,
// the page whole, the name untouched.
// The copy list changes from A to B alone: picture 1 shows B now, although overwriting is off,
// and a run with nothing changed makes nothing.
void GalerieTest::fotoGewechselt()
{
    Fixture fx(2);
    FakeUiServices ui;
    TgalerieAuftrag a = fx.auftrag();
    // Each job holds one photo, so both runs write b_0001: first from fx.fotos[0] (a Canon_40D
    // copy), then from fx.fotos[1] (a Nikon_D70 copy).
    a.fotos = { fx.fotos[0] };
    GalerieErzeugen(a, ui);
    a.fotos = { fx.fotos[1] };
    TgalerieErgebnis e = GalerieErzeugen(a, ui);
    QCOMPARE(e.bilder, 1);
    QCOMPARE(e.thumbs, 1);
    const QString bild = a.Bilderordner() + QStringLiteral("b_0001.jpg");
    const QString thumb = a.Thumbordner() + QStringLiteral("t_0001.jpg");
    QTemporaryDir tmp;
    // The expected files are made with the same resize call and sizes; the byte comparison relies
    // on JpegVerkleinern giving identical output for identical input.
    JpegVerkleinern(fx.fotos[1], tmp.path() + QStringLiteral("/b.jpg"), a.bildBreite, a.bildHoehe);
    JpegVerkleinern(fx.fotos[1], tmp.path() + QStringLiteral("/t.jpg"), a.thumbBreite, a.thumbHoehe);
    QCOMPARE(kelDateiLesen(bild), kelDateiLesen(tmp.path() + QStringLiteral("/b.jpg")));
    QCOMPARE(kelDateiLesen(thumb), kelDateiLesen(tmp.path() + QStringLiteral("/t.jpg")));
    e = GalerieErzeugen(a, ui);
    QCOMPARE(e.bilder, 0);
    QCOMPARE(e.thumbs, 0);
    // The photo is changed in place (same name): made again too.
    QFile::remove(fx.fotos[1]);
    // The replacement comes from Kodak_CX7530, so the content differs from the Nikon copy while
    // the path stays the same.
    QVERIFY(QFile::copy(kelFotoOrdner() + QStringLiteral("/Kodak_CX7530.jpg"), fx.fotos[1]));
    e = GalerieErzeugen(a, ui);
    QCOMPARE(e.bilder, 1);
    // The record in the published folder names no local path.
    QVERIFY(!kelDateiLesen(a.Wurzel() + a.name + QStringLiteral("/.kelalbum_bilder")).contains(fx.dir.path().toUtf8()));
    QVERIFY(ui.boxes.isEmpty());
}

// The Malihu first picture is the first photo that really got a picture.
void GalerieTest::malihuErstesBildUnlesbar()
{
    Fixture fx(3);
    FakeUiServices ui;
    // The first photo becomes text that is no JPEG; it counts as missing, like a vanished file.
    kelDateiSchreiben(fx.fotos[0], "kein JPEG");
    TgalerieAuftrag a = fx.auftrag();
    a.vorlage = DatenOrdner(QStringLiteral("Templates/kelTemplate_Malihu.html"));
    Bericht bericht;
    const TgalerieErgebnis e = GalerieErzeugen(a, ui, bericht.rueck());
    QCOMPARE(e.fehlend, 1);
    const QStringList bgimg = zeilenVon(e.seiten.value(0)).filter(QStringLiteral("id=\"bgimg\""));
    QCOMPARE(bgimg.size(), 1);
    // b_0001 is never made, so the first picture must be b_0002.
    QVERIFY2(bgimg[0].startsWith(QStringLiteral("  <img src=\"./Sommer/bilder/b_0002.jpg\"")), qPrintable(bgimg[0]));
    QVERIFY(QFile::exists(a.Bilderordner() + QStringLiteral("b_0002.jpg")));
}

// A picture the disk does not take stops the run with the reason; no page is replaced by one
// that lacks the photo.
void GalerieTest::volleFestplatte()
{
    // Mounting a tmpfs needs root, so the test is skipped otherwise, and also where the mount
    // fails.
    if (::geteuid() != 0)
        QSKIP("mounting a small file system needs root");
    Fixture fx(2);
    const QString platte = fx.dir.path() + QStringLiteral("/platte/");
    QDir().mkpath(platte);
    // A 4 MiB tmpfs as the target, small enough to fill quickly.
    if (::mount("tmpfs", QFile::encodeName(platte).constData(), "tmpfs", 0, "size=4m,mode=0755") != 0)
        QSKIP("no tmpfs can be mounted here");
    // Unmounts lazily when the test leaves by any path, a failed check included.
    const auto aushaengen = qScopeGuard([&] { ::umount2(QFile::encodeName(platte).constData(), MNT_DETACH); });
    // Larger sample photos, so that a 1600x1200 picture exceeds 60 KB and cannot fit into the 40
    // KB left free later.
    for (const QString &foto : std::as_const(fx.fotos)) {
        QFile::remove(foto);
        QVERIFY(QFile::copy(kelFotoOrdner() + QStringLiteral("/Reconyx_HC500_Hyperfire.jpg"), foto));
    }
    FakeUiServices ui;
    TgalerieAuftrag a = fx.auftrag();
    a.ziel = platte;
    a.bildBreite = 1600;
    a.bildHoehe = 1200;
    const TgalerieErgebnis erst = GalerieErzeugen(a, ui);
    QCOMPARE(erst.bilder, 2);
    const QString seite = erst.seiten.value(0);
    const QByteArray vorher = kelDateiLesen(seite);
    QVERIFY(QFileInfo(a.Bilderordner() + QStringLiteral("b_0001.jpg")).size() > 60 * 1024);

    // Full up to 40 KB: the page would fit, a picture does not.
    {
        // Unbuffered 4 KB writes until one comes up short fill the tmpfs; shrinking the file then
        // frees exactly 40 KB.
        QFile f(platte + QStringLiteral(".voll"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (f.write(block) == block.size()) { }
        QVERIFY(f.resize(f.size() - 40 * 1024));
    }
    a.bilderUeberschreiben = true;
    Bericht bericht;
    QString meldung;
    // The export reports the full disk by throwing TkelFehler, not through a message box. If
    // nothing is thrown, meldung stays empty and the check fails.
    try {
        GalerieErzeugen(a, ui, bericht.rueck());
    } catch (const TkelFehler &f) {
        meldung = f.text();
    }
    QVERIFY2(meldung.contains(QStringLiteral("nicht genügend Speicherplatz")), qPrintable(meldung));
    QCOMPARE(kelDateiLesen(seite), vorher);
    // The failed write is not reported as a missing photo.
    QVERIFY(bericht.zeilen.filter(QStringLiteral("Fehlt:")).isEmpty());
    QVERIFY(ui.boxes.isEmpty());
}

void GalerieTest::titelBoese()
{
    Fixture fx(1);
    FakeUiServices ui;
    TgalerieAuftrag a = fx.auftrag();
    // Quotes, a tab, a script element and 5,000 'y' in the title; markup in the photographer line
    // too.
    a.titel = QStringLiteral("\"A\"\t<script>alert('x')</script>") + QString(5000, QLatin1Char('y'));
    a.fotosVon = QStringLiteral("\"B\" <img src=x onerror=alert(1)>");
    a.vorlage = DatenOrdner(QStringLiteral("Templates/kelTemplate_Galleria.html"));
    const TgalerieErgebnis e = GalerieErzeugen(a, ui);
    QVERIFY2(ui.boxes.isEmpty(), qPrintable(ui.letzterText()));
    QCOMPARE(e.seiten, QStringList { fx.ziel + QStringLiteral("Sommer.html") });
    const QString seite = QString::fromUtf8(kelDateiLesen(e.seiten[0]));
    QVERIFY(!seite.contains(QStringLiteral("<script>alert")));
    QVERIFY(!seite.contains(QStringLiteral("<img src=x")));
    // Straight quotes become &rdquo;, and the tab stays as it is.
    QVERIFY(seite.contains(QStringLiteral("&rdquo;A&rdquo;\t&lt;script&gt;alert(")));
    // The title is not cut: all 5,000 characters reach the title element.
    QVERIFY(seite.contains(QString(5000, QLatin1Char('y')) + QStringLiteral("</title>")));
    // The page is complete, ending with CR LF after the closing html tag.
    QVERIFY(seite.endsWith(QStringLiteral("</html>\r\n")));
}

// A cancel after the second photo: the first album page is written with two photos, no more.
void GalerieTest::abbruch()
{
    Fixture fx(5);
    FakeUiServices ui;
    Bericht bericht;
    TgalerieAuftrag a = fx.auftrag();
    // 5 photos at 3 per album: 5 is no multiple of 3, so there are 2 albums of 5/2 + 1 = 3.
    a.proAlbum = 3;
    int fertig = 0;
    TgalerieRueckmeldung r = bericht.rueck();
    // schritt records the number of photos done; abbrechen answers yes once two are done.
    r.schritt = [&](int n) { fertig = n; };
    r.abbrechen = [&] { return fertig >= 2; };
    const TgalerieErgebnis e = GalerieErzeugen(a, ui, r);
    QVERIFY(e.angehalten);
    // erledigt 2 matches the report line "2 von 5".
    QCOMPARE(e.erledigt, 2);
    QCOMPARE(e.seiten, QStringList { fx.ziel + QStringLiteral("sommer_1.html") });
    QCOMPARE(zeilenVon(e.seiten[0]).filter(QStringLiteral("<a href=\"./")).size(), 2);
    QVERIFY(!QFileInfo::exists(fx.ziel + QStringLiteral("sommer_2.html")));
    QVERIFY(bericht.zeilen.contains(QStringLiteral("Abgebrochen: 2 von 5 Bildern")));
}

void GalerieTest::dialogSeite1()
{
    FakeUiServices ui;
    Tam_ExportToGalleria f(ui);
    // The defaults of a fresh window, which hold only while no earlier test has stored other
    // settings.
    QCOMPARE(f.windowTitle(), QStringLiteral("kelGalleria / kelMalihu 9.30"));
    QCOMPARE(f.ed_Titel->text(), QStringLiteral("Titel des Albums"));
    QCOMPARE(f.ed_BilderProAlbum->value(), 50);
    QCOMPARE(f.ed_BBreite->value(), 800);
    QCOMPARE(f.ed_BHoehe->value(), 600);
    QCOMPARE(f.ed_TBreite->value(), 120);
    QCOMPARE(f.ed_THoehe->value(), 80);
    QCOMPARE(f.ed_Ziel->Directory(), BilderOrdner());
    QCOMPARE(f.ed_Template->kelDlgJoker(), QStringLiteral("kelTemplate*.html"));
    QCOMPARE(f.bb_TemplateMalihu->toolTip(), QStringLiteral("Mitgeliefertes Malihu-Template eintragen"));

    // The Galleria button fills in the shipped template without any message.
    f.bb_TemplateGalleria->click();
    QVERIFY(ui.boxes.isEmpty());
    QCOMPARE(f.ed_Template->FileName(), DatenOrdner(QStringLiteral("Templates/kelTemplate_Galleria.html")));

    // Empty fields in the fixed order, each with its group's caption.
    f.ed_BHoehe->setValue(0);
    // A name of blanks only counts as empty, but the image size is reported first, as the fixed
    // order puts it before the name.
    f.ed_Name->setText(QStringLiteral("   "));
    QVERIFY(!f.EingabenPruefen());
    QCOMPARE(ui.letzterText(), QStringLiteral("Das Feld Bildgröße muss ausgefüllt werden."));
    f.ed_BHoehe->setValue(600);
    QVERIFY(!f.EingabenPruefen());
    QCOMPARE(ui.letzterText(),
        QStringLiteral("Das Feld Name des Albums (Kleinschreibung ohne Leerzeichen) muss ausgefüllt werden."));
    f.ed_Name->setText(QStringLiteral("Mein Album"));
    QVERIFY(!f.EingabenPruefen());
    QCOMPARE(ui.letzterText(), QStringLiteral("Es gibt keine Bilder für das Album"));
    // The space became an underscore and the case stayed, although the check then stopped at the
    // empty photo list.
    QCOMPARE(f.ed_Name->text(), QStringLiteral("Mein_Album"));
}

// The whole way: opening with a copy list, page 1, the report, "Erzeugen"; the settings
// stay for the next window, the album name does not.
void GalerieTest::dialogErzeugen()
{
    Fixture fx(3);
    FakeUiServices ui;
    TkelKeyItems liste;
    // The copy list is built in reverse, yet Fotos() returns fx.fotos in order, so the dialog
    // orders the photos itself.
    for (qsizetype i = fx.fotos.size() - 1; i >= 0; --i)
        liste.append({ QStringLiteral("rel"), fx.fotos[i] });
    bool gelaufen = false;
    {
        Tam_ExportToGalleria f(ui);
        f.ed_Ziel->AddDirectory(fx.ziel);
        f.ed_Ziel->SetDirectory(fx.ziel);
        f.ed_Titel->setText(QStringLiteral("Urlaub"));
        f.ed_BilderProAlbum->setValue(2);
        // An empty template means the built-in layout, shown as "internes Template" in the report.
        f.ed_Template->SetFileName(QString());
        // Runs inside the modal window. A failing check returns from this lambda only and leaves
        // gelaufen false.
        auto handlung = [&] {
            QTRY_VERIFY_WITH_TIMEOUT(f.isVisible(), 5000);
            QCOMPARE(f.Fotos(), fx.fotos);
            // The album name comes from the album file's name, in lower case with underscores for
            // spaces.
            QCOMPARE(f.ed_Name->text(), QStringLiteral("ferien_am_meer"));
            f.wz_Galleria->BtnNext().Knopf()->click();
            QCOMPARE(f.wz_Galleria->ActivePage(), f.ts_Bericht);
            // Each report line is the label padded to 20 characters, a blank, the value padded to
            // 120 and a blank: 20 + 1 + 120 + 1 = 142, the width of the closing '=' line checked
            // below.
            const QString l = QString(20, ' ');
            QCOMPARE(f.me_Bericht->Layout().Zeilen().mid(0, 6),
                QStringList({ "Ziel:" + l.mid(5) + ' ' + fx.ziel.leftJustified(120) + ' ',
                    "Bilderanzahl:" + l.mid(13) + ' ' + QString("3").leftJustified(120) + ' ',
                    "Bilder pro Album:" + l.mid(17) + ' ' + QString("2").leftJustified(120) + ' ',
                    "Anzahl Alben:" + l.mid(13) + ' ' + QString("2").leftJustified(120) + ' ',
                    "Albumname:" + l.mid(10) + ' ' + QString("ferien_am_meer").leftJustified(120) + ' ',
                    "Template:" + l.mid(9) + ' ' + QString("internes Template").leftJustified(120) + ' ' }));
            f.wz_Galleria->BtnNext().Knopf()->click();
            QVERIFY2(ui.boxes.isEmpty(), qPrintable(ui.letzterText()));
            QCOMPARE(f.Ergebnis().seiten,
                QStringList({ fx.ziel + "ferien_am_meer_1.html", fx.ziel + "ferien_am_meer_2.html" }));
            QCOMPARE(f.me_Bericht->Layout().Zeilen().constLast(), QString(142, '='));
            gelaufen = true;
        };
        // The window closes also when a check above failed, so the test ends.
        QTimer::singleShot(0, &f, [&] {
            handlung();
            if (f.isVisible())
                f.wz_Galleria->BtnCancel().Knopf()->click();
        });
        // ExportStarten must return only after the window has closed, since gelaufen is checked
        // right after; the timer above therefore runs inside its event loop.
        f.ExportStarten(liste, QStringLiteral("/alben/Ferien am Meer.kelAlbum"));
        QVERIFY(gelaufen);
    }
    // A new window reads back the title, photos per album and target, but starts with an empty
    // album name.
    Tam_ExportToGalleria neu(ui);
    QCOMPARE(neu.ed_Titel->text(), QStringLiteral("Urlaub"));
    QCOMPARE(neu.ed_BilderProAlbum->value(), 2);
    QCOMPARE(neu.ed_Ziel->Directory(), fx.ziel);
    QVERIFY(neu.ed_Name->text().isEmpty());
}

// The real window: the copy panel's "Galleria / Malihu" opens the export for the collected
// photos, named after the album file; the Malihu template's button and "Erzeugen" write it.
void GalerieTest::ausDerKopierliste()
{
    QTemporaryDir dir;
    // The project's base folder with year and day folders; the export creates ziel.
    const QString grund = dir.path() + QStringLiteral("/Fotos/");
    const QString ziel = dir.path() + QStringLiteral("/Web/");
    const QList<QPair<QString, QString>> fotos = { { "2019/20191224/IMG_0001.JPG", "Canon_40D.jpg" },
        { "2019/20191224/IMG_0002.JPG", "Nikon_D70.jpg" }, { "2019/20191225/IMG_0001.JPG", "Kodak_CX7530.jpg" } };
    for (const auto &[relativ, quelle] : fotos) {
        QDir().mkpath(QFileInfo(grund + relativ).path());
        QVERIFY(QFile::copy(kelFotoOrdner() + QLatin1Char('/') + quelle, grund + relativ));
    }
    const QString projekt = QStringLiteral("galerietest");
    {
        // A project ini with the base path and its key list entry, whose scope ends before the
        // main window reads it.
        TpexIniFile ini(IniFolder() + ProjektIniDateiName(projekt));
        ini.writeString(QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_GRUNDPFAD"), grund);
        ini.writeString(
            QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_GRUNDPFAD_Keys_00"), KeyListEntry(grund, grund));
    }
    FakeUiServices ui;
    Tam_Main w(ui, { QStringLiteral("/Projekt=") + projekt });
    // The test expects EndeCode below zero before showing the window.
    QVERIFY(w.EndeCode() < 0);
    w.show();
    // Waits until the start phase is over before triggering actions.
    QTRY_VERIFY_WITH_TIMEOUT(!w.Startphase(), 5000);

    // Queued as the fake UI's answer to the next file request; the export is later named after
    // this album file.
    ui.dateiAntworten.enqueue(dir.path() + QStringLiteral("/Weihnachten am See.kelAlbum"));
    // Selecting all before and after switching to the 20191224 folder brings the 3 photos of both
    // day folders into the copy list.
    w.ax_AlleBilderAuswaehlen->trigger();
    w.ax_TagZur->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w.Browse().TagesOrdner().endsWith(QStringLiteral("/20191224/")), 5000);
    w.ax_AlleBilderAuswaehlen->trigger();
    QCOMPARE(w.lb_copy->Items().size(), 3);
    QVERIFY(w.bb_kelAlbumGalleria->isEnabled());
    // Earlier messages are cleared, so the check below sees only those of the export.
    ui.boxes.clear();

    bool gelaufen = false;
    QTimer::singleShot(0, &w, [&] {
        Tam_ExportToGalleria *f = nullptr;
        // Waits until the export window, opened by the click below, is the active modal widget.
        QTRY_VERIFY_WITH_TIMEOUT((f = qobject_cast<Tam_ExportToGalleria *>(QApplication::activeModalWidget())), 5000);
        // The window is cancelled whenever the lambda ends, after a failed check too, so the click
        // below returns.
        const auto schliessen = qScopeGuard([f] { f->wz_Galleria->BtnCancel().Knopf()->click(); });
        QCOMPARE(f->ed_Name->text(), QStringLiteral("weihnachten_am_see"));
        QCOMPARE(f->Fotos(),
            QStringList({ grund + "2019/20191224/IMG_0001.JPG", grund + "2019/20191224/IMG_0002.JPG",
                grund + "2019/20191225/IMG_0001.JPG" }));
        f->ed_Titel->setText(QStringLiteral("Weihnachten & Silvester"));
        f->bb_TemplateMalihu->click();
        f->ed_Ziel->AddDirectory(ziel);
        f->ed_Ziel->SetDirectory(ziel);
        // Two Next clicks: to the report page, then the generation.
        f->wz_Galleria->BtnNext().Knopf()->click();
        f->wz_Galleria->BtnNext().Knopf()->click();
        QVERIFY2(ui.boxes.isEmpty(), qPrintable(ui.letzterText()));
        gelaufen = true;
    });
    w.bb_kelAlbumGalleria->click();
    QVERIFY(gelaufen);
    // No style sheet is expected with the Malihu template. jquery.min.js is expected only where
    // the standard file exists, and is prepended because it sorts first.
    QStringList erwartet
        = { "weihnachten_am_see.html", "weihnachten_am_see/.kelalbum_bilder", "weihnachten_am_see/bilder/b_0001.jpg", "weihnachten_am_see/bilder/b_0002.jpg",
              "weihnachten_am_see/bilder/b_0003.jpg", "weihnachten_am_see/thumbs/t_0001.jpg",
              "weihnachten_am_see/thumbs/t_0002.jpg", "weihnachten_am_see/thumbs/t_0003.jpg" };
    if (QFileInfo(GalerieJqueryStandard()).isFile())
        erwartet.prepend(QStringLiteral("jquery.min.js"));
    QCOMPARE(dateienUnter(ziel), erwartet);
    QVERIFY(kelDateiLesen(ziel + QStringLiteral("weihnachten_am_see.html"))
                .contains("<h1>Weihnachten &amp; Silvester</h1>"));
}

KEL_TEST_MAIN(GalerieTest)
#include "galerie_test.moc"
