/*
 * Drives the web publisher end to end on a throwaway archive. Archiv builds day folders of sample
 * photos, a title store written through PexIni and an empty web folder; Lauf wraps one
 * Tdm_HTMLCreator with a fake user interface and a silent progress meter and collects its reports.
 * Each test calls Veroeffentlichen once or several times and checks the start, year and day pages,
 * the pictures in the 1280 and 0080 folders, the per-day record ".kelalbum_bilder", the decode
 * count and the summary. Reusing one Archiv across runs tests what is redone, kept or removed.
 */
#include "framework/ke7_error.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "framework/ke7_textdatei.h"
#include "framework/pex_ini.h"
#include "imaging/ke7_grafik.h"
#include "tests/common/fakeuiservices.h"
#include "tests/common/kel_test.h"
#include "web/alb_htmlcreator.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A small archive: two years, days with and without date, a title with "&", one without title.
struct Archiv
{
    // Holds every path below; the whole tree is removed when the Archiv is destroyed.
    QTemporaryDir tmp;
    // grund and web end in a slash so the helpers can append names directly; dat lies inside the
    // archive root.
    QString grund, web, dat;

    Archiv()
    {
        grund = tmp.path() + QStringLiteral("/archiv/");
        web = tmp.path() + QStringLiteral("/www/");
        dat = grund + QStringLiteral("Verzeichnis.dat");
        // Only the web folder is made here; the archive folders come from tag().
        QDir().mkpath(web);
        // Four days in two years: 2010 has one dated day with two photos; 2011 has a dated day
        // whose title holds "&", a day without a date, and a dated day whose title is the no-title
        // placeholder.
        tag(QStringLiteral("2010"), QStringLiteral("20100101"), QStringLiteral("Neujahr"),
            { QStringLiteral("Canon_40D.jpg"), QStringLiteral("Nikon_D70.jpg") });
        tag(QStringLiteral("2011"), QStringLiteral("20110305 Fest"), QStringLiteral("Fest & Spiel"),
            { QStringLiteral("Canon_40D.jpg"), QStringLiteral("Nikon_D70.jpg"), QStringLiteral("Pentax_K10D.jpg") });
        tag(QStringLiteral("2011"), QStringLiteral("Sonstiges"), QStringLiteral("Allerlei"),
            { QStringLiteral("Kodak_CX7530.jpg") });
        tag(QStringLiteral("2011"), QStringLiteral("20110401"), QStringLiteral("(ohne Titel)"),
            { QStringLiteral("Olympus_C8080WZ.jpg") });
    }

    // The source day folder and its published counterpart share the year/day layout, both ending
    // in "/".
    QString tagOrdner(const QString &jahr, const QString &tag) const { return grund + jahr + '/' + tag + '/'; }
    QString webTag(const QString &jahr, const QString &tag) const { return web + jahr + '/' + tag + '/'; }

    // Photos are named IMG_10, IMG_20, ... in steps of ten, so a later test can slip IMG_15 in
    // between and shift the pictures after it.
    void tag(const QString &jahr, const QString &tag, const QString &titel, const QStringList &fotos)
    {
        QDir().mkpath(tagOrdner(jahr, tag));
        for (int i = 0; i < fotos.size(); ++i)
            foto(jahr, tag, QStringLiteral("IMG_%1.jpg").arg(i * 10 + 10), fotos[i]);
        // The day's title goes under the year's section, with the day folder's name as key.
        QVERIFY(PexIni::schreiben(dat, jahr, tag, titel));
    }
    QString foto(const QString &jahr, const QString &tag, const QString &name, const QString &vorlage)
    {
        kopieren(jahr, tag, name, vorlage);
        return tagOrdner(jahr, tag) + name;
    }
    void kopieren(const QString &jahr, const QString &tag, const QString &name, const QString &vorlage)
    {
        const QString ziel = tagOrdner(jahr, tag) + name;
        // QFile::copy does not overwrite, so any earlier file of that name is removed first.
        QFile::remove(ziel);
        QVERIFY(QFile::copy(kelFotoOrdner() + '/' + vorlage, ziel));
        // Owner read and write, whatever mode the template had, so tests can later overwrite,
        // rename over or delete the copy.
        QFile(ziel).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
};

QStringList zeilen(const QString &datei)
{
    // Reads a written page back through the same text reader, line by line.
    return TextdateiLesen(datei);
}

// What the plain scaler makes of the photo, for byte comparison.
QByteArray verkleinert(const QString &foto, int box)
{
    // The reference file lives only in this call's temporary folder; only its bytes are returned.
    QTemporaryDir tmp;
    const QString ziel = tmp.path() + QStringLiteral("/x.jpg");
    // The same value bounds width and height; tests pass 1280 or 80 to match the two picture
    // folders.
    JpegVerkleinern(foto, ziel, box, box);
    return kelDateiLesen(ziel);
}

// The pictures a day page lists as entries ("bild_0003.jpg"), in page order.
QStringList eintraege(const QString &seite)
{
    // Built once; captures the file name of each thumbnail entry's link to its large picture.
    static const QRegularExpression eintrag(QStringLiteral("class=\"daumen\" href=\"\\./1280/(bild_\\d+\\.jpg)\""));
    QStringList l;
    for (const QRegularExpressionMatch &m : eintrag.globalMatch(seite))
        l << m.captured(1);
    return l;
}

QStringList bilderIn(const QString &ordner)
{
    // Sorted by name, which with four-digit numbers is numeric order, so the list compares
    // directly with eintraege and aufgezeichnet.
    return QDir(ordner).entryList({ QStringLiteral("bild_*.jpg") }, QDir::Files, QDir::Name);
}

// The numbers a day's record lists, as picture names.
QStringList aufgezeichnet(const QString &webTag)
{
    QStringList l;
    const TbildListe liste = BilderlisteLesen(kelDateiLesen(webTag + QStringLiteral(".kelalbum_bilder")));
    for (auto it = liste.begin(); it != liste.end(); ++it)
        l << QStringLiteral("bild_") + Vierstellig(it.key()) + QStringLiteral(".jpg");
    // Sorted so the list compares with bilderIn whatever order the container keeps.
    l.sort();
    return l;
}

void zeitSetzen(const QString &datei, qint64 sekunden, long nanos = 0)
{
    // UTIME_OMIT leaves the access time alone; only the modification time is set, to the given
    // second and nanosecond.
    const timespec zeiten[2] = { { 0, UTIME_OMIT }, { time_t(sekunden), nanos } };
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(datei).constData(), zeiten, 0), 0);
}

// One publisher with its collaborators, reused for several runs so that counters such as Dekodiert
// add up across them.
struct Lauf
{
    FakeUiServices ui;
    TkelFortschrittStumm meter;
    // ui and meter are declared first, so they are constructed before the creator that is handed
    // them.
    Tdm_HTMLCreator creator { ui, meter };
    QStringList berichte;
    Lauf()
    {
        creator.programmName = QStringLiteral("kelalbum");
        // Every report is kept, so tests can check both how many came and what they say.
        creator.Bericht = [this](const QString &t) { berichte << t; };
    }
    void start(const Archiv &a, const QString &projekt, const QString &jahr)
    {
        // An empty year publishes every year in the title store.
        creator.Veroeffentlichen(a.dat, projekt, a.web, a.grund, jahr);
    }
};

} // namespace

class HtmlCreatorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The snippets, style sheet and icons as the build ships them.
        DatenOrdnerHinzufuegen(qEnvironmentVariable("KEL_DATA"));
        // A wrong or missing KEL_DATA fails here once instead of in every test.
        QVERIFY(QFileInfo(DatenOrdner(QStringLiteral("malihu"))).isDir());
    }

    void startseite_data()
    {
        QTest::addColumn<QString>("projekt");
        QTest::addColumn<QString>("jahr");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("kopf");
        QTest::addColumn<QStringList>("jahresseiten");
        // Without a project the title keeps a trailing blank while the heading has none.
        QTest::newRow("ohne Projekt, alle Jahre") << QString() << QString() << QStringLiteral("<TITLE>kelAlbum </TITLE>")
                                                  << QStringLiteral("<h1>kelAlbum</h1>")
                                                  << QStringList { QStringLiteral("2010"), QStringLiteral("2011") };
        QTest::newRow("ein Jahr") << QStringLiteral("urlaub") << QStringLiteral("2010")
                                  << QStringLiteral("<TITLE>kelAlbum urlaub</TITLE>")
                                  << QStringLiteral("<h1>kelAlbum urlaub</h1>") << QStringList { QStringLiteral("2010") };
        // The project goes into the title as given but into the heading encoded; the blanks around
        // the year are dropped.
        QTest::newRow("Jahr mit Blanks, Projekt kodiert") << QStringLiteral("m&m") << QStringLiteral(" 2011 ")
                                                          << QStringLiteral("<TITLE>kelAlbum m&m</TITLE>")
                                                          << QStringLiteral("<h1>kelAlbum m&amp;m</h1>")
                                                          << QStringList { QStringLiteral("2011") };
    }
    void startseite()
    {
        QFETCH(QString, projekt);
        QFETCH(QString, jahr);
        QFETCH(QString, titel);
        QFETCH(QString, kopf);
        QFETCH(QStringList, jahresseiten);
        Archiv a;
        Lauf l;
        l.start(a, projekt, jahr);
        // The banner's middle line is taken from the page itself; its content is checked by the
        // banner test.
        const QStringList s = zeilen(a.web + QStringLiteral("index.html"));
        QStringList erwartet { QStringLiteral("<HTML>"), QStringLiteral("<!----------------------------------->"), s[2],
            QStringLiteral("<!----------------------------------->"), QStringLiteral("<HEAD>"),
            // The same charset declaration and style sheet as the year pages.
            QStringLiteral("<meta charset=\"windows-1252\">"), titel,
            QStringLiteral("<link media=\"screen, projection\" title=\"Black\" type=\"text/css\" "
                           "href=\"./kelalbum_black.css\" rel=\"stylesheet\">"),
            QStringLiteral("<link rel=\"icon\" type=\"image/png\" href=\"./logo_tarnel_kelalbum.png\" />"),
            QStringLiteral("<link rel=\"shortcut icon\" href=\"./favicon.ico\" />"), QStringLiteral("</HEAD>"),
            QStringLiteral("<BODY BGCOLOR=\"#ffffff\""),
            QStringLiteral(" TEXT=\"#000000\" LINK=\"#0000ff\" VLINK=\"#800080\" ALINK=\"#ff0000\">"), kopf };
        // Only the years whose page is there, newest first: publishing one year into an empty
        // folder links to no other.
        for (const QString &j : { QStringLiteral("2011"), QStringLiteral("2010") }) {
            // Newest year first, and only the years published in this run.
            if (jahresseiten.contains(j))
                erwartet << QStringLiteral("<a href=\"./%1/index.html\"><img src=\"./%1.jpg\" alt=\"%1\" /></a>").arg(j);
        }
        erwartet << QStringLiteral("<HR>");
        // Only the head of the page is fixed line by line; the footer follows the rule.
        QCOMPARE(s.mid(0, erwartet.size()), erwartet);
        QCOMPARE(s.last(), QStringLiteral("</HTML>"));
        // The footer keeps its text, without the publisher's dead link.
        QVERIFY(s.contains(QStringLiteral("Diese Seite wurde erstellt mit kelalbum tarnel kelAlbum")));
        // No link leads out of the site anywhere on the start page.
        QVERIFY(!s.join('\n').contains(QStringLiteral("href=\"http"), Qt::CaseInsensitive));
        for (const QString &j : { QStringLiteral("2010"), QStringLiteral("2011") })
            QCOMPARE(QFile::exists(a.web + j + QStringLiteral(".jpg")), jahresseiten.contains(j));
        // Every file Kopierdateien names is copied into the web root.
        for (const QString &n : Tdm_HTMLCreator::Kopierdateien())
            QVERIFY2(QFile::exists(a.web + n), qPrintable(n));
        for (const QString &j : { QStringLiteral("2010"), QStringLiteral("2011") })
            QCOMPARE(QFile::exists(a.web + j + QStringLiteral("/index.html")), jahresseiten.contains(j));
        // The meter starts one task per year, newest first; a single year gives just that year,
        // trimmed.
        QCOMPARE(l.meter.startTitel, jahresseiten.size() == 2 ? QStringList({ "2011", "2010" }) : jahresseiten);
        // Each started year is also ended.
        QCOMPARE(l.meter.beendet, int(jahresseiten.size()));
        // Exactly one report: the summary of the run's result.
        QCOMPARE(l.berichte, QStringList { Tdm_HTMLCreator::Zusammenfassung(l.creator.Ergebnis()) });
        // A normal run shows no message box.
        QVERIFY(l.ui.boxes.isEmpty());
    }

    void jahresUndTagesseiten()
    {
        Archiv a;
        Lauf l;
        l.start(a, QString(), QStringLiteral("2011"));
        const QStringList j = zeilen(a.web + QStringLiteral("2011/index.html"));
        QCOMPARE(j.mid(4, 9),
            QStringList({ QStringLiteral("<HEAD>"), QStringLiteral("<meta charset=\"windows-1252\">"),
                QStringLiteral("<TITLE>kelAlbum</TITLE>"),
                QStringLiteral("<link media=\"screen, projection\" title=\"Black\" type=\"text/css\" "
                               "href=\"../kelalbum_black.css\" rel=\"stylesheet\">"),
                QStringLiteral("<link rel=\"shortcut icon\" href=\"../kelalbum_favicon.ico\" type=\"image/x-icon\" />"),
                QStringLiteral("</HEAD>"), QStringLiteral("<BODY BGCOLOR=\"#000000\""),
                QStringLiteral(" TEXT=\"#000000\" LINK=\"#0000ff\" VLINK=\"#800080\" ALINK=\"#ff0000\">"),
                QStringLiteral("<h1>kelAlbum 2011</h1>") }));
        QCOMPARE(j[13], QStringLiteral("<table>"));
        // Newest first as the names sort: "Sonstiges" after the dates.
        QCOMPARE(j.mid(14, 6),
            QStringList({ QStringLiteral("<tr>"),
                QStringLiteral("<td  width=\"90\"><a href=\"./Sonstiges/index.html\"><img src=\"./Sonstiges.jpg\" "
                               "alt=\"Allerlei\" /></a></td>"),
                QStringLiteral("<td>"), QStringLiteral("<a href=\"./Sonstiges/index.html\"><div>Allerlei</div></a>"),
                QStringLiteral("</td>"), QStringLiteral("</tr>") }));
        // A dated day with the no-title placeholder shows only the date, as dd.MM.yyyy taken from
        // the folder name.
        QCOMPARE(j[21], QStringLiteral("<td  width=\"90\"><a href=\"./20110401/index.html\"><img src=\"./20110401.jpg\" "
                                       "alt=\"01.04.2011\" /></a></td>"));
        // A dated day with a title shows "date - title", the title encoded once.
        QCOMPARE(j[27], QStringLiteral("<td  width=\"90\"><a href=\"./20110305 Fest/index.html\"><img "
                                       "src=\"./20110305 Fest.jpg\" alt=\"05.03.2011 - Fest &amp; Spiel\" /></a></td>"));
        QCOMPARE(j[29], QStringLiteral("<a href=\"./20110305 Fest/index.html\"><div>05.03.2011 - Fest &amp; Spiel</div></a>"));
        QCOMPARE(j[32], QStringLiteral("</table>"));
        // Nothing on the year page is encoded twice.
        QCOMPARE(j.join('\n').count(QStringLiteral("&amp;amp;")), 0);
        // The step titles join year, folder and label with blanks and keep "&" raw, since they are
        // not HTML.
        QCOMPARE(l.meter.schrittTitel,
            QStringList({ QStringLiteral("2011 Sonstiges Allerlei"), QStringLiteral("2011 20110401 01.04.2011"),
                QStringLiteral("2011 20110305 Fest 05.03.2011 - Fest & Spiel") }));
        QCOMPARE(l.meter.Max(), 150);
        // One tile per day in the year folder, named after the day folder.
        for (const QString &k : { QStringLiteral("Sonstiges.jpg"), QStringLiteral("20110401.jpg"), QStringLiteral("20110305 Fest.jpg") })
            QVERIFY2(QFile::exists(a.web + QStringLiteral("2011/") + k), qPrintable(k));

        // The day page: top snippet on the first picture, one entry per photo, bottom snippet.
        const QString tag = a.webTag(QStringLiteral("2011"), QStringLiteral("20110305 Fest"));
        const QString seite = zeilen(tag + QStringLiteral("index.html")).join('\n');
        // The day page's title is the same label, encoded.
        QVERIFY(seite.contains(QStringLiteral("<title>05.03.2011 - Fest &amp; Spiel</title>")));
        // The large view opens on the first picture.
        QVERIFY(seite.contains(QStringLiteral("src=\"./1280/bild_0001.jpg\"")));
        for (int k = 1; k <= 3; ++k) {
            const QString b = QStringLiteral("bild_000%1.jpg").arg(k);
            QVERIFY2(seite.contains(QStringLiteral("src=\"./0080/") + b + '"'), qPrintable(b));
            QVERIFY(seite.contains(QStringLiteral("href=\"./1280/") + b + '"'));
            QVERIFY(QFile::exists(tag + QStringLiteral("1280/") + b));
            QVERIFY(QFile::exists(tag + QStringLiteral("0080/") + b));
        }
        // No local path on the public site: the alt texts are the day's date and title.
        QCOMPARE(seite.count(QStringLiteral("alt=\"05.03.2011 - Fest &amp; Spiel\"")), 4);
        QVERIFY(!seite.contains(a.grund));
        // The record holds paths relative to the archive root, as the last tab-separated field of
        // a line.
        QVERIFY(!kelDateiLesen(tag + QStringLiteral(".kelalbum_bilder")).contains(a.grund.toUtf8()));
        QVERIFY(kelDateiLesen(tag + QStringLiteral(".kelalbum_bilder")).contains("\t2011/20110305 Fest/IMG_30.jpg\n"));
        // No marker text of the snippets may remain in the filled-in page.
        QVERIFY(!seite.contains(QStringLiteral("_BILD")));
        QVERIFY(!seite.contains(QStringLiteral("_TITEL_")));
        // Three photos give exactly three pictures.
        QVERIFY(!QFile::exists(tag + QStringLiteral("1280/bild_0004.jpg")));
        // Pictures as the plain scaler makes them, from one decode per photo.
        QCOMPARE(l.creator.Dekodiert(), 5);
        const QString foto2 = a.tagOrdner("2011", "20110305 Fest") + QStringLiteral("IMG_20.jpg");
        // Both sizes are byte for byte what JpegVerkleinern makes of the same photo.
        QCOMPARE(kelDateiLesen(tag + QStringLiteral("1280/bild_0002.jpg")), verkleinert(foto2, 1280));
        QCOMPARE(kelDateiLesen(tag + QStringLiteral("0080/bild_0002.jpg")), verkleinert(foto2, 80));
        // Windows-1252 without byte-order mark while every text fits.
        QVERIFY(!kelDateiLesen(tag + QStringLiteral("index.html")).startsWith("\xEF\xBB\xBF"));
    }

    void zweiterLaufDekodiertNichts()
    {
        Archiv a;
        Lauf l;
        // Odd seconds and fractions must not make a picture look out of date.
        const QString foto = a.tagOrdner("2010", "20100101") + QStringLiteral("IMG_10.jpg");
        // A modification time with an odd second and a nanosecond part, set on one photo before
        // the first run.
        const timespec zeiten[2] = { { 0, UTIME_OMIT }, { 1300000001, 123456789 } };
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(foto).constData(), zeiten, 0), 0);
        l.start(a, QString(), QString());
        // 2 + 3 + 1 + 1 = 7 photos over all years.
        QCOMPARE(l.creator.Dekodiert(), 7);
        l.start(a, QString(), QString());
        // Dekodiert counts across runs of this creator, so an unchanged total means the second run
        // decoded nothing.
        QCOMPARE(l.creator.Dekodiert(), 7);
        // The picture carries the photo's exact time.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(a.webTag("2010", "20100101") + "1280/bild_0001.jpg").constData(), &st), 0);
        // The picture's time is copied from the photo exactly, nanoseconds included.
        QCOMPARE(qint64(st.st_mtim.tv_sec), qint64(1300000001));
        QCOMPARE(qint64(st.st_mtim.tv_nsec), qint64(123456789));

        // A changed photo, or a picture that is gone, is made again; nothing else.
        const timespec spaeter[2] = { { 0, UTIME_OMIT }, { 1300000002, 0 } };
        ::utimensat(AT_FDCWD, QFile::encodeName(foto).constData(), spaeter, 0);
        // Only the thumbnail goes; the photo must still be decoded again to remake it.
        QFile::remove(a.webTag("2011", "20110401") + "0080/bild_0001.jpg");
        l.start(a, QString(), QString());
        // 7 + 1 for the changed photo + 1 for the missing thumbnail = 9.
        QCOMPARE(l.creator.Dekodiert(), 9);
        QVERIFY(QFile::exists(a.webTag("2011", "20110401") + "0080/bild_0001.jpg"));
    }

    void einfuegenUndLoeschen()
    {
        Archiv a;
        Lauf l;
        l.start(a, QString(), QStringLiteral("2011"));
        // After publishing 2011 this is 5.
        const int vorher = l.creator.Dekodiert();
        const QString tag = a.tagOrdner("2011", "20110305 Fest");
        const QString web = a.webTag("2011", "20110305 Fest");
        // IMG_15 sorts between IMG_10 and IMG_20: the second and third pictures move on.
        const QString neu = a.foto("2011", "20110305 Fest", QStringLiteral("IMG_15.jpg"), QStringLiteral("Kodak_CX7530.jpg"));
        l.start(a, QString(), QStringLiteral("2011"));
        // The new photo plus the two that moved, IMG_20 and IMG_30; IMG_10 keeps picture 1 and is
        // not decoded.
        QCOMPARE(l.creator.Dekodiert() - vorher, 3);
        QCOMPARE(kelDateiLesen(web + "1280/bild_0001.jpg"), verkleinert(tag + "IMG_10.jpg", 1280));
        QCOMPARE(kelDateiLesen(web + "1280/bild_0002.jpg"), verkleinert(neu, 1280));
        QCOMPARE(kelDateiLesen(web + "0080/bild_0003.jpg"), verkleinert(tag + "IMG_20.jpg", 80));
        QCOMPARE(kelDateiLesen(web + "1280/bild_0004.jpg"), verkleinert(tag + "IMG_30.jpg", 1280));

        // Deleting two photos removes the surplus pictures and remakes the moved ones.
        QFile::remove(neu);
        // IMG_10 and IMG_30 remain: IMG_30 moves from picture 4 to 2, and pictures 3 and 4 are
        // left over.
        QFile::remove(tag + "IMG_20.jpg");
        l.start(a, QString(), QStringLiteral("2011"));
        QCOMPARE(kelDateiLesen(web + "1280/bild_0002.jpg"), verkleinert(tag + "IMG_30.jpg", 1280));
        for (const QString &o : { QStringLiteral("1280/"), QStringLiteral("0080/") }) {
            QVERIFY(!QFile::exists(web + o + "bild_0003.jpg"));
            QVERIFY(!QFile::exists(web + o + "bild_0004.jpg"));
        }
        // The day page no longer lists the removed positions.
        QVERIFY(!zeilen(web + "index.html").join('\n').contains(QStringLiteral("bild_0003")));
    }

    void abbruchBeimTag()
    {
        Archiv a;
        Lauf l;
        // The user cancels during the first day of 2011 (Sonstiges): no more days, no 2010.
        l.meter.abbrechenNach = 2;
        l.start(a, QString(), QString());
        const QStringList j = zeilen(a.web + QStringLiteral("2011/index.html"));
        // Only the first day row was written before the cancel.
        QCOMPARE(j.join('\n').count(QStringLiteral("<tr>")), 1);
        // The cancelled year page is still closed properly, table and document alike.
        QCOMPARE(j.last(), QStringLiteral("</HTML>"));
        QVERIFY(j.contains(QStringLiteral("</table>")));
        QVERIFY(!QFile::exists(a.web + QStringLiteral("2010/index.html")));
        QVERIFY(!QFile::exists(a.web + QStringLiteral("2011/20110401/index.html")));
        // The start page links only to the year page that exists.
        const QString start = zeilen(a.web + QStringLiteral("index.html")).join('\n');
        QVERIFY(start.contains(QStringLiteral("./2011/index.html")));
        QVERIFY(!start.contains(QStringLiteral("./2010/index.html")));
        // 2011 is handled first, and 2010 is never started.
        QCOMPARE(l.meter.startTitel, QStringList { QStringLiteral("2011") });
        // The cancelled year still counts as ended.
        QCOMPARE(l.meter.beendet, 1);
        // After the run the meter is no longer active.
        QVERIFY(!l.meter.Aktiv());
        // The next run completes what the cancelled one left.
        l.meter.abbrechenNach = -1;
        l.start(a, QString(), QString());
        QVERIFY(QFile::exists(a.webTag("2010", "20100101") + "1280/bild_0002.jpg"));
        QVERIFY(QFile::exists(a.webTag("2011", "Sonstiges") + "1280/bild_0001.jpg"));
    }

    void kaputtesFotoUndFehlendeDateien()
    {
        Archiv a;
        Lauf l;
        // Bytes that are not a JPEG, sorting between IMG_10 and IMG_20.
        const QString kaputt = a.tagOrdner("2010", "20100101") + QStringLiteral("IMG_15.jpg");
        kelDateiSchreiben(kaputt, QByteArray("kein JPEG"));
        // A title store naming a day folder that is gone gives a day page without photos.
        QVERIFY(PexIni::schreiben(a.dat, QStringLiteral("2010"), QStringLiteral("20100202"), QStringLiteral("weg")));
        // Only 2010 is published, so the broken photo and the day without folder are the only
        // unusual parts of this run.
        l.start(a, QString(), QStringLiteral("2010"));
        // The photo that cannot be scaled gets no entry, and the summary names it.
        QCOMPARE(l.creator.Ergebnis().ausgelassen, QStringList { QStringLiteral("2010/20100101/IMG_15.jpg") });
        // The day without a folder still counts as a written day page.
        QCOMPARE(l.creator.Ergebnis().tage, 2);
        // IMG_10 and IMG_20; the broken photo makes no picture.
        QCOMPARE(l.creator.Ergebnis().bilderNeu, 2);
        QCOMPARE(l.berichte.size(), 1);
        // The summary separates lines with CR and puts an empty line before each block.
        QCOMPARE(l.berichte[0],
            QStringLiteral("Das Veröffentlichen ist beendet.\r\rTagesseiten geschrieben: 2\rBilder neu erstellt: 2\r"
                           "Bilder unverändert: 0\r\rDiese Fotos lassen sich nicht lesen und fehlen auf den Seiten:\r"
                           "2010/20100101/IMG_15.jpg"));
        QVERIFY(l.ui.boxes.isEmpty());
        const QString web = a.webTag("2010", "20100101");
        const QString seite = zeilen(web + "index.html").join('\n');
        QVERIFY(!seite.contains(QStringLiteral("bild_0002")));
        // Two entries for three photos.
        QCOMPARE(seite.count(QStringLiteral("class=\"daumen\"")), 2);
        QVERIFY(!QFile::exists(web + "1280/bild_0002.jpg"));
        // Pictures are numbered by the photo's place in the folder, not by entry: IMG_20 is third,
        // so bild_0002 is missing and bild_0003 exists.
        QVERIFY(QFile::exists(web + "1280/bild_0003.jpg"));
        QVERIFY(QFile::exists(a.webTag("2010", "20100202") + "index.html"));

        // A missing title store: the message, nothing written.
        Archiv b;
        QFile::remove(b.dat);
        Lauf m;
        // A missing title store shows its message through the interface and then ends the run with
        // TkelAbbruch.
        QVERIFY_THROWS_EXCEPTION(TkelAbbruch, m.start(b, QString(), QString()));
        QCOMPARE(m.ui.texte(), QStringList { QStringLiteral("Datei\r") + b.dat + QStringLiteral("\rnicht vorhanden.") });
        // The web folder stays empty.
        QVERIFY(QDir(b.web).isEmpty());

        // A missing snippet ends the run before anything is written.
        Archiv c;
        Lauf n;
        // bildDatei points to a snippet file that does not exist.
        n.creator.bildDatei = c.tmp.path() + QStringLiteral("/fehlt.html");
        // The error is TkelFehler here, not TkelAbbruch, and again the web folder stays empty.
        QVERIFY_THROWS_EXCEPTION(TkelFehler, n.start(c, QString(), QString()));
        QVERIFY(QDir(c.web).isEmpty());
    }

    void schreibgeschuetzterWebOrdner()
    {
        // A web folder the user may not write to (by its mode bits, so it holds for root too):
        // a German message, and the pages already there stay as they were.
        Archiv a;
        Lauf l;
        // A first run while the folder is writable, so there are pages to keep.
        l.start(a, QString(), QStringLiteral("2010"));
        const QByteArray vorher = kelDateiLesen(a.web + QStringLiteral("index.html"));
        QVERIFY(!vorher.isEmpty());
        QVERIFY(::chmod(QFile::encodeName(a.web).constData(), 0555) == 0);
        Lauf m;
        QString meldung;
        // The message may come as a TkelFehler or through the interface followed by TkelAbbruch;
        // both are collected.
        try {
            m.start(a, QStringLiteral("Neu"), QString());
        } catch (const TkelFehler &f) {
            meldung = f.text();
        } catch (const TkelAbbruch &) {
            meldung = m.ui.texte().join('\n');
        }
        ::chmod(QFile::encodeName(a.web).constData(), 0755);
        QVERIFY2(meldung.endsWith(QStringLiteral("kann nicht geschrieben werden: Das Verzeichnis ist schreibgeschützt.")),
            qPrintable(meldung));
        // Although the project changed, the start page is byte for byte the old one.
        QCOMPARE(kelDateiLesen(a.web + QStringLiteral("index.html")), vorher);
        // No 2011 folder is begun.
        QVERIFY(!QFile::exists(a.web + QStringLiteral("2011")));
    }

    void kodierungDerSeiten()
    {
        Archiv a;
        // A Greek title has no place in Windows-1252.
        QVERIFY(PexIni::schreiben(a.dat, QStringLiteral("2010"), QStringLiteral("20100101"), QStringLiteral("Αθήνα")));
        Lauf l;
        l.start(a, QString(), QStringLiteral("2010"));
        for (const QString &datei : { a.web + QStringLiteral("2010/index.html"), a.webTag("2010", "20100101") + "index.html" }) {
            const QByteArray b = kelDateiLesen(datei);
            // Year page and day page that carry the title switch to UTF-8 with a byte-order mark.
            QVERIFY2(b.startsWith("\xEF\xBB\xBF"), qPrintable(datei));
            QVERIFY(b.contains(QStringLiteral("01.01.2010 - Αθήνα").toUtf8()));
        }
        QVERIFY(kelDateiLesen(a.webTag("2010", "20100101") + "index.html").contains("<meta charset=\"utf-8\">"));
        // The start page holds no such title and stays without a byte-order mark.
        QVERIFY(!kelDateiLesen(a.web + QStringLiteral("index.html")).startsWith("\xEF\xBB\xBF"));
    }

    void abbruchMittenImTag()
    {
        // One worker, five photos: the cancel comes while pictures are still on their way. The
        // page lists exactly the photos whose pictures are finished, and the record says so.
        Archiv a;
        // A separate year with five photos, so the cancel falls inside one day.
        a.tag(QStringLiteral("2012"), QStringLiteral("20120101"), QStringLiteral("Fünf"),
            { QStringLiteral("Canon_40D.jpg"), QStringLiteral("Nikon_D70.jpg"), QStringLiteral("Pentax_K10D.jpg"),
                QStringLiteral("Kodak_CX7530.jpg"), QStringLiteral("Olympus_C8080WZ.jpg") });
        Lauf l;
        l.creator.setThreads(1);
        // The hook sets the meter's cancel flag as soon as the fake interface processes events.
        l.ui.beiEreignissen = [&l] { l.meter.setAbgebrochen(true); };
        l.start(a, QString(), QStringLiteral("2012"));
        const QString web = a.webTag("2012", "20120101");
        const QStringList liste = eintraege(zeilen(web + "index.html").join('\n'));
        // The cancel must have cut the day short.
        QVERIFY2(liste.size() < 5, qPrintable(liste.join(' ')));
        QCOMPARE(liste, bilderIn(web + "1280"));
        QCOMPARE(liste, bilderIn(web + "0080"));
        // Page, both picture folders and the record agree on exactly the finished pictures.
        QCOMPARE(liste, aufgezeichnet(web));
        QVERIFY(l.creator.Ergebnis().abgebrochen);
        // The first report says the run was cancelled.
        QVERIFY(l.berichte.value(0).startsWith(QStringLiteral("Das Veröffentlichen wurde abgebrochen.")));
        QVERIFY(l.meter.Abgebrochen());

        // The next run completes the day.
        Lauf m;
        m.start(a, QString(), QStringLiteral("2012"));
        QCOMPARE(eintraege(zeilen(web + "index.html").join('\n')).size(), 5);
        // All five photos are accounted for.
        QCOMPARE(m.creator.Ergebnis().bilderNeu + m.creator.Ergebnis().bilderGleich, 5);
        // The pictures the cancelled run finished count as unchanged, the rest as new.
        QCOMPARE(m.creator.Ergebnis().bilderGleich, liste.size());
    }

    void verschwundeneTageUndJahre()
    {
        Archiv a;
        Lauf l;
        l.start(a, QString(), QString());
        QVERIFY(QFile::exists(a.webTag("2011", "Sonstiges") + "1280/bild_0001.jpg"));
        // What the user keeps in the web folder is not the run's.
        kelDateiSchreiben(a.web + QStringLiteral("2010/notiz.txt"), "bleibt");
        QDir().mkpath(a.web + QStringLiteral("eigenes/Unterordner"));
        kelDateiSchreiben(a.web + QStringLiteral("eigenes/index.html"), "<html>eigene Seite</html>");
        kelDateiSchreiben(a.web + QStringLiteral("eigenes.jpg"), "eigenes Bild");
        // And one inside a day folder that is about to disappear.
        kelDateiSchreiben(a.webTag("2011", "Sonstiges") + QStringLiteral("liesmich.txt"), "bleibt");
        // Year 2010 and the day "Sonstiges" leave the title store.
        QVERIFY(PexIni::sektionLoeschen(a.dat, QStringLiteral("2010")));
        QVERIFY(PexIni::schluesselLoeschen(a.dat, QStringLiteral("2011"), QStringLiteral("Sonstiges")));

        Lauf m;
        // Only 2011 is published, yet 2010 is removed as well.
        m.start(a, QString(), QStringLiteral("2011"));
        // The gone day: pictures, thumbnails, page, record and tile are gone; the user's file stays.
        const QString sonstiges = a.webTag("2011", "Sonstiges");
        QVERIFY(!QFile::exists(sonstiges + "index.html"));
        QVERIFY(!QFile::exists(sonstiges + ".kelalbum_bilder"));
        QVERIFY(!QFile::exists(sonstiges + "1280"));
        QVERIFY(!QFile::exists(sonstiges + "0080"));
        // The day folder stays because it still holds the user's file.
        QVERIFY(QFile::exists(sonstiges + "liesmich.txt"));
        QVERIFY(!QFile::exists(a.web + QStringLiteral("2011/Sonstiges.jpg")));
        QVERIFY(!zeilen(a.web + QStringLiteral("2011/index.html")).join('\n').contains(QStringLiteral("Sonstiges")));
        // The remaining days of the year keep their pictures.
        QVERIFY(QFile::exists(a.webTag("2011", "20110401") + "1280/bild_0001.jpg"));
        // The gone year: its days, page and tile are gone; the user's note keeps its folder.
        QVERIFY(!QFile::exists(a.webTag("2010", "20100101")));
        QVERIFY(!QFile::exists(a.web + QStringLiteral("2010/index.html")));
        QVERIFY(!QFile::exists(a.web + QStringLiteral("2010/20100101.jpg")));
        QVERIFY(!QFile::exists(a.web + QStringLiteral("2010.jpg")));
        // The note survives, and with it its year folder.
        QCOMPARE(kelDateiLesen(a.web + QStringLiteral("2010/notiz.txt")), QByteArray("bleibt"));
        // The start page no longer mentions 2010 at all.
        QVERIFY(!zeilen(a.web + QStringLiteral("index.html")).join('\n').contains(QStringLiteral("2010")));
        // Nothing of the user's own is touched.
        QVERIFY(QFile::exists(a.web + QStringLiteral("eigenes/index.html")));
        QVERIFY(QFile::exists(a.web + QStringLiteral("eigenes/Unterordner")));
        QVERIFY(QFile::exists(a.web + QStringLiteral("eigenes.jpg")));
    }

    void ersetztesFoto()
    {
        // A photo replaced by another of the same size and modification time is made again;
        // a run with nothing changed decodes nothing.
        Archiv a;
        Lauf l;
        const QString foto = a.tagOrdner("2010", "20100101") + QStringLiteral("IMG_10.jpg");
        // A fixed modification time, so the replacement can carry the same one.
        zeitSetzen(foto, 1300000000);
        l.start(a, QString(), QStringLiteral("2010"));
        QCOMPARE(l.creator.Dekodiert(), 2);
        l.start(a, QString(), QStringLiteral("2010"));
        QCOMPARE(l.creator.Dekodiert(), 2);
        // Both pictures count as unchanged.
        QCOMPARE(l.creator.Ergebnis().bilderGleich, 2);

        // Another shot of the same size: the camera model in its EXIF differs by one letter.
        QByteArray anders = kelDateiLesen(foto);
        // A text present in the photo's EXIF data; changing one letter keeps the size.
        const qsizetype stelle = anders.indexOf("Canon");
        QVERIFY(stelle > 0);
        anders[stelle] = 'K';
        const QString neu = a.tagOrdner("2010", "20100101") + QStringLiteral(".neu");
        kelDateiSchreiben(neu, anders);
        // Same size and same modification time as the photo it replaces.
        zeitSetzen(neu, 1300000000);
        // Renaming over the photo gives it a new file; only fields such as the inode and change
        // time, which TbildStand also records, tell the two apart.
        QVERIFY(::rename(QFile::encodeName(neu).constData(), QFile::encodeName(foto).constData()) == 0);
        l.start(a, QString(), QStringLiteral("2010"));
        // Only the replaced photo is decoded again.
        QCOMPARE(l.creator.Dekodiert(), 3);
        QCOMPARE(l.creator.Ergebnis().bilderNeu, 1);
        l.start(a, QString(), QStringLiteral("2010"));
        QCOMPARE(l.creator.Dekodiert(), 3);
    }

    void alteBilderliste()
    {
        // A record of the first format (path, size, time) still stands, except for a photo
        // whose EXIF orientation asks for a turn: its picture was made before pictures were
        // turned upright, so it is made once more; the others are not.
        Archiv a;
        // Of the three photos, IMG_20, copied from portrait_6, is the one the test expects to be
        // remade.
        a.tag(QStringLiteral("2013"), QStringLiteral("20130101"), QStringLiteral("Drehung"),
            { QStringLiteral("orientation/portrait_1.jpg"), QStringLiteral("orientation/portrait_6.jpg"),
                QStringLiteral("Canon_40D.jpg") });
        Lauf l;
        l.start(a, QString(), QStringLiteral("2013"));
        QCOMPARE(l.creator.Dekodiert(), 3);
        const QString web = a.webTag("2013", "20130101");
        const QString tag = a.tagOrdner("2013", "20130101");
        // First-format header, then per photo: number, size, modification time in nanoseconds and
        // the absolute path.
        QByteArray alt = "kelAlbum Bilder 1\n";
        for (int k = 1; k <= 3; ++k) {
            const QString foto = tag + QStringLiteral("IMG_%1.jpg").arg(k * 10);
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(foto).constData(), &st), 0);
            // Example: 1300000000 s and 5 ns are written as 1300000000000000005.
            alt += QByteArray::number(k) + '\t' + QByteArray::number(qint64(st.st_size)) + '\t'
                + QByteArray::number(qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec) + '\t'
                + foto.toUtf8() + '\n';
        }
        kelDateiSchreiben(web + ".kelalbum_bilder", alt);
        const QByteArray bild1 = kelDateiLesen(web + "1280/bild_0001.jpg");
        // Distinct content shows whether picture 2 is remade.
        kelDateiSchreiben(web + "1280/bild_0002.jpg", "vor dem Drehen gemacht");

        l.start(a, QString(), QStringLiteral("2013"));
        // Three decodes from the first run plus one.
        QCOMPARE(l.creator.Dekodiert(), 4);
        QCOMPARE(l.creator.Ergebnis().bilderNeu, 1);
        QCOMPARE(kelDateiLesen(web + "1280/bild_0002.jpg"), verkleinert(tag + "IMG_20.jpg", 1280));
        // Picture 1 is left untouched.
        QCOMPARE(kelDateiLesen(web + "1280/bild_0001.jpg"), bild1);
        // The record is in the new format now, without local paths, and stands from now on.
        const QByteArray neu = kelDateiLesen(web + ".kelalbum_bilder");
        // The rewritten record uses the second format.
        QVERIFY(neu.startsWith("kelAlbum Bilder 2\n"));
        QVERIFY(!neu.contains(a.grund.toUtf8()));
        l.start(a, QString(), QStringLiteral("2013"));
        // From now on nothing is decoded again.
        QCOMPARE(l.creator.Dekodiert(), 4);
    }

    void bilderlisteLesen_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("anzahl");
        // No bytes, no entries.
        QTest::newRow("leer") << QByteArray() << 0;
        // Without the header line nothing is read, however well the lines look.
        QTest::newRow("fremde Datei") << QByteArray("irgendwas\n1\t2\t3\tx\n") << 0;
        // The second line's size is not a number, so only the first entry counts.
        QTest::newRow("erstes Format") << QByteArray("kelAlbum Bilder 1\n1\t10\t20\t/a/b.jpg\n2\tx\t20\t/a/c.jpg\n") << 1;
        // Seven fields: number, size, time, inode, change time, "aufrecht" or "-", and the
        // relative path, which may hold blanks.
        QTest::newRow("zweites Format")
            << QByteArray("kelAlbum Bilder 2\n1\t10\t20\t30\t40\taufrecht\t2012/a b/c.jpg\n3\t1\t2\t3\t4\t-\td.jpg\n") << 2;
        // Each line fails on its own: six fields, number 0, an empty path, and a backslash
        // sequence the format does not accept.
        QTest::newRow("falsche Felder") << QByteArray("kelAlbum Bilder 2\n1\t10\t20\t30\taufrecht\tc.jpg\n0\t1\t2\t3\t4\t-\td\n"
                                                      "2\t1\t2\t3\t4\t-\t\n4\t1\t2\t3\t4\t-\ta\\qb\n") << 0;
    }
    void bilderlisteLesen()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, anzahl);
        QCOMPARE(BilderlisteLesen(bytes).size(), anzahl);
    }

    void bilderlisteSonderzeichen()
    {
        // Names with tabs, line ends and backslashes read back as themselves.
        TbildListe liste;
        TbildStand s;
        // Backslash, tab, line feed and carriage return inside the path.
        s.pfad = QStringLiteral("2012/Tag\\mit\tTab/Zeile\nneu\r.jpg");
        s.groesse = 12;
        s.zeitNs = 34;
        s.inode = 56;
        s.aenderungNs = 78;
        s.aufrecht = true;
        liste.insert(7, s);
        const QByteArray bytes = BilderlisteKodieren(liste);
        // Header plus one entry: the line break in the path is escaped, not written.
        QCOMPARE(bytes.count('\n'), 2);
        // Reading back gives an equal list, every field included.
        QCOMPARE(BilderlisteLesen(bytes), liste);
    }

    void alteTemporaereDateien()
    {
        // A killed run leaves temporaries beside pages, record and pictures; the next run
        // removes them even where the file itself already holds what it should.
        Archiv a;
        Lauf l;
        l.start(a, QString(), QStringLiteral("2010"));
        const QString tag = a.webTag("2010", "20100101");
        // Leftovers named ".~" + file name + suffix, beside start page, year page, day page,
        // record and pictures of both sizes.
        const QStringList reste { a.web + QStringLiteral(".~index.html.a1b2c3"),
            a.web + QStringLiteral("2010/.~index.html.a1b2c3"), tag + QStringLiteral(".~index.html.a1b2c3"),
            tag + QStringLiteral(".~.kelalbum_bilder.a1b2c3"), tag + QStringLiteral("1280/.~bild_0001.jpg.a1b2c3"),
            tag + QStringLiteral("0080/.~bild_0002.jpg.a1b2c3") };
        for (const QString &r : reste)
            kelDateiSchreiben(r, "halb");
        l.start(a, QString(), QStringLiteral("2010"));
        // Still 2: the second run decoded nothing, yet removed every leftover.
        QCOMPARE(l.creator.Dekodiert(), 2);
        for (const QString &r : reste)
            QVERIFY2(!QFile::exists(r), qPrintable(r));
    }

    void volleFestplatte()
    {
        // A picture the disk does not take stops the run with the reason; the day page stays
        // as it was, not one that lists a picture that is missing.
        if (::geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        Archiv a;
        const QString platte = a.tmp.path() + QStringLiteral("/platte/");
        QDir().mkpath(platte);
        // A 4 MB tmpfs that can be filled up quickly.
        if (::mount("tmpfs", QFile::encodeName(platte).constData(), "tmpfs", 0, "size=4m,mode=0755") != 0)
            QSKIP("no tmpfs can be mounted here");
        // Detaches the mount on any exit, so the temporary directory can be removed afterwards.
        const auto aushaengen = qScopeGuard([&] { ::umount2(QFile::encodeName(platte).constData(), MNT_DETACH); });
        // The web folder now lies on the small file system.
        a.web = platte;
        // Photos large enough that their pictures do not fit where a page still does.
        a.tag(QStringLiteral("2014"), QStringLiteral("20140101"), QStringLiteral("Groß"),
            { QStringLiteral("Reconyx_HC500_Hyperfire.jpg"), QStringLiteral("Reconyx_HC500_Hyperfire.jpg") });
        Lauf l;
        l.start(a, QString(), QStringLiteral("2014"));
        const QString tag = a.webTag("2014", "20140101");
        const QByteArray seite = kelDateiLesen(tag + "index.html");
        // Read as Latin-1, enough to find the ASCII entries.
        QCOMPARE(eintraege(QString::fromLatin1(seite)).size(), 2);
        // A large picture over 60 KB cannot fit into the 40 KB left free below.
        QVERIFY(QFileInfo(tag + "1280/bild_0001.jpg").size() > 60 * 1024);

        // Full up to 40 KB: pages, tiles and record fit, a 1280 picture does not.
        {
            QFile f(platte + QStringLiteral(".voll"));
            // Unbuffered, so each write reaches the file system and a short write shows the disk
            // is full.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            // Writes 4 KB blocks until one no longer fits in full.
            while (f.write(block) == block.size()) { }
            // Shrinking the file frees 40 KB again.
            QVERIFY(f.resize(f.size() - 40 * 1024));
        }
        // A new time on IMG_10 forces its picture to be made again.
        zeitSetzen(a.tagOrdner("2014", "20140101") + QStringLiteral("IMG_10.jpg"), 1300000010);
        QString meldung;
        try {
            l.start(a, QString(), QStringLiteral("2014"));
        } catch (const TkelFehler &f) {
            meldung = f.text();
        }
        QVERIFY2(meldung.contains(QStringLiteral("nicht genügend Speicherplatz")), qPrintable(meldung));
        // The message names the picture's full path.
        QVERIFY2(meldung.contains(tag + QStringLiteral("1280/bild_0001.jpg")), qPrintable(meldung));
        // The day page is left exactly as before.
        QCOMPARE(kelDateiLesen(tag + "index.html"), seite);
        // The picture that failed is dropped from the record, so the next run makes it.
        QVERIFY(!aufgezeichnet(tag).contains(QStringLiteral("bild_0001.jpg")));
        // A full disk does not count as a photo that cannot be read.
        QVERIFY(l.creator.Ergebnis().ausgelassen.isEmpty());

        // With room again the next run makes the picture.
        QFile::remove(platte + QStringLiteral(".voll"));
        l.start(a, QString(), QStringLiteral("2014"));
        // With space back, both pictures are recorded again.
        QCOMPARE(aufgezeichnet(tag), QStringList({ "bild_0001.jpg", "bild_0002.jpg" }));
    }
};

KEL_TEST_MAIN(HtmlCreatorTest)
#include "htmlcreator_test.moc"
