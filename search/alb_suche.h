#pragma once

#include "widgets/pexform.h"

#include <QDate>
#include <QString>

class QAction;
class QGroupBox;
class QLabel;
class QListWidget;
class QModelIndex;
class QSplitter;
class QTableView;
class QToolButton;
class TkelFoto;
class TkelFortschritt;
class TkelParameter;
class TkelSuchFilter;
class TkelSuchIndex;
class TkelSuchModell;
class TkelUiServices;
class TpexButtonEdit;
enum class TkelSuchKopie;

// "Suchen in Titeln": finds photo series by words of their titles or dates. The search runs
// over the index of all day folders (TkelSuchIndex), counts the matching terms per day, shows
// the days with hits in the grid, the photos of the current one in a list and a photo view,
// and copies the photos of all days with hits under one of three naming schemes.
//
// Created on first use with the main window's place and size, kept until the program ends;
// the search text and the widths of the left panel and the photo list are remembered in the
// section Tam_Suche.
class Tam_Suche : public TPexForm
{
    Q_OBJECT
public:
    // `arbeitsdatum` gives the year "Refresh <Jahr>" refreshes.
    Tam_Suche(TkelUiServices &ui, const QDate &arbeitsdatum, QWidget *parent = nullptr);
    ~Tam_Suche() override;

    // The main window's entry: prepares the window (SucheVorbereiten) and shows it modally.
    void Suchen(const QString &grundpfad, bool grosseFotosAnpassen);
    // Everything Suchen does before showing: false, after the message, when the base folder
    // does not exist. Else the index of the base folder is opened (loaded or built on the
    // first call or a new base folder), the photo view's fitting of large photos is set and
    // the search runs with the remembered text.
    bool SucheVorbereiten(const QString &grundpfad, bool grosseFotosAnpassen);

    // The search with the text of ed_Such (the ellipsis button, Enter in the field).
    void SucheAusfuehren();
    // The refresh actions.
    void RefreshGrundpfad();
    void RefreshJahr();
    // The copy actions: a target folder is asked for (starting in the temporary folder's
    // folder named after the search text), then the photos of all days with hits go there.
    void Kopieren(TkelSuchKopie art);

    TkelSuchIndex &Index() const { return *m_index; }
    TkelSuchModell *Modell() const { return m_modell; }
    TkelSuchFilter *Filter() const { return m_filter; }
    bool Beschaeftigt() const { return m_beschaeftigt; }
    // The folder of the shown day (with trailing '/').
    QString GezeigterOrdner() const { return m_ordner; }
    // The progress meter of the long commands (tests replace it).
    void setFortschritt(TkelFortschritt *meter);

    TkelParameter *const PAR;
    QGroupBox *gb_Suchen = nullptr;
    TpexButtonEdit *ed_Such = nullptr;
    QToolButton *bb_RefreshGrundpfad = nullptr;
    QToolButton *bb_RefreshJahr = nullptr;
    QSplitter *sp_Haupt = nullptr;
    QWidget *pa_Left = nullptr;
    QSplitter *sp_Links = nullptr;
    QTableView *grid = nullptr;
    QLabel *la_Anzahl = nullptr;
    QListWidget *lb_Fotos = nullptr;
    QLabel *la_Caption = nullptr;
    TkelFoto *foto = nullptr;

    QAction *ax_RefreshGrundpfad = nullptr;
    QAction *ax_RefreshJahr = nullptr;
    QAction *ax_KopieTitel = nullptr;
    QAction *ax_KopieAlbumDat = nullptr;
    QAction *ax_KopieJJJJMMTTXXX = nullptr;

    void done(int ergebnis) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void oberflaecheBauen();
    void PARLaden();
    void PARSpeichern();
    void einstellungenSpeichern();
    void breitenSetzen();
    void gridCurrentChanged(const QModelIndex &aktuell);
    void SatzZeigen(int satz);
    void lb_FotosClick(int reihe);
    void anzahlZeigen();
    void ersteZeileWaehlen();
    void speicherFehler(const QString &text);

    TkelUiServices &m_ui;
    QDate m_arbeitsdatum;
    TkelSuchIndex *m_index = nullptr;
    TkelSuchModell *m_modell = nullptr;
    TkelSuchFilter *m_filter = nullptr;
    TkelFortschritt *m_meter = nullptr;
    TkelFortschritt *m_eigenerMeter = nullptr;
    bool m_beschaeftigt = false;
    bool m_listeFuellen = false;
    QString m_ordner;
    int m_paLeftBreite = 790;
    int m_lbFotosBreite = 150;
};

// The program's one search window, created on first use as a child of the main window.
Tam_Suche *am_Suche(TkelUiServices &ui, const QDate &arbeitsdatum);
