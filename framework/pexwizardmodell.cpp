/*
 * Keeps the page flags and the active index pointing at the same page as pages are inserted,
 * removed and moved, and derives from them the neighbouring navigable pages and the button strip's
 * captions, states and status.
 */
#include "framework/pexwizardmodell.h"

#include <algorithm>

void TpexWizardModell::Einfuegen(int index, const Seite &seite)
{
    index = std::clamp(index, 0, Anzahl());
    m_seiten.insert(index, seite);
    // Inserting at or before the active index shifts it: active 2, insert at 2 gives active 3, the
    // same page.
    if (m_aktiv >= index)
        ++m_aktiv;
}

void TpexWizardModell::Entfernen(int index)
{
    if (index < 0 || index >= Anzahl())
        return;
    m_seiten.removeAt(index);
    // Removing active page 0 gives -1: no page is active.
    if (m_aktiv == index)
        m_aktiv = index - 1;
    else if (m_aktiv > index)
        --m_aktiv;
}

void TpexWizardModell::Verschieben(int von, int nach)
{
    if (von < 0 || von >= Anzahl())
        return;
    nach = std::clamp(nach, 0, Anzahl() - 1);
    if (von == nach)
        return;
    m_seiten.move(von, nach);
    // Pages between the positions slide by one: von 1, nach 4 with active 3 gives active 2; von 4,
    // nach 1 with active 2 gives 3.
    if (m_aktiv == von)
        m_aktiv = nach;
    else if (von < m_aktiv && nach >= m_aktiv)
        --m_aktiv;
    else if (von > m_aktiv && nach <= m_aktiv)
        ++m_aktiv;
}

void TpexWizardModell::setEnableBack(int index, bool wert)
{
    if (index >= 0 && index < Anzahl())
        m_seiten[index].enableBack = wert;
}

void TpexWizardModell::setRuntimeVisible(int index, bool wert)
{
    if (index >= 0 && index < Anzahl())
        m_seiten[index].runtimeVisible = wert;
}

bool TpexWizardModell::setAktiv(int index)
{
    if (index < 0 || index >= Anzahl() || index == m_aktiv)
        return false;
    m_aktiv = index;
    return true;
}

int TpexWizardModell::NaechsteSeite() const
{
    for (int i = m_aktiv + 1; i < Anzahl(); ++i)
        if (m_seiten.at(i).runtimeVisible)
            return i;
    return -1;
}

int TpexWizardModell::VorigeSeite() const
{
    // With no active page (-1) the loop starts at -2 and finds nothing.
    for (int i = std::min(m_aktiv, Anzahl()) - 1; i >= 0; --i)
        if (m_seiten.at(i).runtimeVisible)
            return i;
    return -1;
}

int TpexWizardModell::ErsteSichtbare() const
{
    for (int i = 0; i < Anzahl(); ++i)
        if (m_seiten.at(i).runtimeVisible)
            return i;
    return -1;
}

void TpexWizardModell::Beschaeftigt(bool wert)
{
    m_lastTAction = !wert;
    if (m_seiten.isEmpty())
        return;
    Seite &letzte = m_seiten.last();
    if (wert) {
        m_gemerktesEnableBack = letzte.enableBack;
        letzte.enableBack = false;
    } else {
        letzte.enableBack = m_gemerktesEnableBack;
    }
}

TpexWizardModell::Knoepfe TpexWizardModell::Zustand() const
{
    Knoepfe k;
    const bool weiterGibtEs = NaechsteSeite() >= 0;
    k.abbrechenText = m_abbrechen;
    k.zurueckText = m_zurueck;
    k.zurueckAktiv = VorigeSeite() >= 0 && m_aktiv >= 0 && m_seiten.at(m_aktiv).enableBack;
    k.weiterAktiv = weiterGibtEs || m_lastTAction;
    k.weiterText = (weiterGibtEs || m_lastCaption.isEmpty()) ? m_weiter : m_lastCaption;

    int n = 0;
    int position = 0;
    // Only visible pages count: pages 0 and 2 visible, 1 hidden, active 2 gives "Seite 2 von 2";
    // an active hidden page shows position 0.
    for (int i = 0; i < Anzahl(); ++i) {
        if (!m_seiten.at(i).runtimeVisible)
            continue;
        ++n;
        if (i == m_aktiv)
            position = n;
    }
    k.status = QStringLiteral("Seite %1 von %2").arg(position).arg(n);
    return k;
}
