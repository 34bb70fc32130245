/*
 * Presents the records of a TkelSuchIndex as a read-only six-column table, plus a proxy that
 * filters and sorts it for the result grid. The model holds only a reference to the index and
 * reads each cell straight from Saetze. The index's rebuild signals bracket a model reset, and its
 * count signal marks just the Gefunden cells as changed. The proxy sorts by SortierRolle, orders
 * texts with TextKleiner and, with its filter on, keeps only records counted above zero. Dynamic
 * filtering is off, so callers must call Anwenden after counts change.
 */
#include "search/alb_suchmodell.h"

#include "framework/ke7_str.h"
#include "search/alb_suchindex.h"

TkelSuchModell::TkelSuchModell(TkelSuchIndex &index, QObject *parent)
    : QAbstractTableModel(parent)
    , m_index(index)
{
    // Views drop all their indexes between beginResetModel and endResetModel, so the index may
    // replace Saetze only inside such a pair.
    connect(&m_index, &TkelSuchIndex::UmbauBeginnt, this, [this] { beginResetModel(); });
    connect(&m_index, &TkelSuchIndex::UmbauEndet, this, [this] { endResetModel(); });
    // Only the Gefunden column is reported. For example, von=3 and bis=7 gives one dataChanged
    // over rows 3 to 7 in that single column.
    connect(&m_index, &TkelSuchIndex::GefundenGeaendert, this,
        [this](int von, int bis) { emit dataChanged(this->index(von, Gefunden), this->index(bis, Gefunden)); });
}

int TkelSuchModell::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows, so views see a flat list.
    return parent.isValid() ? 0 : m_index.Anzahl();
}

int TkelSuchModell::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Spaltenzahl;
}

QVariant TkelSuchModell::data(const QModelIndex &index, int role) const
{
    // The row check keeps a stale index at or past Anzahl from reading beyond Saetze.
    if (!index.isValid() || index.row() >= m_index.Anzahl())
        return {};
    const TkelSuchSatz &s = m_index.Saetze().at(index.row());
    if (role == Qt::TextAlignmentRole) {
        // Jahr, Gefunden and RecId are numeric columns and are right-aligned; the others are
        // left-aligned.
        const bool zahl = index.column() == Jahr || index.column() == Gefunden || index.column() == RecId;
        return QVariant::fromValue(Qt::AlignVCenter | (zahl ? Qt::AlignRight : Qt::AlignLeft));
    }
    // Apart from Datum and Gefunden, DisplayRole and SortierRolle return the same value.
    if (role != Qt::DisplayRole && role != SortierRolle)
        return {};
    switch (index.column()) {
    case RecId:
        return s.recId;
    case Pfad:
        return s.pfad;
    case Jahr:
        return s.jahr;
    case Datum:
        // Datum sorts by the raw datum value, not by datumText. As dd.MM.yyyy text, 01.02.2012
        // would come before 31.01.2011.
        return role == SortierRolle ? QVariant(s.datum) : QVariant(s.datumText);
    case Titel:
        return s.titel;
    case Gefunden:
        // A negative count shows as an empty cell but sorts as -1, so such rows sort below counts
        // of 0 and up.
        if (s.gefunden < 0)
            return role == SortierRolle ? QVariant(-1) : QVariant();
        return s.gefunden;
    default:
        return {};
    }
}

QVariant TkelSuchModell::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and every other role fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case RecId:
        return QStringLiteral("RecId");
    case Pfad:
        return QStringLiteral("Pfad");
    case Jahr:
        return QStringLiteral("Jahr");
    case Datum:
        return QStringLiteral("Datum");
    case Titel:
        return QStringLiteral("Titel");
    case Gefunden:
        return QStringLiteral("Gefunden");
    default:
        return {};
    }
}

Qt::ItemFlags TkelSuchModell::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

TkelSuchFilter::TkelSuchFilter(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(TkelSuchModell::SortierRolle);
    // A search changes the counts of every record at once; filtering them row by row would
    // cost time proportional to the table for each run of rows. The window re-applies the
    // filter in one step (Anwenden) instead.
    setDynamicSortFilter(false);
}

void TkelSuchFilter::Anwenden()
{
    // invalidate re-runs both filterAcceptsRow and the sort in a single pass.
    invalidate();
}

void TkelSuchFilter::setFilterAktiv(bool an)
{
    // An unchanged setting returns early, sparing the view a full relayout.
    if (an == m_filter)
        return;
    m_filter = an;
    // One layout change for the whole table: invalidateFilter() would report every run of
    // hidden rows on its own, and the view answers each in time proportional to the table.
    invalidate();
}

bool TkelSuchFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (!m_filter)
        return true;
    // If the source is not a TkelSuchModell, the cast yields null and every row is rejected.
    const auto *modell = qobject_cast<const TkelSuchModell *>(sourceModel());
    if (!modell || sourceRow >= modell->Index().Anzahl())
        return false;
    // Counts of 0 and negative counts (no count) are both hidden.
    return modell->Index().Saetze().at(sourceRow).gefunden > 0;
}

bool TkelSuchFilter::lessThan(const QModelIndex &links, const QModelIndex &rechts) const
{
    const QVariant a = links.data(sortRole());
    const QVariant b = rechts.data(sortRole());
    // TextKleiner is used only when both values are strings, as for Pfad and Titel. Numbers, dates
    // and mixed pairs use the base comparison.
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return TextKleiner(a.toString(), b.toString());
    return QSortFilterProxyModel::lessThan(links, rechts);
}
