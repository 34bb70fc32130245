/*
 * Builds the camera download window: a folder picker for the camera, options for deleting, date
 * checking and the day-folder form, a download button and a photo panel that previews the camera's
 * JPEGs. The constructor lays out the three groups and routes every button through
 * BefehlAusfuehren. It then loads the remembered settings through PAR and reads the camera folder;
 * the destructor saves the settings again. Importieren sets the target and runs the window
 * modally, and herunterladen turns the controls into a TkelHerunterladenAuftrag whose callbacks
 * feed the panel. am_Kamera keeps a single live instance.
 */
#include "transfer/alb_kamera.h"

#include "framework/ke7_sys.h"
#include "framework/ke7_uiservices.h"
#include "widgets/ke7_befehl.h"
#include "transfer/alb_herunterladen.h"
#include "transfer/ke7_fotopanel.h"
#include "widgets/ke7_directorykeycombobox.h"
#include "widgets/ke7_parameter.h"
#include "widgets/ke7_radiogroup.h"
#include "widgets/ke7_tacho.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Tag that marks the controls whose state PAR loads and saves; setTagInclusive(kPersistiert) below
// restricts PAR to exactly the four tagged here.
const int kPersistiert = 99;
// Bound of the day shift the correction dialog accepts, from -36500 to +36500 days.
const int kKorrekturGrenze = 36500;
} // namespace

Tam_Kamera::Tam_Kamera(TkelUiServices &ui, QWidget *parent)
    : TPexForm(parent)
    , gb_Pfad(new QGroupBox(QStringLiteral("1. Pfad zur Kamera auswählen"), this))
    , gb_Parameter(new QGroupBox(QStringLiteral("2. Parameter einstellen"), this))
    , gb_Herunterladen(new QGroupBox(QStringLiteral("3. Herunterladen"), this))
    , ed_Kamera(new TkelDirectoryKeyComboBox(gb_Pfad, &ui))
    , cx_Del(new QCheckBox(QStringLiteral("Bilder nach dem herunterladen von der Kamera löschen"), gb_Parameter))
    , bb_Refresh(new QPushButton(QStringLiteral("Refresh"), gb_Parameter))
    , cx_DatumUeberpruefen(new QCheckBox(
          QStringLiteral("Datum überprüfen (nur für ältere \"vergessliche\" Kameras nötig)"), gb_Parameter))
    , rg_modus(new TkelRadioGroup(QStringLiteral("Ziel Ordner"), gb_Parameter))
    , bb_Download(new QPushButton(QStringLiteral("Bilder herunterladen"), gb_Herunterladen))
    , foto(new TkelFotoPanel(ui, this))
    , PAR(new TkelParameter(this))
    , m_ui(ui)
    , m_meter(new TkelTacho(this, ui))
{
    setObjectName(QStringLiteral("Tam_Kamera"));
    setWindowTitle(QStringLiteral("Digitalkamera als Wechselplatte"));
    gb_Pfad->setObjectName(QStringLiteral("gb_Pfad"));
    gb_Parameter->setObjectName(QStringLiteral("gb_Parameter"));
    gb_Herunterladen->setObjectName(QStringLiteral("gb_Herunterladen"));
    ed_Kamera->setObjectName(QStringLiteral("ed_Kamera"));
    cx_Del->setObjectName(QStringLiteral("cx_Del"));
    bb_Refresh->setObjectName(QStringLiteral("bb_Refresh"));
    cx_DatumUeberpruefen->setObjectName(QStringLiteral("cx_DatumUeberpruefen"));
    rg_modus->setObjectName(QStringLiteral("rg_modus"));
    bb_Download->setObjectName(QStringLiteral("bb_Download"));
    foto->setObjectName(QStringLiteral("foto"));

    // The item order is the Datumsform order: herunterladen clamps the index to 0..2 and converts
    // it directly.
    rg_modus->setItems({ QStringLiteral("JJJJMMTT  (Olympus)"), QStringLiteral("JJJJ_MM_TT (Canon IXUS 40)"),
        QStringLiteral("JJJJ-MM-TT (digiKam)") });
    rg_modus->setItemIndex(0);
    for (QObject *c : { static_cast<QObject *>(ed_Kamera), static_cast<QObject *>(cx_Del),
             static_cast<QObject *>(cx_DatumUeberpruefen), static_cast<QObject *>(rg_modus) })
        setTag(c, kPersistiert);

    // Layouts give the stretched picker and button their width from the group, as the
    // resize rule asks (parent width minus left position minus 5).
    auto *pfad = new QVBoxLayout(gb_Pfad);
    pfad->setContentsMargins(8, 4, 5, 8);
    pfad->addWidget(ed_Kamera);

    auto *parameter = new QGridLayout(gb_Parameter);
    parameter->setContentsMargins(8, 4, 5, 8);
    parameter->addWidget(cx_Del, 0, 0);
    parameter->addWidget(bb_Refresh, 0, 1, Qt::AlignRight);
    parameter->addWidget(cx_DatumUeberpruefen, 1, 0, 1, 2);
    parameter->addWidget(rg_modus, 2, 0, 1, 2);

    auto *laden = new QVBoxLayout(gb_Herunterladen);
    laden->setContentsMargins(8, 4, 5, 8);
    laden->addWidget(bb_Download);

    auto *spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(6, 6, 6, 6);
    spalte->addWidget(gb_Pfad);
    spalte->addWidget(gb_Parameter);
    spalte->addWidget(gb_Herunterladen);
    // Stretch factor 1: the photo panel takes all height the three groups leave over.
    spalte->addWidget(foto, 1);

    foto->setFrameShape(QFrame::StyledPanel);
    foto->setStretch(false);
    foto->setGrossanpassen(true);
    foto->setAnzeigeEnabled(false);
    foto->setStatusbarVisible(true);
    // A click on the photo steps to the next one.
    connect(foto, &TkelFotoPanel::OnClick, this, [this] { BefehlAusfuehren(m_ui, [this] { foto->BildVor(); }); });
    connect(bb_Refresh, &QPushButton::clicked, this, [this] { BefehlAusfuehren(m_ui, [this] { bb_RefreshClick(); }); });
    // A folder chosen with "..." or picked from the remembered ones is loaded at once, so that
    // "Bilder herunterladen" does not wait for "Refresh".
    const auto gewaehlt = [this] {
        BefehlAusfuehren(m_ui, [this] {
            // A folder that does not exist is skipped silently here, unlike Refresh, which reports
            // it.
            if (VerzeichnisVorhanden(ed_Kamera->Directory(), nullptr))
                Aktualisieren();
        });
    };
    connect(ed_Kamera->Knopf(), &QPushButton::clicked, this, gewaehlt);
    connect(ed_Kamera, &TkelKeyComboPanel::OnChange, this, gewaehlt);
    connect(
        bb_Download, &QPushButton::clicked, this, [this] { BefehlAusfuehren(m_ui, [this] { bb_DownloadClick(); }); });
    // Enter on a button presses it; elsewhere it moves on like Tab.
    bb_Download->setAutoDefault(false);
    bb_Refresh->setAutoDefault(false);

    resize(560, 720);

    // Tags and save flags must be set before Laden, so that the remembered folder is already in
    // ed_Kamera when the focus is chosen below.
    PAR->setFormPosSizeSave(true);
    PAR->setTagInclusive(kPersistiert);
    ed_Kamera->setKelPAR_Save_Keys(true);
    BefehlAusfuehren(m_ui, [this] { PAR->Laden(); });
    // With a usable remembered folder the user can download at once; otherwise the focus goes to
    // the picker.
    if (VerzeichnisVorhanden(ed_Kamera->Directory(), nullptr))
        bb_Download->setFocus(Qt::OtherFocusReason);
    else
        ed_Kamera->setFocus(Qt::OtherFocusReason);
    foto->setAnzeigeEnabled(true);
    Aktualisieren();
}

Tam_Kamera::~Tam_Kamera()
{
    // Saving here stores the last state of the tagged controls, the window geometry and the
    // picker's keys.
    BefehlAusfuehren(m_ui, [this] { PAR->Speichern(); });
}

bool Tam_Kamera::Importieren(const QString &grundpfad)
{
    // herunterladen reads m_ziel, so it must be set before exec.
    m_ziel = grundpfad;
    rg_modus->setTitle(QStringLiteral("Zielordner ") + grundpfad);
    KameraVorschlagen(KameraVorschlaege());
    // Blocks until accept or close; the result of exec is not used, true is returned in both
    // cases.
    exec();
    return true;
}

void Tam_Kamera::KameraVorschlagen(const QStringList &vorschlaege)
{
    // The choice is read before the suggestions are added, and the test below is made on that
    // earlier choice.
    const QString gewaehlt = ed_Kamera->Directory();
    for (const QString &v : vorschlaege) {
        if (!ed_Kamera->Combo()->KeyExists(v))
            ed_Kamera->AddDirectory(v);
    }
    // A card that was plugged in is offered at once, unless the remembered folder is there.
    if (!vorschlaege.isEmpty() && !VerzeichnisVorhanden(gewaehlt, nullptr)) {
        // For example, with suggestions {A, B} and a remembered folder that no longer exists, A is
        // selected and the download button gets the focus.
        ed_Kamera->SetDirectory(vorschlaege.constFirst());
        bb_Download->setFocus(Qt::OtherFocusReason);
    }
}

void Tam_Kamera::Aktualisieren()
{
    foto->setGrundpfad(ed_Kamera->Directory());
    // Reloading with no path starts the panel at its first photo.
    foto->Neuladen(true);
    // Enabled only when the panel found at least one photo in the folder.
    bb_Download->setEnabled(foto->Anzahl() > 0);
}

void Tam_Kamera::bb_RefreshClick()
{
    const QString kamera = ed_Kamera->Directory();
    if (VerzeichnisVorhanden(kamera, nullptr))
        Aktualisieren();
    else
        Meldung(m_ui, QStringLiteral("Die Kamera wurde nicht gefunden.\r") + kamera);
}

void Tam_Kamera::bb_DownloadClick()
{
    // Disabled for the run, so that a second click cannot start another download while events are
    // processed.
    bb_Download->setEnabled(false);
    const bool gelaufen = herunterladen();
    // Re-enabled from the panel's count, which Aktualisieren has just refreshed; it stays off when
    // the camera folder holds no photos any more.
    bb_Download->setEnabled(foto->Anzahl() > 0);
    if (gelaufen)
        accept();
}

bool Tam_Kamera::herunterladen()
{
    TkelHerunterladenAuftrag auftrag;
    auftrag.kamera = ed_Kamera->Directory();
    auftrag.ziel = m_ziel;
    // qBound maps any index outside 0..2, such as -1 for no selection, to the nearest end, so the
    // first form for -1.
    auftrag.form = Datumsform(qBound(0, rg_modus->ItemIndex(), 2));
    auftrag.loeschen = cx_Del->isChecked();

    // Frage returning false means the user called the shown date wrong; only then is a correction
    // asked for.
    if (cx_DatumUeberpruefen->isChecked()
        && !Frage(m_ui, DatumFrage(auftrag.kamera, KameraDateien(auftrag.kamera)))) {
        // Starts at 0, so the dialog opens with no shift.
        int tage = 0;
        // Without a correction the download would go into the days the user just called wrong.
        if (!m_ui.zahlEingeben(QStringLiteral("Datum korrigieren"),
                QStringLiteral("Um wie viele Tage sollen die Fotos verschoben werden?\r"
                               "(zum Beispiel -1 für einen Tag früher)"),
                -kKorrekturGrenze, kKorrekturGrenze, tage))
            return false;
        auftrag.korrekturTage = tage;
    }

    // While one file is copied its photo is decoded on the loader's worker, so showing it
    // afterwards costs the copy no time.
    auftrag.vorDerKopie = [this](const QString &name) { foto->Vorbereiten(name); };
    // Each copied file is shown through ZeigeDatei, which replaces the panel's list with that one
    // name.
    const TkelHerunterladenErgebnis ergebnis
        = Herunterladen(m_ui, *m_meter, auftrag, [this](const QString &name) { foto->ZeigeDatei(name); });
    // Without write permission the window closes as after success, without a reload or a count
    // message here.
    if (ergebnis.ohneSchreibrechte)
        return true;
    // Reloading before the failure check lets the panel show what remains on the camera, whether
    // the run failed or deleted files.
    Aktualisieren();
    // The failure's message already told what arrived; the window stays, so the card can go
    // back in and the rest come after a "Refresh".
    if (ergebnis.fehlgeschlagen)
        return false;
    Meldung(m_ui, ergebnis.Meldungstext());
    // Resets the meter for the next run after the count was shown.
    m_meter->setPosition(0);
    return true;
}

Tam_Kamera *am_Kamera(TkelUiServices &ui)
{
    // QPointer becomes null when the window is destroyed, so the next call creates a new one.
    static QPointer<Tam_Kamera> fenster;
    if (!fenster)
        fenster = new Tam_Kamera(ui, Hauptfenster());
    return fenster;
}
