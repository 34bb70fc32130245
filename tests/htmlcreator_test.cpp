#include "framework/ke7_error.h"
#include "framework/ke7_fortschritt.h"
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
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A small archive: two years, days with and without date, a title with "&", one without title.
struct Archiv
{
    QTemporaryDir tmp;
    QString grund, web, dat;

    Archiv()
    {
        grund = tmp.path() + QStringLiteral("/archiv/");
        web = tmp.path() + QStringLiteral("/www/");
        dat = grund + QStringLiteral("Verzeichnis.dat");
        QDir().mkpath(web);
        tag(QStringLiteral("2010"), QStringLiteral("20100101"), QStringLiteral("Neujahr"),
            { QStringLiteral("Canon_40D.jpg"), QStringLiteral("Nikon_D70.jpg") });
        tag(QStringLiteral("2011"), QStringLiteral("20110305 Fest"), QStringLiteral("Fest & Spiel"),
            { QStringLiteral("Canon_40D.jpg"), QStringLiteral("Nikon_D70.jpg"), QStringLiteral("Pentax_K10D.jpg") });
        tag(QStringLiteral("2011"), QStringLiteral("Sonstiges"), QStringLiteral("Allerlei"),
            { QStringLiteral("Kodak_CX7530.jpg") });
        tag(QStringLiteral("2011"), QStringLiteral("20110401"), QStringLiteral("(ohne Titel)"),
            { QStringLiteral("Olympus_C8080WZ.jpg") });
    }

    QString tagOrdner(const QString &jahr, const QString &tag) const { return grund + jahr + '/' + tag + '/'; }
    QString webTag(const QString &jahr, const QString &tag) const { return web + jahr + '/' + tag + '/'; }

    void tag(const QString &jahr, const QString &tag, const QString &titel, const QStringList &fotos)
    {
        QDir().mkpath(tagOrdner(jahr, tag));
        for (int i = 0; i < fotos.size(); ++i)
            foto(jahr, tag, QStringLiteral("IMG_%1.jpg").arg(i * 10 + 10), fotos[i]);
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
        QFile::remove(ziel);
        QVERIFY(QFile::copy(kelFotoOrdner() + '/' + vorlage, ziel));
        QFile(ziel).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
};

QStringList zeilen(const QString &datei)
{
    return TextdateiLesen(datei);
}

// What the plain scaler makes of the photo, for byte comparison.
QByteArray verkleinert(const QString &foto, int box)
{
    QTemporaryDir tmp;
    const QString ziel = tmp.path() + QStringLiteral("/x.jpg");
    JpegVerkleinern(foto, ziel, box, box);
    return kelDateiLesen(ziel);
}

struct Lauf
{
    FakeUiServices ui;
    TkelFortschrittStumm meter;
    Tdm_HTMLCreator creator { ui, meter };
    QStringList berichte;
    Lauf()
    {
        creator.programmName = QStringLiteral("kelalbum");
        creator.Bericht = [this](const QString &t) { berichte << t; };
    }
    void start(const Archiv &a, const QString &projekt, const QString &jahr)
    {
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
        QVERIFY(QFileInfo(DatenOrdner(QStringLiteral("malihu"))).isDir());
    }

    void startseite_data()
    {
        QTest::addColumn<QString>("projekt");
        QTest::addColumn<QString>("jahr");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("kopf");
        QTest::addColumn<QStringList>("jahresseiten");
        QTest::newRow("ohne Projekt, alle Jahre") << QString() << QString() << QStringLiteral("<TITLE>kelAlbum </TITLE>")
                                                  << QStringLiteral("<h1>kelAlbum</h1>")
                                                  << QStringList { QStringLiteral("2010"), QStringLiteral("2011") };
        QTest::newRow("ein Jahr") << QStringLiteral("urlaub") << QStringLiteral("2010")
                                  << QStringLiteral("<TITLE>kelAlbum urlaub</TITLE>")
                                  << QStringLiteral("<h1>kelAlbum urlaub</h1>") << QStringList { QStringLiteral("2010") };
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
        const QStringList s = zeilen(a.web + QStringLiteral("index.html"));
        QCOMPARE(s.mid(0, 14),
            QStringList({ QStringLiteral("<HTML>"), QStringLiteral("<!----------------------------------->"), s[2],
                QStringLiteral("<!----------------------------------->"), QStringLiteral("<HEAD>"), titel,
                QStringLiteral("<link rel=\"icon\" type=\"image/png\" href=\"./logo_tarnel_kelalbum.png\" />"),
                QStringLiteral("<link rel=\"shortcut icon\" href=\"./favicon.ico\" />"), QStringLiteral("</HEAD>"),
                QStringLiteral("<BODY BGCOLOR=\"#ffffff\""),
                QStringLiteral(" TEXT=\"#000000\" LINK=\"#0000ff\" VLINK=\"#800080\" ALINK=\"#ff0000\">"), kopf,
                // Every year of the store, newest first, whichever year is published.
                QStringLiteral("<a href=\"./2011/index.html\"><img src=\"./2011.jpg\" alt=\"2011\" /></a>"),
                QStringLiteral("<a href=\"./2010/index.html\"><img src=\"./2010.jpg\" alt=\"2010\" /></a>") }));
        QCOMPARE(s[14], QStringLiteral("<HR>"));
        QCOMPARE(s.last(), QStringLiteral("</HTML>"));
        QVERIFY(QFile::exists(a.web + QStringLiteral("2010.jpg")));
        QVERIFY(QFile::exists(a.web + QStringLiteral("2011.jpg")));
        for (const QString &n : Tdm_HTMLCreator::Kopierdateien())
            QVERIFY2(QFile::exists(a.web + n), qPrintable(n));
        for (const QString &j : { QStringLiteral("2010"), QStringLiteral("2011") })
            QCOMPARE(QFile::exists(a.web + j + QStringLiteral("/index.html")), jahresseiten.contains(j));
        QCOMPARE(l.meter.startTitel, jahresseiten.size() == 2 ? QStringList({ "2011", "2010" }) : jahresseiten);
        QCOMPARE(l.meter.beendet, int(jahresseiten.size()));
        QVERIFY(l.berichte.isEmpty());
    }

    void jahresUndTagesseiten()
    {
        Archiv a;
        Lauf l;
        l.start(a, QString(), QStringLiteral("2011"));
        const QStringList j = zeilen(a.web + QStringLiteral("2011/index.html"));
        QCOMPARE(j.mid(4, 8),
            QStringList({ QStringLiteral("<HEAD>"), QStringLiteral("<TITLE>kelAlbum</TITLE>"),
                QStringLiteral("<link media=\"screen, projection\" title=\"Black\" type=\"text/css\" "
                               "href=\"../kelalbum_black.css\" rel=\"stylesheet\">"),
                QStringLiteral("<link rel=\"shortcut icon\" href=\"../kelalbum_favicon.ico\" type=\"image/x-icon\" />"),
                QStringLiteral("</HEAD>"), QStringLiteral("<BODY BGCOLOR=\"#000000\""),
                QStringLiteral(" TEXT=\"#000000\" LINK=\"#0000ff\" VLINK=\"#800080\" ALINK=\"#ff0000\">"),
                QStringLiteral("<h1>kelAlbum 2011</h1>") }));
        QCOMPARE(j[12], QStringLiteral("<table>"));
        // Newest first as the names sort: "Sonstiges" after the dates.
        QCOMPARE(j.mid(13, 6),
            QStringList({ QStringLiteral("<tr>"),
                QStringLiteral("<td  width=\"90\"><a href=\"./Sonstiges/index.html\"><img src=\"./Sonstiges.jpg\" "
                               "alt=\"Allerlei\" /></a></td>"),
                QStringLiteral("<td>"), QStringLiteral("<a href=\"./Sonstiges/index.html\"><div>Allerlei</div></a>"),
                QStringLiteral("</td>"), QStringLiteral("</tr>") }));
        QCOMPARE(j[20], QStringLiteral("<td  width=\"90\"><a href=\"./20110401/index.html\"><img src=\"./20110401.jpg\" "
                                       "alt=\"01.04.2011\" /></a></td>"));
        QCOMPARE(j[26], QStringLiteral("<td  width=\"90\"><a href=\"./20110305 Fest/index.html\"><img "
                                       "src=\"./20110305 Fest.jpg\" alt=\"05.03.2011 - Fest &amp; Spiel\" /></a></td>"));
        QCOMPARE(j[28], QStringLiteral("<a href=\"./20110305 Fest/index.html\"><div>05.03.2011 - Fest &amp; Spiel</div></a>"));
        QCOMPARE(j[31], QStringLiteral("</table>"));
        QCOMPARE(j.join('\n').count(QStringLiteral("&amp;amp;")), 0);
        QCOMPARE(l.meter.schrittTitel,
            QStringList({ QStringLiteral("2011 Sonstiges Allerlei"), QStringLiteral("2011 20110401 01.04.2011"),
                QStringLiteral("2011 20110305 Fest 05.03.2011 - Fest & Spiel") }));
        QCOMPARE(l.meter.Max(), 150);
        for (const QString &k : { QStringLiteral("Sonstiges.jpg"), QStringLiteral("20110401.jpg"), QStringLiteral("20110305 Fest.jpg") })
            QVERIFY2(QFile::exists(a.web + QStringLiteral("2011/") + k), qPrintable(k));

        // The day page: top snippet on the first picture, one entry per photo, bottom snippet.
        const QString tag = a.webTag(QStringLiteral("2011"), QStringLiteral("20110305 Fest"));
        const QString seite = zeilen(tag + QStringLiteral("index.html")).join('\n');
        QVERIFY(seite.contains(QStringLiteral("<title>05.03.2011 - Fest &amp; Spiel</title>")));
        QVERIFY(seite.contains(QStringLiteral("src=\"./1280/bild_0001.jpg\"")));
        for (int k = 1; k <= 3; ++k) {
            const QString b = QStringLiteral("bild_000%1.jpg").arg(k);
            QVERIFY2(seite.contains(QStringLiteral("src=\"./0080/") + b + '"'), qPrintable(b));
            QVERIFY(seite.contains(QStringLiteral("href=\"./1280/") + b + '"'));
            QVERIFY(QFile::exists(tag + QStringLiteral("1280/") + b));
            QVERIFY(QFile::exists(tag + QStringLiteral("0080/") + b));
        }
        QVERIFY(seite.contains(QStringLiteral("alt=\"") + a.tagOrdner("2011", "20110305 Fest") + QStringLiteral("IMG_30.jpg\"")));
        QVERIFY(!seite.contains(QStringLiteral("_BILD")));
        QVERIFY(!seite.contains(QStringLiteral("_TITEL_")));
        QVERIFY(!QFile::exists(tag + QStringLiteral("1280/bild_0004.jpg")));
        // Pictures as the plain scaler makes them, from one decode per photo.
        QCOMPARE(l.creator.Dekodiert(), 5);
        const QString foto2 = a.tagOrdner("2011", "20110305 Fest") + QStringLiteral("IMG_20.jpg");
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
        const timespec zeiten[2] = { { 0, UTIME_OMIT }, { 1300000001, 123456789 } };
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(foto).constData(), zeiten, 0), 0);
        l.start(a, QString(), QString());
        QCOMPARE(l.creator.Dekodiert(), 7);
        l.start(a, QString(), QString());
        QCOMPARE(l.creator.Dekodiert(), 7);
        // The picture carries the photo's exact time.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(a.webTag("2010", "20100101") + "1280/bild_0001.jpg").constData(), &st), 0);
        QCOMPARE(qint64(st.st_mtim.tv_sec), qint64(1300000001));
        QCOMPARE(qint64(st.st_mtim.tv_nsec), qint64(123456789));

        // A changed photo, or a picture that is gone, is made again; nothing else.
        const timespec spaeter[2] = { { 0, UTIME_OMIT }, { 1300000002, 0 } };
        ::utimensat(AT_FDCWD, QFile::encodeName(foto).constData(), spaeter, 0);
        QFile::remove(a.webTag("2011", "20110401") + "0080/bild_0001.jpg");
        l.start(a, QString(), QString());
        QCOMPARE(l.creator.Dekodiert(), 9);
        QVERIFY(QFile::exists(a.webTag("2011", "20110401") + "0080/bild_0001.jpg"));
    }

    void einfuegenUndLoeschen()
    {
        Archiv a;
        Lauf l;
        l.start(a, QString(), QStringLiteral("2011"));
        const int vorher = l.creator.Dekodiert();
        const QString tag = a.tagOrdner("2011", "20110305 Fest");
        const QString web = a.webTag("2011", "20110305 Fest");
        // IMG_15 sorts between IMG_10 and IMG_20: the second and third pictures move on.
        const QString neu = a.foto("2011", "20110305 Fest", QStringLiteral("IMG_15.jpg"), QStringLiteral("Kodak_CX7530.jpg"));
        l.start(a, QString(), QStringLiteral("2011"));
        QCOMPARE(l.creator.Dekodiert() - vorher, 3);
        QCOMPARE(kelDateiLesen(web + "1280/bild_0001.jpg"), verkleinert(tag + "IMG_10.jpg", 1280));
        QCOMPARE(kelDateiLesen(web + "1280/bild_0002.jpg"), verkleinert(neu, 1280));
        QCOMPARE(kelDateiLesen(web + "0080/bild_0003.jpg"), verkleinert(tag + "IMG_20.jpg", 80));
        QCOMPARE(kelDateiLesen(web + "1280/bild_0004.jpg"), verkleinert(tag + "IMG_30.jpg", 1280));

        // Deleting two photos removes the surplus pictures and remakes the moved ones.
        QFile::remove(neu);
        QFile::remove(tag + "IMG_20.jpg");
        l.start(a, QString(), QStringLiteral("2011"));
        QCOMPARE(kelDateiLesen(web + "1280/bild_0002.jpg"), verkleinert(tag + "IMG_30.jpg", 1280));
        for (const QString &o : { QStringLiteral("1280/"), QStringLiteral("0080/") }) {
            QVERIFY(!QFile::exists(web + o + "bild_0003.jpg"));
            QVERIFY(!QFile::exists(web + o + "bild_0004.jpg"));
        }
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
        QCOMPARE(j.join('\n').count(QStringLiteral("<tr>")), 1);
        QCOMPARE(j.last(), QStringLiteral("</HTML>"));
        QVERIFY(j.contains(QStringLiteral("</table>")));
        QVERIFY(!QFile::exists(a.web + QStringLiteral("2010/index.html")));
        QVERIFY(!QFile::exists(a.web + QStringLiteral("2011/20110401/index.html")));
        QCOMPARE(l.meter.startTitel, QStringList { QStringLiteral("2011") });
        QCOMPARE(l.meter.beendet, 1);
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
        const QString kaputt = a.tagOrdner("2010", "20100101") + QStringLiteral("IMG_15.jpg");
        kelDateiSchreiben(kaputt, QByteArray("kein JPEG"));
        // A title store naming a day folder that is gone gives a day page without photos.
        QVERIFY(PexIni::schreiben(a.dat, QStringLiteral("2010"), QStringLiteral("20100202"), QStringLiteral("weg")));
        l.start(a, QString(), QStringLiteral("2010"));
        QCOMPARE(l.berichte.size(), 1);
        QVERIFY(l.berichte[0].startsWith(kaputt + QStringLiteral(" kann nicht zu ")));
        QVERIFY(l.berichte[0].endsWith(QStringLiteral("/1280/bild_0002.jpg gewandelt werden.")));
        QVERIFY(l.ui.boxes.isEmpty());
        const QString web = a.webTag("2010", "20100101");
        QVERIFY(zeilen(web + "index.html").join('\n').contains(QStringLiteral("./0080/bild_0002.jpg")));
        QVERIFY(!QFile::exists(web + "1280/bild_0002.jpg"));
        QVERIFY(QFile::exists(web + "1280/bild_0003.jpg"));
        QVERIFY(QFile::exists(a.webTag("2010", "20100202") + "index.html"));

        // A missing title store: the message, nothing written.
        Archiv b;
        QFile::remove(b.dat);
        Lauf m;
        QVERIFY_THROWS_EXCEPTION(TkelAbbruch, m.start(b, QString(), QString()));
        QCOMPARE(m.ui.texte(), QStringList { QStringLiteral("Datei\r") + b.dat + QStringLiteral("\rnicht vorhanden.") });
        QVERIFY(QDir(b.web).isEmpty());

        // A missing snippet ends the run before anything is written.
        Archiv c;
        Lauf n;
        n.creator.bildDatei = c.tmp.path() + QStringLiteral("/fehlt.html");
        QVERIFY_THROWS_EXCEPTION(TkelFehler, n.start(c, QString(), QString()));
        QVERIFY(QDir(c.web).isEmpty());
    }

    void schreibgeschuetzterWebOrdner()
    {
        // A web folder the user may not write to (by its mode bits, so it holds for root too):
        // a German message, and the pages already there stay as they were.
        Archiv a;
        Lauf l;
        l.start(a, QString(), QStringLiteral("2010"));
        const QByteArray vorher = kelDateiLesen(a.web + QStringLiteral("index.html"));
        QVERIFY(!vorher.isEmpty());
        QVERIFY(::chmod(QFile::encodeName(a.web).constData(), 0555) == 0);
        Lauf m;
        QString meldung;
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
        QCOMPARE(kelDateiLesen(a.web + QStringLiteral("index.html")), vorher);
        QVERIFY(!QFile::exists(a.web + QStringLiteral("2011")));
    }

    void kodierungDerSeiten()
    {
        Archiv a;
        QVERIFY(PexIni::schreiben(a.dat, QStringLiteral("2010"), QStringLiteral("20100101"), QStringLiteral("Αθήνα")));
        Lauf l;
        l.start(a, QString(), QStringLiteral("2010"));
        for (const QString &datei : { a.web + QStringLiteral("2010/index.html"), a.webTag("2010", "20100101") + "index.html" }) {
            const QByteArray b = kelDateiLesen(datei);
            QVERIFY2(b.startsWith("\xEF\xBB\xBF"), qPrintable(datei));
            QVERIFY(b.contains(QStringLiteral("01.01.2010 - Αθήνα").toUtf8()));
        }
        QVERIFY(kelDateiLesen(a.webTag("2010", "20100101") + "index.html").contains("<meta charset=\"utf-8\">"));
        QVERIFY(!kelDateiLesen(a.web + QStringLiteral("index.html")).startsWith("\xEF\xBB\xBF"));
    }
};

KEL_TEST_MAIN(HtmlCreatorTest)
#include "htmlcreator_test.moc"
