#pragma once

#include "framework/ke7_keyitem.h"
#include "web/alb_exporttohtml_lauf.h"
#include "widgets/ke7_exportfenster.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class TkelDirectoryKeyComboBox;
class TkelUiServices;
class TpexWizard;
class TpexWizardPage;

// "Album als HTML exportieren": a two-page wizard that publishes the copy list as a small
// web album (HtmlAlbumLauf). Page 1 takes the title, the target folder (remembered entries),
// the picture width and the thumbnail box with their overwrite boxes; page 2 shows the
// progress and "Erzeugen" writes the album. The title, the target folder and the two
// overwrite boxes are remembered in the section Tam_ExportToHTML; the sizes start at
// 800 x 600 and 120 x 80 in every program run.
class Tam_ExportToHTML : public TkelExportFenster
{
    Q_OBJECT
public:
    explicit Tam_ExportToHTML(TkelUiServices &ui, QWidget *parent = nullptr);
    // Saves the settings.
    ~Tam_ExportToHTML() override;

    // Shows the window modally for the copy list (key = full photo path, text = path relative
    // to `grundpfad`); the album is named after the album file. The list is forgotten when
    // the window closes.
    void ExportStarten(const QString &grundpfad, const TkelKeyItems &liste, const QString &albumDatei);

    // The run's settings as the controls hold them now.
    ThtmlAlbumAuftrag Auftrag() const;
    // The export root's name for the list shown now.
    QString Albumname() const { return m_albumname; }

    TpexWizard *const wz_HTML;
    TpexWizardPage *const ts_Einstellungen;
    TpexWizardPage *const ts_Erzeugen;
    QGroupBox *const gb_Titel;
    QLineEdit *const ed_Titel;
    QGroupBox *const gb_Ziel;
    TkelDirectoryKeyComboBox *const ed_Ziel;
    QGroupBox *const gb_Bild;
    QSpinBox *const ed_BBreite;
    QSpinBox *const ed_BHoehe;
    QCheckBox *const cx_BForce;
    QGroupBox *const gb_Thumbs;
    QSpinBox *const ed_TBreite;
    QSpinBox *const ed_THoehe;
    QCheckBox *const cx_TForce;
    QProgressBar *const pb_Erzeugen;

protected:
    void closeEvent(QCloseEvent *event) override;
    void PARBeforeLaden() override;
    void PARAfterLaden() override;

private:
    void ts_EinstellungenChanging(bool &erlauben);
    void wz_HTMLLastAction();

    QString m_grundpfad;
    TkelKeyItems m_liste;
    QString m_albumname;
};

// The program's one HTML album window, created on first use as a child of the main window
// (Hauptfenster), so it lives until the program ends.
Tam_ExportToHTML *am_ExportToHTML(TkelUiServices &ui);
