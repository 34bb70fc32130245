#pragma once

#include "archive/alb_albumspiegel.h"
#include "widgets/pexform.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolButton;
class Tam_Browse;
class Tam_ParGlobal;
class TkelFoto;
class TkelUebersicht;
class TkelVorschauCache;
class TkelFortschritt;
class TkelKeyComboBox;
class TkelKeyListBox;
class TkelParameter;
class TkelUiServices;
enum class Speicherart;

// The main window: year and day selectors with the navigation buttons, the optional photo
// list, the photo view on black and the (still hidden) copy panel. It wires keys, buttons
// and menus to the browse position (Tam_Browse), which holds the navigation rules, and runs
// the start-up: switches, the project's settings file, the base folder, the first photo.
//
// Construction may decide that the program ends (EndeCode() >= 0): the refused /Grundpfad=
// switch (code 1), or a base folder the user did not give (code 0).
class Tam_Main : public TPexMainForm
{
    Q_OBJECT
public:
    // `argumente` are the program's arguments without the program itself.
    Tam_Main(TkelUiServices &ui, const QStringList &argumente, QWidget *parent = nullptr);
    // Saves the window's state (when it was loaded) and empties the work folder.
    ~Tam_Main() override;

    // -1 while the program runs on; else the exit code it ends with.
    int EndeCode() const { return m_endeCode; }

    // Start-up values.
    QString Projekt() const { return m_projekt; }
    QDate Arbeitsdatum() const { return m_arbeitsdatum; }
    QString Grundpfad() const { return m_grundpfad; }
    QString VerzeichnisDat() const;
    QString Albumordner() const { return m_albumordner; }
    QString Arbeitsordner() const { return m_arbeitsordner; }
    QString JpegtranDatei() const { return m_jpegtranDatei; }
    // An album file named as first argument; opened once the copy list exists.
    QString StartAlbum() const { return m_startAlbum; }
    QString AlbumDatei() const { return m_albumDatei; }
    bool AlbumGeaendert() const { return m_albumGeaendert; }
    // An album is open while the copy panel is shown.
    bool AlbumOffen() const;
    QString TitelExportDatei() const { return m_titelExportDatei; }
    QString DropboxOrdner() const { return m_dropboxOrdner; }
    bool Startphase() const;
    bool DiashowLaeuft() const;

    // Switch parsing, as the start-up reads the command line: the value of the last
    // argument beginning with `schalter` (ignoring letter case), trimmed of blanks; a null
    // string when no argument matches.
    static QString SchalterWert(const QStringList &argumente, const QString &schalter);
    // The project of a /Projekt= value: file name without folder and last extension, lower case.
    static QString ProjektName(const QString &wert);

    Tam_Browse &Browse() { return *m_browse; }
    Tam_ParGlobal *ParGlobal() const { return m_par; }
    TkelParameter *const PAR;

    // Makes sure an album is open: true when the copy panel is shown; else asks for the album
    // file (named after `vorschlag` when given) and opens it, an existing one with its entries.
    bool AlbumSicherstellen(const QString &vorschlag);
    // Opens the album at start: the copy panel shows its entries.
    void StartMitAlbum(const QString &pfad);

    // Applies the settings dialog's values to the window.
    void EinstellungenUebernehmen();
    void SchriftAnpassen();
    void BilderlisteAnpassen();

    // Controls.
    QWidget *pa_Top = nullptr;
    TkelKeyComboBox *cb_Jahre = nullptr;
    QWidget *pa_Tage = nullptr;
    TkelKeyComboBox *cb_Tage = nullptr;
    QToolButton *bb_BildVor = nullptr;
    QSplitter *sp_Haupt = nullptr;
    QWidget *pa_L = nullptr;
    QListWidget *lb_Fotos = nullptr;
    // The photo, or the overview of the day (F6) in its place.
    QStackedWidget *st_Anzeige = nullptr;
    TkelFoto *foto = nullptr;
    TkelUebersicht *ue_Uebersicht = nullptr;
    QWidget *pa_Copy = nullptr;
    QLabel *la_copy = nullptr;
    QSplitter *sp_Copy = nullptr;
    TkelKeyListBox *lb_copy = nullptr;
    TkelFoto *foto_copy = nullptr;
    QPushButton *bb_kelAlbumKopieren = nullptr;
    QPushButton *bb_kelAlbumSpeichern = nullptr;
    QPushButton *bb_kelAlbumHTML = nullptr;
    QPushButton *bb_kelAlbumGalleria = nullptr;
    QTimer *Timer = nullptr;
    // Under "Keine Fotos gefunden": how to begin.
    QLabel *la_ErsteSchritte = nullptr;

    // Commands (names as in the command table).
    QAction *ax_JahrZur, *ax_TagZur, *ax_BildZur, *ax_BildVor, *ax_TagVor, *ax_JahrVor;
    QAction *ax_RefreshVerzeichnisDat, *ax_Einstellungen, *ax_Suche;
    QAction *ax_BildFirst, *ax_BildLast, *ax_TagesAnfang, *ax_TagesEnde;
    QAction *ax_TitelEingeben, *ax_DiaShow_Start, *ax_DiaShow_Stop, *ax_Kamera;
    QAction *ax_Rotate_R, *ax_Rotate_L, *ax_SaveAs, *ax_BildLoeschen, *ax_ExportTitelToTxt;
    QAction *ax_kelAlbumOeffnen, *ax_DateinameToClipboard, *ax_GrosseSchrift, *ax_Bilderliste;
    QAction *ax_AlleBilderAuswaehlen, *ax_BildAuswaehlen, *ax_HTMLCreator, *ax_HTMLCreator_All;
    QAction *ax_MailTo, *ax_SaveForMail, *ax_SaveAs1920, *ax_AlleBilderInDropbox;
    QAction *ax_kelAlbumKopieren, *ax_kelAlbumSpeichern, *ax_kelAlbumHTML, *ax_kelAlbumGalleria, *ax_kelAlbumDel;
    QAction *ax_Beenden, *ax_Uebersicht;

protected:
    void showEvent(QShowEvent *event) override;
    // The close question of the copy list.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    template <class F> QAction *aktion(const char *name, const QString &caption, const QString &hint, F &&handler);
    void oberflaecheBauen();
    void aktionenBauen();
    bool starten(const QStringList &argumente);
    void menueBauen();
    void PARBeforeLaden();
    void PARLaden();
    void PARSpeichern();
    void ersteAktivierung();
    void splitterSetzen();

    void fotosSpiegeln();
    void fotoIndexSpiegeln(int index);
    void bildZeigen(const QString &pfad);
    void bildJetztZeigen(const QString &pfad);
    void fokusZurueck();
    // Shows the overview of the day in place of the photo, or the photo again.
    void uebersichtZeigen(bool zeigen);
    bool uebersichtSichtbar() const;
    // While the overview shows, the commands on "the photo" act on its marked tile.
    void markiertesBildUebernehmen();

    void ax_EinstellungenExecute();
    void ax_DiaShow_StartExecute();
    void ax_DiaShow_StopExecute();
    void ax_BeendenExecute();
    void ax_TitelEingebenExecute();
    void ax_BildAuswaehlenExecute();
    void ax_AlleBilderAuswaehlenExecute();
    void ax_kelAlbumDelExecute();
    void ax_kelAlbumSpeichernExecute();
    void ax_kelAlbumOeffnenExecute();
    void copyPanelBauen();
    void copyPanelZeigen(bool zeigen);
    void copyLabelSetzen();
    void albumLaden();
    void albumZwischenspeichern();
    // False, after a message, when the album's name leaves no room for its temporary copies.
    bool albumNamePruefen(const QString &pfad);
    // The copy list left unsaved in the album's temporary file (alb_kopierlistesicherung.cpp):
    // the open album is remembered in the settings while it is open; at the next start, and
    // when an album is opened, a temporary file with changes is offered back.
    void offenesAlbumMerken(bool offen);
    bool albumTempAnbieten();
    void unterbrocheneKopierlisteAnbieten();
    // First steps, key help areas and Esc of the windows beside (alb_orientierung.cpp).
    void orientierungEinrichten();
    void ersteSchritteZeigen();
    void ax_ExportTitelToTxtExecute();
    void bildDrehen(int grad);
    void bildSpeichern(Speicherart art);
    void ax_BildLoeschenExecute();
    void ax_MailToExecute();
    void TimerTimer();

    TkelUiServices &m_ui;
    TkelFortschritt *m_meter = nullptr;
    Tam_Browse *m_browse = nullptr;
    Tam_ParGlobal *m_par = nullptr;
    int m_endeCode = -1;
    bool m_geladen = false;
    bool m_spiegeln = false;
    // A held key: photos are shown once the repeated presses waiting in the queue are done.
    bool m_wiederholung = false;
    bool m_anzeigeGeplant = false;
    QString m_ausstehendesBild;

    QString m_projekt;
    QDate m_arbeitsdatum;
    QString m_grundpfad;
    QString m_albumordner;
    QString m_speicherordner;
    // This run's own work folder (0700, a unique name): no other user or run shares it, and
    // only it is removed at the end.
    std::unique_ptr<QTemporaryDir> m_arbeit;
    QString m_arbeitsordner;
    QString m_jpegtranDatei;
    QString m_startAlbum;
    QString m_albumDatei;
    bool m_albumGeaendert = false;
    bool m_albumMerken = false;
    TkelAlbumSpiegel m_albumSpiegel;
    QString m_titelExportDatei;
    QString m_dropboxOrdner;
    QString m_gespeichertesJahr;
    QString m_gespeicherterTag;
    int m_zeilenzahl = 10;
    int m_paLBreite = 185;
    int m_paCopyBreite = 182;
    int m_fotoCopyHoehe = 111;
};
