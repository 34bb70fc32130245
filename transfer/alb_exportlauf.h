#pragma once

#include "framework/ke7_keyitem.h"

#include <QDate>
#include <QString>

#include <functional>

class TkelUiServices;

// The copy export without its window: the target name of each copy-list entry under the seven
// naming modes, the title cards, the clipboard texts and the copy run itself. Paths use '/';
// folders end with '/'.

enum class TexportModus {
    Nummeriert = 0, // zielordner/vorsilbe/bild_01.jpg
    Originalname = 1, // zielordner/vorsilbe/IMG_0001.JPG
    MitZwischenbild = 2, // as 1, with a title card before each day's photos
    Quellstruktur = 3, // zielordner/vorsilbe/2019/20191224/IMG_0001.JPG
    DatumTitel = 4, // zielordner/vorsilbe/b_2019_12_24_0007_weihnachten_bei_oma.jpg
    Brandel = 5, // zielordner/vorsilbe/vorsilbe_01.jpg + "[@/…]" lines for the clipboard
    Texyl = 6, // zielordner/vorsilbe/vorsilbe_01.jpg + "[* ../bilder/…*]" lines for the clipboard
};

// Digits of the numbers for a list of `anzahl` entries: 2 below 100, 3 below 1000, 4 up to
// 9999, 6 above.
int Nummernbreite(qsizetype anzahl);
// i + 1 in decimal, left-padded with "0" to `breite` digits.
QString Nummer(qsizetype i, int breite);

// A prefix keeps at most this many characters, so that every name built from it stays within
// the file system's 255-byte limit for one name.
constexpr int VorsilbeMaxLaenge = 200;
// The safe form of a prefix: Umlautname, cut to VorsilbeMaxLaenge characters.
QString SichereVorsilbe(const QString &text);

// Everything one run needs; the window fills it from its controls.
struct TexportAuftrag
{
    QString grundpfad; // the archive's base folder
    TkelKeyItems liste; // key = full photo path, text = photo path relative to the base folder
    TexportModus modus = TexportModus::MitZwischenbild;
    QString zielordner; // the chosen target folder
    QString vorsilbe;
    bool ueberschreiben = false;
    QDate arbeitsdatum; // its year goes into the mode 6 lines
    int nummernbreite = 2;

    // zielordner + vorsilbe + '/': where the photos go.
    QString Zielverzeichnis() const;
};

// The target of entry i as the naming mode builds it, before same-name targets of one run are
// told apart. In mode 3 the relative path cannot leave the target folder: a leading base
// folder, empty, "." and ".." levels are dropped.
QString Zielpfad(const TexportAuftrag &auftrag, qsizetype i);
// What entry i adds to the clipboard text (modes 5 and 6; empty otherwise), each line ended
// by CR LF, with "<!--break-->" after entry 0.
QString Zwischenablagezeilen(const TexportAuftrag &auftrag, qsizetype i);
// The date printed on the title card of a photo's day: the date the day folder's name begins
// with, else the working date.
QDate Kartendatum(const TexportAuftrag &auftrag, const QString &fotoPfad);

struct TexportErgebnis
{
    int kopiert = 0; // photos copied
    int umbenannt = 0; // entries that got a numbered name because the name was taken in this run
    int karten = 0; // title cards written
    int behalten = 0; // photos whose target existed and was kept ("überschreiben" off)
    QStringList fehlend; // photos of the list that are no longer in the archive
    int erledigt = 0; // entries dealt with (copied, left alone or missing)
    bool angehalten = false; // a target folder could not be created, or the run was cancelled
    QString zwischenablage; // the clipboard text that was set (modes 5 and 6)
};

// The copy run. For each entry in list order: the target folder is created with all missing
// levels (when that fails: "Das Verzeichnis\r…\rkonnte nicht erstellt werden." and the run
// stops); in mode 2 the day's title card (800 x 600, file time at midnight of the day) is
// written before its first photo; the photo is copied atomically with its file time unless
// the target exists and `ueberschreiben` is off. A source that no longer exists is skipped
// without a word.
//
// Same names in one run: an entry whose target was already written by this run (two days'
// IMG_0001.JPG in mode 1 or 2, compared ignoring letter case, title cards included) gets the
// first free name stem_2, stem_3, … of this run, so a photo is never silently dropped; the
// end of the run says how many were renamed. Each day folder gets one card per run, also
// when its photos come back later in the list; only a second day folder of the same date
// gets a card of another name. Targets from earlier runs are left alone unless
// `ueberschreiben` is on, so a second run maps every entry to the same name again.
//
// The copies are durable and made in batches (TkelKopierStapel) by one thread: with
// `arbeiter` of 2 or more a thread of the run's own, while this thread names the targets and
// draws the title cards; else this thread. `schritt` (called on this thread, in list order)
// reports each entry dealt with (its copy written) and lets window events run; `abbrechen` is
// polled between entries, and a stop still puts every copy written before it in place, so
// `kopiert` and `erledigt` count what is on the disk. At the end the clipboard text of the
// entries dealt with is put on the clipboard (also after a stop), then the beep sounds (not
// after a stop). A failed copy or title card (TkelFehler) ends the run: the copies of the
// entries before it get their names, those after it are dropped, nothing is left
// half-written and the clipboard names only the entries before it.
TexportErgebnis Kopierlauf(const TexportAuftrag &auftrag, TkelUiServices &ui,
    const std::function<void(int erledigt)> &schritt = {}, const std::function<bool()> &abbrechen = {},
    int arbeiter = 2);
