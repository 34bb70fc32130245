#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

class QAction;
class QLabel;
class QMenu;
class TkelFoto;
class TkelUiServices;

// Browses the "*.jpg" photos of one folder: the sorted list of its photo names, one photo at a
// time in a photo view (the same view and loader as the main window: decoded at display size,
// the next photo read ahead), and a status line "position/count", "widthxheight", path. Moves
// by popup menu and keys (Space, Backspace, Home, End; X, Y and I switch the fit modes and the
// status line) while the focus is inside the panel, and by the owner's calls. A move beyond
// either end fires OnBof or OnEof instead of moving. The panel never watches the folder: the
// list changes only through Einlesen, Neuladen and ZeigeDatei.
class TkelFotoPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TkelFotoPanel(TkelUiServices &ui, QWidget *parent = nullptr);
    ~TkelFotoPanel() override;

    // Before the first photo (Position < 1); setting it goes to the first photo.
    bool Bof() const { return m_position < 1; }
    void setBof(bool) { AlbumAnfang(); }
    // The list is empty or the last photo is shown; setting it goes to the last photo.
    bool Eof() const { return m_liste.isEmpty() || m_position == int(m_liste.size()) - 1; }
    void setEof(bool) { AlbumEnde(); }

    // "Alle Bilder anpassen" / "Zu große Bilder anpassen"; a change shows the photo again. Set
    // directly both may be on (Stretch decides); the menu toggles switch the other one off.
    bool Stretch() const;
    void setStretch(bool wert);
    bool Grossanpassen() const;
    void setGrossanpassen(bool wert);
    // While off, moves only update the status line ("???" for the size); no photo is read.
    bool AnzeigeEnabled() const { return m_anzeigeEnabled; }
    void setAnzeigeEnabled(bool wert) { m_anzeigeEnabled = wert; }
    // The folder browsed, held with a trailing '/' (empty stays empty). Setting it does not
    // read the folder.
    QString Grundpfad() const { return m_grundpfad; }
    void setGrundpfad(const QString &ordner);
    bool StatusbarVisible() const { return m_statusbarVisible; }
    void setStatusbarVisible(bool wert);

    // The list := the plain "*.jpg" files of Grundpfad (any letter case, hidden files left
    // out), sorted ignoring letter case; Position -1; an empty list hides the picture.
    void Einlesen(bool sortieren = true);
    // Einlesen, then GeheZu the photo that pfad names when it lies in Grundpfad (ignoring
    // letter case), else the first.
    void Neuladen(bool sortieren = true, const QString &pfad = QString());
    // Moves to index k and shows it; k == Position does nothing; before the start fires OnBof,
    // beyond the end (or with an empty list) OnEof, and the position stays.
    void GeheZu(int k);
    void BildVor() { GeheZu(m_position + 1); }
    void BildZurueck() { GeheZu(m_position - 1); }
    void AlbumAnfang() { GeheZu(0); }
    void AlbumEnde() { GeheZu(int(m_liste.size()) - 1); }
    // The list := just this name, display switched on, and the photo shown.
    void ZeigeDatei(const QString &name);
    // Shows the current photo and updates the status line.
    void Anzeigen();
    // Reads the photo ahead on the loader's worker, for the view's size (the camera window
    // does this while the photo is being copied).
    void Vorbereiten(const QString &name);

    int Anzahl() const { return int(m_liste.size()); }
    int Position() const { return m_position; }
    const QStringList &Liste() const { return m_liste; }
    // The text of status part 0, 1 or 2.
    QString Status(int teil) const;

    TkelFoto *Foto() const { return m_foto; }
    QMenu *Menue() const { return m_menue; }
    QWidget *Statuszeile() const { return m_statuszeile; }

signals:
    void AfterPositionChanged();
    void OnClick();
    void OnBof();
    void OnEof();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QAction *aktion(const QString &text, int taste);
    void status(const QString &position, const QString &groesse, const QString &pfad);

    TkelUiServices &m_ui;
    TkelFoto *m_foto;
    QWidget *m_statuszeile;
    QLabel *m_status[3];
    QMenu *m_menue;
    QAction *m_infoAktion = nullptr;
    QStringList m_liste;
    int m_position = -1;
    bool m_anzeigeEnabled = false;
    bool m_statusbarVisible = true;
    QString m_grundpfad;
};
