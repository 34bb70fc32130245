#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TkelUiServices;

// The gallery export without its window: album name and album split, the built-in page, the
// template's marker lines and placeholders, the pictures and thumbnails, and the run that
// writes it all. Paths use '/'; folders end with '/'.
//
// Layout of an export with album name A into the root folder R:
//   R/A.html (or R/A_1.html, R/A_2.html, … for several albums; lower case for the built-in page)
//   R/A/bilder/b_0001.jpg …  the pictures,  R/A/thumbs/t_0001.jpg …  the thumbnails,
//   R/A/.kelalbum_bilder  which photo each number was made from,
//   R/jquery.min.js, R/galleria/ (when a Galleria script is at hand), R/kelalbum_black.css.
// The number k of a photo is its place in the path-sorted list, counted across all albums.

// How N photos are split for `proAlbum` photos per album: n = N div p, and when N mod p is not
// 0, one album more with p = N div n + 1 photos each (the last one holds the rest).
struct TgalerieAufteilung
{
    int alben = 0;
    int proAlbum = 0;
};
TgalerieAufteilung GalerieAufteilen(int fotos, int proAlbum);

// "b_0001.jpg" / "t_0001.jpg" for k = 1; at least four digits.
QString GalerieBildname(int k);
QString GalerieThumbname(int k);

// The marker a template line stands for. The line is compared after dropping every character
// up to U+0020 and from U+0080 and upper-casing the rest, so the marker must be alone on its
// line but blanks, tabs and letter case do not matter.
enum class TgalerieMarker { Keiner, Galleria, MalihuBild1, Malihu };
TgalerieMarker GalerieMarker(const QString &zeile);

// Replaces, case-sensitive and in this order, "__TITEL__" and "__Galleria_Titel__" by
// `ueberschrift`, "__Galleria_FotosVon__" by `fotosVon`, "__Galleria_FussR__" and
// "__Galleria_FussL__" by nothing. Both texts come HTML-encoded.
QString GaleriePlatzhalterErsetzen(const QString &zeile, const QString &ueberschrift, const QString &fotosVon);

// Reads a template file as lines. A byte-order mark selects UTF-8 or UTF-16; without one the
// text is UTF-8 when it is valid UTF-8, else Windows-1252. A file that holds NUL or other
// control characters than tab, line and form feed is no text: false with `fehler` set to the
// message, as is a file that cannot be read.
bool GalerieVorlageLesen(const QString &pfad, QStringList &zeilen, QString &fehler);
// True when one of the lines is a marker line.
bool GalerieHatMarker(const QStringList &zeilen);

// Where Debian's libjs-jquery keeps the minified jQuery.
QString GalerieJqueryStandard();

struct TgalerieAuftrag
{
    QStringList fotos; // full paths, sorted as the dialog sorts them
    QString ziel; // the root folder R (a missing '/' is supplied)
    QString name; // the album name A, already cleaned (Dateiname)
    QString titel; // as typed; encoded for the pages
    QString fotosVon; // as typed; encoded for the pages
    QString vorlage; // a template file; empty or missing: the built-in page
    int proAlbum = 50;
    int bildBreite = 800, bildHoehe = 600;
    int thumbBreite = 120, thumbHoehe = 80;
    bool bilderUeberschreiben = false;
    bool thumbsUeberschreiben = false;
    QString jqueryQuelle = GalerieJqueryStandard();
    int arbeiter = 0; // threads making pictures; 0: one per core

    QString Wurzel() const; // R with '/'
    QString Bilderordner() const; // R + A + "/bilder/"
    QString Thumbordner() const; // R + A + "/thumbs/"
    bool MitVorlage() const; // the template names an existing file
    // The page name of album i (1-based) of n.
    QString Seitenname(int album, int alben) const;
    // The album heading: the encoded title, with " (i/n)" when there are several albums.
    QString Ueberschrift(int album, int alben) const;
};

// What a run reports and is asked while it works; every member may stay empty.
struct TgalerieRueckmeldung
{
    std::function<void(const QString &label, const QString &text)> zeile; // a report row
    std::function<void()> linie; // the closing rule of the report
    std::function<void(int fertig)> schritt; // photos dealt with so far
    std::function<void()> albumFertig; // an album page of the built-in layout is written
    std::function<bool()> abbrechen; // polled before each photo
};

struct TgalerieErgebnis
{
    QStringList seiten; // the pages written, in order
    int bilder = 0; // pictures made
    int thumbs = 0; // thumbnails made
    int fehlend = 0; // photos that could not be read (missing, damaged)
    int erledigt = 0; // photos dealt with
    bool galleria = false; // the Galleria script was at hand
    bool angehalten = false; // nothing or not all was written: refused input, cancel
};

// Writes the albums. Before anything is written: the template is read and checked
// (GalerieVorlageLesen; a message and nothing written when it is no text), R is created and
// every page target and the picture folders are checked for writing (message naming the file
// or folder, nothing written). Then for each album the page is composed in memory, its
// photos' pictures and thumbnails are made when missing, when overwriting is asked for, or
// when the photo behind their number is another or changed since they were made (the record
// A/.kelalbum_bilder, which names the photos without their folders) — one decode for both —
// and the page is replaced atomically as UTF-8 with CR LF. A photo that cannot be read is left
// out of the page and reported ("Fehlt:"); the others go on. A picture that cannot be written
// (full disk) stops the run with TkelFehler giving the reason; the page it belongs to stays as
// it was. The Malihu first picture is the first photo that really got a picture.
// The photos a block takes are made a few ahead on worker threads (`arbeiter`); the page and
// the report still follow the photo order. A cancel ends the photos of the current page, writes that page and stops.
// Scripts: jQuery is copied from `jqueryQuelle` beside the pages; a Galleria script beside the pages or in the
// program's data folder "galleria" is copied along and used, otherwise the Galleria block is written without its
// script, so the thumbnails link to the pictures. Page write failures throw TkelFehler after the report rows of the
// pages written.
TgalerieErgebnis GalerieErzeugen(
    const TgalerieAuftrag &auftrag, TkelUiServices &ui, const TgalerieRueckmeldung &rueck = {});
