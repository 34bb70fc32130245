/*
 * Builds and drives the gallery export wizard. The constructor creates every control as a named
 * child, stacks the group boxes on page 1, puts the report memo over the progress bar on page 2,
 * and then loads the remembered settings, with PARBeforeLaden writing the defaults first.
 * ExportStarten fills the sorted photo list and the album name and shows the window on page 1.
 * Leaving page 1 runs EingabenPruefen, which freezes the field values in m_auftrag and writes the
 * plan into the report. "Erzeugen" then hands that same m_auftrag to GalerieErzeugen, with
 * callbacks that feed the report, the progress bar and the cancel check.
 */
#include "web/alb_exporttogalleria.h"

#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "widgets/ke7_befehl.h"
#include "widgets/ke7_directorykeycombobox.h"
#include "widgets/ke7_filekeycombobox.h"
#include "widgets/ke7_memo.h"
#include "widgets/ke7_sysui.h"
#include "widgets/pexwizard.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The per-album count and all four size fields share this range, so 20000 is the upper bound for
// each of them.
QSpinBox *zahlfeld(QWidget *parent)
{
    auto *feld = new QSpinBox(parent);
    feld->setRange(0, 20000);
    return feld;
}

// Defaults that PARBeforeLaden writes into the fields before the remembered values are loaded over
// them.
const QString kTitelStandard = QStringLiteral("Titel des Albums");
constexpr int kProAlbumStandard = 50;
constexpr int kBildBreiteStandard = 800, kBildHoeheStandard = 600;
constexpr int kThumbBreiteStandard = 120, kThumbHoeheStandard = 80;

} // namespace

Tam_ExportToGalleria::Tam_ExportToGalleria(TkelUiServices &ui, QWidget *parent)
    : TkelExportFenster(ui, parent)
    , wz_Galleria(Benannt(new TpexWizard(this), "wz_Galleria"))
    , ts_Einstellungen(Benannt(new TpexWizardPage(wz_Galleria), "ts_Einstellungen"))
    , ts_Bericht(Benannt(new TpexWizardPage(wz_Galleria), "ts_Bericht"))
    , gb_Template(Benannt(
          new QGroupBox(QStringLiteral("Templatedatei (*.html) (Oder leer lassen, um internes Template zu verwenden)"),
              ts_Einstellungen),
          "gb_Template"))
    , ed_Template(Benannt(new TkelFileKeyComboBox(gb_Template, &ui), "ed_Template", true))
    , bb_TemplateMalihu(
          Benannt(new QPushButton(QStringLiteral("kelTemplate_Malihu.html"), gb_Template), "bb_TemplateMalihu"))
    , bb_TemplateGalleria(
          Benannt(new QPushButton(QStringLiteral("kelTemplate_Galleria.html"), gb_Template), "bb_TemplateGalleria"))
    , gb_Name(
          Benannt(new QGroupBox(QStringLiteral("Name des Albums (Kleinschreibung ohne Leerzeichen)"), ts_Einstellungen),
              "gb_Name"))
    , ed_Name(Benannt(new QLineEdit(gb_Name), "ed_Name"))
    , gb_Titel(Benannt(new QGroupBox(QStringLiteral("Titel des Albums"), ts_Einstellungen), "gb_Titel"))
    , ed_Titel(Benannt(new QLineEdit(gb_Titel), "ed_Titel", true))
    , gb_FotosVon(
          Benannt(new QGroupBox(QStringLiteral("Fotos von (oder leer lassen)"), ts_Einstellungen), "gb_FotosVon"))
    , ed_FotosVon(Benannt(new QLineEdit(gb_FotosVon), "ed_FotosVon", true))
    , gb_Ziel(Benannt(new QGroupBox(QStringLiteral("Zielpfad"), ts_Einstellungen), "gb_Ziel"))
    , ed_Ziel(Benannt(new TkelDirectoryKeyComboBox(gb_Ziel, &ui), "ed_Ziel", true))
    , gb_BilderProAlbum(
          Benannt(new QGroupBox(QStringLiteral("Bilder pro Album"), ts_Einstellungen), "gb_BilderProAlbum"))
    , ed_BilderProAlbum(Benannt(zahlfeld(gb_BilderProAlbum), "ed_BilderProAlbum", true))
    , gb_Bildgroesse(Benannt(new QGroupBox(QStringLiteral("Bildgröße"), ts_Einstellungen), "gb_Bildgroesse"))
    , ed_BBreite(Benannt(zahlfeld(gb_Bildgroesse), "ed_BBreite", true))
    , ed_BHoehe(Benannt(zahlfeld(gb_Bildgroesse), "ed_BHoehe", true))
    , cx_BForce(Benannt(new QCheckBox(QStringLiteral("Bilder überschreiben"), gb_Bildgroesse), "cx_BForce", true))
    , gb_Thumbnails(Benannt(new QGroupBox(QStringLiteral("Thumbnails"), ts_Einstellungen), "gb_Thumbnails"))
    , ed_TBreite(Benannt(zahlfeld(gb_Thumbnails), "ed_TBreite", true))
    , ed_THoehe(Benannt(zahlfeld(gb_Thumbnails), "ed_THoehe", true))
    , cx_TForce(Benannt(new QCheckBox(QStringLiteral("Thumbnails überschreiben"), gb_Thumbnails), "cx_TForce", true))
    , me_Bericht(Benannt(new TkelMemo(ui, ts_Bericht), "me_Bericht"))
    , pb_Fortschritt(Benannt(new QProgressBar(ts_Bericht), "pb_Fortschritt"))
{
    setWindowTitle(QStringLiteral("kelGalleria / kelMalihu 9.30"));

    ed_Template->setKelDlgCaption(QStringLiteral("Template auswählen"));
    ed_Template->setKelDlgJoker(QStringLiteral("kelTemplate*.html"));
    bb_TemplateMalihu->setToolTip(QStringLiteral("Mitgeliefertes Malihu-Template eintragen"));
    bb_TemplateGalleria->setToolTip(QStringLiteral("Mitgeliefertes Galleria-Template eintragen"));
    // Each lambda keeps its own copy of knopf, so the click handler always receives the button
    // that was actually clicked.
    for (QPushButton *knopf : { bb_TemplateMalihu, bb_TemplateGalleria })
        connect(knopf, &QPushButton::clicked, this, [this, knopf] {
            BefehlAusfuehren(m_ui, [&] { bb_StandardTemplateClick(knopf); });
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
    // Both size groups use this row: width, "x Höhe", height, a 12-pixel gap, the overwrite box,
    // and a stretch that keeps them all on the left.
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
    // The groups are stacked in this order, and the final stretch takes any spare height below
    // them.
    for (QGroupBox *g :
        { gb_Template, gb_Name, gb_Titel, gb_FotosVon, gb_Ziel, gb_BilderProAlbum, gb_Bildgroesse, gb_Thumbnails })
        seite1->addWidget(g);
    seite1->addStretch(1);

    BalkenEinrichten(pb_Fortschritt);
    auto *seite2 = new QVBoxLayout(ts_Bericht);
    seite2->addWidget(me_Bericht, 1);
    seite2->addWidget(pb_Fortschritt);

    WizardEinrichten(wz_Galleria, QStringLiteral("Erzeugen"), [this] { wzLastAction(); });
    // The wizard asks this before page 1 is left. erlauben takes the result of the checks, so a
    // failed check keeps the user on page 1, and each successful leave recomputes m_auftrag and
    // the report.
    ts_Einstellungen->OnChanging = [this](TpexWizardPage *, bool &erlauben) { erlauben = EingabenPruefen(); };

    resize(640, 640);

    // This runs last, once every control exists, because loading writes into the controls.
    EinstellungenLaden(false);
}

Tam_ExportToGalleria::~Tam_ExportToGalleria()
{
    EinstellungenStillSpeichern();
}

void Tam_ExportToGalleria::PARBeforeLaden()
{
    // Every remembered field gets a default here. ed_Name is not among them, because ExportStarten
    // fills it from the album file on each opening.
    ed_Template->Clear();
    ed_Template->setKelPAR_Save_Keys(true);
    ZielVorLaden(ed_Ziel);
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
    ZielNachLaden(ed_Ziel);
}

void Tam_ExportToGalleria::ExportStarten(const TkelKeyItems &liste, const QString &albumDatei)
{
    // Only the keys (full paths) are kept. The list is rebuilt on every call and is not cleared
    // when the window closes, so Fotos() still returns it afterwards.
    m_fotos.clear();
    for (const TkelKeyItem &eintrag : liste)
        m_fotos.append(eintrag.key);
    TextSortieren(m_fotos);
    // completeBaseName drops only the last suffix: "Urlaub.2020.alb" gives "Urlaub.2020" before
    // Umlautname turns it into the album name.
    ed_Name->setText(Umlautname(QFileInfo(albumDatei).completeBaseName()));
    // Each opening starts on page 1 with an empty progress bar, whichever page the previous run
    // ended on.
    wz_Galleria->setActivePageIndex(0);
    pb_Fortschritt->setValue(0);
    ZentriertAusfuehren();
}

void Tam_ExportToGalleria::bb_StandardTemplateClick(QPushButton *knopf)
{
    // The button's caption doubles as the file name looked up under Templates/ in the data folder,
    // so changing a caption changes which file the button enters.
    const QString pfad = DatenOrdner(QStringLiteral("Templates/") + knopf->text());
    // When the file is not found, the template field keeps its current value.
    if (DateiVorhanden(pfad, &m_ui))
        ed_Template->SetFileName(pfad);
}

bool Tam_ExportToGalleria::EingabenPruefen()
{
    // The || chain stops at the first empty field, so at most one message appears. Fields are
    // checked in this order: per-album count, picture width and height, thumbnail width and
    // height, target, name.
    if (FeldLeer(m_ui, gb_BilderProAlbum->title(), ed_BilderProAlbum)
        || FeldLeer(m_ui, gb_Bildgroesse->title(), ed_BBreite) || FeldLeer(m_ui, gb_Bildgroesse->title(), ed_BHoehe)
        || FeldLeer(m_ui, gb_Thumbnails->title(), ed_TBreite) || FeldLeer(m_ui, gb_Thumbnails->title(), ed_THoehe)
        || FeldLeer(m_ui, gb_Ziel->title(), ed_Ziel) || FeldLeer(m_ui, gb_Name->title(), ed_Name))
        return false;

    TgalerieAuftrag a;
    a.fotos = m_fotos;
    // The name is cleaned by Dateiname and written back, so the field shows the name the albums
    // will actually use.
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
    // m_auftrag is stored before the photo check, so Auftrag() holds the field values even when
    // the check below fails.
    m_auftrag = a;

    if (m_fotos.isEmpty()) {
        Meldung(m_ui, QStringLiteral("Es gibt keine Bilder für das Album"));
        return false;
    }
    // GalerieAufteilen derives the per-album count and the number of albums from the photo count
    // and the requested count. These numbers appear only in the report; the run itself receives
    // just m_auftrag.
    const TgalerieAufteilung teilung = GalerieAufteilen(int(m_fotos.size()), a.proAlbum);
    me_Bericht->Clear();
    me_Bericht->LayoutSetzen(QStringLiteral("20;120;"), QStringLiteral("L;L;"));
    me_Bericht->ZeileText(QStringLiteral("Ziel:"), a.Wurzel());
    me_Bericht->ZeileZahl(QStringLiteral("Bilderanzahl:"), m_fotos.size());
    me_Bericht->ZeileZahl(QStringLiteral("Bilder pro Album:"), teilung.proAlbum);
    me_Bericht->ZeileZahl(QStringLiteral("Anzahl Alben:"), teilung.alben);
    me_Bericht->ZeileText(QStringLiteral("Albumname:"), a.name);
    // MitVorlage decides between the chosen file and the built-in layout, and the report names
    // whichever one the run will use.
    me_Bericht->ZeileText(
        QStringLiteral("Template:"), a.MitVorlage() ? a.vorlage : QStringLiteral("internes Template"));
    // Taking the max with 1 keeps the range from becoming 0..0, which QProgressBar would show as a
    // busy indicator.
    pb_Fortschritt->setRange(0, std::max<int>(1, int(m_fotos.size())));
    pb_Fortschritt->setValue(0);
    return true;
}

void Tam_ExportToGalleria::wzLastAction()
{
    pb_Fortschritt->setValue(0);
    TgalerieRueckmeldung rueck;
    rueck.zeile = [this](const QString &label, const QString &text) { me_Bericht->ZeileText(label, text); };
    rueck.linie = [this] { me_Bericht->LinieHinzufuegen(); };
    // Each step sets the bar and then processes pending events, so the window repaints and a close
    // can be seen by abbrechen while the run is going.
    rueck.schritt = [this](int fertig) {
        pb_Fortschritt->setValue(fertig);
        m_ui.ereignisseVerarbeiten();
    };
    // The bar starts again at 0 after each finished album.
    rueck.albumFertig = [this] { pb_Fortschritt->setValue(0); };
    // Closing the window during the run ends it after the photo in hand; the page so far is written.
    rueck.abbrechen = [this] { return Abbruch(); };
    // The run uses m_auftrag as frozen by the last EingabenPruefen, not the controls' current
    // values, and its result replaces m_ergebnis.
    Lauf(wz_Galleria, [&] { m_ergebnis = GalerieErzeugen(m_auftrag, m_ui, rueck); });
}

Tam_ExportToGalleria *am_ExportToGalleria(TkelUiServices &ui)
{
    return EinzigesFenster<Tam_ExportToGalleria>(ui);
}
