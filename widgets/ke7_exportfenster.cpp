/*
 * Shared ground for the export windows: a settings object loaded and saved for the window, a
 * wizard embedded so that its last button runs the export action, and a job runner that marks the
 * wizard busy, shows any failure and resets the bar afterwards. The progress callback steps a bar
 * and lets events through, so closing the window during a job only asks the job to stop.
 */
#include "widgets/ke7_exportfenster.h"

#include "framework/ke7_sys.h"
#include "widgets/ke7_befehl.h"
#include "widgets/ke7_directorykeycombobox.h"
#include "widgets/pexwizard.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(lcExportFenster, "kelalbum.widgets.exportfenster")

} // namespace

TkelExportFenster::TkelExportFenster(TkelUiServices &ui, QWidget *parent)
    : TPexForm(parent)
    , PAR(new TkelParameter(this))
    , m_ui(ui)
{
    setActivReturn(false);
}

void TkelExportFenster::EinstellungenStillSpeichern() noexcept
{
    // No message box while the program goes down.
    try {
        PAR->Speichern();
    } catch (const std::exception &fehler) {
        qCWarning(lcExportFenster) << fehler.what();
    } catch (...) {
        qCWarning(lcExportFenster) << "settings not saved";
    }
}

void TkelExportFenster::WizardEinrichten(
    TpexWizard *wizard, const QString &beschriftung, const std::function<void()> &aktion)
{
    // The wizard fills the whole window, without margins.
    auto *fenster = new QVBoxLayout(this);
    fenster->setContentsMargins(0, 0, 0, 0);
    fenster->addWidget(wizard);
    wizard->BtnNext().setLast_Caption(beschriftung);
    wizard->BtnNext().setLast_TAction(true);
    connect(wizard, &TpexWizard::OnLastAction, this, aktion);
    // Each wizard step runs inside a command boundary with this window's UI services, so a failing
    // step is shown and does not reach the event loop.
    wizard->Befehl = [this](const std::function<void()> &befehl) { BefehlAusfuehren(m_ui, befehl); };
}

void TkelExportFenster::EinstellungenLaden(bool positionUndGroesse)
{
    PAR->setTagInclusive(99);
    PAR->setFormPosSizeSave(positionUndGroesse);
    // The hooks are connected before Laden, so they already run for this load.
    connect(PAR, &TkelParameter::OnBeforeLaden, this, [this] { PARBeforeLaden(); });
    connect(PAR, &TkelParameter::OnAfterLaden, this, [this] { PARAfterLaden(); });
    PAR->Laden();

    // A main window that is never deleted still gets the settings saved at the end.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { EinstellungenSpeichern(); });
}

void TkelExportFenster::EinstellungenSpeichern()
{
    try {
        // Unlike the quiet save, a failure here is shown to the user.
        PAR->Speichern();
    } catch (...) {
        FehlerAnzeigen(m_ui, std::current_exception());
    }
}

void TkelExportFenster::ZielVorLaden(TkelDirectoryKeyComboBox *ziel)
{
    // The list is emptied before loading, so loaded keys do not join the ones already there.
    ziel->Clear();
    ziel->setKelPAR_Save_Keys(true);
}

void TkelExportFenster::ZielNachLaden(TkelDirectoryKeyComboBox *ziel)
{
    // With no remembered folder, the pictures folder becomes the only entry and is selected.
    if (ziel->KeyCount() == 0) {
        ziel->AddDirectory(BilderOrdner());
        ziel->KeyFirst();
    }
}

void TkelExportFenster::ZentriertAusfuehren()
{
    QWidget *haupt = Hauptfenster();
    // Centres this window on the main window: with its frame centre at (500,400), a 200 x 100
    // window goes to (400,350); with no main window, or this one as main, the position stays.
    if (haupt && haupt != this)
        move(haupt->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    exec();
}

void TkelExportFenster::Lauf(TpexWizard *wizard, const std::function<void()> &job, QProgressBar *balken)
{
    m_laeuft = true;
    // Reset, so a close during an earlier run does not stop this one.
    m_abbruch = false;
    wizard->Beschaeftigt(true);
    try {
        job();
    } catch (...) {
        FehlerAnzeigen(m_ui, std::current_exception());
    }
    // Reached after success and after a shown failure alike, so the bar and the wizard never stay
    // busy.
    if (balken)
        balken->setValue(0);
    wizard->Beschaeftigt(false);
    m_laeuft = false;
}

void TkelExportFenster::BalkenEinrichten(QProgressBar *balken)
{
    balken->setTextVisible(false);
    balken->setRange(0, 1);
    balken->setValue(0);
}

std::function<void(int)> TkelExportFenster::Fortschritt(QProgressBar *balken)
{
    return [this, balken](int erledigt) {
        balken->setValue(erledigt);
        // Letting events through after each step repaints the bar and lets closeEvent set
        // m_abbruch while the job is still running.
        m_ui.ereignisseVerarbeiten();
    };
}

void TkelExportFenster::closeEvent(QCloseEvent *event)
{
    // Closing during a run stops it at the job's next check; what is done stays.
    if (m_laeuft)
        m_abbruch = true;
    TPexForm::closeEvent(event);
}
