/*
 * Tests for the photo archive's title stores: the per-day Album.dat, each year folder's
 * Verzeichnis.dat and the base Verzeichnis.dat, which holds one section per year. Each test builds
 * day folders in a fresh temporary tree, runs the rebuild, the day loader, the title writers or
 * the export, then compares the files byte for byte and the day list's keys and texts. The helpers
 * below make the folders and pull keys, texts, modes and file lists out of the results. Failure
 * cases check the error or message text and that every store is left as it was.
 */
#include "archive/alb_titel.h"
#include "archive/alb_titelexport.h"
#include "archive/alb_titelstore.h"
#include "archive/alb_titelung.h"
#include "archive/alb_tools.h"
#include "framework/ke7_error.h"
#include "framework/ke7_fortschritt.h"
#include "framework/pex_ini.h"
#include "tests/common/fakeuiservices.h"
#include "tests/common/kel_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

class TitelstoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    // Every path helper appends to this without adding a separator, so init must keep the trailing
    // slash.
    QString m_basis; // with trailing '/'

    QString jahr(const QString &j = QStringLiteral("2012")) const { return m_basis + j; }
    // Creates the year and day folders as needed. Album.dat is written only when a non-null array
    // is passed, so the default argument leaves the day without one. album("") is never null, so
    // it writes a file whose title is empty.
    void tag(const QString &name, const QByteArray &albumDat = QByteArray(), const QString &j = QStringLiteral("2012"))
    {
        const QString ordner = jahr(j) + QLatin1Char('/') + name;
        QVERIFY(QDir().mkpath(ordner));
        if (!albumDat.isNull())
            kelDateiSchreiben(ordner + QLatin1String("/Album.dat"), albumDat);
    }
    // Builds an Album.dat body with CRLF line ends and the title as raw bytes, as the stores are
    // expected to hold it.
    static QByteArray album(const QByteArray &titel) { return "[TITEL]\r\nTITELNAME=" + titel + "\r\n"; }
    static QStringList keys(const TkelKeyItems &items)
    {
        QStringList l;
        for (const TkelKeyItem &i : items)
            l.append(i.key);
        return l;
    }
    // Returns only the permission bits (mask 07777), or 0 when stat fails, so a missing file never
    // matches an expected mode.
    static mode_t modus(const QString &path)
    {
        struct stat st
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }
    // Lists plain files, including hidden ones, sorted by name and without folders. A leftover
    // temporary beside a store would therefore show up in a comparison even if its name starts
    // with a dot.
    static QStringList dateien(const QString &ordner)
    {
        return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QStringList texte(const TkelKeyItems &items)
    {
        QStringList l;
        for (const TkelKeyItem &i : items)
            l.append(i.text);
        return l;
    }

    // Rebuilds one year with the base file at the archive root and the boolean argument false. It
    // returns the rebuild's result, so failures reach the caller as false or as a thrown
    // TkelFehler.
    bool neuAufbauen(
        TkelKeyItems &tage, FakeUiServices &ui, TkelFortschrittStumm &meter, const QString &j = QStringLiteral("2012"))
    {
        return TitelstoreNeuAufbauen(ui, meter, jahr(j), j, m_basis + QLatin1String("Verzeichnis.dat"), false, tage);
    }

private slots:
    // Qt runs this before each test function. Replacing m_tmp drops the previous temporary tree,
    // so every test starts from an empty archive.
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        m_basis = m_tmp->path() + QLatin1String("/Fotos/");
        QDir().mkpath(m_basis);
    }

    // Date order, undated days last, titles from Album.dat, both files written exactly,
    // other years of the base file untouched, vanished days removed.
    void neuaufbau()
    {
        tag(QStringLiteral("20120401"));
        tag(QStringLiteral("20120315_Urlaub"), album("Urlaub an der Ostsee"));
        tag(QStringLiteral("Silvester"), album("Feuerwerk"));
        tag(QStringLiteral("120101"), album(""));
        // The 2011 day exists only on disk and in the base file. Its section must come through the
        // 2012 rebuild unchanged.
        tag(QStringLiteral("20110505"), album("Anderes Jahr"), QStringLiteral("2011"));
        const QString grund = m_basis + QLatin1String("Verzeichnis.dat");
        // The stale "weg" entries in both files name no folder, so the rebuild must drop them.
        kelDateiSchreiben(grund, "[2011]\r\n20110505=Anderes Jahr\r\n[2012]\r\nweg=alt\r\n");
        kelDateiSchreiben(jahr() + QLatin1String("/Verzeichnis.dat"), "[weg]\r\nTITELNAME=alt\r\n");

        FakeUiServices ui;
        TkelFortschrittStumm meter;
        TkelKeyItems tage;
        QVERIFY(neuAufbauen(tage, ui, meter));
        // No message box means the rebuild reported nothing to the user.
        QVERIFY(ui.boxes.isEmpty());

        QCOMPARE(kelDateiLesen(jahr() + QLatin1String("/Verzeichnis.dat")),
            QByteArray("[120101]\r\nTITELNAME=\r\n"
                       "[20120315_Urlaub]\r\nTITELNAME=Urlaub an der Ostsee\r\n"
                       "[20120401]\r\nTITELNAME=(ohne Titel)\r\n"
                       "[Silvester]\r\nTITELNAME=Feuerwerk\r\n"));
        QCOMPARE(kelDateiLesen(grund),
            QByteArray("[2011]\r\n20110505=Anderes Jahr\r\n"
                       "[2012]\r\n120101=\r\n20120315_Urlaub=Urlaub an der Ostsee\r\n"
                       "20120401=(ohne Titel)\r\nSilvester=Feuerwerk\r\n"));
        // "Silvester" has no date, so it sorts last with the key "99999999 - ". The folder suffix
        // "_Urlaub" shows up in brackets after the date.
        QCOMPARE(texte(tage),
            (QStringList { QStringLiteral("01.01.2012 - "),
                QStringLiteral("15.03.2012 [Urlaub] - Urlaub an der Ostsee"),
                QStringLiteral("01.04.2012 - (ohne Titel)"), QStringLiteral("Silvester - Feuerwerk") }));
        // Keys are full folder paths, not just the day's name.
        QCOMPARE(tage.first().key, jahr() + QLatin1String("/120101"));

        // Each day is counted twice, and the meter always ends.
        QCOMPARE(meter.schritte, 8);
        // Four days give eight steps, one per day in each of two passes.
        QCOMPARE(meter.beendet, 1);
        // QStringList::contains matches whole entries, so one of the first four step titles must
        // be exactly the bare date. The last step then carries the full display text.
        QVERIFY(meter.schrittTitel.mid(0, 4).contains(QStringLiteral("01.01.2012")));
        QCOMPARE(meter.schrittTitel.last(), QStringLiteral("Silvester - Feuerwerk"));

        // The day list reads back the same from the year file.
        TkelKeyItems gelesen;
        QVERIFY(TageLaden(jahr(), false, gelesen));
        QCOMPARE(texte(gelesen), texte(tage));
        // The 2011 folder has no year file of its own, so loading that year fails.
        QVERIFY(!TageLaden(jahr(QStringLiteral("2011")), false, gelesen));
    }

    // Equal dates: the first nine title characters decide, ignoring case; a long title is cut
    // to 1024 characters by the rebuild but kept whole by titling.
    void gleicherTagUndLangeTitel()
    {
        // Both names start with the same date, so the titles decide. "Erster..." sorts before
        // "zweiter..." and gives the order a, b, which is the reverse of the order the folders
        // were created in.
        tag(QStringLiteral("20120315 b"), album("zweiter Ausflug"));
        tag(QStringLiteral("20120315 a"), album("Erster Ausflug"));
        const QByteArray lang(1100, 'x');
        tag(QStringLiteral("20120316"), album(lang));
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        TkelKeyItems tage;
        QVERIFY(neuAufbauen(tage, ui, meter));
        QCOMPARE(tage.at(0).key, jahr() + QLatin1String("/20120315 a"));
        QCOMPARE(tage.at(1).key, jahr() + QLatin1String("/20120315 b"));
        const QString f = jahr() + QLatin1String("/Verzeichnis.dat");
        QCOMPARE(PexIni::lesen(f, QStringLiteral("20120316"), QStringLiteral("TITELNAME")).size(), 1024);
        // The key is the date, " - " and the first nine title characters: "Erster Au" is nine
        // characters.
        QCOMPARE(Sortierschluessel(QStringLiteral("20120315"), QStringLiteral("Erster Ausflug")),
            QStringLiteral("20120315 - Erster Au"));
        QCOMPARE(Sortierschluessel(QStringLiteral("Silvester"), QString()), QStringLiteral("99999999 - "));

        const QString titel(1100, QLatin1Char('y'));
        AlbumTitelSchreiben(jahr() + QLatin1String("/20120316"), titel);
        // A title written by the title writers is stored at its full 1100 characters, unlike the
        // 1024-character cut made by the rebuild.
        JahresTitelSchreiben(jahr(), QStringLiteral("20120316"), titel);
        QCOMPARE(PexIni::lesen(f, QStringLiteral("20120316"), QStringLiteral("TITELNAME")), titel);
    }

    // Titling writes all three stores; a day the year file does not know yet comes last;
    // a title outside Windows-1252 survives in every store.
    void titelSchreiben()
    {
        tag(QStringLiteral("20120315"), album("alt"));
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        TkelKeyItems tage;
        QVERIFY(neuAufbauen(tage, ui, meter));
        // This folder is created after the rebuild, so the year file does not know it yet.
        tag(QStringLiteral("20120101"));

        const QString titel = QStringLiteral("Čapek in Łódź 漢");
        const QString neuerTag = jahr() + QLatin1String("/20120101");
        AlbumTitelSchreiben(neuerTag, titel);
        JahresTitelSchreiben(jahr(), QStringLiteral("20120101"), titel);
        // The base writer takes the year as a number and puts the day under that year's section.
        GrundTitelSchreiben(m_basis, 2012, QStringLiteral("20120101"), titel);

        QCOMPARE(AlbumTitelLesen(neuerTag), titel);
        QVERIFY(TageLaden(jahr(), false, tage));
        // The new day comes after 15.03 despite its earlier date, because titling appends an
        // unknown day instead of re-sorting.
        QCOMPARE(
            texte(tage), (QStringList { QStringLiteral("15.03.2012 - alt"), QStringLiteral("01.01.2012 - ") + titel }));
        QCOMPARE(PexIni::lesen(
                     m_basis + QLatin1String("Verzeichnis.dat"), QStringLiteral("2012"), QStringLiteral("20120101")),
            titel);
        // The year file must begin with these two bytes once it holds a title with characters
        // outside Windows-1252.
        QVERIFY(kelDateiLesen(jahr() + QLatin1String("/Verzeichnis.dat")).startsWith("\xFF\xFE"));
    }

    // The writers use the upper-case file names a Windows installation may have left.
    void grossgeschriebeneDateien()
    {
        tag(QStringLiteral("20120315"));
        kelDateiSchreiben(jahr() + QLatin1String("/20120315/ALBUM.DAT"), album("gross"));
        // An empty file is enough for the writer to take this spelling as the existing year file.
        kelDateiSchreiben(jahr() + QLatin1String("/VERZEICHNIS.DAT"), "");
        AlbumTitelSchreiben(jahr() + QLatin1String("/20120315"), QStringLiteral("neu"));
        JahresTitelSchreiben(jahr(), QStringLiteral("20120315"), QStringLiteral("neu"));
        // The writer updates the upper-case file in place and creates no second, lower-case
        // spelling.
        QVERIFY(!QFile::exists(jahr() + QLatin1String("/20120315/Album.dat")));
        QCOMPARE(kelDateiLesen(jahr() + QLatin1String("/20120315/ALBUM.DAT")), album("neu"));
        QCOMPARE(
            kelDateiLesen(jahr() + QLatin1String("/VERZEICHNIS.DAT")), QByteArray("[20120315]\r\nTITELNAME=neu\r\n"));
    }

    // A store that cannot be written: a clear error or message, and nothing is lost.
    void nichtBeschreibbar()
    {
        tag(QStringLiteral("20120315"), album("bleibt"));
        const QString albumDat = jahr() + QLatin1String("/20120315/Album.dat");
        // Removing write permission makes AlbumTitelSchreiben throw. The error text must name the
        // file, and the old content must stay.
        QFile::setPermissions(albumDat, QFile::ReadOwner | QFile::ReadGroup);
        try {
            AlbumTitelSchreiben(jahr() + QLatin1String("/20120315"), QStringLiteral("neu"));
            QFAIL("no error");
        } catch (const TkelFehler &e) {
            QVERIFY(e.text().contains(albumDat));
        }
        QCOMPARE(kelDateiLesen(albumDat), album("bleibt"));

        // A read-only year file: the probe's message, and both files stay as they were.
        const QString jahresDatei = jahr() + QLatin1String("/Verzeichnis.dat");
        kelDateiSchreiben(jahresDatei, "[20120315]\r\nTITELNAME=bleibt\r\n");
        // Owner read only. The rebuild checks writability first, returns false and shows the
        // message below with '\r' as the line separator.
        QFile::setPermissions(jahresDatei, QFile::ReadOwner);
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        TkelKeyItems tage;
        QVERIFY(!neuAufbauen(tage, ui, meter));
        QCOMPARE(ui.texte(),
            QStringList { QStringLiteral("Sie haben keine Schreibrechte für die Datei\r") + jahresDatei
                + QLatin1String("\rEventuell wird die Datei von einem anderen Programm benutzt.") });
        QCOMPARE(kelDateiLesen(jahresDatei), QByteArray("[20120315]\r\nTITELNAME=bleibt\r\n"));

        // A vanished year folder.
        FakeUiServices ui2;
        // The year 1999 has no folder. The rebuild reports it with a trailing slash on the path
        // and must not create the folder.
        QVERIFY(!neuAufbauen(tage, ui2, meter, QStringLiteral("1999")));
        QCOMPARE(ui2.texte(),
            QStringList { QLatin1String("Das Verzeichnis\r") + jahr(QStringLiteral("1999"))
                + QLatin1String("/\rwurde nicht gefunden.") });
        QVERIFY(!QFileInfo::exists(jahr(QStringLiteral("1999"))));
    }

    // ---- Day folder names the ini rules cannot carry -------------------------------------

    void storeName_data()
    {
        // Each row pairs a day folder name with the name it gets as an ini section or key. A
        // refused character becomes '/' and two hex digits of its code, for example ']' becomes
        // "/5D" and '=' becomes "/3D".
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("store");
        QTest::newRow("gewoehnlich") << "20120315_Urlaub"
                                     << "20120315_Urlaub";
        QTest::newRow("Klammer zu") << "20120401 Geburtstag [Oma]"
                                    << "20120401 Geburtstag [Oma/5D";
        QTest::newRow("Gleichheitszeichen") << "20120402 a=b"
                                            << "20120402 a/3Db";
        // '[' and ';' are escaped only at the start of a name. Inside, they stay as they are, as
        // the row at 243 shows.
        QTest::newRow("Klammer vorn") << "[Oma] 2012"
                                      << "/5BOma/5D 2012";
        QTest::newRow("Semikolon vorn") << ";20120403"
                                        << "/3B20120403";
        QTest::newRow("Klammer und Semikolon innen") << "2012 [Oma; Opa"
                                                     << "2012 [Oma; Opa";
        // Leading and trailing whitespace is escaped, so the ini layer cannot trim it away. CR and
        // LF are escaped anywhere in the name.
        QTest::newRow("Leerzeichen an den Enden") << " 20120404 "
                                                  << "/2020120404/20";
        QTest::newRow("Tab am Ende") << "20120405\t"
                                     << "20120405/09";
        QTest::newRow("Zeilenumbruch") << "2012\r\n0406"
                                       << "2012/0D/0A0406";
        QTest::newRow("nur Leerzeichen") << "  "
                                         << "/20/20";
        // Non-ASCII letters and '%' pass through unchanged.
        QTest::newRow("Umlaute und Prozent") << "20120407 Grüße 50%"
                                             << "20120407 Grüße 50%";
    }
    // The store name reads back through the ini layer exactly, as section and as key, and
    // gives the folder name back; a name the rules accept stays as Windows writes it.
    void storeName()
    {
        QFETCH(QString, tag);
        QFETCH(QString, store);
        QCOMPARE(TitelstoreName(tag), store);
        QCOMPARE(TagAusTitelstoreName(store), tag);
        // Decoding must not depend on the case of the hex digits. A lower-cased store name gives
        // the lower-cased folder name back.
        QCOMPARE(TagAusTitelstoreName(store.toLower()), TagAusTitelstoreName(store).toLower());
        const QString f = m_basis + QLatin1String("probe.dat");
        // The store name is written once as a section and once as a key. Both must read back
        // exactly, with the sections in the order they were written.
        QVERIFY(PexIni::schreiben(f, store, QStringLiteral("TITELNAME"), QStringLiteral("t")));
        QVERIFY(PexIni::schreiben(f, QStringLiteral("2012"), store, QStringLiteral("t")));
        QCOMPARE(PexIni::sektionen(f), (QStringList { store, QStringLiteral("2012") }));
        QCOMPARE(PexIni::schluessel(f, QStringLiteral("2012")), QStringList { store });
    }

    // A year whose day folders carry names the ini rules refuse, end to end: the rebuild
    // lists every day under its real folder, the day list reads them back, titling reaches
    // the day's entry in all three stores, the export shows them, and a second rebuild finds
    // everything as it left it.
    void unlesbareNamenEndeZuEnde()
    {
        const QStringList namen { QStringLiteral("20120315"), QStringLiteral("20120401 Geburtstag [Oma]"),
            QStringLiteral("20120402 a=b"), QStringLiteral(";20120403"), QStringLiteral("20120404 ") };
        for (const QString &n : namen)
            tag(n, album("Titel " + n.trimmed().toUtf8()));
        const QString grund = m_basis + QLatin1String("Verzeichnis.dat");
        kelDateiSchreiben(grund, "[2011]\r\nx=y\r\n[2012]\r\nalt=1\r\n");

        FakeUiServices ui;
        TkelFortschrittStumm meter;
        TkelKeyItems tage;
        QVERIFY(neuAufbauen(tage, ui, meter));
        QVERIFY(ui.boxes.isEmpty());
        QStringList erwartet;
        QStringList erwarteteTexte;
        // ";20120403" is expected after "20120404 " because it does not begin with a date and so
        // sorts with the undated days.
        for (const QString &n : { namen[0], namen[1], namen[2], namen[4], namen[3] }) {
            erwartet.append(jahr() + QLatin1Char('/') + n);
            erwarteteTexte.append(TagAnzeige(n, false) + QLatin1String(" - Titel ") + n.trimmed());
        }
        QCOMPARE(keys(tage), erwartet);
        QCOMPARE(texte(tage), erwarteteTexte);
        // Each key must be a real folder, which shows that the escaped store names were decoded
        // back to the folder names.
        for (const QString &k : keys(tage))
            QVERIFY2(QFileInfo(k).isDir(), qPrintable(k));

        TkelKeyItems gelesen;
        QVERIFY(TageLaden(jahr(), false, gelesen));
        QCOMPARE(keys(gelesen), erwartet);
        QCOMPARE(texte(gelesen), erwarteteTexte);
        QCOMPARE(PexIni::lesen(grund, QStringLiteral("2012"), TitelstoreName(namen[1])),
            QStringLiteral("Titel 20120401 Geburtstag [Oma]"));
        // The stale "alt" entry in the base file's 2012 section is removed by the rebuild.
        QVERIFY(!PexIni::schluesselVorhanden(grund, QStringLiteral("2012"), QStringLiteral("alt")));

        // Titling the day with ']' in its name changes its entry, appends nothing.
        const QString jahresDatei = jahr() + QLatin1String("/Verzeichnis.dat");
        // The section count is taken before titling, so the check at 317 can prove that the entry
        // was replaced and not added again under the raw name.
        const int sektionen = int(PexIni::sektionen(jahresDatei).size());
        const QString neuerText = TagAnzeige(namen[1], false) + QLatin1String(" - Oma wird 80");
        // TitelSpeichern returns the day's new display text, which is the date display, " - " and
        // the new title.
        QCOMPARE(
            TitelSpeichern(m_basis, jahr(), QStringLiteral("2012"), erwartet[1], QStringLiteral("Oma wird 80"), false),
            neuerText);
        QCOMPARE(AlbumTitelLesen(erwartet[1]), QStringLiteral("Oma wird 80"));
        QCOMPARE(PexIni::sektionen(jahresDatei).size(), sektionen);
        QVERIFY(TageLaden(jahr(), false, gelesen));
        QCOMPARE(keys(gelesen), erwartet);
        QCOMPARE(gelesen[1].text, neuerText);
        QCOMPARE(PexIni::lesen(grund, QStringLiteral("2012"), TitelstoreName(namen[1])), QStringLiteral("Oma wird 80"));

        // The export reads every year listed under the base folder. Each day's current text must
        // appear among its lines.
        const QStringList zeilen = TitelExportZeilen(meter, JahresListe(m_basis));
        QVERIFY(zeilen.contains(neuerText));
        for (int i : { 0, 2, 3, 4 })
            QVERIFY2(zeilen.contains(erwarteteTexte[i]), qPrintable(erwarteteTexte[i]));

        const QByteArray jahrVorher = kelDateiLesen(jahresDatei);
        const QByteArray grundVorher = kelDateiLesen(grund);
        // A second rebuild over an unchanged archive must reproduce both files byte for byte.
        QVERIFY(neuAufbauen(tage, ui, meter));
        QCOMPARE(kelDateiLesen(jahresDatei), jahrVorher);
        QCOMPARE(kelDateiLesen(grund), grundVorher);
    }

    // ---- One year file, whatever its letter case -------------------------------------------

    void jahresDateiSchreibweise_data()
    {
        // The year file is created under this spelling before each row runs.
        QTest::addColumn<QString>("name"); // the year file as the archive holds it
        QTest::addColumn<QString>("zweite"); // another spelling beside it, never to be touched
        QTest::newRow("gross") << "VERZEICHNIS.DAT" << QString();
        QTest::newRow("gemischt") << "verzeichnis.DAT" << QString();
        // With both spellings present, JahresDateiPfad must return the upper-case one, and the
        // other must keep its foreign content.
        QTest::newRow("gross und genau") << "VERZEICHNIS.DAT"
                                         << "Verzeichnis.dat";
    }
    // The day list, titling, the rebuild and the export all use the one existing file; no
    // second spelling is created, one already there is left alone.
    void jahresDateiSchreibweise()
    {
        QFETCH(QString, name);
        QFETCH(QString, zweite);
        tag(QStringLiteral("20120315"), album("alt"));
        // This day has no Album.dat and no year-file entry, so it is missing from the first day
        // list.
        tag(QStringLiteral("20120316"));
        const QString datei = jahr() + QLatin1Char('/') + name;
        kelDateiSchreiben(datei, "[20120315]\r\nTITELNAME=alt\r\n");
        const QByteArray fremd("[19990101]\r\nTITELNAME=fremd\r\n");
        if (!zweite.isEmpty())
            kelDateiSchreiben(jahr() + QLatin1Char('/') + zweite, fremd);
        const QStringList vorher = dateien(jahr());
        // The lookup must return the spelling that exists on disk, not the default name.
        QCOMPARE(JahresDateiPfad(jahr()), datei);

        TkelKeyItems tage;
        QVERIFY(TageLaden(jahr(), false, tage));
        QCOMPARE(texte(tage), QStringList { QStringLiteral("15.03.2012 - alt") });

        TitelSpeichern(
            m_basis, jahr(), QStringLiteral("2012"), jahr() + QLatin1String("/20120316"), QStringLiteral("neu"), false);
        QVERIFY(TageLaden(jahr(), false, tage));
        QCOMPARE(texte(tage), (QStringList { QStringLiteral("15.03.2012 - alt"), QStringLiteral("16.03.2012 - neu") }));
        TkelFortschrittStumm meter;
        // The export begins with the year folder's path line, followed by the day texts in the
        // year file's order.
        QCOMPARE(TitelExportZeilen(meter, JahresListe(m_basis)),
            (QStringList { jahr(), QStringLiteral("15.03.2012 - alt"), QStringLiteral("16.03.2012 - neu") }));

        FakeUiServices ui;
        tag(QStringLiteral("20120101"));
        QVERIFY(neuAufbauen(tage, ui, meter));
        QCOMPARE(PexIni::sektionen(datei), (QStringList { "20120101", "20120315", "20120316" }));
        // The rebuild writes into the existing file and leaves no new or temporary file, so the
        // file list stays identical.
        QCOMPARE(dateien(jahr()), vorher);
        if (!zweite.isEmpty())
            QCOMPARE(kelDateiLesen(jahr() + QLatin1Char('/') + zweite), fremd);
    }

    // ---- The rebuild replaces each store in one step ---------------------------------------

    // The year file keeps its mode; it is replaced, not deleted and created anew.
    void neuaufbauBehaeltModus()
    {
        tag(QStringLiteral("20120315"), album("x"));
        const QString f = jahr() + QLatin1String("/Verzeichnis.dat");
        kelDateiSchreiben(f, "[alt]\r\nTITELNAME=alt\r\n");
        // 0640 gives the owner read and write and the group read. The rebuild must keep this mode,
        // which would be lost if the file were deleted and created again.
        QVERIFY(QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        TkelKeyItems tage;
        QVERIFY(neuAufbauen(tage, ui, meter));
        QCOMPARE(kelDateiLesen(f), QByteArray("[20120315]\r\nTITELNAME=x\r\n"));
        QCOMPARE(modus(f), mode_t(0640));
    }

    void neuaufbauScheitertOhneAenderung_data()
    {
        QTest::addColumn<int>("fall");
        // Case 0 lowers the file size limit, so writing the year file fails. Case 1 passes a year
        // text containing ']', which the base file cannot take as a section name.
        QTest::newRow("Schreiben scheitert") << 0; // the year file cannot be written (file size limit)
        QTest::newRow("Jahr kein Abschnittsname") << 1; // the base file cannot take the year's section
    }
    // A failure before the year file is replaced changes nothing: the year file is still
    // there as it was, the base file still holds the year's section, no temporary is left.
    void neuaufbauScheitertOhneAenderung()
    {
        QFETCH(int, fall);
        // The 1000-character title makes the new year file larger than the 512-byte limit set
        // below.
        tag(QStringLiteral("20120315"), album(QByteArray(1000, 'x')));
        tag(QStringLiteral("20120316"), album("kurz"));
        const QString f = jahr() + QLatin1String("/Verzeichnis.dat");
        const QString grund = m_basis + QLatin1String("Verzeichnis.dat");
        const QByteArray jahrAlt("[20120315]\r\nTITELNAME=alt\r\n");
        const QByteArray grundAlt("[2011]\r\nx=y\r\n[2012]\r\n20120315=alt\r\n");
        kelDateiSchreiben(f, jahrAlt);
        kelDateiSchreiben(grund, grundAlt);
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        TkelKeyItems tage;
        const QString jahresText = fall == 0 ? QStringLiteral("2012") : QStringLiteral("20]12");

        // By default, exceeding RLIMIT_FSIZE raises SIGXFSZ and ends the process. Ignoring it
        // turns the overrun into a failed write that the rebuild can report.
        const auto alterHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit alt {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &alt), 0);
        rlimit eng = alt;
        // Only the soft limit is lowered, so setrlimit at 437 can raise it back to the saved
        // value.
        eng.rlim_cur = 512;
        if (fall == 0)
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &eng), 0);
        QString fehler;
        try {
            // Called directly and not through neuAufbauen, so case 1 can pass the bad year text.
            TitelstoreNeuAufbauen(ui, meter, jahr(), jahresText, grund, false, tage);
        } catch (const TkelFehler &e) {
            fehler = e.text();
        }
        // The limit and the signal handler are restored before any QCOMPARE. A failing comparison
        // returns at once and would otherwise leave later tests limited.
        setrlimit(RLIMIT_FSIZE, &alt);
        std::signal(SIGXFSZ, alterHandler);

        // A write the system refused names its reason; a refused name has none.
        QCOMPARE(fehler,
            QLatin1String("Die Datei\r") + (fall == 0 ? f : grund) + QLatin1String("\rkann nicht geschrieben werden.")
                + (fall == 0 ? QStringLiteral("\rDie Datei ist zu groß.") : QString()));
        QCOMPARE(kelDateiLesen(f), jahrAlt);
        QCOMPARE(kelDateiLesen(grund), grundAlt);
        // Only the original file may remain, with no temporary from the failed replacement in
        // either folder.
        QCOMPARE(dateien(jahr()), QStringList { QStringLiteral("Verzeichnis.dat") });
        QCOMPARE(dateien(m_basis), QStringList { QStringLiteral("Verzeichnis.dat") });
        // The progress meter is ended exactly once, even when the rebuild throws.
        QCOMPARE(meter.beendet, 1);
    }

    // Hand-edited year files: duplicate sections and sections named like keys.
    void tageLadenAusUnordnung()
    {
        QDir().mkpath(jahr());
        // Two sections have the same name, one section is named like the title key and holds a
        // garbage line, and the last section has no keys at all.
        kelDateiSchreiben(jahr() + QLatin1String("/Verzeichnis.dat"),
            "[20120315]\r\nTITELNAME=erster\r\n[20120315]\r\nTITELNAME=zweiter\r\n[TITELNAME]\r\n"
            "garbage \x01\x02\r\n[20120316]\r\n");
        TkelKeyItems tage;
        // Passing true adds the weekday to each date. The first of the duplicate sections wins,
        // the section named like a key is still listed, and the empty section gets an empty title.
        QVERIFY(TageLaden(jahr(), true, tage));
        QCOMPARE(texte(tage),
            (QStringList { QStringLiteral("15.03.2012, Donnerstag - erster"), QStringLiteral("TITELNAME - "),
                QStringLiteral("16.03.2012, Freitag - ") }));
    }
};

// The moc output is included after this line because the Q_OBJECT class is declared in this source
// file and not in a header.
KEL_TEST_MAIN(TitelstoreTest)
#include "titelstore_test.moc"
