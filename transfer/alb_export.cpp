/*
 * Builds the copy export window: a two-page wizard whose first page collects the copy mode, target
 * folder, file name prefix and overwrite option, and whose second page shows progress and a
 * report. Exportieren stores the base path, the entry list and the work date, fills the prefix
 * from the album file name and runs the window centred; the list is cleared once that call
 * returns. The wizard's last action checks the prefix again, builds a TexportAuftrag from the
 * controls through Auftrag and runs Kopierlauf, and berichtZeigen writes the result into the memo.
 * Settings are loaded in the constructor and saved quietly in the destructor.
 */
#include "transfer/alb_export.h"

#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "widgets/ke7_directorykeycombobox.h"
#include "widgets/ke7_memo.h"
#include "widgets/ke7_radiogroup.h"
#include "widgets/pexwizard.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// The mode used at construction and whenever loaded settings leave no mode selected.
constexpr int StandardModus = int(TexportModus::MitZwischenbild);

} // namespace

// The order must follow TexportModus, since Auftrag turns the selected index straight into a mode;
// the seven texts match the clamp to 0..6 there.
QStringList Tam_Export::ModusTexte()
{
    // Paths as the user sees them on this system: with '/'.
    return {
        QStringLiteral("Alle Dateien in (zielverzeichnis/vorsilbe/bild_xxxx.jpg)"),
        QStringLiteral("Alle Dateien in (zielverzeichnis/vorsilbe/originalname)"),
        QStringLiteral("Alle Dateien in (zielverzeichnis/vorsilbe/originalname) mit Zwischenbild"),
        QStringLiteral("Alle Datein wie Quelldateistruktur"),
        QStringLiteral("Alle Dateien in (zielverzeichnis/vorsilbe/jjjj_mm_tt_ii_Titelnamen.jpg) "),
        QStringLiteral(
            "Alle Dateien in (zielverzeichnis/vorsilbe/vorsilbe_xx.jpg) und als Brandelstring ins Clipboard"),
        QStringLiteral("Alle Dateien in (zielverzeichnis/vorsilbe/vorsilbe_xx.jpg) und als Texylstring ins Clipboard"),
    };
}

Tam_Export::Tam_Export(TkelUiServices &ui, QWidget *parent)
    : TkelExportFenster(ui, parent)
    , wz_Export(Benannt(new TpexWizard(this), "wz_Export"))
    , ts_Einstellungen(Benannt(new TpexWizardPage(wz_Export), "ts_Einstellungen"))
    , ts_Kopieren(Benannt(new TpexWizardPage(wz_Export), "ts_Kopieren"))
    , rg_Modus(
          Benannt(new TkelRadioGroup(QStringLiteral("Wie soll kopiert werden?"), ts_Einstellungen), "rg_Modus", true))
    , gb_Ziel(Benannt(new QGroupBox(QStringLiteral("Kopieren in Verzeichnis"), ts_Einstellungen), "gb_Ziel"))
    , ed_Ziel(Benannt(new TkelDirectoryKeyComboBox(gb_Ziel, &ui), "ed_Ziel", true))
    , gb_Vorsilbe(Benannt(new QGroupBox(QStringLiteral("Vorsilbe"), ts_Einstellungen), "gb_Vorsilbe"))
    , ed_Vorsilbe(Benannt(new QLineEdit(gb_Vorsilbe), "ed_Vorsilbe"))
    , gb_Overwrite(Benannt(new QGroupBox(ts_Einstellungen), "gb_Overwrite"))
    , cx_Overwrite(
          Benannt(new QCheckBox(QStringLiteral("Existierende Dateien überschreiben"), gb_Overwrite), "cx_Overwrite"))
    , pb_Kopieren(Benannt(new QProgressBar(ts_Kopieren), "pb_Kopieren"))
    , me_Bericht(Benannt(new TkelMemo(ui, ts_Kopieren), "me_Bericht"))
    , m_arbeitsdatum(QDate::currentDate())
{
    setWindowTitle(QStringLiteral("Export"));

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

    BalkenEinrichten(pb_Kopieren);
    auto *seite2 = new QVBoxLayout(ts_Kopieren);
    seite2->addWidget(me_Bericht, 1);
    seite2->addWidget(pb_Kopieren);

    // On the last page next reads "Kopieren" and runs the copy through wz_ExportLastAction.
    WizardEinrichten(wz_Export, QStringLiteral("Kopieren"), [this] { wz_ExportLastAction(); });
    // Leaving page 1 goes through the prefix check, which can veto the page change.
    ts_Einstellungen->OnChanging = [this](TpexWizardPage *, bool &erlauben) { ts_EinstellungenChanging(erlauben); };

    // The window of the original design is 469 x 418. The wizard places its pages by hand
    // above its button strip, so the window grows here by what page 1's texts need in this
    // system's font: no mode text is cut at the edge or squeezed in height.
    resize(469, 418);
    wz_Export->resize(469, 418);
    wz_Export->LayoutAktualisieren();
    const QWidget *seitenbereich = ts_Einstellungen->parentWidget();
    // The strip is the part of the wizard outside the page area. For example, a 376-pixel page
    // area in a 418-pixel wizard gives 42, so a page hint 400 high makes the window 442 high;
    // expandedTo never shrinks it below 469 x 418.
    const QSize leiste(0, wz_Export->height() - seitenbereich->height());
    resize(size().expandedTo(ts_Einstellungen->sizeHint() + leiste));

    // Called only after every control exists, because loading fills them.
    EinstellungenLaden(true);
}

Tam_Export::~Tam_Export()
{
    EinstellungenStillSpeichern();
}

void Tam_Export::PARBeforeLaden()
{
    ZielVorLaden(ed_Ziel);
}

void Tam_Export::PARAfterLaden()
{
    ZielNachLaden(ed_Ziel);
    // A stored index that selects nothing falls back to the default mode.
    if (rg_Modus->ItemIndex() < 0)
        rg_Modus->setItemIndex(StandardModus);
}

void Tam_Export::Exportieren(
    const QString &grundpfad, const TkelKeyItems &liste, const QString &albumDatei, const QDate &arbeitsdatum)
{
    m_grundpfad = grundpfad;
    m_liste = liste;
    m_arbeitsdatum = arbeitsdatum;
    // The digit width is fixed from the list size here and passed on unchanged in every order.
    m_nummernbreite = Nummernbreite(liste.size());
    ed_Vorsilbe->setText(Umlautname(QFileInfo(albumDatei).completeBaseName()));
    // At least 1 as the maximum, so an empty list still gives a valid range.
    pb_Kopieren->setRange(0, std::max<int>(1, int(liste.size())));
    pb_Kopieren->setValue(0);
    ZentriertAusfuehren();
    // The list is kept only while the window runs; the report reads its size before this point.
    m_liste.clear();
}

TexportAuftrag Tam_Export::Auftrag() const
{
    TexportAuftrag a;
    a.grundpfad = m_grundpfad;
    a.liste = m_liste;
    // The clamp keeps the cast within the seven modes; with no selection, -1 becomes mode 0.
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
    // A prefix that is already safe leaves erlauben as it was; otherwise the text is replaced, the
    // user is told, and the page change is vetoed so the new prefix is seen.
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
    // An empty target folder stops here with a message, before the bar or report is touched.
    if (auftrag.zielordner.isEmpty()) {
        Meldung(m_ui, QStringLiteral("Bitte wählen Sie ein Verzeichnis, in das kopiert werden soll."));
        return;
    }
    pb_Kopieren->setRange(0, std::max<int>(1, int(auftrag.liste.size())));
    pb_Kopieren->setValue(0);
    // Closing the window during the run stops it after the copies in progress.
    me_Bericht->Clear();
    Lauf(
        wz_Export,
        [&] {
            // Kopierlauf reports progress to the bar and asks Abbruch whether to stop; its result
            // goes straight into the report.
            berichtZeigen(Kopierlauf(auftrag, m_ui, Fortschritt(pb_Kopieren), [this] { return Abbruch(); }));
        },
        pb_Kopieren);
}

void Tam_Export::berichtZeigen(const TexportErgebnis &ergebnis)
{
    me_Bericht->Clear();
    me_Bericht->LayoutSetzen(QStringLiteral("34;120;"), QStringLiteral("L;L;"));
    // The target is read again from the current combo box value through Auftrag.
    me_Bericht->ZeileText(QStringLiteral("Ziel:"), Auftrag().zielordner);
    me_Bericht->ZeileZahl(QStringLiteral("Kopiert:"), ergebnis.kopiert);
    me_Bericht->ZeileZahl(QStringLiteral("Behalten (schon vorhanden):"), ergebnis.behalten);
    me_Bericht->ZeileZahl(QStringLiteral("Umbenannt (gleicher Name):"), ergebnis.umbenannt);
    // The line for intermediate pictures appears only when at least one was made.
    if (ergebnis.karten > 0)
        me_Bericht->ZeileZahl(QStringLiteral("Zwischenbilder:"), ergebnis.karten);
    me_Bericht->ZeileZahl(QStringLiteral("Fehlen im Archiv:"), ergebnis.fehlend.size());
    for (const QString &foto : ergebnis.fehlend)
        me_Bericht->ZeileText(QString(), foto);
    // The total is m_liste.size(), which still holds the list because Exportieren clears it only
    // after the window returns.
    if (ergebnis.angehalten)
        me_Bericht->ZeileText(QStringLiteral("Abgebrochen nach:"),
            QStringLiteral("%1 von %2 Einträgen").arg(ergebnis.erledigt).arg(m_liste.size()));
}

Tam_Export *am_Export(TkelUiServices &ui)
{
    return EinzigesFenster<Tam_Export>(ui);
}
