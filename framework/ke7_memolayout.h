#pragma once

#include <QString>
#include <QStringList>

// The report memo without its window: rows given as cells separated by ";" are laid out in
// columns of fixed widths and alignments as one line of monospaced text each, and kept at the
// same time as an HTML table row and as a Brandel row (cells framed by "|"). TkelMemo shows
// the lines and puts the renderings on the clipboard.
class TkelMemoLayout
{
public:
    TkelMemoLayout();

    // Sets the column widths ("20;120;") and alignment codes ("L;R;"). The column count is
    // the larger number of ";" of the two texts; the rule width becomes the sum of the
    // columns' widths plus one blank each. A code "R" aligns right, "Z" or "C" centres (case
    // matters), anything else aligns left; a missing or non-numeric width is 20.
    void LayoutSetzen(const QString &breiten, const QString &ausrichtungen);

    // Adds one row. A missing final ";" is supplied. The first cell keeps its blanks, the
    // others lose blanks and control characters at both ends. Left and right aligned cells
    // are cut to their width in the shown line but never in the Brandel row; centred cells
    // are never cut. Cells beyond the layout's columns are 20 wide and left-aligned.
    void ZeileHinzufuegen(const QString &zeile);
    void ZeileText(const QString &label, const QString &text);
    void ZeileZahl(const QString &label, qint64 zahl);
    // Adds a line of rule-width "=" to the shown lines only.
    void LinieHinzufuegen();
    // Empties the shown lines and both renderings; the layout stays.
    void Leeren();

    // One entry per row and per rule line.
    const QStringList &Zeilen() const { return m_zeilen; }
    // One entry per row; rule lines are not in them.
    const QStringList &HtmlZeilen() const { return m_html; }
    const QStringList &BrandelZeilen() const { return m_brandel; }

    int Spaltenzahl() const { return m_spalten; }
    int Linienbreite() const { return m_linienbreite; }
    // Width and alignment code of column i as the layout gives them (20 and "" beyond it).
    int Breite(int spalte) const;
    QString Ausrichtung(int spalte) const;

private:
    QStringList m_breiten;
    QStringList m_ausrichtungen;
    int m_spalten = 0;
    int m_linienbreite = 80;
    QStringList m_zeilen;
    QStringList m_html;
    QStringList m_brandel;
};
