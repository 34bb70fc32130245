/*
 * Checks the HTML helpers the page writer builds on. HtmlKodieren turns plain text into
 * entity-encoded text, tested through a data-driven table of cases. HtmlFussSchreiben appends a
 * footer to a list of page lines, and HtmlBanner, HtmlBannerSchreiben and HtmlKoerperFarben give
 * the fixed comment banner and the body colour attributes. The footer test also passes its lines
 * through TextdateiKodieren to check the bytes that would land on disk.
 */
#include "framework/ke7_textdatei.h"
#include "tests/common/kel_test.h"
#include "framework/ke7_htm.h"

#include <QDate>
#include <QTemporaryDir>

class HtmTest : public QObject
{
    Q_OBJECT

private slots:
    void kodieren_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("leer") << QString() << QString();
        QTest::newRow("ohne Sonderzeichen") << QStringLiteral("Urlaub 2012") << QStringLiteral("Urlaub 2012");
        QTest::newRow("Tags") << QStringLiteral("a<b>") << QStringLiteral("a&lt;b&gt;");
        // Every "&" is encoded, even one that already starts an entity, so encoding twice is never
        // a no-op.
        QTest::newRow("nie schon kodiert") << QStringLiteral("&amp;") << QStringLiteral("&amp;amp;");
        // The result holds "&uuml;" and not "&amp;uuml;": the entities the function inserts are
        // never encoded again.
        QTest::newRow("& zuerst") << QStringLiteral("Müller & Söhne") << QStringLiteral("M&uuml;ller &amp; S&ouml;hne");
        QTest::newRow("Umlaute") << QStringLiteral("äöüßÄÖÜ")
                                 << QStringLiteral("&auml;&ouml;&uuml;&szlig;&Auml;&Ouml;&Uuml;");
        QTest::newRow("Zeichen") << QStringLiteral("\u00A9\u00AE\u00A7\u2122\u00BB\u00AB\u00B6")
                                 << QStringLiteral("&copy;&reg;&sect;&trade;&raquo;&laquo;&para;");
        // Both the low opening quote and the straight closing quote map, to the left and the right
        // double quote entity.
        QTest::newRow("deutsche Anfuehrung") << QStringLiteral("\u201EHallo\"")
                                             << QStringLiteral("&ldquo;Hallo&rdquo;");
        // A straight quote always becomes the right quote entity, even where it opens a quotation.
        QTest::newRow("gerades Anfuehrungszeichen") << QStringLiteral("a\"b\"") << QStringLiteral("a&rdquo;b&rdquo;");
        QTest::newRow("Akzente") << QStringLiteral("Café crème") << QStringLiteral("Caf&eacute; cr&egrave;me");
        // Only the 21 characters of the table change.
        QTest::newRow("Rest bleibt") << QStringLiteral("'à ç \u201C\u201D É Ø €")
                                     << QStringLiteral("'à ç \u201C\u201D É Ø €");
        QTest::newRow("mehrfach") << QStringLiteral("<<&&>>") << QStringLiteral("&lt;&lt;&amp;&amp;&gt;&gt;");
        // Text that looks like an entity stays text: its "&" is encoded like any other.
        QTest::newRow("Entity-Text bleibt Text") << QStringLiteral("&lt;ä")
                                                 << QStringLiteral("&amp;lt;&auml;");
    }
    void kodieren()
    {
        QFETCH(QString, text);
        QFETCH(QString, erwartet);
        QCOMPARE(HtmlKodieren(text), erwartet);
    }

    void fuss()
    {
        QStringList seite { QStringLiteral("<HTML>") };
        HtmlFussSchreiben(seite, QStringLiteral("kelalbum"));
        // One line was there before, so the footer adds nine.
        QCOMPARE(seite.size(), 10);
        const QString heute = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        QCOMPARE(seite.mid(1, 4),
            QStringList({ QStringLiteral("<HR>"), QStringLiteral("<FONT SIZE=2>"),
                QStringLiteral("<P>Letzte Änderung am ") + heute + QStringLiteral(".&nbsp;"),
                QStringLiteral("<BOLD><font color=000000>") }));
        // The footer text stays; the publisher's address led nowhere, so there is no link.
        QCOMPARE(seite[5], QStringLiteral("Diese Seite wurde erstellt mit kelalbum tarnel kelAlbum"));
        QCOMPARE(seite.mid(6),
            QStringList({ QStringLiteral("</BOLD></P>"), QStringLiteral("</FONT>"), QStringLiteral("</BODY>"),
                QStringLiteral("</HTML>") }));

        // The program name is taken as it is; the "Ä" stays the code page's character on disk.
        QStringList roh;
        // An empty list puts the footer at index 0, so the credit line lands at index 4.
        HtmlFussSchreiben(roh, QStringLiteral("a&b"));
        QVERIFY(roh[4].startsWith(QStringLiteral("Diese Seite wurde erstellt mit a&b ")));
        const QByteArray bytes = TextdateiKodieren(roh);
        // The umlaut is written as a single byte of the code page, not as a UTF-8 pair.
        QVERIFY(bytes.contains(QByteArray("<P>Letzte \xC4nderung am ")));
        // Lines end in CR LF, and the bytes begin with the first line itself, so no byte-order
        // mark is written.
        QVERIFY(bytes.startsWith(QByteArray("<HR>\r\n<FONT SIZE=2>\r\n")));
    }

    void banner()
    {
        const QStringList b = HtmlBanner();
        QCOMPARE(b.size(), 3);
        // 3 + 34 + 1 = 38 characters, the width all three banner lines share.
        QCOMPARE(b[0], QStringLiteral("<!-") + QString(34, QLatin1Char('-')) + QStringLiteral(">"));
        QCOMPARE(b[0].size(), 38);
        QCOMPARE(b[2], b[0]);
        QCOMPARE(b[1].size(), 38);
        QVERIFY(b[1].startsWith(QStringLiteral("<!-- ")));
        QVERIFY(b[1].endsWith(QStringLiteral(" -->")));
        QVERIFY(b[1].contains(QStringLiteral("kelAlbum")));
        QStringList seite;
        HtmlBannerSchreiben(seite);
        // Writing the banner into an empty list gives exactly the three lines HtmlBanner returns.
        QCOMPARE(seite, b);
        // The attributes end with the ">" that closes the body tag, so callers put them after the
        // opening of that tag.
        QCOMPARE(HtmlKoerperFarben(),
            QStringLiteral(" TEXT=\"#000000\" LINK=\"#0000ff\" VLINK=\"#800080\" ALINK=\"#ff0000\">"));
    }
};

KEL_TEST_MAIN(HtmTest)
#include "htm_test.moc"
