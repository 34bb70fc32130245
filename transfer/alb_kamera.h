#pragma once

#include "widgets/pexform.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class TkelDirectoryKeyComboBox;
class TkelFotoPanel;
class TkelParameter;
class TkelRadioGroup;
class TkelTacho;
class TkelUiServices;

// "Digitalkamera als Wechselplatte": downloads the files of a camera folder (a card reader, a
// camera mounted as a drive) into new day folders of the archive, named by the file's date in
// one of three forms, optionally deleting them from the camera once their copy is verified.
// The photo panel previews the camera's photos and shows each photo as it is copied. The
// download itself is TkelHerunterladen in the core; this window asks, shows and remembers
// (section Tam_Kamera: position and size, the camera folders, the two check boxes, the form).
class Tam_Kamera : public TPexForm
{
    Q_OBJECT
public:
    explicit Tam_Kamera(TkelUiServices &ui, QWidget *parent = nullptr);
    ~Tam_Kamera() override;

    // Sets the target base folder and the form group's caption "Zielordner " + folder, offers
    // the camera folders of media mounted now, and shows the window modally. Always true: the
    // main window then lists the selected year again.
    bool Importieren(const QString &grundpfad);

    // The panel := the camera folder, reloaded at its first photo; the download button is
    // enabled exactly when the camera holds photos.
    void Aktualisieren();
    // "Refresh": Aktualisieren when the camera folder exists, else a message naming it.
    void bb_RefreshClick();
    // "Bilder herunterladen": the date check (when ticked), the download, the count message,
    // and the window closes. A failure leaves the window open with the button disabled; a
    // declined date correction leaves it open as it was.
    void bb_DownloadClick();

    QString Zielordner() const { return m_ziel; }
    // Adds the DCIM folders of mounted media to the picker; when the chosen folder does not
    // exist, the first of them is selected.
    void KameraVorschlagen(const QStringList &vorschlaege);

    QGroupBox *const gb_Pfad;
    QGroupBox *const gb_Parameter;
    QGroupBox *const gb_Herunterladen;
    TkelDirectoryKeyComboBox *const ed_Kamera;
    QCheckBox *const cx_Del;
    QPushButton *const bb_Refresh;
    QCheckBox *const cx_DatumUeberpruefen;
    TkelRadioGroup *const rg_modus;
    QPushButton *const bb_Download;
    TkelFotoPanel *const foto;
    TkelParameter *const PAR;

private:
    // False when the user declined the date correction (nothing was copied then) or the run
    // failed (its message was shown); the window stays open in both cases.
    bool herunterladen();

    TkelUiServices &m_ui;
    TkelTacho *m_meter;
    QString m_ziel;
};

// The program's one camera window, created on first use as a child of the main window.
Tam_Kamera *am_Kamera(TkelUiServices &ui);
