// The report memo: the column layout with its three renderings (headless) and the widget's
// context menu and clipboard commands.
#include "common/fakeuiservices.h"
#include "common/kel_test.h"
#include "framework/ke7_memolayout.h"
#include "widgets/ke7_memo.h"

#include <QAction>

namespace {

// Pads with blanks to the width. leftJustified does not truncate by default, so longer text comes
// back unchanged.
QString auf(const QString &text, int w)
{
    return text.leftJustified(w, QLatin1Char(' '));
}

} // namespace

class MemoTest : public QObject
{
    Q_OBJECT
private slots:
    void spalten_data();
    void spalten();
    void linien();
    void leeren();
    void widget();
    void entwicklermodus();
};

void MemoTest::spalten_data()
{
    QTest::addColumn<QString>("breiten"); // "-" keeps the memo's first layout
    QTest::addColumn<QString>("ausrichtungen");
    QTest::addColumn<QString>("zeile");
    QTest::addColumn<QString>("gezeigt");
    QTest::addColumn<QString>("brandel");
    QTest::addColumn<QString>("html");

    // The widths 20 and 120 are chosen to match the layout used in linien.
    const QString l20 = auf(QStringLiteral("Bilderanzahl:"), 20);
    const QString d120 = auf(QStringLiteral("120"), 120);
    // Shown text pads each cell to its column width and adds one blank; Brandel puts '|' before
    // each padded cell and after the last; HTML puts each cell in a td.
    QTest::newRow("Bilderanzahl") << "20;120;"
                                  << "L;L;"
                                  << "Bilderanzahl:;120;" << l20 + ' ' + d120 + ' ' << '|' + l20 + '|' + d120 + '|'
                                  << "<tr><td>Bilderanzahl:</td><td>120</td></tr>";
    // A missing final semicolon splits into the same two cells.
    QTest::newRow("ohne letztes Semikolon")
        << "20;120;"
        << "L;L;"
        << "Bilderanzahl:;120" << l20 + ' ' + d120 + ' ' << '|' + l20 + '|' + d120 + '|'
        << "<tr><td>Bilderanzahl:</td><td>120</td></tr>";
    // Without LayoutSetzen the memo uses 40 left and 20 right: "7" gets 19 leading blanks in its
    // 20-character column.
    QTest::newRow("erstes Layout 40 L, 20 R") << "-"
                                              << "-"
                                              << "Ziel:;7" << auf("Ziel:", 40) + ' ' + QString(19, ' ') + "7 "
                                              << '|' + auf("Ziel:", 40) + '|' + QString(19, ' ') + "7|"
                                              << "<tr><td>Ziel:</td><td>7</td></tr>";
    // A third cell has no column, so b and c get width 20, left-aligned; 'a' right-aligned in
    // width 3 becomes "  a".
    QTest::newRow("mehr Zellen als Spalten: 20 breit, links")
        << "3;"
        << "R;"
        << "a;b;c;"
        << "  a " + auf("b", 20) + ' ' + auf("c", 20) + ' ' << "|  a|" + auf("b", 20) + '|' + auf("c", 20) + '|'
        << "<tr><td>a</td><td>b</td><td>c</td></tr>";
    // Shown text is cut to the width, 4; Brandel keeps the whole cell and only pads.
    QTest::newRow("links zu lang: gekuerzt, Brandel ganz") << "4;"
                                                           << "L;"
                                                           << "abcdefg"
                                                           << "abcd "
                                                           << "|abcdefg|"
                                                           << "<tr><td>abcdefg</td></tr>";
    // A right-aligned cell that is too long also keeps its start: abcd.
    QTest::newRow("rechts zu lang: vorn behalten") << "4;"
                                                   << "R;"
                                                   << "abcdefg"
                                                   << "abcd "
                                                   << "|abcdefg|"
                                                   << "<tr><td>abcdefg</td></tr>";
    QTest::newRow("rechts aufgefuellt") << "5;"
                                        << "R;"
                                        << "ab"
                                        << "   ab "
                                        << "|   ab|"
                                        << "<tr><td>ab</td></tr>";
    // Z with 6 and two characters gives 2 blanks on each side.
    QTest::newRow("Z: vorn zuerst") << "6;"
                                    << "Z;"
                                    << "ab"
                                    << "  ab   "
                                    << "|  ab  |"
                                    << "<tr><td>ab</td></tr>";
    // C with 5 and "ab" leaves 3 spare blanks: 2 go in front, 1 behind.
    QTest::newRow("C ungerade") << "5;"
                                << "C;"
                                << "ab"
                                << "  ab  "
                                << "|  ab |"
                                << "<tr><td>ab</td></tr>";
    // Centred cells wider than the column stay whole.
    QTest::newRow("zentriert nie gekuerzt") << "3;"
                                            << "C;"
                                            << "abcdef"
                                            << "abcdef "
                                            << "|abcdef|"
                                            << "<tr><td>abcdef</td></tr>";
    // Lower-case r and an empty code both mean left.
    QTest::newRow("Codes: r und leer sind links") << "3;3;"
                                                  << "r;;"
                                                  << "a;b"
                                                  << "a   b   "
                                                  << "|a  |b  |"
                                                  << "<tr><td>a</td><td>b</td></tr>";
    // A width that is not a number falls back to 20.
    QTest::newRow("Breite keine Zahl: 20") << "x;2;"
                                           << "L;L;"
                                           << "a;b" << auf("a", 20) + " b  " << '|' + auf("a", 20) + "|b |"
                                           << "<tr><td>a</td><td>b</td></tr>";
    // The second column has no width, so it gets 20, while its alignment L is taken.
    QTest::newRow("fehlende Breite: 20") << "2;"
                                         << "L;L;"
                                         << "a;b"
                                         << "a  " + auf("b", 20) + ' ' << "|a |" + auf("b", 20) + '|'
                                         << "<tr><td>a</td><td>b</td></tr>";
    // Only HTML escapes: ö, ß, & and < become entities.
    QTest::newRow("HTML kodiert, Text und Brandel nicht")
        << "10;10;"
        << "L;L;"
        << "Größe & Co;<b>"
        << "Größe & Co <b>        "
        << "|Größe & Co|<b>       |"
        << "<tr><td>Gr&ouml;&szlig;e &amp; Co</td><td>&lt;b&gt;</td></tr>";
    // The first cell keeps its blanks; later cells lose surrounding blanks, tab and CR.
    QTest::newRow("erste Zelle behaelt Blanks, andere nicht") << "6;6;"
                                                              << "L;L;"
                                                              << "  a ;\t b \r;"
                                                              << "  a    b      "
                                                              << "|  a   |b     |"
                                                              << "<tr><td>  a </td><td>b</td></tr>";
}

void MemoTest::spalten()
{
    QFETCH(QString, breiten);
    QFETCH(QString, ausrichtungen);
    QFETCH(QString, zeile);
    QFETCH(QString, gezeigt);
    QFETCH(QString, brandel);
    QFETCH(QString, html);
    TkelMemoLayout m;
    // "-" skips LayoutSetzen, so the first layout is tested.
    if (breiten != QLatin1String("-"))
        m.LayoutSetzen(breiten, ausrichtungen);
    m.ZeileHinzufuegen(zeile);
    // One added row gives exactly one line in each rendering.
    QCOMPARE(m.Zeilen(), QStringList { gezeigt });
    QCOMPARE(m.BrandelZeilen(), QStringList { brandel });
    QCOMPARE(m.HtmlZeilen(), QStringList { html });
}

void MemoTest::linien()
{
    TkelMemoLayout m;
    m.LinieHinzufuegen();
    // Before any layout the rule is 80 '=' wide.
    QCOMPARE(m.Zeilen().constLast(), QString(80, '='));
    m.LayoutSetzen(QStringLiteral("20;120;"), QStringLiteral("L;L;"));
    QCOMPARE(m.Spaltenzahl(), 2);
    m.ZeileText(QStringLiteral("Albumname:"), QStringLiteral("urlaub"));
    m.ZeileZahl(QStringLiteral("Anzahl Alben:"), 3);
    m.LinieHinzufuegen();
    // Rule lines count among the shown lines: rule, two rows, rule.
    QCOMPARE(m.Zeilen().size(), 4);
    // 142 = (20+1) + (120+1): each column's width plus its separating blank.
    QCOMPARE(m.Zeilen().constLast(), QString(142, '='));
    // Rule lines are shown only; the renderings hold the rows.
    QCOMPARE(m.HtmlZeilen().size(), 2);
    QCOMPARE(m.BrandelZeilen().size(), 2);
    QCOMPARE(m.HtmlZeilen().constLast(), QStringLiteral("<tr><td>Anzahl Alben:</td><td>3</td></tr>"));
    // The column count follows the longer of the two texts.
    m.LayoutSetzen(QStringLiteral("5;"), QStringLiteral("L;R;C;"));
    QCOMPARE(m.Spaltenzahl(), 3);
    // Three alignments give three columns: width 5 and two default widths of 20, each plus a
    // blank, gives 6 + 21 + 21.
    QCOMPARE(m.Linienbreite(), 6 + 21 + 21);
}

void MemoTest::leeren()
{
    TkelMemoLayout m;
    m.ZeileHinzufuegen(QStringLiteral("a;b"));
    m.LinieHinzufuegen();
    // Clearing empties the shown lines and both renderings.
    m.Leeren();
    QVERIFY(m.Zeilen().isEmpty());
    QVERIFY(m.HtmlZeilen().isEmpty());
    QVERIFY(m.BrandelZeilen().isEmpty());
}

void MemoTest::widget()
{
    FakeUiServices ui;
    TkelMemo memo(ui);
    QCOMPARE(memo.font().family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(memo.font().pointSize(), 10);
    QCOMPARE(memo.lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // With widths 6 and 3, "Ziel:" pads to 6 and "&" right-aligns in 3, each followed by a blank,
    // giving 11 characters, the rule width.
    memo.LayoutSetzen(QStringLiteral("6;3;"), QStringLiteral("L;R;"));
    memo.ZeileText(QStringLiteral("Ziel:"), QStringLiteral("&"));
    memo.ZeileZahl(QStringLiteral("Zahl:"), 42);
    memo.LinieHinzufuegen();
    // Lines are joined by '\n' with no trailing newline; the rule is 7 + 4 = 11 '='.
    const QString text = QStringLiteral("Ziel:    & \nZahl:   42 \n===========");
    QCOMPARE(memo.toPlainText(), text);

    QStringList captions;
    // All four menu actions are listed in this order, including the two that start hidden.
    for (QAction *a : memo.Menueeintraege())
        captions << a->text();
    QCOMPARE(captions,
        QStringList({ "Alles Markieren", "Alles ins Clipboard", "Alles im HTML-Format ins Clipboard",
            "Alles im Brandel-Format ins Clipboard" }));
    QCOMPARE(memo.ax_AllesMarkieren->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));

    memo.ax_AllesMarkieren->trigger();
    // Select All covers the whole text, so the selection has the same length.
    QCOMPARE(memo.textCursor().selectedText().size(), text.size());
    memo.ax_AllesInsClipboard->trigger();
    // Copying the plain text also beeps once.
    QCOMPARE(ui.clipboard, text);
    QCOMPARE(ui.beeps, 1);

    memo.Clear();
    QVERIFY(memo.toPlainText().isEmpty());
    // Clear resets the layout's renderings along with the widget text.
    QVERIFY(memo.Layout().HtmlZeilen().isEmpty());
    QVERIFY(memo.Layout().BrandelZeilen().isEmpty());
}

void MemoTest::entwicklermodus()
{
    FakeUiServices ui;
    TkelMemo memo(ui);
    // The HTML and Brandel items stay hidden until developer mode is on.
    QVERIFY(!memo.ax_HtmlInsClipboard->isVisible());
    QVERIFY(!memo.ax_BrandelInsClipboard->isVisible());
    QVERIFY(memo.ax_AllesMarkieren->isVisible());
    memo.setEntwicklermodus(true);
    QVERIFY(memo.ax_HtmlInsClipboard->isVisible());
    memo.LayoutSetzen(QStringLiteral("2;2;"), QStringLiteral("L;L;"));
    memo.ZeileHinzufuegen(QStringLiteral("a;ü"));
    memo.ZeileHinzufuegen(QStringLiteral("b;c"));
    memo.ax_HtmlInsClipboard->trigger();
    // Each rendered line ends in CRLF, the last one included; ü is escaped only in HTML.
    QCOMPARE(ui.clipboard, QStringLiteral("<tr><td>a</td><td>&uuml;</td></tr>\r\n<tr><td>b</td><td>c</td></tr>\r\n"));
    memo.ax_BrandelInsClipboard->trigger();
    QCOMPARE(ui.clipboard, QStringLiteral("|a |ü |\r\n|b |c |\r\n"));
    // Neither developer copy beeps.
    QCOMPARE(ui.beeps, 0);
}

KEL_TEST_MAIN(MemoTest)
#include "memo_test.moc"
