#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

class TkelSuchIndex;

// The search index as a read-only table for the result grid. Columns in order: RecId,
// Pfad, Jahr, Datum, Titel, Gefunden (the first two are the grid's hidden key columns).
// The display role gives the texts the grid shows (Datum as dd.MM.yyyy, an empty count as
// nothing), SortierRolle the values the columns sort by.
class TkelSuchModell : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Spalte { RecId, Pfad, Jahr, Datum, Titel, Gefunden, Spaltenzahl };
    static constexpr int SortierRolle = Qt::UserRole + 1;

    explicit TkelSuchModell(TkelSuchIndex &index, QObject *parent = nullptr);

    TkelSuchIndex &Index() const { return m_index; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TkelSuchIndex &m_index;
};

// The grid's view of the model: with the filter on only records with Gefunden > 0; sorting
// by a header click, texts in the program's text order.
class TkelSuchFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TkelSuchFilter(QObject *parent = nullptr);

    bool FilterAktiv() const { return m_filter; }
    void setFilterAktiv(bool an);
    // Filters and sorts again after the counts changed.
    void Anwenden();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &links, const QModelIndex &rechts) const override;

private:
    bool m_filter = false;
};
