#pragma once

#include "framework/ke7_keyitem.h"
#include "transfer/alb_exportlauf.h"
#include "widgets/ke7_exportfenster.h"

#include <QDate>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class TkelDirectoryKeyComboBox;
class TkelMemo;
class TkelRadioGroup;
class TkelUiServices;
class TpexWizard;
class TpexWizardPage;

// The copy export: a two-page wizard that copies the copy list into a folder under one of
// seven naming modes. Page 1 takes the mode, the target folder (remembered entries), the
// prefix and "Existierende Dateien überschreiben"; page 2 shows the progress and "Kopieren"
// runs the copy (Kopierlauf). The window keeps its page between openings; the mode and the
// target folder with its entries are remembered in the section Tam_Export.
class Tam_Export : public TkelExportFenster
{
    Q_OBJECT
public:
    explicit Tam_Export(TkelUiServices &ui, QWidget *parent = nullptr);
    // Saves the settings.
    ~Tam_Export() override;

    // Shows the window modally for the copy list (key = full photo path, text = path relative
    // to `grundpfad`). The prefix becomes the album file's name in its safe form, the number
    // width follows the list's length; `arbeitsdatum` gives the year of the mode 6 lines.
    void Exportieren(const QString &grundpfad, const TkelKeyItems &liste, const QString &albumDatei,
        const QDate &arbeitsdatum = QDate::currentDate());

    // The run's settings as the controls hold them now.
    TexportAuftrag Auftrag() const;

    // The texts of the seven modes, in order.
    static QStringList ModusTexte();

    TpexWizard *const wz_Export;
    TpexWizardPage *const ts_Einstellungen;
    TpexWizardPage *const ts_Kopieren;
    TkelRadioGroup *const rg_Modus;
    QGroupBox *const gb_Ziel;
    TkelDirectoryKeyComboBox *const ed_Ziel;
    QGroupBox *const gb_Vorsilbe;
    QLineEdit *const ed_Vorsilbe;
    QGroupBox *const gb_Overwrite;
    QCheckBox *const cx_Overwrite;
    QProgressBar *const pb_Kopieren;
    // What the last run did: copied, kept because they exist, renamed, missing in the archive.
    TkelMemo *const me_Bericht;

protected:
    void PARBeforeLaden() override;
    void PARAfterLaden() override;

private:
    void ts_EinstellungenChanging(bool &erlauben);
    void wz_ExportLastAction();
    void berichtZeigen(const TexportErgebnis &ergebnis);

    QString m_grundpfad;
    TkelKeyItems m_liste;
    QDate m_arbeitsdatum;
    int m_nummernbreite = 2;
};

// The program's one copy export window, created on first use as a child of the main window
// (Hauptfenster), so it lives until the program ends.
Tam_Export *am_Export(TkelUiServices &ui);
