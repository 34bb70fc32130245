/*
 * Keeps one list of lines: while unsorted each Add appends, while sorted Add binary-searches its
 * place by TextVergleich and skips a line that compares equal. Switching sorting on re-adds the
 * held lines in that way.
 */
#include "framework/pexstringlistbox.h"

#include "framework/ke7_str.h"

#include <algorithm>

TpexCustomBox::TpexCustomBox(QObject *parent)
    : QObject(parent)
{ }

void TpexCustomBox::setSorted(bool an)
{
    if (an && !m_sortiert) {
        // The old lines are re-added through Add, which sorts them and drops duplicates;
        // m_sortiert must be true before the loop so Add takes the sorted path.
        QStringList alt = m_liste;
        m_liste.clear();
        m_sortiert = true;
        for (const QString &zeile : std::as_const(alt))
            Add(zeile);
    }
    m_sortiert = an;
}

int TpexCustomBox::Add(const QString &zeile)
{
    if (!m_sortiert) {
        m_liste.append(zeile);
        return int(m_liste.size()) - 1;
    }
    const auto stelle = std::lower_bound(m_liste.begin(), m_liste.end(), zeile,
        [](const QString &a, const QString &b) { return TextVergleich(a, b) < 0; });
    const int index = int(stelle - m_liste.begin());
    // A line comparing equal is not inserted; the held line's index is returned.
    if (stelle != m_liste.end() && TextVergleich(*stelle, zeile) == 0)
        return index;
    m_liste.insert(index, zeile);
    return index;
}

TStringListBox::TStringListBox(QObject *parent)
    : TpexCustomBox(parent)
{ }

void TStringListBox::setStrings(const QStringList &zeilen)
{
    Clear();
    for (const QString &zeile : zeilen)
        Add(zeile);
}
