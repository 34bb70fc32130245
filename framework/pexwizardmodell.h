#pragma once

#include <QList>
#include <QString>

// The navigation rules of the wizard frame (TpexWizard) without widgets: the pages' flags in
// navigation order, the active page, the captions and states of the three buttons and the
// status line. The widget keeps its pages in the same order and mirrors what this model says.
class TpexWizardModell
{
public:
    struct Seite
    {
        bool enableBack = true; // the back button may be used while the page is shown
        bool runtimeVisible = true; // the page takes part in navigation and counting
    };

    // What the button strip shows.
    struct Knoepfe
    {
        QString zurueckText;
        QString weiterText;
        QString abbrechenText;
        bool zurueckAktiv = false;
        bool weiterAktiv = false;
        QString status; // "Seite k von n"
    };

    static QString StandardZurueck() { return QStringLiteral("< &Zurück"); }
    static QString StandardWeiter() { return QStringLiteral("&Weiter >"); }
    static QString StandardAbbrechen() { return QStringLiteral("Abbrechen"); }

    int Anzahl() const { return int(m_seiten.size()); }
    const Seite &SeiteAn(int index) const { return m_seiten.at(index); }

    // Adds a page at `index` (clamped to 0 .. Anzahl); the active page stays the same page.
    void Einfuegen(int index, const Seite &seite);
    void Einfuegen(int index) { Einfuegen(index, Seite { true, true }); }
    // Removes the page; when it was active, the page before it (or none) becomes active.
    void Entfernen(int index);
    // Moves the page from one position to another (both clamped); the active page stays.
    void Verschieben(int von, int nach);

    void setEnableBack(int index, bool wert);
    void setRuntimeVisible(int index, bool wert);

    // -1 when no page is active.
    int Aktiv() const { return m_aktiv; }
    // An index outside 0 .. Anzahl − 1 is ignored; false when nothing changed.
    bool setAktiv(int index);

    // The nearest page after / before the active one that takes part in navigation; -1 for none.
    int NaechsteSeite() const;
    int VorigeSeite() const;
    // The first page that takes part in navigation; -1 for none.
    int ErsteSichtbare() const;

    QString ZurueckCaption() const { return m_zurueck; }
    void setZurueckCaption(const QString &text) { m_zurueck = text; }
    QString WeiterCaption() const { return m_weiter; }
    void setWeiterCaption(const QString &text) { m_weiter = text; }
    QString AbbrechenCaption() const { return m_abbrechen; }
    void setAbbrechenCaption(const QString &text) { m_abbrechen = text; }
    // Caption of the next button on the last page; empty keeps WeiterCaption.
    QString LastCaption() const { return m_lastCaption; }
    void setLastCaption(const QString &text) { m_lastCaption = text; }
    // The next button stays enabled on the last page and then runs the last action.
    bool LastTAction() const { return m_lastTAction; }
    void setLastTAction(bool wert) { m_lastTAction = wert; }

    // True before a long last action, false after it: while busy the next button and the
    // back button of the last page are disabled; afterwards both are as before.
    void Beschaeftigt(bool wert);

    Knoepfe Zustand() const;

private:
    QList<Seite> m_seiten;
    int m_aktiv = -1;
    QString m_zurueck = StandardZurueck();
    QString m_weiter = StandardWeiter();
    QString m_abbrechen = StandardAbbrechen();
    QString m_lastCaption;
    bool m_lastTAction = false;
    // EnableBack of the last page while busy.
    bool m_gemerktesEnableBack = true;
};
