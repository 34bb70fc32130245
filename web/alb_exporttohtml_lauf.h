#pragma once

#include "framework/ke7_keyitem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class TkelUiServices;

// The HTML album without its window: a folder named after the album with index.html (a table
// of thumbnails), one page b_<name>.html per copy-list entry with links to the previous and
// next page, the photos unchanged in bilder/ and their thumbnails in thumbs/. Paths use '/';
// folders end with '/'.
//
// Pages are UTF-8 with CR LF, as their head declares, and each is replaced in one step, so a
// browser never sees half a page.

struct ThtmlAlbumAuftrag
{
    QString grundpfad; // the archive's base folder
    TkelKeyItems liste; // key = full photo path, text = photo path relative to the base folder
    QString albumname; // the export root's name, made safe (HtmlAlbumname)
    QString titel = QStringLiteral("Titel des Albums");
    QString zielordner; // the export root is made inside it
    int bildBreite = 800; // display width of the pictures and width of the tables
    int bildHoehe = 600; // kept for the dialog; the pages do not use it
    int thumbBreite = 120;
    int thumbHoehe = 80;
    bool bilderUeberschreiben = false;
    bool thumbsUeberschreiben = false;

    // zielordner + albumname + '/'.
    QString Wurzel() const;
};

// The export root's name for an album file: Umlautname of its name without folder and
// extension, at most 200 characters; "album" when that leaves nothing (".kelAlbum", no album
// file yet), so the pages never land loose in the target folder.
QString HtmlAlbumname(const QString &albumDatei);

// The name part of entry i: the day as yyyy_MM_dd (or the day folder's name when it is no
// date), "_", the number i + 1 with four digits (2011_03_05_0001).
QString HtmlNamensteil(const ThtmlAlbumAuftrag &auftrag, qsizetype i);

// Thumbnails per table row: bildBreite div thumbBreite, minus one.
int HtmlSpalten(const ThtmlAlbumAuftrag &auftrag);

// The head of every page as one line (with CR LF inside): document type, head with the
// charset, the title, "<body>". The title shows as typed: only "&", "<" and ">" are escaped,
// so a title can neither end the title element nor open a tag.
QString HtmlAlbumKopf(const QString &titel);

// The lines of the photo page of entry i. Entries after `letzter` do not exist (a cancelled
// run), so the page of entry `letzter` has no forward link.
QStringList HtmlFotoseite(const ThtmlAlbumAuftrag &auftrag, qsizetype i, qsizetype letzter);

// The lines of the index page with the first `anzahl` entries in its table.
QStringList HtmlIndexseite(const ThtmlAlbumAuftrag &auftrag, qsizetype anzahl);

// Each line in UTF-8 followed by CR LF, no byte-order mark.
QByteArray HtmlSeiteKodieren(const QStringList &zeilen);

struct ThtmlAlbumErgebnis
{
    int erledigt = 0; // entries in the index (pages written)
    int kopiert = 0; // photos copied into bilder/
    int thumbnails = 0; // thumbnails made
    int seitenGeschrieben = 0; // pages whose bytes changed (the others were equal already)
    bool angehalten = false; // folders could not be made, or the run was cancelled
    QStringList fehlend; // photos of the list that no longer exist (page written, no picture)
    QStringList unlesbar; // photos that could not be made into a thumbnail (damaged, not JPEG)
};

// The run. The export root with bilder/ and thumbs/ is created and checked for writing
// first; when that fails a message says so and nothing is written. Then, in list order, each
// entry's photo is copied (atomically, with its file time, not flushed: it is made again from
// the photo at any time) when its picture is missing or bilderUeberschreiben is on, its
// thumbnail made by JpegVerkleinern when missing or thumbsUeberschreiben is on, and its page
// written; last the index page. A picture whose size differs from its photo's (cut short by a
// crash, or the photo changed since) is copied again and gets a new thumbnail. Copies and
// thumbnails of different entries run on `arbeiter` threads (0: one per core) while this
// thread writes the pages; `schritt` (on this thread, in list order) reports each entry done
// and lets window events run; `abbrechen` is polled before each entry and after each step.
//
// A cancel noticed after step k leaves an index of exactly those k entries, whose last page
// has no forward link; work started ahead for later entries is completed but not listed.
// A photo that vanished or cannot be read gets its page without a picture and is named in
// one message at the end; the run goes on. A page, copy or thumbnail that cannot be written
// ends the run with TkelFehler once the work in progress is complete; the index is then
// written for the entries done, each file on disk is whole.
ThtmlAlbumErgebnis HtmlAlbumLauf(const ThtmlAlbumAuftrag &auftrag, TkelUiServices &ui,
    const std::function<void(int erledigt)> &schritt = {}, const std::function<bool()> &abbrechen = {},
    int arbeiter = 0);
