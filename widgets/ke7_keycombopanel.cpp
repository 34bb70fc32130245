/*
 * Builds the picker frame: a keyed combo box and a "..." button, placed by hand. The button runs
 * the subclass's chooser and adds the result as an entry. Settings go through the subclass's
 * Wert/WertSetzen pair plus the combo box's stored entries.
 */
#include "widgets/ke7_keycombopanel.h"

#include "widgets/ke7_qtuiservices.h"
#include "framework/pex_ini.h"

#include <QPushButton>

TkelKeyComboPanel::TkelKeyComboPanel(const QString &hinweis, QWidget *parent, TkelUiServices *ui)
    : QWidget(parent)
    , m_combo(new TkelKeyComboBox(this))
    , m_knopf(new QPushButton(QStringLiteral("..."), this))
    , m_ui(ui)
{
    m_knopf->setToolTip(hinweis);
    // The button takes no focus, and the panel forwards its own focus, so keyboard input always
    // lands in the combo box.
    m_knopf->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_combo);
    connect(m_knopf, &QPushButton::clicked, this, &TkelKeyComboPanel::Waehlen);
    connect(m_combo, &TkelKeyComboBox::OnChange, this, &TkelKeyComboPanel::OnChange);
    setFixedHeight(m_combo->sizeHint().height());
    anordnen();
}

TkelUiServices &TkelKeyComboPanel::ui()
{
    if (m_ui)
        return *m_ui;
    // Without injected services, every such panel shares this one function-local instance.
    static TkelQtUiServices echt;
    return echt;
}

void TkelKeyComboPanel::Waehlen()
{
    QString pfad = m_combo->Key();
    if (!Auswaehlen(pfad))
        return;
    // The path serves as both key and text. An already known path is just selected again.
    m_combo->AddKey(pfad, pfad);
    m_combo->KeyGoto(pfad);
}

void TkelKeyComboPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    anordnen();
}

void TkelKeyComboPanel::anordnen()
{
    const int hoehe = m_combo->sizeHint().height();
    // Example: with a combo height of 24, the button is 22x22 at x = width - 22, and the combo box
    // gets width - 24, never below 0.
    const int seite = hoehe - 2;
    m_combo->setGeometry(0, 0, qMax(0, width() - seite - 2), hoehe);
    m_knopf->setGeometry(width() - seite, 0, seite, seite);
}

void TkelKeyComboPanel::parSpeichern(TpexIniFile &ini, const QString &section, const QString &name)
{
    ini.writeString(section, name, Wert());
    m_combo->EintraegeSpeichern(ini, section, name);
}

void TkelKeyComboPanel::parLaden(TpexIniFile &ini, const QString &section, const QString &name)
{
    // Entries load before the value, so WertSetzen can find the value among them or add it.
    const QString vorher = Wert();
    m_combo->EintraegeLaden(ini, section, name);
    WertSetzen(ini.readString(section, name, vorher));
}
