/*
 * Exercises the title search end to end on archives laid out under one temporary folder: day
 * folders get Album.dat title stores and copied sample photos, then TkelSuchIndex builds, saves,
 * loads, refreshes and counts over them, SuchtrefferKopieren copies the hits in three layouts, and
 * Tam_Suche joins index, filter model, photo list and copy actions. initTestCase builds the shared
 * archive Fotos once, and tests that change an archive build their own under another name. Qt Test
 * runs the slots in declaration order, and zaehlen and sucheAbgebrochen load the index file that
 * dateiformat leaves in the sibling archive Format, so they rely on it having run first.
 * TkelFortschrittStumm records steps, titles and the end of each run, and can stop a run after a
 * chosen number of steps.
 */
#include "archive/alb_titel.h"
#include "archive/alb_tools.h"
#include "framework/ke7_date.h"
#include "framework/ke7_dir.h"
#include "framework/ke7_error.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "framework/ke7_textdatei.h"
#include "imaging/ke7_foto.h"
#include "search/alb_suche.h"
#include "search/alb_suchindex.h"
#include "search/alb_suchmodell.h"
#include "tests/common/fakeuiservices.h"
#include "tests/common/kel_test.h"
#include "widgets/ke7_parameter.h"
#include "widgets/pexbuttonedit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

// The title search: the index over the archive (building, file, refresh), the count rule,
// the copies of the hits, and the window that puts them together.
class SucheTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    // Set once by initTestCase and shared by the tests that only read the archive; tests that
    // delete its index file do so to force a build.
    QString m_basis; // the fixture archive, with trailing '/'

    // The bytes pass through unchanged, so a single non-UTF-8 byte in the title lands in the store
    // exactly as given; each store gets the section TITEL with the key TITELNAME and CRLF line
    // ends.
    static QByteArray album(const QByteArray &titel) { return "[TITEL]\r\nTITELNAME=" + titel + "\r\n"; }

    // A day folder under base/jahr, with an Album.dat when `albumDat` is not null and the
    // named real photos copied in (writable, so later copies may replace them).
    static void tag(const QString &basis, const QString &pfad, const QByteArray &albumDat,
        const QStringList &fotos = {})
    {
        const QString ordner = basis + pfad + QLatin1Char('/');
        // A failing QVERIFY here returns only from this helper; the failure is still recorded, but
        // the caller goes on.
        QVERIFY(QDir().mkpath(ordner));
        // isNull, not isEmpty: QByteArray() writes no store at all, which is how Sonstiges gets
        // none, while an empty non-null array would still write an empty file.
        if (!albumDat.isNull())
            kelDateiSchreiben(ordner + QLatin1String("Album.dat"), albumDat);
        // The sources are sorted by name, so the same sample photos are picked in the same order
        // on every run.
        const QStringList quellen = QDir(kelFotoOrdner()).entryList({ QStringLiteral("*.jpg") }, QDir::Files, QDir::Name);
        QVERIFY(quellen.size() >= 3);
        for (int i = 0; i < fotos.size(); ++i) {
            const QString ziel = ordner + fotos.at(i);
            // Targets take the names from `fotos`, and the sources repeat through i % count, so
            // three names copy the first three sample photos under new names.
            QVERIFY(QFile::copy(kelFotoOrdner() + QLatin1Char('/') + quellen.at(i % quellen.size()), ziel));
            QFile::setPermissions(ziel, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }

    // The small archive every test starts from: two years, a folder that is no year, a day
    // with a suffix, one without date and without title, a title "(ohne Titel)" in other
    // letter case with blanks, an umlaut title, and the folder 0815 (year 815, whose day
    // folders would lie in 815).
    QString archivAnlegen(const QString &name)
    {
        // Each name gives a separate archive, so a test that adds or deletes folders cannot
        // disturb Fotos or another test.
        const QString b = m_tmp->path() + QLatin1Char('/') + name + QLatin1Char('/');
        tag(b, QStringLiteral("2018/20181224"), album("Weihnachten 2018"), { QStringLiteral("IMG_0001.jpg") });
        // Mixed case and the .jpeg extension check that photo listing and numbering ignore case
        // (order A, b, c) and accept both extensions.
        tag(b, QStringLiteral("2019/20191224"), album("Weihnachten"),
            { QStringLiteral("b.jpg"), QStringLiteral("A.JPG"), QStringLiteral("c.jpeg") });
        // A title that is "(ohne Titel)" apart from case and outer blanks counts as none, so the
        // folder name "20191224 Abend" becomes the title.
        tag(b, QStringLiteral("2019/20191224 Abend"), album("  (OHNE titel) "), { QStringLiteral("x.jpg") });
        // No store and no date in the name: the record gets 01.01.2019 as its date and "Sonstiges"
        // as its title.
        tag(b, QStringLiteral("2019/Sonstiges"), QByteArray());
        tag(b, QStringLiteral("2019/20191201 Markt"), album("Bei M\xDCLLER"));
        // The one photo here is what the window shows for the "ostern" search.
        tag(b, QStringLiteral("2019/20190315"), album("Ostern"), { QStringLiteral("o.jpg") });
        // A top folder that is not a number: it adds no records, and the progress meter reports it
        // as ignored.
        QDir().mkpath(b + QStringLiteral("Diverses/alt"));
        QDir().mkpath(b + QStringLiteral("0815/08150101"));
        // A plain file in a year folder, which must not become a day record.
        kelDateiSchreiben(b + QStringLiteral("2019/notiz.txt"), "keine Tagesmappe");
        return b;
    }

    // An archive whose title stores try every rule of the store lookup and of the ini reader:
    // each spelling of the name, both names at once, a folder and a FIFO in the store's
    // place, links, byte-order marks, Windows-1252 and UTF-8 bytes, repeated sections and
    // keys, garbage, an empty and a missing store. With `nurCp1252` no title needs more than
    // Windows-1252, so the index file is written in that code page; else in UTF-8.
    QString kniffligesArchiv(const QString &name, bool nurCp1252)
    {
        // These six archives give 6 records in all, the count several tests check.
        const QString b = m_tmp->path() + QLatin1Char('/') + name + QLatin1Char('/');
        // Creates the day folder and writes one file into it; unlike `tag` it also writes an empty
        // array, and it copies no photos.
        auto store = [&](const QString &tag, const QString &datei, const QByteArray &inhalt) {
            QDir().mkpath(b + tag);
            kelDateiSchreiben(b + tag + QLatin1Char('/') + datei, inhalt);
        };
        const QString gross = QStringLiteral("ALBUM.DAT");
        const QString genau = QStringLiteral("Album.dat");
        // Only the upper-case spelling is present, so the lookup must not need the exact name.
        store("2020/20200101 gross", gross, album("Gross"));
        store("2020/20200102 klein", "album.dat", album("klein geschrieben"));
        // The test expects "Gross gewinnt", so when both names exist the upper-case store wins
        // over Album.dat.
        store("2020/20200103 beide", gross, album("Gross gewinnt"));
        store("2020/20200103 beide", genau, album("Genau verliert"));
        store("2020/20200104 gemischt", "album.dat", album("klein verliert"));
        // "erste in Codefolge" is expected: of two other spellings the one first in code-point
        // order ('A' before 'a') is read, and the .bak file beside them is no title store.
        store("2020/20200104 gemischt", "Album.DAT", album("erste in Codefolge"));
        store("2020/20200104 gemischt", "ALBUM.dat.bak", album("keine Titeldatei"));
        // UTF-16 little endian with its byte-order mark: each character is written low byte first,
        // then high byte.
        QByteArray utf16("\xFF\xFE");
        // The two variants differ only in this title's last character; the one for `nurCp1252`
        // fits Windows-1252, the other does not and so forces the index file into UTF-8.
        const QString text16 = nurCp1252 ? QString::fromUtf8("[Titel]\r\ntitelname=Gr\u00FC\u00DFe \u20AC\r\n")
                                         : QString::fromUtf8("[Titel]\r\ntitelname=Gr\u00FC\u00DFe \u2603\r\n");
        for (QChar c : text16)
            utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
        store("2020/20200105 utf16", genau, utf16);
        // One stray byte makes the UTF-16 length odd.
        store("2020/20200106 utf16 ungerade", genau, utf16 + "X");
        store("2020/20200107 utf8 bom", genau, "\xEF\xBB\xBF" + album("Gr\xC3\xBC\xC3\x9F"));
        // A UTF-8 mark followed by an empty line before the section.
        store("2020/20200108 utf8 bom zweite", genau, "\xEF\xBB\xBF\r\n" + album("Gr\xC3\xBC\xC3\x9F"));
        // Bytes that are not valid UTF-8 and carry no byte-order mark.
        store("2020/20200109 cp1252", genau, album("Bei M\xFCller \x80 \x81"));
        // Sections and keys repeat in other letter cases; the spot check expects "erster", the
        // first key of the first matching section.
        store("2020/20200110 doppelt", genau,
            "[titel]\r\nTitelName=erster\r\nTITELNAME=zweiter\r\n[TITEL]\r\nTITELNAME=dritter\r\n");
        // The explicit length keeps the embedded NUL bytes, which a plain literal conversion would
        // stop at.
        store("2020/20200111 muell", genau, QByteArray("\x00\x01[TITEL\r\nTITELNAME=ohne Kopf\x00\xFF\r\n=\r\n", 37));
        store("2020/20200112 leer", genau, QByteArray());
        QDir().mkpath(b + "2020/20200113 fehlt");
        // A folder named like the store sits beside the real Album.dat; "hinter dem Ordner" is
        // expected, so the folder is passed over.
        QDir().mkpath(b + "2020/20200114 ordner/" + gross);
        store("2020/20200114 ordner", genau, album("hinter dem Ordner"));
        store("2020/20200115 zitat", genau, "[TITEL]\r\nTITELNAME= \t\"  Zitat  \" \r\n");
        store("2020/20200116 leerwert", genau, "[TITEL]\r\nTITELNAME=\r\n");
        // A key before any section, the same key in another section, a header padded with blanks
        // and trailing text, a comment and a bare word; "wert mit Rand" is expected, so the padded
        // header opens the section and the blanks and tabs around key and value are cut.
        store("2020/20200117 kommentar", genau,
            "TITELNAME=vor der Sektion\r\n[ANDERS]\r\nTITELNAME=falsch\r\n  [ TITEL ] x\r\n;TITELNAME=kommentar\r\n"
            "TITEL\r\n TITELNAME \t = \t wert mit Rand \t \r\n");
        // Lines ended by CR alone.
        store("2020/20200118 nur cr", genau, "[TITEL]\rTITELNAME=nur CR\r");
        store("2020/20200119 lang", genau, album(QByteArray(3000, 'x')));
        // A tab in the title, which the index file uses as its column separator.
        store("2020/20200120 tab", genau, album("mit\tTab"));
        store("2020/20200121 ohne", genau, album(" (ohne TITEL) "));
        store("2020/20200122 ziel", genau, album("Ziel des Links"));
        // A symbolic link standing for a day folder; its record carries the link's path with the
        // target's title.
        QFile::link(b + "2020/20200122 ziel", b + "2020/20200123 link");
        // A dangling link: the spot check expects no record for it.
        QFile::link(b + "2020/gibt es nicht", b + "2020/20200124 tot");
        store("2020/.20200125 versteckt", genau, album("versteckt"));
        kelDateiSchreiben(b + "2020/20200126.txt", album("Datei"));
        store("2020/20200127 storelink", genau, album("verliert gegen den Link"));
        // The upper-case store here is a link to another day's store; "Gross" is expected, so the
        // link is followed and beats the Album.dat beside it.
        QFile::link(b + "2020/20200101 gross/" + gross, b + "2020/20200127 storelink/" + gross);
        QDir().mkpath(b + "2020/20200128 fifo");
        // A FIFO in the store's place; with no writer, opening it for reading could hang the
        // build, and "hinter dem FIFO" shows the Album.dat beside it is read instead.
        mkfifo(QFile::encodeName(b + "2020/20200128 fifo/" + gross).constData(), 0644);
        store("2020/20200128 fifo", genau, album("hinter dem FIFO"));
        store(QString::fromUtf8("2020/20200129 Gr\u00F6\u00DFe"), genau, album("Umlaut im Ordner"));
        store("2021/Sonstiges", genau, album("ohne Datum"));
        // Read as year 2021 (its folder 2021 once more), before 2020 in the order of the
        // folder names but after it in the index.
        store("02021/20210101", gross, album("Jahr mit Null"));
        return b;
    }

    // The index as the title reader gives it day by day: every day folder listed as the
    // program lists folders, its store read with AlbumTitelLesen, sorted like the index.
    static QByteArray indexNachTitelleser(const QString &basis)
    {
        QVector<TkelSuchSatz> saetze;
        QStringList jahre;
        // Fills `jahre` with the folder names directly under the base.
        VerzeichnisseToItems(basis, jahre);
        for (const QString &j : jahre) {
            bool ok = false;
            const int jahr = j.toInt(&ok);
            // Names that are not a positive number are skipped; "0815" gives 815 and "02021" gives
            // 2021, so the day lists below are taken from the folders 815 and 2021.
            if (!ok || jahr <= 0)
                continue;
            QStringList tage;
            VerzeichnisseToItems(basis + QString::number(jahr) + QLatin1Char('/'), tage);
            for (const QString &t : tage) {
                TkelSuchSatz s;
                s.jahr = jahr;
                // A date taken from the folder name, else 1 January of the year.
                s.datum = Tagesdatum(t).isValid() ? Tagesdatum(t) : JahresAnfang(jahr);
                s.pfad = QString::number(jahr) + QLatin1Char('/') + t;
                s.titel = AlbumTitelLesen(basis + s.pfad);
                // An "(ohne Titel)" store, in any case and with outer blanks, leaves the folder
                // name as the title.
                if (TextGleich(TrimBlanks(s.titel), kOhneTitel))
                    s.titel = t;
                TkelSuchIndex::Vorbereiten(s);
                saetze.append(s);
            }
        }
        // Paths are compared by TextVergleich first; equal results fall back to plain QString
        // order, and the stable sort keeps records with identical paths in the order they were
        // read.
        std::stable_sort(saetze.begin(), saetze.end(), [](const TkelSuchSatz &a, const TkelSuchSatz &b) {
            const int c = TextVergleich(a.pfad, b.pfad);
            return c != 0 ? c < 0 : a.pfad < b.pfad;
        });
        return TkelSuchIndex::Kodieren(saetze);
    }

    // The paths in index order; the QCOMPARE failure text then shows the whole list.
    static QStringList pfade(const TkelSuchIndex &index)
    {
        QStringList l;
        for (const TkelSuchSatz &s : index.Saetze())
            l.append(s.pfad);
        return l;
    }
    // The first record with exactly this path, or nullptr.
    static const TkelSuchSatz *satz(const TkelSuchIndex &index, const QString &pfad)
    {
        for (const TkelSuchSatz &s : index.Saetze()) {
            if (s.pfad == pfad)
                return &s;
        }
        return nullptr;
    }
    // Relative paths of every file below `ordner`, hidden ones included, so a leftover temporary
    // file from a copy would show up; `ordner` ends with '/', so mid() leaves the path relative.
    static QStringList dateienUnter(const QString &ordner)
    {
        QStringList l;
        QDirIterator it(ordner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            l.append(it.next().mid(ordner.size()));
        l.sort();
        return l;
    }

private slots:
    void initTestCase()
    {
        // The temporary folder, with every archive inside it, lives as long as the test object.
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_basis = archivAnlegen(QStringLiteral("Fotos"));
    }

    // ---- Building -----------------------------------------------------------------------

    void aufbau_data()
    {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<int>("jahr");
        QTest::addColumn<QString>("datum");
        QTest::addColumn<QString>("titel");
        QTest::newRow("Titel aus Album.dat") << "2019/20191224" << 2019 << "24.12.2019" << "Weihnachten";
        // The store says "(OHNE titel)", so the folder name is the title.
        QTest::newRow("Wort nach dem Datum") << "2019/20191224 Abend" << 2019 << "24.12.2019" << "20191224 Abend";
        QTest::newRow("ohne Datum und Titel") << "2019/Sonstiges" << 2019 << "01.01.2019" << "Sonstiges";
        QTest::newRow("Umlaut") << "2019/20191201 Markt" << 2019 << "01.12.2019" << QString::fromUtf8("Bei MÜLLER");
        QTest::newRow("anderes Jahr") << "2018/20181224" << 2018 << "24.12.2018" << "Weihnachten 2018";
    }
    void aufbau()
    {
        // Each row builds the index afresh from Fotos and checks one record.
        QFETCH(QString, pfad);
        QFETCH(int, jahr);
        QFETCH(QString, datum);
        QFETCH(QString, titel);
        TkelSuchIndex index;
        TkelFortschrittStumm meter;
        // Without the file OpenIndex must build, which the expected Aufgebaut checks.
        QFile::remove(m_basis + kIndexDateiName);
        QCOMPARE(index.OpenIndex(m_basis, meter), TkelSuchIndex::Oeffnen::Aufgebaut);
        const TkelSuchSatz *s = satz(index, pfad);
        // On a miss the message lists every path, joined by '|'.
        QVERIFY2(s, qPrintable(pfade(index).join(QLatin1Char('|'))));
        QCOMPARE(s->jahr, jahr);
        QCOMPARE(DatumText(s->datum), datum);
        QCOMPARE(s->titel, titel);
        // Before any search the count stays -1; a search sets 0 or more.
        QCOMPARE(s->gefunden, -1);
    }

    void aufbauGesamt()
    {
        TkelSuchIndex index;
        TkelFortschrittStumm meter;
        QFile::remove(m_basis + kIndexDateiName);
        index.OpenIndex(m_basis, meter);
        // Sorted by path ignoring case; Diverses and 0815 (no folder 815) add nothing, nor
        // does a plain file in a year folder.
        QCOMPARE(pfade(index),
            QStringList({ "2018/20181224", "2019/20190315", "2019/20191201 Markt", "2019/20191224",
                "2019/20191224 Abend", "2019/Sonstiges" }));
        // Year folders are stepped in name order: 0815 shows as 815, and Diverses gets a message
        // step instead of a year.
        QCOMPARE(meter.schrittTitel, QStringList({ "815", "2018", "2019", "Diverses wird ignoriert." }));
        // The build ends the meter once and offers a cancel.
        QCOMPARE(meter.beendet, 1);
        QVERIFY(meter.mitAbbruch);
        QVERIFY(QFileInfo(m_basis + kIndexDateiName).isFile());
    }

    // The index file of an archive with tricky title stores is, byte for byte, what reading
    // each day's store with the title reader gives; so is the same index built again.
    void aufbauWieTitelleser_data()
    {
        QTest::addColumn<bool>("nurCp1252");
        QTest::newRow("Datei in Windows-1252") << true;
        QTest::newRow("Datei in UTF-8") << false;
    }
    void aufbauWieTitelleser()
    {
        QFETCH(bool, nurCp1252);
        const QString basis = kniffligesArchiv(QStringLiteral("Knifflig%1").arg(int(nurCp1252)), nurCp1252);
        // Computed before OpenIndex and independent of it, so both sides come from the same
        // archive.
        const QByteArray erwartet = indexNachTitelleser(basis);
        QCOMPARE(erwartet.startsWith("\xEF\xBB\xBF"), !nurCp1252);
        TkelSuchIndex index;
        TkelFortschrittStumm meter;
        QCOMPARE(index.OpenIndex(basis, meter), TkelSuchIndex::Oeffnen::Aufgebaut);
        const QByteArray datei = kelDateiLesen(basis + kIndexDateiName);
        // Percent-encoding leaves blanks and tabs readable and shows every other special byte, so
        // a failed comparison prints a legible difference.
        QCOMPARE(QString::fromLatin1(datei.toPercentEncoding(" \t")), QString::fromLatin1(erwartet.toPercentEncoding(" \t")));
        // The record count guards against days dropped or added on both sides alike.
        QCOMPARE(index.Anzahl(), 28);
        // Spot checks, so the comparison cannot pass with both sides wrong the same way.
        const auto titel = [&](const QString &pfad) {
            const TkelSuchSatz *s = satz(index, pfad);
            return s ? s->titel : QStringLiteral("<fehlt>");
        };
        QCOMPARE(titel("2020/20200102 klein"), QStringLiteral("klein geschrieben"));
        QCOMPARE(titel("2020/20200103 beide"), QStringLiteral("Gross gewinnt"));
        QCOMPARE(titel("2020/20200104 gemischt"), QStringLiteral("erste in Codefolge"));
        QCOMPARE(titel("2020/20200110 doppelt"), QStringLiteral("erster"));
        QCOMPARE(titel("2020/20200114 ordner"), QStringLiteral("hinter dem Ordner"));
        QCOMPARE(titel("2020/20200117 kommentar"), QStringLiteral("wert mit Rand"));
        QCOMPARE(titel("2020/20200123 link"), QStringLiteral("Ziel des Links"));
        QCOMPARE(titel("2020/20200127 storelink"), QStringLiteral("Gross"));
        QCOMPARE(titel("2020/20200128 fifo"), QStringLiteral("hinter dem FIFO"));
        QCOMPARE(titel("2021/Sonstiges"), QStringLiteral("ohne Datum"));
        // The dangling link gives no record.
        QCOMPARE(titel("2020/20200124 tot"), QStringLiteral("<fehlt>"));

        // Rebuilding 2020 alone must give the same file byte for byte, so a year refresh puts
        // records where the full build does.
        index.RefreshYear(2020);
        QCOMPARE(kelDateiLesen(basis + kIndexDateiName), erwartet);
    }

    void aufbauAbgebrochenSpeichertTeil()
    {
        TkelSuchIndex index;
        TkelFortschrittStumm meter;
        // The meter stops the build once two steps are done.
        meter.abbrechenNach = 2; // after 0815 and 2018
        QFile::remove(m_basis + kIndexDateiName);
        index.OpenIndex(m_basis, meter);
        // A stopped build keeps the years it finished and still saves them, as the load below
        // shows.
        QCOMPARE(pfade(index), QStringList({ "2018/20181224" }));
        TkelSuchIndex geladen;
        QVERIFY(geladen.Laden(m_basis + kIndexDateiName));
        QCOMPARE(pfade(geladen), QStringList({ "2018/20181224" }));
        // The partial file is removed so no later test loads it in place of a build.
        QFile::remove(m_basis + kIndexDateiName);
    }

    // ---- Opening and refreshing -----------------------------------------------------------

    void oeffnenNurEinmalProGrundpfad()
    {
        const QString b = archivAnlegen(QStringLiteral("Oeffnen"));
        TkelSuchIndex index;
        TkelFortschrittStumm meter;
        QCOMPARE(index.OpenIndex(b, meter), TkelSuchIndex::Oeffnen::Aufgebaut);
        QVERIFY(QFileInfo(b + kIndexDateiName).isFile());
        const QByteArray datei = kelDateiLesen(b + kIndexDateiName);
        // Same base folder: neither read nor built, even when the file is gone.
        QFile::remove(b + kIndexDateiName);
        // The same base folder again is neither loaded nor rebuilt, even though its file is gone;
        // the 6 records stay in memory.
        QCOMPARE(index.OpenIndex(b, meter), TkelSuchIndex::Oeffnen::Unveraendert);
        QVERIFY(!QFileInfo::exists(b + kIndexDateiName));
        QCOMPARE(index.Anzahl(), 6);
        // Another base folder with a file: loaded as it is, not built.
        kelDateiSchreiben(m_basis + kIndexDateiName, "Pfad\tJahr\r\n2019/x\t2019\r\n");
        QCOMPARE(index.OpenIndex(m_basis, meter), TkelSuchIndex::Oeffnen::Geladen);
        QCOMPARE(pfade(index), QStringList({ "2019/x" }));
        // Back to the first, whose file was deleted: built again and written.
        QCOMPARE(index.OpenIndex(b, meter), TkelSuchIndex::Oeffnen::Aufgebaut);
        // Built again, the file equals the first one byte for byte, so a build of an unchanged
        // archive is repeatable.
        QCOMPARE(kelDateiLesen(b + kIndexDateiName), datei);
        // Fotos must not keep this hand-written file, or later tests would load it.
        QFile::remove(m_basis + kIndexDateiName);
    }

    void jahrAuffrischen()
    {
        const QString b = archivAnlegen(QStringLiteral("Refresh"));
        TkelSuchIndex index;
        TkelFortschrittStumm meter;
        index.OpenIndex(b, meter);
        // One day added and one removed in 2019 before only that year is refreshed.
        tag(b, QStringLiteral("2019/20191231 Silvester"), album("Feuerwerk"));
        QDir(b + QStringLiteral("2019/Sonstiges")).removeRecursively();
        index.RefreshYear(2019);
        QCOMPARE(pfade(index),
            QStringList({ "2018/20181224", "2019/20190315", "2019/20191201 Markt", "2019/20191224",
                "2019/20191224 Abend", "2019/20191231 Silvester" }));
        // Still 1 from OpenIndex: the refresh does not end the meter again.
        QCOMPARE(meter.beendet, 1); // no meter for a year
        TkelSuchIndex geladen;
        // The refresh also saved the file, and the loaded copy matches the memory.
        QVERIFY(geladen.Laden(b + kIndexDateiName));
        QCOMPARE(pfade(geladen), pfade(index));
        // A year without folder loses its records and gains none.
        QDir(b + QStringLiteral("2018")).removeRecursively();
        index.RefreshYear(2018);
        QVERIFY(!pfade(index).contains(QStringLiteral("2018/20181224")));
        // 6 records, less the one of 2018, leave 5.
        QCOMPARE(index.Anzahl(), 5);
    }

    void speichernVerweigert()
    {
        // The index file's name taken by a folder, then a write-protected file: the index is
        // whole in memory and the failure says which file.
        const QString b = archivAnlegen(QStringLiteral("Schreibschutz"));
        // A folder under the index file's name makes the save fail.
        QVERIFY(QDir().mkpath(b + kIndexDateiName));
        TkelSuchIndex index;
        TkelFortschrittStumm meter;
        try {
            index.OpenIndex(b, meter);
            QFAIL("no save error");
        } catch (const TkelIndexSpeicherFehler &fehler) {
            QVERIFY(fehler.text().contains(kIndexDateiName));
        }
        // The failed save leaves all 6 records in memory and still ends the meter.
        QCOMPARE(index.Anzahl(), 6);
        QCOMPARE(meter.beendet, 1);
        // The failed base folder still counts as open, so a second call tries neither build nor
        // save.
        QCOMPARE(index.OpenIndex(b, meter), TkelSuchIndex::Oeffnen::Unveraendert);
        QVERIFY(QDir().rmdir(b + kIndexDateiName));
        // With the folder gone the save works, and the file is then made read-only.
        index.Speichern();
        QVERIFY(QFile::setPermissions(b + kIndexDateiName, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QByteArray vorher = kelDateiLesen(b + kIndexDateiName);
        // A refresh whose save fails throws, and both the records in memory and the file stay as
        // before.
        QVERIFY_THROWS_EXCEPTION(TkelIndexSpeicherFehler, index.RefreshYear(2019));
        QCOMPARE(index.Anzahl(), 6);
        QCOMPARE(kelDateiLesen(b + kIndexDateiName), vorher);
    }

    // ---- File format --------------------------------------------------------------------

    void dateiformat()
    {
        const QString b = archivAnlegen(QStringLiteral("Format"));
        TkelSuchIndex index;
        TkelFortschrittStumm meter;
        index.OpenIndex(b, meter);
        // Five tab-separated columns with CRLF line ends, dates as dd.MM.yyyy and Gefunden empty
        // before any search; no title needs more than Windows-1252, so there is no byte-order mark
        // and Ü is a single byte.
        const QByteArray erwartet = "Pfad\tJahr\tDatum\tTitel\tGefunden\r\n"
                                    "2018/20181224\t2018\t24.12.2018\tWeihnachten 2018\t\r\n"
                                    "2019/20190315\t2019\t15.03.2019\tOstern\t\r\n"
                                    "2019/20191201 Markt\t2019\t01.12.2019\tBei M\xDCLLER\t\r\n"
                                    "2019/20191224\t2019\t24.12.2019\tWeihnachten\t\r\n"
                                    "2019/20191224 Abend\t2019\t24.12.2019\t20191224 Abend\t\r\n"
                                    "2019/Sonstiges\t2019\t01.01.2019\tSonstiges\t\r\n";
        QCOMPARE(kelDateiLesen(b + kIndexDateiName), erwartet);
        // Round trip byte for byte, counts included.
        index.Suchen(QStringLiteral("weihnachten"), meter);
        const QByteArray mitZahlen = TkelSuchIndex::Kodieren(index.Saetze());
        QVERIFY(mitZahlen.contains("\tWeihnachten\t1\r\n"));
        QVERIFY(mitZahlen.contains("\tOstern\t0\r\n"));
        // Written under another name, so the archive's own index file stays as it is.
        kelDateiSchreiben(b + QStringLiteral("kopie.mem"), mitZahlen);
        TkelSuchIndex geladen;
        QVERIFY(geladen.Laden(b + QStringLiteral("kopie.mem")));
        QCOMPARE(TkelSuchIndex::Kodieren(geladen.Saetze()), mitZahlen);
        // A title Windows-1252 cannot hold makes the whole file UTF-8 with BOM, nothing lost.
        QVector<TkelSuchSatz> saetze = geladen.Saetze();
        // A title that Windows-1252 cannot hold.
        saetze[0].titel = QString::fromUtf8("Čapek in Łódź");
        const QByteArray utf8 = TkelSuchIndex::Kodieren(saetze);
        QVERIFY(utf8.startsWith("\xEF\xBB\xBFPfad\t"));
        // The whole file switches, so titles that would fit Windows-1252 are written in UTF-8 too.
        QVERIFY(utf8.contains(QString::fromUtf8("Bei MÜLLER").toUtf8()));
        QVector<TkelSuchSatz> zurueck;
        QVERIFY(TkelSuchIndex::Dekodieren(TextZeilen(utf8), zurueck));
        QCOMPARE(zurueck.at(0).titel, QString::fromUtf8("Čapek in Łódź"));
    }

    void titelMitTabUndZeilenumbruch()
    {
        TkelSuchSatz s;
        s.pfad = QStringLiteral("2019/20191224");
        s.jahr = 2019;
        s.datum = QDate(2019, 12, 24);
        // Each tab, CR and LF becomes one blank: "Weih\tnachten\r\nbei Oma\n" is stored as "Weih
        // nachten  bei Oma ", with two blanks for CRLF.
        s.titel = QStringLiteral("Weih\tnachten\r\nbei Oma\n");
        TkelSuchIndex::Vorbereiten(s);
        const QByteArray bytes = TkelSuchIndex::Kodieren({ s });
        QCOMPARE(bytes,
            QByteArray("Pfad\tJahr\tDatum\tTitel\tGefunden\r\n2019/20191224\t2019\t24.12.2019\tWeih nachten  bei Oma \t\r\n"));
        QVector<TkelSuchSatz> zurueck;
        QVERIFY(TkelSuchIndex::Dekodieren(TextZeilen(bytes), zurueck));
        QCOMPARE(zurueck.size(), 1);
        QCOMPARE(zurueck.at(0).datum, QDate(2019, 12, 24));
    }

    void fremdeDatei_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("istIndex");
        QTest::addColumn<QStringList>("pfade");
        QTest::addColumn<QStringList>("titel");
        // The header names decide which column is which; each row below is a foreign or damaged
        // file.
        const QByteArray kopf = "Pfad\tJahr\tDatum\tTitel\tGefunden\r\n";
        // The record before the break lacks values at its end, which stay empty; the piece
        // after it has no Pfad of a day folder.
        QTest::newRow("Zeilenumbruch im Titel (Windows)")
            << kopf + "2019\\a\t2019\t24.12.2019\tWeih\r\nnachten\t\r\n2019\\b\t2019\t25.12.2019\tGut\t3\r\n" << true
            << QStringList({ "2019/a", "2019/b" }) << QStringList({ "Weih", "Gut" });
        QTest::newRow("letzter Tab entfernt")
            << kopf + "2019/a\t2019\t24.12.2019\tEins\r\n2019/b\t2019\t25.12.2019\tZwei" << true
            << QStringList({ "2019/a", "2019/b" }) << QStringList({ "Eins", "Zwei" });
        QTest::newRow("weniger Werte als Spalten")
            << kopf + "2019/a\t2019\r\n2019/b\r\n" << true << QStringList({ "2019/a", "2019/b" })
            << QStringList({ "", "" });
        QTest::newRow("zusaetzliche leere Werte")
            << kopf + "2019/a\t2019\t24.12.2019\tEins\t3\t\t\r\n" << true << QStringList({ "2019/a" })
            << QStringList({ "Eins" });
        // A path that already uses '/' keeps its backslashes, since they belong to the folder
        // name.
        QTest::newRow("Backslash in einem Namen dieses Programms")
            << kopf + "2019/a\\b\t2019\t\tA\t\r\n2019/c\\d\\e.x\t2019\t\tB\t\r\n" << true
            << QStringList({ "2019/a\\b", "2019/c\\d\\e.x" }) << QStringList({ "A", "B" });
        // The path is converted, the '/' in the title stays.
        QTest::newRow("Schraegstrich im Titel einer Windows-Zeile")
            << kopf + "2019\\a\t2019\t\t1/2\t\r\n" << true << QStringList({ "2019/a" })
            << QStringList({ "1/2" });
        // The tab shifts the values into the wrong columns, so that record is dropped and the next
        // one kept.
        QTest::newRow("Tab im Titel")
            << kopf + "2019/a\t2019\t24.12.2019\tWeih\tnachten\t\r\n2019/b\t2019\t25.12.2019\tGut\t\r\n" << true
            << QStringList({ "2019/b" }) << QStringList({ "Gut" });
        // The cut last row with an incomplete date is dropped.
        QTest::newRow("abgeschnitten") << kopf + "2019/a\t2019\t24.12.2019\tEins\t\r\n2019/b\t2019\t25.12" << true
                                       << QStringList({ "2019/a" }) << QStringList({ "Eins" });
        // Columns are found by name in any order; an unknown column is ignored.
        QTest::newRow("Spalten anders geordnet, fremde Spalte")
            << QByteArray("Titel\tRecId\tPfad\r\nEins\t7\t2019/a\r\n") << true << QStringList({ "2019/a" })
            << QStringList({ "Eins" });
        QTest::newRow("leere Werte") << kopf + "2019/a\t\t\t\t\r\n" << true << QStringList({ "2019/a" })
                                     << QStringList({ "" });
        // An index (true) whose records all fail: a year that is no number, 31 February and a
        // count that is no number.
        QTest::newRow("keine Zahl, kein Datum")
            << kopf + "2019/a\tzwei\t24.12.2019\tA\t\r\n2019/b\t2019\t31.02.2019\tB\t\r\n2019/c\t2019\t\tC\tx\r\n"
            << true << QStringList() << QStringList();
        // Paths leading out of the base folder, absolute ones and an empty one are dropped.
        QTest::newRow("Pfad ausserhalb des Grundpfads")
            << kopf + "../etc\t2019\t\tA\t\r\n/etc\t2019\t\tB\t\r\n2019/../../c\t2019\t\tC\t\r\n\t2019\t\tD\t\r\n"
            << true << QStringList() << QStringList();
        // Titles are cut to 255 characters on loading.
        QTest::newRow("Titel zu lang") << kopf + "2019/a\t2019\t\t" + QByteArray(300, 'x') + "\t\r\n" << true
                                       << QStringList({ "2019/a" }) << QStringList({ QString(255, QLatin1Char('x')) });
        // Binary bytes and an empty file are not an index at all (false).
        QTest::newRow("binaerer Unsinn") << QByteArray("\x00\xFF\x12\tPfa\x00d\r\n\x01\x02", 12) << false
                                         << QStringList() << QStringList();
        QTest::newRow("leer") << QByteArray() << false << QStringList() << QStringList();
    }
    void fremdeDatei()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, istIndex);
        QFETCH(QStringList, pfade);
        QFETCH(QStringList, titel);
        QVector<TkelSuchSatz> saetze;
        // Returns whether the lines form an index, and fills `saetze` with the records it accepts.
        QCOMPARE(TkelSuchIndex::Dekodieren(TextZeilen(bytes), saetze), istIndex);
        QStringList p, t;
        for (const TkelSuchSatz &s : saetze) {
            p.append(s.pfad);
            t.append(s.titel);
        }
        QCOMPARE(p, pfade);
        QCOMPARE(t, titel);
    }

    void unbrauchbareDateiWirdNeuAufgebaut()
    {
        // A file that is no index (no Pfad column) is replaced by a build; one from a base
        // folder with other years is used as it is.
        const QString b = archivAnlegen(QStringLiteral("Unsinn"));
        // Bytes of an image header, explicit length because of the NUL bytes: no Pfad column, so
        // OpenIndex builds and overwrites the file.
        kelDateiSchreiben(b + kIndexDateiName, QByteArray("\x89PNG\r\n\x1A\n\x00\x00", 10));
        TkelSuchIndex index;
        TkelFortschrittStumm meter;
        QCOMPARE(index.OpenIndex(b, meter), TkelSuchIndex::Oeffnen::Aufgebaut);
        QCOMPARE(index.Anzahl(), 6);
        QVERIFY(kelDateiLesen(b + kIndexDateiName).startsWith("Pfad\tJahr"));
    }

    // ---- Counting -----------------------------------------------------------------------

    void zaehlen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("treffer"); // pfad=count of every record with a hit
        // Terms are split at blanks; a term scores 1 for the title and 1 for the date text. For
        // 2019/20191224 "weihnachten" hits the title and "2019" the date 24.12.2019, so 2; for the
        // Abend day "2019" hits the title "20191224 Abend" and the date, also 2.
        QTest::newRow("Titel und Datum") << "weihnachten 2019"
                                         << QStringList({ "2018/20181224=1", "2019/20190315=1", "2019/20191201 Markt=1",
                                                "2019/20191224=2", "2019/20191224 Abend=2", "2019/Sonstiges=1" });
        // The date is searched in its dotted form, so "12.2019" hits 01.12.2019 and 24.12.2019.
        QTest::newRow("Datumsstueck") << "12.2019"
                                      << QStringList({ "2019/20191201 Markt=1", "2019/20191224=1",
                                             "2019/20191224 Abend=1" });
        // ';' separates terms too and empty pieces are dropped; "sonst" hits Sonstiges as part of
        // the word.
        QTest::newRow("leere Stuecke") << "ostern;;sonst" << QStringList({ "2019/20190315=1", "2019/Sonstiges=1" });
        // "markt" finds nothing, so the path (2019/20191201 Markt) is not searched, only title and
        // date.
        QTest::newRow("Semikolon und Blank") << "ostern; markt;x" << QStringList({ "2019/20190315=1" });
        QTest::newRow("Umlaut in anderer Schreibung") << QString::fromUtf8("müller") << QStringList({ "2019/20191201 Markt=1" });
        QTest::newRow("Wort im Wort") << "acht" << QStringList({ "2018/20181224=1", "2019/20191224=1" });
        // Blanks alone or nothing give no term; the search still succeeds and every count is 0.
        QTest::newRow("nur Blanks") << "   " << QStringList();
        QTest::newRow("leer") << "" << QStringList();
        // "2018" occurs in the title and in the date of the same record, so 2.
        QTest::newRow("Ziffern im Datum und im Titel") << "2018" << QStringList({ "2018/20181224=2" });
    }
    void zaehlen()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, treffer);
        TkelSuchIndex index;
        // The check below expects one meter step per record with this interval.
        index.setMeldeintervall(0);
        TkelFortschrittStumm meter;
        // The file dateiformat wrote in the archive Format.
        QVERIFY(index.Laden(m_basis + QStringLiteral("../Format/") + kIndexDateiName));
        QVERIFY(index.Suchen(text, meter));
        QStringList ist;
        for (const TkelSuchSatz &s : index.Saetze()) {
            QVERIFY(s.gefunden >= 0);
            if (s.gefunden > 0)
                ist.append(s.pfad + QLatin1Char('=') + QString::number(s.gefunden));
        }
        QCOMPARE(ist, treffer);
        QCOMPARE(meter.schritte, index.Anzahl());
        QCOMPARE(meter.beendet, 1);
    }

    // A title and a term with the umlaut composed or decomposed (U+0308), in either case,
    // find each other.
    void umlautFormen_data()
    {
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("text");
        // One ü as a single character, and one as u followed by the combining diaeresis U+0308.
        const QString zusammen = QString::fromUtf8("M\xC3\xBCller");
        const QString zerlegt = QStringLiteral("Mu\u0308ller");
        QTest::newRow("Titel zerlegt") << zerlegt << QString::fromUtf8("m\xC3\xBCller");
        QTest::newRow("Suchtext zerlegt") << zusammen << QStringLiteral("mu\u0308ller");
        QTest::newRow("beide zerlegt, andere Schreibung") << zerlegt << QStringLiteral("MU\u0308LLER");
        QTest::newRow("Titel gross zerlegt") << QStringLiteral("MU\u0308LLER") << QString::fromUtf8("m\xC3\xBCller");
    }
    void umlautFormen()
    {
        QFETCH(QString, titel);
        QFETCH(QString, text);
        QVector<TkelSuchSatz> saetze;
        QVERIFY(TkelSuchIndex::Dekodieren(
            { QStringLiteral("Pfad\tJahr\tDatum\tTitel\tGefunden"), QStringLiteral("2019/a\t2019\t\t") + titel + QLatin1Char('\t') },
            saetze));
        TkelSuchIndex index;
        index.setMeldeintervall(0);
        // Through the file and Laden, so the search runs on a loaded index.
        kelDateiSchreiben(m_tmp->path() + QStringLiteral("/umlaut.mem"), TkelSuchIndex::Kodieren(saetze));
        QVERIFY(index.Laden(m_tmp->path() + QStringLiteral("/umlaut.mem")));
        TkelFortschrittStumm meter;
        QVERIFY(index.Suchen(text, meter));
        QCOMPARE(index.Saetze().at(0).gefunden, 1);
        // The stored title keeps its own form; only the matching treats both forms alike.
        QCOMPARE(index.Saetze().at(0).titel, titel);
    }

    // A day folder whose name holds a backslash: built, saved and loaded again, its record
    // still names it, so its photos are found.
    void backslashImTagesordner()
    {
        const QString b = m_tmp->path() + QStringLiteral("/Schraeg/");
        // A backslash is an ordinary character in a folder name on this file system.
        tag(b, QStringLiteral("2019/20191224 A\\B"), album("Weihnachten"), { QStringLiteral("x.jpg") });
        TkelSuchIndex index;
        TkelFortschrittStumm meter;
        QCOMPARE(index.OpenIndex(b, meter), TkelSuchIndex::Oeffnen::Aufgebaut);
        TkelSuchIndex geladen;
        // A second index has no records yet, so it loads the file the first one wrote.
        QCOMPARE(geladen.OpenIndex(b, meter), TkelSuchIndex::Oeffnen::Geladen);
        // The path contains '/', so its backslash survives the load, as fremdeDatei also shows.
        QCOMPARE(pfade(geladen), QStringList { QStringLiteral("2019/20191224 A\\B") });
        QCOMPARE(FotoListe(b + geladen.Saetze().at(0).pfad + QLatin1Char('/')).size(), 1);
    }

    void begriffe()
    {
        QCOMPARE(TkelSuchIndex::Begriffe(QStringLiteral("a;;b")), QStringList({ "a", "b" }));
        QCOMPARE(TkelSuchIndex::Begriffe(QStringLiteral(" Oma  Geburtstag;")), QStringList({ "Oma", "Geburtstag" }));
        QCOMPARE(TkelSuchIndex::Begriffe(QStringLiteral("  ")), QStringList());
    }

    void sucheAbgebrochen()
    {
        TkelSuchIndex index;
        index.setMeldeintervall(0);
        TkelFortschrittStumm meter;
        QVERIFY(index.Laden(m_basis + QStringLiteral("../Format/") + kIndexDateiName));
        // After this run the counts for "2019" are 0, 0, 1, 1, 2, 1 in index order.
        QVERIFY(index.Suchen(QStringLiteral("2019"), meter));
        // `schritte` keeps growing over runs, so this stops the next run after its first two
        // records.
        meter.abbrechenNach = meter.schritte + 2;
        // A stopped search returns false.
        QVERIFY(!index.Suchen(QStringLiteral("weihnachten"), meter));
        // The first two counted anew, the rest keep the counts of the run before.
        QList<int> zahlen;
        for (const TkelSuchSatz &s : index.Saetze())
            zahlen.append(s.gefunden);
        // The first two records counted for "weihnachten" (1 for 2018, 0 for Ostern); the other
        // four keep their "2019" counts 1, 1, 2, 1.
        QCOMPARE(zahlen, QList<int>({ 1, 0, 1, 1, 2, 1 }));
    }

    // ---- Copies -------------------------------------------------------------------------

    void kopieren_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<QStringList>("dateien");
        // Only 2018/20181224 and 2019/20191224 hit "weihnachten". Each day becomes
        // year/date_title, blanks turned into '_', with the photos under their own names.
        QTest::newRow("Titel als Pfadnamen") << int(TkelSuchKopie::TitelAlsPfad)
                                             << QStringList({ "2018/2018_12_24_Weihnachten_2018/IMG_0001.jpg",
                                                    "2019/2019_12_24_Weihnachten/A.JPG",
                                                    "2019/2019_12_24_Weihnachten/b.jpg",
                                                    "2019/2019_12_24_Weihnachten/c.jpeg" });
        // The same days as year/date folders, each with its Album.dat besides the photos.
        QTest::newRow("kelAlbum Struktur") << int(TkelSuchKopie::AlbumStruktur)
                                           << QStringList({ "2018/2018_12_24/Album.dat", "2018/2018_12_24/IMG_0001.jpg",
                                                  "2019/2019_12_24/A.JPG", "2019/2019_12_24/Album.dat",
                                                  "2019/2019_12_24/b.jpg", "2019/2019_12_24/c.jpeg" });
        // All photos in one folder as date plus a two-digit number per day, always with .jpg, also
        // for A.JPG and c.jpeg.
        QTest::newRow("JJJJ_MM_TT_XX") << int(TkelSuchKopie::DatumNummer)
                                       << QStringList({ "2018_12_24_00.jpg", "2019_12_24_00.jpg", "2019_12_24_01.jpg",
                                              "2019_12_24_02.jpg" });
    }
    void kopieren()
    {
        QFETCH(int, art);
        QFETCH(QStringList, dateien);
        TkelSuchIndex index;
        index.setMeldeintervall(0);
        TkelFortschrittStumm meter;
        QFile::remove(m_basis + kIndexDateiName);
        index.OpenIndex(m_basis, meter);
        QVERIFY(index.Suchen(QStringLiteral("weihnachten"), meter));
        // A separate target per layout, so the rows do not see each other's files.
        const QString ziel = m_tmp->path() + QStringLiteral("/Kopie") + QString::number(art) + QLatin1Char('/');
        // Counting only the copy run: one step per record, hit or not.
        meter.schritte = 0;
        // The result is the number of files written.
        QCOMPARE(SuchtrefferKopieren(index, TkelSuchKopie(art), ziel, meter), dateien.size());
        QCOMPARE(dateienUnter(ziel), dateien);
        QCOMPARE(meter.schritte, index.Anzahl());
        // The photo order inside the day (ignoring case: A, b, c) gives the numbers.
        if (art == int(TkelSuchKopie::DatumNummer)) {
            QCOMPARE(kelDateiLesen(ziel + QStringLiteral("2019_12_24_00.jpg")),
                kelDateiLesen(m_basis + QStringLiteral("2019/20191224/A.JPG")));
            QCOMPARE(kelDateiLesen(ziel + QStringLiteral("2019_12_24_02.jpg")),
                kelDateiLesen(m_basis + QStringLiteral("2019/20191224/c.jpeg")));
        }
        // Again with nothing changed: nothing copied.
        QCOMPARE(SuchtrefferKopieren(index, TkelSuchKopie(art), ziel, meter), 0);
        QCOMPARE(dateienUnter(ziel), dateien);
    }

    void kopierenLaesstNeuereStehen()
    {
        // Two days of the same date into JJJJ_MM_TT_XX: the second one's photos replace the
        // first's only where they are newer; a newer target is left alone.
        const QString b = m_tmp->path() + QStringLiteral("/Gleich/");
        // Both days are titled "Fest" and share the date 24.12.2019; 2019/20191224 comes first in
        // the index.
        tag(b, QStringLiteral("2019/20191224"), album("Fest"), { QStringLiteral("a.jpg"), QStringLiteral("b.jpg") });
        tag(b, QStringLiteral("2019/20191224 Abend"), album("Fest am Abend"), { QStringLiteral("z.jpg") });
        const QDateTime alt = QDateTime(QDate(2019, 12, 24), QTime(10, 0));
        const QDateTime neu = QDateTime(QDate(2019, 12, 24), QTime(20, 0));
        DateidatumSetzen(b + QStringLiteral("2019/20191224/a.jpg"), alt);
        DateidatumSetzen(b + QStringLiteral("2019/20191224/b.jpg"), neu);
        DateidatumSetzen(b + QStringLiteral("2019/20191224 Abend/z.jpg"), neu);
        TkelSuchIndex index;
        index.setMeldeintervall(0);
        TkelFortschrittStumm meter;
        index.OpenIndex(b, meter);
        QVERIFY(index.Suchen(QStringLiteral("fest"), meter));
        const QString ziel = m_tmp->path() + QStringLiteral("/GleichZiel/");
        QVERIFY(QDir().mkpath(ziel));
        // A target for the first day's b.jpg that is a day newer than any source.
        kelDateiSchreiben(ziel + QStringLiteral("2019_12_24_01.jpg"), "neuer als alles");
        DateidatumSetzen(ziel + QStringLiteral("2019_12_24_01.jpg"), neu.addDays(1));
        // Two writes: a.jpg to _00, then z.jpg of the second day, numbered from _00 again,
        // replaces it because 20:00 is newer than the 10:00 the first copy carries; b.jpg does not
        // replace the newer _01. So copies keep the source's modification time.
        QCOMPARE(SuchtrefferKopieren(index, TkelSuchKopie::DatumNummer, ziel, meter), 2);
        QCOMPARE(kelDateiLesen(ziel + QStringLiteral("2019_12_24_00.jpg")),
            kelDateiLesen(b + QStringLiteral("2019/20191224 Abend/z.jpg")));
        QCOMPARE(kelDateiLesen(ziel + QStringLiteral("2019_12_24_01.jpg")), QByteArray("neuer als alles"));
        QCOMPARE(dateienUnter(ziel), QStringList({ "2019_12_24_00.jpg", "2019_12_24_01.jpg" }));
    }

    void kopierenAbgebrochen()
    {
        TkelSuchIndex index;
        index.setMeldeintervall(0);
        TkelFortschrittStumm meter;
        QFile::remove(m_basis + kIndexDateiName);
        index.OpenIndex(m_basis, meter);
        QVERIFY(index.Suchen(QStringLiteral("weihnachten"), meter));
        // Stops at the step of the first record, before any file is written.
        meter.abbrechenNach = meter.schritte + 1; // the first record's step
        const QString ziel = m_tmp->path() + QStringLiteral("/Abbruch/");
        QCOMPARE(SuchtrefferKopieren(index, TkelSuchKopie::DatumNummer, ziel, meter), 0);
        // The meter is no longer active once the run has stopped.
        QVERIFY(!meter.Aktiv());
    }

    // A stop between days and a failed copy both keep every copy made before them, complete,
    // and leave no temporary file; nothing after them is written.
    void kopierenAbbruchUndFehlerBehaltenFruehere()
    {
        const QString b = m_tmp->path() + QStringLiteral("/Fest/");
        // Three days titled "Fest", each with a.jpg and b.jpg, so each gives _00 and _01.
        for (const char *tagName : { "20190101", "20190102", "20190103" })
            tag(b, QStringLiteral("2019/") + QLatin1String(tagName), album("Fest"), { QStringLiteral("a.jpg"), QStringLiteral("b.jpg") });
        TkelSuchIndex index;
        index.setMeldeintervall(0);
        TkelFortschrittStumm meter;
        index.OpenIndex(b, meter);
        QVERIFY(index.Suchen(QStringLiteral("fest"), meter));
        // Maps a target name back to its source: "2019_01_02_01.jpg" gives month "01", day "02"
        // and number "01", that is 2019/20190102/b.jpg.
        const auto quelle = [&](const QString &name) {
            return b + QStringLiteral("2019/2019") + name.mid(5, 2) + name.mid(8, 2) + QLatin1Char('/')
                + (name.mid(11, 2) == QLatin1String("00") ? QStringLiteral("a.jpg") : QStringLiteral("b.jpg"));
        };

        const QString abbruch = m_tmp->path() + QStringLiteral("/FestAbbruch/");
        // Stops at the second day's step, so only the first day's two photos are copied.
        meter.abbrechenNach = meter.schritte + 2; // the second day's step
        QCOMPARE(SuchtrefferKopieren(index, TkelSuchKopie::DatumNummer, abbruch, meter), 2);
        QCOMPARE(dateienUnter(abbruch), QStringList({ "2019_01_01_00.jpg", "2019_01_01_01.jpg" }));
        for (const QString &name : dateienUnter(abbruch))
            QCOMPARE(kelDateiLesen(abbruch + name), kelDateiLesen(quelle(name)));

        const QString fehler = m_tmp->path() + QStringLiteral("/FestFehler/");
        QVERIFY(QDir().mkpath(fehler));
        // An older, read-only target for the second day's b.jpg, so replacing it must fail.
        const QString geschuetzt = fehler + QStringLiteral("2019_01_02_01.jpg");
        kelDateiSchreiben(geschuetzt, "älter und geschützt");
        DateidatumSetzen(geschuetzt, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        QVERIFY(QFile::setPermissions(geschuetzt, QFile::ReadOwner | QFile::ReadGroup));
        // Clears the stop so the next run goes on until the error.
        meter.abbrechenNach = -1;
        meter.setAbgebrochen(false);
        QString text;
        try {
            SuchtrefferKopieren(index, TkelSuchKopie::DatumNummer, fehler, meter);
        } catch (const TkelFehler &e) {
            text = e.text();
        }
        // The message names the file and says it is write-protected, the parts separated by '\r'.
        QVERIFY2(text.contains(QStringLiteral("2019_01_02_01.jpg\rist schreibgeschützt")), qPrintable(text));
        // Day one and the second day's _00 are complete; the third day is never started.
        QCOMPARE(dateienUnter(fehler), QStringList({ "2019_01_01_00.jpg", "2019_01_01_01.jpg", "2019_01_02_00.jpg", "2019_01_02_01.jpg" }));
        for (const QString &name : QStringList({ "2019_01_01_00.jpg", "2019_01_01_01.jpg", "2019_01_02_00.jpg" }))
            QCOMPARE(kelDateiLesen(fehler + name), kelDateiLesen(quelle(name)));
        QCOMPARE(kelDateiLesen(geschuetzt), QByteArray("älter und geschützt"));
    }

    void titelMitSonderzeichenAlsOrdner()
    {
        const QString b = m_tmp->path() + QStringLiteral("/Oma/");
        tag(b, QStringLiteral("2019/20191224"), album("Weihnachten bei Oma!"), { QStringLiteral("a.jpg") });
        tag(b, QStringLiteral("2019/20191225"), album("../../ausbrechen"), { QStringLiteral("a.jpg") });
        TkelSuchIndex index;
        index.setMeldeintervall(0);
        TkelFortschrittStumm meter;
        index.OpenIndex(b, meter);
        // "2019" hits both days through their dates.
        QVERIFY(index.Suchen(QStringLiteral("2019"), meter));
        const QString ziel = m_tmp->path() + QStringLiteral("/OmaZiel/");
        SuchtrefferKopieren(index, TkelSuchKopie::TitelAlsPfad, ziel, meter);
        // A title with path characters stays one folder name below the year.
        const QString ausbruch = Dateiname(QStringLiteral("../../ausbrechen"));
        QVERIFY(!ausbruch.contains(QLatin1Char('/')) && !ausbruch.contains(QLatin1Char('.')));
        // Blanks and '!' become '_', so "Weihnachten bei Oma!" gives "Weihnachten_bei_Oma_".
        QCOMPARE(dateienUnter(ziel),
            QStringList({ "2019/2019_12_24_Weihnachten_bei_Oma_/a.jpg",
                QStringLiteral("2019/2019_12_25_") + ausbruch + QStringLiteral("/a.jpg") }));
    }

    // ---- Window -------------------------------------------------------------------------

    void fenster()
    {
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        QFile::remove(m_basis + kIndexDateiName);
        // The date passed in chooses the year of the refresh action, 2019 here.
        auto fenster = std::make_unique<Tam_Suche>(ui, QDate(2019, 6, 1));
        fenster->setFortschritt(&meter);
        fenster->Index().setMeldeintervall(0);
        QCOMPARE(fenster->windowTitle(), QStringLiteral("Suchen in Titeln"));
        QCOMPARE(fenster->ax_RefreshJahr->text(), QStringLiteral("Refresh 2019"));
        QCOMPARE(fenster->la_Caption->font().pointSizeF(), fenster->font().pointSizeF() * 2);
        // The context menu of the grid holds the three copy layouts in this order.
        QCOMPARE(fenster->grid->actions().size(), 3);
        QCOMPARE(fenster->grid->actions().at(0)->text(), QStringLiteral("Kopie mit Titel als Pfadnamen"));
        QCOMPARE(fenster->grid->actions().at(1)->text(), QStringLiteral("Kopie in kelAlbum Struktur"));
        QCOMPARE(fenster->grid->actions().at(2)->text(), QStringLiteral("Kopieren in ein Verzeichnis JJJJ_MM_TT_XX"));
        QVERIFY(fenster->grid->isColumnHidden(TkelSuchModell::RecId));
        QVERIFY(fenster->grid->isColumnHidden(TkelSuchModell::Pfad));
        QCOMPARE(fenster->grid->columnWidth(TkelSuchModell::Titel), 400);

        // Missing base folder: the message, nothing else.
        QVERIFY(!fenster->SucheVorbereiten(m_tmp->path() + QStringLiteral("/fehlt"), true));
        QCOMPARE(ui.letzterText(), QStringLiteral("Das Verzeichnis\r") + m_tmp->path() + QStringLiteral("/fehlt/\rwurde nicht gefunden."));
        QCOMPARE(fenster->Index().Anzahl(), 0);

        // The first opening builds; the remembered empty text finds nothing.
        fenster->ed_Such->setText(QString());
        QVERIFY(fenster->SucheVorbereiten(m_basis, true));
        QVERIFY(fenster->foto->Grossanpassen());
        QCOMPARE(fenster->Index().Anzahl(), 6);
        QCOMPARE(fenster->Filter()->rowCount(), 0);
        QCOMPARE(fenster->la_Anzahl->text(), QStringLiteral("0"));
        QVERIFY(!fenster->Beschaeftigt());

        // The ellipsis button searches; the filter shows the hits in index order, the first
        // row is current and its photos are shown.
        fenster->ed_Such->setText(QStringLiteral("weihnachten"));
        // Triggering the button of the search field runs the search.
        fenster->ed_Such->Knopf()->trigger();
        QCOMPARE(fenster->Filter()->rowCount(), 2);
        QCOMPARE(fenster->la_Anzahl->text(), QStringLiteral("2"));
        QCOMPARE(fenster->grid->currentIndex().row(), 0);
        // The caption joins the date and the title of the current record.
        QCOMPARE(fenster->la_Caption->text(), QStringLiteral("24.12.2018 Weihnachten 2018"));
        QCOMPARE(fenster->foto->BildDateiname(), m_basis + QStringLiteral("2018/20181224/IMG_0001.jpg"));
        QCOMPARE(fenster->GezeigterOrdner(), m_basis + QStringLiteral("2018/20181224/"));

        // Row change: the next day with its photo list; a click in the list shows that photo.
        fenster->grid->setCurrentIndex(fenster->Filter()->index(1, TkelSuchModell::Jahr));
        QCOMPARE(fenster->la_Caption->text(), QStringLiteral("24.12.2019 Weihnachten"));
        QStringList namen;
        for (int i = 0; i < fenster->lb_Fotos->count(); ++i)
            namen.append(fenster->lb_Fotos->item(i)->text());
        // The photo list is sorted ignoring case, and the first photo is shown.
        QCOMPARE(namen, QStringList({ "A.JPG", "b.jpg", "c.jpeg" }));
        QCOMPARE(fenster->foto->BildDateiname(), m_basis + QStringLiteral("2019/20191224/A.JPG"));
        emit fenster->lb_Fotos->itemClicked(fenster->lb_Fotos->item(2));
        QCOMPARE(fenster->foto->BildDateiname(), m_basis + QStringLiteral("2019/20191224/c.jpeg"));

        // Copy action from the context menu: the dialog starts in the temporary folder's
        // folder named after the search text, which is created.
        const QString ziel = m_tmp->path() + QStringLiteral("/FensterKopie/");
        QVERIFY(QDir().mkpath(ziel));
        // The fake dialog hands out this folder as the chosen target.
        ui.verzeichnisAntworten.enqueue(ziel);
        fenster->ax_KopieJJJJMMTTXXX->trigger();
        // The dialog's start folder, named after the search text, is created in the temporary
        // folder.
        QVERIFY(QFileInfo(TempOrdner() + QStringLiteral("weihnachten")).isDir());
        QCOMPARE(dateienUnter(ziel),
            QStringList({ "2018_12_24_00.jpg", "2019_12_24_00.jpg", "2019_12_24_01.jpg", "2019_12_24_02.jpg" }));
        QVERIFY(!fenster->Beschaeftigt());
        // After the run the grid stands on the first record again.
        QCOMPARE(fenster->grid->currentIndex().row(), 0);
        QCOMPARE(fenster->la_Caption->text(), QStringLiteral("24.12.2018 Weihnachten 2018"));
        // Cancelled dialog: nothing copied.
        fenster->ax_KopieTitel->trigger();
        QVERIFY(!QFileInfo::exists(ziel + QStringLiteral("2019")));

        // Refresh of the whole base folder: fresh counts, empty grid until the next search.
        fenster->ax_RefreshGrundpfad->trigger();
        QCOMPARE(fenster->Filter()->rowCount(), 0);
        QCOMPARE(fenster->la_Anzahl->text(), QStringLiteral("0"));

        // A day folder gone since the index was built: the caption changes, the list is
        // empty and the view keeps its photo.
        fenster->ed_Such->setText(QStringLiteral("ostern"));
        // One hit, so the Ostern photo o.jpg is now shown.
        fenster->SucheAusfuehren();
        QCOMPARE(fenster->Filter()->rowCount(), 1);
        const QString vorher = fenster->foto->BildDateiname();
        fenster->ed_Such->setText(QStringLiteral("sonstiges"));
        fenster->SucheAusfuehren();
        // The Sonstiges folder of Fotos holds no photo, so the list is empty and the view keeps
        // the Ostern photo.
        QCOMPARE(fenster->la_Caption->text(), QStringLiteral("01.01.2019 Sonstiges"));
        QCOMPARE(fenster->lb_Fotos->count(), 0);
        QCOMPARE(fenster->foto->BildDateiname(), vorher);

        // The text and the two widths are remembered.
        fenster->ed_Such->setText(QStringLiteral("Oma Geburtstag"));
        // Closing the window stores the search text and the widths of the left panel and the photo
        // list.
        fenster->done(QDialog::Rejected);
        QCOMPARE(fenster->PAR->ReadString(QStringLiteral("ed_Such"), QString()), QStringLiteral("Oma Geburtstag"));
        QVERIFY(fenster->PAR->ReadInteger(QStringLiteral("pa_Left__WIDTH"), -1) > 0);
        QVERIFY(fenster->PAR->ReadInteger(QStringLiteral("lb_Fotos__WIDTH"), -1) > 0);
        // The first window is gone before the second reads the stored text.
        fenster.reset();
        Tam_Suche zweites(ui, QDate(2019, 6, 1));
        QCOMPARE(zweites.ed_Such->text(), QStringLiteral("Oma Geburtstag"));
    }

    void fensterOhneSpeicherbarenIndex()
    {
        // The index file cannot be written: a clear message, and the search works in memory.
        const QString b = archivAnlegen(QStringLiteral("NurLesen"));
        // A folder under the index file's name, so every save fails.
        QVERIFY(QDir().mkpath(b + kIndexDateiName));
        FakeUiServices ui;
        TkelFortschrittStumm meter;
        Tam_Suche fenster(ui, QDate(2019, 6, 1));
        fenster.setFortschritt(&meter);
        fenster.ed_Such->setText(QStringLiteral("ostern"));
        QVERIFY(fenster.SucheVorbereiten(b, false));
        // Exactly one error box for the failed save, and the search still runs on the index in
        // memory.
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes.at(0).art, TkelUiServices::Art::Fehler);
        QVERIFY(ui.letzterText().startsWith(
            QStringLiteral("Der Suchindex kann nicht gespeichert werden; gesucht wird im Index im Speicher.\rDie Datei\r")
            + b + kIndexDateiName));
        QCOMPARE(fenster.Filter()->rowCount(), 1);
        QCOMPARE(fenster.la_Caption->text(), QStringLiteral("15.03.2019 Ostern"));
        // The refresh of the year says so too and keeps its records.
        fenster.ax_RefreshJahr->trigger();
        QCOMPARE(ui.boxes.size(), 2);
        QCOMPARE(fenster.Index().Anzahl(), 6);
    }

private:
    static QStringList TextZeilen(const QByteArray &bytes);
};

// Dekodieren takes text lines, not bytes, so every byte-level case goes through
// TextZeilenDekodieren first.
QStringList SucheTest::TextZeilen(const QByteArray &bytes)
{
    return TextZeilenDekodieren(bytes);
}

KEL_TEST_MAIN(SucheTest)
#include "suche_test.moc"
