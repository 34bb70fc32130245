/*
 * Lays out report rows as monospaced columns and keeps three renderings of each row side by side:
 * the shown line, a Brandel row framed by "|", and an HTML table row. LayoutSetzen stores the raw
 * width and alignment lists and derives the column count and rule width, which Breite and
 * Ausrichtung read per column with fallbacks. ZeileHinzufuegen splits a row, pads each cell and
 * appends to all three lists at once. The lists therefore stay aligned row by row, except for rule
 * lines, which go to the shown lines only.
 */
#include "framework/ke7_memolayout.h"

#include "framework/ke7_htm.h"

#include <algorithm>

namespace {

// Width of any column whose width text is missing or not a number.
constexpr int StandardBreite = 20;
// A width from a layout text is a program's constant; this bound only keeps a typing error
// from asking for gigabytes of blanks.
constexpr int GroessteBreite = 100000;

enum class Ausrichtung { Links, Rechts, Mitte };

// Codes are compared exactly, untrimmed and case-sensitive, so " R" or "r" aligns left, while
// widths are trimmed in Breite.
Ausrichtung ausrichtungVon(const QString &code)
{
    if (code == QLatin1String("R"))
        return Ausrichtung::Rechts;
    if (code == QLatin1String("Z") || code == QLatin1String("C"))
        return Ausrichtung::Mitte;
    return Ausrichtung::Links;
}

// Blanks and control characters, as the trimming of the cells understands them.
bool istRand(QChar c)
{
    // Code units 0 through 0x20, so tab, CR and LF count as well as the blank.
    return c.unicode() <= 0x20;
}

QString randlos(const QString &text)
{
    qsizetype a = 0;
    qsizetype e = text.size();
    while (a < e && istRand(text[a]))
        ++a;
    while (e > a && istRand(text[e - 1]))
        --e;
    return text.mid(a, e - a);
}

// Blanks alternately in front and behind, in front first, until the text is w long.
QString zentriert(QString text, int w)
{
    // For example, "ab" at width 5 becomes "  ab ", with two blanks in front and one behind; a
    // text already w long or longer comes back unchanged.
    bool vorne = true;
    while (text.size() < w) {
        if (vorne)
            text.prepend(QLatin1Char(' '));
        else
            text.append(QLatin1Char(' '));
        vorne = !vorne;
    }
    return text;
}

} // namespace

TkelMemoLayout::TkelMemoLayout()
{
    // "40;20;" holds two ";", which gives two columns and a rule width of 41 + 21 = 62 that the
    // next line overrides.
    LayoutSetzen(QStringLiteral("40;20;"), QStringLiteral("L;R;"));
    // The rule of a memo whose layout was never set is the classic 80 columns.
    m_linienbreite = 80;
}

void TkelMemoLayout::LayoutSetzen(const QString &breiten, const QString &ausrichtungen)
{
    // The trailing ";" leaves an empty last entry in the list, which is why the column count comes
    // from the ";" count and not from the list size.
    m_breiten = breiten.split(QLatin1Char(';'));
    m_ausrichtungen = ausrichtungen.split(QLatin1Char(';'));
    m_spalten = int(std::max(breiten.count(QLatin1Char(';')), ausrichtungen.count(QLatin1Char(';'))));
    m_linienbreite = 0;
    for (int i = 0; i < m_spalten; ++i)
        m_linienbreite += Breite(i) + 1;
}

int TkelMemoLayout::Breite(int spalte) const
{
    if (spalte < 0 || spalte >= m_breiten.size())
        return StandardBreite;
    bool ok = false;
    // A negative width becomes 0 through the clamp below.
    const int w = m_breiten[spalte].trimmed().toInt(&ok);
    if (!ok)
        return StandardBreite;
    return std::clamp(w, 0, GroessteBreite);
}

QString TkelMemoLayout::Ausrichtung(int spalte) const
{
    if (spalte < 0 || spalte >= m_ausrichtungen.size())
        return QString();
    return m_ausrichtungen[spalte];
}

void TkelMemoLayout::ZeileHinzufuegen(const QString &zeile)
{
    QString text = zeile;
    // For example, "a;b" becomes "a;b;" and splits into "a", "b", ""; an empty row yields one
    // empty cell, and "a;;" yields "a" and one empty cell.
    if (!text.endsWith(QLatin1Char(';')))
        text.append(QLatin1Char(';'));
    QStringList zellen = text.split(QLatin1Char(';'));
    zellen.removeLast(); // the empty text after the final ";"

    QString gezeigt;
    QString brandel = QStringLiteral("|");
    QString html = QStringLiteral("<tr>");
    for (qsizetype i = 0; i < zellen.size(); ++i) {
        const QString zelle = i == 0 ? zellen[i] : randlos(zellen[i]);
        const int w = Breite(int(i));
        switch (ausrichtungVon(Ausrichtung(int(i)))) {
        case ::Ausrichtung::Links:
            // The true truncates to w in the shown line only; the Brandel call lacks it, so an
            // overlong cell widens just that Brandel row.
            gezeigt += zelle.leftJustified(w, QLatin1Char(' '), true);
            brandel += zelle.leftJustified(w, QLatin1Char(' '));
            break;
        case ::Ausrichtung::Rechts:
            // left(w) keeps the first w characters of an overlong cell.
            gezeigt += zelle.rightJustified(w, QLatin1Char(' ')).left(w);
            brandel += zelle.rightJustified(w, QLatin1Char(' '));
            break;
        case ::Ausrichtung::Mitte:
            gezeigt += zentriert(zelle, w);
            brandel += zentriert(zelle, w);
            break;
        }
        gezeigt += QLatin1Char(' ');
        brandel += QLatin1Char('|');
        // The HTML cell holds the trimmed text without any padding.
        html += QStringLiteral("<td>") + HtmlKodieren(zelle) + QStringLiteral("</td>");
    }
    html += QStringLiteral("</tr>");
    m_zeilen.append(gezeigt);
    m_brandel.append(brandel);
    m_html.append(html);
}

void TkelMemoLayout::ZeileText(const QString &label, const QString &text)
{
    // A ";" inside label or text splits it into further cells.
    ZeileHinzufuegen(label + QLatin1Char(';') + text + QLatin1Char(';'));
}

void TkelMemoLayout::ZeileZahl(const QString &label, qint64 zahl)
{
    ZeileHinzufuegen(label + QLatin1Char(';') + QString::number(zahl) + QLatin1Char(';'));
}

void TkelMemoLayout::LinieHinzufuegen()
{
    // Uses m_linienbreite as it stands, which is 80 until LayoutSetzen has run.
    m_zeilen.append(QString(m_linienbreite, QLatin1Char('=')));
}

void TkelMemoLayout::Leeren()
{
    m_zeilen.clear();
    m_html.clear();
    m_brandel.clear();
}
