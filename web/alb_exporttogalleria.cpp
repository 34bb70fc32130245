#include "web/alb_exporttogalleria.h"

#include "framework/ke7_error.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "mainwindow/alb_befehl.h"
#include "widgets/ke7_directorykeycombobox.h"
#include "widgets/ke7_filekeycombobox.h"
#include "widgets/ke7_memo.h"
#include "widgets/ke7_parameter.h"
#include "widgets/ke7_sysui.h"
#include "widgets/pexwizard.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(lcGalerie, "kelalbum.web.galerie")

template <typename T> T *benannt(T *control, const char *name, bool persistiert = false)
{
    control->setObjectName(QString::fromLatin1(name));
    if (persistiert)
        setTag(control, 99);
    return control;
}

QSpinBox *zahlfeld(QWidget *parent)
{
    auto *feld = new QSpinBox(parent);
    feld->setRange(0, 20000);
    return feld;
}

const QString kTitelStandard = QStringLiteral("Titel des Albums");
constexpr int kProAlbumStandard = 50;
constexpr int kBildBreiteStandard = 800, kBildHoeheStandard = 600;
constexpr int kThumbBreiteStandard = 120, kThumbHoeheStandard = 80;

} // namespace

Tam_ExportToGalleria::Tam_ExportToGalleria(TkelUiServices &ui, QWidget *parent)
    : TPexForm(parent)
    , wz_Galleria(benannt(new TpexWizard(this), "wz_Galleria"))
    , ts_Einstellungen(benannt(new TpexWizardPage(wz_Galleria), "ts_Einstellungen"))
    , ts_Bericht(benannt(new TpexWizardPage(wz_Galleria), "ts_Bericht"))
    , gb_Template(benannt(
          new QGroupBox(QStringLiteral("Templatedatei (*.html) (Oder leer lassen, um internes Template zu verwenden)"),
              ts_Einstellungen),
          "gb_Template"))
    , ed_Template(benannt(new TkelFileKeyComboBox(gb_Template, &ui), "ed_Template", true))
    , bb_TemplateMalihu(
          benannt(new QPushButton(QStringLiteral("kelTemplate_Malihu.html"), gb_Template), "bb_TemplateMalihu"))
    , bb_TemplateGalleria(
          benannt(new QPushButton(QStringLiteral("kelTemplate_Galleria.html"), gb_Template), "bb_TemplateGalleria"))
    , gb_Name(
          benannt(new QGroupBox(QStringLiteral("Name des Albums (Kleinschreibung ohne Leerzeichen)"), ts_Einstellungen),
              "gb_Name"))
    , ed_Name(benannt(new QLineEdit(gb_Name), "ed_Name"))
    , gb_Titel(benannt(new QGroupBox(QStringLiteral("Titel des Albums"), ts_Einstellungen), "gb_Titel"))
    , ed_Titel(benannt(new QLineEdit(gb_Titel), "ed_Titel", true))
    , gb_FotosVon(
          benannt(new QGroupBox(QStringLiteral("Fotos von (oder leer lassen)"), ts_Einstellungen), "gb_FotosVon"))
    , ed_FotosVon(benannt(new QLineEdit(gb_FotosVon), "ed_FotosVon", true))
    , gb_Ziel(benannt(new QGroupBox(QStringLiteral("Zielpfad"), ts_Einstellungen), "gb_Ziel"))
    , ed_Ziel(benannt(new TkelDirectoryKeyComboBox(gb_Ziel, &ui), "ed_Ziel", true))
    , gb_BilderProAlbum(
          benannt(new QGroupBox(QStringLiteral("Bilder pro Album"), ts_Einstellungen), "gb_BilderProAlbum"))
    , ed_BilderProAlbum(benannt(zahlfeld(gb_BilderProAlbum), "ed_BilderProAlbum", true))
    , gb_Bildgroesse(benannt(new QGroupBox(QStringLiteral("Bildgröße"), ts_Einstellungen), "gb_Bildgroesse"))
    , ed_BBreite(benannt(zahlfeld(gb_Bildgroesse), "ed_BBreite", true))
    , ed_BHoehe(benannt(zahlfeld(gb_Bildgroesse), "ed_BHoehe", true))
    , cx_BForce(benannt(new QCheckBox(QStringLiteral("Bilder überschreiben"), gb_Bildgroesse), "cx_BForce", true))
    , gb_Thumbnails(benannt(new QGroupBox(QStringLiteral("Thumbnails"), ts_Einstellungen), "gb_Thumbnails"))
    , ed_TBreite(benannt(zahlfeld(gb_Thumbnails), "ed_TBreite", true))
    , ed_THoehe(benannt(zahlfeld(gb_Thumbnails), "ed_THoehe", true))
    , cx_TForce(benannt(new QCheckBox(QStringLiteral("Thumbnails überschreiben"), gb_Thumbnails), "cx_TForce", true))
    , me_Bericht(benannt(new TkelMemo(ui, ts_Bericht), "me_Bericht"))
    , pb_Fortschritt(benannt(new QProgressBar(ts_Bericht), "pb_Fortschritt"))
    , PAR(new TkelParameter(this))
    , m_ui(ui)
{
    setWindowTitle(QStringLiteral("kelGalleria / kelMalihu 9.30"));
    setActivReturn(false);

    ed_Template->setKelDlgCaption(QStringLiteral("Template auswählen"));
    ed_Template->setKelDlgJoker(QStringLiteral("kelTemplate*.html"));
    bb_TemplateMalihu->setToolTip(QStringLiteral("Mitgeliefertes Malihu-Template eintragen"));
    bb_TemplateGalleria->setToolTip(QStringLiteral("Mitgeliefertes Galleria-Template eintragen"));
    for (QPushButton *knopf : { bb_TemplateMalihu, bb_TemplateGalleria })
        connect(knopf, &QPushButton::clicked, this, [this, knopf] {
            try {
                bb_StandardTemplateClick(knopf);
            } catch (...) {
                FehlerAnzeigen(m_ui, std::current_exception());
            }
        });

    auto *template_ = new QVBoxLayout(gb_Template);
    template_->addWidget(ed_Template);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(bb_TemplateMalihu);
    knoepfe->addWidget(bb_TemplateGalleria);
    knoepfe->addStretch(1);
    template_->addLayout(knoepfe);
    (new QVBoxLayout(gb_Name))->addWidget(ed_Name);
    (new QVBoxLayout(gb_Titel))->addWidget(ed_Titel);
    (new QVBoxLayout(gb_FotosVon))->addWidget(ed_FotosVon);
    (new QVBoxLayout(gb_Ziel))->addWidget(ed_Ziel);
    auto *pro = new QHBoxLayout(gb_BilderProAlbum);
    pro->addWidget(ed_BilderProAlbum);
    pro->addStretch(1);
    auto groesse = [](QGroupBox *gruppe, QSpinBox *breite, QSpinBox *hoehe, QCheckBox *force) {
        auto *zeile = new QHBoxLayout(gruppe);
        zeile->addWidget(new QLabel(QStringLiteral("Breite"), gruppe));
        zeile->addWidget(breite);
        zeile->addWidget(new QLabel(QStringLiteral("x Höhe"), gruppe));
        zeile->addWidget(hoehe);
        zeile->addSpacing(12);
        zeile->addWidget(force);
        zeile->addStretch(1);
    };
    groesse(gb_Bildgroesse, ed_BBreite, ed_BHoehe, cx_BForce);
    groesse(gb_Thumbnails, ed_TBreite, ed_THoehe, cx_TForce);

    auto *seite1 = new QVBoxLayout(ts_Einstellungen);
    for (QGroupBox *g :
        { gb_Template, gb_Name, gb_Titel, gb_FotosVon, gb_Ziel, gb_BilderProAlbum, gb_Bildgroesse, gb_Thumbnails })
        seite1->addWidget(g);
    seite1->addStretch(1);

    pb_Fortschritt->setTextVisible(false);
    pb_Fortschritt->setRange(0, 1);
    pb_Fortschritt->setValue(0);
    auto *seite2 = new QVBoxLayout(ts_Bericht);
    seite2->addWidget(me_Bericht, 1);
    seite2->addWidget(pb_Fortschritt);

    auto *fenster = new QVBoxLayout(this);
    fenster->setContentsMargins(0, 0, 0, 0);
    fenster->addWidget(wz_Galleria);

    wz_Galleria->BtnNext().setLast_Caption(QStringLiteral("Erzeugen"));
    wz_Galleria->BtnNext().setLast_TAction(true);
    ts_Einstellungen->OnChanging = [this](TpexWizardPage *, bool &erlauben) { erlauben = EingabenPruefen(); };
    connect(wz_Galleria, &TpexWizard::OnLastAction, this, &Tam_ExportToGalleria::wzLastAction);
    wz_Galleria->Befehl = [this](const std::function<void()> &befehl) { BefehlAusfuehren(m_ui, befehl); };

    resize(640, 640);

    PAR->setTagInclusive(99);
    PAR->setFormPosSizeSave(false);
    connect(PAR, &TkelParameter::OnBeforeLaden, this, &Tam_ExportToGalleria::PARBeforeLaden);
    connect(PAR, &TkelParameter::OnAfterLaden, this, &Tam_ExportToGalleria::PARAfterLaden);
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

Tam_ExportToGalleria::~Tam_ExportToGalleria()
{
    try {
        PAR->Speichern();
    } catch (const std::exception &fehler) {
        qCWarning(lcGalerie) << fehler.what();
    }
}

void Tam_ExportToGalleria::PARBeforeLaden()
{
    ed_Template->Clear();
    ed_Template->setKelPAR_Save_Keys(true);
    ed_Ziel->Clear();
    ed_Ziel->setKelPAR_Save_Keys(true);
    ed_Titel->setText(kTitelStandard);
    ed_FotosVon->clear();
    ed_BilderProAlbum->setValue(kProAlbumStandard);
    ed_BBreite->setValue(kBildBreiteStandard);
    ed_BHoehe->setValue(kBildHoeheStandard);
    ed_TBreite->setValue(kThumbBreiteStandard);
    ed_THoehe->setValue(kThumbHoeheStandard);
    cx_BForce->setChecked(false);
    cx_TForce->setChecked(false);
}

void Tam_ExportToGalleria::PARAfterLaden()
{
    if (ed_Ziel->KeyCount() == 0) {
        ed_Ziel->AddDirectory(BilderOrdner());
        ed_Ziel->KeyFirst();
    }
}

void Tam_ExportToGalleria::ExportStarten(const TkelKeyItems &liste, const QString &albumDatei)
{
    m_fotos.clear();
    for (const TkelKeyItem &eintrag : liste)
        m_fotos.append(eintrag.key);
    TextSortieren(m_fotos);
    ed_Name->setText(Umlautname(QFileInfo(albumDatei).completeBaseName()));
    wz_Galleria->setActivePageIndex(0);
    pb_Fortschritt->setValue(0);
    QWidget *haupt = Hauptfenster();
    if (haupt && haupt != this)
        move(haupt->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    exec();
}

void Tam_ExportToGalleria::bb_StandardTemplateClick(QPushButton *knopf)
{
    const QString pfad = DatenOrdner(QStringLiteral("Templates/") + knopf->text());
    if (DateiVorhanden(pfad, &m_ui))
        ed_Template->SetFileName(pfad);
}

bool Tam_ExportToGalleria::EingabenPruefen()
{
    if (FeldLeer(m_ui, gb_BilderProAlbum->title(), ed_BilderProAlbum)
        || FeldLeer(m_ui, gb_Bildgroesse->title(), ed_BBreite) || FeldLeer(m_ui, gb_Bildgroesse->title(), ed_BHoehe)
        || FeldLeer(m_ui, gb_Thumbnails->title(), ed_TBreite) || FeldLeer(m_ui, gb_Thumbnails->title(), ed_THoehe)
        || FeldLeer(m_ui, gb_Ziel->title(), ed_Ziel) || FeldLeer(m_ui, gb_Name->title(), ed_Name))
        return false;

    TgalerieAuftrag a;
    a.fotos = m_fotos;
    a.name = Dateiname(ed_Name->text());
    ed_Name->setText(a.name);
    a.ziel = ed_Ziel->Directory();
    a.titel = ed_Titel->text();
    a.fotosVon = ed_FotosVon->text();
    a.vorlage = ed_Template->FileName();
    a.proAlbum = ed_BilderProAlbum->value();
    a.bildBreite = ed_BBreite->value();
    a.bildHoehe = ed_BHoehe->value();
    a.thumbBreite = ed_TBreite->value();
    a.thumbHoehe = ed_THoehe->value();
    a.bilderUeberschreiben = cx_BForce->isChecked();
    a.thumbsUeberschreiben = cx_TForce->isChecked();
    m_auftrag = a;

    if (m_fotos.isEmpty()) {
        Meldung(m_ui, QStringLiteral("Es gibt keine Bilder für das Album"));
        return false;
    }
    const TgalerieAufteilung teilung = GalerieAufteilen(int(m_fotos.size()), a.proAlbum);
    me_Bericht->Clear();
    me_Bericht->LayoutSetzen(QStringLiteral("20;120;"), QStringLiteral("L;L;"));
    me_Bericht->ZeileText(QStringLiteral("Ziel:"), a.Wurzel());
    me_Bericht->ZeileZahl(QStringLiteral("Bilderanzahl:"), m_fotos.size());
    me_Bericht->ZeileZahl(QStringLiteral("Bilder pro Album:"), teilung.proAlbum);
    me_Bericht->ZeileZahl(QStringLiteral("Anzahl Alben:"), teilung.alben);
    me_Bericht->ZeileText(QStringLiteral("Albumname:"), a.name);
    me_Bericht->ZeileText(
        QStringLiteral("Template:"), a.MitVorlage() ? a.vorlage : QStringLiteral("internes Template"));
    pb_Fortschritt->setRange(0, std::max<int>(1, int(m_fotos.size())));
    pb_Fortschritt->setValue(0);
    return true;
}

void Tam_ExportToGalleria::wzLastAction()
{
    m_laeuft = true;
    m_abbruch = false;
    wz_Galleria->Beschaeftigt(true);
    pb_Fortschritt->setValue(0);
    TgalerieRueckmeldung rueck;
    rueck.zeile = [this](const QString &label, const QString &text) { me_Bericht->ZeileText(label, text); };
    rueck.linie = [this] { me_Bericht->LinieHinzufuegen(); };
    rueck.schritt = [this](int fertig) {
        pb_Fortschritt->setValue(fertig);
        m_ui.ereignisseVerarbeiten();
    };
    rueck.albumFertig = [this] { pb_Fortschritt->setValue(0); };
    rueck.abbrechen = [this] { return m_abbruch; };
    try {
        m_ergebnis = GalerieErzeugen(m_auftrag, m_ui, rueck);
    } catch (...) {
        FehlerAnzeigen(m_ui, std::current_exception());
    }
    wz_Galleria->Beschaeftigt(false);
    m_laeuft = false;
}

void Tam_ExportToGalleria::closeEvent(QCloseEvent *event)
{
    // Closing during a run ends it after the photo in hand; the page so far is written.
    if (m_laeuft)
        m_abbruch = true;
    TPexForm::closeEvent(event);
}

Tam_ExportToGalleria *am_ExportToGalleria(TkelUiServices &ui)
{
    static QPointer<Tam_ExportToGalleria> fenster;
    if (!fenster)
        fenster = new Tam_ExportToGalleria(ui, Hauptfenster());
    return fenster;
}
