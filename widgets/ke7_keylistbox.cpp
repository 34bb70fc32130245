/*
 * Mirrors a TkelKeyListModel in a QListWidget. The model's insert, change, remove and reset
 * notices are replayed as widget rows. The model's selection is shown as the current row, and a
 * row the user selects goes back to the model by index. m_folgt marks each replay so the widget's
 * own currentRowChanged signals during it are not fed back. Settings store the selected key and,
 * optionally, every row.
 */
#include "widgets/ke7_keylistbox.h"

#include "framework/ke7_parameterwerte.h"
#include "framework/pex_ini.h"

TkelKeyListBox::TkelKeyListBox(QWidget *parent)
    : QListWidget(parent)
    , m_modell(new TkelKeyListModel(this))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are single text lines; equal heights keep the layout cheap in long lists,
    // where every programmatic selection scrolls to its row.
    setUniformItemSizes(true);
    TkelKeyList *liste = &m_modell->Liste();
    connect(liste, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &, int erste, int letzte) { zeilenEingefuegt(erste, letzte); });
    connect(liste, &QAbstractItemModel::dataChanged, this, &TkelKeyListBox::zeilenGeaendert);
    connect(liste, &QAbstractItemModel::rowsRemoved, this,
        [this](const QModelIndex &, int erste, int letzte) { zeilenEntfernt(erste, letzte); });
    // A reset empties the widget's rows without reporting the row changes back to the model.
    connect(liste, &QAbstractItemModel::modelReset, this, [this] {
        m_folgt = true;
        QListWidget::clear();
        m_folgt = false;
    });
    connect(m_modell, &TkelKeyListModel::auswahlGeaendert, this, &TkelKeyListBox::auswahlZeigen);
    // Only user changes pass. During a replay, removing or inserting rows would otherwise send a
    // shifted index back to the model.
    connect(this, &QListWidget::currentRowChanged, this, [this](int zeile) {
        if (!m_folgt)
            m_modell->SetItemIndex(zeile);
    });
}

void TkelKeyListBox::zeilenEingefuegt(int erste, int letzte)
{
    m_folgt = true;
    // Rows go in ascending order, so each index i is already a valid insert position.
    for (int i = erste; i <= letzte; ++i)
        insertItem(i, m_modell->Liste().Text(i));
    m_folgt = false;
}

void TkelKeyListBox::zeilenGeaendert(const QModelIndex &oben, const QModelIndex &unten)
{
    // Rows the widget does not have are skipped.
    for (int i = oben.row(); i <= unten.row(); ++i) {
        if (QListWidgetItem *it = item(i))
            it->setText(m_modell->Liste().Text(i));
    }
}

void TkelKeyListBox::zeilenEntfernt(int erste, int letzte)
{
    m_folgt = true;
    // Rows are removed from the end backwards, so the lower indices still point at their rows.
    for (int i = letzte; i >= erste; --i)
        delete takeItem(i);
    m_folgt = false;
}

void TkelKeyListBox::auswahlZeigen(int index)
{
    m_folgt = true;
    // A negative index means no selection: both the current row and any highlight are cleared.
    if (index >= 0) {
        setCurrentRow(index);
        scrollToItem(item(index));
    } else {
        setCurrentRow(-1);
        clearSelection();
    }
    m_folgt = false;
}

void TkelKeyListBox::parSpeichern(TpexIniFile &ini, const QString &section, const QString &name)
{
    ini.writeString(section, name, Key());
    // The rows are written only with kelPAR_Save_Keys, each under KeyListKey(name, i) with i
    // counting from 0.
    if (!m_saveKeys)
        return;
    for (int i = 0; i < KeyCount(); ++i)
        ini.writeString(section, KeyListKey(name, i), KeyListEntry(KeyList().at(i), Items().at(i)));
}

void TkelKeyListBox::parLaden(TpexIniFile &ini, const QString &section, const QString &name)
{
    // Taken before Clear, so a missing stored key restores the earlier selection if its key is
    // among the loaded rows.
    const QString vorher = Key();
    if (m_saveKeys) {
        Clear();
        for (int i = 0;; ++i) {
            const QString eintrag = KeyListKey(name, i);
            // The first missing index ends the list, so a gap cuts off every later row.
            if (!ini.valueExists(section, eintrag))
                break;
            QString key;
            QString text;
            KeyListEntryLesen(ini.readString(section, eintrag, QString()), key, text);
            AddKey(key, text);
        }
    }
    SetKey(ini.readString(section, name, vorher));
}
