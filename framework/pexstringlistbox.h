#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// A non-visual holder of one list of lines, placed in a window as a named text block (the
// gallery export keeps the built-in page's head and foot in two of them).
class TpexCustomBox : public QObject
{
    Q_OBJECT
public:
    explicit TpexCustomBox(QObject *parent = nullptr);

    // A sorted list keeps itself in text order ignoring letter case; switching it on sorts
    // the lines at once. A line equal to one held already (ignoring case) is not added twice
    // to a sorted list.
    bool Sorted() const { return m_sortiert; }
    void setSorted(bool an);

    void Clear() { m_liste.clear(); }
    int Count() const { return int(m_liste.size()); }
    // Appends the line, or inserts it at its place in a sorted list; returns its index.
    int Add(const QString &zeile);

protected:
    QStringList m_liste;

private:
    bool m_sortiert = false;
};

class TStringListBox : public TpexCustomBox
{
    Q_OBJECT
public:
    explicit TStringListBox(QObject *parent = nullptr);

    const QStringList &Strings() const { return m_liste; }
    // Copies the lines (sorted when the list is sorted).
    void setStrings(const QStringList &zeilen);
};
