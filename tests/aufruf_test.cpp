/*
 * Tests how the program reads its command line, without starting a window. AufrufLesen turns an
 * argument list into a TkelAufruf: its kind (start, help, version or error), the demo flag, the
 * arguments passed on, and an error text. OhneQtSchalter takes Qt's own options out of a list. A
 * child-process test runs the built program with no display, checking that help, version and
 * unknown switches are answered with the right exit code. The help and version texts are checked
 * last.
 */
#include "app/alb_aufruf.h"
#include "tests/common/kel_test.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

class AufrufTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the argument list, the expected kind, the demo flag, the arguments that
    // should be passed on, and the switch that the error text must name. The rows fix the
    // precedence rules: help beats both version and errors, the first unknown switch is the one
    // named, and nothing after "--" counts as a switch.
    void lesen_data()
    {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<int>("art");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QStringList>("weiter");
        QTest::addColumn<QString>("unbekannt");
        // Rows carry the kind as int, and lesen converts the result the same way before comparing.
        const int starten = int(Aufrufart::Starten);
        const int hilfe = int(Aufrufart::Hilfe);
        const int version = int(Aufrufart::Version);
        const int fehler = int(Aufrufart::Fehler);

        QTest::newRow("nothing") << QStringList {} << starten << false << QStringList {} << "";
        // Known "/Name=" switches pass unchanged in any letter case. "8X6" without a slash is an
        // ordinary word.
        QTest::newRow("window switches pass unchanged")
            << QStringList { "/PROJEKT=Familie", "/systemdatum=01.01.2030", "/8x6", "8X6", "/Grundpfad=/x" } << starten
            << false << QStringList { "/PROJEKT=Familie", "/systemdatum=01.01.2030", "/8x6", "8X6", "/Grundpfad=/x" }
            << "";
        // Surrounding blanks stay in the passed-on text, and an album path ahead of a switch is
        // not treated as a switch.
        QTest::newRow("album first, with blanks")
            << QStringList { " /daten/Reise.KELALBUM ", "/Projekt=a" } << starten << false
            << QStringList { " /daten/Reise.KELALBUM ", "/Projekt=a" } << "";
        QTest::newRow("album in the root folder")
            << QStringList { "/Reise.kelAlbum" } << starten << false << QStringList { "/Reise.kelAlbum" } << "";
        // "--demo" only sets the flag: it is removed from the arguments passed on.
        QTest::newRow("demo is taken out")
            << QStringList { "--demo", "/8X6" } << starten << true << QStringList { "/8X6" } << "";
        QTest::newRow("help") << QStringList { "--help" } << hilfe << false << QStringList {} << "";
        // The unknown "--gibtsnicht" comes first, yet the result is help, so the whole list is
        // searched for help before an error is reported.
        QTest::newRow("short help wins over an error")
            << QStringList { "--gibtsnicht", "-h" } << hilfe << false << QStringList {} << "";
        QTest::newRow("help wins over version")
            << QStringList { "--version", "--help" } << hilfe << false << QStringList {} << "";
        QTest::newRow("version") << QStringList { "/Projekt=a", "--version" } << version << false
                                 << QStringList { "/Projekt=a" } << "";
        QTest::newRow("unknown long switch")
            << QStringList { "--gibtsnicht" } << fehler << false << QStringList {} << "--gibtsnicht";
        QTest::newRow("unknown short switch")
            << QStringList { "/Projekt=a", "-x" } << fehler << false << QStringList { "/Projekt=a" } << "-x";
        QTest::newRow("first unknown is named")
            << QStringList { "-x", "--y" } << fehler << false << QStringList {} << "-x";
        // A slash word is an error when its name is mistyped, or when a known name lacks its "=".
        QTest::newRow("mistyped window switch")
            << QStringList { "/Projet=Familie" } << fehler << false << QStringList {} << "/Projet=Familie";
        QTest::newRow("window switch without its =")
            << QStringList { "/Projekt" } << fehler << false << QStringList {} << "/Projekt";
        // The "--" itself is dropped, and everything after it is passed on, even "--help" and a
        // name that starts with a dash.
        QTest::newRow("after -- nothing is a switch") << QStringList { "--", "-komisch.kelAlbum", "--help" } << starten
                                                      << false << QStringList { "-komisch.kelAlbum", "--help" } << "";
        QTest::newRow("a lone dash is a file name")
            << QStringList { "-" } << starten << false << QStringList { "-" } << "";
        QTest::newRow("other words are left to the window") << QStringList { "Reise.txt", "irgendwas" } << starten
                                                            << false << QStringList { "Reise.txt", "irgendwas" } << "";
    }

    void lesen()
    {
        QFETCH(QStringList, argumente);
        QFETCH(int, art);
        QFETCH(bool, demo);
        QFETCH(QStringList, weiter);
        QFETCH(QString, unbekannt);
        const TkelAufruf aufruf = AufrufLesen(argumente);
        QCOMPARE(int(aufruf.art), art);
        QCOMPARE(aufruf.demo, demo);
        // Arguments are compared only for start and error. Help and version rows are not checked
        // for passed-on arguments.
        if (aufruf.art == Aufrufart::Starten || aufruf.art == Aufrufart::Fehler)
            QCOMPARE(aufruf.argumente, weiter);
        if (aufruf.art == Aufrufart::Starten) {
            QVERIFY(aufruf.fehler.isEmpty());
        } else if (aufruf.art == Aufrufart::Fehler) {
            // The error text is exact: the program name, the unknown switch in German quotes, a
            // newline, then the hint to run --help.
            QCOMPARE(aufruf.fehler,
                QStringLiteral("kelalbum: unbekannter Schalter „") + unbekannt
                    + QStringLiteral("“\nDie möglichen Schalter zeigt: kelalbum --help"));
        }
    }

    // "/Name" is a switch only when nothing of that name exists: a folder or file at the
    // root passes on as a file name.
    void vorhandenerPfad()
    {
        QTemporaryDir tmp;
        const QString ordner = tmp.path();
        // A temporary folder's path begins with "/" but exists, so it is taken as a file name.
        QCOMPARE(int(AufrufLesen({ ordner }).art), int(Aufrufart::Starten));
        // A top-level name that exists on every Linux system.
        QCOMPARE(int(AufrufLesen({ QStringLiteral("/tmp") }).art), int(Aufrufart::Starten));
        // A root name that does not exist is read as a mistyped switch.
        QCOMPARE(int(AufrufLesen({ QStringLiteral("/gibtsnichtkelalbum") }).art), int(Aufrufart::Fehler));
    }

    // Qt options that take a value remove either the next argument or their "=value" part.
    // "-reverse" and "-widgetcount" take no value. Unlike AufrufLesen, a "--" is kept here and
    // stops the removal. The program's own switches are never touched.
    void ohneQtSchalter_data()
    {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<QStringList>("rest");
        QTest::newRow("value as next argument")
            << QStringList { "-platform", "offscreen", "--foo" } << QStringList { "--foo" };
        QTest::newRow("value after =") << QStringList { "-style=Fusion", "/8X6" } << QStringList { "/8X6" };
        QTest::newRow("two dashes") << QStringList { "--platform", "xcb", "--display", ":1", "a.kelAlbum" }
                                    << QStringList { "a.kelAlbum" };
        QTest::newRow("alone") << QStringList { "-reverse", "-widgetcount", "-x" } << QStringList { "-x" };
        QTest::newRow("after -- nothing is Qt's")
            << QStringList { "--", "-platform", "x" } << QStringList { "--", "-platform", "x" };
        QTest::newRow("own switches stay") << QStringList { "--help", "--demo", "--version", "-h" }
                                           << QStringList { "--help", "--demo", "--version", "-h" };
    }

    void ohneQtSchalter()
    {
        QFETCH(QStringList, argumente);
        QFETCH(QStringList, rest);
        QCOMPARE(OhneQtSchalter(argumente), rest);
    }

    // The exit code is 0 for help and version and 2 for an unknown switch. The expected output is
    // a prefix of stdout and the expected error is a part of stderr; an empty expectation means
    // that stream must be empty.
    void ohneBildschirm_data()
    {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("ausgabe");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("--help") << QStringList { "--help" } << 0 << "Aufruf: kelalbum" << "";
        QTest::newRow("-h") << QStringList { "-h" } << 0 << "Aufruf: kelalbum" << "";
        QTest::newRow("--version") << QStringList { "--version" } << 0 << "kelAlbum 9.30" << "";
        QTest::newRow("--foo") << QStringList { "--foo" } << 2 << "" << "unbekannter Schalter „--foo“";
        QTest::newRow("mistyped /Projet=") << QStringList { "/Projet=x" } << 2 << "" << "unbekannter Schalter";
        // "-style" and its value "Fusion" are skipped as Qt's, so the switch named is "-q".
        QTest::newRow("Qt's option before an unknown one")
            << QStringList { "-style", "Fusion", "-q" } << 2 << "" << "unbekannter Schalter „-q“";
    }

    // Answered before a window system is asked for: without a display the program must not
    // abort inside Qt.
    void ohneBildschirm()
    {
        QFETCH(QStringList, argumente);
        QFETCH(int, code);
        QFETCH(QString, ausgabe);
        QFETCH(QString, fehler);
        QProcess p;
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        // Removing all three variables leaves Qt no display or platform to use, so any attempt to
        // open one would make the run fail.
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            umgebung.remove(QLatin1String(name));
        p.setProcessEnvironment(umgebung);
        // KEL_PROGRAMM names the built program that is run here.
        p.start(QStringLiteral(KEL_PROGRAMM), argumente);
        QVERIFY(p.waitForFinished(60000));
        // A normal exit rules out a crash or an abort inside Qt. The exit code is checked
        // separately.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        const QString aus = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // The failure message shows the actual code followed by stderr.
        QVERIFY2(p.exitCode() == code, qPrintable(QString::number(p.exitCode()) + QLatin1Char(' ') + err));
        QVERIFY2(ausgabe.isEmpty() ? aus.isEmpty() : aus.startsWith(ausgabe), qPrintable(aus));
        QVERIFY2(fehler.isEmpty() ? err.isEmpty() : err.contains(fehler), qPrintable(err));
    }

    // The help text must contain each listed fragment, including the line for return value 2, and
    // must end with a newline.
    void texte()
    {
        const QString hilfe = HilfeText();
        for (const char *teil : { "Aufruf: kelalbum", "/Projekt=", "/Systemdatum=", "/8X6", "--demo", "--version",
                 "Rückgabewerte", "  2  unbekannter Schalter" })
            QVERIFY2(hilfe.contains(QString::fromUtf8(teil)), teil);
        QVERIFY(hilfe.endsWith(QLatin1Char('\n')));

        // The version text has three lines: the program and its version, the Qt version of the
        // running library, and the data folder exactly as passed.
        QCOMPARE(VersionText(QStringLiteral("/usr/share/kelalbum/")),
            QStringLiteral("kelAlbum 9.30\nQt ") + QLatin1String(qVersion())
                + QStringLiteral("\nMitgelieferte Dateien: /usr/share/kelalbum/\n"));
        // An empty data path is reported as "nicht gefunden".
        QVERIFY(VersionText(QString()).endsWith(QStringLiteral("Mitgelieferte Dateien: nicht gefunden\n")));
    }
};

KEL_TEST_MAIN(AufrufTest)
#include "aufruf_test.moc"
