/*
 * Builds the HTML album wizard. Page 1 holds the title, the target folder and two size groups made
 * by the helpers below; page 2 holds only the progress bar. ExportStarten keeps the base path, the
 * list and the album name for one modal opening, and Auftrag combines them with the controls'
 * current values. Both leaving page 1 and "Erzeugen" require a non-empty target. "Erzeugen" passes
 * the Auftrag to HtmlAlbumLauf with progress and cancel callbacks. The settings are saved when the
 * window closes and again when it is destroyed.
 */
#include "web/alb_exporttohtml.h"

#include "framework/ke7_sys.h"
#include "widgets/ke7_directorykeycombobox.h"
#include "widgets/ke7_sysui.h"
#include "widgets/pexwizard.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The range is set before the value because a new QSpinBox starts at 0..99, so setting 800 first
// would clamp it to 99.
QSpinBox *groesse(QWidget *eltern, const char *name, int wert)
{
    auto *s = Benannt(new QSpinBox(eltern), name);
    // A box below 1 pixel makes no picture; libjpeg takes at most 65500 pixels a side.
    s->setRange(1, 65500);
    s->setValue(wert);
    return s;
}

// "Breite [w] x Höhe [h]" on one line, the overwrite box below.
void groessenGruppe(QGroupBox *gruppe, QSpinBox *breite, QSpinBox *hoehe, QCheckBox *force)
{
    auto *raster = new QGridLayout(gruppe);
    raster->addWidget(new QLabel(QStringLiteral("Breite"), gruppe), 0, 0);
    raster->addWidget(breite, 0, 1);
    raster->addWidget(new QLabel(QStringLiteral("x Höhe"), gruppe), 0, 2);
    raster->addWidget(hoehe, 0, 3);
    raster->addWidget(force, 1, 0, 1, 4);
    // Column 4 stays empty and takes all extra width, which keeps the fields packed at the left.
    raster->setColumnStretch(4, 1);
}

const QString StandardTitel = QStringLiteral("Titel des Albums");

} // namespace

Tam_ExportToHTML::Tam_ExportToHTML(TkelUiServices &ui, QWidget *parent)
    : TkelExportFenster(ui, parent)
    , wz_HTML(Benannt(new TpexWizard(this), "wz_HTML"))
    , ts_Einstellungen(Benannt(new TpexWizardPage(wz_HTML), "ts_Einstellungen"))
    , ts_Erzeugen(Benannt(new TpexWizardPage(wz_HTML), "ts_Erzeugen"))
    , gb_Titel(Benannt(new QGroupBox(QStringLiteral("Titel des Albums"), ts_Einstellungen), "gb_Titel"))
    , ed_Titel(Benannt(new QLineEdit(gb_Titel), "ed_Titel", true))
    , gb_Ziel(Benannt(new QGroupBox(QStringLiteral("Zielpfad"), ts_Einstellungen), "gb_Ziel"))
    , ed_Ziel(Benannt(new TkelDirectoryKeyComboBox(gb_Ziel, &ui), "ed_Ziel", true))
    , gb_Bild(Benannt(new QGroupBox(QStringLiteral("Bildgröße"), ts_Einstellungen), "gb_Bild"))
    , ed_BBreite(groesse(gb_Bild, "ed_BBreite", 800))
    , ed_BHoehe(groesse(gb_Bild, "ed_BHoehe", 600))
    , cx_BForce(Benannt(new QCheckBox(QStringLiteral("Bilder überschreiben"), gb_Bild), "cx_BForce", true))
    , gb_Thumbs(Benannt(new QGroupBox(QStringLiteral("Thumbnails"), ts_Einstellungen), "gb_Thumbs"))
    , ed_TBreite(groesse(gb_Thumbs, "ed_TBreite", 120))
    , ed_THoehe(groesse(gb_Thumbs, "ed_THoehe", 80))
    , cx_TForce(Benannt(new QCheckBox(QStringLiteral("Thumbnails überschreiben"), gb_Thumbs), "cx_TForce", true))
    , pb_Erzeugen(Benannt(new QProgressBar(ts_Erzeugen), "pb_Erzeugen"))
{
    setWindowTitle(QStringLiteral("Album als HTML exportieren"));

    (new QVBoxLayout(gb_Titel))->addWidget(ed_Titel);
    (new QVBoxLayout(gb_Ziel))->addWidget(ed_Ziel);
    groessenGruppe(gb_Bild, ed_BBreite, ed_BHoehe, cx_BForce);
    groessenGruppe(gb_Thumbs, ed_TBreite, ed_THoehe, cx_TForce);
    auto *seite1 = new QVBoxLayout(ts_Einstellungen);
    seite1->addWidget(gb_Titel);
    seite1->addWidget(gb_Ziel);
    seite1->addWidget(gb_Bild);
    seite1->addWidget(gb_Thumbs);
    seite1->addStretch(1);

    BalkenEinrichten(pb_Erzeugen);
    auto *seite2 = new QVBoxLayout(ts_Erzeugen);
    seite2->addStretch(1);
    seite2->addWidget(pb_Erzeugen);

    WizardEinrichten(wz_HTML, QStringLiteral("Erzeugen"), [this] { wz_HTMLLastAction(); });
    ts_Einstellungen->OnChanging = [this](TpexWizardPage *, bool &erlauben) { ts_EinstellungenChanging(erlauben); };

    resize(469, 418);

    EinstellungenLaden(false);
}

Tam_ExportToHTML::~Tam_ExportToHTML()
{
    EinstellungenStillSpeichern();
}

void Tam_ExportToHTML::PARBeforeLaden()
{
    // Defaults that a remembered value replaces.
    ed_Titel->setText(StandardTitel);
    ZielVorLaden(ed_Ziel);
    cx_BForce->setChecked(false);
    cx_TForce->setChecked(false);
}

void Tam_ExportToHTML::PARAfterLaden()
{
    ZielNachLaden(ed_Ziel);
}

void Tam_ExportToHTML::ExportStarten(const QString &grundpfad, const TkelKeyItems &liste, const QString &albumDatei)
{
    m_grundpfad = grundpfad;
    m_liste = liste;
    // HtmlAlbumname cuts the name to 200 characters and falls back to "album" when the file name
    // yields nothing.
    m_albumname = HtmlAlbumname(albumDatei);
    // Every opening starts with the settings, whichever page the last one ended on.
    wz_HTML->setActivePageIndex(0);
    // With an empty list the range is 0..1 rather than 0..0, which QProgressBar would show as a
    // busy indicator.
    pb_Erzeugen->setRange(0, std::max<int>(1, int(liste.size())));
    pb_Erzeugen->setValue(0);
    ZentriertAusfuehren();
    // This runs only after the modal window has closed, so any later Auftrag() call carries an
    // empty list.
    m_liste.clear();
}

ThtmlAlbumAuftrag Tam_ExportToHTML::Auftrag() const
{
    // The Auftrag is built anew on each call, so it reflects whatever the controls hold at that
    // moment.
    ThtmlAlbumAuftrag a;
    a.grundpfad = m_grundpfad;
    a.liste = m_liste;
    a.albumname = m_albumname;
    a.titel = ed_Titel->text();
    a.zielordner = ed_Ziel->Directory();
    a.bildBreite = ed_BBreite->value();
    a.bildHoehe = ed_BHoehe->value();
    a.thumbBreite = ed_TBreite->value();
    a.thumbHoehe = ed_THoehe->value();
    a.bilderUeberschreiben = cx_BForce->isChecked();
    a.thumbsUeberschreiben = cx_TForce->isChecked();
    return a;
}

void Tam_ExportToHTML::ts_EinstellungenChanging(bool &erlauben)
{
    // This only ever sets erlauben to false. An empty target blocks leaving page 1; otherwise
    // erlauben keeps the value the wizard passed in.
    if (FeldLeer(m_ui, gb_Ziel->title(), ed_Ziel))
        erlauben = false;
}

void Tam_ExportToHTML::wz_HTMLLastAction()
{
    const ThtmlAlbumAuftrag auftrag = Auftrag();
    // The target is checked again: the run may be started from code without page 1.
    if (FeldLeer(m_ui, gb_Ziel->title(), ed_Ziel))
        return;
    // The range is set again from the list the run will actually use.
    pb_Erzeugen->setRange(0, std::max<int>(1, int(auftrag.liste.size())));
    pb_Erzeugen->setValue(0);
    // Closing the window during the run stops it before the next entry; the index lists what is done.
    Lauf(
        wz_HTML,
        [&] { HtmlAlbumLauf(auftrag, m_ui, Fortschritt(pb_Erzeugen), [this] { return Abbruch(); }); }, pb_Erzeugen);
}

void Tam_ExportToHTML::closeEvent(QCloseEvent *event)
{
    // The base class decides whether the close goes ahead, and the settings are saved only when it
    // does; the destructor saves them as well.
    TkelExportFenster::closeEvent(event);
    if (event->isAccepted())
        EinstellungenSpeichern();
}

Tam_ExportToHTML *am_ExportToHTML(TkelUiServices &ui)
{
    return EinzigesFenster<Tam_ExportToHTML>(ui);
}
