/*
 * Tests browsing a photo archive with Tam_Browse, using a temporary archive of year folders that
 * hold day folders of empty photo files. FakeUiServices counts beeps and records message boxes,
 * and TkelFortschrittStumm counts finished progress runs, so each test can check both where
 * browsing landed and how it complained. The usual order is setGrundpfad, then StartOhneAlbum with
 * a remembered year and day, then setStartphase(false); only after that do year changes reload the
 * days. A one-letter command string, run by ausfuehren, drives the navigation. Further tests cover
 * odd spellings, deleted folders, rebuilding the title store and a day with 3000 photos.
 */
#include "archive/alb_titel.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_keycombomodel.h"
#include "framework/pex_ini.h"
#include "mainwindow/alb_browse.h"
#include "tests/common/fakeuiservices.h"
#include "tests/common/kel_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

// The archive of these tests: 2011 with two days, 2012 with a day without photos between
// two others, 2013 without days, 2014 with one day. Photos are empty files: the browse
// position only lists them.
struct Archiv
{
    // Owns the archive: the folder and everything in it is deleted when the Archiv goes out of
    // scope.
    QTemporaryDir dir;
    // Archive root with a trailing slash, so relative paths can be appended directly.
    QString grund;

    Archiv()
    {
        grund = dir.path() + QLatin1Char('/');
        tag("2011/20110101", { "a.jpg", "b.jpg" });
        tag("2011/20110202", { "c.jpg" });
        tag("2012/20120101", { "d.jpg", "e.jpg", "f.jpg" });
        tag("2012/20120202", {});
        tag("2012/20120303", { "g.jpg" });
        // 2013 gets no day folder, making it a year without days.
        QDir().mkpath(grund + QStringLiteral("2013"));
        tag("2014/20140101", { "h.jpg", "i.jpg" });
        // "Scans" is a folder with a non-year name; startposition checks that it is not counted
        // among the years.
        QDir().mkpath(grund + QStringLiteral("Scans"));
    }
    // Creates the day folder and one empty file for each name. An empty list leaves a day without
    // photos.
    void tag(const QString &pfad, const QStringList &fotos) const
    {
        QDir().mkpath(grund + pfad);
        for (const QString &f : fotos) {
            QFile datei(grund + pfad + QLatin1Char('/') + f);
            QVERIFY(datei.open(QIODevice::WriteOnly));
        }
    }
};

class BrowseTest : public QObject
{
    Q_OBJECT

private:
    // Name of the last path element of s ("2011/20110202" for a day key, "c.jpg" for a photo).
    static QString name(const QString &s)
    {
        // The trailing slash is removed first, so a folder path such as ".../20110202/" still
        // yields "20110202" rather than an empty name.
        QString t = s;
        if (t.endsWith(QLatin1Char('/')))
            t.chop(1);
        return QFileInfo(t).fileName();
    }
    // Shows the current day as "year/day": the name of the key's parent folder, a slash, then the
    // key's own last element. An empty key gives an empty string, which the data rows use for "no
    // day selected".
    static QString tagName(Tam_Browse &b)
    {
        const QString key = b.Tage().Key();
        return key.isEmpty() ? QString() : name(QFileInfo(key).path()) + QLatin1Char('/') + name(key);
    }
    // Letters map to commands: ">" and "<" move one photo, "T" and "t" one day, "J" and "j" one
    // year. "H" and "N" select the first and last photo, and "A" and "E" select the start and end
    // of the day. Any other letter fails the test.
    static void ausfuehren(Tam_Browse &b, QChar c)
    {
        switch (c.unicode()) {
        case '>':
            b.BildVor();
            break;
        case '<':
            b.BildZur();
            break;
        case 'T':
            b.TagVor();
            break;
        case 't':
            b.TagZur();
            break;
        case 'J':
            b.JahrVor();
            break;
        case 'j':
            b.JahrZur();
            break;
        case 'H':
            b.BildFirst();
            break;
        case 'N':
            b.BildLast();
            break;
        case 'A':
            b.TagesAnfang();
            break;
        case 'E':
            b.TagesEnde();
            break;
        default:
            QFAIL("unknown command");
        }
    }

private slots:
    // zielTag "" means the day list ended up empty. bild "" means the picture shown before the
    // commands stays in view. The beep counts show one beep for each level crossed: the next day
    // costs 1, the next year 2, and nothing further 3.
    void navigation_data()
    {
        QTest::addColumn<QString>("jahr");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("index"); // -1: day listed, nothing selected
        QTest::addColumn<QString>("befehle");
        QTest::addColumn<QString>("zielTag");
        QTest::addColumn<QString>("bild");
        QTest::addColumn<int>("beeps");

        // Forward chains.
        QTest::newRow("> within a day") << "2011"
                                        << "20110101" << 0 << ">"
                                        << "2011/20110101"
                                        << "b.jpg" << 0;
        QTest::newRow("> last of day: next day's first") << "2011"
                                                         << "20110101" << 1 << ">"
                                                         << "2011/20110202"
                                                         << "c.jpg" << 1;
        QTest::newRow("> last of year: newest day of next year") << "2011"
                                                                 << "20110202" << 0 << ">"
                                                                 << "2012/20120303"
                                                                 << "g.jpg" << 2;
        // 2013 has no days, so the day list empties and g.jpg stays in view, after two beeps for
        // crossing into another year.
        QTest::newRow("> into a year without days keeps the list") << "2012"
                                                                   << "20120303" << 0 << ">"
                                                                   << ""
                                                                   << "g.jpg" << 2;
        // The first ">" enters the empty 2013 with 2 beeps. The second leaves it for 2014's newest
        // day with 2 more, 4 in all.
        QTest::newRow("> twice through the empty year") << "2012"
                                                        << "20120303" << 0 << ">>"
                                                        << "2014/20140101"
                                                        << "h.jpg" << 4;
        QTest::newRow("> end of archive: three beeps") << "2014"
                                                       << "20140101" << 1 << ">"
                                                       << "2014/20140101"
                                                       << "i.jpg" << 3;
        // The day changes even though it has no photos: f.jpg stays in view and one beep marks the
        // day change.
        QTest::newRow("> onto a day without photos") << "2012"
                                                     << "20120101" << 2 << ">"
                                                     << "2012/20120202"
                                                     << "f.jpg" << 1;
        QTest::newRow("> from a day without photos") << "2012"
                                                     << "20120101" << 2 << ">>"
                                                     << "2012/20120303"
                                                     << "g.jpg" << 2;
        QTest::newRow(">> next day") << "2011"
                                     << "20110101" << 1 << "T"
                                     << "2011/20110202"
                                     << "c.jpg" << 0;
        // Crossing into the next year lands on that year's newest day (20120303), not its first.
        QTest::newRow(">> last day: newest of next year") << "2011"
                                                          << "20110202" << 0 << "T"
                                                          << "2012/20120303"
                                                          << "g.jpg" << 1;
        QTest::newRow(">> end of archive") << "2014"
                                           << "20140101" << 0 << "T"
                                           << "2014/20140101"
                                           << "h.jpg" << 2;
        // A year move alone does not beep.
        QTest::newRow(">>> newest day of next year") << "2011"
                                                     << "20110101" << 1 << "J"
                                                     << "2012/20120303"
                                                     << "g.jpg" << 0;
        QTest::newRow(">>> last year") << "2014"
                                       << "20140101" << 0 << "J"
                                       << "2014/20140101"
                                       << "h.jpg" << 1;

        // Backward chains.
        QTest::newRow("< within a day") << "2011"
                                        << "20110101" << 1 << "<"
                                        << "2011/20110101"
                                        << "a.jpg" << 0;
        // Going back from a year's first photo lands on the last photo of the previous year's
        // newest day, with 2 beeps.
        QTest::newRow("< first of day: last of previous day") << "2012"
                                                              << "20120101" << 0 << "<"
                                                              << "2011/20110202"
                                                              << "c.jpg" << 2;
        QTest::newRow("< first of day: previous day") << "2011"
                                                      << "20110202" << 0 << "<"
                                                      << "2011/20110101"
                                                      << "b.jpg" << 1;
        QTest::newRow("< onto a day without photos") << "2012"
                                                     << "20120303" << 0 << "<"
                                                     << "2012/20120202"
                                                     << "g.jpg" << 1;
        QTest::newRow("< past a day without photos") << "2012"
                                                     << "20120303" << 0 << "<<"
                                                     << "2012/20120101"
                                                     << "f.jpg" << 2;
        // Unlike the forward row through 2013, the second "<" does not continue to 2011. The day
        // list stays empty and h.jpg stays in view.
        QTest::newRow("< from the empty year's list") << "2014"
                                                      << "20140101" << 0 << "<<"
                                                      << ""
                                                      << "h.jpg" << 2;
        QTest::newRow("< start of archive: three beeps") << "2011"
                                                         << "20110101" << 0 << "<"
                                                         << "2011/20110101"
                                                         << "a.jpg" << 3;
        // With no photo selected, "<" behaves as if at the start of the day: it goes to the
        // previous day's last photo.
        QTest::newRow("< with nothing selected") << "2011"
                                                 << "20110202" << -1 << "<"
                                                 << "2011/20110101"
                                                 << "b.jpg" << 1;
        QTest::newRow("<< previous day") << "2011"
                                         << "20110202" << 0 << "t"
                                         << "2011/20110101"
                                         << "a.jpg" << 0;
        QTest::newRow("<< first day: newest of previous year") << "2012"
                                                               << "20120101" << 2 << "t"
                                                               << "2011/20110202"
                                                               << "c.jpg" << 1;
        QTest::newRow("<< start of archive") << "2011"
                                             << "20110101" << 1 << "t"
                                             << "2011/20110101"
                                             << "b.jpg" << 2;
        // A year move into a year without days does not beep, and the shown picture is kept.
        QTest::newRow("<<< into a year without days") << "2014"
                                                      << "20140101" << 1 << "j"
                                                      << ""
                                                      << "i.jpg" << 0;
        QTest::newRow("<<< newest day of previous year") << "2012"
                                                         << "20120101" << 0 << "j"
                                                         << "2011/20110202"
                                                         << "c.jpg" << 0;
        // Already in the first year, "j" only beeps.
        QTest::newRow("<<< first year") << "2011"
                                        << "20110202" << 0 << "j"
                                        << "2011/20110202"
                                        << "c.jpg" << 1;

        // Within a day: never a beep.
        QTest::newRow("Home") << "2012"
                              << "20120101" << 2 << "H"
                              << "2012/20120101"
                              << "d.jpg" << 0;
        QTest::newRow("Home without selection") << "2012"
                                                << "20120101" << -1 << "H"
                                                << "2012/20120101"
                                                << "d.jpg" << 0;
        QTest::newRow("End") << "2012"
                             << "20120101" << 0 << "N"
                             << "2012/20120101"
                             << "f.jpg" << 0;
        QTest::newRow("A") << "2012"
                           << "20120101" << 2 << "A"
                           << "2012/20120101"
                           << "d.jpg" << 0;
        // "A" with nothing selected selects nothing, so the picture shown before stays.
        QTest::newRow("A without selection does nothing") << "2012"
                                                          << "20120101" << -1 << "A"
                                                          << "2012/20120101"
                                                          << "" << 0;
        QTest::newRow("E") << "2012"
                           << "20120101" << 1 << "E"
                           << "2012/20120101"
                           << "f.jpg" << 0;
        QTest::newRow("E at the end does nothing") << "2012"
                                                   << "20120101" << 2 << "E"
                                                   << "2012/20120101"
                                                   << "f.jpg" << 0;
        // On a day without photos, none of the four commands within a day changes anything or
        // beeps.
        QTest::newRow("End on a day without photos") << "2012"
                                                     << "20120202" << -1 << "NHAE"
                                                     << "2012/20120202"
                                                     << "" << 0;
    }

    // Sets up the start position, optionally clears the selection, runs the command string, then
    // checks the day, the picture, the beeps, that no message box appeared, and that the index
    // matches the picture.
    void navigation()
    {
        QFETCH(QString, jahr);
        QFETCH(QString, tag);
        QFETCH(int, index);
        QFETCH(QString, befehle);
        QFETCH(QString, zielTag);
        QFETCH(QString, bild);
        QFETCH(int, beeps);

        Archiv archiv;
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        Tam_Browse b(ui, meter);
        b.setGrundpfad(archiv.grund);
        b.StartOhneAlbum(archiv.grund + jahr, archiv.grund + jahr + QLatin1Char('/') + tag);
        // The start phase must end before navigating; while it lasts, year changes do not reload
        // the days (see startphaseSperrtAenderungen).
        b.setStartphase(false);
        QCOMPARE(tagName(b), jahr + QLatin1Char('/') + tag);
        if (index < 0) {
            // Reloading the day folder leaves it listed with no photo selected, which the -1 rows
            // need.
            b.TagLaden(b.TagesOrdner());
            QCOMPARE(b.FotoIndex(), -1);
        } else {
            b.FotoWaehlen(index);
        }
        // What was shown before stays in view when nothing new is shown.
        const QString vorher = name(b.Bild());
        for (const QChar c : std::as_const(befehle))
            ausfuehren(b, c);

        QCOMPARE(tagName(b), zielTag);
        QCOMPARE(name(b.Bild()), bild.isEmpty() ? vorher : bild);
        QCOMPARE(ui.beeps, beeps);
        QVERIFY(ui.boxes.isEmpty());
        // When a picture is shown and a photo is selected, the index must point at that same
        // picture in the day's list.
        if (!b.Bild().isEmpty() && b.FotoIndex() >= 0)
            QCOMPARE(b.Fotos().at(b.FotoIndex()), b.Bild());
    }

    // Columns are the remembered year, the remembered day relative to the root, and the day where
    // the start must land. The fallbacks: a day outside the year gives that year's newest day, a
    // missing year gives the newest year and its newest day, and a year without days gives no day
    // at all.
    void startposition_data()
    {
        QTest::addColumn<QString>("jahr");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("zielTag");

        QTest::newRow("remembered") << "2011"
                                    << "2011/20110101"
                                    << "2011/20110101";
        QTest::newRow("remembered in other letter case") << "2011"
                                                         << "2011/20110101"
                                                         << "2011/20110101";
        QTest::newRow("day not in the year: newest") << "2011"
                                                     << "2012/20120101"
                                                     << "2011/20110202";
        QTest::newRow("day gone: newest") << "2012"
                                          << "2012/20121224"
                                          << "2012/20120303";
        QTest::newRow("year gone: newest year, newest day") << "1999"
                                                            << "1999/19990101"
                                                            << "2014/20140101";
        QTest::newRow("nothing remembered") << ""
                                            << ""
                                            << "2014/20140101";
        QTest::newRow("year without days") << "2013"
                                           << ""
                                           << "";
    }

    // The state is checked right after StartOhneAlbum, without ending the start phase.
    void startposition()
    {
        QFETCH(QString, jahr);
        QFETCH(QString, tag);
        QFETCH(QString, zielTag);

        Archiv archiv;
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        Tam_Browse b(ui, meter);
        b.setGrundpfad(archiv.grund);
        QSignalSpy gezeigt(&b, &Tam_Browse::BildGezeigt);
        QSignalSpy fokus(&b, &Tam_Browse::FokusZurueck);
        const QString gj = jahr.isEmpty() ? QString() : archiv.grund + jahr;
        QString gt = tag.isEmpty() ? QString() : archiv.grund + tag;
        // The whole remembered path is upper-cased, and the row still expects 2011/20110101, so
        // the remembered day is matched without regard to letter case.
        if (QTest::currentDataTag() == QByteArray("remembered in other letter case"))
            gt = gt.toUpper();
        b.StartOhneAlbum(gj, gt);

        // The four years are 2011 to 2014.
        QCOMPARE(b.Jahre().KeyCount(), 4); // "Scans" is no year
        QCOMPARE(tagName(b), zielTag);
        QVERIFY(ui.boxes.isEmpty());
        QCOMPARE(fokus.count(), 0);
        if (zielTag.isEmpty()) {
            QCOMPARE(b.Tage().KeyCount(), 0);
            QVERIFY(b.Fotos().isEmpty());
            QCOMPARE(gezeigt.count(), 0);
            QCOMPARE(b.Caption(), QString());
        } else {
            // A start that finds a day shows exactly one picture: the day's first photo. The
            // caption is the title prefix followed by the picture's full path.
            QCOMPARE(gezeigt.count(), 1);
            QCOMPARE(b.FotoIndex(), 0);
            QCOMPARE(b.Bild(), b.Fotos().constFirst());
            QCOMPARE(b.Caption(), Tam_Browse::Titelprefix() + b.Bild());
            // The title store was built on the way.
            QVERIFY(QFileInfo::exists(b.JahresOrdner() + QStringLiteral("/Verzeichnis.dat")));
            QVERIFY(QFileInfo::exists(archiv.grund + QStringLiteral("Verzeichnis.dat")));
        }
    }

    void leeresArchiv()
    {
        QTemporaryDir dir;
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        Tam_Browse b(ui, meter);
        b.setGrundpfad(dir.path());
        // setGrundpfad adds the trailing slash.
        QCOMPARE(b.Grundpfad(), dir.path() + QLatin1Char('/'));
        b.StartOhneAlbum(QString(), QString());
        b.setStartphase(false);
        QCOMPARE(b.Jahre().KeyCount(), 0);
        QCOMPARE(b.Tage().KeyCount(), 0);
        for (const QChar c : QStringLiteral("><TtJjHNAE"))
            ausfuehren(b, c);
        // The expected beeps, in command order: ">" 3, "<" 3, "T" 2, "t" 2, "J" 1, "j" 1, and none
        // for the four commands within a day, 12 in all.
        QCOMPARE(ui.beeps, 3 + 3 + 2 + 2 + 1 + 1);
        QVERIFY(b.Bild().isEmpty());
    }

    // With the start phase still on, moving the year key to 2011 succeeds, but the days stay those
    // of 2014 and no picture is shown.
    void startphaseSperrtAenderungen()
    {
        Archiv archiv;
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        Tam_Browse b(ui, meter);
        b.setGrundpfad(archiv.grund);
        b.StartOhneAlbum(QString(), QString());
        QSignalSpy gezeigt(&b, &Tam_Browse::BildGezeigt);
        QVERIFY(b.Jahre().KeyGoto(archiv.grund + QStringLiteral("2011")));
        QVERIFY(b.Tage().KeyCount() == 1); // still 2014's day
        QCOMPARE(gezeigt.count(), 0);
    }

    // Choosing a year by its bare name lands on that year's newest day, hands the focus back at
    // least once, and never beeps.
    void jahrWahlLandetAufNeuestemTag()
    {
        Archiv archiv;
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        Tam_Browse b(ui, meter);
        b.setGrundpfad(archiv.grund);
        b.StartOhneAlbum(archiv.grund + QStringLiteral("2011"), archiv.grund + QStringLiteral("2011/20110101"));
        b.setStartphase(false);
        QSignalSpy fokus(&b, &Tam_Browse::FokusZurueck);
        // A pick in the drop-down comes in as Change with the item's text.
        b.Jahre().Change(QStringLiteral("2012"));
        QCOMPARE(tagName(b), QStringLiteral("2012/20120303"));
        QCOMPARE(name(b.Bild()), QStringLiteral("g.jpg"));
        QVERIFY(fokus.count() >= 1);
        b.Jahre().Change(QStringLiteral("2011"));
        QCOMPARE(tagName(b), QStringLiteral("2011/20110202"));
        QCOMPARE(ui.beeps, 0);
    }

    // Walks from a day with photos onto a day without any, then checks the caption, the title, and
    // the slide-show caption.
    void tagOhneFotosUndCaption()
    {
        Archiv archiv;
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        Tam_Browse b(ui, meter);
        b.setGrundpfad(archiv.grund);
        b.StartOhneAlbum(archiv.grund + QStringLiteral("2012"), archiv.grund + QStringLiteral("2012/20120101"));
        b.setStartphase(false);
        const QString d = b.Bild();
        // NaechstesBild gives the photo after the current one, here the day's second photo.
        QCOMPARE(b.NaechstesBild(), b.Fotos().at(1));
        b.TagVor();
        QVERIFY(b.Fotos().isEmpty());
        QCOMPARE(b.Bild(), d);
        // For a day without photos, the caption shows the day folder with a trailing slash.
        // TagesTitel gives "(ohne Titel)" for the untitled day, and there is no next picture.
        QCOMPARE(b.Caption(), Tam_Browse::Titelprefix() + archiv.grund + QStringLiteral("2012/20120202/"));
        QCOMPARE(b.TagesTitel(), QStringLiteral("(ohne Titel)"));
        QCOMPARE(b.NaechstesBild(), QString());

        b.setDiashow(true);
        // In slide-show mode, ">" from the empty day goes on to 20120303 with one beep. The
        // caption then uses the "Diashow" prefix with the version and two blanks.
        b.BildVor();
        QCOMPARE(ui.beeps, 1);
        QCOMPARE(b.Caption(),
            QStringLiteral("kelAlbum [9.30]  Diashow ") + archiv.grund + QStringLiteral("2012/20120303/g.jpg"));
    }

    // Removes folders after the start, to check that browsing reports a missing year and keeps
    // going.
    void jahresordnerGeloescht()
    {
        Archiv archiv;
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        Tam_Browse b(ui, meter);
        b.setGrundpfad(archiv.grund);
        b.StartOhneAlbum(archiv.grund + QStringLiteral("2012"), archiv.grund + QStringLiteral("2012/20120101"));
        b.setStartphase(false);
        // 2011 vanishes before its title store was ever built.
        QVERIFY(QDir(archiv.grund + QStringLiteral("2011")).removeRecursively());
        // The year list still holds 2011, so the year key moves there. With its folder gone, the
        // days stay empty, one box reports that it was not found, and d.jpg stays in view.
        b.JahrZur();
        QCOMPARE(b.Jahre().Key(), archiv.grund + QStringLiteral("2011"));
        QCOMPARE(b.Tage().KeyCount(), 0);
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(ui.letzterText().contains(QStringLiteral("wurde nicht gefunden")));
        QCOMPARE(name(b.Bild()), QStringLiteral("d.jpg"));

        // A day of a listed year removed from disk: listed, without photos.
        b.JahrVor();
        QVERIFY(QDir(archiv.grund + QStringLiteral("2012/20120101")).removeRecursively());
        b.Tage().KeyGoto(archiv.grund + QStringLiteral("2012/20120101"));
        QVERIFY(b.Fotos().isEmpty());
        QCOMPARE(name(b.Bild()), QStringLiteral("g.jpg"));
    }

    // An archive copied from Windows (stores spelt VERZEICHNIS.DAT) with day folders whose
    // names the ini rules refuse: the year is rebuilt once, into the existing base file, its
    // days are browsed and titled under their real folders, and the next start reads the
    // year file instead of rebuilding it again.
    void fremdeSchreibweiseUndSonderzeichen()
    {
        Archiv archiv;
        archiv.tag("2015/20150401 Geburtstag [Oma]", { "a.jpg", "b.jpg" });
        archiv.tag("2015/20150501 Tante=Onkel", { "c.jpg" });
        // The base store exists only with this upper-case spelling, and VerzeichnisDat must find
        // that file rather than name a new one.
        const QString grundDatei = archiv.grund + QStringLiteral("VERZEICHNIS.DAT");
        // The existing 2011 title must still be in this file after 2015 is rebuilt into it.
        kelDateiSchreiben(grundDatei, "[2011]\r\n20110101=Neujahr\r\n");
        const QString jahr = archiv.grund + QStringLiteral("2015");
        {
            FakeUiServices ui;
            TkelFortschrittStumm meter;
            Tam_Browse b(ui, meter);
            b.setGrundpfad(archiv.grund);
            QCOMPARE(b.VerzeichnisDat(), grundDatei);
            b.StartOhneAlbum(jahr, jahr + QStringLiteral("/20150401 Geburtstag [Oma]"));
            b.setStartphase(false);
            QVERIFY(ui.boxes.isEmpty());
            // A single progress run finishing means 2015's store was rebuilt once.
            QCOMPARE(meter.beendet, 1);
            QCOMPARE(b.Tage().KeyCount(), 2);
            QCOMPARE(tagName(b), QStringLiteral("2015/20150401 Geburtstag [Oma]"));
            QCOMPARE(name(b.Bild()), QStringLiteral("a.jpg"));
            b.TitelSpeichern(QStringLiteral("Oma wird 80"));
            // The day's text combines the date taken from the folder name, a part of the folder
            // name, and the saved title.
            QCOMPARE(b.Tage().Text(), QStringLiteral("01.04.2015 [Geburtstag] - Oma wird 80"));
            b.TagVor();
            QCOMPARE(name(b.Bild()), QStringLiteral("c.jpg"));
        }
        // No second base file with the other spelling was created.
        QVERIFY(!QFileInfo::exists(archiv.grund + QStringLiteral("Verzeichnis.dat")));
        QCOMPARE(
            PexIni::lesen(grundDatei, QStringLiteral("2011"), QStringLiteral("20110101")), QStringLiteral("Neujahr"));

        FakeUiServices ui;
        TkelFortschrittStumm meter;
        Tam_Browse b(ui, meter);
        b.setGrundpfad(archiv.grund);
        b.StartOhneAlbum(jahr, jahr + QStringLiteral("/20150401 Geburtstag [Oma]"));
        // The second start reads the stored year and finishes no progress run, and the title saved
        // in the first session is read back.
        QCOMPARE(meter.beendet, 0);
        QCOMPARE(tagName(b), QStringLiteral("2015/20150401 Geburtstag [Oma]"));
        QCOMPARE(b.Tage().Text(), QStringLiteral("01.04.2015 [Geburtstag] - Oma wird 80"));
        QCOMPARE(b.TagesTitel(), QStringLiteral("Oma wird 80"));
    }

    // A day folder created after the start is not listed until RefreshVerzeichnisDat. Two "T"
    // moves from 20120101 stop at 20120303, and after the refresh the position is the new 20121224
    // with its photo.
    void refreshListetNeueTage()
    {
        Archiv archiv;
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        Tam_Browse b(ui, meter);
        b.setGrundpfad(archiv.grund);
        b.StartOhneAlbum(archiv.grund + QStringLiteral("2012"), archiv.grund + QStringLiteral("2012/20120101"));
        b.setStartphase(false);
        archiv.tag(QStringLiteral("2012/20121224"), { "x.jpg" });
        b.TagVor();
        b.TagVor();
        QCOMPARE(tagName(b), QStringLiteral("2012/20120303")); // not listed before the rebuild
        b.RefreshVerzeichnisDat();
        QCOMPARE(tagName(b), QStringLiteral("2012/20121224"));
        QCOMPARE(name(b.Bild()), QStringLiteral("x.jpg"));
    }

    // 3000 photos in the only day of the only year. With no remembered position, the start shows
    // the first photo. A ">" past the last photo beeps 3 times because there is no further day or
    // year. A "<" then selects index 2998, one before the last.
    void tausendeFotos()
    {
        QTemporaryDir dir;
        const QString tag = dir.path() + QStringLiteral("/2020/20200101");
        QVERIFY(QDir().mkpath(tag));
        for (int i = 1; i <= 3000; ++i) {
            QFile f(tag + QStringLiteral("/IMG_%1.JPG").arg(i));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        Tam_Browse b(ui, meter);
        b.setGrundpfad(dir.path());
        b.StartOhneAlbum(QString(), QString());
        b.setStartphase(false);
        QCOMPARE(b.Fotos().size(), 3000);
        QCOMPARE(b.Bild(), b.Fotos().constFirst());
        b.BildVor();
        QCOMPARE(b.Bild(), b.Fotos().at(1));
        b.BildLast();
        QCOMPARE(b.Bild(), b.Fotos().constLast());
        b.BildVor();
        QCOMPARE(ui.beeps, 3);
        b.BildZur();
        QCOMPARE(b.FotoIndex(), 2998);
    }
};

KEL_TEST_MAIN(BrowseTest)
#include "browse_test.moc"
