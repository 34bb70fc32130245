#include "transfer/alb_export.h"

#include "framework/ke7_error.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "mainwindow/alb_befehl.h"
#include "widgets/ke7_directorykeycombobox.h"
#include "widgets/ke7_parameter.h"
#include "widgets/ke7_radiogroup.h"
#include "widgets/pexwizard.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(lcExport, "kelalbum.transfer.export")

template <typename T> T *benannt(T *control, const char *name, bool persistiert = false)
{
    control->setObjectName(QString::fromLatin1(name));
    if (persistiert)
        setTag(control, 99);
    return control;
}

constexpr int StandardModus = int(TexportModus::MitZwischenbild);

} // namespace

QStringList Tam_Export::ModusTexte()
{
    return {
        QStringLiteral("Alle Dateien in (zielverzeichnis\\vorsilbe\\bild_xxxx.jpg)"),
        QStringLiteral("Alle Dateien in (zielverzeichnis\\vorsilbe\\originalname)"),
        QStringLiteral("Alle Dateien in (zielverzeichnis\\vorsilbe\\originalname) mit Zwischenbild"),
        QStringLiteral("Alle Datein wie Quelldateistruktur"),
        QStringLiteral("Alle Dateien in (zielverzeichnis\\vorsilbe\\jjjj_mm_tt_ii_Titelnamen.jpg) "),
        QStringLiteral(
            "Alle Dateien in (zielverzeichnis\\vorsilbe\\vorsilbe_xx.jpg) und als Brandelstring ins Clipboard"),
        QStringLiteral(
            "Alle Dateien in (zielverzeichnis\\vorsilbe\\vorsilbe_xx.jpg) und als Texylstring ins Clipboard"),
    };
}

Tam_Export::Tam_Export(TkelUiServices &ui, QWidget *parent)
    : TPexForm(parent)
    , wz_Export(benannt(new TpexWizard(this), "wz_Export"))
    , ts_Einstellungen(benannt(new TpexWizardPage(wz_Export), "ts_Einstellungen"))
    , ts_Kopieren(benannt(new TpexWizardPage(wz_Export), "ts_Kopieren"))
    , rg_Modus(
          benannt(new TkelRadioGroup(QStringLiteral("Wie soll kopiert werden?"), ts_Einstellungen), "rg_Modus", true))
    , gb_Ziel(benannt(new QGroupBox(QStringLiteral("Kopieren in Verzeichnis"), ts_Einstellungen), "gb_Ziel"))
    , ed_Ziel(benannt(new TkelDirectoryKeyComboBox(gb_Ziel, &ui), "ed_Ziel", true))
    , gb_Vorsilbe(benannt(new QGroupBox(QStringLiteral("Vorsilbe"), ts_Einstellungen), "gb_Vorsilbe"))
    , ed_Vorsilbe(benannt(new QLineEdit(gb_Vorsilbe), "ed_Vorsilbe"))
    , gb_Overwrite(benannt(new QGroupBox(ts_Einstellungen), "gb_Overwrite"))
    , cx_Overwrite(
          benannt(new QCheckBox(QStringLiteral("Existierende Dateien überschreiben"), gb_Overwrite), "cx_Overwrite"))
    , pb_Kopieren(benannt(new QProgressBar(ts_Kopieren), "pb_Kopieren"))
    , PAR(new TkelParameter(this))
    , m_ui(ui)
    , m_arbeitsdatum(QDate::currentDate())
{
    setWindowTitle(QStringLiteral("Export"));
    setActivReturn(false);

    rg_Modus->setItems(ModusTexte());
    rg_Modus->setItemIndex(StandardModus);

    (new QVBoxLayout(gb_Ziel))->addWidget(ed_Ziel);
    (new QVBoxLayout(gb_Vorsilbe))->addWidget(ed_Vorsilbe);
    (new QVBoxLayout(gb_Overwrite))->addWidget(cx_Overwrite);
    auto *seite1 = new QVBoxLayout(ts_Einstellungen);
    seite1->addWidget(rg_Modus);
    seite1->addWidget(gb_Ziel);
    seite1->addWidget(gb_Vorsilbe);
    seite1->addWidget(gb_Overwrite);
    seite1->addStretch(1);

    pb_Kopieren->setTextVisible(false);
    pb_Kopieren->setRange(0, 1);
    pb_Kopieren->setValue(0);
    auto *seite2 = new QVBoxLayout(ts_Kopieren);
    seite2->addStretch(1);
    seite2->addWidget(pb_Kopieren);

    auto *fenster = new QVBoxLayout(this);
    fenster->setContentsMargins(0, 0, 0, 0);
    fenster->addWidget(wz_Export);

    wz_Export->BtnNext().setLast_Caption(QStringLiteral("Kopieren"));
    wz_Export->BtnNext().setLast_TAction(true);
    ts_Einstellungen->OnChanging = [this](TpexWizardPage *, bool &erlauben) { ts_EinstellungenChanging(erlauben); };
    connect(wz_Export, &TpexWizard::OnLastAction, this, &Tam_Export::wz_ExportLastAction);
    wz_Export->Befehl = [this](const std::function<void()> &befehl) { BefehlAusfuehren(m_ui, befehl); };

    // The window of the original design: the wizard is 469 x 418.
    resize(469, 418);

    PAR->setTagInclusive(99);
    connect(PAR, &TkelParameter::OnBeforeLaden, this, &Tam_Export::PARBeforeLaden);
    connect(PAR, &TkelParameter::OnAfterLaden, this, &Tam_Export::PARAfterLaden);
    PAR->Laden();

    // A main window that is never deleted still gets the settings saved at the end.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            try {
                PAR->Speichern();
            } catch (...) {
                FehlerAnzeigen(m_ui, std::current_exception());
            }
        });
}

Tam_Export::~Tam_Export()
{
    try {
        PAR->Speichern();
    } catch (const std::exception &fehler) {
        qCWarning(lcExport) << fehler.what();
    }
}

void Tam_Export::PARBeforeLaden()
{
    ed_Ziel->Clear();
    ed_Ziel->setKelPAR_Save_Keys(true);
}

void Tam_Export::PARAfterLaden()
{
    if (ed_Ziel->KeyCount() == 0) {
        ed_Ziel->AddDirectory(BilderOrdner());
        ed_Ziel->KeyFirst();
    }
    if (rg_Modus->ItemIndex() < 0)
        rg_Modus->setItemIndex(StandardModus);
}

void Tam_Export::Exportieren(
    const QString &grundpfad, const TkelKeyItems &liste, const QString &albumDatei, const QDate &arbeitsdatum)
{
    m_grundpfad = grundpfad;
    m_liste = liste;
    m_arbeitsdatum = arbeitsdatum;
    m_nummernbreite = Nummernbreite(liste.size());
    ed_Vorsilbe->setText(Umlautname(QFileInfo(albumDatei).completeBaseName()));
    pb_Kopieren->setRange(0, std::max<int>(1, int(liste.size())));
    pb_Kopieren->setValue(0);
    QWidget *haupt = Hauptfenster();
    if (haupt && haupt != this)
        move(haupt->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    exec();
    m_liste.clear();
}

TexportAuftrag Tam_Export::Auftrag() const
{
    TexportAuftrag a;
    a.grundpfad = m_grundpfad;
    a.liste = m_liste;
    a.modus = TexportModus(std::clamp(rg_Modus->ItemIndex(), 0, 6));
    a.zielordner = ed_Ziel->Directory();
    a.vorsilbe = ed_Vorsilbe->text();
    a.ueberschreiben = cx_Overwrite->isChecked();
    a.arbeitsdatum = m_arbeitsdatum;
    a.nummernbreite = m_nummernbreite;
    return a;
}

void Tam_Export::ts_EinstellungenChanging(bool &erlauben)
{
    const QString sicher = SichereVorsilbe(ed_Vorsilbe->text());
    if (sicher == ed_Vorsilbe->text())
        return;
    ed_Vorsilbe->setText(sicher);
    Meldung(m_ui, gb_Vorsilbe->title() + QStringLiteral(" für \"sichere\" Dateinamen angepasst."));
    erlauben = false;
}

void Tam_Export::wz_ExportLastAction()
{
    // A prefix changed after page 1 was left (a second opening starts on page 2) is checked here.
    bool erlauben = true;
    ts_EinstellungenChanging(erlauben);
    if (!erlauben)
        return;
    const TexportAuftrag auftrag = Auftrag();
    if (auftrag.zielordner.isEmpty()) {
        Meldung(m_ui, QStringLiteral("Bitte wählen Sie ein Verzeichnis, in das kopiert werden soll."));
        return;
    }
    m_laeuft = true;
    m_abbruch = false;
    wz_Export->Beschaeftigt(true);
    pb_Kopieren->setRange(0, std::max<int>(1, int(auftrag.liste.size())));
    pb_Kopieren->setValue(0);
    try {
        Kopierlauf(
            auftrag, m_ui,
            [this](int erledigt) {
                pb_Kopieren->setValue(erledigt);
                m_ui.ereignisseVerarbeiten();
            },
            [this] { return m_abbruch; });
    } catch (...) {
        FehlerAnzeigen(m_ui, std::current_exception());
    }
    pb_Kopieren->setValue(0);
    wz_Export->Beschaeftigt(false);
    m_laeuft = false;
}

void Tam_Export::closeEvent(QCloseEvent *event)
{
    // Closing during a run stops it after the copies in progress.
    if (m_laeuft)
        m_abbruch = true;
    TPexForm::closeEvent(event);
}

Tam_Export *am_Export(TkelUiServices &ui)
{
    static QPointer<Tam_Export> fenster;
    if (!fenster)
        fenster = new Tam_Export(ui, Hauptfenster());
    return fenster;
}
