#pragma once

#include "widgets/ke7_parameter.h"
#include "widgets/pexform.h"

#include <QPointer>

#include <functional>

class QProgressBar;
class TkelDirectoryKeyComboBox;
class TkelUiServices;
class TpexWizard;

// Names a control and, when it is persisted, gives it the settings tag 99.
template <typename T> T *Benannt(T *control, const char *name, bool persistiert = false)
{
    control->setObjectName(QString::fromLatin1(name));
    if (persistiert)
        setTag(control, 99);
    return control;
}

// The frame the export wizards share (copy export, HTML album, gallery export): the settings
// of the controls tagged 99, loaded once and saved at the end of the program and when the
// window goes; the remembered target folders with the Pictures folder as their first entry;
// the wizard's last button running through the command runner; and a run that keeps the
// wizard busy, can be cancelled by closing the window and shows what ends it early. Each
// window keeps only its controls, its checks and its run.
class TkelExportFenster : public TPexForm
{
    Q_OBJECT
public:
    TkelParameter *const PAR;

protected:
    TkelExportFenster(TkelUiServices &ui, QWidget *parent);

    // The wizard fills the window; the last page's button gets `beschriftung` and runs `aktion`
    // through the command runner.
    void WizardEinrichten(TpexWizard *wizard, const QString &beschriftung, const std::function<void()> &aktion);
    // Loads the persisted controls (PARBeforeLaden sets the defaults a remembered value
    // replaces, PARAfterLaden completes them) and saves them again when the program ends,
    // also when the window is never deleted.
    void EinstellungenLaden(bool positionUndGroesse);
    virtual void PARBeforeLaden() {}
    virtual void PARAfterLaden() {}
    // Saves now; a refused write is shown.
    void EinstellungenSpeichern();
    // Saves without a message, for the window's destructor. The settings section is named after
    // the window's class, which only the window's own destructor still knows, so each window
    // calls this there rather than the frame in its own.
    void EinstellungenStillSpeichern() noexcept;

    // A target folder picker whose entries are remembered: emptied before loading, and given
    // the Pictures folder when nothing was remembered.
    static void ZielVorLaden(TkelDirectoryKeyComboBox *ziel);
    static void ZielNachLaden(TkelDirectoryKeyComboBox *ziel);

    // Shows the window modally over the middle of the main window.
    void ZentriertAusfuehren();

    // Runs the job with the wizard busy; closing the window meanwhile sets Abbruch(). What
    // ends the job early is shown; `balken` (when given) is back at 0 afterwards.
    void Lauf(TpexWizard *wizard, const std::function<void()> &job, QProgressBar *balken = nullptr);
    bool Abbruch() const { return m_abbruch; }
    // A progress bar without text, empty.
    static void BalkenEinrichten(QProgressBar *balken);
    // The progress report of a run: moves the bar and lets the window's events run.
    std::function<void(int)> Fortschritt(QProgressBar *balken);

    void closeEvent(QCloseEvent *event) override;

    TkelUiServices &m_ui;

private:
    bool m_laeuft = false;
    bool m_abbruch = false;
};

// The program's one window of class T, created on first use as a child of the main window
// (Hauptfenster), so it lives until the program ends.
template <class T> T *EinzigesFenster(TkelUiServices &ui)
{
    static QPointer<T> fenster;
    if (!fenster)
        fenster = new T(ui, Hauptfenster());
    return fenster;
}
