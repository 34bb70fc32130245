/*
 * Main window of the photo browser: it builds the year and day selectors, the photo list, a stack
 * that shows either one photo or the day's overview grid, and the copy-list panel, then binds
 * every action to Tam_Browse or to its own handlers. The order of set-up matters: the combo boxes
 * must exist before Tam_Browse takes their models, and Tam_Browse before the actions that capture
 * it. Start-up reads the command line and loads the settings through PAR, whose load and save
 * signals fill and read this window's fields. Tam_Browse reports its position through signals that
 * the window mirrors into the list, view and overview. User commands run through BefehlAusfuehren
 * with m_ui, which shows an error instead of letting it leave the handler.
 */
#include "mainwindow/alb_main.h"

#include "archive/alb_album.h"
#include "archive/alb_titelexport.h"
#include "archive/alb_tools.h"
#include "framework/ke7_date.h"
#include "widgets/ke7_keycombobox.h"
#include "widgets/ke7_keylistbox.h"
#include "widgets/ke7_parameter.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "widgets/ke7_tacho.h"
#include "framework/ke7_uiservices.h"
#include "framework/pex_inishared.h"
#include "imaging/ke7_foto.h"
#include "imaging/ke7_uebersicht.h"
#include "imaging/ke7_uebersichtmodell.h"
#include "imaging/ke7_vorschau.h"
#include "widgets/ke7_befehl.h"
#include "widgets/ke7_tastenhilfe.h"
#include "mainwindow/alb_browse.h"
#include "imaging/ke7_drehen.h"
#include "mainwindow/alb_fotobefehle.h"
#include "transfer/alb_tageskopie.h"
#include "mainwindow/alb_parglobal.h"
#include "mainwindow/alb_titeleingabe.h"
#include "search/alb_suche.h"
#include "transfer/alb_export.h"
#include "transfer/alb_kamera.h"
#include "web/alb_exporttogalleria.h"
#include "web/alb_htmlcreator.h"
#include "web/alb_exporttohtml.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace {
// Slide-show tick in milliseconds, given to QTimer::setInterval: each photo stays five seconds
// unless F8 moves on.
const int kDiashowIntervall = 5000;
// Only the starting height of the top bar; SchriftAnpassen later sets it from the day selector's
// font.
const int kTopHoehe = 33;
const int kJahreBreite = 111;
const int kTagesAbstand = 8;
// Passed to TkelKeyComboBox::SetDropDownMaximum in PARBeforeLaden, before any settings are read.
const int kDropDownMaximum = 20;
// Smallest panel width or preview height taken from the settings; PARLaden replaces anything
// smaller with the current default.
const int kKleinstesMass = 20;
} // namespace

// PAR is created in the initialiser list with this window as parent, so it exists before any
// handler below connects to it.
Tam_Main::Tam_Main(TkelUiServices &ui, const QStringList &argumente, QWidget *parent)
    : TPexMainForm(parent)
    , PAR(new TkelParameter(this))
    , m_ui(ui)
{
    setObjectName(QStringLiteral("Tam_Main"));
    setWindowTitle(QStringLiteral("kelAlbum"));
    QFont schrift(QStringLiteral("Tahoma"));
    schrift.setPointSize(8);
    setFont(schrift);

    // The meter is created before the layout and Tam_Browse, which receives a reference to it.
    m_meter = new TkelTacho(this, m_ui);
    oberflaecheBauen();
    // Tam_Browse needs the models of both combo boxes, so it can only be made after
    // oberflaecheBauen; aktionenBauen follows because its lambdas capture m_browse.
    m_browse = new Tam_Browse(m_ui, *m_meter, &cb_Jahre->Modell(), &cb_Tage->Modell(), this);
    aktionenBauen();

    connect(m_browse, &Tam_Browse::FotosGeaendert, this, &Tam_Main::fotosSpiegeln);
    connect(m_browse, &Tam_Browse::FotoIndexGeaendert, this, &Tam_Main::fotoIndexSpiegeln);
    connect(m_browse, &Tam_Browse::BildGezeigt, this, &Tam_Main::bildZeigen);
    connect(m_browse, &Tam_Browse::CaptionGeaendert, this, &QWidget::setWindowTitle);
    connect(m_browse, &Tam_Browse::FokusZurueck, this, &Tam_Main::fokusZurueck);
    connect(this, &TPexMainForm::OnFirstActivate, this, &Tam_Main::ersteAktivierung);
    // An application-wide filter sees key events for every widget, which eventFilter needs to tell
    // held keys from single presses.
    qApp->installEventFilter(this);

    // These connections must exist before starten calls PAR->Laden, or the loaded values would
    // never reach the window.
    PAR->setFormPosSizeSave(true);
    connect(PAR, &TkelParameter::OnBeforeLaden, this, &Tam_Main::PARBeforeLaden);
    connect(PAR, &TkelParameter::OnLaden, this, &Tam_Main::PARLaden);
    connect(PAR, &TkelParameter::OnSpeichern, this, &Tam_Main::PARSpeichern);

    // The normal size before any remembered one: the whole screen, which is also what a bare
    // X server without window manager shows instead of the maximised state.
    if (QScreen *bildschirm = screen())
        setGeometry(bildschirm->availableGeometry());

    // A start that stops with an exception inside BefehlAusfuehren also leaves gestartet false.
    bool gestartet = false;
    BefehlAusfuehren(m_ui, [&] { gestartet = starten(argumente); });
    // A negative m_endeCode means no end has been decided; a failed start that set no code of its
    // own ends with 0, while the refused /Grundpfad= switch keeps its 1.
    if (!gestartet && m_endeCode < 0)
        m_endeCode = 0;
    // Only a window that is going to run is registered as the main window.
    if (m_endeCode < 0)
        HauptfensterSetzen(this);
}

Tam_Main::~Tam_Main()
{
    // The timer stops first so no slide-show tick reaches a window being torn down.
    Timer->stop();
    // Settings are written back only after they were loaded, so a start that failed earlier never
    // overwrites the file with defaults.
    if (m_geladen)
        BefehlAusfuehren(m_ui, [this] { PAR->Speichern(); });
    // Removes the folder and what lies in it; a link in it is removed, never followed.
    m_arbeit.reset();
    // Clears the registration only if it still points at this window.
    if (Hauptfenster() == this)
        HauptfensterSetzen(nullptr);
}

QString Tam_Main::VerzeichnisDat() const
{
    return m_browse->VerzeichnisDat();
}

bool Tam_Main::Startphase() const
{
    return m_browse->Startphase();
}

bool Tam_Main::DiashowLaeuft() const
{
    return Timer->isActive();
}

// Compares the switch as a prefix, ignoring case, and keeps scanning, so the last match wins:
// "/projekt=a" then "/Projekt= b" gives "b". Without a match the result is empty.
QString Tam_Main::SchalterWert(const QStringList &argumente, const QString &schalter)
{
    QString wert;
    for (const QString &a : argumente) {
        if (a.startsWith(schalter, Qt::CaseInsensitive))
            wert = TrimBlanks(a.mid(schalter.size()));
    }
    return wert;
}

// A blank value yields an empty name rather than the name of a path made of blanks.
QString Tam_Main::ProjektName(const QString &wert)
{
    if (TrimBlanks(wert).isEmpty())
        return QString();
    QString pfad = TrimBlanks(wert);
    // Backslashes become slashes so that a path written the Windows way still splits into folder
    // and file name.
    pfad.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // completeBaseName drops only the last suffix: "C:\x\Reise.alt.ini" gives "Reise.alt" before
    // Kleinbuchstaben is applied.
    return Kleinbuchstaben(QFileInfo(pfad).completeBaseName());
}

// ---- Layout -----------------------------------------------------------------------------

void Tam_Main::oberflaecheBauen()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("pa_Client"));
    auto *spalte = new QVBoxLayout(client);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);

    pa_Top = new QWidget(client);
    pa_Top->setObjectName(QStringLiteral("pa_Top"));
    pa_Top->setFixedHeight(kTopHoehe);
    auto *zeile = new QHBoxLayout(pa_Top);
    zeile->setContentsMargins(0, 0, 0, 0);
    zeile->setSpacing(0);
    cb_Jahre = new TkelKeyComboBox(pa_Top);
    cb_Jahre->setObjectName(QStringLiteral("cb_Jahre"));
    cb_Jahre->setFixedWidth(kJahreBreite);
    cb_Jahre->SetErsterEintrag(QString());
    zeile->addWidget(cb_Jahre);
    // The day selector keeps its offset on both sides at every width through the layout.
    pa_Tage = new QWidget(pa_Top);
    pa_Tage->setObjectName(QStringLiteral("pa_Tage"));
    auto *tageZeile = new QHBoxLayout(pa_Tage);
    tageZeile->setContentsMargins(kTagesAbstand, 0, kTagesAbstand, 0);
    cb_Tage = new TkelKeyComboBox(pa_Tage);
    cb_Tage->setObjectName(QStringLiteral("cb_Tage"));
    tageZeile->addWidget(cb_Tage);
    // Stretch 1 lets the day selector take all width the year box and the buttons leave.
    zeile->addWidget(pa_Tage, 1);
    // An archive without years never fills the day selector.
    cb_Tage->lineEdit()->setText(QStringLiteral("Keine Fotos gefunden"));
    spalte->addWidget(pa_Top);

    sp_Haupt = new QSplitter(Qt::Horizontal, client);
    sp_Haupt->setObjectName(QStringLiteral("sp_Haupt"));
    // Non-collapsible children keep a panel from being dragged down to zero width.
    sp_Haupt->setChildrenCollapsible(false);
    pa_L = new QWidget(sp_Haupt);
    pa_L->setObjectName(QStringLiteral("pa_L"));
    auto *links = new QVBoxLayout(pa_L);
    links->setContentsMargins(0, 0, 0, 0);
    lb_Fotos = new QListWidget(pa_L);
    lb_Fotos->setObjectName(QStringLiteral("lb_Fotos"));
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(10);
    lb_Fotos->setFont(mono);
    // Uniform item sizes let the list skip measuring each row, which matters for days with many
    // photos.
    lb_Fotos->setUniformItemSizes(true);
    links->addWidget(lb_Fotos);
    st_Anzeige = new QStackedWidget(sp_Haupt);
    st_Anzeige->setObjectName(QStringLiteral("st_Anzeige"));
    foto = new TkelFoto(st_Anzeige);
    foto->setObjectName(QStringLiteral("foto"));
    foto->setHintergrundfarbe(Qt::black);
    foto->setFocusPolicy(Qt::StrongFocus);
    // X and Y of the view's menu work in the whole window: the focus is mostly on ">".
    for (QAction *a : foto->actions())
        a->setShortcutContext(Qt::WindowShortcut);
    ue_Uebersicht = new TkelUebersicht(st_Anzeige);
    ue_Uebersicht->setObjectName(QStringLiteral("ue_Uebersicht"));
    // The overview's model receives its own preview cache as a shared pointer.
    ue_Uebersicht->Modell()->setCache(std::make_shared<const TkelVorschauCache>());
    // The context menu is built by the handler below instead of the widget's own actions.
    ue_Uebersicht->setContextMenuPolicy(Qt::CustomContextMenu);
    st_Anzeige->addWidget(foto);
    st_Anzeige->addWidget(ue_Uebersicht);
    pa_Copy = new QWidget(sp_Haupt);
    pa_Copy->setObjectName(QStringLiteral("pa_Copy"));
    // The copy panel stays hidden until an album is opened; AlbumOffen reads exactly this hidden
    // state.
    pa_Copy->hide();
    copyPanelBauen();
    sp_Haupt->addWidget(pa_L);
    sp_Haupt->addWidget(st_Anzeige);
    sp_Haupt->addWidget(pa_Copy);
    // Index 1 is the photo stack, so it alone grows when the window widens.
    sp_Haupt->setStretchFactor(1, 1);
    // Hidden until BilderlisteAnpassen applies the state of ax_Bilderliste.
    pa_L->hide();
    spalte->addWidget(sp_Haupt, 1);
    setCentralWidget(client);

    // The row count of the settings, also after every fill (the box sets its own on AddKey).
    for (TkelKeyComboBox *box : { cb_Jahre, cb_Tage })
        connect(&box->Modell(), &TkelKeyComboModel::dropDownCountGeaendert, box,
            [this, box] { box->setMaxVisibleItems(m_zeilenzahl); });

    // Only visible panels record their width, so a hidden panel's zero size never replaces the
    // remembered one.
    connect(sp_Haupt, &QSplitter::splitterMoved, this, [this] {
        if (pa_L->isVisible())
            m_paLBreite = pa_L->width();
        if (pa_Copy->isVisible())
            m_paCopyBreite = pa_Copy->width();
    });
    // m_spiegeln is set while the window itself fills or moves the list, so those changes do not
    // feed back into Tam_Browse; the index check skips a selection that is already current.
    connect(lb_Fotos, &QListWidget::currentRowChanged, this, [this](int reihe) {
        if (!m_spiegeln && reihe >= 0 && reihe != m_browse->FotoIndex())
            BefehlAusfuehren(m_ui, [&] { m_browse->FotoWaehlen(reihe); });
    });
    // A click on the row that is already current changes no row, so this handler makes such a
    // click select the photo again.
    connect(lb_Fotos, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { BefehlAusfuehren(m_ui, [&] { m_browse->FotoWaehlen(lb_Fotos->row(item)); }); });

    connect(ue_Uebersicht, &TkelUebersicht::Gewaehlt, this, [this](const QString &pfad) {
        BefehlAusfuehren(m_ui, [&] {
            // indexOf gives -1 for a path no longer in the day's list; then the overview just
            // closes.
            const int index = int(m_browse->Fotos().indexOf(pfad));
            if (index >= 0 && index != m_browse->FotoIndex())
                m_browse->FotoWaehlen(index);
            uebersichtZeigen(false);
        });
    });
    connect(ue_Uebersicht, &TkelUebersicht::Verlassen, this,
        [this] { BefehlAusfuehren(m_ui, [this] { uebersichtZeigen(false); }); });
    // The photo view's menu, for the marked tile.
    connect(ue_Uebersicht, &QWidget::customContextMenuRequested, this, [this](const QPoint &ort) {
        BefehlAusfuehren(m_ui, [&] {
            const QModelIndex kachel = ue_Uebersicht->indexAt(ort);
            // The tile under the cursor becomes current before the menu opens; a click on empty
            // space keeps the current tile.
            if (kachel.isValid())
                ue_Uebersicht->setCurrentIndex(kachel);
            foto->Menue()->exec(ue_Uebersicht->viewport()->mapToGlobal(ort));
        });
    });

    // The slide-show timer; starting and stopping it is the show's only running state, as
    // DiaShowLaeuft reads it.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(kDiashowIntervall);
    connect(Timer, &QTimer::timeout, this, &Tam_Main::TimerTimer);
}

void Tam_Main::copyPanelBauen()
{
    auto *spalte = new QVBoxLayout(pa_Copy);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(2);
    la_copy = new QLabel(pa_Copy);
    la_copy->setObjectName(QStringLiteral("la_copy"));
    la_copy->setWordWrap(true);
    spalte->addWidget(la_copy);
    // The list above the preview; the splitter between them keeps the preview's height.
    sp_Copy = new QSplitter(Qt::Vertical, pa_Copy);
    sp_Copy->setObjectName(QStringLiteral("sp_Copy"));
    sp_Copy->setChildrenCollapsible(false);
    lb_copy = new TkelKeyListBox(sp_Copy);
    lb_copy->setObjectName(QStringLiteral("lb_copy"));
    lb_copy->setContextMenuPolicy(Qt::ActionsContextMenu);
    foto_copy = new TkelFoto(sp_Copy);
    foto_copy->setObjectName(QStringLiteral("foto_copy"));
    foto_copy->setGrossanpassen(true);
    sp_Copy->addWidget(lb_copy);
    sp_Copy->addWidget(foto_copy);
    sp_Copy->setStretchFactor(0, 1);
    spalte->addWidget(sp_Copy, 1);
    auto *knoepfe = new QWidget(pa_Copy);
    knoepfe->setObjectName(QStringLiteral("pa_CopyButtons"));
    // Fixed height for the two rows of buttons, so the splitter above takes all changes of the
    // panel height.
    knoepfe->setFixedHeight(83);
    auto *raster = new QGridLayout(knoepfe);
    raster->setContentsMargins(2, 4, 2, 4);
    // The four buttons get no text or action here; aktionenBauen names them and ties each to its
    // action.
    for (QPushButton **b : { &bb_kelAlbumKopieren, &bb_kelAlbumSpeichern, &bb_kelAlbumHTML, &bb_kelAlbumGalleria })
        *b = new QPushButton(knoepfe);
    raster->addWidget(bb_kelAlbumKopieren, 0, 0);
    raster->addWidget(bb_kelAlbumSpeichern, 0, 1);
    raster->addWidget(bb_kelAlbumHTML, 1, 0);
    raster->addWidget(bb_kelAlbumGalleria, 1, 1);
    spalte->addWidget(knoepfe);

    // The preview height is remembered after each drag and reused by copyPanelZeigen and the
    // settings.
    connect(sp_Copy, &QSplitter::splitterMoved, this, [this] { m_fotoCopyHoehe = foto_copy->height(); });
    // A click or an arrow key in the list shows that entry's photo.
    connect(&lb_copy->Modell(), &TkelKeyListModel::auswahlGeaendert, this, [this] {
        BefehlAusfuehren(m_ui, [this] {
            if (!lb_copy->Key().isEmpty())
                foto_copy->setBildDateiname(lb_copy->Key());
        });
    });
}

void Tam_Main::copyPanelZeigen(bool zeigen)
{
    // Returns when the panel already has the wanted state, so its sizes are set only when it
    // really opens.
    if (zeigen == !pa_Copy->isHidden())
        return;
    pa_Copy->setVisible(zeigen);
    if (!zeigen)
        return;
    // The main splitter holds three panes; the copy panel gets its remembered width out of the
    // photo stack's width, and the image list keeps its own. Example: sizes 200, 800, 0 with a
    // remembered 300 give 200, 500, 300; qMax keeps the stack at least 1 wide.
    QList<int> breiten = sp_Haupt->sizes();
    const int gesamt = breiten.value(1) + breiten.value(2);
    breiten[2] = m_paCopyBreite;
    breiten[1] = qMax(1, gesamt - m_paCopyBreite);
    sp_Haupt->setSizes(breiten);
    QList<int> hoehen = sp_Copy->sizes();
    // The total is at least twice the preview height, so the list is never smaller than the
    // preview: with sizes 0, 0 before any layout and a preview height of 150, the panes become 150
    // and 150.
    const int alle = qMax(hoehen.value(0) + hoehen.value(1), 2 * m_fotoCopyHoehe);
    sp_Copy->setSizes({ alle - m_fotoCopyHoehe, m_fotoCopyHoehe });
}

// Each action belongs to the window and is added to it, so its shortcut works anywhere in the
// window; an empty hint leaves tooltip and status tip unset.
template <class F> QAction *Tam_Main::aktion(const char *name, const QString &caption, const QString &hint, F &&handler)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    }
    addAction(a);
    // The handler moves into the lambda, and every trigger, from menu, key or button, runs it
    // through BefehlAusfuehren.
    connect(a, &QAction::triggered, this, [this, h = std::forward<F>(handler)] { BefehlAusfuehren(m_ui, h); });
    return a;
}

void Tam_Main::aktionenBauen()
{
    // The raw pointer is captured by value; Tam_Browse is a child of this window, as are the
    // actions that call it.
    Tam_Browse *b = m_browse;

    ax_JahrZur = aktion("ax_JahrZur", QStringLiteral("<<<"), QStringLiteral("vorheriges Jahr"), [b] { b->JahrZur(); });
    ax_TagZur = aktion("ax_TagZur", QStringLiteral("<<"), QStringLiteral("vorheriger Tag "), [b] { b->TagZur(); });
    ax_BildZur = aktion("ax_BildZur", QStringLiteral("<"), QStringLiteral("vorheriges Bild"), [b] { b->BildZur(); });
    ax_BildVor = aktion("ax_BildVor", QStringLiteral(">"), QStringLiteral("nächstes Bild"), [b] { b->BildVor(); });
    ax_TagVor = aktion("ax_TagVor", QStringLiteral(">>"), QStringLiteral("nächster Tag"), [b] { b->TagVor(); });
    ax_JahrVor = aktion("ax_JahrVor", QStringLiteral(">>>"), QStringLiteral("nächstes Jahr"), [b] { b->JahrVor(); });
    ax_RefreshVerzeichnisDat = aktion("ax_RefreshVerzeichnisDat", QStringLiteral("*"),
        QStringLiteral("Refresh Verzeichnisse des Jahres"), [b] { b->RefreshVerzeichnisDat(); });
    ax_Einstellungen = aktion("ax_Einstellungen", QStringLiteral("#"), QStringLiteral("Einstellungen"),
        [this] { ax_EinstellungenExecute(); });
    ax_Suche = aktion("ax_Suche", QStringLiteral("?"), QStringLiteral("Suche nach Bildern"),
        [this] { am_Suche(m_ui, m_arbeitsdatum)->Suchen(m_grundpfad, m_par->GrosseFotosAnpassen()); });
    ax_BildFirst = aktion("ax_BildFirst", QStringLiteral("Erstes Bild des Tages"),
        QStringLiteral("Erstes Bild des Tages"), [b] { b->BildFirst(); });
    ax_BildLast = aktion("ax_BildLast", QStringLiteral("Letztes Bild des Tages"),
        QStringLiteral("Letztes Bild des Tages"), [b] { b->BildLast(); });
    ax_TagesAnfang = aktion("ax_TagesAnfang", QStringLiteral("Tagesanfang"), QString(), [b] { b->TagesAnfang(); });
    ax_TagesEnde = aktion("ax_TagesEnde", QStringLiteral("TagesEnde"), QString(), [b] { b->TagesEnde(); });
    ax_TitelEingeben = aktion(
        "ax_TitelEingeben", QStringLiteral("Titel eingeben"), QString(), [this] { ax_TitelEingebenExecute(); });
    ax_DiaShow_Start = aktion(
        "ax_DiaShow_Start", QStringLiteral("Diashow starten"), QString(), [this] { ax_DiaShow_StartExecute(); });
    ax_DiaShow_Stop
        = aktion("ax_DiaShow_Stop", QStringLiteral("Diashow beenden"), QString(), [this] { ax_DiaShow_StopExecute(); });
    // The browse position is refreshed only when the import reports success.
    ax_Kamera = aktion("ax_Kamera", QStringLiteral("Kamera"), QStringLiteral("Bilder von der Kamera herunterladen"),
        [this, b] {
            if (am_Kamera(m_ui)->Importieren(m_grundpfad))
                b->NachKameraImport();
        });
    // A left turn is passed to BildDrehen as 270 degrees.
    ax_Rotate_R = aktion("ax_Rotate_R", QStringLiteral("nach Rechts drehen"), QString(), [this] { bildDrehen(90); });
    ax_Rotate_L = aktion("ax_Rotate_L", QStringLiteral("nach Linnks drehen"), QString(), [this] { bildDrehen(270); });
    ax_SaveAs = aktion(
        "ax_SaveAs", QStringLiteral("Bild speichern unter"), QString(), [this] { bildSpeichern(Speicherart::Kopie); });
    ax_BildLoeschen
        = aktion("ax_BildLoeschen", QStringLiteral("Bild löschen"), QString(), [this] { ax_BildLoeschenExecute(); });
    ax_ExportTitelToTxt = aktion("ax_ExportTitelToTxt", QStringLiteral("Export Titel in Textdatei"), QString(),
        [this] { ax_ExportTitelToTxtExecute(); });
    ax_kelAlbumOeffnen = aktion(
        "ax_kelAlbumOeffnen", QStringLiteral("Kopierliste öffnen"), QString(), [this] { ax_kelAlbumOeffnenExecute(); });
    ax_DateinameToClipboard
        = aktion("ax_DateinameToClipboard", QStringLiteral("Dateiname in die Zwischenablage"), QString(), [this, b] {
              // In the overview the marked tile becomes the current photo first, so its path is
              // the one copied; the beep confirms the copy.
              markiertesBildUebernehmen();
              if (!b->Bild().isEmpty()) {
                  ZwischenablageText(m_ui, b->Bild());
                  m_ui.beep();
              }
          });
    ax_GrosseSchrift = aktion("ax_GrosseSchrift", QStringLiteral("Große Schrift zur Anzeige am TV"), QString(),
        [this] { SchriftAnpassen(); });
    // Checkable actions flip their state before triggering, so the handlers read the new state.
    ax_GrosseSchrift->setCheckable(true);
    ax_Bilderliste = aktion(
        "ax_Bilderliste", QStringLiteral("Bilderliste anzeigen"), QString(), [this] { BilderlisteAnpassen(); });
    ax_Bilderliste->setCheckable(true);
    ax_AlleBilderAuswaehlen = aktion("ax_AlleBilderAuswaehlen", QStringLiteral("Alle Bilder in Kopierliste übernehmen"),
        QString(), [this] { ax_AlleBilderAuswaehlenExecute(); });
    ax_BildAuswaehlen = aktion("ax_BildAuswaehlen", QStringLiteral("Bild in Kopierliste übernehmen"), QString(),
        [this] { ax_BildAuswaehlenExecute(); });
    // Publishing does nothing, silently, unless it is switched on and its folder exists.
    auto veroeffentlichen = [this](const QString &jahr) {
        if (!m_par->HtmlExportAktiv())
            return;
        Tdm_HTMLCreator creator(m_ui, *m_meter);
        // The summary names the photos left out; an error that stops the run is shown by the
        // command runner.
        creator.Bericht = [this](const QString &text) { Meldung(m_ui, text); };
        creator.Veroeffentlichen(VerzeichnisDat(), m_projekt, m_par->HtmlExportPfad(), m_grundpfad, jahr);
    };
    ax_HTMLCreator = aktion("ax_HTMLCreator", QStringLiteral("Das Jahr im www Verzeichnis veröffentlichen"), QString(),
        [this, veroeffentlichen] {
            // The year box's key is a path; its last part names the year folder to publish, and an
            // empty key publishes nothing.
            if (!cb_Jahre->Key().isEmpty())
                veroeffentlichen(QFileInfo(cb_Jahre->Key()).fileName());
        });
    ax_HTMLCreator_All = aktion("ax_HTMLCreator_All", QStringLiteral("Alle Jahre im www Verzeichnis veröffentlichen"),
        QString(), [veroeffentlichen] { veroeffentlichen(QString()); });
    ax_MailTo = aktion(
        "ax_MailTo", QStringLiteral("Bild an Email-Programm übergeben"), QString(), [this] { ax_MailToExecute(); });
    ax_SaveForMail = aktion("ax_SaveForMail", QStringLiteral("Bild auf 1280 Pixel verkleinern und speichern unter"),
        QString(), [this] { bildSpeichern(Speicherart::Verkleinert1280); });
    ax_SaveAs1920 = aktion("ax_SaveAs1920", QStringLiteral("Bild auf 1920 Pixel verkleinern und speichern unter"),
        QString(), [this] { bildSpeichern(Speicherart::Verkleinert1920); });
    ax_AlleBilderInDropbox
        = aktion("ax_AlleBilderInDropbox", QStringLiteral("Alle Bilder des Tages in Dropbox kopieren"), QString(),
            [this] { AlleBilderInDropbox(m_ui, *m_meter, m_browse->Bild(), m_browse->Fotos(), m_dropboxOrdner); });
    ax_kelAlbumKopieren = aktion("ax_kelAlbumKopieren", QStringLiteral("Kopieren"), QString(), [this] {
        // The export works on a snapshot that pairs each entry's text with the key at the same
        // index.
        TkelKeyItems liste;
        for (int i = 0; i < lb_copy->KeyCount(); ++i)
            liste.append({ lb_copy->Items().at(i), lb_copy->KeyList().at(i) });
        am_Export(m_ui)->Exportieren(Grundpfad(), liste, AlbumDatei(), Arbeitsdatum());
    });
    ax_kelAlbumSpeichern = aktion(
        "ax_kelAlbumSpeichern", QStringLiteral("Speichern"), QString(), [this] { ax_kelAlbumSpeichernExecute(); });
    ax_kelAlbumHTML = aktion("ax_kelAlbumHTML", QStringLiteral("HTML"), QString(), [this] {
        TkelKeyItems liste;
        for (int i = 0; i < lb_copy->KeyCount(); ++i)
            liste.append({ lb_copy->Items().at(i), lb_copy->KeyList().at(i) });
        am_ExportToHTML(m_ui)->ExportStarten(Grundpfad(), liste, AlbumDatei());
    });
    ax_kelAlbumGalleria = aktion("ax_kelAlbumGalleria", QStringLiteral("Galleria / Malihu"), QString(), [this] {
        TkelKeyItems liste;
        for (int i = 0; i < lb_copy->KeyCount(); ++i)
            liste.append({ lb_copy->Items().at(i), lb_copy->KeyList().at(i) });
        am_ExportToGalleria(m_ui)->ExportStarten(liste, AlbumDatei());
    });
    ax_kelAlbumDel = aktion("ax_kelAlbumDel", QStringLiteral("Eintrag aus Album entfernen"), QString(),
        [this] { ax_kelAlbumDelExecute(); });
    ax_Beenden = aktion("ax_Beenden", QStringLiteral("Beenden"), QString(), [this] { ax_BeendenExecute(); });
    // Toggles between photo and overview; uebersichtZeigen keeps the check mark in step.
    ax_Uebersicht = aktion("ax_Uebersicht", QStringLiteral("Übersicht"), QStringLiteral("Alle Bilder des Tages"),
        [this] { uebersichtZeigen(!uebersichtSichtbar()); });
    ax_Uebersicht->setCheckable(true);
    ax_Uebersicht->setShortcut(QKeySequence(Qt::Key_F6));

    // Keys of the window definition.
    ax_RefreshVerzeichnisDat->setShortcut(QKeySequence(Qt::Key_F5));
    ax_Einstellungen->setShortcut(QKeySequence(Qt::Key_NumberSign));
    ax_TagesAnfang->setShortcut(QKeySequence(Qt::Key_A));
    ax_TagesEnde->setShortcut(QKeySequence(Qt::Key_E));
    ax_TitelEingeben->setShortcut(QKeySequence(Qt::Key_F4));
    ax_DiaShow_Start->setShortcut(QKeySequence(Qt::Key_F8));
    ax_Kamera->setShortcut(QKeySequence(Qt::Key_F9));
    ax_Rotate_R->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    ax_Rotate_L->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    ax_SaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    ax_BildLoeschen->setShortcut(QKeySequence(Qt::Key_Delete));
    ax_BildAuswaehlen->setShortcut(QKeySequence(Qt::Key_Insert));
    // Keys assigned at start. Esc belongs to ax_Beenden alone, which ends a running slide
    // show first (two actions on one key would both stay silent).
    ax_Beenden->setShortcut(QKeySequence(Qt::Key_Escape));
    ax_BildVor->setShortcut(QKeySequence(Qt::Key_Space));
    ax_BildFirst->setShortcut(QKeySequence(Qt::Key_Home));
    ax_BildLast->setShortcut(QKeySequence(Qt::Key_End));
    ax_BildZur->setShortcut(QKeySequence(Qt::Key_Backspace));
    ax_TagVor->setShortcut(QKeySequence(Qt::Key_PageDown));
    ax_TagZur->setShortcut(QKeySequence(Qt::Key_PageUp));

    // The copy panel's buttons and context menu.
    const QList<QPair<QPushButton *, QAction *>> copyKnoepfe = { { bb_kelAlbumKopieren, ax_kelAlbumKopieren },
        { bb_kelAlbumSpeichern, ax_kelAlbumSpeichern }, { bb_kelAlbumHTML, ax_kelAlbumHTML },
        { bb_kelAlbumGalleria, ax_kelAlbumGalleria } };
    // Each copy-panel button mirrors its action: the name swaps "ax_" for "bb_"
    // ("ax_kelAlbumSpeichern" becomes "bb_kelAlbumSpeichern"), and text and enabled state are
    // copied now and on every change.
    for (const auto &k : copyKnoepfe) {
        QPushButton *knopf = k.first;
        QAction *a = k.second;
        knopf->setObjectName(QLatin1String("bb_") + a->objectName().mid(3));
        knopf->setText(a->text());
        knopf->setEnabled(a->isEnabled());
        connect(knopf, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, knopf, [knopf, a] {
            knopf->setText(a->text());
            knopf->setEnabled(a->isEnabled());
        });
    }
    // With ActionsContextMenu set on the list, this action becomes the list's right-click entry.
    lb_copy->addAction(ax_kelAlbumDel);

    // The nine buttons of the top bar.
    auto *zeile = static_cast<QHBoxLayout *>(pa_Top->layout());
    const QList<QPair<QAction *, const char *>> knoepfe = { { ax_JahrZur, "bb_JahrZur" }, { ax_TagZur, "bb_TagZur" },
        { ax_BildZur, "bb_BildZur" }, { ax_RefreshVerzeichnisDat, "bb_RefreshVerzeichnisDat" },
        { ax_Einstellungen, "bb_Einstellungen" }, { ax_Suche, "bb_Suche" }, { ax_BildVor, "bb_BildVor" },
        { ax_TagVor, "bb_TagVor" }, { ax_JahrVor, "bb_JahrVor" } };
    // Buttons are appended after the two selectors, in the order of the list above.
    for (const auto &k : knoepfe) {
        auto *knopf = new QToolButton(pa_Top);
        knopf->setObjectName(QLatin1String(k.second));
        knopf->setDefaultAction(k.first);
        knopf->setFocusPolicy(Qt::StrongFocus);
        knopf->setAutoRaise(false);
        zeile->addWidget(knopf);
        // The ">" button is kept because focus returns to it after start, slide show and overview.
        if (k.first == ax_BildVor)
            bb_BildVor = knopf;
    }
}

void Tam_Main::menueBauen()
{
    const QList<QAction *> eintraege = { ax_Uebersicht, ax_TagesAnfang, ax_TagesEnde, ax_TitelEingeben, ax_DiaShow_Start, ax_Kamera,
        nullptr, ax_Rotate_R, ax_Rotate_L, nullptr, ax_SaveAs, ax_BildLoeschen, nullptr, ax_ExportTitelToTxt,
        ax_kelAlbumOeffnen, ax_DateinameToClipboard, ax_GrosseSchrift, ax_Bilderliste, ax_AlleBilderAuswaehlen, nullptr,
        ax_HTMLCreator, ax_HTMLCreator_All, ax_MailTo, ax_SaveForMail, ax_SaveAs1920, ax_AlleBilderInDropbox };
    // A null entry becomes a separator in the photo view's menu.
    for (QAction *a : eintraege) {
        if (a)
            foto->AddAction(a);
        else
            foto->AddSeparator();
    }
}

// ---- Start-up ---------------------------------------------------------------------------

bool Tam_Main::starten(const QStringList &argumente)
{
    // The start phase keeps the browse handlers quiet until ersteAktivierung ends it.
    m_browse->setStartphase(true);
    // The retired switch is refused before anything is read, ending the run with code 1.
    if (!TrimBlanks(SchalterWert(argumente, QStringLiteral("/Grundpfad="))).isEmpty()) {
        Meldung(m_ui,
            QStringLiteral("Der Startparameter /Grundpfad= wird nicht mehr unterstützt.\rBenutzen Sie stattdessen den "
                           "Startparameter /Projekt="));
        m_endeCode = 1;
        return false;
    }
    m_projekt = ProjektName(SchalterWert(argumente, QStringLiteral("/Projekt=")));
    // A missing or unreadable /Systemdatum= falls back to today.
    const QDate systemdatum = DatumLesen(SchalterWert(argumente, QStringLiteral("/Systemdatum=")));
    m_arbeitsdatum = systemdatum.isValid() ? systemdatum : QDate::currentDate();
    // Folder and file names for the settings are set here, before PAR->Laden below reads them.
    TkelParameter::setKommandozeile(argumente);
    SetCompanyFolderName(QStringLiteral("tarnel"));
    SetProductFolderName(QStringLiteral("kelAlbum"));
    SetSharedIniFileName(ProjektIniDateiName(m_projekt));
    // A first argument ending in ".kelAlbum" in any case is taken as the album to open at start.
    if (!argumente.isEmpty()
        && QFileInfo(TrimBlanks(argumente.first())).suffix().compare(QLatin1String("kelAlbum"), Qt::CaseInsensitive)
            == 0)
        m_startAlbum = TrimBlanks(argumente.first());

    m_albumordner = ProgrammUnterordner(QStringLiteral("kelAlbum"));
    m_speicherordner = BilderOrdner();
    // A jpegtran next to the program is preferred over one on the search path; with neither, the
    // path stays empty and both rotate actions are hidden further down.
    const QString beiProgramm = ProgrammOrdner() + QStringLiteral("jpegtran");
    m_jpegtranDatei = QFileInfo(beiProgramm).isExecutable()
        ? beiProgramm
        : QStandardPaths::findExecutable(QStringLiteral("jpegtran"));

    // Loading runs PARBeforeLaden and PARLaden through the connected signals; from here on the
    // destructor saves the settings.
    PAR->Laden();
    m_geladen = true;

    m_par = new Tam_ParGlobal(m_ui, this);
    m_grundpfad = m_par->Grundpfad();
    // A missing base folder opens the settings dialog; cancelling it ends the start.
    if (!VerzeichnisVorhanden(m_grundpfad, nullptr)) {
        if (!m_par->Bearbeiten())
            return false;
        m_grundpfad = m_par->Grundpfad();
        // The dialog refuses an empty or relative base folder (a relative one would depend
        // on the folder the program was started in); a settings file edited by hand may
        // still bring one.
        if (m_grundpfad.isEmpty() || QFileInfo(m_grundpfad).isRelative()) {
            Fehlermeldung(m_ui, QStringLiteral("Bitte wählen Sie ein Grundverzeichnis aus."));
            return false;
        }
        // If the base folder still does not exist, the folder of the work date's year is created
        // below it; a failure ends the start.
        if (!VerzeichnisVorhanden(m_grundpfad, nullptr)
            && !VerzeichnisErstellen(m_grundpfad + JahrText(m_arbeitsdatum), &m_ui))
            return false;
    }
    m_browse->setGrundpfad(m_grundpfad);

    menueBauen();
    orientierungEinrichten();
    setWindowTitle(Tam_Browse::Titelprefix());
    ax_Rotate_R->setVisible(!m_jpegtranDatei.isEmpty());
    ax_Rotate_L->setVisible(!m_jpegtranDatei.isEmpty());
    EinstellungenUebernehmen();
    // The command-line album is opened before browsing starts and before the remembered one is
    // offered.
    if (!m_startAlbum.isEmpty())
        StartMitAlbum(m_startAlbum);
    m_browse->StartOhneAlbum(m_gespeichertesJahr, m_gespeicherterTag);
    ersteSchritteZeigen();
    // Runs last and on its own: a remembered copy list is offered only when no album is open yet,
    // and a failure here does not fail the start.
    BefehlAusfuehren(m_ui, [this] { unterbrocheneKopierlisteAnbieten(); });
    return true;
}

void Tam_Main::PARBeforeLaden()
{
    TkelKeyComboBox::SetDropDownMaximum(kDropDownMaximum);
    // A fixed name in a shared folder could belong to another user, or be a link placed
    // there by one: the folder is made new for this run, below the user's runtime folder
    // where there is one.
    QString basis = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Without a usable runtime folder the general temporary folder is used.
    if (basis.isEmpty() || !QFileInfo(basis).isDir())
        basis = TempOrdner();
    // QTemporaryDir replaces the trailing XXXXXX with a fresh, unique part.
    m_arbeit = std::make_unique<QTemporaryDir>(QDir(basis).filePath(
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QLatin1String("-XXXXXX")));
    // An empty working folder marks a failed creation; ax_MailToExecute tests for it.
    m_arbeitsordner = m_arbeit->isValid() ? m_arbeit->path() + QLatin1Char('/') : QString();
}

void Tam_Main::PARLaden()
{
    // Both defaults lie in the program's album folder.
    m_titelExportDatei = PAR->ReadString(
        QStringLiteral("Titel exportieren nach"), m_albumordner + QStringLiteral("kelAlbumAlleTitel.txt"));
    m_albumDatei
        = PAR->ReadString(QStringLiteral("kelAlbum speichern in"), m_albumordner + QStringLiteral("Album.kelAlbum"));
    m_gespeichertesJahr = PAR->ReadString(QStringLiteral("cb_Jahre"), QString());
    m_gespeicherterTag = PAR->ReadString(QStringLiteral("cb_Tage"), QString());
    ax_GrosseSchrift->setChecked(PAR->ReadBool(QStringLiteral("ax_GrosseSchrift"), false));
    ax_Bilderliste->setChecked(PAR->ReadBool(QStringLiteral("ax_Bilderliste"), false));
    // A damaged settings file must not leave a panel of no width that cannot be dragged open.
    const auto mass = [this](const char *key, int vorgabe) {
        const int wert = PAR->ReadInteger(QLatin1String(key), vorgabe);
        // Example: a stored 5 with a default of 300 gives 300, since 5 is below kKleinstesMass.
        return wert >= kKleinstesMass ? wert : vorgabe;
    };
    // The current member values serve as defaults, so each keeps its initial value when the key is
    // absent.
    m_paCopyBreite = mass("pa_Copy", m_paCopyBreite);
    m_paLBreite = mass("pa_L", m_paLBreite);
    m_fotoCopyHoehe = mass("foto_copy", m_fotoCopyHoehe);
    m_dropboxOrdner = PAR->ReadString(QStringLiteral("ax_AlleBilderInDropbox"), DokumenteOrdner());
}

void Tam_Main::PARSpeichern()
{
    // The keys match those read in PARLaden.
    PAR->WriteString(QStringLiteral("Titel exportieren nach"), m_titelExportDatei);
    PAR->WriteString(QStringLiteral("kelAlbum speichern in"), m_albumDatei);
    PAR->WriteString(QStringLiteral("cb_Jahre"), cb_Jahre->Key());
    PAR->WriteString(QStringLiteral("cb_Tage"), cb_Tage->Key());
    PAR->WriteBool(QStringLiteral("ax_GrosseSchrift"), ax_GrosseSchrift->isChecked());
    PAR->WriteBool(QStringLiteral("ax_Bilderliste"), ax_Bilderliste->isChecked());
    PAR->WriteInteger(QStringLiteral("pa_Copy"), m_paCopyBreite);
    PAR->WriteInteger(QStringLiteral("pa_L"), m_paLBreite);
    PAR->WriteInteger(QStringLiteral("foto_copy"), m_fotoCopyHoehe);
    PAR->WriteString(QStringLiteral("ax_AlleBilderInDropbox"), m_dropboxOrdner);
    // Same key as the one written at once when an album opens, so the final save keeps what
    // offenesAlbumMerken last decided.
    PAR->WriteString(QStringLiteral("kelAlbum offen"), m_albumMerken ? m_albumDatei : QString());
}

void Tam_Main::showEvent(QShowEvent *event)
{
    TPexMainForm::showEvent(event);
    // Without a window manager (a bare X server) the window may never be activated; the
    // browse handlers must not stay switched off then.
    if (m_browse->Startphase())
        QTimer::singleShot(0, this, &Tam_Main::ersteAktivierung);
}

void Tam_Main::ersteAktivierung()
{
    // A decided end code means the window is about to close, so nothing is set up.
    if (m_endeCode >= 0 || !m_browse->Startphase())
        return;
    // Ending the start phase first makes any second call return immediately.
    m_browse->setStartphase(false);
    showMaximized();
    // The display switches are applied again now that the window is shown and sized.
    BilderlisteAnpassen();
    SchriftAnpassen();
    bb_BildVor->setFocus();
}

// ---- Settings and display switches ------------------------------------------------------

void Tam_Main::EinstellungenUebernehmen()
{
    // Called after start-up and after the settings dialog saves, so every setting takes effect
    // without a restart.
    foto->setGrossanpassen(m_par->GrosseFotosAnpassen());
    m_zeilenzahl = m_par->Zeilenzahl();
    m_browse->setMitWochentag(m_par->MitWochentag());
    ax_HTMLCreator->setVisible(m_par->HtmlExportAktiv());
    ax_HTMLCreator_All->setVisible(m_par->HtmlExportAktiv());
    cb_Jahre->setMaxVisibleItems(m_zeilenzahl);
    cb_Tage->setMaxVisibleItems(m_zeilenzahl);
    BilderlisteAnpassen();
    SchriftAnpassen();
}

void Tam_Main::SchriftAnpassen()
{
    QFont jahre = cb_Jahre->font();
    QFont tage = cb_Tage->font();
    // The TV font comes with its stored colour; the normal font with the window's colours.
    QPalette farben = palette();
    // m_par is checked because it exists only once starten has created it.
    if (ax_GrosseSchrift->isChecked() && m_par) {
        jahre = tage = m_par->GrosseSchrift();
        for (QPalette::ColorRole rolle : { QPalette::Text, QPalette::ButtonText, QPalette::WindowText })
            farben.setColor(rolle, m_par->GrosseSchriftFarbe());
    } else {
        jahre.setPointSize(font().pointSize());
        tage.setPointSize(font().pointSize());
    }
    for (TkelKeyComboBox *box : { cb_Jahre, cb_Tage }) {
        box->setPalette(farben);
        if (box->lineEdit())
            box->lineEdit()->setPalette(farben);
    }
    cb_Jahre->setFont(jahre);
    cb_Tage->setFont(tage);
    // The top bar follows the day selector's height plus 10, so the larger TV font still fits.
    pa_Top->setFixedHeight(cb_Tage->sizeHint().height() + 10);
}

void Tam_Main::BilderlisteAnpassen()
{
    pa_L->setVisible(ax_Bilderliste->isChecked());
    splitterSetzen();
}

void Tam_Main::splitterSetzen()
{
    // Nothing to size while the image list is hidden.
    if (!pa_L->isVisible())
        return;
    // Same scheme as the copy panel: the list gets its remembered width out of its and the stack's
    // total. Example: 0, 1000, 0 with 250 remembered becomes 250, 750, 0.
    QList<int> breiten = sp_Haupt->sizes();
    const int gesamt = breiten.value(0) + breiten.value(1);
    breiten[0] = m_paLBreite;
    breiten[1] = qMax(1, gesamt - m_paLBreite);
    sp_Haupt->setSizes(breiten);
}

void Tam_Main::ax_EinstellungenExecute()
{
    // Only "Speichern" takes the settings over; after "Abbruch" the window stays as it is.
    // A settings file that refuses the save does not undo the user's "Speichern": the
    // settings take effect for this run, and the refusal is shown afterwards.
    std::exception_ptr fehler;
    bool gespeichert = false;
    try {
        gespeichert = m_par->Bearbeiten();
    } catch (...) {
        fehler = std::current_exception();
        gespeichert = true;
    }
    if (gespeichert) {
        EinstellungenUebernehmen();
        // The selected year is listed again in the new form, with its newest day.
        m_browse->JahreNeuLaden();
    }
    if (fehler)
        std::rethrow_exception(fehler);
}

// ---- Browse position mirrored -----------------------------------------------------------

void Tam_Main::fotosSpiegeln()
{
    // The flag suppresses the list's row signals while it is cleared and refilled.
    m_spiegeln = true;
    lb_Fotos->clear();
    lb_Fotos->addItems(m_browse->Fotos());
    m_spiegeln = false;
    // Space and Backspace at a day's end move the overview on to the next day's grid.
    if (uebersichtSichtbar())
        ue_Uebersicht->Modell()->setFotos(m_browse->Fotos());
}

void Tam_Main::fotoIndexSpiegeln(int index)
{
    m_spiegeln = true;
    // A negative index clears the list's current row.
    lb_Fotos->setCurrentRow(index);
    m_spiegeln = false;
    if (uebersichtSichtbar()) {
        ue_Uebersicht->Modell()->setAktuell(index);
        // value returns an empty path for an index outside the list.
        ue_Uebersicht->Markieren(m_browse->Fotos().value(index));
    }
}

bool Tam_Main::eventFilter(QObject *objekt, QEvent *event)
{
    // Every key reaches the shortcuts through this event first, so it tells whether the
    // command about to run comes from a held key.
    if (event->type() == QEvent::ShortcutOverride
        || (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent *>(event)->isAutoRepeat()))
        m_wiederholung = event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->isAutoRepeat();
    // The event is never consumed here.
    return TPexMainForm::eventFilter(objekt, event);
}

void Tam_Main::bildZeigen(const QString &pfad)
{
    if (!m_wiederholung) {
        // A normal call drops any pending photo, so a timer already queued shows nothing stale.
        m_ausstehendesBild.clear();
        bildJetztZeigen(pfad);
        return;
    }
    // Holding Space must not decode every photo it passes: the presses already queued move
    // the position on, and only the photo reached when they are done is decoded.
    m_ausstehendesBild = pfad;
    // Only one zero-delay call is queued; later paths just replace the pending one. Three queued
    // Space presses give three calls, one timer, and only the third photo is decoded.
    if (m_anzeigeGeplant)
        return;
    m_anzeigeGeplant = true;
    QTimer::singleShot(0, this, [this] {
        m_anzeigeGeplant = false;
        if (!m_ausstehendesBild.isEmpty())
            bildJetztZeigen(std::exchange(m_ausstehendesBild, QString()));
    });
}

void Tam_Main::bildJetztZeigen(const QString &pfad)
{
    foto->setBildDateiname(pfad);
    // While this photo is looked at, the next one of the day is decoded for the ">" to come.
    const QString naechstes = m_browse->NaechstesBild();
    if (!naechstes.isEmpty())
        foto->Vorbereiten(naechstes);
}

bool Tam_Main::uebersichtSichtbar() const
{
    return st_Anzeige->currentWidget() == ue_Uebersicht;
}

void Tam_Main::uebersichtZeigen(bool zeigen)
{
    // The check mark is set even when the view does not change, so the action always shows the
    // real state.
    ax_Uebersicht->setChecked(zeigen);
    if (zeigen == uebersichtSichtbar())
        return;
    TkelUebersichtModell *modell = ue_Uebersicht->Modell();
    if (zeigen) {
        // The model is filled before the overview becomes current, and the tile is marked only
        // after that.
        modell->setFotos(m_browse->Fotos());
        modell->setAktuell(m_browse->FotoIndex());
        st_Anzeige->setCurrentWidget(ue_Uebersicht);
        ue_Uebersicht->Markieren(m_browse->Bild());
        ue_Uebersicht->setFocus();
        return;
    }
    st_Anzeige->setCurrentWidget(foto);
    // The tiles of a day not shown are not kept.
    modell->setFotos({});
    fokusZurueck();
}

void Tam_Main::markiertesBildUebernehmen()
{
    // Outside the overview the current photo already is the one shown.
    if (!uebersichtSichtbar())
        return;
    // A marked path no longer in the day's list gives -1 and changes nothing.
    const int index = int(m_browse->Fotos().indexOf(ue_Uebersicht->MarkiertesFoto()));
    if (index >= 0 && index != m_browse->FotoIndex())
        m_browse->FotoWaehlen(index);
}

void Tam_Main::fokusZurueck()
{
    if (uebersichtSichtbar()) {
        ue_Uebersicht->setFocus();
        return;
    }
    // During a slide show the top bar is hidden and focus stays where it is.
    if (pa_Top->isVisible())
        bb_BildVor->setFocus();
}

// ---- Slide show and end -----------------------------------------------------------------

void Tam_Main::ax_DiaShow_StartExecute()
{
    // F8 during the show moves on at once, and the next photo gets its full time.
    if (Timer->isActive()) {
        m_browse->BildVor();
        Timer->start();
        return;
    }
    // Nothing to show in an archive without photos.
    if (m_browse->Bild().isEmpty())
        return;
    uebersichtZeigen(false);
    // Changing the window flags of a visible window hides it, so it is shown maximised again right
    // after.
    setWindowFlag(Qt::FramelessWindowHint, true);
    showMaximized();
    pa_Top->hide();
    foto->setFocus();
    activateWindow();
    // The show starts with the next photo, not the one already on screen.
    m_browse->BildVor();
    m_ui.ereignisseVerarbeiten();
    Timer->start();
    // Tam_Browse is told about the show only after the timer runs.
    m_browse->setDiashow(true);
    TastenhilfeBereich(this, QStringLiteral("Diashow"));
}

void Tam_Main::ax_DiaShow_StopExecute()
{
    if (!Timer->isActive())
        return;
    Timer->stop();
    m_browse->setDiashow(false);
    TastenhilfeBereich(this, QStringLiteral("Hauptfenster"));
    m_ui.ereignisseVerarbeiten();
    // Leaving the show undoes the frame change in the same way, then moves on one photo and brings
    // the top bar back.
    setWindowFlag(Qt::FramelessWindowHint, false);
    showMaximized();
    activateWindow();
    m_browse->BildVor();
    pa_Top->show();
    bb_BildVor->setFocus();
}

void Tam_Main::TimerTimer()
{
    // The show waits while a dialog or message is open; it goes on with the next tick.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    // A tick goes through BefehlAusfuehren so a failing photo does not break out of the timer
    // slot.
    BefehlAusfuehren(m_ui, [this] { m_browse->BildVor(); });
}

void Tam_Main::ax_BeendenExecute()
{
    // Esc first ends a running show; only a second Esc closes the window.
    if (Timer->isActive())
        ax_DiaShow_StopExecute();
    else
        close();
}

// ---- Titles -----------------------------------------------------------------------------

void Tam_Main::ax_TitelEingebenExecute()
{
    // The day key is taken before the dialog opens and used for saving, so navigating meanwhile
    // cannot move the title to another day.
    const QString tag = cb_Tage->Key();
    if (tag.isEmpty())
        return;
    QString titel = m_browse->TagesTitel();
    if (!am_TitelEingabe()->TitelAbfragen(m_browse->TagesOrdner(), titel))
        return;
    // The title belongs to the day named in the dialog's caption, wherever the window is now.
    m_browse->TitelSpeichern(tag, titel);
}

void Tam_Main::ax_ExportTitelToTxtExecute()
{
    // The export receives a snapshot pairing each year's text with its key at the same index.
    TkelKeyItems jahre;
    for (int i = 0; i < cb_Jahre->KeyCount(); ++i)
        jahre.append({ cb_Jahre->Items().at(i), cb_Jahre->KeyList().at(i) });
    TitelExportieren(m_ui, *m_meter, jahre, m_titelExportDatei);
}

// ---- Copy list --------------------------------------------------------------------------

bool Tam_Main::AlbumOffen() const
{
    // isHidden reflects the explicit hide or show even while the window itself is not yet shown,
    // as in StartMitAlbum during construction.
    return !pa_Copy->isHidden();
}

void Tam_Main::copyLabelSetzen()
{
    // Example: "Album.kelAlbum" with three entries shows "Album 3 Bilder ausgewählt.".
    la_copy->setText(QFileInfo(m_albumDatei).completeBaseName() + QLatin1Char(' ') + QString::number(lb_copy->KeyCount())
        + QStringLiteral(" Bilder ausgewählt."));
}

void Tam_Main::albumLaden()
{
    // The album is remembered as open before anything is read, so a run killed from here on offers
    // its copy list at the next start.
    offenesAlbumMerken(true);
    // An accepted temporary copy replaces reading the album file.
    if (albumTempAnbieten())
        return;
    const TkelAlbumLadenErgebnis album = AlbumLaden(m_albumDatei, m_grundpfad);
    lb_copy->Clear();
    for (const TkelKeyItem &eintrag : album.items)
        lb_copy->AddKey(eintrag.key, eintrag.text);
    // The freshly read list is unchanged; the temporary mirror forgets its earlier state.
    m_albumSpiegel.Vergessen();
    m_albumGeaendert = false;
    copyLabelSetzen();
    // The panel shows the album just opened, and "Eintrag aus Album entfernen" has an entry.
    if (lb_copy->KeyCount() > 0) {
        const QString erstes = lb_copy->KeyList().constFirst();
        lb_copy->SetKey(erstes);
        foto_copy->setBildDateiname(erstes);
    }
}

bool Tam_Main::albumNamePruefen(const QString &pfad)
{
    // Too long a name shows a message and is refused.
    if (AlbumNamePasst(pfad))
        return true;
    Meldung(m_ui,
        QStringLiteral("Der Name der Kopierliste\r") + QFileInfo(pfad).completeBaseName()
            + QStringLiteral("\rist zu lang. Bitte wählen Sie einen kürzeren Namen."));
    return false;
}

void Tam_Main::albumZwischenspeichern()
{
    // Each change of the list goes to the album's temporary copy at once.
    m_albumSpiegel.Schreiben(m_albumDatei, lb_copy->Items());
}

void Tam_Main::StartMitAlbum(const QString &pfad)
{
    m_albumDatei = pfad;
    // The panel is shown before loading, so the album counts as open even when reading fails.
    copyPanelZeigen(true);
    // An album that cannot be read must not keep the program from starting: its message is
    // shown and the copy list starts empty.
    BefehlAusfuehren(m_ui, [this] { albumLaden(); });
    // The label is set again because a load that failed never reached its own copyLabelSetzen.
    copyLabelSetzen();
}

bool Tam_Main::AlbumSicherstellen(const QString &vorschlag)
{
    // With an album already open the caller uses it as it is.
    if (AlbumOffen())
        return true;
    QString pfad = m_albumDatei;
    // A long day title must not suggest a name whose temporary copies cannot be written.
    if (!TrimBlanks(vorschlag).isEmpty())
        pfad = QFileInfo(m_albumDatei).path() + QLatin1Char('/') + AlbumNameKuerzen(Dateiname(vorschlag))
            + QLatin1String(AlbumExtension);
    // Cancelling the dialog leaves no album open and the caller adds nothing.
    if (!DateiSpeichernDialog(m_ui, QStringLiteral("kelAlbum speichern in"), QStringLiteral("*.kelAlbum"), pfad))
        return false;
    // A name that is too long or a folder that cannot be written ends the attempt before the album
    // is loaded.
    if (!albumNamePruefen(pfad) || !VerzeichnisBeschreibbar(QFileInfo(pfad).path(), &m_ui))
        return false;
    m_albumDatei = pfad;
    // Loading may offer the chosen album's temporary copy or read an existing file; the panel is
    // shown afterwards.
    albumLaden();
    copyPanelZeigen(true);
    return true;
}

void Tam_Main::ax_BildAuswaehlenExecute()
{
    markiertesBildUebernehmen();
    const QString bild = m_browse->Bild();
    if (bild.isEmpty() || !AlbumSicherstellen(QString()))
        return;
    // A photo already listed is not added twice, but the step still marks the list changed and
    // moves on.
    if (!lb_copy->KeyExists(bild))
        lb_copy->AddKey(bild, RelativerFotoPfad(m_grundpfad, bild));
    m_albumGeaendert = true;
    foto_copy->setBildDateiname(bild);
    copyLabelSetzen();
    // Moving on after each pick lets repeated Insert presses take consecutive photos.
    m_browse->BildVor();
    albumZwischenspeichern();
}

void Tam_Main::ax_AlleBilderAuswaehlenExecute()
{
    // The day's text without " - (ohne Titel)" is suggested as the album name.
    const QString vorschlag = AlleErsetzen(cb_Tage->currentText(), QStringLiteral(" - (ohne Titel)"), QString());
    if (!AlbumSicherstellen(vorschlag))
        return;
    const QStringList fotos = m_browse->Fotos();
    for (const QString &bild : fotos) {
        if (!lb_copy->KeyExists(bild))
            lb_copy->AddKey(bild, RelativerFotoPfad(m_grundpfad, bild));
    }
    // An empty day leaves the changed flag as it was.
    if (!fotos.isEmpty())
        m_albumGeaendert = true;
    albumZwischenspeichern();
    if (!fotos.isEmpty())
        foto_copy->setBildDateiname(fotos.constLast());
    copyLabelSetzen();
}

void Tam_Main::ax_kelAlbumDelExecute()
{
    const QString key = lb_copy->Key();
    if (key.isEmpty())
        return;
    lb_copy->DelKey(key);
    // After removal the list's new current entry, if any, appears in the preview.
    if (!lb_copy->Key().isEmpty())
        foto_copy->setBildDateiname(lb_copy->Key());
    m_albumGeaendert = true;
    copyLabelSetzen();
    albumZwischenspeichern();
}

void Tam_Main::ax_kelAlbumSpeichernExecute()
{
    if (!AlbumOffen())
        return;
    // A save that throws stops here: the panel stays open and the list stays marked changed.
    AlbumSpeichern(m_albumDatei, lb_copy->Items());
    copyPanelZeigen(false);
    m_albumGeaendert = false;
    // A saved album is no longer offered at the next start.
    offenesAlbumMerken(false);
}

void Tam_Main::ax_kelAlbumOeffnenExecute()
{
    if (AlbumOffen()) {
        // The open album is saved before the dialog, so it stays saved even if the dialog is
        // cancelled and the panel stays open.
        AlbumSpeichern(m_albumDatei, lb_copy->Items());
        m_albumGeaendert = false;
    }
    QString pfad = m_albumDatei;
    if (!DateiOeffnenDialog(m_ui, QStringLiteral("kelAlbum laden aus"), QStringLiteral("*.kelAlbum"), pfad))
        return;
    // The same checks as for a new album guard the chosen file.
    if (!albumNamePruefen(pfad) || !VerzeichnisBeschreibbar(QFileInfo(pfad).path(), &m_ui))
        return;
    m_albumDatei = pfad;
    albumLaden();
    copyPanelZeigen(true);
}

void Tam_Main::closeEvent(QCloseEvent *event)
{
    bool schliessen = true;
    BefehlAusfuehren(m_ui, [&] {
        if (m_albumGeaendert && AlbumOffen()
            && Frage(m_ui, QStringLiteral("Wollen Sie die Änderungen an ") + m_albumDatei + QStringLiteral(" speichern?"))) {
            // A save that fails keeps the window open: the user can still act on the message
            // (the list is in the temporary file either way).
            schliessen = false;
            AlbumSpeichern(m_albumDatei, lb_copy->Items());
            m_albumGeaendert = false;
            schliessen = true;
        }
    });
    if (!schliessen) {
        event->ignore();
        return;
    }
    // Saved, unchanged or declined: nothing to offer at the next start.
    if (m_albumMerken)
        offenesAlbumMerken(false);
    TPexMainForm::closeEvent(event);
}

// ---- Photo commands ---------------------------------------------------------------------

void Tam_Main::bildDrehen(int grad)
{
    markiertesBildUebernehmen();
    const QString bild = m_browse->Bild();
    if (bild.isEmpty() || m_jpegtranDatei.isEmpty())
        return;
    // The view shows the file as it is on disk now, turned or not.
    const auto neuZeigen = qScopeGuard([this, bild] {
        // The guard runs even when turning throws: the list is read again and the photo and its
        // tile are shown from disk.
        m_browse->FotosNeuLesen();
        foto->setBildDateiname(bild);
        ue_Uebersicht->Modell()->Erneuern(bild);
        fokusZurueck();
    });
    BildDrehen(m_ui, m_jpegtranDatei, bild, grad);
}

void Tam_Main::bildSpeichern(Speicherart art)
{
    markiertesBildUebernehmen();
    // A copy saved into the listed day (or over one of its photos) belongs to its list.
    const auto neuLesen = qScopeGuard([this] { m_browse->FotosNeuLesen(); });
    BildSpeichern(m_ui, art, m_browse->Bild(), m_speicherordner);
}

void Tam_Main::ax_BildLoeschenExecute()
{
    markiertesBildUebernehmen();
    const QString bild = m_browse->Bild();
    if (bild.isEmpty())
        return;
    // The view moves on first; then the list drops the photo, so that no later command
    // ("Alle Bilder in Kopierliste übernehmen") takes it.
    m_browse->BildVor();
    // The list is read again only when the photo really went to the trash.
    if (InPapierkorb(m_ui, bild))
        m_browse->FotosNeuLesen();
}

void Tam_Main::ax_MailToExecute()
{
    markiertesBildUebernehmen();
    const QString bild = m_browse->Bild();
    if (bild.isEmpty())
        return;
    if (m_arbeitsordner.isEmpty()) {
        Meldung(m_ui, QStringLiteral("Das Arbeitsverzeichnis konnte nicht erstellt werden."));
        return;
    }
    // The photo's position in the day's list goes along; it is -1 if the photo is no longer
    // listed.
    BildAnEmail(m_ui, bild, int(m_browse->Fotos().indexOf(bild)), m_browse->TagesTitel(), m_arbeitsordner,
        QStandardPaths::findExecutable(QStringLiteral("xdg-email")));
}
