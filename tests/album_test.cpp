/*
 * Qt Test cases for album files, which list photo paths relative to a base folder. They cover the
 * temporary-file name rule, the save encoding, and how loaded lines are decoded, sorted,
 * deduplicated and resolved against the base folder. They also cover the backups made on load,
 * failed saves, line decoding, and TkelAlbumSpiegel keeping the temporary file in step with an
 * edited list. initTestCase builds one photo tree and an alben folder in m_tmp, and every case
 * that loads albums relies on that tree.
 */
#include "archive/alb_album.h"
#include "archive/alb_albumspiegel.h"
#include "framework/ke7_error.h"
#include "framework/ke7_textdatei.h"
#include "tests/common/kel_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class AlbumTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_basis; // base folder with trailing '/'

    // Missing parent folders are created first, so a nested path needs no separate mkpath. QVERIFY
    // inside this void helper returns only from the helper, so a failed open does not stop the
    // calling case.
    void datei(const QString &rel, const QByteArray &inhalt = "x")
    {
        const QString p = m_basis + rel;
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    // Keeps only the display texts; the tests check keys separately.
    static QStringList texte(const TkelKeyItems &items)
    {
        QStringList l;
        for (const TkelKeyItem &i : items)
            l.append(i.text);
        return l;
    }

private slots:
    void initTestCase()
    {
        // m_basis ends in '/', so relative paths are appended directly.
        m_basis = m_tmp.path() + QLatin1String("/Fotos/");
        datei(QStringLiteral("2011/20110101/a.jpg"));
        datei(QStringLiteral("2012/20120315 Urlaub/b.jpg"));
        // A name with a letter outside Windows-1252; speichernUndLaden uses it to force the UTF-8
        // file format.
        datei(QStringLiteral("2012/20120315 Urlaub/Bäder Čapek.jpg"));
        datei(QStringLiteral("2012/20120316/IMG_9.JPG"));
        datei(QStringLiteral("2012/20120316/Grüße.jpg"));
        // Linux file names may contain a backslash. The "backslash im namen" row must find these
        // files as named, while the "windows" row treats backslashes as separators.
        datei(QStringLiteral("2012/20120316/Foto\\1.jpg"));
        datei(QStringLiteral("2012/20120317 A\\B/c.jpg"));
        // A folder named like a photo: a line naming it must not be listed, since laden requires
        // every key to be a file.
        QDir().mkpath(m_basis + QLatin1String("2012/20120316/ordner.jpg"));
        // Albums are written into this folder; saving into a missing folder throws.
        QDir().mkpath(m_tmp.path() + QLatin1String("/alben"));
    }

    void tempDateiname_data()
    {
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("temp");
        // The extension becomes .~kelAlbum, a name without one gets it appended, and only the last
        // dot of the file name counts.
        QTest::newRow("extension") << "/a/Album.kelAlbum"
                                   << "/a/Album.~kelAlbum";
        QTest::newRow("ohne") << "/a/Album"
                              << "/a/Album.~kelAlbum";
        QTest::newRow("punkte") << "/a.b/Mein.Album.kelAlbum"
                                << "/a.b/Mein.Album.~kelAlbum";
    }
    void tempDateiname()
    {
        QFETCH(QString, album);
        QFETCH(QString, temp);
        QCOMPARE(AlbumTempDateiname(album), temp);
    }

    // Saved as Windows-1252 + CR LF, read back sorted and resolved; a title outside
    // Windows-1252 turns the file into UTF-8 with BOM instead of losing letters.
    void speichernUndLaden()
    {
        const QString album = m_tmp.path() + QLatin1String("/alben/Urlaub.kelAlbum");
        const QStringList eintraege { QStringLiteral("2012/20120315 Urlaub/b.jpg"),
            QStringLiteral("2011/20110101/a.jpg") };
        AlbumSpeichern(album, eintraege);
        // The file keeps the given order unsorted, and every line ends in CR LF, the last one
        // included.
        QCOMPARE(kelDateiLesen(album), QByteArray("2012/20120315 Urlaub/b.jpg\r\n2011/20110101/a.jpg\r\n"));

        // Loading sorts by text, so 2011 comes before 2012. Each key is m_basis followed by the
        // text.
        const TkelAlbumLadenErgebnis erg = AlbumLaden(album, m_basis);
        QCOMPARE(texte(erg.items),
            (QStringList { QStringLiteral("2011/20110101/a.jpg"), QStringLiteral("2012/20120315 Urlaub/b.jpg") }));
        QCOMPARE(erg.items.first().key, m_basis + QLatin1String("2011/20110101/a.jpg"));

        const QStringList slawisch { QStringLiteral("2012/20120315 Urlaub/Bäder Čapek.jpg") };
        AlbumSpeichern(album, slawisch);
        QVERIFY(kelDateiLesen(album).startsWith("\xEF\xBB\xBF"));
        QCOMPARE(texte(AlbumLaden(album, m_basis).items), slawisch);

        // An empty list still leaves a zero-byte file rather than removing the album.
        AlbumSpeichern(album, {});
        QCOMPARE(QFileInfo(album).size(), 0);
        QVERIFY(AlbumLaden(album, m_basis).items.isEmpty());
    }

    // Lines written by the Windows program, an album of an older base folder, duplicates,
    // and lines no photo answers to.
    void laden_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<QStringList>("erwartet");
        // The base folder as UTF-8 bytes, so the full-path rows carry the exact current prefix.
        const QByteArray b = m_basis.toUtf8();
        QTest::newRow("windows") << QByteArray("2012\\20120315 Urlaub\\b.jpg\r\n2011\\20110101\\a.jpg\r\n")
                                 << QStringList { "2011/20110101/a.jpg", "2012/20120315 Urlaub/b.jpg" };
        // The literal is split after the escape because a following hex-digit letter such as e
        // would otherwise be read as part of the escape.
        QTest::newRow("cp1252") << QByteArray("2012\\20120316\\Gr\xFC\xDF"
                                              "e.jpg\r\n")
                                << QStringList { QStringLiteral("2012/20120316/Grüße.jpg") };
        // A line under another base folder resolves to the same relative path below m_basis.
        QTest::newRow("alter grundpfad") << QByteArray("D:\\Fotos\\2012\\20120316\\IMG_9.JPG\r\n")
                                         << QStringList { "2012/20120316/IMG_9.JPG" };
        QTest::newRow("voller pfad wird relativ")
            << QByteArray(b + "2011/20110101/a.jpg\n") << QStringList { "2011/20110101/a.jpg" };
        // Two identical lines and a case variant together yield a single entry.
        QTest::newRow("doppelt") << QByteArray(
            b + "2011/20110101/a.jpg\r\n2011/20110101/a.jpg\r\n2011/20110101/A.JPG\r\n")
                                 << QStringList { "2011/20110101/a.jpg" };
        // Blank and whitespace-only lines, a missing photo, a folder named like a photo and a bare
        // year folder are all dropped.
        QTest::newRow("unaufloesbar, leer, ordner")
            << QByteArray("\r\n   \r\n2012/fehlt/x.jpg\r\n2012/20120316/ordner.jpg\r\n2012\r\n") << QStringList {};
        // The size 23 is given explicitly because the literal holds a NUL, at which the char*
        // constructor would stop. This file lists nothing.
        QTest::newRow("nul") << QByteArray("2011/20110101/a.jpg\0x\r\n", 23) << QStringList {};
        // The literal is split where the next letter would be read as a hex digit of the preceding
        // escape.
        QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF"
                                                "2012/20120315 Urlaub/B\xC3\xA4"
                                                "der \xC4\x8C"
                                                "apek.jpg\n")
                                  << QStringList { QStringLiteral("2012/20120315 Urlaub/Bäder Čapek.jpg") };
        // The explicit 18 keeps the embedded zero bytes that the char* constructor would cut off.
        QTest::newRow("utf16 bom") << QByteArray("\xFF\xFE"
                                                 "a\0.\0j\0p\0g\0\r\0\n\0",
            18) << QStringList {};
        // A 200000-byte line does not stop the line after it from being read.
        QTest::newRow("lange zeile") << QByteArray(200000, 'x') + "\r\n2011/20110101/a.jpg"
                                     << QStringList { "2011/20110101/a.jpg" };
        // What this program wrote reads back as itself, a backslash in a name included.
        QTest::newRow("backslash im namen")
            << QByteArray("2012/20120316/Foto\\1.jpg\r\n2012/20120317 A\\B/c.jpg\r\n")
            << QStringList { "2012/20120316/Foto\\1.jpg", "2012/20120317 A\\B/c.jpg" };
        QTest::newRow("verlaesst grundpfad")
            << QByteArray("../../../../../../../../etc/hostname\r\n2011/../2011/20110101/a.jpg\r\n")
            << QStringList { "/etc/hostname", "2011/20110101/a.jpg" };
    }
    void laden()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(QStringList, erwartet);
        // Every row reuses one album name. The file and the backup that loading made are removed
        // at the end, so the next row starts clean.
        const QString album = m_tmp.path() + QLatin1String("/alben/laden.kelAlbum");
        kelDateiSchreiben(album, inhalt);
        const TkelAlbumLadenErgebnis erg = AlbumLaden(album, m_basis);
        QStringList soll = erwartet;
        if (!QFileInfo::exists(QStringLiteral("/etc/hostname")))
            soll.removeAll(QStringLiteral("/etc/hostname"));
        QCOMPARE(texte(erg.items), soll);
        // Besides the texts, each key must name an existing file.
        for (const TkelKeyItem &i : erg.items)
            QVERIFY2(QFileInfo(i.key).isFile(), qPrintable(i.key));
        QFile::remove(album);
        QFile::remove(erg.sicherung);
    }

    // Each load of an existing album keeps a backup; an existing temporary file is left alone.
    void sicherungskopien()
    {
        const QString album = m_tmp.path() + QLatin1String("/alben/Sicher.kelAlbum");
        const QString temp = AlbumTempDateiname(album);
        kelDateiSchreiben(album, "2011\\20110101\\a.jpg\r\n");
        // A first load copies the album to its temporary name and reports that path as the backup.
        QCOMPARE(AlbumLaden(album, m_basis).sicherung, temp);
        QCOMPARE(kelDateiLesen(temp), kelDateiLesen(album));

        // An existing temporary file stands for unsaved work. Later loads must not overwrite it
        // and number their backups beside it instead: _0001, then _0002.
        kelDateiSchreiben(temp, "ungesichert\r\n");
        const QString erste = m_tmp.path() + QLatin1String("/alben/Sicher_0001.~kelAlbum");
        QCOMPARE(AlbumLaden(album, m_basis).sicherung, erste);
        QCOMPARE(kelDateiLesen(temp), QByteArray("ungesichert\r\n"));
        QCOMPARE(kelDateiLesen(erste), kelDateiLesen(album));
        QCOMPARE(AlbumLaden(album, m_basis).sicherung, m_tmp.path() + QLatin1String("/alben/Sicher_0002.~kelAlbum"));

        // Writes the list to the temporary file, not the album, replacing what the earlier load
        // put there.
        AlbumZwischenspeichern(album, { QStringLiteral("neu") });
        QCOMPARE(kelDateiLesen(temp), QByteArray("neu\r\n"));
    }

    void fehlendesAlbumIstLeer()
    {
        // A missing album loads as empty and makes no backup, so sicherung stays empty.
        const TkelAlbumLadenErgebnis erg = AlbumLaden(m_tmp.path() + QLatin1String("/alben/nichtda.kelAlbum"), m_basis);
        QVERIFY(erg.items.isEmpty());
        QVERIFY(erg.sicherung.isEmpty());
    }

    // A save that cannot happen reports it and keeps the old album as it was.
    void fehlgeschlagenesSpeichernBehaeltAltesAlbum()
    {
        const QString album = m_tmp.path() + QLatin1String("/alben/Fest.kelAlbum");
        AlbumSpeichern(album, { QStringLiteral("2011/20110101/a.jpg") });
        const QByteArray vorher = kelDateiLesen(album);
        // A read-only album makes the save throw TkelFehler, and the bytes read before must
        // remain.
        QFile::setPermissions(album, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QVERIFY_THROWS_EXCEPTION(TkelFehler, AlbumSpeichern(album, { QStringLiteral("neu") }));
        QCOMPARE(kelDateiLesen(album), vorher);
        // Restores owner write access before the following checks.
        QFile::setPermissions(album, QFile::ReadOwner | QFile::WriteOwner);

        // A missing target folder throws, and so does a path below an existing file.
        QVERIFY_THROWS_EXCEPTION(TkelFehler, AlbumSpeichern(m_tmp.path() + QLatin1String("/fehlt/x.kelAlbum"), {}));
        const QString ordnerIstDatei = album + QLatin1String("/x.kelAlbum");
        QVERIFY_THROWS_EXCEPTION(TkelFehler, AlbumSpeichern(ordnerIstDatei, {}));
        // After the failed saves, no leftover file with .tmp in its name and no hidden dot file
        // may remain in alben.
        const QStringList rest = QDir(m_tmp.path() + QLatin1String("/alben")).entryList(QDir::Files | QDir::Hidden);
        for (const QString &n : rest)
            QVERIFY2(!n.contains(QLatin1String(".tmp")) && !n.startsWith(QLatin1Char('.')), qPrintable(n));
    }

    void textzeilen_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("zeilen");
        // CR LF, LF and a lone CR each end a line, and a last line without a terminator still
        // counts.
        QTest::newRow("crlf lf cr") << QByteArray("a\r\nb\nc\rd") << QStringList { "a", "b", "c", "d" };
        // A final terminator adds no line, but the empty line before it counts: a CR LF, CR LF
        // gives "a" and "".
        QTest::newRow("leerzeilen") << QByteArray("a\r\n\r\n") << QStringList { "a", "" };
        QTest::newRow("cp1252") << QByteArray("\x80\xE4\x81") << QStringList { QString::fromUtf8("€ä\xC2\x81") };
        // The size 8 keeps the NUL bytes; the byte-order mark makes the rest decode as UTF-16
        // big-endian.
        QTest::newRow("utf16be") << QByteArray("\xFE\xFF\0a\0\n\0b", 8) << QStringList { "a", "b" };
        // Empty input gives no lines, not one empty line.
        QTest::newRow("leer") << QByteArray() << QStringList {};
    }
    void textzeilen()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, zeilen);
        QCOMPARE(TextZeilenDekodieren(bytes), zeilen);
    }
    // The temporary file follows every step of the copy list, whether the step appended to it
    // or replaced it: added photos, removed ones, a name that needs UTF-8, a file that
    // vanished, another album.
    void spiegelFolgtJedemSchritt()
    {
        // A separate directory keeps these albums and their temporary files out of the shared
        // alben folder.
        QTemporaryDir dir;
        const QString album = dir.path() + QStringLiteral("/Reise.kelAlbum");
        const QString temp = AlbumTempDateiname(album);
        TkelAlbumSpiegel spiegel;
        QStringList liste;
        // After each step, the temporary file must equal the full encoding of the list, whether
        // Schreiben appended or rewrote it. The step name identifies the failing step, and
        // QVERIFY2 returns only from the lambda.
        const auto pruefen = [&](const char *schritt) {
            spiegel.Schreiben(album, liste);
            QVERIFY2(kelDateiLesen(temp) == TextdateiKodieren(liste), schritt);
        };
        pruefen("empty");
        liste << QStringLiteral("2012/20120101/a.jpg");
        pruefen("first");
        liste << QStringLiteral("2012/20120101/b.jpg") << QStringLiteral("2012/20120101/c.jpg");
        pruefen("two appended");
        // Writing the same list again must leave identical bytes.
        pruefen("unchanged");
        liste.removeAt(1);
        pruefen("removed in the middle");
        liste << QStringLiteral("2012/20120101/Größe.jpg");
        pruefen("Windows-1252 appended");
        liste << QStringLiteral("2012/20120101/Čapek.jpg");
        pruefen("switch to UTF-8");
        liste << QStringLiteral("2012/20120101/d.jpg") << QStringLiteral("2012/20120101/Łódź.jpg");
        pruefen("UTF-8 appended");
        liste.removeLast();
        pruefen("last removed");
        liste << QStringLiteral("2012/20120101/e.jpg");
        pruefen("added after a removal");
        // Spiegel has to notice that the file is gone and write the whole list again.
        QVERIFY(QFile::remove(temp));
        liste << QStringLiteral("2012/20120101/f.jpg");
        pruefen("file vanished");
        // Vergessen clears what spiegel remembered about the previous file, so a reloaded album is
        // written from scratch.
        spiegel.Vergessen();
        liste = QStringList { QStringLiteral("2013/20130101/x.jpg") };
        pruefen("album loaded anew");
        const QString anderes = dir.path() + QStringLiteral("/Anderes.kelAlbum");
        liste << QStringLiteral("2013/20130101/y.jpg");
        // Switching to another album path must write that album's own temporary file completely.
        spiegel.Schreiben(anderes, liste);
        QCOMPARE(kelDateiLesen(AlbumTempDateiname(anderes)), TextdateiKodieren(liste));

        // A temporary file that became read-only is not appended to (not even by root): the
        // change is refused with a message and the file stays as it was.
        const QByteArray vorher = kelDateiLesen(AlbumTempDateiname(anderes));
        QVERIFY(QFile::setPermissions(AlbumTempDateiname(anderes), QFile::ReadOwner | QFile::ReadOther));
        liste << QStringLiteral("2013/20130101/z.jpg");
        QVERIFY_THROWS_EXCEPTION(TkelFehler, spiegel.Schreiben(anderes, liste));
        QCOMPARE(kelDateiLesen(AlbumTempDateiname(anderes)), vorher);
    }
};

KEL_TEST_MAIN(AlbumTest)
#include "album_test.moc"
