#pragma once

#include "framework/ke7_keyitem.h"
#include "web/alb_galerielauf.h"
#include "widgets/ke7_exportfenster.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class TkelDirectoryKeyComboBox;
class TkelFileKeyComboBox;
class TkelMemo;
class TkelUiServices;
class TpexWizard;
class TpexWizardPage;

// The gallery export: a two-page wizard that publishes the copy list as one or more web
// albums, from the built-in layout or from a template file (kelTemplate*.html). Page 1 takes
// the template, album name, title, "Fotos von", target folder, photos per album and the
// sizes of pictures and thumbnails; leaving it checks them and shows the plan in the report
// memo of page 2, whose "Erzeugen" writes the albums (GalerieErzeugen) and reports them.
// Everything but the album name is remembered in the section Tam_ExportToGalleria.
class Tam_ExportToGalleria : public TkelExportFenster
{
    Q_OBJECT
public:
    explicit Tam_ExportToGalleria(TkelUiServices &ui, QWidget *parent = nullptr);
    // Saves the settings.
    ~Tam_ExportToGalleria() override;

    // Shows the dialog modally on page 1 for the copy list (keys = full photo paths), sorted
    // by path ignoring letter case; the album name comes from the album file's name.
    void ExportStarten(const TkelKeyItems &liste, const QString &albumDatei);

    // The checks and the plan of leaving page 1: false (with the message shown) when a field
    // is empty or there are no photos; else fixes the run's values, writes the cleaned name
    // back and fills the report.
    bool EingabenPruefen();
    // The run's values as fixed by the last EingabenPruefen.
    const TgalerieAuftrag &Auftrag() const { return m_auftrag; }
    // The photos of the current opening, sorted.
    const QStringList &Fotos() const { return m_fotos; }
    // The last run's result.
    const TgalerieErgebnis &Ergebnis() const { return m_ergebnis; }

    TpexWizard *const wz_Galleria;
    TpexWizardPage *const ts_Einstellungen;
    TpexWizardPage *const ts_Bericht;
    QGroupBox *const gb_Template;
    TkelFileKeyComboBox *const ed_Template;
    QPushButton *const bb_TemplateMalihu;
    QPushButton *const bb_TemplateGalleria;
    QGroupBox *const gb_Name;
    QLineEdit *const ed_Name;
    QGroupBox *const gb_Titel;
    QLineEdit *const ed_Titel;
    QGroupBox *const gb_FotosVon;
    QLineEdit *const ed_FotosVon;
    QGroupBox *const gb_Ziel;
    TkelDirectoryKeyComboBox *const ed_Ziel;
    QGroupBox *const gb_BilderProAlbum;
    QSpinBox *const ed_BilderProAlbum;
    QGroupBox *const gb_Bildgroesse;
    QSpinBox *const ed_BBreite;
    QSpinBox *const ed_BHoehe;
    QCheckBox *const cx_BForce;
    QGroupBox *const gb_Thumbnails;
    QSpinBox *const ed_TBreite;
    QSpinBox *const ed_THoehe;
    QCheckBox *const cx_TForce;
    TkelMemo *const me_Bericht;
    QProgressBar *const pb_Fortschritt;

    // Runs "Erzeugen" (the wizard's last action).
    void wzLastAction();

protected:
    void PARBeforeLaden() override;
    void PARAfterLaden() override;

private:
    void bb_StandardTemplateClick(QPushButton *knopf);

    QStringList m_fotos;
    TgalerieAuftrag m_auftrag;
    TgalerieErgebnis m_ergebnis;
};

// The program's one gallery export window, created on first use as a child of the main
// window, so it lives until the program ends.
Tam_ExportToGalleria *am_ExportToGalleria(TkelUiServices &ui);
