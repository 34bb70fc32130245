/*
 * Shows a TkelKeyComboModel in an editable combo box and passes the user's input back to it. The
 * box uses the model's item list as its Qt model. The TkelKeyComboModel decides the current index,
 * the edit text and the selection inside it. After every list change or model notice, anzeigen
 * copies that state into the box, and markieren applies the highlighted range. Key presses,
 * activations and edits reach the model first. Settings store the key and, with kelPAR_Save_Keys,
 * the item list as well.
 */
#include "widgets/ke7_keycombobox.h"

#include "framework/ke7_parameterwerte.h"
#include "framework/pex_ini.h"

#include <QKeyEvent>
#include <QLineEdit>

TkelKeyComboBox::TkelKeyComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_modell(new TkelKeyComboModel(this))
{
    // The box is editable so the line edit can show the model's text. NoInsert and no completer
    // stop Qt from adding items or completing text by itself, so the list changes only through the
    // model.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setModel(&m_modell->Liste());
    setMaxVisibleItems(m_modell->DropDownCount());

    // Connected after setModel, so these run after the combo box's own reactions (which
    // select the first item of a filled empty list) and put the model's view back.
    TkelKeyList *liste = &m_modell->Liste();
    connect(liste, &QAbstractItemModel::rowsInserted, this, &TkelKeyComboBox::anzeigen);
    connect(liste, &QAbstractItemModel::rowsRemoved, this, &TkelKeyComboBox::anzeigen);
    connect(liste, &QAbstractItemModel::modelReset, this, &TkelKeyComboBox::anzeigen);
    connect(liste, &QAbstractItemModel::dataChanged, this, &TkelKeyComboBox::anzeigen);

    connect(m_modell, &TkelKeyComboModel::anzeigeGeaendert, this, &TkelKeyComboBox::anzeigen);
    connect(m_modell, &TkelKeyComboModel::markieren, this, &TkelKeyComboBox::markieren);
    connect(m_modell, &TkelKeyComboModel::dropDownCountGeaendert, this, &QComboBox::setMaxVisibleItems);
    connect(m_modell, &TkelKeyComboModel::OnChange, this, &TkelKeyComboBox::OnChange);

    // A picked item reaches the model as the line edit's text, through the same Change call that
    // typed edits use.
    connect(this, &QComboBox::activated, this, [this] { m_modell->Change(lineEdit()->text()); });
    connect(lineEdit(), &QLineEdit::textEdited, m_modell, &TkelKeyComboModel::Change);
}

void TkelKeyComboBox::anzeigen()
{
    // Qt may already have moved the index or text by itself, so the model's values win here.
    const int index = m_modell->AnzeigeIndex();
    const QString text = m_modell->Text();
    if (currentIndex() != index)
        setCurrentIndex(index);
    // Only when different: setting the text would lose the user's cursor and selection.
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void TkelKeyComboBox::markieren(int start, int laenge)
{
    if (laenge > 0) {
        lineEdit()->setSelection(start, laenge);
    } else {
        lineEdit()->deselect();
        lineEdit()->setCursorPosition(start);
    }
}

void TkelKeyComboBox::keyPressEvent(QKeyEvent *event)
{
    if (m_freieEingabe) {
        QComboBox::keyPressEvent(event);
        return;
    }
    // Keys held with Ctrl, Alt or Meta keep Qt's own handling, so only plain and Shift keys search
    // the items.
    const Qt::KeyboardModifiers befehl = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & befehl)) {
        m_modell->Rueckschritt();
        event->accept();
        return;
    }
    const QString text = event->text();
    // Only a single character the model accepts is consumed. A refused character falls through to
    // the base class.
    if (text.size() == 1 && !(event->modifiers() & befehl) && m_modell->Zeichen(text.at(0))) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TkelKeyComboBox::focusInEvent(QFocusEvent *event)
{
    m_modell->FokusErhalten();
    QComboBox::focusInEvent(event);
}

void TkelKeyComboBox::resizeEvent(QResizeEvent *event)
{
    QComboBox::resizeEvent(event);
    // Clears any text selection the resize left in the line edit.
    lineEdit()->deselect();
}

void TkelKeyComboBox::parSpeichern(TpexIniFile &ini, const QString &section, const QString &name)
{
    ini.writeString(section, name, Key());
    EintraegeSpeichern(ini, section, name);
}

void TkelKeyComboBox::parLaden(TpexIniFile &ini, const QString &section, const QString &name)
{
    // The current key is the default, so a missing stored key keeps the selection, as long as that
    // key still exists after the items are reloaded.
    const QString vorher = Key();
    EintraegeLaden(ini, section, name);
    SetKey(ini.readString(section, name, vorher));
}

void TkelKeyComboBox::EintraegeSpeichern(TpexIniFile &ini, const QString &section, const QString &name) const
{
    // Without kelPAR_Save_Keys only the key itself is stored, under `name`.
    if (!m_saveKeys)
        return;
    for (int i = 0; i < KeyCount(); ++i)
        ini.writeString(section, KeyListKey(name, i), KeyListEntry(KeyList().at(i), Items().at(i)));
}

void TkelKeyComboBox::EintraegeLaden(TpexIniFile &ini, const QString &section, const QString &name)
{
    if (!m_saveKeys)
        return;
    // Stored items replace the current ones rather than adding to them.
    Clear();
    for (int i = 0;; ++i) {
        const QString eintrag = KeyListKey(name, i);
        // The first missing index ends the list. For example, stored entries 0, 1 and 3 load only
        // 0 and 1.
        if (!ini.valueExists(section, eintrag))
            break;
        QString key;
        QString text;
        KeyListEntryLesen(ini.readString(section, eintrag, QString()), key, text);
        AddKey(key, text);
    }
}
