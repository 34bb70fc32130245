/*
 * Implements the title search window: it builds the controls, runs every user command through
 * BefehlAusfuehren, opens and searches the TkelSuchIndex, and shows the chosen day's photos. The
 * index feeds TkelSuchModell, which feeds the sorting and filtering TkelSuchFilter that the grid
 * displays. Every long walk over the index sets m_beschaeftigt through a Belegt guard, so grid and
 * photo-list signals raised during the walk are ignored. The controls must exist before
 * PAR->Laden, because PARLaden sets the splitter sizes. SucheVorbereiten opens the index before
 * the first search runs on it.
 */
#include "search/alb_suche.h"

#include "archive/alb_tools.h"
#include "framework/ke7_date.h"
#include "framework/ke7_dir.h"
#include "framework/ke7_error.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "imaging/ke7_foto.h"
#include "widgets/ke7_befehl.h"
#include "search/alb_suchindex.h"
#include "search/alb_suchmodell.h"
#include "widgets/ke7_parameter.h"
#include "widgets/ke7_tacho.h"
#include "widgets/pexbuttonedit.h"

#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPointer>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used only by the destructor, which logs a failed save here instead of showing it.
Q_LOGGING_CATEGORY(lcSuche, "kelalbum.search")

const int kTitelSpalte = 400;

// The busy flag for the length of a walk over the index: the grid's and the photo list's
// reactions stay out of it, whatever ends the walk.
class Belegt
{
public:
    // Keeps the earlier value rather than assuming false, so a guard nested inside another leaves
    // the flag set until the outer guard ends.
    explicit Belegt(bool &flag)
        : m_flag(flag)
        , m_vorher(flag)
    {
        m_flag = true;
    }
    // Runs on a throw too, so a walk that fails or is cancelled never leaves the window marked
    // busy.
    ~Belegt() { m_flag = m_vorher; }
    // Copying is forbidden so two guards can never restore the same flag.
    Belegt(const Belegt &) = delete;
    Belegt &operator=(const Belegt &) = delete;

private:
    bool &m_flag;
    bool m_vorher;
};

// Returns the pointer it was given, so a control can be created, named and stored in one
// expression.
template <typename T> T *benannt(T *control, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

} // namespace

// The model is built over the index and the filter over the model. The window's own progress meter
// is remembered separately so setFortschritt(nullptr) can return to it.
Tam_Suche::Tam_Suche(TkelUiServices &ui, const QDate &arbeitsdatum, QWidget *parent)
    : TPexForm(parent)
    , PAR(new TkelParameter(this))
    , m_ui(ui)
    , m_arbeitsdatum(arbeitsdatum)
{
    setObjectName(QStringLiteral("Tam_Suche"));
    setWindowTitle(QStringLiteral("Suchen in Titeln"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    m_index = new TkelSuchIndex(this);
    m_modell = new TkelSuchModell(*m_index, this);
    m_filter = new TkelSuchFilter(this);
    m_filter->setSourceModel(m_modell);
    auto *tacho = new TkelTacho(this, m_ui);
    m_eigenerMeter = tacho;
    m_meter = tacho;

    // Must come before PAR->Laden below, because PARLaden calls breitenSetzen, which needs both
    // splitters.
    oberflaecheBauen();

    resize(900, 600);
    setMainFormSize(true);
    PAR->setFormPosSizeSave(false);
    PAR->setTagInclusive(99);
    connect(PAR, &TkelParameter::OnLaden, this, &Tam_Suche::PARLaden);
    connect(PAR, &TkelParameter::OnSpeichern, this, &Tam_Suche::PARSpeichern);
    PAR->Laden();
    // The year comes from the date given at construction. am_Suche keeps the window, so a later
    // call with another date does not change this label.
    ax_RefreshJahr->setText(QStringLiteral("Refresh ") + QString::number(m_arbeitsdatum.year()));
}

// A destructor must not let an exception out, so a failed save is only logged here, not shown to
// the user.
Tam_Suche::~Tam_Suche()
{
    try {
        PAR->Speichern();
    } catch (const std::exception &fehler) {
        qCWarning(lcSuche) << fehler.what();
    }
}

void Tam_Suche::oberflaecheBauen()
{
    // Top bar: the search field, the two refresh buttons at the right.
    auto *oben = new QWidget(this);
    oben->setObjectName(QStringLiteral("pa_Top"));
    gb_Suchen = benannt(new QGroupBox(QStringLiteral("Suchen"), oben), "gb_Suchen");
    ed_Such = benannt(new TpexButtonEdit(gb_Suchen, &m_ui), "ed_Such");
    // Gives ed_Such the same tag 99 that the constructor passes to PAR->setTagInclusive.
    setTag(ed_Such, 99);
    auto *suchRahmen = new QHBoxLayout(gb_Suchen);
    suchRahmen->setContentsMargins(6, 2, 6, 4);
    suchRahmen->addWidget(ed_Such);

    ax_RefreshGrundpfad = new QAction(QStringLiteral("Refresh Grundpfad"), this);
    ax_RefreshGrundpfad->setObjectName(QStringLiteral("ax_RefreshGrundpfad"));
    ax_RefreshJahr = new QAction(QStringLiteral("Refresh dieses Jahr"), this);
    ax_RefreshJahr->setObjectName(QStringLiteral("ax_RefreshJahr"));
    bb_RefreshGrundpfad = benannt(new QToolButton(oben), "bb_RefreshGrundpfad");
    bb_RefreshGrundpfad->setDefaultAction(ax_RefreshGrundpfad);
    bb_RefreshJahr = benannt(new QToolButton(oben), "bb_RefreshJahr");
    bb_RefreshJahr->setDefaultAction(ax_RefreshJahr);
    for (QToolButton *b : { bb_RefreshGrundpfad, bb_RefreshJahr }) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(120);
    }

    auto *obenLayout = new QHBoxLayout(oben);
    obenLayout->setContentsMargins(4, 2, 4, 2);
    obenLayout->addWidget(gb_Suchen, 1);
    obenLayout->addWidget(bb_RefreshGrundpfad, 0, Qt::AlignBottom);
    obenLayout->addWidget(bb_RefreshJahr, 0, Qt::AlignBottom);

    // Left: the grid with its row count below, and the photo list behind a splitter.
    sp_Haupt = benannt(new QSplitter(Qt::Horizontal, this), "sp_Haupt");
    pa_Left = benannt(new QWidget(sp_Haupt), "pa_Left");
    sp_Links = benannt(new QSplitter(Qt::Horizontal, pa_Left), "sp_Links");
    auto *gridPanel = new QWidget(sp_Links);
    gridPanel->setObjectName(QStringLiteral("pa_Grid"));
    grid = benannt(new QTableView(gridPanel), "grid");
    la_Anzahl = benannt(new QLabel(gridPanel), "la_Anzahl");
    lb_Fotos = benannt(new QListWidget(sp_Links), "lb_Fotos");
    sp_Links->addWidget(gridPanel);
    sp_Links->addWidget(lb_Fotos);
    sp_Links->setStretchFactor(0, 1);
    sp_Links->setStretchFactor(1, 0);
    sp_Links->setChildrenCollapsible(false);

    auto *gridLayout = new QVBoxLayout(gridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(2);
    gridLayout->addWidget(grid, 1);
    gridLayout->addWidget(la_Anzahl);
    auto *linksLayout = new QVBoxLayout(pa_Left);
    linksLayout->setContentsMargins(0, 0, 0, 0);
    linksLayout->addWidget(sp_Links);

    // Right: the caption at twice the window's font size above the photo view.
    auto *rechts = new QWidget(sp_Haupt);
    rechts->setObjectName(QStringLiteral("pa_Right"));
    la_Caption = benannt(new QLabel(rechts), "la_Caption");
    QFont gross = font();
    // A font set in pixels reports a point size of -1, so its pixel size is doubled instead; a 9
    // pt font becomes 18 pt.
    if (gross.pointSizeF() > 0)
        gross.setPointSizeF(gross.pointSizeF() * 2);
    else
        gross.setPixelSize(gross.pixelSize() * 2);
    la_Caption->setFont(gross);
    // Ignored width lets a long caption be cut off instead of widening the right panel.
    la_Caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    foto = benannt(new TkelFoto(rechts), "foto");
    foto->setStretch(false);
    foto->setGrossanpassen(false);
    auto *rechtsLayout = new QVBoxLayout(rechts);
    rechtsLayout->setContentsMargins(0, 0, 0, 0);
    rechtsLayout->addWidget(la_Caption);
    rechtsLayout->addWidget(foto, 1);
    sp_Haupt->addWidget(pa_Left);
    sp_Haupt->addWidget(rechts);
    sp_Haupt->setStretchFactor(0, 0);
    sp_Haupt->setStretchFactor(1, 1);
    sp_Haupt->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(oben);
    layout->addWidget(sp_Haupt, 1);

    // The grid: read-only rows, the two key columns hidden; sorting by a header click is the
    // view's own, the program sets no order.
    grid->setModel(m_filter);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setHighlightSections(false);
    // Clearing the sort indicator first means that enabling sorting below sorts no column until a
    // header is clicked.
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grid->setSortingEnabled(true);
    // The hidden columns stay in the model; SatzZeigen finds the record through mapToSource rows,
    // not through these columns.
    grid->setColumnHidden(TkelSuchModell::RecId, true);
    grid->setColumnHidden(TkelSuchModell::Pfad, true);
    grid->setColumnWidth(TkelSuchModell::Jahr, 50);
    grid->setColumnWidth(TkelSuchModell::Datum, 80);
    grid->setColumnWidth(TkelSuchModell::Titel, kTitelSpalte);
    grid->setColumnWidth(TkelSuchModell::Gefunden, 70);
    grid->setWordWrap(false);

    ax_KopieTitel = new QAction(QStringLiteral("Kopie mit Titel als Pfadnamen"), this);
    ax_KopieTitel->setObjectName(QStringLiteral("ax_KopieTitel"));
    ax_KopieAlbumDat = new QAction(QStringLiteral("Kopie in kelAlbum Struktur"), this);
    ax_KopieAlbumDat->setObjectName(QStringLiteral("ax_KopieAlbumDat"));
    ax_KopieJJJJMMTTXXX = new QAction(QStringLiteral("Kopieren in ein Verzeichnis JJJJ_MM_TT_XX"), this);
    ax_KopieJJJJMMTTXXX->setObjectName(QStringLiteral("ax_KopieJJJJMMTTXXX"));
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addAction(ax_KopieTitel);
    grid->addAction(ax_KopieAlbumDat);
    grid->addAction(ax_KopieJJJJMMTTXXX);

    // A generic lambda, so each handler keeps its own lambda type and runs inside BefehlAusfuehren
    // with the window's UI services.
    auto befehl = [this](QAction *a, auto handler) {
        connect(a, &QAction::triggered, this, [this, handler] { BefehlAusfuehren(m_ui, handler); });
    };
    befehl(ax_RefreshGrundpfad, [this] { RefreshGrundpfad(); });
    befehl(ax_RefreshJahr, [this] { RefreshJahr(); });
    befehl(ax_KopieTitel, [this] { Kopieren(TkelSuchKopie::TitelAlsPfad); });
    befehl(ax_KopieAlbumDat, [this] { Kopieren(TkelSuchKopie::AlbumStruktur); });
    befehl(ax_KopieJJJJMMTTXXX, [this] { Kopieren(TkelSuchKopie::DatumNummer); });
    connect(ed_Such, &TpexButtonEdit::OnButtonClick, this, [this] { BefehlAusfuehren(m_ui, [this] { SucheAusfuehren(); }); });
    // Enter in the search field searches, as the ellipsis button does, instead of moving on.
    connect(this, &TPexForm::OnTestReturn, this, [this](QWidget *control, bool &erlauben) {
        if (control == ed_Such)
            erlauben = false;
    });
    connect(ed_Such, &QLineEdit::returnPressed, this, [this] { BefehlAusfuehren(m_ui, [this] { SucheAusfuehren(); }); });

    // Row changes that the filter causes during a walk also arrive here; gridCurrentChanged drops
    // them while m_beschaeftigt is set.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &aktuell) { BefehlAusfuehren(m_ui, [&] { gridCurrentChanged(aktuell); }); });
    // Clicking lets the current row be shown again; the current-row signal below covers keyboard
    // moves. m_listeFuellen keeps the filling in SatzZeigen from reaching either one.
    connect(lb_Fotos, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { BefehlAusfuehren(m_ui, [&] { lb_FotosClick(lb_Fotos->row(item)); }); });
    connect(lb_Fotos, &QListWidget::currentRowChanged, this,
        [this](int reihe) { BefehlAusfuehren(m_ui, [&] { lb_FotosClick(reihe); }); });

    // Four signals keep the count right after resets, re-sorts, inserts and removals.
    connect(m_filter, &QAbstractItemModel::modelReset, this, &Tam_Suche::anzahlZeigen);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, &Tam_Suche::anzahlZeigen);
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, &Tam_Suche::anzahlZeigen);
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, &Tam_Suche::anzahlZeigen);
    anzahlZeigen();

    // The widths are taken only when the user drags a handle, so PARSpeichern saves the user's
    // choice and not sizes the layout computed.
    connect(sp_Haupt, &QSplitter::splitterMoved, this, [this] { m_paLeftBreite = pa_Left->width(); });
    connect(sp_Links, &QSplitter::splitterMoved, this, [this] { m_lbFotosBreite = lb_Fotos->width(); });
}

void Tam_Suche::setFortschritt(TkelFortschritt *meter)
{
    // A null meter returns to the window's own tacho.
    m_meter = meter ? meter : m_eigenerMeter;
}

// ---- Settings ---------------------------------------------------------------------------

void Tam_Suche::PARLaden()
{
    // The current fields (790 and 150 at first) are the defaults; the lower bounds of 50 and 30
    // stop a stored width from hiding a panel.
    m_paLeftBreite = qMax(50, PAR->ReadInteger(QStringLiteral("pa_Left__WIDTH"), m_paLeftBreite));
    m_lbFotosBreite = qMax(30, PAR->ReadInteger(QStringLiteral("lb_Fotos__WIDTH"), m_lbFotosBreite));
    breitenSetzen();
}

void Tam_Suche::PARSpeichern()
{
    PAR->WriteInteger(QStringLiteral("pa_Left__WIDTH"), m_paLeftBreite);
    PAR->WriteInteger(QStringLiteral("lb_Fotos__WIDTH"), m_lbFotosBreite);
}

void Tam_Suche::breitenSetzen()
{
    // The splitters share out what the window has; the remembered widths go to the left
    // panel and the photo list, the rest to the photo view and the grid.
    const int gesamt = qMax(sp_Haupt->width(), m_paLeftBreite + 100);
    // Example: the splitter is 600 wide before it is shown and the left panel should be 790.
    // gesamt = max(600, 890) = 890, giving sizes {790, 100}. Then links = max(790, 150 + 50) =
    // 790, giving {640, 150}.
    sp_Haupt->setSizes({ m_paLeftBreite, gesamt - m_paLeftBreite });
    const int links = qMax(m_paLeftBreite, m_lbFotosBreite + 50);
    sp_Links->setSizes({ links - m_lbFotosBreite, m_lbFotosBreite });
}

void Tam_Suche::showEvent(QShowEvent *event)
{
    TPexForm::showEvent(event);
    // Sizes set before the window is shown are based on a splitter that has not been laid out yet,
    // so they are applied again once it is visible.
    breitenSetzen();
}

void Tam_Suche::einstellungenSpeichern()
{
    try {
        // Errors are shown rather than passed on, so done still closes the window after a failed
        // save.
        PAR->Speichern();
    } catch (const TkelFehler &fehler) {
        Fehlermeldung(m_ui, fehler.text());
    }
}

void Tam_Suche::done(int ergebnis)
{
    // Saves on every close, whatever the result, before the base class ends the dialog.
    einstellungenSpeichern();
    TPexForm::done(ergebnis);
}

// ---- Entry ------------------------------------------------------------------------------

void Tam_Suche::Suchen(const QString &grundpfad, bool grosseFotosAnpassen)
{
    if (SucheVorbereiten(grundpfad, grosseFotosAnpassen))
        exec();
}

bool Tam_Suche::SucheVorbereiten(const QString &grundpfad, bool grosseFotosAnpassen)
{
    // Passing m_ui lets the check report a missing folder itself; the window is then not shown.
    if (!VerzeichnisVorhanden(grundpfad, &m_ui))
        return false;
    TkelSuchIndex::Oeffnen ergebnis = TkelSuchIndex::Oeffnen::Unveraendert;
    {
        Belegt b(m_beschaeftigt);
        try {
            // Any exception other than TkelIndexSpeicherFehler propagates; the Belegt scope
            // restores the busy flag first.
            ergebnis = m_index->OpenIndex(MitSchraegstrich(grundpfad), *m_meter);
        } catch (const TkelIndexSpeicherFehler &fehler) {
            // The index in memory was built even though it could not be saved, so it counts as
            // new.
            ergebnis = TkelSuchIndex::Oeffnen::Aufgebaut;
            speicherFehler(fehler.text());
        }
    }
    // A newly loaded or built index shows its first day; an unchanged index keeps the day already
    // shown.
    if (ergebnis != TkelSuchIndex::Oeffnen::Unveraendert && m_index->Anzahl() > 0)
        SatzZeigen(0);
    foto->setGrossanpassen(grosseFotosAnpassen);
    SucheAusfuehren();
    return true;
}

void Tam_Suche::speicherFehler(const QString &text)
{
    // The index in memory is whole; only the copy for the next start is missing.
    Fehlermeldung(m_ui,
        QStringLiteral("Der Suchindex kann nicht gespeichert werden; gesucht wird im Index im Speicher.\r") + text);
}

// ---- Search and refresh -----------------------------------------------------------------

void Tam_Suche::SucheAusfuehren()
{
    bool vollstaendig = false;
    {
        Belegt b(m_beschaeftigt);
        // The filter takes no notice of the changing counts (it is applied anew below), so
        // it need not be switched off for the walk.
        grid->setUpdatesEnabled(false);
        try {
            vollstaendig = m_index->Suchen(ed_Such->text(), *m_meter);
        } catch (...) {
            grid->setUpdatesEnabled(true);
            throw;
        }
        grid->setUpdatesEnabled(true);
        // After a cancel every row stays visible, the rest with their old counts.
        if (vollstaendig && m_filter->FilterAktiv())
            m_filter->Anwenden();
        else
            m_filter->setFilterAktiv(vollstaendig);
        anzahlZeigen();
    }
    // Runs after the guard has ended, so the grid's reaction to the new row is not dropped.
    if (vollstaendig)
        ersteZeileWaehlen();
}

void Tam_Suche::ersteZeileWaehlen()
{
    if (m_filter->rowCount() == 0)
        return;
    const QModelIndex erste = m_filter->index(0, TkelSuchModell::Jahr);
    // Setting the row that is already current emits no change, yet after a new search row 0 may be
    // a different day. In that case the day is shown directly.
    if (grid->currentIndex().row() == 0)
        gridCurrentChanged(erste);
    else
        grid->setCurrentIndex(erste);
}

void Tam_Suche::RefreshGrundpfad()
{
    // No row is selected afterwards; the grid keeps its current row.
    Belegt b(m_beschaeftigt);
    try {
        m_index->BuildIndex(*m_meter);
    } catch (const TkelIndexSpeicherFehler &fehler) {
        speicherFehler(fehler.text());
    }
    anzahlZeigen();
}

void Tam_Suche::RefreshJahr()
{
    {
        Belegt b(m_beschaeftigt);
        try {
            // Refreshes only the working year given at construction.
            m_index->RefreshYear(m_arbeitsdatum.year());
        } catch (const TkelIndexSpeicherFehler &fehler) {
            speicherFehler(fehler.text());
        }
        anzahlZeigen();
    }
    // The refreshed year is at the end of most archives.
    const int n = m_filter->rowCount();
    // The guard has ended here, so selecting the last row shows its day through
    // gridCurrentChanged.
    if (n > 0)
        grid->setCurrentIndex(m_filter->index(n - 1, TkelSuchModell::Jahr));
}

void Tam_Suche::anzahlZeigen()
{
    la_Anzahl->setText(QString::number(m_filter->rowCount()));
}

// ---- Showing a day ----------------------------------------------------------------------

void Tam_Suche::gridCurrentChanged(const QModelIndex &aktuell)
{
    if (m_beschaeftigt || !aktuell.isValid())
        return;
    // The grid row belongs to the sorted and filtered view; mapToSource turns it into the record
    // number in the index.
    SatzZeigen(m_filter->mapToSource(aktuell).row());
}

void Tam_Suche::SatzZeigen(int satz)
{
    // An out-of-range record is ignored, for example record 0 of an empty index.
    if (satz < 0 || satz >= m_index->Anzahl())
        return;
    const TkelSuchSatz &s = m_index->Saetze().at(satz);
    const QString ordner = m_index->Grundpfad() + s.pfad + QLatin1Char('/');
    la_Caption->setText(s.datumText + QLatin1Char(' ') + s.titel);
    const QStringList fotos = FotoListe(ordner);
    m_listeFuellen = true;
    lb_Fotos->clear();
    for (const QString &f : fotos)
        lb_Fotos->addItem(QFileInfo(f).fileName());
    m_listeFuellen = false;
    // Stored even when the day has no photos, because lb_FotosClick builds file names from this
    // folder and the list's text.
    m_ordner = ordner;
    // A day without photos (or a folder gone since the index was built) leaves the view.
    if (!fotos.isEmpty())
        foto->setBildDateiname(fotos.first());
}

void Tam_Suche::lb_FotosClick(int reihe)
{
    // Rejects the busy walk, the filling in SatzZeigen and the -1 row the list reports when it is
    // cleared.
    if (m_beschaeftigt || m_listeFuellen || reihe < 0 || reihe >= lb_Fotos->count())
        return;
    foto->setBildDateiname(m_ordner + lb_Fotos->item(reihe)->text());
}

// ---- Copies -----------------------------------------------------------------------------

void Tam_Suche::Kopieren(TkelSuchKopie art)
{
    // The proposed target is a folder in the temporary folder named after the search text. It is
    // created first so the folder chooser can open in it.
    QString ziel = MitSchraegstrich(TempOrdner() + Dateiname(ed_Such->text()));
    VerzeichnisErstellen(ziel, nullptr);
    if (!VerzeichnisWaehlen(m_ui, ziel))
        return;
    // The run walks the whole index; afterwards the grid stands on the first record, also
    // when the run was cancelled or failed.
    try {
        // The guard lives inside the try, so the busy flag is cleared before either call to
        // ersteZeileWaehlen; otherwise gridCurrentChanged would ignore the new row.
        Belegt b(m_beschaeftigt);
        SuchtrefferKopieren(*m_index, art, MitSchraegstrich(ziel), *m_meter);
    } catch (...) {
        ersteZeileWaehlen();
        throw;
    }
    ersteZeileWaehlen();
}

Tam_Suche *am_Suche(TkelUiServices &ui, const QDate &arbeitsdatum)
{
    // QPointer becomes null if the window is deleted, and a new one is then made. The arguments
    // are used only when the window is created.
    static QPointer<Tam_Suche> fenster;
    if (!fenster)
        fenster = new Tam_Suche(ui, arbeitsdatum, Hauptfenster());
    return fenster;
}
