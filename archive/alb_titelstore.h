#pragma once

#include "framework/ke7_keyitem.h"

#include <QString>

class TkelFortschritt;
class TkelUiServices;

// Writing titles into the three stores, rebuilding a year's stores from its day folders,
// and reading a year's day list. Every write goes through the ini layer (atomic, durable,
// lossless); a write the system refuses throws TkelFehler with the file's name, and files
// already written stay written.

// [TITEL] TITELNAME=titel into the day folder's Album.dat (created when missing).
void AlbumTitelSchreiben(const QString &tagOrdner, const QString &titel);
// [tag] TITELNAME=titel into the year folder's Verzeichnis.dat (JahresDateiPfad; the day
// under its TitelstoreName).
void JahresTitelSchreiben(const QString &jahresOrdner, const QString &tag, const QString &titel);
// [jahr] tag=titel into the base folder's Verzeichnis.dat (found in any letter case; the day
// under its TitelstoreName).
void GrundTitelSchreiben(const QString &grundpfad, int jahr, const QString &tag, const QString &titel);
// The titling's write: the title into the day folder's Album.dat, the year file and the base
// file, in that order, as the three writers above would. Every store is built and probed
// (the file not read-only, its folder able to take the replacement) before the first one is
// written, so a refused titling changes nothing: TkelFehler names the store that cannot be
// written. Line breaks in the title are stored as blanks.
void TitelInAlleStores(
    const QString &grundpfad, const QString &jahresOrdner, int jahr, const QString &tagOrdner, const QString &titel);

// The rebuild's sort key: date as YYYYMMDD (or "99999999" for a name without date) + " - " +
// title, cut to 20 characters, so equal dates compare only the first 9 title characters.
QString Sortierschluessel(const QString &tagName, const QString &titel);

// Rebuilds the year file of `jahresKey` (year folder without trailing '/'; the existing file
// in any letter case, else Verzeichnis.dat) and the year's section `jahresText` of the base
// file `verzeichnisDat` from the day folders, in date order, and returns the day list (key =
// year key + '/' + day folder, text = day display + " - " + title). Both new files are built
// whole first, then each replaces the old one by one atomic rename (the year file keeps its
// mode); a failure before the year file's rename changes nothing. False, after the message,
// when a store or its folder cannot be written or the year folder is missing; then nothing
// is changed. A later failure throws TkelFehler naming the file.
bool TitelstoreNeuAufbauen(TkelUiServices &ui, TkelFortschritt &meter, const QString &jahresKey,
    const QString &jahresText, const QString &verzeichnisDat, bool mitWochentag, TkelKeyItems &tage);

// Why the rebuild of a year could not write its stores, found without touching them: a
// store or its folder without write bits (for root too) or on a read-only mount, or a disk
// without a free block. A missing year folder is no obstacle here (the rebuild tells it).
enum class TitelstoreHindernis { Keins, Schreibgeschuetzt, Voll };
TitelstoreHindernis TitelstoreHindernisPruefen(const QString &jahresKey, const QString &verzeichnisDat);
// True when the disk of `ordner` has next to no room left (a write there failed for it).
bool DatentraegerVoll(const QString &ordner);
// The day list the rebuild would give, from the day folders alone; nothing is written. For
// an archive whose stores cannot be written, so that its days can still be browsed.
void TageAusOrdnern(TkelFortschritt &meter, const QString &jahresKey, bool mitWochentag, TkelKeyItems &tage);

// Reads the day list of a year from its Verzeichnis.dat (JahresDateiPfad), in file order,
// skipping keys already listed; a section is read as TagAusTitelstoreName. False when the
// year has no Verzeichnis.dat in any letter case (the caller rebuilds it).
bool TageLaden(const QString &jahresKey, bool mitWochentag, TkelKeyItems &tage);
