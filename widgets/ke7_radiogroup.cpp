/*
 * Shows a list of strings as radio buttons in a QButtonGroup whose ids are the item indices, laid
 * out in a grid by anordnen. The selection lives only in the group: ItemIndex reads its checked
 * id, setItemIndex checks a button, and the group's toggle signal turns a newly checked button
 * into itemIndexChanged.
 */
#include "widgets/ke7_radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TkelRadioGroup::TkelRadioGroup(QWidget *parent)
    : TkelRadioGroup(QString(), parent)
{ }

TkelRadioGroup::TkelRadioGroup(const QString &titel, QWidget *parent)
    : QGroupBox(titel, parent)
    , m_gruppe(new QButtonGroup(this))
    , m_layout(new QGridLayout(this))
{
    // Only the button turning on reports, so switching from one item to another emits once, with
    // the new index.
    connect(m_gruppe, &QButtonGroup::idToggled, this, [this](int id, bool an) {
        if (an)
            emit itemIndexChanged(id);
    });
}

void TkelRadioGroup::setItems(const QStringList &items)
{
    // This is read before the old buttons go, so the -1 signal fires only if something was
    // selected.
    const bool warGewaehlt = ItemIndex() >= 0;
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_items = items;
    for (int i = 0; i < m_items.size(); ++i) {
        auto *b = new QRadioButton(m_items.at(i), this);
        m_gruppe->addButton(b, i);
        m_buttons.append(b);
    }
    anordnen();
    if (warGewaehlt)
        emit itemIndexChanged(-1);
}

QRadioButton *TkelRadioGroup::Button(int index) const
{
    return m_buttons.value(index);
}

void TkelRadioGroup::setColumns(int spalten)
{
    m_spalten = qMax(1, spalten);
    anordnen();
}

void TkelRadioGroup::anordnen()
{
    const int n = int(m_buttons.size());
    // Rows per column, rounded up. For example, 7 items in 3 columns give 3 rows, so item 4 lands
    // at row 1, column 1. With no items it stays 1.
    const int proSpalte = qMax(1, (n + m_spalten - 1) / m_spalten);
    for (int i = 0; i < n; ++i) {
        m_layout->removeWidget(m_buttons.at(i));
        m_layout->addWidget(m_buttons.at(i), i % proSpalte, i / proSpalte);
    }
}

int TkelRadioGroup::ItemIndex() const
{
    return m_gruppe->checkedId();
}

void TkelRadioGroup::setItemIndex(int index)
{
    // With no items both bounds are -1, so every index becomes -1.
    index = qBound(-1, index, Count() - 1);
    if (index == ItemIndex())
        return;
    if (index < 0) {
        // An exclusive group does not let its checked button go.
        m_gruppe->setExclusive(false);
        m_gruppe->checkedButton()->setChecked(false);
        m_gruppe->setExclusive(true);
        // Unchecking gives only an off toggle, which the constructor's lambda ignores, so the
        // signal is sent here.
        emit itemIndexChanged(-1);
        return;
    }
    m_buttons.at(index)->setChecked(true);
}
